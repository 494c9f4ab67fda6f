/*
 * Checks where a cubic Bezier meets a line, an ellipse or another Bezier, along with the root and
 * splitting helpers beneath. Results arrive in a caller's vector of points; for a line, z carries
 * the curve parameter t. Expected crossings come from curves simple enough to solve by hand, such
 * as kS, whose x is 3t. The last test feeds in broken numbers and asks only that the calls return
 * with a limited number of points.
 */
#include "companion/kernel/BezierIntersect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "companion/kernel/BezierNearest.h"

namespace {

using Controls = std::array<GLPoint, 4>;
using Hits = std::vector<GLPoint>;

// Crosses y = 0 three times: x = 3t and y odd about t = 0.5.
const Controls kS{{{0, -1}, {1, 4}, {2, -4}, {3, 1}}};

// Evaluates y from the control points directly, so a reported t is checked without relying on the
// point reported with it.
double CurveY(const Controls& c, double t)
{
    const double u = 1 - t;
    return u * u * u * c[0].y + 3 * u * u * t * c[1].y + 3 * u * t * t * c[2].y +
           t * t * t * c[3].y;
}

TEST(ZarnBezierIntersect, LineCrossesAnSThreeTimesInCurveOrder)
{
    Hits hits{{99, 99}};  // cleared first
    IntersectBezierLine(kS, {-1, 0}, {4, 0}, hits);
    ASSERT_EQ(hits.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const double t = hits[i].z;
        EXPECT_NEAR(hits[i].x, 3 * t, 1e-12);
        EXPECT_NEAR(hits[i].y, 0, 1e-12);
        EXPECT_NEAR(CurveY(kS, t), 0, 1e-12);
        EXPECT_EQ(hits[i].w, 0);
        if (i > 0) {
            EXPECT_GT(t, hits[i - 1].z);
        }
    }
    EXPECT_NEAR(hits[1].z, 0.5, 1e-12);
}

TEST(ZarnBezierIntersect, LineEndsDecide)
{
    // On y = 0 the curve has t = 0.084, 0.5 and 0.916, so its crossings lie at x = 0.25, 1.5 and
    // 2.75. A line ending at 0.1 reaches none, and one ending at 1.5 gets two because a crossing
    // on the very end counts.
    struct Case {
        const char* what;
        GLPoint l0, l1;
        size_t count;
    } cases[] = {
        {"stops before the first crossing", {-1, 0}, {0.1, 0}, 0},
        {"ends exactly on the middle crossing", {-1, 0}, {1.5, 0}, 2},
        {"starts exactly on it", {1.5, 0}, {4, 0}, 2},
        {"vertical through the middle", {1.5, -5}, {1.5, 5}, 1},
        {"misses above", {-1, 3}, {4, 3}, 0},
    };
    for (const Case& c : cases) {
        Hits hits;
        IntersectBezierLine(kS, c.l0, c.l1, hits);
        EXPECT_EQ(hits.size(), c.count) << c.what;
    }
    // No cubic term along the line's normal: the quadratic and linear solvers keep
    // roots in [0, 1] only.
    const Controls straight{{{0, 0}, {1, 1}, {2, 2}, {3, 3}}};
    Hits hits;
    IntersectBezierLine(straight, {0, 3}, {3, 0}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].x, 1.5, 1e-12);
    EXPECT_NEAR(hits[0].z, 0.5, 1e-12);
    IntersectBezierLine(straight, {3.003, 6}, {6, 3.003}, hits);  // t = 1.0005
    EXPECT_TRUE(hits.empty());
}

TEST(ZarnBezierIntersect, CubicRootsTable)
{
    // Coefficients run from the cubic term down, and slots without a root hold -1. The first row
    // is (t - 0.2)(t - 0.6)(t - 0.9). A double root is listed twice, a complex pair is left out,
    // and cubic roots just outside 0..1 are moved onto the end: -0.0005 becomes 0 and 1.0005
    // becomes 1.
    struct Case {
        const char* what;
        std::array<double, 4> coeffs;
        std::array<double, 4> want;
    } cases[] = {
        {"three in range", {1, -1.7, 0.84, -0.108}, {0.2, 0.6, 0.9, -1}},
        {"one real", {1, 0, 1, -0.5}, {0.4238537990, -1, -1, -1}},
        {"double and single, D a hair below 0", {1, -1.2, 0.45, -0.05}, {0.2, 0.5, 0.5, -1}},
        {"double and single, D exactly 0", {1, -1.25, 0.4375, -0.046875}, {0.25, 0.25, 0.75, -1}},
        {"a hair below 0 becomes 0", {1, -1.4995, 0.49925, 0.00025}, {0, 0.5, 1, -1}},
        // Roots 0.5, 1.0005 and 1.002.
        {"past 1.001 is dropped, up to it is 1",
         {1, -2.5025, 2.003751, -0.5012505},
         {0.5, 1, -1, -1}},
        {"quadratic", {0, 1, -1, 0.21}, {0.3, 0.7, -1, -1}},
        {"linear", {0, 0, 2, -1}, {0.5, -1, -1, -1}},
        {"linear outside", {0, 0, 2, 1}, {-1, -1, -1, -1}},
        {"constant", {0, 0, 0, 1}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        const auto r = CubicRoots(c.coeffs);
        // Looser than the 1e-12 used for points, since rounding costs a double root about half of
        // its digits.
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.want[i], 1e-7) << c.what << " root " << i;
    }
    std::array<double, 4> r{-1, 0.7, -1, 0.2};
    SortRoots(r);
    EXPECT_EQ(r, (std::array<double, 4>{0.2, 0.7, -1, -1}));
    // These values belong to (1 + t) cubed, which is 1 at t = 0 and 8 at t = 1, hence 1, 3, 3, 1.
    EXPECT_EQ(CubicPowerCoefficients(1, 2, 4, 8), (std::array<double, 4>{1, 3, 3, 1}));
    // Each half is four one-dimensional controls packed into a point; both contain the split value
    // 1.5.
    const auto halves = SplitCubic1D(0, 1, 2, 3, 0.5);
    EXPECT_EQ(halves[0], GLPoint(0, 0.5, 1, 1.5));
    EXPECT_EQ(halves[1], GLPoint(1.5, 2, 2.5, 3));
}

TEST(ZarnBezierIntersect, CircleCrossingsAndEarlyExit)
{
    const Controls line{{{0, 0}, {1, 0}, {2, 0}, {3, 0}}};
    Hits hits;
    IntersectBezierEllipse(line, {1.5, 0}, 1, 1, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0].x, 0.5, 1e-5);
    EXPECT_NEAR(hits[1].x, 2.5, 1e-5);
    EXPECT_EQ(hits[0].w, 0);

    hits.clear();
    IntersectBezierEllipse(kS, {1.5, 0}, 1, 1, hits);
    EXPECT_FALSE(hits.empty());
    for (const GLPoint& h : hits) EXPECT_NEAR(std::hypot(h.x - 1.5, h.y), 1, 1e-4);

    hits.clear();
    IntersectBezierEllipse(line, {100, 100}, 1, 1, hits);
    EXPECT_TRUE(hits.empty());
    // Centre just outside the box by more than the radius: nothing, not even near misses.
    IntersectBezierEllipse(line, {-1.01, 0}, 1, 1, hits);
    EXPECT_TRUE(hits.empty());

    // A crossing 0.0015 before the start (t = -0.0005) is kept unclamped; one at
    // t = -0.002 lies outside the widened range.
    const double rKept = std::sqrt(0.25 + 0.4985 * 0.4985);
    IntersectBezierEllipse(line, {-0.5, 0.5}, rKept, rKept, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].x, -0.0015, 1e-5);
    hits.clear();
    const double rLost = std::sqrt(0.25 + 0.494 * 0.494);
    IntersectBezierEllipse(line, {-0.5, 0.5}, rLost, rLost, hits);
    EXPECT_TRUE(hits.empty());
}

TEST(ZarnBezierIntersect, BezierPairs)
{
    const Controls arc{{{0, 0}, {1, 1.3}, {2.1, 1.2}, {3, 0.1}}};
    const Controls riser{{{1.37, -1}, {1.41, 0.2}, {1.33, 1.1}, {1.38, 2.3}}};
    Hits hits;
    IntersectBezierBezier(arc, riser, hits);
    ASSERT_EQ(hits.size(), 1u);
    double t = 0;
    // Only closeness to the curve is asked for, because the search returns an approximate point;
    // 0.01 is the accepted miss.
    const GLPoint onArc = NearestPointOnBezier(hits[0], arc, t);
    EXPECT_LT(onArc.Distance2D(hits[0]), 0.01);
    EXPECT_EQ(hits[0].z, 0);

    hits.clear();
    const Controls far{{{10, 10}, {11, 11}, {12, 11}, {13, 10}}};
    IntersectBezierBezier(arc, far, hits);
    EXPECT_TRUE(hits.empty());

    // A curve laid over itself meets at every point, so the count of 11 shows that the search is
    // bounded.
    IntersectBezierBezier(arc, arc, hits);
    EXPECT_EQ(hits.size(), 11u);
}

// Bulges with level handles are 1 wide and 2 high; they once counted as small and
// came back as one point at the start, their two real crossings never searched.
TEST(ZarnBezierIntersect, TallNarrowBulgesAreSearched)
{
    const Controls right{{{0, 0}, {1.33, 0}, {1.33, 2}, {0, 2}}};
    const Controls left{{{1, 0}, {-0.33, 0}, {-0.33, 2}, {1, 2}}};
    Hits hits;
    IntersectBezierBezier(right, left, hits);
    ASSERT_FALSE(hits.empty());
    // The curves mirror about x = 0.5 and cross on it at t and 1 - t of each.
    const double t = (1 - std::sqrt(1 - 4 * 0.5 / 3.99)) / 2;
    const double y0 = 2 * (3 * (1 - t) * t * t + t * t * t);
    const double y1 = 2 - y0;
    // A crossing may be reported more than once, so the test asks that each hit be near one of the
    // two and that both be found.
    bool low = false, high = false;
    for (const GLPoint& h : hits) {
        EXPECT_NEAR(h.x, 0.5, 0.01);
        const bool nearLow = std::fabs(h.y - y0) < 0.02, nearHigh = std::fabs(h.y - y1) < 0.02;
        EXPECT_TRUE(nearLow || nearHigh) << h.y;
        low |= nearLow;
        high |= nearHigh;
    }
    EXPECT_TRUE(low && high);
}

}  // namespace

namespace {

TEST(ZarnBezierIntersect, DamagedControlsReturn)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1e300 is finite, but its square overflows to infinity, so it reaches the arithmetic in a
    // different way from the other three.
    for (double bad : {nan, inf, -inf, 1e300}) {
        const Controls c{{{0, 0}, {bad, 1}, {2, bad}, {3, 0}}};
        Hits hits;
        IntersectBezierBezier(c, kS, hits);
        IntersectBezierBezier(kS, c, hits);
        IntersectBezierEllipse(c, {1, 0}, 1, 1, hits);
        EXPECT_LE(hits.size(), 11u + 6u);
        IntersectBezierLine(c, {-1, 0}, {4, 0}, hits);
        // The line call empties the vector first, so earlier hits do not count, and a cubic
        // crosses a line at most three times.
        EXPECT_LE(hits.size(), 3u);
    }
}

}  // namespace
