#pragma once
// Plane line and circle routines on doubles. Only x and y of a GLPoint
// argument are read. Outputs a routine does not write keep what the caller
// put there, so callers that need a value set it beforehand.
#include "main/geometry/GLPoint.h"

// (degrees / 180) * pi.
double DegreesToRadians(double degrees);
// pi for c <= -1, 0 for c >= 1, else acos(c).
double ArcCosClamped(double c);

// Circle of radius about centre against the line (x0 + f*t, y0 + g*t): count 0,
// 1 (tangent, the foot point) or 2; the first point goes to points->x/y, the
// second to points->z/w. With no intersection *points stays as it was.
void IntersectCircleLine2D(double radius, const GLPoint& centre, double x0, double y0, double f,
                           double g, int* count, GLPoint* points);
// Start point p1 and unit direction (f, g) of the line through p1 and p2; (0, 0) for equal points.
void LineExplicitToParametric2D(const GLPoint& p1, const GLPoint& p2, double* f, double* g,
                                double* x0, double* y0);
// Line p1-p2 against line p3-p4: result 0 none or parallel, 1 one point, 2 the same line.
void IntersectExplicitLines2D(const GLPoint& p1, const GLPoint& p2, const GLPoint& p3,
                              const GLPoint& p4, int* result, GLPoint* point);

// Segment (x1, y1)-(x2, y2) against a circle: *count points as (x, y) pairs in points[0..3].
void IntersectSegmentCircle2D(double x1, double y1, double x2, double y2, double cx, double cy,
                              double r, int* count, double* points);
// Arc of radius r tangent to line P1-P2 and line P3-P4; nothing written for parallel lines.
void ComputeFilletArc2D(GLPoint p1, GLPoint p2, GLPoint p3, GLPoint p4, double r, double* cx,
                        double* cy, double* startAngle, double* sweep);
// A*x + B*y + C = 0 through both points.
void LineThroughPoints2D(double* a, double* b, double* c, GLPoint p1, GLPoint p2);
double SignedDistanceToLine2D(double a, double b, double c, double x, double y);
void FootOfPerpendicular2D(double* x, double* y, double a, double b, double c, double px,
                           double py);
