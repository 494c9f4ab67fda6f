/*
 * Exercises a piecewise cubic Bezier curve through its public calls. Curves are loaded either from
 * finished control points, by way of Spline(), or from the points to pass through, by way of
 * ComputeHandles, which works out the handles itself. The tests then read back the control points,
 * evaluate single positions, check the nodes where segments join and turn segments into point
 * runs. A list of 3n + 1 control points makes n segments, because neighbours share an end point.
 */
#include "companion/kernel/BezierSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Points = std::vector<GLPoint>;

// FindChangedPoint doubles as the loader: besides reporting what differs from the points held, it
// stores the new ones and rebuilds the curve. The report is dropped here.
CBezierSpline Spline(const Points& pts)
{
    CBezierSpline s;
    int changed = 0;
    s.FindChangedPoint(pts, changed);
    return s;
}

// k straight segments along x, control points 1 apart.
Points Straight(int segments)
{
    Points pts;
    // The bound is inclusive, which gives 3 * segments + 1 points: Straight(2) has seven, at x = 0
    // to 6.
    for (int i = 0; i <= 3 * segments; ++i) pts.push_back(GLPoint(i, 0));
    return pts;
}

// Compares x and y alone, so a test that cares about z or w has to check them itself.
void ExpectNear(const GLPoint& p, double x, double y, const char* what, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol) << what;
    EXPECT_NEAR(p.y, y, tol) << what;
}

TEST(ZarnBezierSpline, CoefficientsEvaluateTheCurveAndCarryTheFirstW)
{
    const CBezierSpline s = Spline({{0, 0, 1, 7}, {1, 2, 1, 0}, {3, 3, 1, 0}, {4, 0, 1, 0}});
    EXPECT_EQ(s.GetSegmentCount(), 1);
    for (double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
        const double u = 1 - t;
        // The Bernstein sum without its first term, which is zero because the curve starts at the
        // origin. At t = 0.5 the point is (2, 1.875).
        const double bx = 3 * u * u * t * 1 + 3 * u * t * t * 3 + t * t * t * 4;
        const double by = 3 * u * u * t * 2 + 3 * u * t * t * 3;
        const GLPoint p = s.PointAt(0, t);
        ExpectNear(p, bx, by, "PointAt", 1e-12);
        EXPECT_NEAR(p.z, 1, 1e-12);
        // An exact comparison: w is carried over from the first control point, whereas blending it
        // like x and y would let it fall from 7 to 0 along the curve.
        EXPECT_EQ(p.w, 7);
    }
    for (const GLPoint& p : s.FlattenAll()) EXPECT_EQ(p.w, 7);
}

TEST(ZarnBezierSpline, ComputeHandlesOpenAndClosed)
{
    CBezierSpline s;
    // Each handle lies a quarter of the distance 4 from its end, hence x = 1 and x = 3.
    s.ComputeHandles({{0, 0}, {4, 0}}, 0.25);
    Points cp = s.GetInputPoints();
    ASSERT_EQ(cp.size(), 4u);
    EXPECT_EQ(s.GetSegmentCount(), 1);
    ExpectNear(cp[1], 1, 0, "first handle");
    ExpectNear(cp[2], 3, 0, "last handle");
    ExpectNear(s.PointAt(0, 1), 4, 0, "coefficients rebuilt");

    s.ComputeHandles({{0, 0}, {2, 2}, {4, 0}}, 0.25);
    cp = s.GetInputPoints();
    ASSERT_EQ(cp.size(), 7u);
    // Both neighbours of the middle point are sqrt(8) away, so its two handles are equally long,
    // about 0.707. They point along Q2 - Q0, which is horizontal, and so y stays at 2.
    const double h = 0.25 * std::sqrt(8.0);
    ExpectNear(cp[1], 0.5, 0.5, "open start");
    ExpectNear(cp[2], 2 - h, 2, "incoming handle along Q2 - Q0");
    ExpectNear(cp[4], 2 + h, 2, "outgoing handle");
    ExpectNear(cp[5], 3.5, 0.5, "open end");
    EXPECT_EQ(s.GetNodeCount(), 0);  // nodes are not rebuilt here

    // The last point within 0.01 of the first closes the curve smoothly: the first
    // handle is replaced so that it lines up with the last one.
    s.ComputeHandles({{0, 0}, {2, 2}, {4, 0}, {0.005, 0}}, 0.25);
    cp = s.GetInputPoints();
    ASSERT_EQ(cp.size(), 10u);
    const GLPoint end = cp[9], out = cp[1] - end, in = cp[8] - end;
    // A zero cross product puts both handles on one line through the joint, and the negative dot
    // product below puts them on opposite sides of it.
    EXPECT_NEAR(out.x * in.y - out.y * in.x, 0, 1e-12);
    EXPECT_LT(out.x * in.x + out.y * in.y, 0);
    // The length is measured from the closing point at x = 0.005, not from the first point at the
    // origin.
    const double dLen = std::hypot(cp[1].x - 0.005, cp[1].y);
    EXPECT_NEAR(dLen, 0.25 * std::hypot(2 - 0.005, 2), 1e-12);
}

// The code is -1 for no change, the index for one changed point, the higher index for two, and
// 999999 for three or for a list of another length.
TEST(ZarnBezierSpline, FindChangedPointCodes)
{
    const Points base = Straight(2);
    struct Case {
        const char* what;
        Points points;
        int want;
    } cases[] = {
        {"unchanged", base, -1},
        {"one moved",
         [&] {
             Points r = base;
             r[2].y = 1;
             return r;
         }(),
         2},
        {"only w differs",
         [&] {
             Points r = base;
             r[5].w = 1;
             return r;
         }(),
         5},
        {"two moved, the last",
         [&] {
             Points r = base;
             r[1].y = 1;
             r[4].x = 9;
             return r;
         }(),
         4},
        {"three moved",
         [&] {
             Points r = base;
             r[0].y = r[3].y = r[6].y = 1;
             return r;
         }(),
         999999},
        {"another length", Straight(1), 999999},
    };
    for (const Case& c : cases) {
        CBezierSpline s = Spline(base);
        // A start value that is none of the expected codes, so a call that leaves it unwritten
        // fails.
        int changed = 12345;
        s.FindChangedPoint(c.points, changed);
        EXPECT_EQ(changed, c.want) << c.what;
        // The new points are taken over whatever the code says, even when the length differs.
        EXPECT_EQ(s.GetInputPoints(), c.points) << c.what;
        EXPECT_EQ(s.GetSegmentCount(), static_cast<int>(c.points.size() - 1) / 3) << c.what;
    }
}

TEST(ZarnBezierSpline, NodeMarkersSitOnTheHandleBisector)
{
    const double r = std::sqrt(0.5);
    struct Case {
        const char* what;
        // In the first case the handles point to 180 and 90 degrees, so the marker goes to 135
        // degrees. It stands 1 from the node, the length of the next handle, although the previous
        // one is 2 long.
        GLPoint prev, next;
        double markerX, markerY, length;
    } cases[] = {
        {"left and up", {-2, 0}, {0, 1}, -r, r, 1},
        // The incoming angle is lifted by 2 pi but the half difference is not:
        // handles down-left and up-left put the marker to the right.
        {"across the cut", {-1, -1}, {-1, 1}, std::sqrt(2.0), 0, std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        // Two segments that join at index 3, the origin. The curve's two ends do not count as
        // nodes.
        const Points pts{{-6, 0}, {-4, 0}, c.prev, {0, 0}, c.next, {0, 3}, {0, 5}};
        CBezierSpline s = Spline(pts);
        ASSERT_EQ(s.GetNodeCount(), 1) << c.what;
        const BezierNode n = s.GetNode(0);
        EXPECT_EQ(n.m_nPrev, 2);
        EXPECT_EQ(n.m_nIndex, 3);
        EXPECT_EQ(n.m_nNext, 4);
        EXPECT_EQ(n.m_PrevHandle, c.prev);
        EXPECT_EQ(n.m_NextHandle, c.next);
        EXPECT_NEAR(n.m_dHandleLength, c.length, 1e-12) << c.what;
        ExpectNear(n.m_Marker, c.markerX, c.markerY, c.what, 1e-6);
    }
    EXPECT_EQ(Spline(Straight(1)).GetNodeCount(), 0);
    CBezierSpline four = Spline(Straight(4));
    EXPECT_EQ(four.GetNodeCount(), 3);
    // The copy has to be taken before the points change. Four segments have nodes at 3, 6 and 9,
    // and the last of them has no counterpart in the two-segment curve that follows.
    four.SaveNodes();
    int changed = 0;
    four.FindChangedPoint(Straight(2), changed);
    EXPECT_EQ(four.GetNodeCount(), 1);
    EXPECT_EQ(four.GetSavedNode(2).m_nIndex, 9);  // the copy from before the change
}

TEST(ZarnBezierSpline, FlatteningPointCounts)
{
    const CBezierSpline one = Spline(Straight(1));
    const CBezierSpline three = Spline(Straight(3));
    const CBezierSpline tenth = Spline({{0, 0}, {0.1 / 3, 0}, {0.2 / 3, 0}, {0.1, 0}});
    const CBezierSpline shorter = Spline({{0, 0}, {0.0333, 0}, {0.0666, 0}, {0.0999, 0}});
    // Flatten takes positions made of a segment index plus a parameter: 2.25 is a quarter into
    // segment 2, at x = 6.75 when segments are 3 long. Position 1 is both the end of segment 0 and
    // the start of segment 1.
    struct Case {
        const char* what;
        Points run;
        Points want;
    } cases[] = {
        // The first split is always made, however straight the segment is.
        {"forced midpoint", one.FlattenSegment(0), {{0, 0}, {1.5, 0}, {3, 0}}},
        // 0.1 squared lies just above the float 0.01: that chord is split once.
        {"0.1 chord", tenth.FlattenSegment(0), {{0, 0}, {0.05, 0}, {0.1, 0}}},
        {"shorter chord", shorter.FlattenSegment(0), {{0, 0}, {0.0999, 0}}},
        {"Flatten(0, 1) repeats the end", three.Flatten(0, 1), {{0, 0}, {1.5, 0}, {3, 0}, {3, 0}}},
        {"Flatten(2, 3) on the last segment", three.Flatten(2, 3), {{6, 0}, {7.5, 0}, {9, 0}}},
        {"Flatten(1.5, 2.25)", three.Flatten(1.5, 2.25), {{4.5, 0}, {6, 0}, {6.75, 0}}},
        {"FlattenAll",
         Spline(Straight(2)).FlattenAll(),
         {{0, 0}, {1.5, 0}, {3, 0}, {4.5, 0}, {6, 0}}},
        {"segment at the count", one.FlattenSegment(1), {}},
        {"segment below 0", one.FlattenSegment(-1), {}},
        {"range past the curve", one.Flatten(5, 6), {}},
        {"position not finite", one.Flatten(std::numeric_limits<double>::quiet_NaN(), 1), {}},
    };
    for (const Case& c : cases) {
        // The sizes must match before the loop, which uses one index for both lists.
        ASSERT_EQ(c.run.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < c.run.size(); ++i) ExpectNear(c.run[i], c.want[i].x, 0, c.what);
    }
}

TEST(ZarnBezierSpline, TighterAngleGivesMorePointsOnACurve)
{
    CBezierSpline arc = Spline({{0, 0}, {0, 5.5}, {4.5, 10}, {10, 10}});
    const size_t coarse = arc.FlattenSegment(0).size();
    arc.SetTolerances(0.01, -0.999);
    const size_t fine = arc.FlattenSegment(0).size();
    // Three points would be just the ends and the forced midpoint, so more than three shows that
    // the curve's bend caused further splits.
    EXPECT_GT(coarse, 3u);
    EXPECT_GT(fine, coarse);
    // Runs stay in curve order.
    const Points run = arc.FlattenSegment(0);
    // The control points' x values do not decrease, so neither does x along the curve, and a run
    // out of order would show as a step back.
    for (size_t i = 1; i < run.size(); ++i) EXPECT_GE(run[i].x, run[i - 1].x);
}

// A damaged file can hand over a control point that is not finite; the split
// tests then never pass and the recursion used to run until the stack was gone.
TEST(ZarnBezierSpline, NonFiniteControlPointStillFlattens)
{
    // 1e300 is finite, but its square overflows to infinity, so it upsets squared distances in the
    // same way.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 1e300}) {
        const CBezierSpline s = Spline({{0, 0}, {bad, 1}, {2, 1}, {3, 0}});
        const Points run = s.FlattenSegment(0);
        EXPECT_GE(run.size(), 2u);
        // 2^20 chords have 2^20 + 1 points, which is what 20 levels of halving give at most.
        EXPECT_LE(run.size(), (1u << 20) + 1);
    }
}

TEST(ZarnBezierSpline, EmptyPolygonEmptiesTheCurve)
{
    CBezierSpline s;
    // A real curve comes first, so that the single point afterwards has something to clear.
    s.ComputeHandles({{0, 0}, {4, 0}}, 0.25);
    s.ComputeHandles({{1, 1}}, 0.25);
    EXPECT_TRUE(s.GetInputPoints().empty());
    EXPECT_EQ(s.GetSegmentCount(), 0);
    EXPECT_TRUE(s.FlattenAll().empty());
    int changed = 0;
    s.FindChangedPoint({}, changed);
    EXPECT_EQ(s.GetSegmentCount(), 0);
}

}  // namespace
