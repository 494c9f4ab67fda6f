#pragma once
// What the 3D view asks of the window it draws in: the window's GL context,
// its size, repaints and the mouse. The wx canvas answers in the program, an
// off-screen context in the tests.
#include "platform/media/ImageIO.h"

namespace tessarina {

class ViewHost {
public:
    virtual ~ViewHost() = default;
    // The window's context current for drawing; false while it has none.
    virtual bool MakeCurrent() = 0;
    // Current for freeing display lists, also between frames.
    virtual bool MakeCurrentForLists() { return MakeCurrent(); }
    // The end of a frame: no context needed any more.
    virtual void ReleaseCurrent() {}
    virtual void ClientSize(int& width, int& height) const = 0;
    // One frame later, through the window system.
    virtual void Invalidate() = 0;
    virtual void CaptureMouse() {}
    virtual void ReleaseMouse() {}
    // The frame just drawn, before it is shown; rows top-down, 3 channels.
    virtual platform::Image ReadFrame() = 0;
    // Shows the frame drawn (a canvas whose paint swaps by itself does nothing).
    virtual void ShowFrame() {}
    // Draws a whole frame at once through the window's own paint path (the
    // swap included); false when the host has none, and the view draws itself.
    virtual bool FrameNow() { return false; }
};

}  // namespace tessarina
