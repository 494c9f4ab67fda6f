// The pitch curve's interpolation, slopes, tangent and length, and its trip
// through the object's pitch points.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "main/mechanism/3DObject.h"
#include "main/mechanism/PitchCurve.h"

namespace {

// Ten decimals put this about 2.1e-10 above the true pi, so results that depend on it are mostly
// compared within a tolerance.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// Fills the samples first and calls Rebuild last, because slopes, mid angles and control values
// are derived from the whole list. Callers pass the pairs in rising angle; the second number is
// the radius there.
CPitchCurve Curve(std::initializer_list<std::pair<double, double>> samples, double periodic = 1.0)
{
    CPitchCurve c;
    c.m_Periodic = periodic;
    for (const auto& s : samples) {
        PitchSample p;
        p.angle = s.first;
        p.value = s.second;
        c.m_Samples.Add(p);
    }
    c.Rebuild();
    return c;
}

TEST(PitchCurve, NewCurveIsEmptyPeriodicAndUnscaled)
{
    CPitchCurve c;
    EXPECT_EQ(c.m_Samples.GetSize(), 0);
    EXPECT_EQ(c.m_Periodic, 1.0);
    EXPECT_EQ(c.m_Scale, 1.0);
    EXPECT_EQ(c.RadiusAt(1.0, true), 0.0);
    c.m_Scale = 3.0;
    c.m_Periodic = 0.0;
    // Gives Clear something to remove. It has to empty the list and put the scale back from 3 to
    // 1, yet leave m_Periodic at the 0 set above.
    c.m_Samples.SetSize(3);
    c.Clear();
    EXPECT_EQ(c.m_Samples.GetSize(), 0);
    EXPECT_EQ(c.m_Scale, 1.0);
    EXPECT_EQ(c.m_Periodic, 0.0);
}

TEST(PitchCurve, TwoEqualSamplesDrawACircle)
{
    const double R = 27.0;
    CPitchCurve c = Curve({{0.0, R}, {kPi, R}});
    // The angles run from -2.0 to 8.0 rad, past both ends of one turn, so wrapping is exercised
    // along with interpolation.
    for (int i = -20; i <= 80; ++i) EXPECT_NEAR(c.RadiusAt(0.1 * i, false), R, 1e-9) << i;
    EXPECT_DOUBLE_EQ(c.RadiusAt(1.5707963269, false), R);
    EXPECT_DOUBLE_EQ(c.RadiusAt(kPi / 2.0, false), R);
    c.m_Scale = 2.0;
    // The second argument selects the scaled radius, which is divided by m_Scale: 27 / 2 = 13.5.
    // With false the scale has no effect.
    EXPECT_NEAR(c.RadiusAt(2.0, true), R / 2.0, 1e-9);
    EXPECT_NEAR(c.RadiusAt(2.0, false), R, 1e-9);
    // On a circle the radius does not change, so the tangent stands at a right angle to it.
    EXPECT_NEAR(c.TangentAngle(0.7), 1.5707963269, 1e-6);
    EXPECT_NEAR(c.ArcLength(0.001, 0.0, 6.28318530718), 2.0 * M_PI * R, 0.03);
    // One radian of arc is as long as the radius, 27. The tolerance of 0.03 is just over the arc
    // of 0.001 rad at that radius, 0.027.
    EXPECT_NEAR(c.ArcLength(0.001, 1.0, 2.0), R, 0.03);
    // From above to: the length runs across 2pi.
    EXPECT_NEAR(c.ArcLength(0.001, 5.0, 1.0), R * (1.0 + kTwoPi - 5.0), 0.03);
}

TEST(PitchCurve, AnglesWrapIntoOneTurnAndTheLastIntervalCrossesZero)
{
    // Samples from 1 rad: below it the curve runs on the last interval across 2pi.
    CPitchCurve c = Curve({{1.0, 10.0}, {2.5, 14.0}, {4.0, 9.0}, {5.5, 12.0}});
    // Pairs an angle outside the turn with its equal inside it: -2pi - 2 is the same direction as
    // 2pi - 2, about 4.283.
    struct Case {
        double angle;
        double same;
    };
    for (const Case& k : {Case{-0.1, kTwoPi - 0.1}, Case{kTwoPi, 0.0}, Case{kTwoPi + 3.0, 3.0},
                          Case{-kTwoPi - 2.0, kTwoPi - 2.0}}) {
        SCOPED_TRACE(k.angle);
        EXPECT_NEAR(c.RadiusAt(k.angle, false), c.RadiusAt(k.same, false), 1e-9);
    }
    // The samples lie 1.5 rad apart from 1.0, so (a - 1) / 1.5 gives the index: 4.0 leads to
    // sample 2, whose value is 9.
    for (double a : {1.0, 2.5, 4.0, 5.5})
        EXPECT_NEAR(c.RadiusAt(a, false), c.m_Samples[static_cast<int>((a - 1.0) / 1.5)].value,
                    1e-9);
    // Between 5.5 and 1 + 2pi the values join 12 and 10 smoothly, on both sides of 0.
    const double below = c.RadiusAt(0.5, false);
    // The last interval runs from 5.5 to about 7.283, and 0.5 lies on it as 6.783. The bounds
    // leave half a unit around 10 and 12 for overshoot of the smooth curve.
    const double above = c.RadiusAt(6.0, false);
    EXPECT_GT(below, 9.5);
    EXPECT_LT(below, 12.5);
    EXPECT_GT(above, 9.5);
    EXPECT_LT(above, 12.5);
    EXPECT_NEAR(c.RadiusAt(-1e-9, false), c.RadiusAt(kTwoPi - 1e-9, false), 1e-9);
    EXPECT_NEAR(c.RadiusAt(1e-9, false), c.RadiusAt(-1e-9, false), 1e-6);
    // A value that never reaches a sample still evaluates without looping.
    EXPECT_EQ(c.RadiusAt(std::nan(""), false), 0.0);
    EXPECT_TRUE(std::isfinite(c.RadiusAt(1e300, false)));
}

TEST(PitchCurve, PiecesMeetAtTheMidAngleWithTheSamplesSlopes)
{
    CPitchCurve c = Curve({{0.0, 10.0}, {1.2, 13.0}, {2.0, 12.0}, {3.5, 8.0}, {5.0, 9.0}});
    // The last sample is included. Its interval runs from 5.0 across 2pi to the first sample, so
    // the seam is held to the same rules.
    for (int i = 0; i < c.m_Samples.GetSize(); ++i) {
        SCOPED_TRACE(i);
        const PitchSample& s = c.m_Samples[i];
        EXPECT_NEAR(s.midAngle, s.angle + s.interval / 2.0, 1e-12);
        EXPECT_EQ(s.secondStart, s.firstEnd);
        EXPECT_NEAR(c.RadiusAt(s.midAngle - 1e-9, false), c.RadiusAt(s.midAngle + 1e-9, false),
                    1e-6);
        // A central difference over 2e-6 rad takes one point from each side of the sample. At
        // sample 0 the lower point wraps to the end of the turn.
        const double d =
            (c.RadiusAt(s.angle + 1e-6, false) - c.RadiusAt(s.angle - 1e-6, false)) / 2e-6;
        EXPECT_NEAR(d, s.slope, 1e-4);
    }
}

TEST(PitchCurve, SlopeRules)
{
    // Steep secants of 900 keep their slope; of 1500 the estimate becomes 0.
    struct Case {
        double rise;
        double slope;
    };
    for (const Case& k : {Case{9.0, 900.0}, Case{15.0, 0.0}}) {
        SCOPED_TRACE(k.rise);
        // The rise is the same on both sides of sample 1, over 0.01 rad each: 9 / 0.01 = 900 and
        // 15 / 0.01 = 1500.
        CPitchCurve c =
            Curve({{0.0, 1.0}, {0.01, 1.0 + k.rise}, {0.02, 1.0 + 2.0 * k.rise}, {kPi, 1.0}});
        EXPECT_NEAR(c.m_Samples[1].slope, k.slope, 1e-6);
    }
    // Not periodic, four samples: the end slopes from the end secants.
    CPitchCurve open = Curve({{0.0, 10.0}, {1.0, 12.0}, {2.5, 11.0}, {4.0, 15.0}}, 0.0);
    // The end slope mirrors its neighbour's about the secant, so the two average to it. Here the
    // first secant is (12 - 10) / 1 = 2, which gives 4 minus the slope of sample 1.
    EXPECT_NEAR(open.m_Samples[0].slope, 2.0 * open.m_Samples[0].secant - open.m_Samples[1].slope,
                1e-12);
    EXPECT_NEAR(open.m_Samples[3].slope, 2.0 * open.m_Samples[2].secant - open.m_Samples[2].slope,
                1e-12);
    // With the same points closed, sample 0 also has a neighbour across 2pi, where the curve falls
    // from 15 to 10, so its slope must differ.
    CPitchCurve closed = Curve({{0.0, 10.0}, {1.0, 12.0}, {2.5, 11.0}, {4.0, 15.0}});
    EXPECT_NE(closed.m_Samples[0].slope, open.m_Samples[0].slope);
    // Two samples at one angle: no secant, and the slopes fall back to 0.
    CPitchCurve twin = Curve({{1.0, 10.0}, {1.0, 12.0}});
    EXPECT_EQ(twin.m_Samples[0].slope, 0.0);
    EXPECT_EQ(twin.m_Samples[1].slope, 0.0);
}

TEST(PitchCurve, TangentAngleOfAGrowingCurve)
{
    // A linear rise r = 10 + 2 t: psi = atan(r / r') within (0, pi/2).
    CArray<GLPoint> pts;
    for (int d = 0; d < 360; d += 30) pts.Add(GLPoint(d, 10.0 + 2.0 * d * kPi / 180.0, 0, 0));
    CPitchCurve c;
    c.BuildFromDegrees(pts);
    ASSERT_EQ(c.m_Samples.GetSize(), 12);
    // The tolerance of 1e-15 requires the conversion from degrees to use the same ten-decimal pi;
    // a more exact one would be off by about 1e-10.
    EXPECT_NEAR(c.m_Samples[3].angle, 90.0 * kPi / 180.0, 1e-15);
    const double r = c.RadiusAt(2.0, false);
    EXPECT_NEAR(r, 14.0, 0.05);
    EXPECT_NEAR(c.TangentAngle(2.0), std::atan(r / 2.0), 0.02);
    // Falling: psi above pi/2.
    CPitchCurve fall = Curve({{0.0, 20.0}, {1.0, 18.0}, {2.0, 16.0}, {3.0, 14.0}, {4.0, 16.0}});
    // A negative r' makes r / r' negative, so the angle has to come from the second quadrant: with
    // r = 17 and r' = -2 it is about 1.69, not -1.45.
    EXPECT_GT(fall.TangentAngle(1.5), 1.5707963269);
    EXPECT_LT(fall.TangentAngle(1.5), kPi);
}

TEST(PitchCurve, StoreThenLoadRestoresTheCurve)
{
    CPitchCurve c = Curve({{0.0, 10.0}, {1.5, 13.0}, {3.0, 11.0}, {4.5, 9.5}}, 0.0);
    c.m_Scale = 2.5;
    C3DObject obj;
    // A leftover point that the store must replace; if it were kept, the size below would be 5.
    obj.m_PitchPoints.Add(GLPoint(9, 9, 9, 9));
    c.StoreToObject(obj);
    ASSERT_EQ(obj.m_PitchPoints.GetSize(), 4);
    EXPECT_EQ(obj.m_PitchPoints[2].x, 3.0);
    EXPECT_EQ(obj.m_PitchPoints[2].y, 11.0);
    EXPECT_EQ(obj.m_PitchPoints[2].z, 2.5);
    EXPECT_EQ(obj.m_PitchPoints[2].w, 0.0);
    EXPECT_EQ(obj.m_PitchPoints[0].w, 2.5);
    EXPECT_EQ(obj.m_PitchPoints[1].w, 0.0);

    CPitchCurve back;
    back.LoadFromObject(obj);
    ASSERT_EQ(back.m_Samples.GetSize(), 4);
    EXPECT_EQ(back.m_Scale, 2.5);
    EXPECT_EQ(back.m_Periodic, 0.0);
    for (int i = 0; i < 4; ++i) {
        const PitchSample& a = c.m_Samples[i];
        const PitchSample& b = back.m_Samples[i];
        // Slopes and control values are not among the stored coordinates, so the load must derive
        // them again. Equal inputs give equal results, hence the exact comparisons.
        EXPECT_EQ(b.angle, a.angle);
        EXPECT_EQ(b.value, a.value);
        EXPECT_EQ(b.slope, a.slope);
        EXPECT_EQ(b.midAngle, a.midAngle);
        EXPECT_EQ(b.firstControl, a.firstControl);
        EXPECT_EQ(b.secondEnd, a.secondEnd);
    }
    EXPECT_EQ(back.RadiusAt(4.0, true), c.RadiusAt(4.0, true));

    // Too short to store or load: the points stay, the load gives an empty curve.
    CPitchCurve one = Curve({{1.0, 5.0}});
    one.StoreToObject(obj);
    EXPECT_EQ(obj.m_PitchPoints.GetSize(), 4);
    // The curve still holds four samples from the earlier load, so the empty result shows that a
    // refused load also clears old data.
    obj.m_PitchPoints.SetSize(1);
    back.LoadFromObject(obj);
    EXPECT_EQ(back.m_Samples.GetSize(), 0);
}

}  // namespace
