#pragma once
// What the editing view asks of the window it is shown in: the GL context,
// the client size, repaints, the mouse capture, timers, the clock and work
// posted to run after the current paint. The program's canvas is one; tests
// give one over an off-screen context with a scripted clock.
#include <functional>

namespace zarn {

class ViewHost {
public:
    virtual ~ViewHost() = default;
    // The view's context current on its surface; false when it cannot be.
    virtual bool MakeCurrent() = 0;
    // No context current any more (the end of a frame).
    virtual void ReleaseCurrent() {}
    virtual void ClientSize(int& width, int& height) const = 0;
    // One paint later, through the window system.
    virtual void Invalidate(bool erase) = 0;
    virtual void CaptureMouse() {}
    virtual void ReleaseMouse() {}
    // A repeating timer: the view's OnTimer(id) every period.
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void StopTimers() {}
    // Milliseconds of a steady clock.
    virtual unsigned long TickCount() const = 0;
    // Runs fn once the paint being drawn has returned to the event loop.
    virtual void PostAfterPaint(std::function<void()> fn) = 0;
};

}  // namespace zarn
