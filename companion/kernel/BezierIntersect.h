#pragma once
// Intersections of one cubic Bezier segment (four controls) with another
// segment, with an axis-aligned ellipse and with a line segment, in the plane.
#include <array>
#include <span>
#include <vector>

#include "companion/kernel/GLPoint.h"

using BezierControls = std::span<const GLPoint, 4>;

// Appends crossings (x, y, 0, 0) by subdivision; never grows out past 11 points,
// so curves lying on each other give 11.
void IntersectBezierBezier(BezierControls a, BezierControls b, std::vector<GLPoint>& out);
// Appends the points on the ellipse about c with half-axes rx, ry; roots up to
// 0.001 beyond either end of the curve are kept.
void IntersectBezierEllipse(BezierControls p, GLPoint c, double rx, double ry,
                            std::vector<GLPoint>& out);
// Replaces out by the crossings with the segment l0-l1 as (x, y, t, 0), t ascending.
void IntersectBezierLine(BezierControls p, const GLPoint& l0, const GLPoint& l1,
                         std::vector<GLPoint>& out);

// Coefficients of t^3, t^2, t, 1 of one coordinate.
std::array<double, 4> CubicPowerCoefficients(double p0, double p1, double p2, double p3);
// Up to three roots in [0, 1] of the cubic (t^3 first), ascending, then -1 entries.
std::array<double, 4> CubicRoots(const std::array<double, 4>& coeffs);
void QuadraticRoots(double a, double b, double c, std::array<double, 4>& roots);
void LinearRoot(double b, double c, std::array<double, 4>& roots);
// Non-negative entries ascending, -1 entries last.
void SortRoots(std::array<double, 4>& roots);
// One coordinate split at e: [0] holds the left half's four values, [1] the right's.
std::array<GLPoint, 2> SplitCubic1D(double p0, double p1, double p2, double p3, double e);
