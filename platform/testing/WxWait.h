#pragma once
// The window tests' waits: each for the event that shows a state (a
// condition met, everything posted handled, a window shown and painted,
// synthetic input arrived), with a time limit. A window test never waits a
// fixed time: a slower or faster build would see another state.
#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>

namespace platform::testing {

// Pumps the loop until the condition holds or the time is up; says whether it held.
template <class F>
bool WaitFor(F&& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return done();
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    return true;
}

// Pumps until nothing is left to do now: no native or posted event waiting
// and no window waiting to be deleted (timers still to come do not count).
inline bool Settle(std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    return WaitFor(
        [] {
            wxTheApp->Yield(true);
            return !wxTheApp->Pending() && !wxTheApp->HasPendingEvents() &&
                   wxPendingDelete.IsEmpty();
        },
        limit);
}

// Asks the window for a repaint and waits until its top-level window has laid
// out and painted a new frame, and the X server holds it.
bool WaitForPaint(wxWindow* w, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Waits until the window is on screen and has painted once there.
inline bool WaitForShown(wxWindow* w, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return WaitFor([w] { return w->IsShownOnScreen(); }, limit) && WaitForPaint(w, limit) &&
           Settle();
}

// Synthetic input sent so far has reached the program and been handled.
void InputHandled();

// The pointer moved with synthetic input; back once it is there and the
// motion has been handled.
inline bool PointerTo(wxUIActionSimulator& sim, wxPoint at)
{
    sim.MouseMove(at);
    const bool there = WaitFor([&] { return wxGetMousePosition() == at; });
    InputHandled();
    return there;
}

// Runs the loop for a fixed time. Only for a check that something does NOT
// happen within it (no frame while idle); never to wait for a state.
inline void WatchFor(std::chrono::milliseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

}  // namespace platform::testing
