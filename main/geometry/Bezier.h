#pragma once
// Bezier curves of any degree through Bernstein polynomials, and the banded
// solvers behind the closed Bezier curve.
#include <vector>

#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

double Factorial(int n);
double Binomial(int n, int k);
double PowReal(double base, double exponent);

// The point at t of the curve with these control points (x, y, z; w is 0).
GLPoint BezierPoint(const CArray<GLPoint>& controls, double t);
// Appends the points at t = 0.01, 0.01 + step, ... below 1 to out (not emptied).
// A step that is not positive appends nothing.
void EvaluateBezierPoints(const CArray<GLPoint>& controls, CArray<GLPoint>& out, double step);
GLPoint CubicBezierPoint(double t, const GLPoint& p0, const GLPoint& p1, const GLPoint& p2,
                         const GLPoint& p3);

// sub[i], diag[i], super[i] are row i's entries left of, on and right of the
// diagonal (sub[0] and super[n - 1] are not read). Empty for n < 1.
std::vector<double> SolveTridiagonal(const double* sub, const double* diag, const double* super,
                                     const double* rhs, int n);
// The periodic system: bottomLeft sits in row n - 1, column 0; topRight in row 0,
// column n - 1. Empty for n < 3.
std::vector<double> SolveCyclicTridiagonal(const double* sub, const double* diag,
                                           const double* super, double bottomLeft, double topRight,
                                           const double* rhs, int n);
// First handles of an open cubic spline for the right-hand side rhs.
std::vector<double> SolveOpenSplineControls(const double* rhs, int n);
