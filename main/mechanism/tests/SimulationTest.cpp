/*
 * Drives small gear trains and checks the angles, period ratios and redraws that come out. Some
 * tests call DriveSlave on a single pair to pin down the rule for each type; others link objects
 * by name and call RotateSelected, which moves the selected object and passes the motion down the
 * links. TestDatabase replaces two rules so that a test can block a step, make a rule fail or see
 * which pins were carried round. The propagation keeps its state in the globals g_SimBlocked and
 * g_SimDepth, so the fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/Simulation.h"

namespace {

// Differs from pi by about 2e-10, far more than the 1e-12 tolerances below. The expected angles
// therefore need this exact value; a more precise pi would make them fail.
constexpr double kPi = 3.1415926538;

// Lives outside the fixture because the Redraw callback captures nothing and so cannot reach a
// member.
int g_redraws = 0;

// A database whose functional-gear rule blocks beyond a limit, as an end of
// travel does, and which records the pins it was asked to carry round a cage.
class TestDatabase : public C3DDatabase {
public:
    // High enough that no test reaches it by accident; a test lowers it to provoke a block.
    double limit = 1e9;
    bool cannotIntegrate = false;
    std::vector<C3DObject*> orbited;
    double PartialGearAngle(C3DObject* master, C3DObject* slave) override
    {
        // Comes before the limit check, so a failed integration never raises the block flag as
        // well.
        if (cannotIntegrate) return std::nan("");
        // The flag is the only sign of a block: an angle is still returned, and a master exactly
        // at the limit passes.
        if (master->m_Angle > limit) g_SimBlocked = true;
        return master->m_Angle + slave->m_Phase;
    }
    // Records the pin without moving it, so in these tests a pin's position says nothing about the
    // cage.
    void OrbitOnCage(C3DObject*, C3DObject* pin) override { orbited.push_back(pin); }
};

class Simulation : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_SimBlocked = false;
        g_SimDepth = 0;
        g_redraws = 0;
        GetMechanismServices().Redraw = [](bool) { ++g_redraws; };
    }
    // The callback is global and would otherwise go on counting for tests outside this fixture.
    void TearDown() override { GetMechanismServices().Redraw = nullptr; }

    C3DObject* Add(const char* name, int type, double teeth = 20.0)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_Teeth = teeth;
        db.AddObject(o);
        return o;
    }
    // The link holds the slave's name as it is now, with -1 for the index. Link after Add, and do
    // not rename the slave afterwards, or the link no longer finds it.
    static void Link(C3DObject* m, C3DObject* s, int kind = 0)
    {
        m->m_Slaves.Add(s->m_Name, kind, -1);
    }

    TestDatabase db;
};

// One pair per rule class: master of 20 teeth at angle 0 and then 0.3, slave of
// 40 teeth placed at 0.2, master period ratio 1.5. The angle at 0 shows the
// class's base, the difference its sense and ratio.
TEST_F(Simulation, DriveSlaveRuleClassesByTable)
{
    // The tooth ratio 20/40. It gives bPlus = 0.2 * 1.5 = 0.3 and bMinus = 0.2 * 0.5 = 0.1.
    const double f = 0.5;
    const double phi = 0.2;
    const double bPlus = phi * (1 + f);
    const double bMinus = phi * (1 - f);
    const double kUnchanged = 7.0;  // the slave's angle before, for classes that leave it
    struct Case {
        const char* what;
        int slaveType;
        int masterType;
        bool masterInternal, slaveInternal;
        double base;   // slave angle with the master at 0
        double slope;  // change of the slave per unit turn of the master
        double period;
    };
    // In the first row the slave starts at 0.3 + pi - pi/40, about 3.3631, and turns back by half
    // the master's angle. An internal gear on either side of a type 0 pair makes both turn the
    // same way. A period of 3.0 is the master's 1.5 times 40/20; 1.5 is passed on unchanged.
    const Case cases[] = {
        {"A involute", 0, 0, false, false, bPlus + kPi - kPi / 40, -f, 3.0},
        {"A internal slave", 0, 0, false, true, bMinus, f, 3.0},
        {"A internal master", 0, 0, true, false, bMinus, f, 3.0},
        {"B spur", 1, 0, false, false, bPlus + kPi, -f, 3.0},
        {"B internal master", 1, 0, true, false, bMinus, f, 3.0},
        {"C cage", 3, 0, false, false, bPlus + kPi, -f, 3.0},
        {"D indicator", 7, 0, false, false, bPlus, 1.0, 1.5},
        {"E pendulum", 10, 0, false, false, kUnchanged, 0.0, 1.0},
        {"G pulley", 13, 0, false, false, bPlus, f, 3.0},
        {"G sprocket", 14, 0, false, false, bPlus, f, 3.0},
        {"H part", 16, 0, false, false, kUnchanged, 0.0, 1.5},
        {"I rack", 17, 1, false, false, kUnchanged, 0.0, 1.0},
        {"M default", 2, 0, false, false, kPi / 40 + kPi + bPlus, -f, 3.0},
        {"M internal slave", 18, 0, false, true, kPi / 40 + kPi + bPlus, f, 3.0},
        {"M from 32 up", 40, 0, false, false, kPi / 40 + kPi + bPlus, -f, 3.0},
    };
    for (const Case& c : cases) {
        double angles[2];
        double period = 0;
        // Each run builds new objects, so the second angle cannot depend on the first.
        for (int k = 0; k < 2; ++k) {
            C3DObject m, s;
            m.m_Type = c.masterType;
            m.m_Teeth = 20;
            m.m_Internal = c.masterInternal;
            m.m_PeriodRatio = 1.5;
            m.m_PitchRadius = 10;
            m.m_Angle = k * 0.3;
            s.m_Type = c.slaveType;
            s.m_Teeth = 40;
            s.m_Internal = c.slaveInternal;
            s.m_Phase = phi;
            // A class that leaves the angle alone shows this 7.0 in both runs, hence a slope of 0.
            s.m_Angle = kUnchanged;
            s.m_Position = GLPoint(30, 0, 0, 0);
            db.DriveSlave(&m, &s);
            angles[k] = s.m_Angle;
            period = s.m_PeriodRatio;
        }
        EXPECT_NEAR(angles[0], c.base, 1e-12) << c.what;
        EXPECT_NEAR((angles[1] - angles[0]) / 0.3, c.slope, 1e-12) << c.what;
        EXPECT_DOUBLE_EQ(period, c.period) << c.what;
    }
}

// The classes that hand over to a rule set the period ratio themselves.
TEST_F(Simulation, DriveSlaveRuleEntryClassesSetThePeriodRatio)
{
    struct Case {
        const char* what;
        int slaveType;
        int masterType;
        int masterSubType;
        double period;
    };
    // Only the period is compared here. The lobed pairs scale it by lobes, 1.5 * 2 / 4 = 0.75,
    // although their teeth would give 3.0; the Geneva pair goes by teeth, 1.5 * 40 / 20 = 3.0.
    const Case cases[] = {
        {"C under a partial gear", 3, 0, 1, 1.5},
        {"F centrode", 12, 12, 0, 1.5 * 2.0 / 4.0},
        {"J Geneva", 23, 16, 0, 3.0},
        {"K gravity ratchet", 24, 24, 0, 1.5},
        {"L functional", 31, 31, 0, 1.5 * 2.0 / 4.0},
        {"A under a rack", 0, 17, 0, 1.0},
    };
    for (const Case& c : cases) {
        C3DObject m, s;
        m.m_Type = c.masterType;
        m.m_SubType = c.masterSubType;
        m.m_Teeth = 20;
        m.m_LobeCount = 2;
        m.m_PeriodRatio = 1.5;
        s.m_Type = c.slaveType;
        s.m_Teeth = 40;
        s.m_LobeCount = 4;
        db.DriveSlave(&m, &s);
        EXPECT_DOUBLE_EQ(s.m_PeriodRatio, c.period) << c.what;
    }
    // An equal centrode pair mirrors the master about twice the placement angle,
    // half a lobe on for an even lobe count.
    C3DObject m, s;
    // With two lobes one lobe spans pi, so half a lobe adds pi/2 and the slave lands at 0.2 - 0.4
    // + pi/2, about 1.3708.
    m.m_Type = 12;
    m.m_LobeCount = 2;
    m.m_Angle = 0.4;
    s.m_Type = 12;
    s.m_SubType = 2;
    s.m_LobeCount = 2;
    s.m_Phase = 0.1;
    db.DriveSlave(&m, &s);
    EXPECT_NEAR(s.m_Angle, 0.2 - 0.4 + kPi / 2, 1e-12);
}

TEST_F(Simulation, DriveSlaveSpecialMasters)
{
    C3DObject shaft, gear;
    shaft.m_Type = 4;
    shaft.m_Angle = 0.7;
    // A marker value: a shaft hands on its angle but must leave the slave's period ratio alone.
    gear.m_PeriodRatio = 9;
    db.DriveSlave(&shaft, &gear);
    EXPECT_EQ(gear.m_Angle, 0.7);
    EXPECT_EQ(gear.m_PeriodRatio, 9);

    C3DObject ratchet;
    ratchet.m_Type = 24;
    // This slave follows the ratchet's output angle, not its m_Angle.
    ratchet.m_OutputAngle = -0.3;
    db.DriveSlave(&ratchet, &gear);
    EXPECT_EQ(gear.m_Angle, -0.3);

    C3DObject pendulum, bob;
    pendulum.m_Type = 10;
    pendulum.m_Position = GLPoint(1, 1, 0, 0);
    pendulum.m_Angle = kPi / 2;  // hangs along +x
    // The bob is 5 below the pivot in x and y. Turned to +x it lands at (1 + 5, 1); the height of
    // 5 must not count, or the arm would be 7.07 long.
    bob.m_Position = GLPoint(1, -4, 5, 0);
    db.DriveSlave(&pendulum, &bob);
    EXPECT_NEAR(bob.m_Position.x, 6, 1e-9);
    EXPECT_NEAR(bob.m_Position.y, 1, 1e-9);
    EXPECT_EQ(bob.m_Position.z, 5);
    EXPECT_NEAR(bob.m_Angle, kPi / 2, 1e-9);
}

// A zero tooth or lobe count leaves the slave exactly as it was.
TEST_F(Simulation, ZeroCountsLeaveTheSlaveUnchanged)
{
    struct Case {
        int slaveType;
        int masterType;
        double masterTeeth, slaveTeeth, masterLobes, slaveLobes;
    };
    // Each row has a zero in a count its rule depends on. The row with slave type 16 under master
    // type 3 is a cage pin, which must not be sent round the cage either.
    const Case cases[] = {
        {0, 0, 20, 0, 1, 1}, {0, 0, 0, 20, 1, 1},  {1, 0, 20, 0, 1, 1},  {3, 0, 20, 0, 1, 1},
        {7, 0, 20, 0, 1, 1}, {13, 0, 0, 20, 1, 1}, {16, 3, 20, 0, 1, 1}, {23, 0, 20, 0, 1, 1},
        {2, 0, 20, 0, 1, 1}, {12, 12, 1, 1, 0, 2}, {12, 12, 1, 1, 2, 0}, {31, 31, 1, 1, 2, 0},
    };
    for (const Case& c : cases) {
        C3DObject m, s;
        m.m_Type = c.masterType;
        m.m_Teeth = c.masterTeeth;
        m.m_LobeCount = c.masterLobes;
        m.m_Angle = 0.5;
        s.m_Type = c.slaveType;
        s.m_SubType = 2;
        s.m_Teeth = c.slaveTeeth;
        s.m_LobeCount = c.slaveLobes;
        s.m_Angle = 0.25;
        // The angle and the period ratio start at values that a rule would hardly produce, so a
        // partial write shows up.
        s.m_PeriodRatio = 2.0;
        s.m_Position = GLPoint(3, 4, 0, 0);
        db.DriveSlave(&m, &s);
        EXPECT_EQ(s.m_Angle, 0.25) << "slave type " << c.slaveType;
        EXPECT_EQ(s.m_PeriodRatio, 2.0) << "slave type " << c.slaveType;
        EXPECT_TRUE(db.orbited.empty());
    }
    // A rule that cannot integrate its pair answers NaN: nothing is written.
    db.cannotIntegrate = true;
    C3DObject m, s;
    m.m_Type = s.m_Type = 31;
    m.m_LobeCount = s.m_LobeCount = 1;
    s.m_Angle = 0.25;
    s.m_PeriodRatio = 2.0;
    db.DriveSlave(&m, &s);
    EXPECT_EQ(s.m_Angle, 0.25);
    EXPECT_EQ(s.m_PeriodRatio, 2.0);
}

TEST_F(Simulation, TheTrainFollowsGearToGearShaftAndCagePins)
{
    C3DObject* driver = Add("Driver", 0, 20);
    C3DObject* wheel = Add("Wheel", 0, 40);
    C3DObject* shaft = Add("Shaft", 4);
    C3DObject* onShaft = Add("OnShaft", 1);
    C3DObject* bevel = Add("Bevel", 0);
    C3DObject* cage = Add("Cage", 3, 10);
    C3DObject* pin = Add("Pin", 16, 10);
    wheel->m_Position = GLPoint(30, 0, 0, 0);
    Link(driver, wheel);
    Link(wheel, Add("Ghost", 0));
    Link(wheel, shaft, 1);
    Link(shaft, onShaft, 1);
    // This style together with an axis along x, off the shaft's own, is what makes the bevel turn
    // the other way.
    bevel->m_GearStyle = 4;
    bevel->m_Axis = GLPoint(1, 0, 0, 0);
    Link(shaft, bevel, 1);
    Link(driver, cage);
    Link(cage, pin, 3);
    db.DeleteObject(
        db.FindObject("Ghost"));  // its link is gone; names that never existed are skipped
    // Placed first, so the walk must get past a name it cannot find and still reach the shaft
    // behind it.
    wheel->m_Slaves.InsertAt(0, CSlaveLink{"Nobody", 0, -1});
    db.m_pSelected = driver;
    g_redraws = 0;

    // A step of zero puts every gear at its meshing angle, which includes fixed offsets such as
    // pi. Only differences from this state show the effect of the next step.
    db.RotateSelected(0.0);
    const double w0 = wheel->m_Angle, s0 = onShaft->m_Angle, b0 = bevel->m_Angle;
    db.RotateSelected(0.1);
    EXPECT_NEAR(driver->m_Angle, 0.1, 1e-15);
    // The wheel has twice the driver's teeth: it turns back by 0.1 * 20/40 = 0.05, and its period
    // ratio is 1 * 40/20 = 2.
    EXPECT_NEAR(wheel->m_Angle - w0, -0.05, 1e-12);
    EXPECT_DOUBLE_EQ(wheel->m_PeriodRatio, 2.0);
    EXPECT_DOUBLE_EQ(shaft->m_Angle, wheel->m_Angle);
    EXPECT_NEAR(onShaft->m_Angle - s0, -0.05, 1e-12);  // exactly the master's step
    EXPECT_NEAR(bevel->m_Angle - b0, 0.05, 1e-12);     // a bevel off the shaft's axis turns back
    EXPECT_DOUBLE_EQ(onShaft->m_PeriodRatio, 2.0);
    ASSERT_FALSE(db.orbited.empty());
    EXPECT_EQ(db.orbited.back(), pin);
    EXPECT_NEAR(pin->m_Angle, cage->m_Angle, 1e-12);  // equal teeth, placed at 0
    EXPECT_EQ(g_redraws, 2);
    EXPECT_EQ(g_SimDepth, 0);
}

TEST_F(Simulation, ABlockedStepIsTakenBackAndTheTrainDrivenAgain)
{
    C3DObject* driver = Add("Driver", 0, 20);
    C3DObject* before = Add("Before", 0, 20);
    C3DObject* functional = Add("Functional", 31);
    C3DObject* after = Add("After", 0, 20);
    // A zero lobe count would make the rule leave the pair alone, and the block would never be
    // raised.
    functional->m_LobeCount = driver->m_LobeCount = 1;
    // The order of the links matters: this gear has already moved when the functional gear blocks
    // the step, so taking back the driver alone would leave it out of mesh.
    Link(driver, before);
    Link(driver, functional);
    Link(driver, after);
    db.m_pSelected = driver;
    // The first step ends at 0.2 and passes; the second would end at 0.4 and is refused.
    db.limit = 0.25;
    db.RotateSelected(0.2);
    const double beforeAt02 = before->m_Angle;
    db.RotateSelected(0.2);  // to 0.4: beyond the limit, blocked
    EXPECT_NEAR(driver->m_Angle, 0.2, 1e-15);
    EXPECT_DOUBLE_EQ(before->m_Angle, beforeAt02);  // driven again from the restored angle
    // A flag left standing would stop the propagation of the next step.
    EXPECT_FALSE(g_SimBlocked);
    EXPECT_EQ(g_SimDepth, 0);
}

TEST_F(Simulation, AnEscapeWheelOfSubTypeZeroStandsButDrivesItsSlaves)
{
    C3DObject* wheel = Add("Escape", 9);
    wheel->m_SubType = 0;
    wheel->m_Angle = 0.5;
    C3DObject* gear = Add("Gear", 0, 20);
    Link(wheel, gear);
    db.m_pSelected = wheel;
    db.RotateSelected(0.1);
    EXPECT_EQ(wheel->m_Angle, 0.5);
    // The wheel keeps its 0.5, yet the walk still runs: with 20 teeth on both sides the gear gets
    // 1 * 20/20.
    EXPECT_DOUBLE_EQ(gear->m_PeriodRatio, 1.0);
    EXPECT_NE(gear->m_Angle, 0.0);
}

TEST_F(Simulation, AnEmptyProjectDoesNothing)
{
    db.RotateSelected(0.1);
    // With no object to turn, the step must end before it asks for a redraw.
    EXPECT_EQ(g_redraws, 0);
}

TEST_F(Simulation, ACycleIsCutAtTheDepthLimitEveryStep)
{
    C3DObject* a = Add("A", 0, 20);
    C3DObject* b = Add("B", 0, 20);
    Link(a, b);
    Link(b, a);
    db.m_pSelected = a;
    for (int step = 0; step < 2; ++step) {
        db.RotateSelected(0.01);
        // Depths 0 to 500 each drive one slave, which makes 501 calls. The second step gives the
        // same number, so the count starts afresh with each step.
        EXPECT_EQ(tessarin::SimDriveCalls(), 501);
        EXPECT_EQ(g_SimDepth, 0);
    }
}

// A cycle with fan-out doubles its calls at every turn; the budget ends the
// step in bounded time instead of 2^500 calls.
TEST_F(Simulation, ACycleWithFanOutStopsAtTheDriveBudget)
{
    C3DObject* a = Add("A", 0, 20);
    C3DObject* b = Add("B", 0, 20);
    C3DObject* c = Add("C", 0, 20);
    Link(a, b);
    Link(a, c);
    Link(b, a);
    Link(c, a);
    db.m_pSelected = a;
    const auto t0 = std::chrono::steady_clock::now();
    db.RotateSelected(0.01);
    db.RotateSelected(0.01);
    const auto took = std::chrono::steady_clock::now() - t0;
    // The count stops exactly at the budget, in the second step as well.
    EXPECT_EQ(tessarin::SimDriveCalls(), tessarin::kSimDriveBudget);
    // A generous bound, meant to catch runaway growth rather than to measure speed.
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_EQ(g_SimDepth, 0);
    // c comes second in a's list, so it moves only after a branch through b has returned.
    EXPECT_NE(c->m_Angle, 0.0);
}

TEST_F(Simulation, SortDrawKeysIsDescendingStableAndPutsPlatesLast)
{
    struct Case {
        std::vector<double> keys;
        std::vector<int> order;
    };
    // Equal keys keep their input order: in the fourth row the three keys of 2.0 stay as 0, 2, 4
    // behind the 5.0. The key -999999.0 marks a plate and sorts behind even 0.0.
    const Case cases[] = {
        {{}, {}},
        {{1.0}, {0}},
        {{1.0, 3.0, 2.0}, {1, 2, 0}},
        {{2.0, -999999.0, 2.0, 5.0, 2.0}, {3, 0, 2, 4, 1}},
        {{-999999.0, -999999.0, 0.0}, {2, 0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<DrawKey> keys;
        // The index holds the input position, which is what lets the result show whether equal
        // keys were swapped.
        for (size_t i = 0; i < c.keys.size(); ++i) keys.push_back({static_cast<int>(i), c.keys[i]});
        // For the empty row the count is 0 and data() may be null, so the sort must not touch the
        // pointer then.
        SortDrawKeys(static_cast<int>(keys.size()), keys.data());
        std::vector<int> got;
        for (const DrawKey& k : keys) got.push_back(k.index);
        EXPECT_EQ(got, c.order);
    }
}

}  // namespace
