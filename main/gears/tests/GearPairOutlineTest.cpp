// Tooth outlines: the shape of one tooth and the whole gear made from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "main/gears/tests/GearPairTestFixture.h"

using namespace gearpairtest;

namespace {

// Tests the outline that CGearPair builds for a single tooth and the closed gear outline that
// ReplicateTeeth makes from it. OneTooth generates a gear against a partner and builds the tooth
// profile. The tests then compare the outline points and the generator's angles with tooth
// geometry worked out independently, for involute and cycloidal forms. Some tests go on to
// ReplicateTeeth, while others overwrite radii or the tooth count on the finished gear and run one
// step again. That order matters, because those steps work from what the earlier run left in the
// generator and the gear.
GearSpec Involute(double teeth, double module, double shift = 0.0)
{
    GearSpec s;
    s.teeth = teeth;
    s.module = module;
    s.shift = shift;
    return s;
}

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

// Projects p onto the line through a and b and clamps the parameter t to 0..1, so a point past an
// end is measured to that end: t = 1.3 becomes 1, which is b. A segment of zero length takes t = 0
// and gives the distance to a, avoiding a division by zero.
double DistanceToSegment(const GLPoint& p, const GLPoint& a, const GLPoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The index wraps with % n, so the segment from the last point back to the first counts too. With
// no points the result stays at the largest double, which fails any closeness check instead of
// passing it.
double DistanceToClosedPolyline(const GLPoint& p, const CArray<GLPoint>& poly)
{
    double best = std::numeric_limits<double>::max();
    const int n = poly.GetSize();
    for (int i = 0; i < n; ++i)
        best = std::min(best, DistanceToSegment(p, poly[i], poly[(i + 1) % n]));
    return best;
}

// Generates one gear against a partner and stops after its one-tooth outline.
struct OneTooth {
    // Keeps working on the gear after GenerateGear returns: BuildToothProfile takes no arguments
    // yet fills the gear's outline. Both objects must therefore stay alive while gen is in use.
    CGearPair gen;
    std::unique_ptr<C3DObject> gear;
    std::unique_ptr<C3DObject> partner;
    OneTooth(const GearSpec& g, const GearSpec& p, bool swap = false, double fillet = 0.0)
        : gear(MakeGear(g)), partner(MakeGear(p))
    {
        // Fillet and swap are set before either call, so that generation and profile building both
        // run with them.
        gen.m_FilletRadius = fillet;
        gen.m_bSwap = swap;
        gen.GenerateGear(gear.get(), partner.get());
        gen.BuildToothProfile();
    }
    // Returns a reference into the gear, so tests can empty the outline as well as read it.
    CArray<GLPoint>& Outline() { return f::Outline(gear.get()); }
};

}  // namespace

TEST(GearPairInvoluteTooth, FlankPointsLieOnTheInvoluteOfTheBaseCircle)
{
    struct Case {
        GearSpec gear;
        double fillet;
    };
    GearSpec helical = Involute(24, 1.5);
    helical.kind = 1;
    helical.helix = Rad(20.0);
    GearSpec narrowAngle = Involute(30, 2);
    // In degrees, unlike the helix angle above, which is converted to radians.
    narrowAngle.pressureAngle = 14.5;
    const Case cases[] = {{Involute(20, 2), 0.0}, {Involute(20, 2), 0.76},
                          {Involute(60, 1), 0.0}, {Involute(12, 3, 0.3), 0.0},
                          {narrowAngle, 0.0},     {helical, 0.0}};
    MetricScope metric(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.gear.teeth << " m " << c.gear.module << " x "
                                        << c.gear.shift << " kind " << c.gear.kind);
        OneTooth t(c.gear, Involute(40, c.gear.module), false, c.fillet);
        C3DObject* g = t.gear.get();
        const double rb = f::BaseRadius(g);
        const double ra = f::TipRadius(g);
        // Half the angle the tooth spans at the base circle: the involute angle from base to tip
        // plus half of the land. A flank point at radius r stands at half minus the involute angle
        // at r. At the base circle that angle is 0, so the flank starts at half, and at the tip
        // only half the land is left.
        const double half = t.gen.m_TipInvolute + t.gen.m_TopLandAngle / 2.0;
        int flank = 0;
        for (int i = 0; i < t.Outline().GetSize(); ++i) {
            const GLPoint& p = t.Outline()[i];
            const double r = Radius(p);
            ASSERT_TRUE(std::isfinite(r)) << i;
            // Root points sit on or below the root or base circle, the land on the tip.
            if (r <= std::max(rb, f::RootRadius(g)) * (1.0 + 1e-9) || r >= ra * (1.0 - 1e-9))
                continue;
            // Centred on the x axis: each flank stands off by the involute angle.
            EXPECT_NEAR(std::fabs(std::atan2(p.y, p.x)), half - Inv(std::acos(rb / r)), 1e-9) << i;
            ++flank;
        }
        // Many points are skipped above, so this keeps the test from passing with hardly any flank
        // points checked.
        EXPECT_GT(flank, 40);
        // The tooth is s thick at the working pitch circle.
        EXPECT_NEAR(2.0 * (half - t.gen.m_PitchInvolute) * f::PitchRadius(g), f::ToothThickness(g),
                    1e-9);
    }
}

// Sorts each outline point by radius: from the base circle up it belongs to the flank, at the root
// radius to the arc, and in between it must lie on a radial line. A fillet of 0.76 is held to the
// same layout as no fillet.
TEST(GearPairInvoluteTooth, RootBelowTheBaseCircleIsRadialLinesAndTheRootArc)
{
    MetricScope metric(1);
    for (double fillet : {0.0, 0.76}) {
        OneTooth t(Involute(20, 2), Involute(40, 2), false, fillet);
        C3DObject* g = t.gear.get();
        const double rb = f::BaseRadius(g);
        const double rf = f::RootRadius(g);
        ASSERT_LT(rf, rb);
        const double half = t.gen.m_TipInvolute + t.gen.m_TopLandAngle / 2.0;
        // The generator holds this angle in degrees for involute gears, hence the conversion. The
        // cycloid tests compare the same member directly with radians.
        const double pitch = Rad(t.gen.m_AngularPitch);
        int arc = 0;
        int lines = 0;
        for (int i = 0; i < t.Outline().GetSize(); ++i) {
            const GLPoint& p = t.Outline()[i];
            const double r = Radius(p);
            EXPECT_GE(r, rf - 1e-9);
            if (r >= rb - 1e-9) continue;
            if (std::fabs(r - rf) < 1e-9) {
                ++arc;
                continue;
            }
            const double a = std::atan2(p.y, p.x);
            // The tooth is centred on the x axis, so its upper flank meets the base circle at
            // half, and the next tooth's lower flank does so at pitch - half. The outline thus
            // covers one tooth and the space after it, and the two radial lines bound that space.
            const bool onLine = std::fabs(a - half) < 1e-9 || std::fabs(a - (pitch - half)) < 1e-9;
            EXPECT_TRUE(onLine) << i << " r " << r << " angle " << a;
            ++lines;
        }
        EXPECT_GE(arc, 25);
        // At least 8 points for each of the two radial lines.
        EXPECT_GE(lines, 2 * 8);
    }
}

TEST(GearPairInvoluteTooth, RootOutsideTheBaseCircleIsAPlainArc)
{
    MetricScope metric(1);
    OneTooth t(Involute(60, 1), Involute(40, 1));
    const double rf = f::RootRadius(t.gear.get());
    // The pitch radius is 60 * 1 / 2 = 30, and the root lies 1.25 modules below it.
    EXPECT_NEAR(rf, 28.75, 1e-9);
    ASSERT_GT(rf, f::BaseRadius(t.gear.get()));
    int arc = 0;
    for (int i = 0; i < t.Outline().GetSize(); ++i) {
        const double r = Radius(t.Outline()[i]);
        EXPECT_GE(r, rf - 1e-9);
        if (std::fabs(r - rf) < 1e-9) ++arc;
    }
    EXPECT_GE(arc, 25);
}

TEST(GearPairInvoluteTooth, PointedTipsKeepTheirTeeth)
{
    // Flanks that meet before the tip are cut where they meet: a land of
    // exactly 0. Left to rounding it came out -1e-16 for these and the gears
    // lost every tooth.
    struct Case {
        double z, x, m;
    };
    const Case cases[] = {{4, 1.51, 1}, {4, 1.51, 2}, {8, 1.0, 2}, {6, 1.2, 1}};
    MetricScope metric(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << " x " << c.x << " m " << c.m);
        OneTooth t(Involute(c.z, c.m, c.x), Involute(40, c.m));
        // Compared exactly, since even a tiny negative land is the failure this test guards
        // against.
        EXPECT_EQ(t.gen.m_TopLandAngle, 0.0);
        ASSERT_GT(t.Outline().GetSize(), 20);
        double far = 0.0;
        // Starts well away from 0, so the angle check below fails if no point ever replaces it.
        double farAngle = 1.0;
        for (int i = 0; i < t.Outline().GetSize(); ++i) {
            const GLPoint& p = t.Outline()[i];
            if (Radius(p) > far) {
                far = Radius(p);
                farAngle = std::atan2(p.y, p.x);
            }
        }
        // The flanks meet inside the tip circle, so the stored tip radius is still the larger,
        // uncut one.
        EXPECT_LT(far, f::TipRadius(t.gear.get()));
        EXPECT_NEAR(farAngle, 0.0, 0.01);
    }
}

TEST(GearPairInvoluteTooth, TrochoidsNeverAddPointsTheRackTipCannotReach)
{
    // Radii inside the rack tip's path give a cosine beyond 1: no angle, and
    // so no point (a NaN point would break every later outline step).
    MetricScope metric(1);
    for (double fillet : {0.2, 0.76, 1.5}) {
        OneTooth t(Involute(20, 2), Involute(40, 2), false, fillet);
        // Empties the outline so that only points added by the two trochoid calls are checked. The
        // radii and angles from the constructor's run stay in place for them. Adding no points at
        // all is acceptable here.
        t.Outline().RemoveAll();
        t.gen.TrochoidDown(fillet);
        t.gen.TrochoidUp(fillet);
        for (int i = 0; i < t.Outline().GetSize(); ++i) {
            EXPECT_TRUE(std::isfinite(t.Outline()[i].x)) << i;
            EXPECT_TRUE(std::isfinite(t.Outline()[i].y)) << i;
        }
    }
}

TEST(GearPairInvoluteTooth, RootCircleOnTheBaseCircleGivesOnlyTheRootArc)
{
    MetricScope metric(1);
    OneTooth t(Involute(20, 2), Involute(40, 2));
    C3DObject* g = t.gear.get();
    // The accessor returns a reference, so this changes the gear itself. The same pair normally
    // has its root below the base circle, so points left over from the first build would fail the
    // radius check after the rebuild.
    f::RootRadius(g) = f::BaseRadius(g);
    t.gen.BuildToothProfile();
    ASSERT_GT(t.Outline().GetSize(), 0);
    for (int i = 0; i < t.Outline().GetSize(); ++i) {
        const double r = Radius(t.Outline()[i]);
        ASSERT_TRUE(std::isfinite(r)) << i;
        EXPECT_GE(r, f::BaseRadius(g) - 1e-9);
    }
}

TEST(GearPairInvoluteTooth, FlankEndsWhenTheTipInvoluteAngleReachesAQuarterTurn)
{
    // The polar angle of the involute wraps at a quarter turn, so a tip angle
    // beyond it was never passed; the flank stops at the tip circle instead.
    MetricScope metric(1);
    OneTooth t(Involute(20, 2), Involute(40, 2));
    C3DObject* g = t.gear.get();
    // With base radius 1 and tip radius 4 the pressure angle at the tip is acos(1/4) = 1.318, and
    // the involute angle is tan(1.318) - 1.318 = 2.555, well past a quarter turn of 1.571.
    f::BaseRadius(g) = 1.0;
    f::PitchRadius(g) = 2.0;
    f::TipRadius(g) = 4.0;
    // Thick enough that the flanks do not meet before the tip. Half the tooth angle at the pitch
    // circle is 8 / (2 * 2) = 2, the involute angle there is 0.685, and 2 + 0.685 - 2.555 leaves a
    // half land of about 0.13.
    f::ToothThickness(g) = 8.0;
    f::RootRadius(g) = 0.5;
    f::Outline(g).RemoveAll();
    t.gen.m_LimitRadius = 0.0;
    t.gen.InvoluteFlank();
    ASSERT_GT(t.gen.m_TipInvolute, 1.5707963269);
    ASSERT_GT(t.Outline().GetSize(), 0);
    for (int i = 0; i < t.Outline().GetSize(); ++i) EXPECT_LE(Radius(t.Outline()[i]), 4.0 + 1e-6);
}

TEST(GearPairCycloid, PinionLeafProportionsByLeafCount)
{
    struct Case {
        double z, wheel, addendum, tipArc, leafFactor;
    };
    const Case cases[] = {{8, 64, 0.67, 0.7, 0.6687898089171974},
                          {9, 60, 0.67, 0.7, 0.6687898089171974},
                          {10, 80, 0.525, 0.525, 0.6687898089171974},
                          {12, 96, 0.625, 0.625, 0.7961783439490445},
                          {7, 56, 1.05, 1.25, 0.6687898089171974}};
    MetricScope metric(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z << " leaves");
        const double m = 1.5;
        GearSpec pinion = Involute(c.z, m);
        pinion.form = 1;
        GearSpec wheel = Involute(c.wheel, m);
        wheel.form = 1;
        OneTooth t(pinion, wheel, true);
        C3DObject* g = t.gear.get();
        const double rw = m * c.z / 2.0;
        // For 8 leaves this is 0.3927 * 0.6688 = 0.2626 radians, the angle between the two flanks
        // of a leaf. The literal is about 2e-10 above pi, which is more than the tolerances below
        // allow, so a more exact pi here would break the comparisons.
        const double theta = 3.1415926538 / c.z * c.leafFactor;
        EXPECT_NEAR(f::Addendum(g), c.addendum * m, 1e-12);
        // The space between leaves is as deep as the wheel's addendum, 0.95 times the factor in
        // modules, plus 0.4 modules.
        EXPECT_NEAR(f::Dedendum(g), (0.95 * CycloidAddendumFactor(c.wheel, c.z) + 0.4) * m, 1e-12);
        EXPECT_NEAR(f::TipRadius(g), rw + c.addendum * m, 1e-12);
        EXPECT_NEAR(f::RootRadius(g), rw - f::Dedendum(g), 1e-12);
        EXPECT_NEAR(f::CircularPitch(g), 2.0 * rw * 3.1415926538 / c.z, 1e-12);
        // For cycloidal gears this member is the angle of the tooth alone, in radians, not the
        // full step from tooth to tooth.
        EXPECT_NEAR(t.gen.m_AngularPitch, theta, 1e-15);

        // Radial flanks at -theta/2 and +theta/2 from the root to the pitch circle.
        const CArray<GLPoint>& o = t.Outline();
        ASSERT_GT(o.GetSize(), 64);
        const GLPoint first = o[0];
        const GLPoint last = o[o.GetSize() - 1];
        EXPECT_NEAR(Radius(first), f::RootRadius(g), 1e-12);
        EXPECT_NEAR(std::atan2(first.y, first.x), -theta / 2.0, 1e-12);
        EXPECT_NEAR(Radius(last), f::RootRadius(g), 1e-12);
        EXPECT_NEAR(std::atan2(last.y, last.x), theta / 2.0, 1e-12);
        for (int i = 0; i < 30; ++i) EXPECT_NEAR(std::atan2(o[i].y, o[i].x), -theta / 2.0, 1e-12);

        // The tip arc (from point 30 on) has the tip-arc radius.
        const GLPoint& a = o[31];
        const GLPoint& b = o[33];
        const GLPoint& cc = o[35];
        const double ab = std::hypot(b.x - a.x, b.y - a.y);
        const double bc = std::hypot(cc.x - b.x, cc.y - b.y);
        const double ca = std::hypot(a.x - cc.x, a.y - cc.y);
        const double area2 = std::fabs((b.x - a.x) * (cc.y - a.y) - (cc.x - a.x) * (b.y - a.y));
        EXPECT_NEAR(ab * bc * ca / (2.0 * area2), c.tipArc * m, 1e-6);
    }
}

TEST(GearPairCycloid, WheelTeethEqualTheirSpaces)
{
    MetricScope metric(1);
    const double m = 1.0;
    GearSpec wheel = Involute(64, m);
    wheel.form = 1;
    GearSpec pinion = Involute(8, m);
    pinion.form = 1;
    OneTooth t(wheel, pinion, false);
    C3DObject* g = t.gear.get();
    const double fa = CycloidAddendumFactor(64, 8);
    EXPECT_NEAR(f::Dedendum(g), 3.1415926538 * m / 2.0, 1e-12);
    EXPECT_NEAR(f::Addendum(g), 0.95 * fa * m, 1e-12);
    EXPECT_NEAR(f::TipRadius(g), 32.0 + 0.95 * fa * m, 1e-12);
    // Half of the full step 2 pi / 64, which leaves an equal angle for the space. The first flank
    // therefore stands at half of this again, -pi / 128.
    EXPECT_NEAR(t.gen.m_AngularPitch, 3.1415926538 / 64, 1e-15);
    const GLPoint& first = t.Outline()[0];
    EXPECT_NEAR(std::atan2(first.y, first.x), -3.1415926538 / 128, 1e-12);
    // The tip lies on the x axis at the tip radius.
    double far = 0.0;
    for (int i = 0; i < t.Outline().GetSize(); ++i) far = std::max(far, Radius(t.Outline()[i]));
    // Outline points may fall just beside the tip, so the highest may be slightly low, but the
    // next check lets it exceed the tip radius only by rounding.
    EXPECT_NEAR(far, f::TipRadius(g), 1e-3);
    EXPECT_LE(far, f::TipRadius(g) + 1e-9);
}

TEST(GearPairCycloid, AddendumFactorIsTheFixedPointOfTheRollingCircles)
{
    struct Case {
        double N, n;
    };
    const Case cases[] = {{64, 8}, {60, 8}, {80, 10}, {96, 12}, {45, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.N << "/" << c.n);
        const double fa = CycloidAddendumFactor(c.N, c.n);
        const double k = 2.0 * c.N / c.n;
        const double cc = k + 1.0;
        // Back from the factor to the angle, which must satisfy the iteration.
        const double s = 4.0 * fa / c.n + cc - 1.0;
        const double beta = std::acos((cc * cc + 1.0 - s * s) / (2.0 * cc));
        EXPECT_NEAR(std::atan2(std::sin(beta), cc - std::cos(beta)) * k + 3.1415926538 / c.n, beta,
                    1e-5);
        EXPECT_GT(fa, 1.0);
        EXPECT_LT(fa, 2.0);
    }
    // No leaves: no factor, but an answer.
    EXPECT_TRUE(std::isnan(CycloidAddendumFactor(8, 0)));
}

TEST(GearPairReplicate, WholeGearIsClosedPeriodicAndBetweenRootAndTip)
{
    struct Case {
        const char* name;
        GearSpec gear, partner;
        bool swap;
        double fillet;
        BYTE metric;
    };
    GearSpec cycloidWheel = Involute(64, 1);
    cycloidWheel.form = 1;
    GearSpec cycloidPinion = Involute(8, 1);
    cycloidPinion.form = 1;
    GearSpec ring = Involute(60, 1);
    ring.planetary = true;
    const Case cases[] = {
        {"spur 20", Involute(20, 2), Involute(40, 2), true, 0.0, 1},
        {"spur 20 fillet", Involute(20, 2), Involute(40, 2), true, 0.76, 1},
        {"spur 20 inch mode", Involute(20, 2), Involute(40, 2), true, 0.0, 0},
        {"spur 60", Involute(60, 1), Involute(20, 1), false, 0.0, 1},
        {"shifted 12", Involute(12, 3, 0.4), Involute(30, 3), true, 0.0, 1},
        {"pointed 8", Involute(8, 2, 1.0), Involute(40, 2), true, 0.0, 1},
        {"ring 60", ring, Involute(20, 1), false, 0.0, 1},
        {"cycloid wheel", cycloidWheel, cycloidPinion, false, 0.0, 1},
        {"cycloid pinion", cycloidPinion, cycloidWheel, true, 0.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MetricScope metric(c.metric);
        OneTooth t(c.gear, c.partner, c.swap, c.fillet);
        C3DObject* g = t.gear.get();
        const double rf = f::RootRadius(g);
        const double ra = f::TipRadius(g);
        const int z = static_cast<int>(c.gear.teeth);
        // Resampled points sit on chords of the root arc, a little inside it;
        // cycloidal teeth cross their spaces on one straight chord.
        const double space = 6.2831853076 / z - t.gen.m_AngularPitch;
        const double floor =
            c.gear.form == 1 ? rf * std::cos(space / 2.0) - 1e-9 : rf - 0.002 * f::Module(g);
        // The radii and the lower limit are taken before this call, so the finished outline is
        // judged against the values of the single tooth.
        t.gen.ReplicateTeeth();

        const CArray<GLPoint>& o = t.Outline();
        ASSERT_GT(o.GetSize(), 0);
        // Resampled to about 50 points a tooth.
        EXPECT_NEAR(o.GetSize(), 50 * z, 0.15 * 50 * z);
        EXPECT_GT(f::ToothProfile(g).GetSize(), 0);
        double far = 0.0;
        double perimeter = 0.0;
        double longest = 0.0;
        for (int i = 0; i < o.GetSize(); ++i) {
            const GLPoint& p = o[i];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
            const double r = Radius(p);
            EXPECT_GE(r, floor) << i;
            EXPECT_LE(r, ra + 1e-6) << i;
            far = std::max(far, r);
            EXPECT_GE(p.x, f::ExtentMin(g).x - 1e-9);
            EXPECT_GE(p.y, f::ExtentMin(g).y - 1e-9);
            EXPECT_LE(p.x, f::ExtentMax(g).x + 1e-9);
            EXPECT_LE(p.y, f::ExtentMax(g).y + 1e-9);
            // Wraps to the first point, so a gap left between the end and the start shows up as
            // the longest segment.
            const GLPoint& q = o[(i + 1) % o.GetSize()];
            const double seg = std::hypot(q.x - p.x, q.y - p.y);
            perimeter += seg;
            longest = std::max(longest, seg);
        }
        // Closed: no segment, the closing one included, is longer than a few steps.
        EXPECT_LT(longest, 4.0 * perimeter / o.GetSize());
        // Reads the tip radius from the gear again instead of using ra, so the value that stands
        // after replication must match the highest point actually present, pointed teeth included.
        EXPECT_NEAR(f::TipRadius(g), far, 0.05 * f::Module(g));
        EXPECT_EQ(f::ExtentMin(g).z, 0.0);
        EXPECT_EQ(f::ExtentMax(g).z, 1.0);

        // Turned by one tooth the gear covers itself.
        const double step = 6.2831853076 / z;
        double worst = 0.0;
        // Every seventh point keeps the work down: a 64-tooth wheel has about 3200 points, so some
        // 460 of them are each measured against 3200 segments. As 7 does not divide 50, successive
        // teeth are sampled at different places.
        for (int i = 0; i < o.GetSize(); i += 7) {
            const GLPoint& p = o[i];
            const GLPoint turned(p.x * std::cos(step) - p.y * std::sin(step),
                                 p.x * std::sin(step) + p.y * std::cos(step), 0.0, 0.0);
            // Measured to the segments rather than to the nearest point, because resampled points
            // need not fall at the same places on every tooth.
            worst = std::max(worst, DistanceToClosedPolyline(turned, o));
        }
        EXPECT_LT(worst, 0.02 * f::Module(g));
    }
}

TEST(GearPairReplicate, NoToothGivesAnEmptyGear)
{
    struct Case {
        const char* name;
        int form;
        double teeth;
    };
    // NaN needs its own case because every ordering comparison with it is false, so a plain "less
    // than one" check would let it through.
    const Case cases[] = {{"unknown tooth form", 2, 20.0},
                          {"no tooth count", 0, std::nan("")},
                          {"tooth count below one", 1, 0.5}};
    MetricScope metric(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GearSpec s = Involute(20, 2);
        s.form = c.form;
        OneTooth t(s, Involute(40, 2), true);
        // Replaced only after the profile was built with 20 teeth, so ReplicateTeeth itself has to
        // reject the count and clear any outline already there.
        f::Teeth(t.gear.get()) = c.teeth;
        t.gen.ReplicateTeeth();
        C3DObject* g = t.gear.get();
        EXPECT_EQ(t.Outline().GetSize(), 0);
        // An empty gear has its x and y extents turned inside out, minimum 1 above maximum -1,
        // while z keeps the usual 0 to 1.
        EXPECT_EQ(f::ExtentMin(g).x, 1.0);
        EXPECT_EQ(f::ExtentMin(g).y, 1.0);
        EXPECT_EQ(f::ExtentMin(g).z, 0.0);
        EXPECT_EQ(f::ExtentMax(g).x, -1.0);
        EXPECT_EQ(f::ExtentMax(g).y, -1.0);
        EXPECT_EQ(f::ExtentMax(g).z, 1.0);
    }
    // The unknown form builds nothing in the first place.
    GearSpec s = Involute(20, 2);
    s.form = 2;
    OneTooth t(s, Involute(40, 2));
    EXPECT_EQ(t.Outline().GetSize(), 0);
}
