/*
 * Checks a closed curve built from polar points: its handles, its radius at a given angle, its
 * length and its export. SetFromPolar or ImportTagged fills the curve, and the queries then work
 * on what was stored there. Three tests share one nearly round curve of radius 10 through four
 * points, whose values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/geometry/ClosedBezierCurve.h"

namespace {

// The x of a point carries the angle in degrees and its y the radius, which is the form
// SetFromPolar takes.
CArray<GLPoint> Polar(std::initializer_list<std::pair<double, double>> pts)
{
    CArray<GLPoint> a;
    for (auto [deg, r] : pts) a.Add(GLPoint(deg, r));
    return a;
}

CClosedBezierCurve Circle10()
{
    CClosedBezierCurve c;
    c.SetFromPolar(Polar({{0, 10}, {90, 10}, {180, 10}, {270, 10}}));
    return c;
}

TEST(ClosedBezierCurve, HandlesOfFourPolarPoints)
{
    CClosedBezierCurve c = Circle10();
    // A handle is offset from its point by a quarter of the difference of the two neighbours. For
    // (10, 0) these are (0, 10) and (0, -10), so the offset is 20 / 4 = 5 along y, forwards for
    // the first handle and backwards for the second.
    const double first[4][2] = {{10, 5}, {-5, 10}, {-10, -5}, {5, -10}};
    const double second[4][2] = {{10, -5}, {5, 10}, {-10, 5}, {-5, -10}};
    ASSERT_EQ(c.FirstHandles().GetSize(), 4);
    ASSERT_EQ(c.SecondHandles().GetSize(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c.FirstHandles()[i].x, first[i][0], 1e-6) << i;
        EXPECT_NEAR(c.FirstHandles()[i].y, first[i][1], 1e-6) << i;
        EXPECT_NEAR(c.SecondHandles()[i].x, second[i][0], 1e-6) << i;
        EXPECT_NEAR(c.SecondHandles()[i].y, second[i][1], 1e-6) << i;
    }
}

TEST(ClosedBezierCurve, RadiusQueries)
{
    CClosedBezierCurve c = Circle10();
    // At 45 degrees the segment (10, 0), (10, 5), (5, 10), (0, 10) has its middle at 55 / 8 =
    // 6.875 in x and y, which is a radius of 9.72. Added or removed whole turns must not change
    // it.
    struct Case {
        double angle;
        double radius;
        double tol;
    } cases[] = {
        {0.7853981634, 9.72, 0.01},
        {0.7853981634 + 6.2831853076 * 3, 9.72, 0.01},
        {0.7853981634 - 6.2831853076, 9.72, 0.01},
        {1.5707963269, 10.0, 0.01},
        {5.5, 9.8, 0.3},
        // Mended: a huge angle was wrapped one 2pi at a time, forever for 1e300.
        {1e300, 9.9, 0.3},
    };
    for (const Case& k : cases) EXPECT_NEAR(c.RadiusAt(k.angle, false), k.radius, k.tol) << k.angle;
    EXPECT_EQ(c.RadiusAt(std::numeric_limits<double>::quiet_NaN(), false), 0.0);
    EXPECT_EQ(c.RadiusAt(std::numeric_limits<double>::infinity(), false), 0.0);

    EXPECT_NEAR(c.RadiusSlopeAt(0.7853981634, 0.01), 0.0, 0.05);     // symmetric about 45 degrees
    EXPECT_GT(c.RadiusSecondDerivativeAt(0.7853981634, 0.01), 0.0);  // a minimum there
    // The angle is taken against the radius, not the x axis: pi/2 means that the curve runs square
    // to it.
    EXPECT_NEAR(c.TangentAngleAt(0.7853981634), 1.5707963269, 0.05);
    EXPECT_TRUE(std::isfinite(c.CurvatureTermAt(1.0, 0.01)));
    EXPECT_NEAR(c.Perimeter(0.001), 2 * 3.14159 * 9.9, 1.5);
}

// Mended: the refinement had no limit; a curve that does not wind about the
// origin never converged.
TEST(ClosedBezierCurve, RadiusOfACurveAwayFromTheOriginEnds)
{
    CArray<GLPoint> far;
    // Points as polar input, but all on one side: the curve misses most angles.
    far.Add(GLPoint(0, 10));
    far.Add(GLPoint(10, 10));
    far.Add(GLPoint(5, 12));
    CClosedBezierCurve c;
    c.SetFromPolar(far);
    EXPECT_EQ(c.RadiusAt(3.0, false), 0.0);
    EXPECT_GT(c.RadiusAt(0.1, false), 5.0);  // an angle the curve does reach
}

TEST(ClosedBezierCurve, TwoPointsHaveNoHandlesAndNoRadius)
{
    CClosedBezierCurve c;
    c.SetFromPolar(Polar({{0, 10}, {180, 10}}));
    EXPECT_EQ(c.FirstHandles().GetSize(), 0);
    EXPECT_EQ(c.SecondHandles().GetSize(), 0);
    EXPECT_EQ(c.CurvePoints().GetSize(), 2);
    EXPECT_EQ(c.RadiusAt(1.0, false), 0.0);
    CArray<GLPoint> out;
    // The stale point shows that Flatten empties its output even when there is no curve to write.
    out.Add(GLPoint(1, 1));
    c.Flatten(out);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(ClosedBezierCurve, ScaleFlattenAndTaggedRoundTrip)
{
    CClosedBezierCurve c = Circle10();
    double perimeter = c.Perimeter(0.001);
    // The scale is the curve's length over the wanted length, so half the length gives 2, and the
    // scaled radius is 10 / 2 = 5.
    c.SetScaleForLength(perimeter / 2);
    EXPECT_NEAR(c.GetScale(), 2.0, 1e-9);
    EXPECT_NEAR(c.RadiusAt(1.5707963269, true), 5.0, 0.01);
    EXPECT_EQ(c.Perimeter(0.0), 0.0);  // never reaches the full turn

    CArray<GLPoint> flat;
    c.Flatten(flat);
    // A segment gives 101 points with both its ends included, so neighbouring segments repeat
    // their joint.
    ASSERT_EQ(flat.GetSize(), 4 * 101);
    EXPECT_NEAR(flat[0].x, 10, 1e-9);
    EXPECT_NEAR(flat[100].y, 10, 1e-9);  // the end point of the first segment

    CArray<GLPoint> tagged;
    c.ExportTagged(tagged);
    // Four curve points and two sets of four handles share one array, told apart by the tag in w.
    ASSERT_EQ(tagged.GetSize(), 12);
    EXPECT_EQ(tagged[0].w, 1.0);
    EXPECT_EQ(tagged[4].w, 2.0);
    EXPECT_EQ(tagged[11].w, 3.0);
    tagged.Add(GLPoint(1, 2, 3, 4.0));  // unknown tag: skipped
    CClosedBezierCurve back;
    back.ImportTagged(tagged);
    EXPECT_EQ(back.FirstHandles().GetSize(), 4);
    EXPECT_EQ(back.CurvePoints().GetSize(), 4);
    EXPECT_NEAR(back.RadiusAt(0.7853981634, false), c.RadiusAt(0.7853981634, false), 1e-12);

    c.Clear();
    EXPECT_EQ(c.CurvePoints().GetSize(), 0);
    EXPECT_EQ(c.RadiusAt(1.0, false), 0.0);
}

}  // namespace
