// The non-circular pair: its pitch curves and centre distance, the driven
// angle, the two curves rolling on each other, the teeth on them and the
// corner cases of a single tooth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "older/dialogs/NonCircPair.h"
#include "older/engine/GLPoint.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kExactPi = 3.141592653589793;

double Rho(double a, double e, double k, double t)
{
    return a * k * k * (1 - e * e) / (std::sqrt(e * e + (1 - e * e) * k * k) + e * std::cos(k * t));
}

// The length of a pitch curve between two angles, by fine chords.
double Arc(double a, double e, double k, double t0, double t1, int n = 400)
{
    double s = 0;
    GLPoint prev;
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + (t1 - t0) * i / n;
        const double r = Rho(a, e, k, t);
        const GLPoint p(r * std::cos(t), r * std::sin(t));
        if (i > 0) s += std::hypot(p.x - prev.x, p.y - prev.y);
        prev = p;
    }
    return s;
}

TEST(NonCircPair, ThePairOfTheDesignersDefaults)
{
    NonCircPair pair;
    EXPECT_EQ(pair.Setup(true, 5.0, 10.0, 21, 0.6, 1, 2), 0);
    ASSERT_EQ(pair.pitchCurve1.GetSize(), 629);
    ASSERT_EQ(pair.pitchCurve2.GetSize(), 629);
    const double a = 5.0 * 21 / 2;
    EXPECT_NEAR(pair.centreDistance, Rho(a, 0.6, 1, 0) + Rho(a, 0.6, 2, kPi / 2), 1e-9);
    // A point of each curve at one radian.
    const GLPoint& p1 = pair.pitchCurve1[100];
    const GLPoint& p2 = pair.pitchCurve2[100];
    EXPECT_NEAR(p1.x, Rho(a, 0.6, 1, 1.0) * std::cos(1.0), 1e-9);
    EXPECT_NEAR(p1.y, Rho(a, 0.6, 1, 1.0) * std::sin(1.0), 1e-9);
    EXPECT_NEAR(std::hypot(p2.x, p2.y), Rho(a, 0.6, 2, 1.0), 1e-9);
    // With whole orders both gears have the pitch of the ellipse's
    // circumference shared by the reference teeth.
    EXPECT_DOUBLE_EQ(pair.pitch1, pair.pitch2);
    EXPECT_NEAR(pair.pitch1, Arc(a, 0.6, 1, 0, 2 * kExactPi, 20000) / 21, 1e-6);
    EXPECT_EQ(pair.teeth1, 21);
    EXPECT_EQ(pair.teeth2, 42);
    // The tooth system in millimetres.
    EXPECT_DOUBLE_EQ(pair.addendum, 5.0);
    EXPECT_DOUBLE_EQ(pair.dedendum, 5.25);
    EXPECT_DOUBLE_EQ(pair.diametralPitch, 25.4 / 5.0);
    EXPECT_NEAR(pair.maxEffectivePressure, 10 * kPi / 180 + 1.5707963269 - std::atan(0.8 / 0.6),
                1e-12);

    // The driven angle starts where the pinion's longest radius meets the
    // wheel's shortest, and has no jump where the wheel's half lobe passes.
    EXPECT_NEAR(pair.DrivenAngle(0.0), 180.0 / 2 - 180, 1e-5);
    EXPECT_NEAR(pair.DrivenAngle(180.0 - 1e-7), pair.DrivenAngle(180.0 + 1e-7), 1e-3);
    EXPECT_NEAR(pair.DrivenAngle(-1e-7), pair.DrivenAngle(1e-7), 1e-3);
}

TEST(NonCircPair, InchTeethAreTheMillimetreTeethIn25_4ths)
{
    NonCircPair mm, inch;
    mm.Setup(true, 25.4 / 10.0, 20.0, 15, 0.3, 1, 1);
    inch.Setup(false, 10.0, 20.0, 15, 0.3, 1, 1);
    EXPECT_EQ(inch.metric, 0);
    EXPECT_DOUBLE_EQ(inch.diametralPitch, 10.0);
    EXPECT_NEAR(inch.addendum, 0.1, 1e-12);
    EXPECT_NEAR(inch.pitchDiameter * 25.4, mm.pitchDiameter, 1e-9);
    EXPECT_NEAR(inch.centreDistance * 25.4, mm.centreDistance, 1e-9);
    EXPECT_EQ(inch.teethBuilt[0], mm.teethBuilt[0]);
    EXPECT_EQ(inch.teethBuilt[1], mm.teethBuilt[1]);
}

struct RollCase {
    double e;
    int l1, l2;
};

class NonCircPairRolls : public ::testing::TestWithParam<RollCase> {};

TEST_P(NonCircPairRolls, WithoutSlippingAndWithWholeTeeth)
{
    const RollCase c = GetParam();
    NonCircPair pair;
    const double module = 2.0;
    const int n = 15;
    pair.Setup(true, module, 20.0, n, c.e, c.l1, c.l2);
    const double a = module * n / 2;
    // Over two of the wheel's lobes the contact radii add up to the centre
    // distance, and the stretches rolled on both curves are the same length.
    const double span = 720.0 / c.l1;
    double previous = pair.DrivenAngle(0.0);
    for (int i = 1; i <= 240; ++i) {
        const double x = span * i / 240, prevX = span * (i - 1) / 240;
        const double driven = pair.DrivenAngle(x);
        const double wheel = Rho(a, c.e, c.l1, -x * kExactPi / 180);
        const double pinion = Rho(a, c.e, c.l2, (180 - driven) * kExactPi / 180);
        ASSERT_NEAR(wheel + pinion, pair.centreDistance, 1e-7) << "at " << x;
        const double s1 = Arc(a, c.e, c.l1, prevX * kExactPi / 180, x * kExactPi / 180, 50);
        const double s2 = Arc(a, c.e, c.l2, (180 - previous) * kExactPi / 180,
                              (180 - driven) * kExactPi / 180, 50);
        ASSERT_NEAR(s1, s2, 1e-4 * s1 + 1e-9) << "at " << x;
        previous = driven;
    }
    // One lobe of the wheel turns the pinion by one of its lobes.
    EXPECT_NEAR(pair.DrivenAngle(360.0 / c.l1) - pair.DrivenAngle(0.0), -360.0 / c.l2, 1e-6);

    // Each toothed outline carries its whole teeth, every point between the
    // root and the tip about its pitch curve, and comes round to its start.
    const CArray<GLPoint>* outlines[2] = {&pair.toothedOutline1, &pair.toothedOutline2};
    const int orders[2] = {c.l1, c.l2};
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(pair.teethBuilt[g], n * orders[g]);
        const CArray<GLPoint>& outline = *outlines[g];
        ASSERT_GT(outline.GetSize(), 40 * n * orders[g]);
        const double k = orders[g];
        for (int i = 0; i < outline.GetSize(); i += 3) {
            const GLPoint& p = outline[i];
            const double phi = std::atan2(p.y, p.x);
            double nearest = 1e300;
            for (int j = -300; j <= 300; ++j) {
                const double t = phi + j * 0.001;
                const double r = Rho(a, c.e, k, t);
                nearest =
                    std::min(nearest, std::hypot(p.x - r * std::cos(t), p.y - r * std::sin(t)));
            }
            const bool outside = std::hypot(p.x, p.y) > Rho(a, c.e, k, phi);
            const double limit = (outside ? pair.addendum : pair.dedendum) + 0.1 * module;
            ASSERT_LE(nearest, limit) << "gear " << g << " point " << i;
        }
        const GLPoint& first = outline[0];
        const GLPoint& last = outline[outline.GetSize() - 1];
        EXPECT_LT(std::hypot(first.x - last.x, first.y - last.y), 2 * pair.pitch1);
    }
}

INSTANTIATE_TEST_SUITE_P(EccentricitiesAndOrders, NonCircPairRolls,
                         ::testing::Values(RollCase{0.2, 1, 1}, RollCase{0.2, 1, 2},
                                           RollCase{0.2, 2, 3}, RollCase{0.2, 3, 3},
                                           RollCase{0.6, 1, 1}, RollCase{0.6, 1, 2},
                                           RollCase{0.6, 2, 3}, RollCase{0.6, 3, 3}));

TEST(NonCircPair, TwoCirclesWhenThereIsNoEccentricity)
{
    NonCircPair round, nearly;
    round.Setup(true, 2.0, 20.0, 15, 0.0, 1, 2);
    nearly.Setup(true, 2.0, 20.0, 15, 1e-6, 1, 2);
    EXPECT_NEAR(round.centreDistance, 15.0 * 3, 1e-9);
    EXPECT_NEAR(round.maxEffectivePressure, 20 * kPi / 180, 1e-12);
    for (double x : {0.0, 37.0, 179.0, 181.0, 359.0, 725.0, -95.0}) {
        const double d = round.DrivenAngle(x);
        EXPECT_TRUE(std::isfinite(d));
        EXPECT_NEAR(d, nearly.DrivenAngle(x), 0.05) << x;
    }
    EXPECT_NEAR(round.DrivenAngle(30.0) - round.DrivenAngle(0.0), -15.0, 1e-9);
}

TEST(NonCircPair, ToothCorners)
{
    // A large wheel at a small pressure angle: its base circle lies below its
    // root circle, so the tooth starts at the root point instead of a fillet.
    NonCircPair big;
    big.Setup(true, 1.0, 10.0, 201, 0.1, 1, 1);
    big.toothedOutline1.RemoveAll();
    big.PitchFrame(0.0, 0.001, 0);
    const double r = big.frame.radius;
    ASSERT_LT(r * std::cos(10 * kPi / 180), r - big.dedendum);
    EXPECT_FALSE(big.AddFilletUp(0));
    big.BuildTooth(0, 0.0);
    ASSERT_GT(big.toothedOutline1.GetSize(), 10);
    EXPECT_NEAR(big.toothedOutline1[0].Distance(big.frame.centre), r - big.dedendum, 1e-9);

    // A small gear at 20 degrees has its fillet.
    NonCircPair small;
    small.Setup(true, 1.0, 20.0, 11, 0.3, 1, 1);
    small.toothedOutline1.RemoveAll();
    small.PitchFrame(0.0, 0.001, 0);
    small.BuildTooth(0, 0.0);
    const int withFillet = small.toothedOutline1.GetSize();
    small.toothedOutline1.RemoveAll();
    EXPECT_TRUE(small.AddFilletUp(0));

    // A small module rolls its flank in steps closer than 0.001 near the
    // base circle: no flank point is taken that close to the last one.
    NonCircPair fine;
    fine.Setup(true, 0.05, 20.0, 11, 0.3, 1, 1);
    fine.toothedOutline1.RemoveAll();
    fine.BuildTooth(0, 0.0);
    const CArray<GLPoint>& t = fine.toothedOutline1;
    const double rf = fine.frame.radius, rb = rf * std::cos(20 * kPi / 180);
    const double ro = rf + fine.addendum;
    const double from = std::max({fine.limitRadius, rb, rf - fine.dedendum});
    std::vector<GLPoint> flank;
    for (int i = 0; i < t.GetSize(); ++i) {
        const double d = t[i].Distance(fine.frame.centre);
        if (std::fabs(d - ro) < 1e-9) break;  // the top land
        if (d >= from - 1e-12) flank.push_back(t[i]);
    }
    ASSERT_GT(flank.size(), 10u);
    for (size_t i = 1; i < flank.size(); ++i)
        EXPECT_GE(flank[i].Distance(flank[i - 1]), 0.001 - 1e-12) << i;
    EXPECT_GT(withFillet, 2);
}

TEST(NonCircPair, PitchOfZeroEndsEveryFlank)
{
    // Radii of 0 give a base circle of no number; the tooth still ends.
    NonCircPair pair;
    pair.Setup(true, 0.0, 20.0, 5, 0.3, 1, 1);
    EXPECT_EQ(pair.pitchCurve1.GetSize(), 629);
    for (const GLPoint& p : pair.toothedOutline1) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(NonCircPair, FloatSquareRoot)
{
    EXPECT_EQ(FloatSqrt(2.0f), std::sqrt(2.0f));
    EXPECT_NE(static_cast<double>(FloatSqrt(2.0f)), std::sqrt(2.0));
    EXPECT_EQ(FloatSqrt(0.0f), 0.0f);
}

}  // namespace
