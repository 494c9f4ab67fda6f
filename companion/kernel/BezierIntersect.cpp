/*
 * Finds where a plane cubic meets another cubic, an ellipse or a line segment. Two cubics are
 * halved recursively, dropping pairs whose control boxes are apart, until the pieces are tiny. For
 * the ellipse and the line, the curve in powers of t is put into the other shape's equation, and
 * the roots of the resulting polynomial give the points. In the linear, quadratic and cubic root
 * helpers, -1 marks an empty slot. The line search clears its output list first, while the other
 * two append.
 */
#include "companion/kernel/BezierIntersect.h"

#include <cmath>

#include "companion/kernel/GLBounds.h"
#include "companion/kernel/Polynomial.h"

namespace {

constexpr size_t kMaxBezierHits = 10;  // appended while the list holds at most this many

// A cubic stays within the hull of its controls, so boxes that are apart rule out a crossing;
// overlapping boxes prove nothing yet.
GLBounds ControlBox(BezierControls p)
{
    GLBounds box;
    for (const GLPoint& q : p) zarn::Grow(box, q);
    return box;
}

// Both halves of a curve split at 0.5, x and y only.
void SplitHalves(BezierControls p, std::array<GLPoint, 4>& left, std::array<GLPoint, 4>& right)
{
    // Each GLPoint from SplitCubic1D holds four control values of one coordinate, so x, y, z and w
    // act as control indices here.
    const auto sx = SplitCubic1D(p[0].x, p[1].x, p[2].x, p[3].x, 0.5);
    const auto sy = SplitCubic1D(p[0].y, p[1].y, p[2].y, p[3].y, 0.5);
    left = {GLPoint(sx[0].x, sy[0].x, 0, 0), GLPoint(sx[0].y, sy[0].y, 0, 0),
            GLPoint(sx[0].z, sy[0].z, 0, 0), GLPoint(sx[0].w, sy[0].w, 0, 0)};
    right = {GLPoint(sx[1].x, sy[1].x, 0, 0), GLPoint(sx[1].y, sy[1].y, 0, 0),
             GLPoint(sx[1].z, sy[1].z, 0, 0), GLPoint(sx[1].w, sy[1].w, 0, 0)};
}

}  // namespace

// g is e - 1, negative for a split inside the curve, hence the alternating signs. Splitting 0, 0,
// 8, 8 at 0.5 gives m = 4 and the halves 0, 0, 2, 4 and 4, 6, 8, 8; both hold m, so they join
// exactly.
std::array<GLPoint, 2> SplitCubic1D(double p0, double p1, double p2, double p3, double e)
{
    const double g = e - 1.0;
    const double m = e * e * e * p3 - 3 * e * e * g * p2 + 3 * e * g * g * p1 - g * g * g * p0;
    return {GLPoint(p0, e * p1 - g * p0, e * e * p2 - 2 * e * g * p1 + g * g * p0, m),
            GLPoint(m, e * e * p3 - 2 * e * g * p2 + g * g * p1, e * p3 - g * p2, p3)};
}

namespace {

// Halving 64 times brings any sound curve far below the tolerance. Controls
// near the top of the double range never get there, and their halves keep
// overlapping four ways: at this depth a pair counts as a crossing, so the
// hit limit ends the search.
constexpr int kMaxBezierDepth = 64;

bool IsFinite(BezierControls p)
{
    for (const GLPoint& q : p)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    return true;
}

void BezierBezier(BezierControls a, BezierControls b, std::vector<GLPoint>& out, int depth)
{
    const GLBounds boxA = ControlBox(a);
    const GLBounds boxB = ControlBox(b);
    if (!boxA.Overlaps(boxB)) return;
    const double tol = g_bPlumoMetric ? 0.01 : 0.001;
    // Small means the whole control box, both ways: a tall narrow bulge is not small.
    auto small = [tol](const GLBounds& box) { return box.Width() < tol && box.Height() < tol; };
    if ((small(boxA) && small(boxB)) || depth >= kMaxBezierDepth) {
        // The limit also counts points that were in out before the search. Nothing merges hits, so
        // neighbouring small pieces that overlap add one each.
        if (out.size() <= kMaxBezierHits) {
            const GLPoint c = boxA.Center();
            out.push_back(GLPoint(c.x, c.y, 0.0, 0.0));
        }
        return;
    }
    std::array<GLPoint, 4> al, ar, bl, br;
    SplitHalves(a, al, ar);
    SplitHalves(b, bl, br);
    BezierBezier(al, bl, out, depth + 1);
    if (out.size() <= kMaxBezierHits) BezierBezier(al, br, out, depth + 1);
    if (out.size() <= kMaxBezierHits) BezierBezier(ar, bl, out, depth + 1);
    if (out.size() <= kMaxBezierHits) BezierBezier(ar, br, out, depth + 1);
}

}  // namespace

void IntersectBezierBezier(BezierControls a, BezierControls b, std::vector<GLPoint>& out)
{
    // An infinite control never halves away: its pieces would overlap for ever.
    if (!IsFinite(a) || !IsFinite(b)) return;
    BezierBezier(a, b, out, 0);
}

void IntersectBezierEllipse(BezierControls p, GLPoint c, double rx, double ry,
                            std::vector<GLPoint>& out)
{
    const GLBounds box = ControlBox(p);
    // The ellipse can be met only if its centre lies in the control box widened by the half-axes.
    // The negated form also rejects NaN.
    if (!(box.min.x - rx <= c.x && c.x <= box.max.x + rx && box.min.y - ry <= c.y &&
          c.y <= box.max.y + ry))
        return;

    const GLPoint c3 = p[0] * -1.0f + (p[1] * 3.0f + (p[2] * -3.0f + p[3]));
    const GLPoint c2 = p[0] * 3.0f + (p[1] * -6.0f + p[2] * 3.0f);
    const GLPoint c1 = p[0] * -3.0f + p[1] * 3.0f;
    const GLPoint c0(p[0].x, p[0].y, 0.0, 0.0);
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double dx = c0.x - c.x, dy = c0.y - c.y;

    // Puts the curve into (x - c.x)^2 ry2 + (y - c.y)^2 rx2 = rx2 ry2, with terms from t^6 down to
    // the constant. This form needs no division by a half-axis, which may be 0.
    CPolynomial poly;
    poly.Assign({
        c3.x * c3.x * ry2 + c3.y * c3.y * rx2,
        2 * (c3.x * c2.x * ry2 + c3.y * c2.y * rx2),
        2 * (c3.x * c1.x * ry2 + c3.y * c1.y * rx2) + c2.x * c2.x * ry2 + c2.y * c2.y * rx2,
        2 * c3.x * ry2 * dx + 2 * c3.y * rx2 * dy + 2 * (c2.x * c1.x * ry2 + c2.y * c1.y * rx2),
        2 * c2.x * ry2 * dx + 2 * c2.y * rx2 * dy + c1.x * c1.x * ry2 + c1.y * c1.y * rx2,
        2 * c1.x * ry2 * dx + 2 * c1.y * rx2 * dy,
        c0.x * c0.x * ry2 - 2 * c0.y * c.y * rx2 - 2 * c0.x * c.x * ry2 + c0.y * c0.y * rx2 +
            c.x * c.x * ry2 + c.y * c.y * rx2 - rx2 * ry2,
    });
    for (double t : poly.RootsBetween(-0.001, 1.001)) {
        const float t1 = static_cast<float>(t);
        const float t2 = static_cast<float>(t * t);
        const float t3 = static_cast<float>(t * t * t);
        out.push_back(c3 * t3 + c2 * t2 + c1 * t1 + c0);
    }
}

std::array<double, 4> CubicPowerCoefficients(double p0, double p1, double p2, double p3)
{
    // The values 0, 0, 8, 8 give -16, 24, 0, 0, which is 4 at t = 0.5.
    return {-p0 + 3 * p1 - 3 * p2 + p3, 3 * p0 - 6 * p1 + 3 * p2, -3 * p0 + 3 * p1, p0};
}

void LinearRoot(double b, double c, std::array<double, 4>& r)
{
    // Without a slope there is no single root, even when c is 0 too, so a curve whose cubic
    // vanishes along the line yields no crossing.
    if (b == 0.0) {
        r[0] = -1.0;
        return;
    }
    r[0] = -c / b;
    if (r[0] < 0.0 || r[0] > 1.0) r[0] = -1.0;
}

// Checks r[2] without setting it, and a zero discriminant leaves r[1] as it came, so the array
// must arrive filled with -1. The coefficients 2, -3, 1 have discriminant 1 and roots 0.5 and 1.
void QuadraticRoots(double a, double b, double c, std::array<double, 4>& r)
{
    if (a == 0.0) {
        LinearRoot(b, c, r);
        return;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0.0) {
        r[0] = r[1] = -1.0;
        return;
    }
    if (disc > 0.0) {
        r[0] = (-b - std::sqrt(disc)) / (2 * a);
        r[1] = (std::sqrt(disc) - b) / (2 * a);
    } else {
        r[0] = -b / (2 * a);
    }
    for (int i = 0; i < 3; ++i)
        if (r[i] < 0.0 || r[i] > 1.0) r[i] = -1.0;
}

// Bubble sort in which a negative entry never moves forward: 0.8, -1, 0.3, -1 becomes 0.8, 0.3,
// -1, -1 in the first pass and 0.3, 0.8, -1, -1 in the second.
void SortRoots(std::array<double, 4>& r)
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i < 3; ++i)
            if (!(r[i + 1] < 0.0) && (r[i] < 0.0 || r[i] > r[i + 1])) {
                std::swap(r[i], r[i + 1]);
                swapped = true;
            }
    }
}

std::array<double, 4> CubicRoots(const std::array<double, 4>& k)
{
    std::array<double, 4> r{-1.0, -1.0, -1.0, -1.0};
    const double a = k[0], b = k[1], c = k[2], d = k[3];
    if (a == 0.0) {
        QuadraticRoots(b, c, d, r);
        return r;
    }
    // Dividing by a and shifting by A / 3 removes the square term. A positive D then means one
    // real root, a negative D three.
    const double A = b / a, B = c / a, C = d / a;
    const double Q = (3 * B - A * A) / 9;
    const double R = (9 * A * B - 27 * C - 2 * A * A * A) / 54;
    const double D = Q * Q * Q + R * R;
    if (D >= 0.0) {
        // pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
        // first.
        auto cbrtSigned = [](double v) {
            return (v < 0.0 ? -1.0 : 1.0) * std::pow(std::fabs(v), 0.3333333333333333);
        };
        const double S = cbrtSigned(R + std::sqrt(D));
        const double T = cbrtSigned(R - std::sqrt(D));
        r[0] = -A / 3 + (S + T);
        r[1] = r[2] = -A / 3 - (S + T) / 2;
        // The other two roots are a complex pair unless S equals T; then they are one double root,
        // and both slots keep it.
        if (std::fabs(std::sqrt(3.0) * (S - T) / 2) != 0.0) r[1] = r[2] = -1.0;
    } else {
        // Rounding can carry the cosine a hair past 1 when D is barely negative;
        // unclamped, acos gives NaN and a crossing near a double root is lost.
        const double cosTheta = std::fmax(-1.0, std::fmin(1.0, R / std::sqrt(-Q * Q * Q)));
        const double th = std::acos(cosTheta);
        // A negative D implies a negative Q, so this square root is real. The three roots are
        // cosines a third of a turn apart.
        const double m = 2 * std::sqrt(-Q);
        r[0] = m * std::cos(th / 3) - A / 3;
        r[1] = m * std::cos((th + 6.283185307179586) / 3) - A / 3;
        r[2] = m * std::cos((th + 12.566370614359172) / 3) - A / 3;
    }
    // Slack for rounding at the ends: -0.0005 becomes 0 and 1.0005 becomes 1, while 1.01 is
    // dropped.
    for (int i = 0; i < 3; ++i) {
        if (r[i] < -0.001 || r[i] > 1.001)
            r[i] = -1.0;
        else if (r[i] < 0.0)
            r[i] = 0.0;
        else if (r[i] > 1.0)
            r[i] = 1.0;
    }
    SortRoots(r);
    return r;
}

void IntersectBezierLine(BezierControls p, const GLPoint& l0, const GLPoint& l1,
                         std::vector<GLPoint>& out)
{
    out.clear();
    // The line as A x + B y + C = 0. Equal end points make all three 0, which leaves the cubic
    // without roots, so the division for s is not reached.
    const double A = l1.y - l0.y;
    const double B = l0.x - l1.x;
    const double C = l0.x * (l0.y - l1.y) + l0.y * (l1.x - l0.x);
    const auto bx = CubicPowerCoefficients(p[0].x, p[1].x, p[2].x, p[3].x);
    const auto by = CubicPowerCoefficients(p[0].y, p[1].y, p[2].y, p[3].y);
    std::array<double, 4> cubic;
    for (int k = 0; k < 4; ++k) cubic[k] = A * bx[k] + B * by[k];
    cubic[3] += C;
    const auto r = CubicRoots(cubic);
    const double tinyX = static_cast<double>(1e-7f);
    for (int i = 0; i < 3; ++i) {
        const double t = r[i];
        // An exact comparison works because the marker is assigned, not computed.
        if (t == -1.0) continue;
        const double X = bx[0] * t * t * t + bx[1] * t * t + bx[2] * t + bx[3];
        const double Y = by[0] * t * t * t + by[1] * t * t + by[2] * t + by[3];
        // Position along the segment, measured in x unless it is nearly vertical: from x = 0 to
        // 10, X = 2.5 gives 0.25.
        const double s = std::fabs(l1.x - l0.x) > tinyX ? (X - l0.x) / (l1.x - l0.x)
                                                        : (Y - l0.y) / (l1.y - l0.y);
        if (t >= -1e-5 && t <= 1.00001 && s >= -1e-4 && s <= 1.00001)
            out.push_back(GLPoint(X, Y, t, 0.0));
    }
}
