/*
 * Drives SimulationClock with a millisecond clock that is moved by hand, and checks the mean tick
 * period, the actions a tick asks for, the throttle and the hint text. Time stands still unless a
 * test adds to now, so the expected values are exact. The period tests call EndTick before moving
 * the time and Tick after it.
 */
#include "main/view/SimulationClock.h"

#include <gtest/gtest.h>

namespace {

using tessarin::SimulationClock;
using tessarin::TickInput;

// Fn captures this, so a FakeClock must stay in place for as long as the SimulationClock may call
// it. The tests declare t before c, so c is destroyed first.
struct FakeClock {
    std::int64_t now = 1000;
    std::function<std::int64_t()> Fn()
    {
        return [this] { return now; };
    }
};

TEST(SimulationClock, MeanOverTheLastSixteenTicks)
{
    FakeClock t;
    SimulationClock c(t.Fn());
    bool moved = false;
    EXPECT_DOUBLE_EQ(c.Period(), 0.01);
    c.Tick(TickInput{}, moved);  // first tick: 0 s since itself
    // The mean starts as if sixteen entries held 0.01 s. The first tick puts 0 in place of one,
    // which leaves 0.15 / 16 = 0.009375.
    EXPECT_NEAR(c.Period(), 15 * 0.01 / 16, 1e-12);
    // Sixteen further ticks replace every earlier entry, so the mean is exactly the 30 ms step.
    for (int i = 0; i < 16; ++i) {
        c.EndTick();
        t.now += 30;
        c.Tick(TickInput{}, moved);
    }
    EXPECT_NEAR(c.Period(), 0.03, 1e-12);
}

TEST(SimulationClock, APauseOfTheTimerIsNoTickPeriod)
{
    FakeClock t;
    SimulationClock c(t.Fn());
    bool moved = false;
    c.Tick(TickInput{}, moved);
    for (int i = 0; i < 16; ++i) {
        c.EndTick();
        t.now += 20;
        c.Tick(TickInput{}, moved);
    }
    ASSERT_NEAR(c.Period(), 0.02, 1e-12);
    c.EndTick();
    t.now += 5000;  // the timer was stopped while nothing ran
    // Counted as a period, the 5 s pause would lift the mean to (15 * 0.02 + 5) / 16 = 0.33125;
    // after Resume it has to stay at 0.02.
    c.Resume();
    c.Tick(TickInput{}, moved);
    EXPECT_NEAR(c.Period(), 0.02, 1e-12);
    c.EndTick();
    t.now += 40;
    c.Tick(TickInput{}, moved);
    EXPECT_NEAR(c.Period(), (15 * 0.02 + 0.04) / 16, 1e-12);
}

TEST(SimulationClock, EverySecondTickAgesAndActionsFollowTheState)
{
    FakeClock t;
    SimulationClock c(t.Fn());
    bool moved = true;
    TickInput in;
    in.simulationOn = true;
    auto a = c.Tick(in, moved);
    EXPECT_FALSE(a.ageMessages);
    EXPECT_TRUE(a.rotateSelected);
    EXPECT_TRUE(a.redrawNoErase);
    EXPECT_FALSE(moved);
    in.moduleViewMode = 1;
    // This call differs from the first in two ways: moduleViewMode is 1, and moved was cleared by
    // the tick before.
    a = c.Tick(in, moved);
    EXPECT_TRUE(a.ageMessages);
    EXPECT_FALSE(a.rotateSelected);
    EXPECT_TRUE(a.redraw);
    EXPECT_FALSE(a.redrawNoErase);
    EXPECT_FALSE(c.Tick(TickInput{}, moved).ageMessages);
    EXPECT_TRUE(c.Tick(TickInput{}, moved).ageMessages);
    // These are the fifth and sixth calls. The sixth would be due to age messages, yet a skipped
    // tick asks for nothing.
    for (int state : {2, 6}) {
        in.placementState = state;
        a = c.Tick(in, moved);
        EXPECT_TRUE(a.skipped);
        EXPECT_FALSE(a.ageMessages || a.rotateSelected || a.redraw);
    }
}

// The frame runs the placement step: while an object waits for its target
// every tick asks for a frame, with the mouse still and nothing simulated.
TEST(SimulationClock, APendingObjectGetsAFrameEveryTick)
{
    FakeClock t;
    SimulationClock c(t.Fn());
    bool moved = false;
    TickInput in;
    EXPECT_FALSE(c.Tick(in, moved).redraw) << "idle: no frame";
    in.placementState = 1;
    for (int i = 0; i < 3; ++i) {
        const tessarin::TickActions a = c.Tick(in, moved);
        EXPECT_TRUE(a.redraw);
        EXPECT_FALSE(a.skipped || a.rotateSelected);
    }
}

TEST(SimulationClock, ThrottleLetsOneTickThroughPerFiftyMs)
{
    FakeClock t;
    SimulationClock c(t.Fn());
    bool moved = false;
    c.StartThrottle();
    t.now += 10;
    EXPECT_TRUE(c.Tick(TickInput{}, moved).skipped);
    // This is 50 ms after StartThrottle but only 40 ms after the skipped tick, so a skipped tick
    // must not restart the wait. The later pair shows that 49 ms is too short and exactly 50 ms is
    // enough.
    t.now += 40;
    EXPECT_FALSE(c.Tick(TickInput{}, moved).skipped);
    t.now += 49;
    EXPECT_TRUE(c.Tick(TickInput{}, moved).skipped);
    t.now += 1;
    EXPECT_FALSE(c.Tick(TickInput{}, moved).skipped);
}

TEST(SimulationClock, StampsDoNotWrapAfterTwelveDays)
{
    // (seconds mod 2^20) * 1000 wrapped after 12 days and stalled the throttle.
    FakeClock t;
    // Starts 20 ms before 1048576000. A wrapped stamp would read 40 after the 60 ms step, far
    // below the start stamp, and the tick would be skipped.
    t.now = (std::int64_t{1} << 20) * 1000 - 20;
    SimulationClock c(t.Fn());
    bool moved = false;
    c.StartThrottle();
    t.now += 60;  // crosses the old wrap point
    EXPECT_FALSE(c.Tick(TickInput{}, moved).skipped);
    c.EndTick();
    t.now += 10;
    c.Tick(TickInput{}, moved);
    EXPECT_GE(c.Ring()[1], 0.0);
}

TEST(SimulationClock, HintUsesTheStepWithoutSign)
{
    // 0.025 radians per 0.01 s is 2.5 radians per second, or 143.2394 degrees.
    EXPECT_STREQ(tessarin::SimulationHint(0.025, 0.01),
                 "Simulation Active: ~ 143.2394 degrees per second.");
    EXPECT_STREQ(tessarin::SimulationHint(-0.025, 0.01),
                 "Simulation Active: ~ 143.2394 degrees per second.");
}

}  // namespace
