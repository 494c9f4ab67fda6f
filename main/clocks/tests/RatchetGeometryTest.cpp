// The Geneva drive and the gravity ratchet as the ratchet designer builds
// them: the layout and the values the simulation reads, the pin through the
// decoration, the tooth copies, both hands of the ratchet and the pawl.
#include <gtest/gtest.h>

#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/RatchetGeometry.h"
#include "main/clocks/tests/EscapementFixture.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/MotionRules.h"
#include "platform/testing/TempDir.h"

using esctest::Angle;
using esctest::Distance;
using esctest::NearestDistance;
using esctest::Radius;
namespace ef = tessarin::escfields;

namespace {

constexpr double kPi = 3.141592653589793;
// The generators' own pi, and how far their points may stray from exact
// trigonometry for it.
constexpr double kPiR = 3.1415926538;
constexpr double kTol = 1e-7;

GLPoint XY(double x, double y)
{
    return GLPoint(x, y, 0.0, 0.0);
}

// The angle brought into [0, 360) degrees.
double Degrees(double a)
{
    double d = std::fmod(a * 180.0 / kPi, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

CArray<GLPoint> Absolute(const C3DObject& o)
{
    CArray<GLPoint> out;
    for (const GLPoint& p : o.m_Outline) out.Add(XY(p.x + o.m_Position.x, p.y + o.m_Position.y));
    return out;
}

class RatchetGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bMetric = 1;
        geo.Attach(&wheel, &pinion);
    }
    bool Build(int kind)
    {
        geo.m_In.kind = kind;
        return geo.Rebuild();
    }

    platform::testing::SandboxHome home;
    C3DObject wheel, pinion;
    tessarin::RatchetGeometry geo;
};

// The derived values of the default drive with N slots.
struct Geneva {
    double a, pin, clr, C, Rw, L, w, t5, g, h;
    explicit Geneva(double n, double d = 75.0, double pin = 5.0, double clrPercent = 5.0)
        : a(d / 2.0), pin(pin), clr(clrPercent / 100.0 * pin)
    {
        C = a / std::sin(kPiR / n);
        Rw = std::sqrt(C * C - a * a);
        L = C - a;
        w = pin / 2.0 + clr;
        t5 = a - 1.5 * pin - clr;
        g = kPi / n;
        h = kPi / 2.0 - kPi / n;
    }
};

TEST_F(RatchetGeometryTest, ThreeSlotCrossFacesTheDriverWithTwoSlotsAtSixtyDegrees)
{
    geo.m_In.teeth = 3;
    ASSERT_TRUE(Build(0));
    const Geneva v(3);
    EXPECT_EQ(wheel.m_Type, 23);
    EXPECT_EQ(pinion.m_Type, 23);
    EXPECT_DOUBLE_EQ(wheel.m_Teeth, 1.0);
    EXPECT_DOUBLE_EQ(pinion.m_Teeth, 3.0);
    EXPECT_TRUE(esctest::Same(wheel.m_Position, GLPoint()));
    EXPECT_DOUBLE_EQ(pinion.m_Position.x, v.C);
    EXPECT_EQ(pinion.m_Position.y, 0.0);
    EXPECT_EQ(wheel.m_Partial, 0);
    EXPECT_EQ(pinion.m_Partial, 1);
    EXPECT_EQ(wheel.m_Thickness, 5.0);
    EXPECT_EQ(pinion.m_Thickness, 5.0);

    // The slot bottoms are the points nearest the cross's centre: one opposite
    // the driver and two 60 degrees either side of the line to it.
    EXPECT_NEAR(ef::RootRadius(&pinion), v.L - v.w, kTol);
    EXPECT_NEAR(ef::PitchRadius(&pinion), v.L - v.w, kTol);
    EXPECT_NEAR(ef::OutsideRadius(&pinion), std::hypot(v.Rw, 1.5 * v.pin), kTol);
    // Each bottom is where two neighbouring teeth meet, so it comes twice.
    int bottoms = 0;
    for (const GLPoint& p : pinion.m_Outline) {
        if (Radius(p) > ef::RootRadius(&pinion) + 1e-9) continue;
        ++bottoms;
        const double d = Degrees(Angle(p));
        EXPECT_NEAR(std::remainder(d, 120.0), 0.0, 1e-6) << d;
    }
    EXPECT_EQ(bottoms, 6);

    // The driver's locking disc and the relief arc that lets the cross pass.
    EXPECT_NEAR(ef::OutsideRadius(&wheel), v.t5, 1e-12);
    EXPECT_NEAR(ef::RootRadius(&wheel), v.t5 / 5.0, 1e-12);
    EXPECT_NEAR(NearestDistance(wheel.m_Outline, XY(v.t5, 0.0)), 0.0, kTol);
}

TEST_F(RatchetGeometryTest, GenevaMotionValuesAndPinAtTheMouthOfASlot)
{
    for (double n : {3.0, 4.0, 6.0, 12.0}) {
        geo.m_In.teeth = n;
        ASSERT_TRUE(Build(0)) << n;
        const Geneva v(n);
        for (C3DObject* o : {&wheel, &pinion}) {
            EXPECT_EQ(o->m_MotionParams[0], 0.0) << n;
            EXPECT_DOUBLE_EQ(o->m_MotionParams[1], v.C) << n;
            EXPECT_NEAR(o->m_MotionParams[2], v.h, kTol) << n;
            EXPECT_NEAR(o->m_MotionParams[3], v.a, kTol) << n;
        }
        // The pin circle stays the last polyline of the driver's first contour
        // through its decoration, centred a (sin g, -cos g) from the driver.
        const CArray<GLPoint>& c0 = *wheel.m_Contours.GetPolyline(0);
        ASSERT_FALSE(c0.IsEmpty());

        const GLPoint centre = XY(v.a * std::sin(v.g), -v.a * std::cos(v.g));
        int onPin = 0;
        for (int i = c0.GetSize() - 1; i >= 0 && std::fabs(Distance(c0[i], centre) - 2.5) < kTol;
             --i)
            ++onPin;
        EXPECT_GT(onPin, 30) << n;
        // That is where a slot of the cross opens at its rim.
        const GLPoint fromCross = centre - pinion.m_Position;
        EXPECT_NEAR(Radius(fromCross), v.Rw, kTol) << n;
        // The cross was turned half a turn after its slots were laid at g.
        const double slot =
            std::remainder(Degrees(Angle(fromCross)) - 180.0 - 180.0 / n, 360.0 / n);
        EXPECT_NEAR(slot, 0.0, 1e-6) << n;
    }
}

TEST_F(RatchetGeometryTest, GenevaRuleIndexesOneSlotPerDriverTurnWithoutAJump)
{
    for (double n : {3.0, 5.0, 8.0}) {
        geo.m_In.teeth = n;
        ASSERT_TRUE(Build(0)) << n;
        CMotionRules rules;
        const double slot = 2.0 * kPiR / n;
        double previous = 0.0;
        double largestStep = 0.0;
        const int steps = 3600;
        for (int i = 0; i <= steps; ++i) {
            wheel.m_Angle = i * 2.0 * kPiR / steps + 1e-9;
            const double a = rules.GenevaWheelAngle(&wheel, &pinion);
            if (i > 0)
                largestStep = std::max(largestStep, std::fabs(a - previous));
            else
                EXPECT_NEAR(a, 0.0, kTol) << n;
            previous = a;
        }
        EXPECT_NEAR(previous, -slot, 1e-6) << n;
        // The pin enters and leaves the slots where the written values put
        // them, so the cross never jumps.
        EXPECT_LT(largestStep, 0.02) << n;
    }
}

TEST_F(RatchetGeometryTest, FractionalSlotCountSizesTheToothButCopiesItByTheWholePart)
{
    geo.m_In.teeth = 4.5;
    ASSERT_TRUE(Build(0));
    EXPECT_DOUBLE_EQ(pinion.m_MotionParams[1], Geneva(4.5).C);
    EXPECT_DOUBLE_EQ(pinion.m_Teeth, 4.5);
    const CArray<GLPoint>& out = pinion.m_Outline;
    ASSERT_EQ(out.GetSize() % 4, 0);
    const int tooth = out.GetSize() / 4;
    for (int i = 0; i < tooth; ++i)
        EXPECT_LT(Distance(out[i + tooth], esctest::Turned(out[i], kPiR / 2.0)), 1e-9) << i;
}

TEST_F(RatchetGeometryTest, OversizedPinLeavesADegenerateDiscAsItIs)
{
    geo.m_In.actuator = 30;
    ASSERT_TRUE(Build(0));
    EXPECT_NEAR(ef::OutsideRadius(&wheel), 37.5 - 45.0 - 1.5, 1e-12);
    EXPECT_FALSE(wheel.m_Outline.IsEmpty());
}

TEST_F(RatchetGeometryTest, PinCircleOfNoSizeLeavesBothPartsEmpty)
{
    ASSERT_TRUE(Build(0));
    geo.m_In.diameter = 0;
    EXPECT_FALSE(Build(0));
    EXPECT_TRUE(wheel.m_Outline.IsEmpty());
    EXPECT_TRUE(pinion.m_Outline.IsEmpty());
    EXPECT_EQ(wheel.m_Contours.GetSize(), 0);
    EXPECT_TRUE(geo.GeometryFinite());
}

TEST_F(RatchetGeometryTest, FewerThanThreeTeethKeepThePreviousPair)
{
    ASSERT_TRUE(Build(1));
    const int wheelPoints = wheel.m_Outline.GetSize();
    const int pawlPoints = pinion.m_Outline.GetSize();
    for (double teeth : {2.99, 0.0, -4.0}) {
        geo.m_In.teeth = teeth;
        EXPECT_FALSE(Build(0)) << teeth;
        EXPECT_EQ(wheel.m_Type, 24) << teeth;
        EXPECT_EQ(wheel.m_Outline.GetSize(), wheelPoints) << teeth;
        EXPECT_EQ(pinion.m_Outline.GetSize(), pawlPoints) << teeth;
    }
}

TEST_F(RatchetGeometryTest, GravityPivotAndMotionValuesForBothHands)
{
    const double R = 37.5, Rr = 30.0, Pd = 0.15 * R + R;
    struct Case {
        bool cw;
        double xp, angle;
    } cases[] = {{false, Pd, kPi / 4.0}, {true, -Pd, 3.0 * kPi / 4.0}};
    for (const Case& c : cases) {
        geo.m_In.clockwise = c.cw;
        geo.m_In.teeth = 7.5;
        ASSERT_TRUE(Build(1)) << c.cw;
        EXPECT_EQ(wheel.m_Type, 24);
        EXPECT_EQ(pinion.m_Type, 24);
        EXPECT_DOUBLE_EQ(wheel.m_Teeth, 7.5);
        EXPECT_DOUBLE_EQ(pinion.m_Teeth, 7.5);
        EXPECT_TRUE(esctest::Same(pinion.m_Position, XY(c.xp, Pd))) << c.cw;
        EXPECT_TRUE(esctest::Same(wheel.m_Position, GLPoint())) << c.cw;
        EXPECT_DOUBLE_EQ(wheel.m_MotionParams[0], R);
        EXPECT_EQ(pinion.m_MotionParams[0], 0.0);
        for (C3DObject* o : {&wheel, &pinion}) {
            EXPECT_NEAR(o->m_MotionParams[1], std::atan2(Rr - Pd, -c.xp), 1e-12) << c.cw;
            EXPECT_NEAR(o->m_MotionParams[2], c.angle, 1e-12) << c.cw;
            EXPECT_NEAR(o->m_MotionParams[3], Pd * std::sqrt(2.0), 1e-12) << c.cw;
            EXPECT_EQ(o->m_MotionParams[4], 1.0) << c.cw;
            EXPECT_EQ(o->m_Hand, c.cw ? 1 : 0) << c.cw;
            EXPECT_EQ(o->m_OutputAngle, 0.0) << c.cw;
            EXPECT_EQ(o->m_Thickness, 5.0) << c.cw;
        }
        EXPECT_EQ(wheel.m_Partial, 0);
        EXPECT_EQ(pinion.m_Partial, 1);
        EXPECT_DOUBLE_EQ(ef::PitchRadius(&wheel), R);
        EXPECT_DOUBLE_EQ(ef::RootRadius(&wheel), Rr);
        EXPECT_DOUBLE_EQ(ef::OutsideRadius(&wheel), Rr);

        // The construction points: the first tooth's arc centre, the pivot and
        // the nose's tip and root; the arc centre is as far from both ends of
        // the first tooth.
        const CArray<GLPoint>& cp = ef::ConstructionPoints(&pinion);
        ASSERT_EQ(cp.GetSize(), 4);
        EXPECT_TRUE(esctest::Same(cp[1], XY(c.xp, Pd)));
        EXPECT_TRUE(esctest::Same(cp[2], XY(0.0, R)));
        EXPECT_TRUE(esctest::Same(cp[3], XY(0.0, Rr)));
        const double pitch = 2.0 * kPi / 7.5;
        const GLPoint start = XY(0.0, c.cw ? Rr : R);
        const GLPoint end =
            XY(-(c.cw ? R : Rr) * std::sin(pitch), (c.cw ? R : Rr) * std::cos(pitch));
        EXPECT_NEAR(Distance(cp[0], start), Distance(cp[0], end), kTol) << c.cw;
        EXPECT_LT(Distance(wheel.m_Outline[0], start), kTol) << c.cw;
    }
}

TEST_F(RatchetGeometryTest, PawlNoseSitsOnTheWheelsAxisBetweenRootAndTip)
{
    for (bool cw : {false, true}) {
        geo.m_In.clockwise = cw;
        ASSERT_TRUE(Build(1));
        const CArray<GLPoint> pawl = Absolute(pinion);
        const GLPoint tip = XY(0.0, 37.5), root = XY(0.0, 30.0);
        EXPECT_LT(NearestDistance(pawl, tip), kTol) << cw;
        EXPECT_LT(NearestDistance(pawl, root), kTol) << cw;
        // Nothing of the pawl reaches into the wheel below the root circle.
        for (const GLPoint& p : pawl) EXPECT_GT(Radius(p), 30.0 - 1e-9) << cw;
        // The right hand's nose tip is the wheel's own last point.
        if (cw) {
            const GLPoint w = wheel.m_Outline[wheel.m_Outline.GetSize() - 1];
            EXPECT_LT(Distance(pawl[0], w), 1e-12);
        }
    }
}

TEST_F(RatchetGeometryTest, RatchetRuleLiftsThePawlOverEachToothAndDropsItBack)
{
    for (bool cw : {false, true}) {
        geo.m_In.clockwise = cw;
        geo.m_In.teeth = 10;
        ASSERT_TRUE(Build(1));
        CMotionRules rules;
        g_RatchetLastB = 0.0;
        // The free direction of each hand: the pawl slides over the backs.
        const double pitch = (cw ? -1.0 : 1.0) * 2.0 * kPiR / 10.0;
        const int steps = 200;
        double first = 0.0, lowest = 1e300, highest = -1e300;
        for (int i = 0; i <= steps; ++i) {
            wheel.m_Angle = 1e-6 * pitch + pitch * i / steps;
            pinion.m_Angle = rules.GravityRatchetStep(&wheel, &pinion);
            ASSERT_TRUE(std::isfinite(pinion.m_Angle)) << cw << " " << i;
            if (i == 0) first = pinion.m_Angle;
            lowest = std::min(lowest, pinion.m_Angle);
            highest = std::max(highest, pinion.m_Angle);
        }
        EXPECT_NEAR(pinion.m_Angle, first, 1e-3) << cw;
        EXPECT_GT(highest - lowest, 0.01) << cw;
        EXPECT_EQ(pinion.m_OutputAngle, 0.0) << cw;
        EXPECT_LT(Distance(pinion.m_Position, XY(cw ? -43.125 : 43.125, 43.125)), 1e-9) << cw;
    }
}

TEST_F(RatchetGeometryTest, ZeroToothDepthGivesAScallopedWheel)
{
    geo.m_In.toothDepth = 0;
    geo.m_In.teeth = 8;
    ASSERT_TRUE(Build(1));
    // Eight flat arcs dipping between points on the tip circle, no faces.
    double lowest = 1e300, highest = 0.0;
    int onTip = 0;
    for (const GLPoint& p : wheel.m_Outline) {
        lowest = std::min(lowest, Radius(p));
        highest = std::max(highest, Radius(p));
        if (std::fabs(Radius(p) - 37.5) < kTol) ++onTip;
    }
    EXPECT_NEAR(highest, 37.5, kTol);
    EXPECT_LT(lowest, 37.5 - 0.1);
    EXPECT_EQ(onTip, 16);
    EXPECT_DOUBLE_EQ(ef::RootRadius(&wheel), 37.5);
}

TEST_F(RatchetGeometryTest, PawlBossFollowsTheRibbonsBossValue)
{
    for (double boss : {10.0, 20.0}) {
        geo.m_In.decoration.bossRatio = boss;
        ASSERT_TRUE(Build(1));
        const double b = boss * 5.0 / 10.0 + 2.5;
        // The pawl's outline is kept about its pivot; the boss's top is on it.
        EXPECT_LT(NearestDistance(pinion.m_Outline, XY(0.0, b)), 1e-9) << boss;
        int onBoss = 0;
        for (const GLPoint& p : pinion.m_Outline)
            if (std::fabs(Radius(p) - b) < 1e-9) ++onBoss;
        EXPECT_GT(onBoss, 10) << boss;
    }
}

TEST_F(RatchetGeometryTest, PreviewBoxTakesThePinionAtItsPosition)
{
    wheel.m_Outline.Add(XY(-1.0, 2.0));
    pinion.m_Outline.Add(XY(1.0, 1.0));
    pinion.m_Position = XY(10.0, 0.0);
    GLPoint lo, hi;
    geo.ComputePreviewBox(lo, hi);
    EXPECT_TRUE(esctest::Same(lo, GLPoint(-1.0, 1.0, 0.0, 0.0)));
    EXPECT_TRUE(esctest::Same(hi, GLPoint(11.0, 2.0, 0.0, 0.0)));
}

}  // namespace
