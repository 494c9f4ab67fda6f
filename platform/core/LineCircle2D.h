#pragma once
// Plane line and circle routines of the published geometry library, on any
// point type with double members x, y, z and w. Only x and y of an argument
// point are read; an out point has only the fields a result needs written,
// the rest keep what the caller put there.
#include <cmath>

namespace platform {

// Circle of radius about centre against the line (x0 + f*t, y0 + g*t), the
// direction of any non-zero length: count 0, 1 (tangent, the foot point in x
// and y) or 2 (the first point in x and y, the second in z and w). With no
// intersection *points stays as it was.
template <class Point>
void IntersectCircleLine2D(double radius, const Point& centre, double x0, double y0, double f,
                           double g, int* count, Point* points)
{
    *count = 0;
    const double d2 = f * f + g * g;
    // A zero direction (two equal points made into a line) is no line at all:
    // the tangent branch would report 0/0 as an intersection.
    if (d2 == 0.0) return;
    const double dx = centre.x - x0;
    const double dy = centre.y - y0;
    const double k = f * dy - g * dx;
    const double q = d2 * radius * radius - k * k;
    const double t0 = f * dx + g * dy;
    if (q < 0.0) return;
    if (q == 0.0) {
        const double t = t0 / d2;
        points->x = x0 + f * t;
        points->y = y0 + g * t;
        *count = 1;
        return;
    }
    const double root = std::sqrt(q);
    const double t1 = (t0 - root) / d2;
    const double t2 = (t0 + root) / d2;
    points->x = x0 + f * t1;
    points->y = y0 + g * t1;
    points->z = x0 + f * t2;
    points->w = y0 + g * t2;
    *count = 2;
}

// Start point p1 and unit direction (f, g) of the line through p1 and p2;
// (0, 0) for equal points.
template <class Point>
void LineExplicitToParametric2D(const Point& p1, const Point& p2, double* f, double* g, double* x0,
                                double* y0)
{
    *x0 = p1.x;
    *y0 = p1.y;
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    const double s = dx * dx + dy * dy;
    // Written as s > 0 so that a NaN takes the zero branch too.
    const double len = s > 0.0 ? std::sqrt(s) : 0.0;
    if (len == 0.0) {
        *f = 0.0;
        *g = 0.0;
        return;
    }
    *f = dx / len;
    *g = dy / len;
}

// Line p1-p2 against line p3-p4: result 0 none or parallel, 1 one point, 2
// the same line. *point is cleared to all zeros first.
template <class Point>
void IntersectExplicitLines2D(const Point& p1, const Point& p2, const Point& p3, const Point& p4,
                              int* result, Point* point)
{
    *result = 0;
    point->x = point->y = point->z = point->w = 0.0;
    const double ax = p2.x - p1.x, ay = p2.y - p1.y;
    const double bx = p4.x - p3.x, by = p4.y - p3.y;
    if ((ax == 0.0 && ay == 0.0) || (bx == 0.0 && by == 0.0)) return;  // a point is no line
    const double ex = p3.x - p1.x, ey = p3.y - p1.y;
    const double det = ax * by - ay * bx;
    if (det == 0.0) {
        if (ex * ay - ey * ax == 0.0) *result = 2;
        return;
    }
    const double t = (ex * by - ey * bx) / det;
    point->x = p1.x + t * ax;
    point->y = p1.y + t * ay;
    *result = 1;
}

}  // namespace platform
