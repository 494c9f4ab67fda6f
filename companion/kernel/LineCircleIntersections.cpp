#include "companion/kernel/LineCircleIntersections.h"

#include <cmath>

void LineCircleIntersections(CArray<GLPoint>& out, GLPoint p1, GLPoint p2, GLPoint c, double r)
{
    out.RemoveAll();
    const GLPoint d(p2.x - p1.x, p2.y - p1.y);
    const GLPoint f(c.x - p1.x, c.y - p1.y);
    const double dd = d.x * d.x + d.y * d.y;
    // A point is no segment: there is no foot to stand a chord on.
    if (dd == 0.0) return;
    const GLPoint foot = GLPoint(p1.x, p1.y) + ((d.x * f.x + d.y * f.y) / dd) * d;
    const double m = (foot.x - c.x) * (foot.x - c.x) + (foot.y - c.y) * (foot.y - c.y);
    const double rr = r * r;
    if (m > rr) return;
    if (m == rr) {
        out.Add(foot);
        return;
    }
    double h = r;
    if (m != 0.0) {
        const float s = static_cast<float>(std::sqrt(m));
        // s rounded up can pass r on a near tangent: the chord is then nil.
        h = static_cast<float>(SafeSqrt(rr - static_cast<double>(s) * s));
    }
    const float len = static_cast<float>(d.Length());
    const float inv = 1.0f / len;
    GLPoint e = d * inv;
    e *= h;
    const double tol = 0.001;
    for (const GLPoint& q : {foot + e, foot - e}) {
        const double fromStart = (q.x - p1.x) * e.x + (q.y - p1.y) * e.y;
        const double fromEnd = (q.x - p2.x) * e.x + (q.y - p2.y) * e.y;
        if (fromStart > -tol && fromEnd < tol) out.Add(GLPoint(q.x, q.y));
    }
}
