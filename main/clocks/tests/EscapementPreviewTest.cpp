// The preview laws stepped with a set simulation step: wheel and pallet angles
// at chosen phases, the detent's unlocking and each sound once per swing.
#include <cmath>
#include <functional>

#include "main/clocks/tests/EscapementFixture.h"
#include "main/mechanism/MotionRules.h"
#include "main/mechanism/Simulation.h"
#include "platform/core/SoundSink.h"

using esctest::EscapementTest;
namespace ef = tessarin::escfields;

namespace {

// Steps the escapement geometry's preview frame by frame with a step fixed by the test, then
// compares the angles left in the wheel, pallet and detent with values worked out by hand. The
// phase in the wheel's fields is the clock: a test builds a type, writes the phase, and either
// lands one frame on it or runs frames over a span. The step size and the sound switch are
// globals, so the fixture saves them before a test and puts them back afterwards. Sounds are
// counted by a sink that lives for one case.
constexpr double kPi = 3.1415926538;

class PreviewTest : public EscapementTest {
protected:
    void SetUp() override
    {
        EscapementTest::SetUp();
        savedStep = g_SimStep;
        savedSound = g_SoundOn;
        g_SimStep = 0.01;
        g_SoundOn = true;
    }
    void TearDown() override
    {
        g_SimStep = savedStep;
        g_SoundOn = savedSound;
    }
    // One frame that lands the phase on the given value.
    void FrameAt(double phase)
    {
        // The preview adds the step before it works out the angles, so the phase is set one step
        // short. With a step of 0.01, asking for 0.1 stores 0.09.
        ef::Phase(&wheel) = phase - g_SimStep;
        geo.PreviewStep();
    }
    // Frames until the phase has moved on by the given amount.
    void Run(double span, const std::function<void()>& each = {})
    {
        // The span is measured on the running phase, which therefore has to keep growing past a
        // full turn. Were it folded back to 0, the three-turn run below would never reach its end.
        const double end = ef::Phase(&wheel) + span;
        // A frame that would pass the end is not run, so the phase stops less than about one step
        // short of it.
        while (ef::Phase(&wheel) + g_SimStep <= end) {
            geo.PreviewStep();
            if (each) each();
        }
    }

    double savedStep = 0;
    bool savedSound = true;
};

}  // namespace

TEST_F(PreviewTest, DeadBeatLocksTakesItsImpulseAndDrops)
{
    ASSERT_TRUE(Build(0));
    const double a = ef::Swing(&wheel), al = ef::LockAngle(&wheel), ad = ef::DropAngle(&wheel);
    // The wheel has thirty teeth and moves one pitch per cycle, half on each pallet. The impulse
    // covers half less the drop angle, and the drop supplies the rest.
    const double half = kPi / 30, pitch = 2 * kPi / 30;
    // The pallet runs from a to -3a. The first push lasts from -al to -2a and the second from -(2a
    // - al) to 0, so both cover 2a - al. At phase pi/2 the pallet stands at -a, which is (a - al)
    // / (2a - al) of the first push.
    const double impulse = 2 * a - al;
    const struct {
        const char* phase_name;
        double phase;
        double wheelAngle;
    } cases[] = {
        {"locked", 0.1, 0.0},
        {"impulse", kPi / 2, -(a - al) / impulse * (half - ad)},
        {"dropped", 2.5, -half},
        {"locked on the other pallet", 3.3, -half},
        {"impulse back", 4.5,
         -half - (half - ad) * (impulse - std::fabs(2 * a * std::cos(4.5) - a)) / impulse},
        {"dropped back", 6.0, -2 * half},
        {"the next cycle, locked", 2 * kPi + 0.1, -pitch},
    };
    // The phases rise and the objects are not rebuilt in between, so the last case sees the wheel
    // a whole pitch on although its folded phase equals the first one's.
    for (const auto& c : cases) {
        FrameAt(c.phase);
        const double f = 2 * a * std::cos(std::fmod(c.phase, 2 * kPi)) - a;
        EXPECT_NEAR(pallet.m_Angle, f, 1e-9) << c.phase_name;
        EXPECT_NEAR(ef::PalletAngle(&wheel), f, 1e-9) << c.phase_name;
        EXPECT_NEAR(wheel.m_Angle, c.wheelAngle, 1e-9) << c.phase_name;
    }
}

TEST_F(PreviewTest, RecoilWheelStandsHalfTheSwingAheadAtTheStartOfACycle)
{
    ASSERT_TRUE(Build(1));
    const double a = ef::Swing(&wheel);
    // With a zero swing the comparisons at phase 0 would hold for a pallet that never moved.
    ASSERT_GT(a, 0);
    FrameAt(0.0);
    EXPECT_NEAR(pallet.m_Angle, 0.5 * a, 1e-12);
    EXPECT_NEAR(wheel.m_Angle, 0.5 * a, 1e-12) << "recoiling with the pallet";
    // Past the lock the wheel is pushed on.
    FrameAt(kPi / 2);
    // The cosine of kPi / 2 is about -1e-10 rather than 0, hence a wider tolerance than at phase
    // 0.
    EXPECT_NEAR(pallet.m_Angle, -a, 1e-9);
    EXPECT_NEAR(wheel.m_Angle, -0.5 * (kPi / 30 - ef::DropAngle(&wheel)), 1e-9);
}

TEST_F(PreviewTest, EachSoundOncePerSwing)
{
    const struct {
        int type;
        int ticks, tocks;
    } cases[] = {{0, 3, 3}, {1, 3, 3}, {2, 3, 0}, {3, 3, 0}};
    for (bool on : {true, false}) {
        g_SoundOn = on;
        for (const auto& c : cases) {
            // The preview keeps state outside geo, so each case starts from the same reset that
            // SetUp does.
            tessarin::ResetEscapementPreview();
            ASSERT_TRUE(Build(c.type));
            platform::CountingSoundSink sounds;
            ef::Phase(&wheel) = 1.0;
            // Three whole turns from phase 1.0 meet each point of the cycle three times, so the
            // expected counts are cycles times sounds per cycle. Types 2 and 3 give a tick but no
            // tock.
            Run(3 * 2 * kPi);
            EXPECT_EQ(sounds.Count("TICK"), on ? c.ticks : 0) << c.type;
            EXPECT_EQ(sounds.Count("TOCK"), on ? c.tocks : 0) << c.type;
        }
    }
}

TEST_F(PreviewTest, DeadDetentUnlocksPastTheLockAngle)
{
    g_SimStep = 0.0005;
    const struct {
        double lock;
        double unlockDegrees;  // roller angle at the tick
    } cases[] = {{0.5, 3.75}, {1.0, 7.5}, {0.0, 0.0}, {-1.0, 0.0}};
    for (const auto& c : cases) {
        tessarin::ResetEscapementPreview();
        geo.m_In.lock = c.lock;
        ASSERT_TRUE(Build(2));
        platform::CountingSoundSink sounds;
        ef::Phase(&wheel) = 0.0;
        // An angle of -1 means that no tick has come yet. The wheel value starts at 1 so that the
        // check for 0 fails unless at least one frame ran before the tick.
        double at = -1, wheelBefore = 1;
        Run(kPi, [&] {
            if (at < 0 && sounds.Count("TICK") == 1) at = ef::PalletAngle(&wheel);
            // Runs after the line above, so it keeps the wheel angle of the last frame before the
            // tick and not that of the tick's own frame.
            if (at < 0) wheelBefore = wheel.m_Angle;
        });
        ASSERT_GE(at, 0) << c.lock;
        // Within one frame's roller turn of the Part's angle.
        const double frame = g_SimStep * kPi / 2;
        EXPECT_NEAR(at * 180 / kPi, c.unlockDegrees, frame * 180 / kPi + 1e-9) << c.lock;
        EXPECT_GT(at, 0) << c.lock;
        EXPECT_DOUBLE_EQ(wheelBefore, 0.0) << "locked until then";
        EXPECT_LT(wheel.m_Angle, 0.0) << "then following the impulse face";
        EXPECT_EQ(sounds.Count("TICK"), 1);
    }
}

TEST_F(PreviewTest, ImpulseLineMissingTheWheelTakesAFullPitch)
{
    ASSERT_TRUE(Build(2));
    const double pitch = 2 * kPi / 30;
    ef::Phase(&wheel) = 1.5;
    Run(0.2);  // unlocked
    ASSERT_LT(wheel.m_Angle, 0.0);
    // The wheel must be partway through its impulse, or the full pitch below could have been
    // reached without the fallback.
    ASSERT_GT(wheel.m_Angle, -pitch);
    // A wheel circle the impulse line cannot reach.
    ef::OutsideRadius(&wheel) = 0.0;
    geo.PreviewStep();
    EXPECT_NEAR(wheel.m_Angle, -pitch, 1e-12);
}

TEST_F(PreviewTest, DetentsFollowTheRoller)
{
    ASSERT_TRUE(Build(2));
    FrameAt(kPi / 2 + 0.05);
    // Rising through the unlocking: the pin carries the detent aside.
    EXPECT_LT(third.m_Angle, 0.0);
    EXPECT_DOUBLE_EQ(ef::DetentAngle(&wheel), third.m_Angle);
    EXPECT_DOUBLE_EQ(geo.m_PalletAngleCopy, pallet.m_Angle);

    ASSERT_TRUE(Build(3));
    ef::Phase(&wheel) = 0.0;
    geo.PreviewStep();
    // The recoil roller starts below 0 and holds the detent open.
    EXPECT_LT(pallet.m_Angle, 0.0);
    // The detent opens 4 degrees for 30 degrees of roller, in proportion: a roller at -15 degrees
    // gives 2.
    EXPECT_NEAR(third.m_Angle, std::fabs(pallet.m_Angle) / (kPi / 6) * (4 * kPi / 180), 1e-6);
    const CArray<GLPoint>& spring = *third.m_Contours.GetPolyline(0);
    EXPECT_TRUE(esctest::Same(spring[1], Points()[4])) << "this variant never bends the spring";
}
