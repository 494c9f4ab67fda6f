#pragma once
// Plane line and circle routines on doubles. Only x and y of a GLPoint
// argument are read. Outputs a routine does not write keep what the caller
// put there, so callers that need a value set it beforehand.
#include "main/geometry/GLPoint.h"
#include "platform/core/LineCircle2D.h"

// (degrees / 180) * pi.
double DegreesToRadians(double degrees);
// pi for c <= -1, 0 for c >= 1, else acos(c).
double ArcCosClamped(double c);

// The published library's line routines, shared with the older program.
using platform::IntersectCircleLine2D;
using platform::IntersectExplicitLines2D;
using platform::LineExplicitToParametric2D;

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
