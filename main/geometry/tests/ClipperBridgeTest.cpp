/*
 * Exercises the bridge between point outlines in doubles and Clipper's integer paths, scaled by
 * 16384. Outlines go in through ClipperFromPoints, a union is executed, and the resulting paths
 * are checked directly or after PointsFromClipper or PolylinesFromClipper has turned them back.
 * The minimum area for polylines depends on a metric flag shared by the whole bridge, so tests
 * that rely on it set it through MetricMode for their own scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/geometry/ClipperBridge.h"

namespace {

using ClipperLib::Clipper;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Takes bare x, y pairs; z and w are set to 0.
CArray<GLPoint> Outline(std::initializer_list<std::pair<double, double>> pts)
{
    CArray<GLPoint> a;
    for (auto [x, y] : pts) a.Add(GLPoint(x, y, 0, 0));
    return a;
}

CArray<GLPoint> Square(double side)
{
    return Outline({{0, 0}, {side, 0}, {side, side}, {0, side}});
}

// What a fill rule keeps of the clipper's subjects: positive winding keeps only
// counter-clockwise paths, negative only clockwise ones.
Paths Union(Clipper& c, ClipperLib::PolyFillType fill)
{
    Paths out;
    c.Execute(ClipperLib::ctUnion, out, fill, fill);
    return out;
}

// Points the bridge at a flag inside this object and detaches it on destruction, before the byte
// goes away. The destructor sets nullptr rather than the previous pointer, so these objects must
// not be nested.
class MetricMode {
public:
    explicit MetricMode(BYTE metric) : m_flag(metric) { tessarin::SetBridgeMetricFlag(&m_flag); }
    ~MetricMode() { tessarin::SetBridgeMetricFlag(nullptr); }

private:
    BYTE m_flag;
};

TEST(ClipperBridge, OrientationFollowsTheFlag)
{
    for (bool ccw : {true, false}) {
        // All four pairings of given and requested direction are tried, so both the path that must
        // be reversed and the one that must not are covered.
        for (bool givenCcw : {true, false}) {
            CArray<GLPoint> sq = Square(10);
            if (!givenCcw) sq = Outline({{0, 10}, {10, 10}, {10, 0}, {0, 0}});
            Clipper c;
            ASSERT_TRUE(ClipperFromPoints(c, sq, ClipperLib::ptSubject, ccw));
            Paths pos = Union(c, ClipperLib::pftPositive);
            Paths neg = Union(c, ClipperLib::pftNegative);
            // A path wound the requested way survives under exactly one of the two fill rules, so
            // the pair of counts reveals its direction.
            EXPECT_EQ(pos.size(), ccw ? 1u : 0u) << ccw << givenCcw;
            EXPECT_EQ(neg.size(), ccw ? 0u : 1u) << ccw << givenCcw;
            EXPECT_EQ(sq.GetSize(), 4);  // the caller's outline keeps its own order
        }
    }
}

TEST(ClipperBridge, NearDuplicatesLeaveTheCallersOutline)
{
    // The second and third points lie within 0.00001 of the first and are dropped, as is (10,
    // 10.000001) after (10, 10). Five remain: (0,0), (10,0), (10,10), (0,10) and (0, 0.000001).
    CArray<GLPoint> o = Outline({{0, 0},
                                 {0.000005, 0},
                                 {0.000009, 0.000001},
                                 {10, 0},
                                 {10, 10},
                                 {10, 10.000001},
                                 {0, 10},
                                 {0, 0.000001}});
    Clipper c;
    EXPECT_TRUE(ClipperFromPoints(c, o, ClipperLib::ptClip, true));
    // The last point is compared with its predecessor only, not with the first.
    ASSERT_EQ(o.GetSize(), 5);
    EXPECT_EQ(o[1].x, 10);
    EXPECT_EQ(o[2].y, 10);
    EXPECT_EQ(o[4].y, 0.000001);
}

TEST(ClipperBridge, RefusedOutlinesAddNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The limit is 2 to the power 62 after scaling, about 4.61e18. 2.9e14 * 16384 is about 4.75e18
    // and is refused.
    struct Case {
        const char* name;
        CArray<GLPoint> outline;
    } cases[] = {
        {"empty", CArray<GLPoint>()},
        {"two points", Outline({{0, 0}, {5, 5}})},
        {"collinear", Outline({{0, 0}, {1, 1}, {2, 2}, {3, 3}})},
        {"one point repeated", Outline({{1, 1}, {1, 1}, {1, 1}})},
        // Mended: these were converted to integers unchecked.
        {"NaN", Outline({{0, 0}, {nan, 0}, {10, 10}})},
        {"infinity", Outline({{0, 0}, {10, 0}, {10, inf}})},
        {"beyond the range", Outline({{0, 0}, {1e300, 0}, {0, 10}})},
        {"just beyond the range", Outline({{0, 0}, {2.9e14, 0}, {0, 10}})},
        {"negative beyond", Outline({{0, 0}, {10, 0}, {0, -2.9e14}})},
    };
    for (Case& k : cases) {
        Clipper c;
        EXPECT_FALSE(ClipperFromPoints(c, k.outline, ClipperLib::ptSubject, true)) << k.name;
        // A refusal must also leave the clipper without the path, so a union over it yields
        // nothing.
        EXPECT_TRUE(Union(c, ClipperLib::pftNonZero).empty()) << k.name;
    }
    // Large but inside Clipper's range still works.
    CArray<GLPoint> big = Outline({{0, 0}, {2.8e14, 0}, {0, 2.8e14}});
    // 2.8e14 * 16384 is about 4.59e18, just under the limit.
    Clipper c;
    EXPECT_TRUE(ClipperFromPoints(c, big, ClipperLib::ptSubject, true));
}

TEST(ClipperBridge, ScaleTruncatesAndComesBack)
{
    // 1.00001 * 16384 is 16384.16, which is cut to 16384.
    CArray<GLPoint> sq = Square(1.00001);
    Clipper c;
    ASSERT_TRUE(ClipperFromPoints(c, sq, ClipperLib::ptSubject, true));
    Paths out = Union(c, ClipperLib::pftNonZero);
    ASSERT_EQ(out.size(), 1u);
    ClipperLib::cInt maxX = 0;
    for (const IntPoint& p : out[0]) maxX = std::max(maxX, p.X);
    EXPECT_EQ(maxX, 16384);

    CArray<GLPoint> back;
    // This earlier point must be gone afterwards: the outline is replaced, not extended.
    back.Add(GLPoint(9, 9, 9, 9));
    PointsFromClipper(Path{{16384, -8192}, {1, 0}}, back);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[0].x, 1.0);
    EXPECT_EQ(back[0].y, -0.5);
    EXPECT_EQ(back[0].z, 0.0);
    EXPECT_EQ(back[0].w, 0.0);
    // Dividing by a power of two is exact here, so plain equality is enough.
    EXPECT_EQ(back[1].x, 1.0 / 16384);
}

// The corners are listed counter-clockwise and reversed on request; a clockwise square stands for
// a hole. Coordinates are already in Clipper's units.
Path IntSquare(ClipperLib::cInt x0, ClipperLib::cInt side, bool ccw)
{
    Path p{{x0, 0}, {x0 + side, 0}, {x0 + side, side}, {x0, side}};
    if (!ccw) ClipperLib::ReversePath(p);
    return p;
}

TEST(ClipperBridge, MinimumAreaByUnits)
{
    // The compared value is the integer area divided once by 16384. A side of 129 gives 16641 /
    // 16384 = 1.016, just over the metric limit of 1.
    struct Case {
        BYTE metric;
        ClipperLib::cInt side;
        bool kept;
    } cases[] = {
        {1, 256, true},                   // value 4.0
        {1, 128, false},                  // value exactly 1.0: must be greater
        {1, 129, true},  {0, 128, true},  // inches: 0.05
        {0, 28, false},                   // 784 / 16384 = 0.0478
        {0, 29, true},                    // 841 / 16384 = 0.0513
    };
    for (const Case& k : cases) {
        MetricMode mode(k.metric);
        CPolylineList list;
        // The return value counts the paths in the set, so it is 1 even when the polygon is too
        // small and its slot is left empty.
        EXPECT_EQ(PolylinesFromClipper(Paths{IntSquare(0, k.side, true)}, list), 1);
        ASSERT_EQ(list.GetSize(), 1);
        EXPECT_EQ(list.GetPolyline(0)->GetSize(), k.kept ? 4 : 0) << int(k.metric) << " " << k.side;
    }
}

TEST(ClipperBridge, HolesAreSkippedAndOuterPolygonsPacked)
{
    MetricMode mode(1);
    CPolylineList list;
    // Five slots are filled beforehand, one more than the set has paths, to show which of them get
    // cleared.
    for (int i = 0; i < 5; ++i) list.GetPolyline(i)->Add(GLPoint(i, i, 0, 0));
    Paths set{IntSquare(0, 1000, false), IntSquare(2000, 1000, true), IntSquare(4000, 10, true),
              IntSquare(6000, 2000, true)};
    // The clockwise path is skipped as a hole and the square of side 10 is too small, as 100 /
    // 16384 is under 1. The other two move up into slots 0 and 1, and slots 2 and 3 are emptied.
    EXPECT_EQ(PolylinesFromClipper(set, list), 4);
    ASSERT_EQ(list.GetSize(), 5);
    ASSERT_EQ(list.GetPolyline(0)->GetSize(), 4);
    EXPECT_EQ(list.GetPolyline(0)->GetAt(0).x, 2000.0 / 16384);
    ASSERT_EQ(list.GetPolyline(1)->GetSize(), 4);
    EXPECT_EQ(list.GetPolyline(1)->GetAt(0).x, 6000.0 / 16384);
    EXPECT_EQ(list.GetPolyline(2)->GetSize(), 0);
    EXPECT_EQ(list.GetPolyline(3)->GetSize(), 0);
    ASSERT_EQ(list.GetPolyline(4)->GetSize(), 1);  // beyond the set: untouched
    EXPECT_EQ(list.GetPolyline(4)->GetAt(0).x, 4);

    CPolylineList untouched;
    untouched.GetPolyline(0)->Add(GLPoint(1, 1));
    // An empty set clears no slot at all.
    EXPECT_EQ(PolylinesFromClipper(Paths{}, untouched), 0);
    EXPECT_EQ(untouched.GetPolyline(0)->GetSize(), 1);
}

TEST(ClipperBridge, UnionOfTwoOutlinesRoundTrip)
{
    MetricMode mode(1);
    CArray<GLPoint> a = Square(10);
    CArray<GLPoint> b = Outline({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    Clipper c;
    ASSERT_TRUE(ClipperFromPoints(c, a, ClipperLib::ptSubject, true));
    ASSERT_TRUE(ClipperFromPoints(c, b, ClipperLib::ptClip, true));
    Paths out;
    c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    CPolylineList list;
    ASSERT_EQ(PolylinesFromClipper(out, list), 1);
    CArray<GLPoint>& poly = *list.GetPolyline(0);
    // The outer corners of both squares plus the two crossings (10, 5) and (5, 10) make eight
    // points.
    EXPECT_EQ(poly.GetSize(), 8);
    double area = 0;
    for (int i = 0; i < poly.GetSize(); ++i) {
        const GLPoint& p = poly[i];
        // The index wraps so that the last edge, back to the first point, is counted.
        const GLPoint& q = poly[(i + 1) % poly.GetSize()];
        area += p.x * q.y - q.x * p.y;
    }
    // Two squares of 100 less the 5 by 5 overlap leave 175. The sum is signed, so this also
    // requires a counter-clockwise result.
    EXPECT_NEAR(area / 2, 175.0, 1e-9);
}

}  // namespace
