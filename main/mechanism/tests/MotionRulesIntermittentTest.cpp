// Geneva wheels, partial-toothed masters with their cages, pins on cages,
// functional gears at their end of travel and gravity ratchets.
#include <cmath>

#include "main/mechanism/tests/MotionRulesFixture.h"

namespace {

using namespace rulestest;

class IntermittentRules : public RulesTest {};

// A four-slot wheel at the classical centre distance: the pin enters and
// leaves tangentially, the wheel turns a slot per driver turn and stands between.
TEST_F(IntermittentRules, GenevaWheelTurnsOneSlotPerTurn)
{
    C3DObject* driver = Add("Driver", 16);
    C3DObject* wheel = Add("Wheel", 23, 4);
    const double c = kPi / 4;
    const double pin = 10.0;
    driver->m_MotionParams[2] = c;
    driver->m_MotionParams[3] = pin;
    wheel->m_Position = GLPoint(pin * std::sqrt(2.0), 0.0, 0.0, 0.0);
    wheel->m_Phase = 0.3;
    const double slot = kTwoPi / 4;
    struct Case {
        double driverAngle;  // relative to the wheel's placement angle
        double wheel;        // relative to the placement angle
    };
    const Case cases[] = {
        {0.0, 0.0},   {c, -slot / 2},         {2 * c, -slot},
        {3.0, -slot}, {kTwoPi - 0.01, -slot}, {kTwoPi + c, -1.5 * slot},
        {-0.5, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.driverAngle);
        driver->m_Angle = wheel->m_Phase + k.driverAngle;
        db.DriveSlave(driver, wheel);
        EXPECT_NEAR(wheel->m_Angle - wheel->m_Phase, k.wheel, 1e-8);
    }
    // Inside the slot the wheel turns by the arctangent of the pin's lever.
    driver->m_Angle = wheel->m_Phase + 0.2;
    db.DriveSlave(driver, wheel);
    const double s = std::sin(0.2 - c) * pin;
    const double h = std::sqrt(pin * pin - s * s);
    EXPECT_NEAR(wheel->m_Angle - wheel->m_Phase,
                -(std::atan(s / (pin * std::sqrt(2.0) - h)) + slot / 2), 1e-12);
}

// The span of a partial master: a run of k neighbouring teeth is (k + 1)
// tooth angles; mask 0 is every tooth; teeth from 32 on are present.
TEST_F(IntermittentRules, PartialExtentFromTheToothMask)
{
    struct Case {
        double teeth;
        DWORD mask;
        double span;  // in tooth angles
    };
    const Case cases[] = {
        {10, 0, 10},        {10, 0b111, 4}, {10, 0b1000001, 4}, {10, 0b11 | 1u << 9, 4},
        {40, 1u << 31, 10}, {40, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        C3DObject m, s;
        m.m_Teeth = c.teeth;
        m.m_ToothMask = c.mask;
        db.m_Motion.PartialExtent(&m, &s);
        EXPECT_NEAR(s.m_MotionParams[0], c.span * kTwoPi / c.teeth, 1e-12);
    }
}

// A cage under a master with half its teeth: each master turn moves it by the
// span times the ratio, it stands while the toothless half passes, and a full
// mask drives it the whole turn.
TEST_F(IntermittentRules, CageUnderAPartialMaster)
{
    for (DWORD mask : {DWORD{0b11111}, DWORD{0}}) {
        SCOPED_TRACE(mask);
        C3DObject* m = Add(mask ? "Half" : "Full", 0, 10);
        C3DObject* cage = Add(mask ? "CageH" : "CageF", 3, 10);
        m->m_SubType = 1;
        m->m_ToothMask = mask;
        auto at = [&](double a) {
            m->m_Angle = a;
            db.DriveSlave(m, cage);
            return cage->m_Angle;
        };
        const double x0 = at(0.3);
        const double span = cage->m_MotionParams[0];
        EXPECT_NEAR(span, mask ? 6 * kTwoPi / 10 : kTwoPi, 1e-12);
        EXPECT_NEAR(at(0.3 + kTwoPi) - x0, -span, 1e-9);
        int still = 0, moving = 0;
        double prev = at(0.3);
        for (int i = 1; i <= 100; ++i) {
            const double a = at(0.3 + kTwoPi * i / 100);
            (std::fabs(a - prev) < 1e-12 ? still : moving)++;
            prev = a;
        }
        if (mask) {
            EXPECT_GT(still, 30);
            EXPECT_GT(moving, 30);
        } else {
            EXPECT_EQ(still, 0);
        }
    }
}

TEST_F(IntermittentRules, PinsAreCarriedRoundTheirCage)
{
    C3DObject* cage = Add("Cage", 3, 10);
    C3DObject* pin = Add("Pin", 16);
    cage->m_Position = GLPoint(5.0, 1.0, 0.0, 0.0);
    pin->m_OrbitRadius = 4.0;
    pin->m_Phase = 0.5;
    pin->m_Position = GLPoint(0.0, 0.0, -3.0, 0.0);
    cage->m_Angle = 0.25;
    db.OrbitOnCage(cage, pin);
    EXPECT_NEAR(pin->m_Position.x, 5.0 + 4.0 * std::cos(0.75), 1e-6);
    EXPECT_NEAR(pin->m_Position.y, 1.0 + 4.0 * std::sin(0.75), 1e-6);
    EXPECT_NEAR(pin->m_Position.z, -3.0, 1e-6);  // keeps its height on the cage
}

// A functional gear at the end of its span: "Stop" switches off with the
// message and turns the direction, "Reverse" blocks silently.
TEST_F(IntermittentRules, FunctionalGearEndOfTravel)
{
    C3DObject* m = Add("Driver", 31);
    C3DObject* s = Add("Driven", 31);
    m->m_LobeCount = s->m_LobeCount = 1;
    s->m_MotionParams[0] = 2.0;
    struct Case {
        const char* what;
        int stopCond;
        double masterSpan, angle;
        bool reverseBefore;
        bool blocked, reverseAfter, stopped;
    };
    const Case cases[] = {
        {"stop near the start", 1, 0.0, 0.1, false, false, true, true},
        {"stop near the end reversed", 1, 0.0, 6.1, true, false, false, true},
        {"no stop inside", 1, 0.0, 3.0, false, false, false, false},
        {"reverse below the span, nearer its end", 2, 3.0, 2.5, false, true, true, false},
        {"reverse below the span, nearer the start", 2, 3.0, 1.0, false, true, false, false},
        {"reverse turns at the start", 2, 0.0, 0.1, false, false, true, false},
        {"ignore", 0, 3.0, 0.1, false, false, false, false},
        {"a whole turn on wraps first", 1, 0.0, kTwoPi + 0.1, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        Stops() = 0;
        g_SimBlocked = false;
        g_StopCond = c.stopCond;
        g_SimReverse = c.reverseBefore;
        m->m_MotionParams[0] = c.masterSpan;
        m->m_Angle = c.angle;
        const double a = db.PartialGearAngle(m, s);
        EXPECT_TRUE(std::isfinite(a));
        EXPECT_EQ(g_SimBlocked, c.blocked);
        EXPECT_EQ(g_SimReverse, c.reverseAfter);
        EXPECT_EQ(Stops(), c.stopped ? 1 : 0);
        ASSERT_EQ(Messages().size(), c.stopped ? 1u : 0u);
        if (c.stopped) EXPECT_EQ(Messages()[0], CString("End of Partial Gear. Sim Stopped."));
    }
}

// Two functional gears whose pitch curves are equal circles at their
// centre distance turn against each other at ratio 1.
TEST_F(IntermittentRules, FunctionalPairOfEqualCirclesTurnsAtRatioOne)
{
    C3DObject* m = Add("Driver", 31);
    C3DObject* s = Add("Driven", 31);
    m->m_LobeCount = s->m_LobeCount = 1;
    CircleCurve(m, 5.0);
    s->m_Position = GLPoint(10.0, 0.0, 0.0, 0.0);
    s->m_Phase = 0.2;
    double prev = 0.0;
    for (int i = 0; i <= 10; ++i) {
        m->m_Angle = 0.5 + 0.4 * i;
        db.DriveSlave(m, s);
        if (i > 0) EXPECT_NEAR(std::remainder(s->m_Angle - prev, kTwoPi), -0.4, 2e-3) << i;
        prev = s->m_Angle;
    }
}

// Wheel driven: turning forwards the pawl slides and ticks once per tooth;
// with sounds off it is silent but keeps its distances.
TEST_F(RatchetRules, SlidingTicksOncePerTooth)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        g_SoundOn = on;
        g_RatchetLastB = 0.0;
        const int before = sounds.Count("TICK");
        wheel->m_Angle = 0.005;
        wheel->m_OutputAngle = 0.0;
        pawl->m_OutputAngle = 0.0;
        for (int i = 0; i < 630; ++i) {
            wheel->m_Angle += 0.01;
            db.DriveSlave(wheel, pawl);
            ASSERT_TRUE(std::isfinite(pawl->m_Angle));
        }
        EXPECT_EQ(sounds.Count("TICK") - before, on ? 10 : 0);
        EXPECT_EQ(wheel->m_MotionParams[4], 0.0);
        EXPECT_NEAR(g_RatchetLastB, std::fmod(wheel->m_Angle, kTwoPi / 10), 1e-9);
        EXPECT_EQ(pawl->m_OutputAngle, 0.0);  // the pawl only slides
    }
}

// Turning back, the pawl catches the next tooth and from then on is carried
// with the wheel.
TEST_F(RatchetRules, BackwardsThePawlEngagesAndIsCarried)
{
    const double pitch = kTwoPi / 10;
    wheel->m_Angle = wheel->m_OutputAngle = 0.1;
    wheel->m_MotionParams[5] = 0.1;  // the last distance from a tooth
    pawl->m_OutputAngle = 0.0;
    wheel->m_Angle = 0.09;  // f = 0.09 <= 0.1: still free
    db.DriveSlave(wheel, pawl);
    EXPECT_EQ(wheel->m_MotionParams[4], 0.0);
    EXPECT_DOUBLE_EQ(wheel->m_MotionParams[5], 0.09);
    EXPECT_DOUBLE_EQ(pawl->m_OutputAngle, 0.0);
    wheel->m_MotionParams[5] = 0.05;
    wheel->m_Angle = 0.08;  // f = 0.08 > 0.05: the tooth catches
    db.DriveSlave(wheel, pawl);
    EXPECT_EQ(wheel->m_MotionParams[4], 1.0);
    EXPECT_NEAR(pawl->m_OutputAngle, -(pitch + 1e-7 - 0.08), 1e-9);
    const double caught = pawl->m_OutputAngle;
    wheel->m_Angle = 0.03;
    db.DriveSlave(wheel, pawl);
    EXPECT_NEAR(pawl->m_OutputAngle, caught - 0.05, 1e-12);
    EXPECT_EQ(sounds.Total(), 0);
    // The pawl sits on its pivot about the wheel.
    const double a = pawl->m_MotionParams[2] + pawl->m_OutputAngle;
    EXPECT_NEAR(pawl->m_Position.x, 15.0 * std::cos(a), 1e-12);
    EXPECT_NEAR(pawl->m_Position.y, 15.0 * std::sin(a), 1e-12);
}

// Pawl driven (the gravity flag on the pawl): pushing engages and turns the
// wheel with the lever; falling back lets it slide over the teeth.
TEST_F(RatchetRules, APawlDrivenWheelAdvancesOnlyOnThePush)
{
    pawl->m_Partial = 1;
    pawl->m_OutputAngle = pawl->m_PrevPawlAngle = 0.0;
    pawl->m_Slaves.RemoveAll();
    wheel->m_Angle = 0.3;
    wheel->m_MotionParams[5] = 0.0;
    pawl->m_OutputAngle = 0.05;  // push: f = |fmod(0.25, pitch)| > 0: engage
    db.DriveSlave(pawl, wheel);
    EXPECT_EQ(wheel->m_MotionParams[4], 1.0);
    const double engagedAt = wheel->m_Angle;
    EXPECT_GT(engagedAt, 0.3);
    pawl->m_OutputAngle = 0.15;
    db.DriveSlave(pawl, wheel);
    EXPECT_NEAR(wheel->m_Angle, engagedAt + 0.1, 1e-12);
    pawl->m_OutputAngle = 0.1;  // falling back: the wheel stands
    db.DriveSlave(pawl, wheel);
    EXPECT_NEAR(wheel->m_Angle, engagedAt + 0.1, 1e-12);
    EXPECT_EQ(wheel->m_MotionParams[4], 0.0);
    EXPECT_EQ(pawl->m_PrevPawlAngle, 0.1);
}

// A gravity part driving anything else hands over its lever angle.
TEST_F(RatchetRules, AnOtherSlaveTakesTheFollowerAngle)
{
    C3DObject* gear = Add("Gear", 0);
    gear->m_Angle = 0.7;
    C3DObject plain;
    plain.m_Type = 0;
    plain.m_Angle = 1.25;
    plain.m_Phase = 0.5;
    EXPECT_DOUBLE_EQ(db.m_Motion.GravityRatchetStep(&plain, pawl) + pawl->m_Phase, pawl->m_Angle);
    EXPECT_EQ(pawl->m_OutputAngle, 1.25);
}

}  // namespace
