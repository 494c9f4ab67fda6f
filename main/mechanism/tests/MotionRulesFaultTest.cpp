// Fixtures of the faults the rules must survive: missing outline points,
// huge or infinite angles, zero divisors, huge stored counts, cycles of racks
// and stale link indices.
#include <cmath>
#include <limits>

#include "main/mechanism/tests/MotionRulesFixture.h"

namespace {

using namespace rulestest;

constexpr double kInf = std::numeric_limits<double>::infinity();

class RuleFaults : public RulesTest {
protected:
    static void AddPoints(C3DObject* o, int n)
    {
        for (int i = 0; i < n; ++i) o->m_PitchPoints.Add(GLPoint(10.0 + i, i, 0.0, 0.0));
    }
};

// A pawl, grasshopper frame or chronometer wheel without the points the rule
// reads stays where it is.
TEST_F(RuleFaults, MissingOutlinePointsMoveNothing)
{
    C3DObject* wheel = Add("Wheel", 24, 10);
    C3DObject* pawl = Add("Pawl", 24);
    AddPoints(pawl, 3);
    for (BYTE gravity : {0, 1}) {
        SCOPED_TRACE(gravity);
        pawl->m_Partial = gravity;
        wheel->m_Angle = 0.5;
        wheel->m_OutputAngle = 0.2;
        pawl->m_Angle = 0.3;
        pawl->m_OutputAngle = 0.1;
        pawl->m_PrevPawlAngle = 0.0;
        pawl->m_Position = GLPoint(1, 2, 3, 0);
        if (gravity)
            db.DriveSlave(pawl, wheel);
        else
            db.DriveSlave(wheel, pawl);
        EXPECT_DOUBLE_EQ(wheel->m_Angle, 0.5);
        EXPECT_DOUBLE_EQ(pawl->m_Angle, 0.3);
        EXPECT_EQ(wheel->m_OutputAngle, 0.2);
        EXPECT_EQ(pawl->m_OutputAngle, 0.1);
        EXPECT_EQ(pawl->m_PrevPawlAngle, 0.0);
        EXPECT_EQ(pawl->m_Position.x, 1.0);
    }
    EXPECT_EQ(db.m_Motion.PawlAngle(wheel, pawl), 0.3);

    for (int kind : {2, 5, 6}) {
        SCOPED_TRACE(kind);
        C3DObject esc;
        esc.m_Type = 9;
        esc.m_SubType = kind;
        esc.m_Teeth = 30;
        esc.m_Angle = 0.7;
        AddPoints(&esc, kind == 2 ? 4 : 1);
        esc.m_MotionParams[13] = 5.0;
        for (int i = 0; i < 5; ++i) {
            if (kind == 2) db.m_Motion.GrasshopperStep(&esc, 0.1);
            if (kind == 5) db.m_Motion.ChronometerStepA(&esc, 0.1);
            if (kind == 6) db.m_Motion.ChronometerStepB(&esc, 0.1);
        }
        EXPECT_EQ(esc.m_Angle, 0.7);
        EXPECT_EQ(esc.m_MotionParams[0], 0.0);
    }
}

// Wraps reduce in one step: a huge angle ends in range, 2pi stays 2pi, and an
// infinite angle leaves the slave as it was.
TEST_F(RuleFaults, HugeAndInfiniteAnglesDoNotHang)
{
    struct Case {
        double a;
        double lo, hi;
    };
    const Case cases[] = {{kTwoPi, kTwoPi, kTwoPi}, {2 * kTwoPi, kTwoPi, kTwoPi},
                          {-kTwoPi, 0.0, 0.0},      {0.0, 0.0, 0.0},
                          {1e300, 1e-300, kTwoPi},  {-1e300, 0.0, kTwoPi - 1e-300}};
    for (const Case& c : cases) {
        const double w = tessarin::WrapPositive(c.a);
        EXPECT_GE(w, c.lo) << c.a;
        EXPECT_LE(w, c.hi) << c.a;
    }
    EXPECT_TRUE(std::isfinite(LogSpiralRadius(1e300, 2.0, 0.1)));

    C3DObject* m = Add("Functional", 31);
    C3DObject* s = Add("Driven", 31);
    m->m_LobeCount = s->m_LobeCount = 1;
    s->m_MotionParams[0] = 1.0;
    s->m_Angle = 0.25;
    for (int stop : {0, 1, 2}) {
        g_StopCond = stop;
        m->m_Angle = 1e300;
        EXPECT_TRUE(std::isfinite(db.PartialGearAngle(m, s))) << stop;
        m->m_Angle = kInf;
        EXPECT_EQ(db.PartialGearAngle(m, s), 0.25) << stop;
    }

    // The rack's wrap: no length, or an infinite travel, is refused.
    C3DObject* gear = Add("Gear", 0);
    C3DObject* rack = Add("Rack", 17);
    gear->m_PitchRadius = 10.0;
    struct RackCase {
        double half, gearAngle;
    };
    const RackCase racks[] = {{0.0, 3.0}, {-5.0, 3.0}, {50.0, kInf}, {50.0, 1e300}};
    g_StopCond = 0;
    for (const RackCase& c : racks) {
        SCOPED_TRACE(c.half);
        rack->m_TipRadius = c.half;
        rack->m_Position = GLPoint(1, 2, 0, 0);
        gear->m_Angle = c.gearAngle;
        db.DriveSlave(gear, rack);
        EXPECT_TRUE(std::isfinite(rack->m_Position.x));
        if (!std::isfinite(c.gearAngle) || c.half <= 0) EXPECT_EQ(rack->m_Position.x, 1.0);
    }
}

// Zero divisors leave the slave (or the escapement) as it was.
TEST_F(RuleFaults, ZeroDivisorsLeaveTheSlaveUnchanged)
{
    // A gear of pitch radius 0 under a rack.
    C3DObject* rack = Add("Rack", 17);
    C3DObject* pinion = Add("Pinion", 0);
    rack->m_MotionParams[3] = 5.0;
    pinion->m_Angle = 0.4;
    db.DriveSlave(rack, pinion);
    EXPECT_EQ(pinion->m_Angle, 0.4);

    // A ratchet wheel with no teeth.
    C3DObject* wheel = Add("Wheel", 24, 0);
    C3DObject* pawl = Add("Pawl", 24);
    AddPoints(pawl, 4);
    wheel->m_Angle = 1.0;
    pawl->m_Angle = 0.3;
    db.DriveSlave(wheel, pawl);
    EXPECT_DOUBLE_EQ(pawl->m_Angle, 0.3);

    // Centrodes: no master lobes, and a radius equal to the centre distance.
    C3DObject* m = Add("Circle", 12);
    C3DObject* s = Add("Partner", 12);
    m->m_LobeAsymmetry = s->m_LobeAsymmetry = 1.0;
    m->m_CurveScale = s->m_CurveScale = 3.0;
    m->m_LobeCount = 0;
    s->m_LobeCount = 1;
    s->m_Position = GLPoint(3.0, 0, 0, 0);
    m->m_Angle = 0.5;
    s->m_Angle = 0.125;
    EXPECT_EQ(db.CentrodeAngle(m, s), 0.125);
    m->m_LobeCount = 1;  // circles of radius 3 at distance 3
    EXPECT_EQ(db.CentrodeAngle(m, s), 0.125);

    // A functional gear whose pitch curve reaches the partner's centre.
    C3DObject* f = Add("Functional", 31);
    C3DObject* g = Add("Driven", 31);
    f->m_LobeCount = g->m_LobeCount = 1;
    g->m_Position = GLPoint(5.0, 0, 0, 0);
    g->m_Angle = 0.75;
    CircleCurve(f, 5.0);
    f->m_Angle = 1.0;
    EXPECT_EQ(db.PartialGearAngle(f, g), 0.75);

    // Escapements: Graham with 2A - e4 = 0, recoil with 2A = 0, the pendulum
    // kind with e2 - e3 = 0 in its falling impulse.
    for (int kind : {3, 4}) {
        C3DObject esc;
        esc.m_Type = 9;
        esc.m_Teeth = 30;
        esc.m_Angle = 0.6;
        esc.m_MotionParams[0] = 0.5;
        if (kind == 3) db.m_Motion.DeadBeatStep(&esc, 0.01);
        if (kind == 4) db.m_Motion.RecoilStep(&esc, 0.01);
        EXPECT_EQ(esc.m_Angle, 0.6) << kind;
        EXPECT_EQ(esc.m_MotionParams[0], 0.5) << kind;
    }
    C3DObject pend;
    pend.m_Type = 9;
    pend.m_Teeth = 30;
    pend.m_MotionParams[1] = 0.5;
    pend.m_MotionParams[6] = 0.1;
    pend.m_MotionParams[7] = 0.3;
    db.m_Motion.PendulumEscapementStep(&pend, 0.1);  // first swing, positive
    ASSERT_TRUE(std::isfinite(pend.m_Angle));
    const double before = pend.m_Angle;
    pend.m_MotionParams[1] = 0.0;  // the swing falls to 0 = e2 = e3
    db.m_Motion.PendulumEscapementStep(&pend, 0.1);
    EXPECT_EQ(pend.m_Angle, before);
}

// Stored counts bound the walks: a huge tooth count or lobe ratio from a file
// is refused at once.
TEST_F(RuleFaults, HugeStoredCountsAreRefused)
{
    C3DObject* m = Add("Partial", 0, 1e12);
    C3DObject* cage = Add("Cage", 3, 10);
    m->m_SubType = 1;
    m->m_Angle = 0.5;
    cage->m_Angle = 0.2;
    db.DriveSlave(m, cage);
    EXPECT_NEAR(cage->m_Angle, 0.2, 1e-12);
    EXPECT_EQ(cage->m_MotionParams[0], 0.0);

    C3DObject* c = Add("Centrode", 12);
    C3DObject* ring = Add("Ring", 12);
    c->m_LobeCount = 1;
    ring->m_LobeCount = 1e9;
    ring->m_Internal = 1;
    ring->m_Position = GLPoint(1, 0, 0, 0);
    c->m_Angle = 0.5;
    ring->m_Angle = 0.3;
    EXPECT_EQ(db.CentrodeAngle(c, ring), 0.3);
}

// A chain of racks that closes on itself is walked once round.
TEST_F(RuleFaults, ACycleOfRacksIsWalkedOnce)
{
    C3DObject* gear = Add("Gear", 0);
    C3DObject* first = Add("First", 17);
    C3DObject* second = Add("Second", 17);
    gear->m_PitchRadius = 10.0;
    first->m_TipRadius = 50.0;
    second->m_TipRadius = 30.0;
    Link(gear, first);
    Link(first, second);
    Link(second, first);
    Link(second, second);
    gear->m_Angle = 1.0;
    db.DriveSlave(gear, first);
    EXPECT_EQ(first->m_MotionParams[6], 110.0);
    EXPECT_EQ(first->m_MotionParams[4], 0.0);
    EXPECT_EQ(second->m_MotionParams[4], 80.0);
    EXPECT_NEAR(second->m_Position.x, first->m_Position.x - 80.0, 1e-9);
}

// Escapement parts are found by their links' names: a stale index neither
// moves the object that now stands there nor costs the link.
TEST_F(RuleFaults, StaleLinkIndicesAreResolvedByName)
{
    for (int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        db.RemoveAllObjects();
        tessarin::ResetEscapementState();
        C3DObject* w = Add("Escape", 9, 30);
        w->m_SubType = kind;
        w->m_MotionParams[2] = 0.1;
        C3DObject* bystander = Add("Bystander", 16);
        bystander->m_SubType = 11;
        C3DObject* pallet = Add("Pallet", 16);
        pallet->m_SubType = 11;
        Link(w, pallet, 0, 1);   // index of the bystander: stale
        Link(w, pallet, 0, 99);  // beyond the list
        w->m_Slaves.Add("Gone", 0, 0);
        db.m_pSelected = w;
        db.RotateSelected(0.05);
        EXPECT_EQ(w->m_Slaves.GetSize(), 3);
        EXPECT_EQ(pallet->m_Angle, w->m_MotionParams[1]);
        EXPECT_NE(pallet->m_Angle, 0.0);
        EXPECT_EQ(bystander->m_Angle, 0.0);
    }
}

}  // namespace
