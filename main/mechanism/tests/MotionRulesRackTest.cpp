// Racks driven by gears, gears driven by racks, chains of racks and the end of
// travel under each blockage setting.
#include "main/mechanism/tests/MotionRulesFixture.h"

namespace {

using namespace rulestest;

class RackRules : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        gear = Add("Gear", 0);
        gear->m_PitchRadius = 10.0;
        rack = Add("Rack", 17);
        rack->m_TipRadius = 50.0;
        rack->m_Phase = kPi / 2;  // the rack sits above the gear, running along x
        Link(gear, rack);
        db.m_pSelected = gear;
    }
    C3DObject* gear = nullptr;
    C3DObject* rack = nullptr;
};

// Half length 50 under a gear of pitch radius 10: travel 10 x the gear angle.
TEST_F(RackRules, TravelWrapStopAndReverseAtTheEnd)
{
    struct Case {
        const char* what;
        int stopCond;
        double gearAngle;
        double travel;  // stored travel (unchanged from 7 when the rack did not move)
        double x;       // rack position along its direction
        bool blocked, reversed, message;
    };
    const Case cases[] = {
        {"in travel", 0, 1.0, 10.0, 10.0, false, false, false},
        {"backwards", 1, -4.9, -49.0, -49.0, false, false, false},
        {"loop jumps back by 100", 0, 6.0, 60.0, -40.0, false, false, false},
        {"loop below", 0, -5.5, -55.0, 45.0, false, false, false},
        {"loop far out", 0, 26.0, 260.0, -40.0, false, false, false},
        {"stop", 1, 5.1, 7.0, 3.0, true, false, true},
        {"reverse is silent", 2, -5.1, 7.0, 3.0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Messages().clear();
        g_SimBlocked = g_SimReverse = false;
        g_StopCond = c.stopCond;
        rack->m_MotionParams[3] = 7.0;
        rack->m_Position = GLPoint(3.0, 10.0, 0.0, 0.0);
        gear->m_Angle = c.gearAngle;
        db.DriveSlave(gear, rack);
        EXPECT_NEAR(rack->m_MotionParams[3], c.travel, 1e-9);
        EXPECT_NEAR(rack->m_Position.x, c.x, 1e-8);  // cos of the program's pi/2
        EXPECT_NEAR(rack->m_Position.y, 10.0, 1e-9);
        EXPECT_EQ(rack->m_MotionParams[6], 50.0);
        EXPECT_EQ(rack->m_MotionParams[7], 50.0);
        EXPECT_EQ(g_SimBlocked, c.blocked);
        EXPECT_EQ(g_SimReverse, c.reversed);
        ASSERT_EQ(Messages().size(), c.message ? 1u : 0u);
        if (c.message) EXPECT_EQ(Messages()[0], CString("End of rack. Sim Stopped."));
        EXPECT_EQ(Stops(), c.stopCond == 1 && c.blocked ? 1 : 0);
        Stops() = 0;
    }
}

// With "Stop" the step is taken back: the gear is back at its angle and the
// rack where that angle puts it.
TEST_F(RackRules, AStoppedStepIsTakenBack)
{
    g_StopCond = 1;
    gear->m_Angle = 4.9;
    db.RotateSelected(0.2);
    EXPECT_DOUBLE_EQ(gear->m_Angle, 4.9);
    EXPECT_NEAR(rack->m_MotionParams[3], 49.0, 1e-9);
    EXPECT_NEAR(rack->m_Position.x, 49.0, 1e-8);
    EXPECT_EQ(Stops(), 1);
}

// A second rack chained on: the limits grow by twice its half length on its
// side, its chain offset is the sum of the half lengths, and it is carried at
// that distance from the first, against its own direction unless handed.
TEST_F(RackRules, ChainedRacks)
{
    for (int hand = 0; hand < 2; ++hand) {
        SCOPED_TRACE(hand);
        C3DObject* second = Add(hand ? "Second-h" : "Second", 17);
        second->m_TipRadius = 30.0;
        second->m_Hand = static_cast<BYTE>(hand);
        rack->m_Slaves.RemoveAll();
        Link(rack, second);
        gear->m_Angle = 2.0;
        db.DriveSlave(gear, rack);
        EXPECT_EQ(rack->m_MotionParams[6], hand ? 50.0 : 110.0);
        EXPECT_EQ(rack->m_MotionParams[7], hand ? 110.0 : 50.0);
        EXPECT_EQ(second->m_MotionParams[4], hand ? -80.0 : 80.0);
        EXPECT_EQ(second->m_MotionParams[6], rack->m_MotionParams[6]);
        EXPECT_EQ(second->m_MotionParams[7], rack->m_MotionParams[7]);
        EXPECT_EQ(second->m_MotionParams[3], 20.0);
        EXPECT_NEAR(second->m_Position.x, rack->m_Position.x + (hand ? 80.0 : -80.0), 1e-9);
        EXPECT_NEAR(second->m_Position.y, rack->m_Position.y, 1e-9);
        // Travel past the first rack's own end stays in the chain's limits.
        g_StopCond = 1;
        gear->m_Angle = hand ? -10.0 : 10.0;
        db.DriveSlave(gear, rack);
        EXPECT_FALSE(g_SimBlocked);
        g_StopCond = 0;
    }
}

// The gear follows the rack's travel; its end is inclusive above and
// exclusive below.
TEST_F(RackRules, GearDrivenByARack)
{
    C3DObject* pinion = Add("Pinion", 0);
    pinion->m_PitchRadius = 10.0;
    pinion->m_MotionParams[1] = 2.0;  // reference
    rack->m_MotionParams[6] = 50.0;
    rack->m_MotionParams[7] = 50.0;
    rack->m_MotionParams[4] = 0.0;
    struct Case {
        double travel;
        bool stops;
    };
    const Case cases[] = {
        {12.0, false}, {51.999, false}, {52.0, true}, {-48.0, false}, {-48.001, true}};
    g_StopCond = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.travel);
        g_SimBlocked = false;
        Stops() = 0;
        rack->m_MotionParams[3] = c.travel;
        db.DriveSlave(rack, pinion);
        EXPECT_NEAR(pinion->m_Angle, (c.travel - 2.0) / 10.0, 1e-12);
        EXPECT_EQ(g_SimBlocked, c.stops);
        EXPECT_EQ(Stops(), c.stops ? 1 : 0);
    }
    g_StopCond = 2;
    g_SimBlocked = false;
    rack->m_MotionParams[3] = 60.0;
    db.DriveSlave(rack, pinion);
    EXPECT_TRUE(g_SimBlocked);
    EXPECT_TRUE(g_SimReverse);
    EXPECT_NEAR(pinion->m_Angle, 5.8, 1e-12);  // keeps the angle just computed
}

}  // namespace
