// The gear train turned headless: how each pairing carries the driver's step,
// the driver's reverse and swing, the two pendulum escapements with their
// ticks, the ratchet's pawl, crank links and the follower tables.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "older/engine/MechanismEngine.h"
#include "older/engine/Simulation.h"
#include "platform/core/SoundSink.h"
#include "platform/testing/TempDir.h"

namespace {

// The three constants agree with one another, but kPi lies about 2e-10 above the value behind
// std::acos and std::atan2. A comparison that mixes the two needs a tolerance such as 1e-9 rather
// than 1e-12.
constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kDeg = 0.01745329252111111;

// Every test works on the one global mechanism, so the fixture empties it both before and after a
// test. Nothing here may rely on parts or settings left by another test.
class Simulation : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Mechanism.Clear();
        tessarina::ResetSimulationState();
        // An empty set of follower functions is the starting point. Tests that need a table entry,
        // a Geneva or a radius function assign their own.
        tessarina::FollowerSeam() = tessarina::FollowerFunctions();
    }
    void TearDown() override
    {
        g_Mechanism.Clear();
        // The driver flags are put back by hand because the swing test leaves m_swingBack as its
        // last sweep had it, and a failed ASSERT there would also leave m_swing set.
        g_Mechanism.m_reverse = g_Mechanism.m_swing = g_Mechanism.m_swingBack = false;
        tessarina::ResetSimulationState();
        // The functions installed by some tests capture that test's local variables by reference.
        // They must be dropped here, or a later call would write to variables that no longer
        // exist.
        tessarina::FollowerSeam() = tessarina::FollowerFunctions();
    }
    // The mechanism's part list holds the new part and no test deletes it. After e.Clear() the
    // tests add new parts instead of using the earlier pointers. The order of the calls matters,
    // since it fixes the part indexes and which masters count as earlier.
    GearSolid* Add(const char* name, const char* master, double teeth, int kind = 0)
    {
        auto* p = new GearSolid;
        p->m_name = name;
        p->m_masterName = master;
        p->m_kind = kind;
        p->m_profile.m_teeth = teeth;
        // Parts start out in mesh with their master. A test sets this to 1 for a part that shares
        // the master's shaft.
        p->m_onMasterShaft = 0;
        g_Mechanism.m_parts.Add(p);
        // Each test adds its driver first, so index 0 is right. A driver already chosen is left
        // alone.
        if (g_Mechanism.m_driverPart < 0) g_Mechanism.m_driverPart = 0;
        return p;
    }
    MechanismEngine& e = g_Mechanism;
    platform::testing::SandboxHome home;
    platform::CountingSoundSink sounds;
};

TEST_F(Simulation, EachPairingCarriesTheDriversStepByItsRatioAndDirection)
{
    // The ratio is the driver's 20 teeth over the follower's, negative for two external gears and
    // positive when either one is internal or the pair is a pulley or sprocket. On a shared shaft
    // the teeth don't count: 40 teeth still give 1.0.
    struct Case {
        const char* what;
        double teeth;
        bool followerInternal, driverInternal;
        int family;
        bool coaxial, opposite;
        double ratio;
    } const cases[] = {
        {"20 on 40", 40, false, false, 0, false, false, -0.5},
        {"internal 40 follower", 40, true, false, 0, false, false, 0.5},
        {"internal driver", 40, false, true, 0, false, false, 0.5},
        {"pulley", 40, false, false, 1, false, false, 0.5},
        {"sprocket", 10, false, false, 2, false, false, 2.0},
        {"same shaft", 40, false, false, 0, true, false, 1.0},
        {"shaft of opposite axis", 40, false, false, 0, true, true, -1.0},
    };
    for (const Case& c : cases) {
        e.Clear();
        GearSolid* d = Add("A", "None", 20);
        d->m_profile.m_internal = c.driverInternal;
        GearSolid* s = Add("B", "A", c.teeth);
        s->m_profile.m_internal = c.followerInternal;
        s->m_profile.m_family = c.family;
        s->m_onMasterShaft = c.coaxial ? 1 : 0;
        // The driver keeps its default axis, and this one has to count as opposed to it, so 0.4 on
        // the driver becomes -0.4 here.
        if (c.opposite) s->m_axis = GLPoint(0, 0, 1, 0);
        // Two steps show that angles add up: the driver reaches 0.4 and a 40-tooth external
        // follower -0.2.
        StepMechanism(e, 0.2);
        StepMechanism(e, 0.2);
        EXPECT_NEAR(d->m_angle, 0.4, 1e-12) << c.what;
        EXPECT_NEAR(s->m_angle, 0.4 * c.ratio, 1e-12) << c.what;
        // Speed carries no sign: the external pair has 20 / 40 = 0.5 although its angle runs
        // backward. Coaxial parts are left out, as the tooth ratio does not apply to them.
        if (!c.coaxial) EXPECT_NEAR(s->m_speed, 20 / c.teeth, 1e-12) << c.what;
    }
}

TEST_F(Simulation, RacksEarlierFollowersAndRatchetDriversFollowTheirOwnRules)
{
    GearSolid* d = Add("A", "None", 20);
    GearSolid* rack = Add("R", "A", 20, 12);
    // Kind 12 with sub-style 3 is what makes this part a rack, which does not turn with its
    // master.
    rack->m_profile.m_subStyle = 3;
    // Masters are looked up among the earlier parts only, so C finds no B and stays at 0 while B
    // itself turns by -0.3.
    GearSolid* c = Add("C", "B", 20);  // its master comes after it
    GearSolid* b = Add("B", "A", 20);
    StepMechanism(e, 0.3);
    EXPECT_EQ(rack->m_angle, 0.0);
    EXPECT_EQ(c->m_angle, 0.0);
    EXPECT_NEAR(b->m_angle, -0.3, 1e-12);
    EXPECT_NEAR(d->m_angle, 0.3, 1e-12);

    // A ratchet driver hands on its pawl's position, on its shaft and in mesh.
    e.Clear();
    GearSolid* r = Add("R", "None", 20, 6);
    // The followers are to receive 0.25 + 0.05 = 0.3, the pawl's rotation plus the offset, and not
    // the 0.1 the ratchet stepped. The meshing wheel gets it with neither the tooth ratio nor a
    // change of sign, although it has 40 teeth.
    r->m_profile.m_pawlRotation = 0.25;
    r->m_angleOffset = 0.05;
    GearSolid* mesh = Add("M", "R", 40);
    GearSolid* shaft = Add("S", "R", 40);
    shaft->m_onMasterShaft = 1;
    StepMechanism(e, 0.1);
    EXPECT_NEAR(r->m_angleDelta, 0.1, 1e-12);
    EXPECT_NEAR(mesh->m_angle, 0.3, 1e-12);
    EXPECT_NEAR(shaft->m_angle, 0.3, 1e-12);
}

TEST_F(Simulation, PartsSharingOneNameEachFollowTheNearestEarlierOneOnce)
{
    // Every wheel called "Wheel": a chain, not every part following every
    // earlier one (which doubled the work with each part).
    Add("Wheel", "None", 20);
    for (int i = 1; i < 200; ++i) Add("Wheel", "Wheel", 20);
    const auto start = std::chrono::steady_clock::now();
    StepMechanism(e, 0.1);
    // The limit is loose for 200 single updates, yet work that doubled with each part could never
    // finish within it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Each mesh of equal wheels flips the sign once, so even indexes stand at 0.1 and odd ones at
    // -0.1. A part updated from the wrong master would break the pattern.
    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR(e.m_parts[i]->m_angle, i % 2 ? -0.1 : 0.1, 1e-12) << i;
}

TEST_F(Simulation, NudgingACoaxialPartTurnsOnlyWhatFollowsIt)
{
    GearSolid* d = Add("A", "None", 20);
    GearSolid* onShaft = Add("B", "A", 20);
    onShaft->m_onMasterShaft = 1;
    GearSolid* mesh = Add("C", "B", 40);
    // Index 1 is B, the coaxial part. Its nudge goes into the offset and reaches C as -0.2 * 20 /
    // 40 = -0.1, while the driver before it stays at 0.
    e.m_selectedPart = 1;
    NudgeSelected(e, 0.2);
    EXPECT_EQ(d->m_angle, 0.0);
    EXPECT_NEAR(onShaft->m_angleOffset, 0.2, 1e-12);
    EXPECT_NEAR(mesh->m_angle, -0.1, 1e-12);
    // A meshing selection is no nudge: the driver steps.
    e.m_selectedPart = 2;
    NudgeSelected(e, 0.2);
    EXPECT_NEAR(d->m_angle, 0.2, 1e-12);
}

TEST_F(Simulation, DriverReversesSwingsWithinItsRangeOrStaysPut)
{
    GearSolid* d = Add("A", "None", 20);
    e.m_reverse = true;
    // The caller still passes a positive step; the reverse flag alone turns it negative.
    StepMechanism(e, 0.1);
    EXPECT_NEAR(d->m_angle, -0.1, 1e-12);

    // Swing with A = 60: forward past 30, back below -30, never beyond 60.
    d->m_angle = 0;
    e.m_swing = true;
    double top = 0, bottom = 0;
    int turns = 0;
    bool back = false;
    // Even a swing using the full 60 degrees each way would turn at steps 60, 180, 300, 420 and
    // 540. The four turns asked for below therefore hold for any swing inside the range.
    for (int i = 0; i < 600; ++i) {
        StepMechanism(e, kDeg, 60);
        top = std::max(top, d->m_angle);
        bottom = std::min(bottom, d->m_angle);
        // The local flag follows m_swingBack so that each change of direction counts once and not
        // on every frame spent going back.
        if (e.m_swingBack != back) ++turns, back = e.m_swingBack;
        // The small allowance covers the rounding that builds up from adding one degree hundreds
        // of times.
        ASSERT_LE(std::fabs(d->m_angle), 60 * kDeg + 1e-12);
    }
    EXPECT_GT(top, 30 * kDeg);
    EXPECT_LT(bottom, -30 * kDeg);
    EXPECT_GE(turns, 4);

    // No driver, or a rack driver: nothing turns.
    e.m_swing = e.m_reverse = false;
    e.m_driverPart = -1;
    StepMechanism(e, 0.1);
    d->m_kind = 12;
    d->m_profile.m_subStyle = 3;
    e.m_driverPart = 0;
    const double before = d->m_angle;
    StepMechanism(e, 0.1);
    EXPECT_EQ(d->m_angle, before);
}

// A Graham escape wheel of 30 teeth with simple thresholds.
GearSolid* Graham(GearSolid* w)
{
    w->m_profile.m_escapementKind = 1;
    w->m_profile.m_angularPitch = kTwoPi / 30;
    w->m_profile.m_escapeValues560[1] = 1.5707963269;  // no pallet term
    w->m_profile.m_escapeValues560[2] = 0.5;           // amplitude
    const double g[8] = {0.3, 0.1, 0.2, 0.05, -0.3, 0.02, 0.35, 0.01};
    for (int i = 0; i < 8; ++i) w->m_profile.m_escapeGeometry[i] = g[i];
    w->m_profile.m_reserved424[3] = 1.0;
    return w;
}

TEST_F(Simulation, GrahamPhaseAdvancesFiveDegreesForSmallStepsAndTenStepsAboveAndCopiesTheRate)
{
    // Ten times the step is the advance, but anything below 0.065 is replaced by five degrees,
    // about 0.0873. So 0.0064 moves the phase further than 0.0065 does. Negative steps fall under
    // the limit too, even -0.5, and only a zero step leaves the phase alone.
    struct Case {
        double step, advance;
    } const cases[] = {
        {0.0, 0.0},
        {0.001, 5 * kPi / 180},
        {0.0064, 5 * kPi / 180},
        {-0.003, 5 * kPi / 180},
        {-0.5, 5 * kPi / 180},
        {0.0065, 0.065},
        {0.02, 0.2},
    };
    for (const Case& c : cases) {
        e.Clear();
        GearSolid* w = Graham(Add("E", "None", 30, 9));
        StepMechanism(e, c.step);
        // The phase runs downward, hence the minus sign, whichever way the wheel is stepped.
        EXPECT_NEAR(w->m_profile.m_pawlRotation, -c.advance, 1e-12) << c.step;
        // The pendulum value is the amplitude 0.5 times the cosine of the phase, so with no
        // advance it stands at its top, 0.5.
        EXPECT_NEAR(w->m_profile.m_escapeValues560[0], 0.5 * std::cos(-c.advance), 1e-12);
    }
    // Both rates come from the 1.0 that Graham() stores in m_reserved424[3].
    EXPECT_EQ(e.m_masterRpm, 1.0);
    EXPECT_EQ(e.m_pendulumRate, 1.0);
}

TEST_F(Simulation, GrahamWheelFollowsImpulseLockAndRecoilOfThePendulum)
{
    const double base = 0.1;  // the pitch holds G[1] whole
    const double lock = 0.08;
    // The impulse row: 0.25 is halfway from 0.3 down to 0.2, so the wheel moves by half of 0.05.
    // The recoil row: 0.1 is 0.4 above -0.3 on a span of 0.65 up to 0.35, so that share of 0.01 is
    // added to the lock.
    struct Case {
        double previous, now;  // pendulum values
        double wheel;          // radians
        int ticks, tocks;
    } const cases[] = {
        {0.26, 0.25, base - 0.5 * 0.05, 0, 0},                 // impulse
        {-0.39, -0.4, base - lock, 1, 0},                      // locked: the tick
        {0.01, 0.0, base - lock, 0, 0},                        // drop
        {0.5, 0.45, base, 0, 0},                               // above the impulse
        {-0.41, -0.4, base - lock, 0, 0},                      // rising, locked
        {0.09, 0.1, base - (lock + 0.01 / 0.65 * 0.4), 0, 0},  // recoil
        {0.3, 0.45, base, 0, 1},                               // past the pallet: the tock
    };
    for (const Case& c : cases) {
        e.Clear();
        tessarina::ResetSimulationState();
        GearSolid* w = Graham(Add("E", "None", 30, 9));
        // This turns the pendulum value back into a phase: 0.25 / 0.5 = 0.5 gives -60 degrees. The
        // zero step that follows adds no advance, so the wheel sees exactly this value.
        w->m_profile.m_pawlRotation = -std::acos(c.previous / 0.5);
        GrahamEscapementStep(*w, 0.0, e);
        // The first call only supplies the previous pendulum value. Setting up the sink between
        // the two calls keeps its sounds out of the counts.
        platform::CountingSoundSink heard;
        w->m_profile.m_pawlRotation = -std::acos(c.now / 0.5);
        GrahamEscapementStep(*w, 0.0, e);
        EXPECT_NEAR(w->m_angle, c.wheel, 1e-9) << c.previous << " -> " << c.now;
        EXPECT_EQ(heard.Count("285"), c.ticks) << c.now;
        EXPECT_EQ(heard.Count("286"), c.tocks) << c.now;
    }
}

TEST_F(Simulation, OneTickPerFallingAndOneTockPerRisingSwingHoweverManyFrames)
{
    for (double step : {0.001, 0.05}) {
        e.Clear();
        tessarina::ResetSimulationState();
        Graham(Add("E", "None", 30, 9));
        GearSolid* pendulum = Add("P", "E", 0, 10);
        pendulum->m_onMasterShaft = 1;
        // The first frame, at the top of the swing, ends a rise.
        StepMechanism(e, step);
        platform::CountingSoundSink heard;
        // This repeats the phase rule of the escapement: 0.001 gives five degrees a frame and 0.05
        // gives 0.5 radians. If that rule changes, this line must change with it.
        const double perStep = 10 * step < 0.065 ? 5 * kPi / 180 : 10 * step;
        // Truncating stops the run at or just short of ten full swings: 0.5 radians gives 125
        // frames. An extra swing would add a sound to the counts.
        const int frames = static_cast<int>(10 * kTwoPi / perStep);
        for (int i = 1; i < frames; ++i) StepMechanism(e, step);
        EXPECT_EQ(heard.Count("285"), 10) << step;
        EXPECT_EQ(heard.Count("286"), 10) << step;
        // The pendulum part takes the pendulum value itself and not the wheel's angle, so the two
        // are compared exactly.
        EXPECT_EQ(pendulum->m_angle, e.m_parts[0]->m_profile.m_escapeValues560[0]);
    }
}

// A grasshopper wheel: tooth reference, arm pivot, anchor pivot, arm pivot, tooth reference.
GearSolid* Grasshopper(GearSolid* w, int pivots = 5)
{
    const GLPoint p[5] = {
        {10, 0, 0, 0}, {12, 3, 0, 0}, {0, 15, 0, 0}, {-12, 3, 0, 0}, {-10, 0, 0, 0}};
    // Passing fewer than five points leaves off the last ones, which belong to the arm used while
    // the pendulum rises.
    for (int i = 0; i < pivots; ++i) w->m_pivots.Add(p[i]);
    w->m_profile.m_escapementKind = 2;
    w->m_profile.m_palletAngles[3] = 20;
    w->m_profile.m_angularPitch = kTwoPi / 30;
    w->m_profile.m_escapeValues560[0] = 0.05;
    w->m_profile.m_escapeValues560[2] = 0.1;
    w->m_profile.m_escapeGeometry[1] = 0.2;
    w->m_profile.m_reserved424[3] = 2.5;
    return w;
}

TEST_F(Simulation, GrasshopperSolvesItsArmsFallingAndRisingAndIgnoresARepeatedValue)
{
    GearSolid* w = Grasshopper(Add("E", "None", 30, 9));
    // The odd angle of 7 makes any write to the wheel visible in the checks after the next two
    // steps.
    w->m_angle = 7;
    StepMechanism(e, 0.01);  // the first value is its own previous one
    StepMechanism(e, 0.0);   // and a repeat changes nothing
    EXPECT_EQ(w->m_angle, 7);
    EXPECT_EQ(sounds.Total(), 0);
    EXPECT_EQ(e.m_masterRpm, 2.5);
    EXPECT_EQ(e.m_pendulumRate, 2.5);

    StepMechanism(e, 0.1);  // falling
    const GearProfileBlock& b = w->m_profile;
    double h = 0;
    // The expected result is solved again from the pendulum's stored angle with the first arm's
    // points 0, 1 and 2. The wheel angle comes back through h and the arm's own turn as the return
    // value.
    const double turn = SolvePalletArm(true, b.m_palletAngles[1], w->m_pivots[0], w->m_pivots[1],
                                       w->m_pivots[2], h);
    EXPECT_NEAR(w->m_angle, h, 1e-12);
    EXPECT_NEAR(b.m_palletAngles[0], turn, 1e-12);
    // While the first arm is engaged, the other one just rides with the pendulum at the fixed 0.2
    // from m_escapeGeometry[1].
    EXPECT_NEAR(b.m_palletAngles[2], b.m_palletAngles[1] + 0.2, 1e-12);
    EXPECT_EQ(sounds.Count("285"), 1);

    while (w->m_profile.m_pawlRotation > -kPi - 0.3) StepMechanism(e, 0.1);  // now rising
    // Rising uses the mirrored arm, points 4 and 3 with the shared anchor pivot 2. The roles are
    // now exchanged: the second arm gets the solved turn and the first rides with the pendulum.
    const double turn2 = SolvePalletArm(false, b.m_palletAngles[1], w->m_pivots[4], w->m_pivots[3],
                                        w->m_pivots[2], h);
    EXPECT_NEAR(w->m_angle, 0.1 - (0.05 - h) - kTwoPi / 30 * 0.5, 1e-12);
    EXPECT_NEAR(b.m_palletAngles[2], turn2, 1e-12);
    EXPECT_EQ(b.m_palletAngles[0], b.m_palletAngles[1]);
    EXPECT_EQ(sounds.Count("285"), 1);
    EXPECT_EQ(sounds.Count("286"), 1);
}

TEST_F(Simulation, PalletArmReachesItsToothOrStaysFiniteWhenItCannot)
{
    const GLPoint q(10, 0, 0, 0), p(12, 3, 0, 0), c(0, 15, 0, 0);
    for (bool first : {true, false}) {
        double h = 0;
        const double turn = SolvePalletArm(first, 0.05, q, p, c, h);
        // The tooth point sits on the wheel and at the arm's length from its pivot.
        const double phi = std::atan2(p.y - c.y, p.x - c.x) + 0.05, reach = std::hypot(12, -12);
        const double sx = c.x + reach * std::cos(phi), sy = c.y + reach * std::sin(phi);
        EXPECT_NEAR(std::hypot(10 * std::cos(h) - sx, 10 * std::sin(h) - sy), std::hypot(2, 3),
                    1e-9);
        EXPECT_TRUE(std::isfinite(turn));
        // Far out of reach, both ways: finite.
        for (const GLPoint& far : {GLPoint(500, 0, 0, 0), GLPoint(0.1, 0, 0, 0)}) {
            const double t = SolvePalletArm(first, 0.05, far, p, c, h);
            EXPECT_TRUE(std::isfinite(t) && std::isfinite(h));
        }
    }
}

TEST_F(Simulation, EscapeWheelShortOfPivotPointsKeepsItsAngleWhileTheTrainMoves)
{
    // With two points there is no anchor pivot, so neither arm can be solved. The phase must go on
    // regardless, or the pendulum and all that follows it would stop.
    GearSolid* w = Grasshopper(Add("E", "None", 30, 9), 2);
    GearSolid* pendulum = Add("P", "E", 0, 10);
    pendulum->m_onMasterShaft = 1;
    w->m_angle = 3;
    for (int i = 0; i < 60; ++i) StepMechanism(e, 0.1);
    EXPECT_EQ(w->m_angle, 3);
    EXPECT_NE(pendulum->m_angle, 0.0) << "the pendulum swings on";

    // Four points: falling steps solve, rising ones keep the wheel.
    e.Clear();
    tessarina::ResetSimulationState();
    // The falling arm needs points 0 to 2 and the rising one reads point 4, so four points serve
    // only half of each swing.
    GearSolid* w4 = Grasshopper(Add("E", "None", 30, 9), 4);
    for (int i = 0; i < 60; ++i) {
        StepMechanism(e, 0.1);
        ASSERT_TRUE(std::isfinite(w4->m_angle));
    }
}

TEST_F(Simulation, RatchetPawlIsPushedForwardWithOptionBAndCarriedBackNearTheFace)
{
    // The face is given as a fraction of the pitch: 0.5 * 0.3142 = 0.1571. The first row then
    // expects 0.02 - (0.15 - 0.1571) = 0.0271 and the fourth -0.005 + 0.16 - 0.1581 = -0.0031.
    const double pitch = kTwoPi / 20, face = 0.5 * pitch;
    struct Case {
        bool optionB;
        double angle, delta, pawl;
    } const cases[] = {
        {true, 0.15, 0.02, 0.02 - (0.15 - face)},               // the face passes the pawl
        {true, 0.25, 0.02, 0.0},                                // the face is past it
        {false, 0.15, 0.02, 0.0},                               // option clear: forward leaves it
        {false, 0.16, -0.005, -0.005 + 0.16 - (face + 0.001)},  // within 0.01 of the face
        {false, 0.20, -0.005, 0.0},                             // farther: stays
        {true, 0.16, -0.005, 0.0},                              // option B: backward leaves it
    };
    for (const Case& c : cases) {
        GearSolid w;
        w.m_kind = 6;
        w.m_profile.m_angularPitch = pitch;
        w.m_profile.m_ratchetFace = 0.5;
        w.m_profile.m_ratchetOptionB = c.optionB;
        w.m_angle = c.angle;
        w.m_angleDelta = c.delta;
        RatchetStep(w);
        EXPECT_NEAR(w.m_profile.m_pawlRotation, c.pawl, 1e-12) << c.optionB << " " << c.angle;
    }
}

TEST_F(Simulation, CircularFollowerTakesTheRatioAndItsStartAngle)
{
    // The follower sits straight above the driver, so the line of centres is at a quarter turn.
    const double beta = kPi / 2;
    struct Case {
        double z1, z2;
        bool driverInternal, followerInternal;
        double k, start, sign;
    } const cases[] = {
        {20, 40, false, false, 0.5, 0.2, -1},
        {20, 40, false, true, -0.5, 0.1, 1},    // both even: start angle
        {21, 40, false, true, -0.525, 0.2, 1},  // odd and even: end angle
        {20, 40, true, false, -0.5, 0.1, 1},
    };
    for (const Case& c : cases) {
        GearSolid d, f;
        d.m_profile.m_teeth = c.z1;
        d.m_profile.m_internal = c.driverInternal;
        d.m_profile.m_startAngle = 0.05;
        f.m_profile.m_teeth = c.z2;
        f.m_profile.m_internal = c.followerInternal;
        f.m_profile.m_startAngle = 0.1;
        f.m_profile.m_endAngle = 0.2;
        f.m_position = GLPoint(0, 30, 0, 0);
        d.m_angle = 0.2;
        GearSolid::UpdateFollowerAngle(f, d);
        EXPECT_NEAR(f.m_angle, c.sign * c.z1 / c.z2 * 0.2, 1e-12)
            << c.z1 << " " << c.followerInternal;
        // For the first row this is 1.5708 + 0.7854 + 0.2 + 0.025 = 2.5812. The term k is negative
        // when one gear is internal, and the driver's start angle of 0.05 enters scaled by it.
        EXPECT_NEAR(f.m_phase, beta + beta * c.k + c.start + c.k * 0.05, 1e-9) << c.z1;
    }
}

TEST_F(Simulation, NonCircularAndLinkedFollowersStayFiniteWhereTheyCannotReach)
{
    GearSolid f;
    f.m_kind = 2;
    f.m_lobes = 2;
    f.m_profile.m_conjugateValue384 = 2;
    f.m_profile.m_eccentricity = 0.5;
    f.m_profile.m_module = 10;
    // A centre distance shorter than the driver's radius: the acos argument
    // lies beyond -1..1 and is held there.
    for (double centre : {1.0, 10.6, 1e6}) {
        f.m_profile.m_escapementCentre = centre;
        for (double x : {0.0, 0.7, -0.7, 5.0}) {
            const double a = GearSolid::NonCircFollowerAngle(x, f);
            EXPECT_TRUE(std::isfinite(a)) << centre << " " << x;
        }
    }
    f.m_profile.m_escapementCentre = 1.0;
    EXPECT_NEAR(GearSolid::NonCircFollowerAngle(0.0, f), -kPi / 2, 1e-9);

    // A rocker whose link is far too short for its crank pin.
    GearSolid d, rocker;
    rocker.m_hasLink = true;
    rocker.m_crankRadius = 10;
    rocker.m_rockerRadius = 5;
    // The crank pin never comes nearer than 30 to the rocker's pivot, while rocker and link
    // together span only 6. No position closes the linkage, so the angle has to come from a
    // limited value.
    rocker.m_linkLength = 1;
    rocker.m_position = GLPoint(40, 0, 0, 0);
    for (double a : {0.0, 1.0, 2.5}) {
        d.m_angle = a;
        GearSolid::UpdateFollowerAngle(rocker, d);
        EXPECT_TRUE(std::isfinite(rocker.m_angle)) << a;
        EXPECT_TRUE(std::isfinite(LinkageAngle(rocker, a))) << a;
    }
}

TEST_F(Simulation, FourBarRockerKeepsItsLinkLengthAndScansItsSwing)
{
    GearSolid crank, rocker;
    rocker.m_crankCentre = GLPoint(0, 0, 0, 0);
    rocker.m_crankRadius = 10;
    rocker.m_position = GLPoint(40, 0, 0, 0);
    rocker.m_rockerRadius = 20;
    rocker.m_linkLength = 40;
    for (double a : {0.0, 0.8, 2.0, 3.5, 5.5}) {
        const double g = LinkageAngle(rocker, a);
        ASSERT_GE(g, 0.0);
        ASSERT_LT(g, kTwoPi);
        // The rocker's tip is rebuilt from the returned angle and measured against m_crankPin,
        // which LinkageAngle sets as it solves. The pin must therefore be read after the call.
        const GLPoint tip(40 + 20 * std::cos(g), 20 * std::sin(g), 0, 0);
        EXPECT_NEAR(tip.Distance(rocker.m_crankPin), 40, 1e-6) << a;
        EXPECT_NEAR(rocker.m_crankPin.Distance(GLPoint(0, 0, 0, 0)), 10, 1e-9);
    }
    // The swing ends where crank and link line up and the tip is 50 or 30 from the crank's centre.
    // That puts the rocker at about 108.2 and 46.6 degrees from the line of centres, a swing of
    // about 1.08 radians.
    ScanRockerRange(crank, rocker);
    EXPECT_LT(rocker.m_rangeMin, rocker.m_rangeMax);
    EXPECT_GT(rocker.m_rangeMax - rocker.m_rangeMin, 0.3);
    EXPECT_LT(rocker.m_rangeMax - rocker.m_rangeMin, kPi);
    // One crank turn: the rocker goes up its swing once.
    EXPECT_NEAR(rocker.m_rangeSum, rocker.m_rangeMax - rocker.m_rangeMin, 0.01);

    // Linked in a train: the rocker angle from the crank's angle and its phase.
    GearSolid* d = Add("A", "None", 20);
    GearSolid* s = Add("B", "A", 20);
    s->m_hasLink = true;
    s->m_crankCentre = GLPoint(0, 0, 0, 0);
    s->m_crankRadius = 10;
    s->m_position = GLPoint(40, 0, 0, 0);
    s->m_rockerRadius = 20;
    s->m_linkLength = 40;
    s->m_crankPhase = 0.3;
    // A sum of kPi per crank turn of two kPi gives the rocker half the driver's speed.
    s->m_rangeSum = kPi;
    StepMechanism(e, 0.5);
    // The crank angle is the driver's 0.5 plus the phase of 0.3.
    EXPECT_NEAR(s->m_angle, LinkageAngle(*s, 0.8), 1e-12);
    EXPECT_NEAR(s->m_speed, d->m_speed / 2, 1e-12);
}

TEST_F(Simulation, EllipticalFollowerBuildsItsTableOnceAndLooksItUp)
{
    int calls = 0;
    double seenDistance = 0;
    tessarina::FollowerSeam().tableEntry = [&](const GearSolid&, const GearSolid&, double a,
                                               double distance) {
        ++calls;
        seenDistance = distance;
        return 0.5 * a;
    };
    GearSolid* d = Add("A", "None", 20, 12);
    d->m_lobes = 1;
    GearSolid* s = Add("B", "A", 40, 12);
    s->m_lobes = 2;
    s->m_position = GLPoint(30, 0, 0, 0);
    s->m_profile.m_clearance = 0.5;
    const double period = 4 * kPi;
    // The table has 3600 entries over two turns and is read by rounding down, without
    // interpolation. An angle of 1.0 lands on entry 286, which holds about 0.4992 and not 0.5.
    const auto entry = [&](double a) {
        return 0.5 * std::floor(3600 * a / period) * period / 3600;
    };
    StepMechanism(e, 1.0);
    EXPECT_EQ(calls, 3600);
    // The table is built for the centre distance less the clearance, 30 - 0.5.
    EXPECT_NEAR(seenDistance, 29.5, 1e-12);
    ASSERT_NE(s->m_followTable, nullptr);
    EXPECT_NEAR(s->m_angle, -entry(1.0), 1e-12);
    StepMechanism(e, -3.0);  // a negative driver angle wraps into the period
    EXPECT_EQ(calls, 3600);
    EXPECT_NEAR(s->m_angle, -entry(period - 2.0), 1e-12);
    // A value the table cannot hold keeps the follower where it is.
    d->m_angle = std::nan("");
    // Calling this directly hands on the driver's angle without stepping it first.
    PropagateFrom(e, 0);
    EXPECT_NEAR(s->m_angle, -entry(period - 2.0), 1e-12);
}

TEST_F(Simulation, EllipticalAndGenevaFollowersWaitForTheirFunctions)
{
    GearSolid* d = Add("A", "None", 20, 12);
    d->m_lobes = 1;
    GearSolid* s = Add("B", "A", 40, 12);
    s->m_lobes = 2;
    s->m_angle = 0.7;
    StepMechanism(e, 0.3);
    // With no table function set, the follower keeps the angle it had and no table is stored.
    EXPECT_EQ(s->m_angle, 0.7);
    EXPECT_EQ(s->m_followTable, nullptr);

    // A Geneva wheel through its function, in placement and in the train.
    e.Clear();
    GearSolid* driver = Add("G", "None", 1, 1);
    driver->m_profile.m_subStyle = 1;
    GearSolid* wheel = Add("W", "G", 4, 3);
    wheel->m_profile.m_subStyle = 1;
    wheel->m_position = GLPoint(0, 30, 0, 0);
    StepMechanism(e, 0.4);
    EXPECT_EQ(wheel->m_angle, 0.0);
    tessarina::FollowerSeam().geneva = [](double a, const GearSolid&, const GearSolid&) {
        return a / 4;
    };
    GearSolid::UpdateFollowerAngle(*wheel, *driver);
    // The driver's angle is measured from the line of centres, here a quarter turn, and the result
    // is turned back by the same amount: (0.4 - 1.5708) / 4 + 1.5708 is about 1.278.
    EXPECT_NEAR(wheel->m_angle, (0.4 - kPi / 2) / 4 + kPi / 2, 1e-9);
    EXPECT_NEAR(wheel->m_phaseOffset, kPi / 2, 1e-9);
    StepMechanism(e, 0.4);
    EXPECT_NEAR(wheel->m_angle, (0.8 - kPi / 2) / 4 + kPi / 2, 1e-9);
}

TEST_F(Simulation, EllipticalPairCentreDistanceFromTheRadiusFunction)
{
    int subStyleSeen = -1;
    tessarina::FollowerSeam().radius = [&](const GearSolid& part, double angle, double lobes,
                                           double) {
        subStyleSeen = part.m_profile.m_subStyle;
        return lobes * 10 + angle;
    };
    GearSolid d, s;
    d.m_lobes = 1;
    s.m_lobes = 2;
    s.m_profile.m_subStyle = 1;
    EXPECT_NEAR(ComputePairCentreDistance(s, d), 10 + 20 + kPi / 2, 1e-9);
    // The radius function must see style 0 although s has 1, and s must have its own style back
    // afterwards. Starting from -1 also shows that the function was called at all.
    EXPECT_EQ(subStyleSeen, 0);
    EXPECT_EQ(s.m_profile.m_subStyle, 1);
    s.m_profile.m_internal = true;
    // With either gear internal the follower's radius is subtracted, so 10 - 20 gives a negative
    // distance.
    EXPECT_NEAR(ComputePairCentreDistance(s, d), 10 - 20, 1e-12);
    s.m_profile.m_internal = false;
    d.m_profile.m_internal = true;
    EXPECT_NEAR(ComputePairCentreDistance(s, d), 10 - 20, 1e-12);
    d.m_profile.m_subStyle = 2;
    d.m_profile.m_pitchDiameter = 42;
    // For a driver of sub-style 2 the stored pitch diameter is returned as it is, without using
    // the radii.
    EXPECT_EQ(ComputePairCentreDistance(s, d), 42);
}

}  // namespace
