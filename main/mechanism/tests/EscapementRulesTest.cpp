// The six escapement rules: advance of the wheel per cycle, the sense of the
// step, the phase of the pendulum kind, the grasshopper's standing swing, the
// chronometers' parts, and each tick and tock played once per drop.
#include <cmath>

#include "main/mechanism/tests/MotionRulesFixture.h"

namespace {

using namespace rulestest;

class EscapementRules : public RulesTest {
protected:
    C3DObject* Wheel(int subType, double teeth = 30)
    {
        C3DObject* w = Add("Escape", 9, teeth);
        w->m_SubType = subType;
        db.m_pSelected = w;
        return w;
    }
    C3DObject* Part(const CString& name, int type, int subType)
    {
        C3DObject* p = Add(name, type);
        p->m_SubType = subType;
        return p;
    }
    void Run(int steps, double step)
    {
        for (int i = 0; i < steps; ++i) db.RotateSelected(step);
    }
    // One step of |step| = 0.001 that lands the phase on target.
    void StepTo(C3DObject* w, double target, double gain)
    {
        w->m_MotionParams[0] = target - gain * 0.001;
        db.RotateSelected(0.001);
    }
};

// Graham: one tooth per cycle, half a tooth dropped in each half, the pallets
// on the swing.
TEST_F(EscapementRules, GrahamAdvancesOneToothPerCycle)
{
    C3DObject* w = Wheel(3);
    C3DObject* pallet = Part("Pallet", 16, 11);
    C3DObject* other = Part("Other", 16, 1);
    Link(w, pallet);
    Link(w, other);
    w->m_MotionParams[2] = 0.1;
    w->m_MotionParams[3] = 0.01;
    w->m_MotionParams[4] = 0.05;
    const double tooth = kTwoPi / 30;
    struct Case {
        int cycle;
        double phase;
        double offset;  // of the wheel from -cycle x tooth
    };
    const Case cases[] = {{0, 0.01, 0.0},
                          {1, 0.01, 0.0},
                          {2, kPi - 0.01, -tooth / 2},
                          {2, kPi + 0.01, -tooth / 2},
                          {3, kTwoPi - 0.01, -tooth}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        StepTo(w, c.cycle * kTwoPi + c.phase, 12.0);
        EXPECT_NEAR(w->m_Angle, -c.cycle * tooth + c.offset, 1e-9);
        EXPECT_NEAR(w->m_MotionParams[1], 0.2 * std::cos(c.phase) - 0.1, 1e-9);
        EXPECT_EQ(pallet->m_Angle, w->m_MotionParams[1]);
    }
    EXPECT_EQ(other->m_Angle, 0.0);
}

// Recoil keeps the sign of the step: backwards the cycle and the wheel run back.
TEST_F(EscapementRules, RecoilRunsWithTheSignOfTheStep)
{
    C3DObject* w = Wheel(4);
    w->m_MotionParams[2] = 0.1;
    w->m_MotionParams[3] = 0.01;
    const double tooth = kTwoPi / 30;
    const double swing = 0.15 * std::cos(0.01) - 0.1;  // just past the start of a cycle
    for (int k : {1, 2, -1, -2}) {
        SCOPED_TRACE(k);
        w->m_MotionParams[0] = k * kTwoPi + (k > 0 ? 0.01 : -0.01);
        db.RotateSelected(0.0);
        EXPECT_NEAR(w->m_Angle, k * tooth + swing, 1e-9);
    }
    w->m_MotionParams[0] = 0.0;
    Run(10, -0.01);
    EXPECT_NEAR(w->m_MotionParams[0], -0.8, 1e-12);
}

// The pendulum kind moves its phase back by the step in degrees, but 5 degrees
// for a small or negative step, and not at all for a step of 0.
TEST_F(EscapementRules, PendulumKindPhaseSteps)
{
    C3DObject* w = Wheel(1);
    C3DObject* pallet = Part("Pallets", 16, 0);
    C3DObject* pendulum = Part("Pendulum", 10, 0);
    Link(w, pallet);
    Link(w, pendulum);
    w->m_MotionParams[1] = 0.2;
    w->m_MotionParams[10] = 0.3;
    struct Case {
        double step, moved;
    };
    const Case cases[] = {{0.0, 0.0}, {0.001, 5 * kPi / 180}, {-0.1, 5 * kPi / 180}, {0.1, 1.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        w->m_MotionParams[0] = 1.0;
        db.RotateSelected(c.step);
        EXPECT_NEAR(1.0 - w->m_MotionParams[0], c.moved, 1e-12);
        const double swing = std::cos(w->m_MotionParams[0]) * 0.2;
        EXPECT_NEAR(pendulum->m_Angle, swing, 1e-12);
        EXPECT_NEAR(pallet->m_Angle, 0.3 + swing, 1e-12);
        EXPECT_NEAR(w->m_Angle, w->m_OutputAngle * kPi / 180, 1e-12);
    }
}

class Grasshopper : public EscapementRules {
protected:
    void SetUp() override
    {
        EscapementRules::SetUp();
        w = Wheel(2);
        const GLPoint pts[5] = {
            {0, 10, 0, 0}, {5, 5, 0, 0}, {5, 20, 0, 0}, {5, 5, 0, 0}, {10, 0, 0, 0}};
        for (const GLPoint& p : pts) w->m_PitchPoints.Add(p);
        w->m_MotionParams[13] = 5.0;
        w->m_MotionParams[0] = 1.0;
        w->m_MotionParams[7] = 0.1;
        pendulum = Part("Pendulum", 10, 0);
        entry = Part("Entry", 16, 2);
        Link(w, pendulum);
        Link(w, entry);
    }
    C3DObject* w = nullptr;
    C3DObject* pendulum = nullptr;
    C3DObject* entry = nullptr;
};

// A step that leaves the swing where it is changes nothing at all.
TEST_F(Grasshopper, AStandingSwingChangesNothing)
{
    Run(3, 0.01);
    ASSERT_TRUE(std::isfinite(w->m_Angle));
    ASSERT_NE(w->m_MotionParams[1], 0.0);  // reference angles computed once
    const double angle = w->m_Angle, pend = pendulum->m_Angle, e15 = w->m_MotionParams[15];
    const GLPoint at = entry->m_Position;
    db.RotateSelected(0.0);
    EXPECT_EQ(w->m_Angle, angle);
    EXPECT_EQ(pendulum->m_Angle, pend);
    EXPECT_EQ(w->m_MotionParams[15], e15);
    EXPECT_EQ(entry->m_Position.x, at.x);
    // The entry pallet rides on its arm about the frame's pivot.
    EXPECT_NEAR(std::hypot(at.x - 5, at.y - 20), 15.0, 1e-9);
    EXPECT_NEAR(pend, 2.5 * kPi / 180 + w->m_MotionParams[14], 1e-12);
}

// The linkage solvers keep the links' lengths; unturned they find the chain
// where it is.
TEST(LinkSolve, KeepsTheLinkLengths)
{
    const GLPoint p(0, 10, 0, 0), q(5, 5, 0, 0), r(10, 0, 0, 0);
    double out = 0;
    EXPECT_NEAR(CMotionRules::LinkSolveA(0.0, &out, p, q, GLPoint(5, 20, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(out, std::atan2(10.0, 0.0), 1e-12);
    EXPECT_NEAR(CMotionRules::LinkSolveB(0.0, &out, GLPoint(5, 20, 0, 0), q, r), 0.0, 1e-12);
    EXPECT_NEAR(out, 0.0, 1e-12);
    for (double h : {0.05, -0.08}) {
        SCOPED_TRACE(h);
        CMotionRules::LinkSolveA(h, &out, p, q, GLPoint(5, 20, 0, 0));
        const double qx = 5 + 15 * std::sin(h), qy = 20 - 15 * std::cos(h);  // q about (5, 20)
        const double px = 10 * std::cos(out), py = 10 * std::sin(out);
        EXPECT_NEAR(std::hypot(px - qx, py - qy), std::hypot(5.0, 5.0), 1e-9);
    }
}

// At the same point of the cycle one cycle later every kind has moved its
// wheel by one tooth (the sign is the kind's sense of the phase).
TEST_F(EscapementRules, EachKindAdvancesOneToothPerCycle)
{
    struct Case {
        const char* what;
        int subType;
        double phase;  // a point of the cycle
        double gain;   // phase change of one step of 0.001
        double sense;
    };
    const Case cases[] = {
        {"pendulum kind", 1, 2.0, -5 * kPi / 180, 1},
        {"grasshopper", 2, 2.0, -0.005, 1},
        {"Graham", 3, 0.5, 0.012, -1},
        {"recoil", 4, 0.5, 0.008, 1},
        {"chronometer", 5, 0.5, 0.012, -1},
        {"chronometer, second kind", 6, 2.0, 0.012, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tessarin::ResetEscapementState();
        db.RemoveAllObjects();
        C3DObject* w = Wheel(c.subType);
        double* e = w->m_MotionParams;
        e[1] = 0.2;
        e[2] = 0.1;
        e[3] = 0.01;
        e[4] = 0.05;
        e[13] = 5.0;
        const GLPoint pts[5] = {
            {0, 10, 0, 0}, {5, 5, 0, 0}, {5, 20, 0, 0}, {5, 5, 0, 0}, {10, 0, 0, 0}};
        for (const GLPoint& p : pts) w->m_PitchPoints.Add(p);
        for (int k = 7; k <= 10; ++k) {
            CString name;
            name.Format("Chrono%d", k);
            C3DObject* p = Part(name, 16, k);
            p->m_Position = GLPoint(12, 0, 0, 0);
            Link(w, p);
        }
        double at[2];
        for (int cycle = 0; cycle < 2; ++cycle) {
            // Two steps onto the point, so that the swing arrives from the same side.
            e[0] = (cycle + 2) * kTwoPi + c.phase - 2 * c.gain;
            db.RotateSelected(0.001);
            db.RotateSelected(0.001);
            ASSERT_NEAR(e[0], (cycle + 2) * kTwoPi + c.phase, 1e-9);
            at[cycle] = w->m_Angle;
        }
        EXPECT_NEAR(at[1] - at[0], c.sense * kTwoPi / 30, 1e-9);
    }
}

// Each sound once per drop, however many steps the drop holds; none with the
// sounds off.
TEST_F(EscapementRules, EachDropSoundsOnce)
{
    struct Case {
        const char* what;
        int subType;
        int steps;
        double step;
        int ticks, tocks;
    };
    const Case cases[] = {
        {"Graham", 3, 320, 0.005, 3, 3},
        {"recoil", 4, 240, 0.01, 3, 3},
        {"recoil backwards", 4, 240, -0.01, 3, 3},
        {"grasshopper", 2, 264, 0.01, 2, 3},
        {"chronometer", 5, 330, 0.005, 3, 0},
        {"chronometer, second kind", 6, 314, 0.005, 3, 0},
    };
    for (bool on : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            tessarin::ResetEscapementState();
            db.RemoveAllObjects();
            g_SoundOn = on;
            C3DObject* w = Wheel(c.subType);
            double* e = w->m_MotionParams;
            e[2] = 0.1;
            e[3] = 0.01;
            e[4] = 0.05;
            if (c.subType == 2) {
                const GLPoint pts[5] = {
                    {0, 10, 0, 0}, {5, 5, 0, 0}, {5, 20, 0, 0}, {5, 5, 0, 0}, {10, 0, 0, 0}};
                for (const GLPoint& p : pts) w->m_PitchPoints.Add(p);
                e[13] = 5.0;
                e[0] = 1.0;
            }
            if (c.subType >= 5) {
                w->m_PitchPoints.Add(GLPoint(0, 0, 0, 0));
                w->m_PitchPoints.Add(GLPoint(8, 1, 0, 0));
                w->m_TipRadius = 8.0;
                e[8] = 0.2;
                for (int k = 7; k <= 10; ++k) {
                    CString name;
                    name.Format("Chrono%d", k);
                    C3DObject* p = Part(name, 16, k);
                    p->m_Position = GLPoint(12, 0, 0, 0);
                    p->m_TipRadius = 3.0;
                    Link(w, p);
                }
            }
            if (c.subType == 6) {
                e[2] = 2.0;
                e[4] = 0.01;
                e[0] = 2.0;
            }
            const int ticks = sounds.Count("TICK"), tocks = sounds.Count("TOCK");
            Run(c.steps, c.step);
            EXPECT_TRUE(std::isfinite(w->m_Angle));
            EXPECT_EQ(sounds.Count("TICK") - ticks, on ? c.ticks : 0);
            EXPECT_EQ(sounds.Count("TOCK") - tocks, on ? c.tocks : 0);
        }
    }
}

// A chronometer missing one of its four parts does not move at all.
TEST_F(EscapementRules, AChronometerWithoutAllItsPartsStands)
{
    for (int kind : {5, 6}) {
        SCOPED_TRACE(kind);
        db.RemoveAllObjects();
        C3DObject* w = Wheel(kind);
        w->m_PitchPoints.Add(GLPoint(0, 0, 0, 0));
        w->m_PitchPoints.Add(GLPoint(8, 1, 0, 0));
        w->m_Angle = 0.4;
        for (int k = 7; k <= 9; ++k) {
            CString name;
            name.Format("Part%d", k);
            Link(w, Part(name, 16, k));
        }
        Run(50, 0.01);
        EXPECT_EQ(w->m_Angle, 0.4);
        EXPECT_EQ(w->m_MotionParams[0], 0.0);
    }
}

}  // namespace
