#pragma once
// Nearest point of one cubic Bezier segment to a point, and the segment's
// tight box. Both work in the plane: only x and y of the controls count.
#include <span>

#include "companion/kernel/GLBounds.h"

// The point (z = w = 0) and in t its parameter. Ties keep the start point,
// then the roots in the order found, then the end point.
GLPoint NearestPointOnBezier(const GLPoint& p, std::span<const GLPoint, 4> ctrl, double& t);
// Box of the curve itself, not of its control polygon.
GLBounds BezierBounds(std::span<const GLPoint, 4> ctrl);
