// Clock-wheel teeth and the wheels that mesh with lantern pins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "older/engine/CycloidalTooth.h"
#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/tests/OutlineCheck.h"
#include "older/engine/tests/ToothFormCheck.h"

namespace {

// EXPECT_DOUBLE_EQ allows only a few units in the last place, so the expected pitches need these
// rounded digits; full pi would be off by about 7e-11 of the value.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

// Sets what a clock-wheel tooth needs before the build. The tests pair it with false as the third
// argument of BuildGearProfile.
void ClockWheel(GearProfile& p, double mateRadius)
{
    p.m_thicknessFactor = 0.5;
    p.m_cycloidal = true;
    p.m_mateRadius = mateRadius;
}

// The counterpart for wheels that run with pins; the tests pair it with true as the third argument
// and leave m_cycloidal alone.
void PinWheel(GearProfile& p, double mateRadius, double pinDiameter)
{
    p.m_thicknessFactor = 0.5;
    p.m_mateRadius = mateRadius;
    p.m_pinDiameter = pinDiameter;
}

}  // namespace

// Checks the tooth allowance and shows that it enters both the angular pitch and the tooth
// thickness. For 8 teeth the pitch is 2 pi / 9.71, about 0.647 radians.
TEST(CycloidalTooth, AllowanceAndAngularPitchByToothCount)
{
    HeldTolerance tol(1e-6);
    struct Case {
        double teeth, allowance;
    };
    // The counts sit in pairs on either side of a change: 8 and 9 part 1.71 from 1.61, 16 and 17
    // part 1.61 from 2.76.
    for (const Case& c : {Case{8, 1.71}, Case{9, 1.61}, Case{16, 1.61}, Case{17, 2.76}}) {
        SCOPED_TRACE(c.teeth);
        EXPECT_EQ(CycloidalToothAllowance(c.teeth), c.allowance);
        GearProfile p;
        ClockWheel(p, 6.0);
        EXPECT_EQ(BuildGearProfile(true, &p, false, 1.0, c.teeth, 20), 0);
        // Radians, not the degrees the dispatcher writes for other gears.
        EXPECT_DOUBLE_EQ(p.m_angularPitch, kTwoPi / (c.teeth + c.allowance));
        EXPECT_DOUBLE_EQ(p.m_toothThickness,
                         p.m_pitchDiameter / (c.teeth + c.allowance) * kPi * 0.5);
        EXPECT_TRUE(PassesContourCheck(p.m_outline));
        // Counted just outside the pitch circle, where every tooth should cross outwards once; a
        // missing or split tooth would change the number.
        EXPECT_EQ(CrossingsOutward(p.m_outline, p.m_pitchDiameter / 2 + 1e-6), c.teeth);
    }
}

// Rebuilds the expected tooth shape independently of the builder and compares it point by point,
// over several sizes and both units.
TEST(CycloidalTooth, RadialFlankEpicycloidAndDepth)
{
    HeldTolerance tol(1e-6);
    struct Case {
        double module, teeth, mateRadius;
        bool metric;
    };
    for (const Case& c : {Case{1.0, 60, 4.0, true}, Case{0.5, 12, 2.0, true},
                          Case{2.5, 30, 10.0, true}, Case{48, 40, 0.08, false}}) {
        SCOPED_TRACE(::testing::Message() << c.teeth << " teeth");
        GearProfile p;
        ClockWheel(p, c.mateRadius);
        // An impossible starting value, so the later check of 1.05 addenda shows that the
        // cycloidal builder replaces the dedendum.
        p.m_dedendum = 123.0;  // whatever the tooth system set
        BuildGearProfile(c.metric, &p, false, c.module, c.teeth, 20);
        const double R = p.m_pitchDiameter / 2;
        const double rr = p.m_rootDiameter / 2;
        // Fatal on purpose, since the lines below index the first points directly.
        ASSERT_GT(p.m_outline.GetSize(), 4);
        // Root, then the pitch circle straight above it: a radial flank.
        EXPECT_EQ(p.m_outline[0].x, rr);
        EXPECT_EQ(p.m_outline[0].y, 0.0);
        EXPECT_EQ(p.m_outline[1].x, R);
        EXPECT_EQ(p.m_outline[1].y, 0.0);
        EXPECT_DOUBLE_EQ(p.m_dedendum, 1.05 * p.m_addendum);
        EXPECT_DOUBLE_EQ(rr, R - p.m_dedendum);
        EXPECT_GT(p.m_addendum, 0.0);
        // The addendum is the epicycloid of the generating circle.
        const double g = c.mateRadius / 2;
        for (int i = 1; i < p.m_outline.GetSize(); ++i) {
            const GLPoint& q = p.m_outline[i];
            const double a = std::atan2(q.y, q.x);
            // Keeps only the first flank, from the x axis to the middle of the tooth. A tooth
            // takes half the pitch, so this is a quarter of it: about 0.025 radians for 60 teeth.
            if (a <= 0.0 || a > kPi / (c.teeth + CycloidalToothAllowance(c.teeth)) / 2) continue;
            double best = 1e9;
            // The samples are 0.01 apart but the allowed distance is around 1e-9, so a point
            // passes only if it was made at one of these very parameter values. A different
            // rolling step in the builder would need the same step here.
            for (int k = 0; k < 700; ++k) {
                const double t = k * 0.01;
                const double x = (R + g) * std::cos(t) - g * std::cos((R + g) / g * t);
                const double y = (R + g) * std::sin(t) - g * std::sin((R + g) / g * t);
                best = std::fmin(best, std::hypot(q.x - x, q.y - y));
            }
            EXPECT_LT(best, 1e-9 * (1 + R)) << i;
        }
        // The tip is the outline's outermost point.
        double tip = 0;
        for (int i = 0; i < p.m_outline.GetSize(); ++i)
            tip = std::fmax(tip, Radius(p.m_outline[i]));
        EXPECT_NEAR(tip, p.m_outsideRadius, 1e-9 * (1 + R));
    }
}

// Covers input from which no tooth can be made. The build must come back with an empty outline
// instead of rolling on without end.
TEST(CycloidalTooth, UnsetMateOrOversizedPinBuildsNothingAndReturns)
{
    HeldTolerance tol(1e-3);
    // NaN fails every ordinary comparison and infinity passes a test for being positive, so each
    // needs its own trial beside zero and a negative radius.
    const double bad[] = {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    for (double r : bad) {
        SCOPED_TRACE(r);
        GearProfile clock;
        ClockWheel(clock, r);
        // The return value is 0 even though nothing was built, so the empty outline is the only
        // sign of the refusal checked here.
        EXPECT_EQ(BuildGearProfile(true, &clock, false, 1.0, 30, 20), 0);
        EXPECT_TRUE(clock.m_outline.IsEmpty());
        EXPECT_EQ(clock.m_decorationCount, 0);

        GearProfile pins;
        PinWheel(pins, r, 2.0);
        EXPECT_EQ(BuildGearProfile(true, &pins, true, 1.0, 30, 20), 0);
        EXPECT_TRUE(pins.m_outline.IsEmpty());

        GearProfile ring;
        PinWheel(ring, r, 2.0);
        ring.m_internal = true;
        BuildGearProfile(true, &ring, true, 1.0, 30, 20);
        EXPECT_TRUE(ring.m_outline.IsEmpty());
    }
    // A pin far wider than the tooth space covers the pitch point all the
    // way round: the roll gives up after a turn.
    GearProfile wide;
    // The pitch circle is only 30 across, while the pin measures 400.
    PinWheel(wide, 5.0, 400.0);
    EXPECT_EQ(BuildGearProfile(true, &wide, true, 1.0, 30, 20), 0);
    EXPECT_TRUE(wide.m_outline.IsEmpty());
    GearProfile wideRing;
    PinWheel(wideRing, 5.0, 400.0);
    wideRing.m_internal = true;
    BuildGearProfile(true, &wideRing, true, 1.0, 30, 20);
    EXPECT_TRUE(wideRing.m_outline.IsEmpty());
}

// Compares the finished outline with the pins themselves: seats of the pin's radius centred on the
// pitch circle, with flanks between them.
TEST(CycloidalTooth, PinWheelsMeshWithTheirPins)
{
    HeldTolerance tol(1e-6);
    struct Case {
        double teeth, mateRadius, pin;
        bool mateInternal;
    };
    const Case cases[] = {
        {30, 4.0, 0.0, false}, {30, 4.0, 1.5, false}, {48, 8.0, 2.5, false}, {20, 3.0, 1.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.teeth << " teeth, pin " << c.pin);
        GearProfile p;
        PinWheel(p, c.mateRadius, c.pin);
        p.m_mateInternal = c.mateInternal;
        EXPECT_EQ(BuildGearProfile(true, &p, true, 1.0, c.teeth, 20), 0);
        EXPECT_TRUE(p.m_pinWheelBuilt);
        // Unlike the clock wheels, these divide the full turn by the plain number of teeth, with
        // no allowance added.
        EXPECT_DOUBLE_EQ(p.m_angularPitch, kTwoPi / c.teeth);
        EXPECT_TRUE(PassesContourCheck(p.m_outline));
        const double R = p.m_pitchDiameter / 2, r = c.mateRadius, rho = c.pin / 2;
        EXPECT_EQ(CrossingsOutward(p.m_outline, R + 1e-6), c.teeth);

        // Every point is either on the pin's seat or on a flank, and the
        // seats stay below the lowest flank point.
        double lowestFlank = 1e9, highestSeat = 0;
        for (int i = 0; i < p.m_outline.GetSize(); ++i) {
            const GLPoint& q = p.m_outline[i];
            const double a = std::atan2(q.y, q.x);
            // Rounds to the nearest multiple of the pitch. With 30 teeth the pitch is 0.2094, so a
            // point at 0.25 radians belongs to the seat at 0.2094.
            const double seatAngle = std::round(a / (kTwoPi / c.teeth)) * (kTwoPi / c.teeth);
            const GLPoint seat(R * std::cos(seatAngle), R * std::sin(seatAngle));
            // With a pin of no size there is no seat to lie on, so all points then count as flank.
            if (std::fabs(q.Distance2D(seat) - rho) < 1e-6 && rho > 0)
                highestSeat = std::fmax(highestSeat, Radius(q));
            else
                lowestFlank = std::fmin(lowestFlank, Radius(q));
        }
        if (rho > 0) {
            EXPECT_LE(highestSeat, lowestFlank + 1e-9);
        }

        // A pin of no size: the flank is the path of the pin's centre.
        if (rho == 0) {
            for (int i = 0; i < p.m_outline.GetSize(); ++i) {
                const GLPoint& q = p.m_outline[i];
                const double a = std::atan2(q.y, q.x);
                // Keeps the half pitch that starts at the first seat and drops the starting point
                // itself; for 30 teeth that is up to 0.1047 radians.
                if (a <= 1e-9 || a > kPi / c.teeth) continue;
                double best = 1e9;
                for (int k = 0; k < 700; ++k) {
                    // The pin's centre runs on the mate's full radius, whereas the clock tooth is
                    // generated by a circle of half that radius. The step of 0.01 must again match
                    // the builder's.
                    const double t = k * 0.01, s = (R + r) / r * t;
                    best = std::fmin(best,
                                     std::hypot(q.x - ((R + r) * std::cos(t) - r * std::cos(s)),
                                                q.y - ((R + r) * std::sin(t) - r * std::sin(s))));
                }
                EXPECT_LT(best, 1e-9) << i;
            }
        }
    }
}

// First the sizes that cannot work, where the mate equals or exceeds the ring's pitch radius of
// 15, then a ring that does.
TEST(CycloidalTooth, InternalPinWheel)
{
    HeldTolerance tol(1e-6);
    // A ring no larger than its pinion stays empty.
    for (double mate : {15.0, 20.0}) {
        GearProfile ring;
        PinWheel(ring, mate, 2.0);
        ring.m_internal = true;
        BuildGearProfile(true, &ring, true, 1.0, 30, 20);  // pitch radius 15
        EXPECT_TRUE(ring.m_outline.IsEmpty()) << mate;
    }
    GearProfile ring;
    PinWheel(ring, 5.0, 1.5);
    ring.m_internal = true;
    // Set so that the check for 0 further down shows the internal ring dropping its spokes.
    ring.m_spokeCount = 6;
    BuildGearProfile(true, &ring, true, 1.0, 30, 20);
    ASSERT_FALSE(ring.m_outline.IsEmpty());
    EXPECT_TRUE(AllFinite(ring.m_outline));
    EXPECT_DOUBLE_EQ(ring.m_angularPitch, kTwoPi / 30);
    EXPECT_EQ(ring.m_spokeCount, 0);
    EXPECT_TRUE(ring.m_decorate.m_internal);
    EXPECT_TRUE(PassesContourCheck(ring.m_outline));
    // The flanks stand inside the ring, reaching in past the pitch circle.
    double inner = 1e9;
    for (int i = 0; i < ring.m_outline.GetSize(); ++i)
        inner = std::fmin(inner, Radius(ring.m_outline[i]));
    // Teeth that pointed outwards would leave no point nearer to the centre than the pitch radius.
    EXPECT_LT(inner, 15.0);
}
