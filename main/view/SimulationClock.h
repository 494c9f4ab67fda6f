#pragma once
// The tick logic of the view's 10 ms timer: the measured tick period (mean of
// the last 16), the recording throttle, and what each tick asks of the view.
// The clock is monotonic milliseconds, injectable for tests.
#include <cstdint>
#include <functional>

#include "platform/core/String.h"

namespace tessarin {

// Milliseconds of the monotonic clock.
std::int64_t MonotonicMs();

struct TickInput {
    int placementState = 0;
    bool fourthAxisSimulating = false;
    bool threeAxisSimulating = false;
    bool simulationOn = false;
    int moduleViewMode = 0;
    bool snapshotPending = false;
};

struct TickActions {
    bool skipped = false;         // placement or throttle: nothing else happened
    bool redrawNoErase = false;   // mouse moved or the 4th-axis cut runs
    bool redraw = false;          // any other redraw request
    bool rotateSelected = false;  // call C3DDatabase::RotateSelected(step)
    bool ageMessages = false;     // CInfoDisplay::AgeMessages
};

class SimulationClock {
public:
    explicit SimulationClock(std::function<std::int64_t()> nowMs = MonotonicMs);

    // Steps 1 to 9 of a tick; the mouse-moved flag is read and cleared.
    TickActions Tick(const TickInput& in, bool& mouseMoved);
    // After the framework's timer processing: the end of this tick.
    void EndTick();

    // The timer starts again after a pause: the pause is no tick period.
    void Resume() { m_Resumed = true; }

    void StartThrottle();
    void StopThrottle() { m_Throttled = false; }
    bool Throttled() const { return m_Throttled; }

    double Period() const { return m_Period; }
    const double* Ring() const { return m_Ring; }

private:
    std::function<std::int64_t()> m_Now;
    double m_Ring[16];
    unsigned m_Count = 0;
    double m_Period = 0.01;
    bool m_HavePrevious = false;
    std::int64_t m_Previous = 0;
    bool m_Throttled = false;
    std::int64_t m_ThrottleStamp = 0;
    std::uint16_t m_TickCounter = 0;
    bool m_Resumed = false;
};

// The hint of a simulation switched on: the step's size in degrees per second.
CString SimulationHint(double step, double period);

}  // namespace tessarin
