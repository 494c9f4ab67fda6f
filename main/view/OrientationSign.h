#pragma once
// The exact sign of the orientation of three points given as doubles: +1 when
// a, b, c turn left, -1 when they turn right, 0 when they are collinear. A quick
// bound settles most triples; the rest are summed exactly as expansions of doubles
// (Shewchuk's arithmetic), which costs far less than big-number arithmetic on the
// nearly collinear runs of resampled straight sides. False, touching nothing, where
// a coordinate is so large or so small that the expansions could overflow or
// underflow: the caller then asks its exact kernel. The error-free sums and
// products need plain IEEE doubles: no fused or reordered arithmetic, which the
// build turns off.
#include <cmath>

namespace tessarin {

namespace orientation_detail {

inline void TwoSum(double a, double b, double& x, double& y)
{
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

inline void TwoDiff(double a, double b, double& x, double& y)
{
    x = a - b;
    const double bv = a - x;
    const double av = x + bv;
    y = (a - av) + (bv - b);
}

// Dekker's split and product: x + y is a * b exactly.
inline void Split(double a, double& hi, double& lo)
{
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double big = c - a;
    hi = c - big;
    lo = a - hi;
}

inline void TwoProduct(double a, double b, double& x, double& y)
{
    x = a * b;
    double ahi, alo, bhi, blo;
    Split(a, ahi, alo);
    Split(b, bhi, blo);
    const double err = x - ahi * bhi - alo * bhi - ahi * blo;
    y = alo * blo - err;
}

// Adds v to the nonoverlapping expansion e[0..n), smallest first, dropping zeros.
inline void Grow(double* e, int& n, double v)
{
    double q = v;
    int m = 0;
    for (int i = 0; i < n; ++i) {
        double s, t;
        TwoSum(q, e[i], s, t);
        if (t != 0.0) e[m++] = t;
        q = s;
    }
    if (q != 0.0) e[m++] = q;
    n = m;
}

inline bool InRange(double v)
{
    const double m = std::fabs(v);
    return m == 0.0 || (m >= 1e-60 && m <= 1e60);
}

// The sign summed exactly, for the triples the quick bound leaves open.
[[gnu::noinline]] inline bool ExactSign(double ax, double ay, double bx, double by, double cx,
                                        double cy, int& sign)
{
    if (!InRange(ax) || !InRange(ay) || !InRange(bx) || !InRange(by) || !InRange(cx) ||
        !InRange(cy)) {
        return false;
    }
    // Each difference is exactly a pair of doubles, each product of parts a pair:
    // the determinant is the exact sum of sixteen doubles.
    double a[2], b[2], c[2], e[2];
    TwoDiff(ax, cx, a[1], a[0]);
    TwoDiff(by, cy, b[1], b[0]);
    TwoDiff(ay, cy, c[1], c[0]);
    TwoDiff(bx, cx, e[1], e[0]);
    double sum[32];
    int n = 0;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            double x, y;
            TwoProduct(a[i], b[j], x, y);
            Grow(sum, n, y);
            Grow(sum, n, x);
            TwoProduct(c[i], e[j], x, y);
            Grow(sum, n, -y);
            Grow(sum, n, -x);
        }
    }
    sign = n == 0 ? 0 : sum[n - 1] > 0.0 ? 1 : -1;
    return true;
}

}  // namespace orientation_detail

inline bool OrientationSign(double ax, double ay, double bx, double by, double cx, double cy,
                            int& sign)
{
    const double detleft = (ax - cx) * (by - cy);
    const double detright = (ay - cy) * (bx - cx);
    const double det = detleft - detright;
    // Shewchuk's first bound, where neither product can have overflowed and an
    // underflow in the smaller one is far below the bound.
    const double detsum = std::fabs(detleft) + std::fabs(detright);
    constexpr double epsilon = 0x1p-53;
    constexpr double bound = (3.0 + 16.0 * epsilon) * epsilon;
    if (detsum >= 1e-250 && detsum <= 1e250 && std::fabs(det) >= bound * detsum) {
        sign = det > 0.0 ? 1 : -1;
        return true;
    }
    // Points on one line along an axis: a factor of each product is exactly zero.
    if ((ax == cx || by == cy) && (ay == cy || bx == cx)) {
        sign = 0;
        return true;
    }
    return orientation_detail::ExactSign(ax, ay, bx, by, cx, cy, sign);
}

}  // namespace tessarin
