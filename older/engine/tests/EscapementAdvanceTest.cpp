// The escapement designer's preview steps: the ratchet's pawl riding its
// teeth, the Graham escapement's tick and tock once per swing with the wheel
// angle worked out from the phase, and the grasshopper's arms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "older/engine/EscapementAdvance.h"
#include "older/engine/GearProfile.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/SoundSink.h"
#include "platform/testing/TempDir.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kDeg = 0.01745329252111111;

class Escapement : public ::testing::Test {
protected:
    void SetUp() override { tessarina::ResetEscapementPreview(); }
    void TearDown() override { tessarina::ResetEscapementPreview(); }
    platform::testing::SandboxHome home;
    platform::CountingSoundSink sounds;
};

TEST_F(Escapement, RatchetPawlStaysOnForwardStepsAndIsCarriedBackOnlyNearTheFace)
{
    struct Case {
        bool optionB;
        double rotation, step;
        double pawlMoved;  // degrees
    } const cases[] = {
        {false, 5.0, 1.0, 0.0},    // forward: the pawl never moves with option B clear
        {false, 10.0, 3.0, 0.0},   // not even as the face passes
        {true, 10.0, 2.0, 2.0},    // option B: the passing face pushes it along
        {true, 5.0, 2.0, 0.0},     // still below the face
        {false, 10.0, -0.1, 0.0},  // back, 0.0147 rad beyond the face: stays
        {false, 9.5, -0.1,         // back, 0.006 rad beyond it: carried with the face
         (9.5 * kPi / 180 - (0.5 * 2 * kPi / 20 + 0.001) - 0.1 * kPi / 180) * 180 / kPi},
        {true, 9.5, -0.1, 0.0},  // option B: only the wheel turns back
    };
    for (const Case& c : cases) {
        GearProfile p;
        p.m_escapementKind = 0;
        p.m_angularPitch = 2 * kPi / 20;
        p.m_ratchetFace = 0.5;
        p.m_ratchetOptionB = c.optionB;
        p.m_rotation = c.rotation;
        AdvanceEscapement(c.step, p);
        EXPECT_DOUBLE_EQ(p.m_rotation, c.rotation + c.step);
        EXPECT_NEAR(p.m_pawlRotation, c.pawlMoved, 1e-9)
            << c.optionB << " " << c.rotation << " " << c.step;
    }
    EXPECT_EQ(sounds.Total(), 0);
}

void GrahamProfile(GearProfile& p)
{
    p.m_escapementKind = 1;
    p.m_angularPitch = 2 * kPi / 30;
    p.m_escapeValues560[1] = 0.2;
    p.m_escapeValues560[2] = 1.0;  // the swing: c runs from 1 to -1 and back
    const double g[8] = {0.8, 0.3, 0.2, 0.1, 0.0, 0.05, 0.5, 0.02};
    for (int i = 0; i < 8; ++i) p.m_escapeGeometry[i] = g[i];
}

TEST_F(Escapement, GrahamTicksOncePerFallingSwingAndTocksOncePerRisingSwing)
{
    GearProfile p;
    GrahamProfile(p);
    AdvanceEscapement(5.0, p);  // the first call counts as rising: its tock
    ASSERT_EQ(sounds.Total(), 1);
    EXPECT_EQ(sounds.Played()[0], CString("285"));
    for (int swing = 0; swing < 3; ++swing) {
        const int before = sounds.Total();
        for (int i = 0; i < 180; ++i) AdvanceEscapement(5.0, p);  // falling half
        EXPECT_EQ(sounds.Total() - before, 1) << "one tick, swing " << swing;
        for (int i = 0; i < 180; ++i) AdvanceEscapement(5.0, p);  // rising half
        EXPECT_EQ(sounds.Total() - before, 2) << "one tock, swing " << swing;
    }
    EXPECT_NEAR(p.m_pawlRotation, -(1 + 3 * 360) * kDeg, 1e-9);
    EXPECT_DOUBLE_EQ(p.m_escapeValues560[0], std::cos(std::fmod(p.m_pawlRotation, 2 * kPi)));
}

TEST_F(Escapement, GrahamWheelMovesTheSameSilentlyAndFollowsThePhaseNotItsHistory)
{
    std::vector<double> loud, quiet;
    for (std::vector<double>* run : {&loud, &quiet}) {
        if (run == &quiet)
            ASSERT_TRUE(platform::SettingsStore::Current().WriteInt("Setup", "Audio", 0));
        tessarina::ResetEscapementPreview();
        GearProfile p;
        GrahamProfile(p);
        for (int i = 0; i < 500; ++i) {
            AdvanceEscapement(0.0, p);
            run->push_back(p.m_rotation);
        }
    }
    EXPECT_EQ(loud, quiet);
    EXPECT_EQ(sounds.Total(), 4) << "tock, tick, tock, tick: all of the first run";

    // Two steps onto the same phase from a wheel left anywhere give the
    // angle that 500 steps gave.
    tessarina::ResetEscapementPreview();
    GearProfile p;
    GrahamProfile(p);
    p.m_pawlRotation = -498 * kDeg;
    p.m_rotation = 1234.0;
    AdvanceEscapement(0.0, p);
    AdvanceEscapement(0.0, p);
    EXPECT_NEAR(p.m_rotation, loud.back(), 1e-6);
}

// An anchor above the wheel with a first arm to its right and a second to
// its left, each arm's tooth on the wheel's side of its pivot.
void GrasshopperProfile(GearProfile& p)
{
    p.m_escapementKind = 2;
    p.m_teeth = 30;
    p.m_angularPitch = 2 * kPi / 30;
    p.m_palletAngles[3] = 10.0;
    p.m_escapeGeometry[1] = 0.1;
    p.m_escapeGeometry[8] = 2.0;
    p.m_work.Add(GLPoint(0.0, 20.0));   // the first arm's tooth
    p.m_work.Add(GLPoint(5.0, 28.0));   // its pivot
    p.m_work.Add(GLPoint(0.0, 30.0));   // the anchor's pivot
    p.m_work.Add(GLPoint(-5.0, 28.0));  // the second arm's pivot
    p.m_work.Add(GLPoint(-2.0, 19.9));  // its tooth
}

TEST_F(Escapement, ArmsHoldTheirTeethAndAnUnreachableToothGivesNoNaN)
{
    GearProfile p;
    GrasshopperProfile(p);
    double k = 0;
    SolveFirstArmAngle(k, 0.0, p);
    EXPECT_NEAR(k, kPi / 2, 1e-9) << "the reference position is its own solution";
    EXPECT_NEAR(p.m_palletAngles[0], 0.0, 1e-9);
    SolveSecondArmAngle(k, 0.0, p);
    EXPECT_NEAR(k, std::atan2(19.9, -2.0), 1e-9);
    EXPECT_NEAR(p.m_palletAngles[2], 0.0, 1e-9);
    // Turned this far the arms cannot reach the wheel: the nearest reach.
    for (double u : {2.5, -2.5, 3.1}) {
        k = NAN;
        SolveFirstArmAngle(k, u, p);
        EXPECT_TRUE(std::isfinite(k) && std::isfinite(p.m_palletAngles[0])) << u;
        k = NAN;
        SolveSecondArmAngle(k, u, p);
        EXPECT_TRUE(std::isfinite(k) && std::isfinite(p.m_palletAngles[2])) << u;
    }
    for (int i = 0; i < 400; ++i) {
        AdvanceEscapement(0.0, p);
        ASSERT_TRUE(std::isfinite(p.m_rotation)) << "tick " << i;
    }
    EXPECT_EQ(sounds.Total(), 0);
}

TEST_F(Escapement, GrasshopperRepeatedPendulumValueOrTooFewPointsChangeNothingElse)
{
    GearProfile p;
    GrasshopperProfile(p);
    p.m_pawlRotation = 40 * kDeg;
    AdvanceEscapement(0.0, p);  // the process's first call only remembers its value
    EXPECT_EQ(p.m_rotation, 0.0);
    AdvanceEscapement(0.0, p);
    const double rotation = p.m_rotation, arm0 = p.m_palletAngles[0], arm2 = p.m_palletAngles[2];
    const double anchor = p.m_palletAngles[1];
    ASSERT_NE(rotation, 0.0);
    // Back onto the same phase: the same pendulum value.
    p.m_pawlRotation += 0.03490658504222222;
    p.m_rotation = 77.0;
    AdvanceEscapement(0.0, p);
    EXPECT_EQ(p.m_rotation, 77.0);
    EXPECT_EQ(p.m_palletAngles[0], arm0);
    EXPECT_EQ(p.m_palletAngles[2], arm2);
    EXPECT_EQ(p.m_palletAngles[1], anchor);

    // A profile without its five reference points swings the pendulum only.
    GearProfile few;
    GrasshopperProfile(few);
    few.m_work.SetSize(4);
    few.m_rotation = 3.0;
    few.m_palletAngles[0] = few.m_palletAngles[1] = few.m_palletAngles[2] = 0.25;
    for (int i = 0; i < 5; ++i) GrasshopperPreviewTick(few);
    EXPECT_NEAR(few.m_pawlRotation, -5 * 0.03490658504222222, 1e-12);
    EXPECT_EQ(few.m_rotation, 3.0);
    EXPECT_EQ(few.m_palletAngles[0], 0.25);
    EXPECT_EQ(few.m_palletAngles[1], 0.25);
    EXPECT_EQ(few.m_palletAngles[2], 0.25);
}

}  // namespace
