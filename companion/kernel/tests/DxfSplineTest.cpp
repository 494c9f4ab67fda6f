/*
 * Checks the conversion of B-splines, given as control points, knots and an order, into a chain of
 * cubic Bezier pieces. Setup does the whole conversion and leaves its result in m_BezierPoints,
 * where neighbouring pieces share a point, and the knots it used in m_Knots. Results are compared
 * with values worked out by hand or with the spline evaluated directly from its basis functions,
 * which shares no code with the converter. The last test feeds in broken lists and expects either
 * finite points or none.
 */
#include "companion/kernel/DxfSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Setup takes CArray lists; this and Knots let the tests write theirs as brace lists.
CArray<GLPoint> Points(const std::vector<GLPoint>& v)
{
    CArray<GLPoint> a;
    for (const GLPoint& p : v) a.Add(p);
    return a;
}

CArray<double> Knots(const std::vector<double>& v)
{
    CArray<double> a;
    for (double k : v) a.Add(k);
    return a;
}

// Copies the result into a standard vector, so that whole results can be compared with ==.
std::vector<GLPoint> Result(const CDxfSpline& s)
{
    std::vector<GLPoint> v;
    for (int i = 0; i < s.m_BezierPoints.GetSize(); ++i) v.push_back(s.m_BezierPoints[i]);
    return v;
}

// The spline by the Cox-de Boor basis, straight from its definition.
double Basis(const std::vector<double>& u, int i, int p, double t)
{
    // The span is half open, so a parameter on a knot belongs to one span only. At the very last
    // knot every basis function is therefore zero, and callers have to stay below it.
    if (p == 0) return u[i] <= t && t < u[i + 1] ? 1.0 : 0.0;
    double v = 0.0;
    // Repeated knots make the denominator zero; such a term counts as zero and is left out, here
    // and in the second half.
    if (u[i + p] > u[i]) v += (t - u[i]) / (u[i + p] - u[i]) * Basis(u, i, p - 1, t);
    if (u[i + p + 1] > u[i + 1])
        v += (u[i + p + 1] - t) / (u[i + p + 1] - u[i + 1]) * Basis(u, i + 1, p - 1, t);
    return v;
}

// Fills in x and y only. The sum runs over all control points, since the basis is zero for those
// that have no influence at t.
GLPoint SplineAt(const std::vector<GLPoint>& P, const std::vector<double>& u, int p, double t)
{
    GLPoint r;
    for (int i = 0; i < static_cast<int>(P.size()); ++i) {
        const double b = Basis(u, i, p, t);
        r.x += b * P[i].x;
        r.y += b * P[i].y;
    }
    return r;
}

GLPoint BezierAt(const std::vector<GLPoint>& q, int piece, double s)
{
    // Pieces start 3 points apart and share their ends: piece 1 reads points 3 to 6.
    const GLPoint* c = &q[static_cast<size_t>(3 * piece)];
    const double m = 1 - s;
    const double b0 = m * m * m, b1 = 3 * s * m * m, b2 = 3 * s * s * m, b3 = s * s * s;
    return GLPoint(b0 * c[0].x + b1 * c[1].x + b2 * c[2].x + b3 * c[3].x,
                   b0 * c[0].y + b1 * c[1].y + b2 * c[2].y + b3 * c[3].y);
}

TEST(ZarnDxfSpline, CubicsByKnotInsertion)
{
    CDxfSpline s;
    const std::vector<GLPoint> four{{0, 0}, {0, 6}, {6, 6}, {6, 0}};
    // Order 4 means degree 3, and four points then need 4 + 4 = 8 knots. Four equal knots at
    // either end clamp the curve to its end points.
    s.Setup(Points(four), Knots({0, 0, 0, 0, 1, 1, 1, 1}), 4, false);
    EXPECT_EQ(Result(s), four) << "clamped: the control points back";

    s.Setup(Points(four), Knots({0, 1, 2, 3, 4, 5, 6, 7}), 4, true);
    // By hand for even knots: the first point is (P0 + 4 P1 + P2) / 6 = (6, 30) / 6 = (1, 5), the
    // second (2 P1 + P2) / 3 = (6, 18) / 3 = (2, 6).
    const std::vector<GLPoint> uniform{{1, 5}, {2, 6}, {4, 6}, {5, 5}};
    ASSERT_EQ(s.m_BezierPoints.GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(s.m_BezierPoints[i].x, uniform[i].x, 1e-6) << i;
        EXPECT_NEAR(s.m_BezierPoints[i].y, uniform[i].y, 1e-6) << i;
        EXPECT_EQ(s.m_BezierPoints[i].w, 0.0);
    }
    // The weights are single precision: 2/3 as a float, not as a double.
    EXPECT_EQ(s.m_BezierPoints[1].x, 6.0 * static_cast<double>(static_cast<float>(1.0 / 3.0)));

    // Seven knots for five points go on in steps of 1 to nine.
    const std::vector<GLPoint> five{{0, 0}, {1, 2}, {3, 3}, {5, 1}, {6, 0}};
    s.Setup(Points(five), Knots({0, 1, 2, 3, 4, 5, 6}), 4, false);
    EXPECT_EQ(s.m_Knots.GetSize(), 9);
    EXPECT_EQ(s.m_Knots[8], 8.0);
    CDxfSpline full;
    full.Setup(Points(five), Knots({0, 1, 2, 3, 4, 5, 6, 7, 8}), 4, false);
    EXPECT_EQ(Result(s), Result(full));
    // Five points of degree 3 span 5 - 3 = 2 pieces, which is 2 * 3 + 1 points.
    EXPECT_EQ(s.m_BezierPoints.GetSize(), 7);

    // The converter still holds the previous seven points here, so an empty result also shows that
    // they were cleared.
    s.Setup(Points({{0, 0}, {1, 1}, {2, 0}}), Knots({0, 0, 0, 0, 1, 1, 1}), 4, false);
    EXPECT_TRUE(s.m_BezierPoints.IsEmpty()) << "fewer points than the order";

    // The first segment's knots close up to nothing: its points stay at the
    // origin (the importer takes repeated inner knots out first).
    s.Setup(Points(five), Knots({0, 1, 2, 2, 2, 2, 6, 7, 8}), 4, false);
    // The list keeps its full length for two pieces even though a span has no width.
    ASSERT_EQ(s.m_BezierPoints.GetSize(), 7);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.m_BezierPoints[i], GLPoint()) << i;
    EXPECT_NE(s.m_BezierPoints[6], GLPoint());
}

TEST(ZarnDxfSpline, OtherDegreesFollowTheSpline)
{
    const std::vector<GLPoint> P{{0, 0},  {2, 5},  {5, 6},  {8, 2},
                                 {11, 4}, {13, 9}, {16, 8}, {18, 1}};
    struct Case {
        int degree;
        bool clamped;
        bool fitted;
        double tolerance;  // exact pieces: per coordinate; fitted: squared distance
    } cases[] = {{1, true, false, 1e-9},  {1, false, false, 1e-9}, {2, true, false, 1e-9},
                 {2, false, false, 1e-9}, {3, true, false, 1e-5},  {3, false, false, 1e-5},
                 {5, true, true, 0.005},  {5, false, true, 0.005}};
    for (const Case& c : cases) {
        const int p = c.degree, n = static_cast<int>(P.size());
        std::vector<double> u;
        // Makes n + p + 1 knots. Clamped with p = 2 and n = 8 they are 0 0 0 1 2 3 4 5 6 6 6;
        // otherwise they are evenly spaced, 1.5 apart.
        for (int i = 0; i < n + p + 1; ++i)
            u.push_back(c.clamped ? std::clamp(i - p, 0, n - p) : i * 1.5);
        CDxfSpline s;
        s.Setup(Points(P), Knots(u), p + 1, false);
        const std::vector<GLPoint> q = Result(s);
        ASSERT_GE(q.size(), 4u) << "degree " << p;
        ASSERT_EQ(q.size() % 3, 1u) << "degree " << p;
        const int pieces = static_cast<int>(q.size() / 3);
        // The curve runs from u[p] to u[n]. In an unclamped list there are knots outside that
        // range, where the basis functions no longer add up to 1.
        const double lo = u[p], hi = u[n];
        if (!c.fitted) {
            // Piece k is knot span k of the curve's range.
            ASSERT_EQ(pieces, n - p) << "degree " << p;
            // A cubic can reproduce degrees 1 to 3 exactly, so points at the same fraction of a
            // span must agree, not merely the shapes.
            for (int k = 0; k < pieces; ++k)
                for (double f : {0.0, 0.3, 0.5, 0.9}) {
                    const GLPoint a = BezierAt(q, k, f);
                    const GLPoint b = SplineAt(P, u, p, u[p + k] + f * (u[p + k + 1] - u[p + k]));
                    EXPECT_NEAR(a.x, b.x, c.tolerance) << "degree " << p << " piece " << k;
                    EXPECT_NEAR(a.y, b.y, c.tolerance) << "degree " << p << " piece " << k;
                }
            continue;
        }
        // Fitted: the two curves stay within the fitting tolerance of each other.
        std::vector<GLPoint> curve, fitted;
        // Sampling stops one step short of hi, where the basis is zero and the point would drop to
        // the origin.
        for (int i = 0; i < 4000; ++i)
            curve.push_back(SplineAt(P, u, p, lo + (hi - lo) * i / 4000));
        for (int k = 0; k < pieces; ++k)
            for (int i = 0; i < 100; ++i) fitted.push_back(BezierAt(q, k, i / 100.0));
        // The distance from the worst placed point of one run to the other run. It is taken both
        // ways, because a fit that covers just part of the spline would pass in one direction.
        auto farthest = [](const std::vector<GLPoint>& from, const std::vector<GLPoint>& to) {
            double worst = 0;
            for (const GLPoint& a : from) {
                double best = INFINITY;
                for (const GLPoint& b : to) best = std::min(best, a.Distance2D(b));
                worst = std::max(worst, best);
            }
            return worst;
        };
        // The tolerance is a squared distance, so 0.005 allows about 0.07.
        EXPECT_LT(farthest(curve, fitted), std::sqrt(c.tolerance)) << "degree " << p;
        EXPECT_LT(farthest(fitted, curve), std::sqrt(c.tolerance)) << "degree " << p;
    }
}

TEST(ZarnDxfSpline, HostileInputStaysInsideItsLists)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<GLPoint> P{{0, 0}, {1, 2}, {3, 3}, {5, 1}, {6, 0}, {8, 2}};
    // For these six points a full list has 6 + order knots. Missing knots are filled in and
    // surplus ones do no harm, while NaN or falling knots, a bad order and too few points give an
    // empty result.
    struct Case {
        const char* what;
        std::vector<GLPoint> points;
        std::vector<double> knots;
        int order;
        bool converts;
    } cases[] = {
        {"no knots, cubic", P, {}, 4, true},
        {"no knots, quadratic", P, {}, 3, true},
        {"no knots, degree 5", P, {}, 6, true},
        {"two knots, linear", P, {0, 1}, 2, true},
        {"too many knots", P, std::vector<double>(40, 0.0), 4, true},
        {"NaN knot, cubic", P, {0, 0, 0, 0, nan, 2, 3, 3, 3, 3}, 4, false},
        {"NaN knot, quadratic", P, {0, 0, 0, nan, 2, 3, 4, 4, 4}, 3, false},
        {"NaN knot, linear", P, {0, 0, nan, 2, 3, 4, 5, 5}, 2, false},
        {"falling knots", P, {0, 0, 0, 0, 2, 1, 3, 3, 3, 3}, 4, false},
        {"NaN point", {{0, 0}, {nan, 2}, {3, 3}, {5, 1}}, {0, 0, 0, 0, 1, 1, 1, 1}, 4, false},
        {"order 1", P, {0, 1, 2, 3, 4, 5, 6}, 1, false},
        {"order 0", P, {}, 0, false},
        {"order -3", P, {}, -3, false},
        {"order past the points", P, {}, 9, false},
        {"no points", {}, {}, 4, false},
        {"all knots equal, quadratic", P, std::vector<double>(9, 2.0), 3, false},
    };
    for (const Case& c : cases) {
        CDxfSpline s;
        EXPECT_NO_THROW(s.Setup(Points(c.points), Knots(c.knots), c.order, false)) << c.what;
        EXPECT_EQ(!s.m_BezierPoints.IsEmpty(), c.converts) << c.what;
        // Where the result is empty the loop has nothing to check; where points do come out, none
        // may carry a NaN or an infinity.
        for (int i = 0; i < s.m_BezierPoints.GetSize(); ++i)
            EXPECT_TRUE(std::isfinite(s.m_BezierPoints[i].x)) << c.what << " point " << i;
    }
    // A converter used again starts from nothing.
    CDxfSpline s;
    s.Setup(Points(P), Knots({}), 4, false);
    ASSERT_FALSE(s.m_BezierPoints.IsEmpty());
    s.Setup(Points({{0, 0}}), Knots({}), 4, false);
    EXPECT_TRUE(s.m_BezierPoints.IsEmpty());
}

}  // namespace
