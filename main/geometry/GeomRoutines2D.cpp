/*
 * Answers small plane geometry questions: angle conversion, implicit lines A*x + B*y + C = 0, a
 * segment against a circle, and the arc that rounds a corner. The functions share no state. The
 * fillet builds its two line equations itself and calls FootOfPerpendicular2D for the tangent
 * points. Degenerate input ends in an early return or a zero.
 */
#include "main/geometry/GeomRoutines2D.h"

#include <cmath>
#include <initializer_list>

#include "main/geometry/SafeSqrt.h"

namespace {
constexpr double kPi = 3.141592653589793;
}

double DegreesToRadians(double degrees)
{
    return degrees / 180.0 * kPi;
}

double ArcCosClamped(double c)
{
    if (c <= -1.0) return kPi;
    if (c >= 1.0) return 0.0;
    return std::acos(c);
}

void IntersectSegmentCircle2D(double x1, double y1, double x2, double y2, double cx, double cy,
                              double r, int* count, double* points)
{
    *count = 0;
    double dx = x2 - x1, dy = y2 - y1;
    double l2 = dx * dx + dy * dy;
    if (l2 == 0.0) return;
    // The foot of the perpendicular from the centre, as an unclamped fraction of the segment. For
    // (-5, 0)-(5, 0) and radius 3 at the origin, t is 0.5, scale 0.3, and the hits are (3, 0),
    // then (-3, 0).
    double t = ((cx - x1) * dx + (cy - y1) * dy) / l2;
    double fx = x1 + t * dx, fy = y1 + t * dy;
    double q = (fx - cx) * (fx - cx) + (fy - cy) * (fy - cy);
    double r2 = r * r;
    if (q > r2) return;
    if (q == r2) {
        points[0] = fx;
        points[1] = fy;
        *count = 1;
        return;
    }
    double h = q == 0.0 ? r : std::sqrt(r2 - q);
    double scale = h / std::sqrt(l2);
    double ux = dx * scale, uy = dy * scale;
    int n = 0;
    for (double sign : {1.0, -1.0}) {
        double px = fx + sign * ux, py = fy + sign * uy;
        // Strict tests, so a crossing exactly on an end point does not count.
        bool afterA = (px - x1) * ux + (py - y1) * uy > 0.0;
        bool beforeB = (px - x2) * ux + (py - y2) * uy < 0.0;
        if (afterA && beforeB) {
            points[2 * n] = px;
            points[2 * n + 1] = py;
            ++n;
        }
    }
    *count = n;
}

void LineThroughPoints2D(double* a, double* b, double* c, GLPoint p1, GLPoint p2)
{
    *a = p2.y - p1.y;
    *b = p1.x - p2.x;
    *c = p1.y * p2.x - p2.y * p1.x;
}

double SignedDistanceToLine2D(double a, double b, double c, double x, double y)
{
    double n = std::sqrt(a * a + b * b);
    if (n == 0.0) return 0.0;
    return (a * x + b * y + c) / n;
}

void FootOfPerpendicular2D(double* x, double* y, double a, double b, double c, double px, double py)
{
    double n = a * a + b * b;
    if (n == 0.0) {
        *x = 0.0;
        *y = 0.0;
        return;
    }
    double k = a * py - b * px;
    *x = (-a * c - b * k) / n;
    *y = (a * k - b * c) / n;
}

void ComputeFilletArc2D(GLPoint p1, GLPoint p2, GLPoint p3, GLPoint p4, double r, double* cx,
                        double* cy, double* startAngle, double* sweep)
{
    double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = p2.x * p1.y - p1.x * p2.y;
    double a2 = p4.y - p3.y, b2 = p3.x - p4.x, c2 = p4.x * p3.y - p3.x * p4.y;
    // Also true when either pair of points coincides.
    if (b2 * a1 == a2 * b1) return;
    double n1 = std::sqrt(a1 * a1 + b1 * b1);
    double n2 = std::sqrt(a2 * a2 + b2 * b2);
    if (n1 == 0.0 || n2 == 0.0) return;
    double d2 = (a1 * (p3.x + p4.x) / 2.0 + b1 * (p3.y + p4.y) / 2.0 + c1) / n1;
    double d1 = (a2 * (p1.x + p2.x) / 2.0 + b2 * (p1.y + p2.y) / 2.0 + c2) / n2;
    if (d1 == 0.0 || d2 == 0.0) return;
    // The centre lies r from each line, on the side where the other segment's midpoint is. For (0,
    // 0)-(10, 0), (0, 0)-(0, 10) and r = 2 that gives (2, 2), start angle -pi/2 and sweep -pi/2.
    double s2 = d2 > 0.0 ? r : -r;
    double s1 = d1 > 0.0 ? r : -r;
    double c1s = c1 - n1 * s2;
    double c2s = c2 - n2 * s1;
    double det = a1 * b2 - a2 * b1;
    double x = (b1 * c2s - b2 * c1s) / det;
    double y = (a2 * c1s - a1 * c2s) / det;
    *cx = x;
    *cy = y;
    double t1x, t1y, t2x, t2y;
    FootOfPerpendicular2D(&t1x, &t1y, a1, b1, c1, x, y);
    FootOfPerpendicular2D(&t2x, &t2y, a2, b2, c2, x, y);
    double e1x = t1x - x, e1y = t1y - y, e2x = t2x - x, e2y = t2y - y;
    *startAngle = static_cast<double>(static_cast<float>(std::atan2(e1y, e1x)));
    double lens = std::sqrt(e1x * e1x + e1y * e1y) * std::sqrt(e2x * e2x + e2y * e2y);
    double sw = lens == 0.0 ? 0.0 : std::acos((e1x * e2x + e1y * e2y) / lens);
    // A negative cross product means the second tangent point lies clockwise from the first.
    if (e1x * e2y - e1y * e2x < 0.0) sw = -sw;
    *sweep = sw;
}
