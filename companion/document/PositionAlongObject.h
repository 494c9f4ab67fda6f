#pragma once
// Where a point lies along an element, the order in which points on one
// element are sorted: 0 at the start growing towards the end.
#include "companion/kernel/GLPoint.h"

class VCadObject;

// By kind: line, Bezier, circle or arc below; 0 for any other kind.
double PositionAlongObject(const GLPoint& p, const VCadObject& e);
// Plane distance from the start over the plane length; 0 for a line of no length.
double PositionAlongLine(const GLPoint& p, const VCadObject& e);
// Segment number plus the curve parameter of the nearest curve point, 0 .. k;
// the first segment wins a tie; -1 for a curve of fewer than four points.
double PositionAlongBezier(const GLPoint& p, const VCadObject& e);
// The angle about the stored centre from +x, counter-clockwise, over a full turn.
double PositionAlongCircle(const GLPoint& p, const VCadObject& e);
// The share of the sweep from the first point, in the arc's direction; 0
// outside the sweep.
double PositionAlongArc(const GLPoint& p, const VCadObject& e);
