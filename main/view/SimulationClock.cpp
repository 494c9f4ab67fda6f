/*
 * Decides on a timer tick what the view has to do, and measures the time between ticks. Tick first
 * turns away ticks during placement or throttling, then updates the mean period, then turns its
 * inputs into requested actions. EndTick has to follow, because the next period is counted from
 * the time it stores.
 */
#include "main/view/SimulationClock.h"

#include <chrono>
#include <cmath>

namespace tessarin {

std::int64_t MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

SimulationClock::SimulationClock(std::function<std::int64_t()> nowMs) : m_Now(std::move(nowMs))
{
    // Starting at 10 ms keeps the mean usable until 16 measured ticks have replaced these values.
    for (double& r : m_Ring) r = 0.01;
}

TickActions SimulationClock::Tick(const TickInput& in, bool& mouseMoved)
{
    TickActions a;
    if (in.placementState == 2 || in.placementState == 6) {
        a.skipped = true;
        return a;
    }
    if (m_Throttled) {
        const std::int64_t now = m_Now();
        // A throttled tick passes at most once in 50 ms; a skipped one leaves the mouse flag and
        // the period untouched.
        if (now - m_ThrottleStamp < 50) {
            a.skipped = true;
            return a;
        }
        m_ThrottleStamp = now;
    }
    const std::int64_t now = m_Now();
    if (!m_HavePrevious) {
        m_Previous = now;
        m_HavePrevious = true;
    }
    if (m_Resumed) {
        m_Resumed = false;
    } else {
        // With the other 15 entries at 0.01 s, one gap of 26 ms gives a mean of 0.011 s.
        m_Ring[m_Count % 16] = static_cast<double>(now - m_Previous) / 1000.0;
        ++m_Count;
        double sum = 0.0;
        for (double r : m_Ring) sum += r;
        m_Period = sum * 0.0625;
    }

    if (in.fourthAxisSimulating || mouseMoved) {
        mouseMoved = false;
        a.redrawNoErase = true;
    }
    if (in.threeAxisSimulating) a.redraw = true;
    // A pending object waits for its target in the frame's placement step.
    if (in.placementState == 1) a.redraw = true;
    if (in.simulationOn) {
        if (in.moduleViewMode != 0)
            a.redraw = true;
        else
            a.rotateSelected = true;
    }
    // Every second tick that gets this far ages the messages; the wrap from 65535 to 0 keeps the
    // alternation.
    const std::uint16_t before = m_TickCounter++;
    if (before & 1u) a.ageMessages = true;
    if (in.snapshotPending) a.redraw = true;
    return a;
}

void SimulationClock::EndTick()
{
    m_Previous = m_Now();
    m_HavePrevious = true;
}

void SimulationClock::StartThrottle()
{
    m_Throttled = true;
    m_ThrottleStamp = m_Now();
}

CString SimulationHint(double step, double period)
{
    CString s;
    // The step is in radians: 0.001 at a period of 0.01 s reads 5.7296.
    s.Format("Simulation Active: ~ %.4f degrees per second.",
             std::fabs(step) * 57.29577950924861 / period);
    return s;
}

}  // namespace tessarin
