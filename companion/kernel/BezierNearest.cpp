#include "companion/kernel/BezierNearest.h"

#include <array>
#include <cmath>

// Schneider's nearest-point-on-curve method: the derivative of the squared
// distance is a degree-5 polynomial in Bernstein form, whose roots in [0, 1]
// are isolated by subdivision with a crossing count and a flatness test.
namespace {

constexpr int kMaxDepth = 64;
constexpr double kFlatEpsilon = 0x1p-65;  // 2^-(kMaxDepth + 1)

// The binomial weights of the product of the derivative (degree 2) and the
// difference (degree 3), divided by C(5, i + j).
constexpr double kWeights[3][4] = {
    {1.0, 0.6, 0.3, 0.1},
    {0.4, 0.6, 0.6, 0.4},
    {0.1, 0.3, 0.6, 1.0},
};

using Poly = std::array<GLPoint, 6>;

double Dot2D(const GLPoint& a, const GLPoint& b)
{
    return a.x * b.x + a.y * b.y;
}
GLPoint Sub2D(const GLPoint& a, const GLPoint& b)
{
    return GLPoint(a.x - b.x, a.y - b.y, 0.0, 0.0);
}
GLPoint Scale2D(const GLPoint& a, double s)
{
    return GLPoint(a.x * s, a.y * s, 0.0, 0.0);
}
double LengthSquared2D(const GLPoint& a)
{
    return a.x * a.x + a.y * a.y;
}

// De Casteljau at t for degrees up to 5. Level 0 keeps whole points, later
// levels only x and y. left runs from the first control to the split point,
// right from the split point to the last control.
GLPoint BezierSplitAt(const GLPoint* ctrl, int degree, double t, GLPoint* left, GLPoint* right)
{
    GLPoint v[6][6];
    for (int j = 0; j <= degree; ++j) v[0][j] = ctrl[j];
    for (int i = 1; i <= degree; ++i)
        for (int j = 0; j <= degree - i; ++j) {
            v[i][j].x = (1.0 - t) * v[i - 1][j].x + t * v[i - 1][j + 1].x;
            v[i][j].y = (1.0 - t) * v[i - 1][j].y + t * v[i - 1][j + 1].y;
        }
    if (left)
        for (int j = 0; j <= degree; ++j) left[j] = v[j][0];
    if (right)
        for (int j = 0; j <= degree; ++j) right[j] = v[degree - j][j];
    return v[degree][0];
}

Poly NearestPointPolynomial(const GLPoint& p, std::span<const GLPoint, 4> ctrl)
{
    GLPoint c[4], d[3];
    for (int i = 0; i < 4; ++i) c[i] = Sub2D(ctrl[i], p);
    for (int j = 0; j < 3; ++j) d[j] = Scale2D(Sub2D(ctrl[j + 1], ctrl[j]), 3.0);
    double table[3][4];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) table[j][i] = Dot2D(d[j], c[i]);
    Poly w;
    for (int i = 0; i <= 5; ++i) w[i] = GLPoint(static_cast<double>(i) / 5.0, 0.0);
    for (int k = 0; k <= 5; ++k) {
        const int lb = k - 2 > 0 ? k - 2 : 0;
        const int ub = k < 3 ? k : 3;
        for (int i = lb; i <= ub; ++i) {
            const int j = k - i;
            w[i + j].y += table[j][i] * kWeights[j][i];
        }
    }
    return w;
}

int SignChangeCount(const GLPoint* w, int degree)
{
    int n = 0;
    bool neg = w[0].y < 0.0;
    for (int i = 1; i <= degree; ++i) {
        const bool now = w[i].y < 0.0;
        if (now != neg) ++n;
        neg = now;
    }
    return n;
}

bool IsControlPolygonFlat(const GLPoint* w, int d)
{
    const double a = w[0].y - w[d].y;
    const double b = w[d].x - w[0].x;
    const double c = w[0].x * w[d].y - w[d].x * w[0].y;
    double above = 0.0, below = 0.0;
    for (int i = 1; i < d; ++i) {
        const double v = a * w[i].x + b * w[i].y + c;
        if (v > above)
            above = v;
        else if (v < below)
            below = v;
    }
    const double i1 = (c - above) / -a;
    const double i2 = (c - below) / -a;
    const double error = std::fmax(i1, i2) - std::fmin(i1, i2);
    return error < kFlatEpsilon;
}

double ChordXIntercept(const GLPoint* w, int d)
{
    const double dx = w[d].x - w[0].x;
    const double dy = w[d].y - w[0].y;
    return (dx * w[0].y - dy * w[0].x) / -dy;
}

int FindPolynomialRoots(const GLPoint* w, int degree, double* roots, int depth)
{
    const int n = SignChangeCount(w, degree);
    if (n == 0) return 0;
    // The depth limit holds for any crossing count: controls from a damaged file
    // (not finite, or overflowing) keep two sign changes at every depth and
    // would split until the stack is gone.
    if (depth >= kMaxDepth) {
        roots[0] = (w[0].x + w[degree].x) / 2.0;
        return 1;
    }
    if (n == 1 && IsControlPolygonFlat(w, degree)) {
        roots[0] = ChordXIntercept(w, degree);
        return 1;
    }
    GLPoint left[6], right[6];
    BezierSplitAt(w, degree, 0.5, left, right);
    double lroots[6], rroots[6];
    const int nl = FindPolynomialRoots(left, degree, lroots, depth + 1);
    const int nr = FindPolynomialRoots(right, degree, rroots, depth + 1);
    // A degree-5 polygon has at most five sign changes and splitting never adds
    // one, but rounding is not bound by that: never write past the caller's six.
    int count = 0;
    for (int i = 0; i < nl && count < 6; ++i) roots[count++] = lroots[i];
    for (int i = 0; i < nr && count < 6; ++i) roots[count++] = rroots[i];
    return count;
}

}  // namespace

GLPoint NearestPointOnBezier(const GLPoint& p, std::span<const GLPoint, 4> ctrl, double& t)
{
    const Poly w = NearestPointPolynomial(p, ctrl);
    double candidates[6];
    const int n = FindPolynomialRoots(w.data(), 5, candidates, 0);
    double best = LengthSquared2D(Sub2D(p, ctrl[0]));
    double bestT = 0.0;
    for (int i = 0; i < n; ++i) {
        const GLPoint q = BezierSplitAt(ctrl.data(), 3, candidates[i], nullptr, nullptr);
        const double d = LengthSquared2D(Sub2D(p, q));
        if (d < best) {
            best = d;
            bestT = candidates[i];
        }
    }
    if (LengthSquared2D(Sub2D(p, ctrl[3])) < best) bestT = 1.0;
    t = bestT;
    return BezierSplitAt(ctrl.data(), 3, t, nullptr, nullptr);
}

GLBounds BezierBounds(std::span<const GLPoint, 4> ctrl)
{
    double ts[4];
    int nt = 0;
    auto inside = [&](double t) {
        if (t > 0.0 && t < 1.0) ts[nt++] = t;
    };
    for (int axis = 0; axis < 2; ++axis) {
        auto at = [&](int i) { return axis == 0 ? ctrl[i].x : ctrl[i].y; };
        const double p0 = at(0), p1 = at(1), p2 = at(2), p3 = at(3);
        const double b = 6 * p0 - 12 * p1 + 6 * p2;
        const double a = -3 * p0 + 9 * p1 - 9 * p2 + 3 * p3;
        const double c = 3 * p1 - 3 * p0;
        if (std::fabs(a) < 1e-12) {
            if (std::fabs(b) >= 1e-12) inside(-c / b);
            continue;
        }
        const double disc = b * b - 4 * a * c;
        if (disc >= 0.0) {
            const double r = std::sqrt(disc);
            inside((r - b) / (2 * a));
            inside((-b - r) / (2 * a));
        }
    }
    GLBounds box;
    for (int i = 0; i < nt; ++i) {
        const double t = ts[i], u = 1.0 - t;
        const double k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
        zarn::Grow(box, GLPoint(k0 * ctrl[0].x + k1 * ctrl[1].x + k2 * ctrl[2].x + k3 * ctrl[3].x,
                                k0 * ctrl[0].y + k1 * ctrl[1].y + k2 * ctrl[2].y + k3 * ctrl[3].y,
                                0.0, 0.0));
    }
    zarn::Grow(box, ctrl[0]);
    zarn::Grow(box, ctrl[3]);
    return box;
}
