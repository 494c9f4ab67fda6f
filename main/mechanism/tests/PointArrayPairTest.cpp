/*
 * Checks the outline geometry of CPointArrayPair on small shapes whose results can be worked out
 * by hand: arcs cut into points, kinks merged, tooth outlines built, closed outlines resampled and
 * reversed. Inputs come from Points, Square10 and Polar; the method under test changes an object's
 * outlines or a point array in place, and the test reads the result back. The pair's own m_aPoints
 * must be empty again after resampling and reversing. Arc counts depend on the global g_bMetric,
 * so the arc test sets it through Units.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/PointArrayPair.h"

namespace {

// The destructor puts the old setting back even when a failed ASSERT returns early from a test, so
// the unit mode cannot leak into later tests.
class Units {
public:
    explicit Units(BYTE metric) : m_old(g_bMetric) { g_bMetric = metric; }
    ~Units() { g_bMetric = m_old; }

private:
    BYTE m_old;
};

CArray<GLPoint> Points(std::initializer_list<GLPoint> pts)
{
    CArray<GLPoint> a;
    for (const GLPoint& p : pts) a.Add(p);
    return a;
}

// The corners run counterclockwise from the origin, with side 10 and perimeter 40; the step sizes
// and normals expected below rest on that order and size.
CArray<GLPoint> Square10()
{
    return Points({GLPoint(0, 0), GLPoint(10, 0), GLPoint(10, 10), GLPoint(0, 10)});
}

struct ArcCase {
    const char* name;
    BYTE metric;
    GLPoint s, e;
    bool clockwise;
    int arcPoints;  // without the end point
};

TEST(PointArrayPair, AddArcPointsCounts)
{
    // The counts fit the arc length divided by 0.5 in metric and by 0.02 in inch mode, rounded up.
    // The full circle is 62.83 long, giving 125.7 and so 126, or 3141.6 and so 3142; the quarter
    // is 15.71 long, giving 31.4 and so 32. Equal start and end points mean a full turn, not an
    // empty arc.
    const ArcCase cases[] = {
        {"full circle mm", 1, GLPoint(10, 0), GLPoint(10, 0), true, 126},
        {"full circle in", 0, GLPoint(10, 0), GLPoint(10, 0), true, 3142},
        {"quarter ccw", 1, GLPoint(10, 0), GLPoint(0, 10), false, 32},
        {"three quarters cw", 1, GLPoint(10, 0), GLPoint(0, 10), true, 95},
    };
    for (const ArcCase& c : cases) {
        Units units(c.metric);
        C3DObject obj;
        obj.m_Outline.Add(GLPoint(-1, -1));
        CPointArrayPair pair;
        pair.AddArcPoints(GLPoint(0, 0, 0, 4), c.s, c.e, &obj, c.clockwise);
        const CArray<GLPoint>& out = obj.m_Outline;
        // The seeded point, the arc points and the end point add up to 1 + 32 + 1 = 34 for the
        // quarter. A wrong size must end the test here, because the lines below index into the
        // array.
        ASSERT_EQ(out.GetSize(), 1 + c.arcPoints + 1) << c.name;
        EXPECT_EQ(out[0].x, -1) << c.name;  // appended, not replaced
        EXPECT_NEAR(out[1].x, c.s.x, 1e-6) << c.name;
        EXPECT_NEAR(out[1].y, c.s.y, 1e-6) << c.name;
        EXPECT_EQ(out[1].z, 0) << c.name;  // the centre's z and w
        EXPECT_EQ(out[1].w, 4) << c.name;
        EXPECT_EQ(out[out.GetSize() - 1].x, c.e.x) << c.name;
        EXPECT_EQ(out[out.GetSize() - 1].w, 0) << c.name;  // the end point's own w
        // The lowest y tells which way the arc ran. From (10, 0) to (0, 10) counterclockwise it
        // stays at or above 0; clockwise it passes (0, -10), and with steps of about 0.05 radian
        // some point comes close enough to lie below -9.99.
        double minY = 0;
        for (int i = 1; i < out.GetSize(); ++i) {
            EXPECT_NEAR(std::hypot(out[i].x, out[i].y), 10, 1e-9) << c.name;
            minY = std::fmin(minY, out[i].y);
        }
        if (std::string(c.name) == "quarter ccw") EXPECT_GT(minY, -1e-9);
        if (std::string(c.name) == "three quarters cw") EXPECT_LT(minY, -9.99);
    }
    // The loop's Units objects have restored the earlier mode by now, so the count of 126 below
    // needs metric set again.
    Units mm(1);
    C3DObject lifted;  // the radius includes the height of the start above the centre
    CPointArrayPair lift;
    // The start lies at (6, 0, 8) from the centre, a distance of 10, so the first point is at x =
    // 10 instead of 6.
    lift.AddArcPoints(GLPoint(0, 0, 0, 0), GLPoint(6, 0, 8, 0), GLPoint(6, 0, 8, 0), &lifted, true);
    EXPECT_NEAR(lifted.m_Outline[0].x, 10, 1e-9);
    EXPECT_EQ(lifted.m_Outline.GetSize(), 126 + 1);
    C3DObject huge;
    CPointArrayPair pair;
    // This quarter is about 94248 long and would take some 188496 points at 0.5 each. The call
    // must add nothing at all, not even the end point.
    pair.AddArcPoints(GLPoint(0, 0), GLPoint(60000, 0), GLPoint(0, 60000), &huge, false);
    EXPECT_EQ(huge.m_Outline.GetSize(), 0);
}

TEST(PointArrayPair, RemoveOutlineKinksRepairsZigzags)
{
    CPointArrayPair pair;
    C3DObject plain;
    // The limit is a twentieth of the addendum, here 5, which is shorter than the sides of 10, so
    // nothing may merge.
    plain.m_Addendum = 100;
    plain.m_Outline.Copy(Square10());
    pair.RemoveOutlineKinks(&plain);
    EXPECT_EQ(plain.m_Outline.GetSize(), 4);

    C3DObject zig;
    zig.m_Addendum = 10;  // limit 0.5
    // The stretch from (0.1, 0.1) to (0.2, -0.1) is 0.224 long, under the limit of 0.5. Its two
    // ends give way to their midpoint (0.15, 0), so seven points become six.
    zig.m_Outline.Copy(Points({GLPoint(0, 0), GLPoint(0.1, 0.1, 0, 7), GLPoint(0.2, -0.1),
                               GLPoint(0.3, 0), GLPoint(10, 0), GLPoint(10, 10), GLPoint(0, 10)}));
    pair.RemoveOutlineKinks(&zig);
    ASSERT_EQ(zig.m_Outline.GetSize(), 6);
    EXPECT_NEAR(zig.m_Outline[1].x, 0.15, 1e-7);
    EXPECT_NEAR(zig.m_Outline[1].y, 0.0, 1e-7);
    EXPECT_EQ(zig.m_Outline[1].w, 7);  // the midpoint keeps P1's w
    EXPECT_EQ(zig.m_Outline[2].x, 0.3);

    zig.m_Addendum = 1;  // limit 0.05: the same zigzag is too long now
    zig.m_Outline.Copy(Points({GLPoint(0, 0), GLPoint(0.1, 0.1), GLPoint(0.2, -0.1),
                               GLPoint(0.3, 0), GLPoint(10, 0), GLPoint(10, 10), GLPoint(0, 10)}));
    pair.RemoveOutlineKinks(&zig);
    EXPECT_EQ(zig.m_Outline.GetSize(), 7);
}

// Mended: a repair of a three-point outline left two points, and the next
// repair divided by zero (index modulo n - 2).
TEST(PointArrayPair, RemoveOutlineKinksStopsAtTwoPoints)
{
    CPointArrayPair pair;
    C3DObject tri;
    tri.m_Addendum = 1000;
    // The limit is 50, so length rules out no side. Merging (1, 0.5) with (1, -2) gives (1,
    // -0.75), which ends up first, with the origin behind it.
    tri.m_Outline.Copy(Points({GLPoint(0, 0), GLPoint(1, 0.5), GLPoint(1, -2)}));
    pair.RemoveOutlineKinks(&tri);
    ASSERT_EQ(tri.m_Outline.GetSize(), 2);  // three points still repair once
    EXPECT_NEAR(tri.m_Outline[0].x, 1, 1e-7);
    EXPECT_NEAR(tri.m_Outline[0].y, -0.75, 1e-7);
    EXPECT_EQ(tri.m_Outline[1].x, 0);

    for (int n : {0, 1, 2}) {
        C3DObject small;
        small.m_Addendum = 1000;
        for (int i = 0; i < n; ++i) small.m_Outline.Add(GLPoint(i, -i));
        pair.RemoveOutlineKinks(&small);
        EXPECT_EQ(small.m_Outline.GetSize(), n);
    }
}

// Turns counterclockwise about the origin for a positive angle in radians and carries z and w
// over.
GLPoint Turn(const GLPoint& p, double a)
{
    return GLPoint(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a),
                   p.z, p.w);
}

GLPoint Polar(double deg, double r)
{
    return GLPoint(r * std::cos(deg / 57.29577951308232), r * std::sin(deg / 57.29577951308232));
}

TEST(PointArrayPair, BuildToothOutlineOfAnEvoluteGear)
{
    C3DObject gear;
    gear.m_Type = 0;
    gear.m_Teeth = 4;
    gear.m_Outline.Copy(
        Points({Polar(0, 5), Polar(20, 10), Polar(40, 10), Polar(60, 5), Polar(80, 5)}));
    CPointArrayPair pair;
    pair.BuildToothOutline(&gear);
    const double pitch = 6.2831853076 / 4;
    // This comes to about pi/4: pi/2 less half of the 90 degree pitch.
    const double first =
        3.141592653589793 / 2 + (pitch * 0.5 * -180.0 / 3.1415926538) / 180 * 3.141592653589793;
    ASSERT_EQ(gear.m_Outline3.GetSize(), 3);
    // The expected outline is the gap between two teeth. The points at 60 and 80 degrees move by
    // 45 to 105 and 125; point 0, taken as the start of the next tooth, moves by 45 + 90 to 135.
    GLPoint want[3] = {Turn(Polar(60, 5), first), Turn(Polar(80, 5), first),
                       Turn(Turn(Polar(0, 5), first), pitch)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(gear.m_Outline3[i].x, want[i].x, 1e-9) << i;
        // The largest radius, 10, is taken off y, which puts the top of the tip circle at the
        // origin.
        EXPECT_NEAR(gear.m_Outline3[i].y, want[i].y - 10, 1e-9) << i;
    }
    EXPECT_EQ(gear.m_Outline.GetSize(), 5);  // type 0 leaves the outline alone
}

TEST(PointArrayPair, BuildToothOutlineTypes)
{
    CPointArrayPair pair;
    C3DObject escape;
    escape.m_Type = 9;
    escape.m_Teeth = 12;
    escape.m_Outline.Copy(Square10());
    // This leftover point must be cleared even though type 9 gets no new outline.
    escape.m_Outline3.Add(GLPoint(1, 1));
    pair.BuildToothOutline(&escape);
    EXPECT_EQ(escape.m_Outline3.GetSize(), 0);

    C3DObject pulled;
    pulled.m_Type = 13;
    pulled.m_Teeth = 10;
    pulled.m_TipRadius = 8;
    // The radii are 10, 6 and 7, so the largest exceeds the tip radius of 8 by 2.
    pulled.m_Outline.Copy(Points({GLPoint(10, 0, 0, 5), GLPoint(0, 6), GLPoint(-7, 0)}));
    pair.BuildToothOutline(&pulled);
    ASSERT_EQ(pulled.m_Outline3.GetSize(), 3);
    EXPECT_NEAR(pulled.m_Outline3[0].x, 0, 1e-9);
    EXPECT_NEAR(pulled.m_Outline3[0].y, 0, 1e-9);  // (0, 10) shifted down by rmax
    EXPECT_NEAR(pulled.m_Outline[0].x, 8, 1e-9);   // pulled in by rmax - tip = 2
    EXPECT_EQ(pulled.m_Outline[0].w, 0);
    EXPECT_NEAR(pulled.m_Outline[1].y, 4, 1e-9);

    C3DObject within;
    within.m_Type = 14;
    // The farthest corner is only 14.14 from the origin.
    within.m_TipRadius = 20;
    within.m_Outline.Copy(Square10());
    pair.BuildToothOutline(&within);
    EXPECT_EQ(within.m_Outline[2].x, 10);  // inside the tip circle: untouched
}

// Mended: without teeth the pitch was infinite and every point came out NaN.
TEST(PointArrayPair, BuildToothOutlineRefusesWithoutTeeth)
{
    // NaN fails every ordered comparison, so a guard written as teeth <= 0 would let it through.
    for (double teeth : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
        for (int type : {0, 13}) {
            C3DObject obj;
            obj.m_Type = type;
            obj.m_Teeth = teeth;
            // With a tip radius below the outline's 14.14, type 13 would pull the points in; the
            // unchanged corner shows that the call stopped before that.
            obj.m_TipRadius = 1;
            obj.m_Outline.Copy(Square10());
            CPointArrayPair pair;
            pair.BuildToothOutline(&obj);
            EXPECT_EQ(obj.m_Outline3.GetSize(), 0) << teeth << " " << type;
            ASSERT_EQ(obj.m_Outline.GetSize(), 4);
            EXPECT_EQ(obj.m_Outline[2].x, 10);
        }
    }
}

struct ResampleCase {
    double steps;
    int count;
};

TEST(PointArrayPair, ResampleClosedPolylineOfASquare)
{
    // The step s is 40 / steps. With 8 it is 5 and halves each side; with 4.2 it is 9.52, and a
    // side of 10 is still under 1.1 * 9.52 = 10.48.
    const ResampleCase cases[] = {
        {4, 4},    // s = 10: unchanged
        {4.2, 4},  // within 10 % of the step: never split
        {8, 8},    // the midpoints of the sides
        {2, 4},    // corners stay
        {40, 40},
        // Mended: these deleted the outline (s infinite or NaN).
        {0, 4},
        {-2, 4},
        {std::numeric_limits<double>::quiet_NaN(), 4},
    };
    for (const ResampleCase& c : cases) {
        CPointArrayPair pair;
        CArray<GLPoint> sq = Square10();
        pair.ResampleClosedPolyline(sq, c.steps);
        EXPECT_EQ(sq.GetSize(), c.count) << c.steps;
        EXPECT_EQ(pair.m_aPoints.GetSize(), 0);
        if (c.steps > 0) EXPECT_DOUBLE_EQ(pair.m_dPerimeter, 40.0);
    }
    CPointArrayPair pair;
    CArray<GLPoint> sq = Square10();
    pair.ResampleClosedPolyline(sq, 8);
    EXPECT_EQ(sq[1].x, 5);
    // Point 7 lies on the closing side from (0, 10) back to (0, 0), so that side is split too.
    EXPECT_EQ(sq[7].y, 5);

    // A zero-length outline gives no step either.
    CArray<GLPoint> dot = Points({GLPoint(1, 1), GLPoint(1, 1), GLPoint(1, 1)});
    pair.ResampleClosedPolyline(dot, 10);
    EXPECT_EQ(dot.GetSize(), 3);

    // Points much closer than the step on a straight run merge away.
    CArray<GLPoint> dense = Points({GLPoint(10, 0), GLPoint(10, 10), GLPoint(0, 10), GLPoint(0, 0),
                                    GLPoint(1, 0), GLPoint(2, 0)});
    pair.ResampleClosedPolyline(dense, 4);
    EXPECT_EQ(dense.GetSize(), 4);
}

TEST(PointArrayPair, ReversePointsAndNormals)
{
    CPointArrayPair pair;
    CArray<GLPoint> pts = Points({GLPoint(1, 0), GLPoint(2, 0), GLPoint(3, 0)});
    pair.ReversePoints(pts);
    ASSERT_EQ(pts.GetSize(), 3);
    EXPECT_EQ(pts[0].x, 3);
    EXPECT_EQ(pts[2].x, 1);
    EXPECT_EQ(pair.m_aPoints.GetSize(), 0);
    CArray<GLPoint> none;
    pair.ReversePoints(none);
    EXPECT_EQ(none.GetSize(), 0);
    EXPECT_EQ(pair.m_aPoints.GetSize(), 0);

    GLPoint n;
    // Corner 0 has corner 3 as its predecessor and corner 3 has corner 0 as its successor, so
    // these two calls cover the wrap at both ends. The normals point out of the square.
    OutlineNormalAt(&n, Square10(), 0);
    EXPECT_NEAR(n.x, -std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(n.y, -std::sqrt(0.5), 1e-6);
    OutlineNormalAt(&n, Square10(), 3);
    EXPECT_NEAR(n.x, -std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(n.y, std::sqrt(0.5), 1e-6);
    EXPECT_TRUE(IsNegative(-0.1));
    EXPECT_FALSE(IsNegative(0.0));
}

}  // namespace
