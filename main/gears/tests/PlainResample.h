#pragma once
// The resampling of closed outlines in its plain form, kept as it was: every
// insertion and removal shifts the array in place. The tests compare the
// one-pass walk with it point for point; the designer benchmark races them.
#include <cmath>

#include "main/geometry/GLPoint.h"
#include "main/geometry/SafeSqrt.h"
#include "platform/core/Array.h"

namespace plainresample {

inline double DistanceXY(const GLPoint& a, const GLPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return SafeSqrt(dx * dx + dy * dy);
}

inline void ResampleInPlace(CArray<GLPoint>& p, double steps)
{
    if (p.GetSize() == 0) return;
    double length = 0.0;
    for (int i = 0; i < p.GetSize(); ++i) length += DistanceXY(p[i], p[(i + 1) % p.GetSize()]);
    const double s = length / steps;
    if (!(s > 0.0) || !std::isfinite(s)) return;
    int i = 0;
    while (i < p.GetSize() && i <= 20000) {
        const int n = p.GetSize();
        const GLPoint a = p[i];
        const GLPoint b = p[(i + 1) % n];
        double d = DistanceXY(a, b);
        if (std::fabs(d - s) < s / 10.0) {
            ++i;
        } else if (d > s) {
            GLPoint u = b - a;
            u.Normalize();
            GLPoint q = a + u * s;
            q.w = b.w;
            p.InsertAt(i + 1, q);
            ++i;
        } else {
            const GLPoint c = p[(i + 2) % n];
            double alpha = std::atan2(b.y - a.y, b.x - a.x);
            double beta = std::atan2(c.y - b.y, c.x - b.x);
            if (std::fabs(beta - alpha) > 0.25) {
                ++i;
            } else {
                p.RemoveAt((i + 1) % n);
                if (i == 0) i = 1;
            }
        }
    }
}

}  // namespace plainresample
