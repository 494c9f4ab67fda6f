#pragma once
// What the editing view asks of the window it is shown in: the GL context,
// the client size, repaints, the mouse capture, timers, the clock and work
// posted to run after the current paint. The program's canvas is one; tests
// give one over an off-screen context with a scripted clock.
#include <functional>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Types.h"

class VCadGroup;

namespace zarn {

// One item of the radial context menu: the command, its place round the
// centre, its image and its text.
struct RadialMenuItem {
    UINT command = 0;
    int position = 0;
    int image = 0;
    CString text;
};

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
    // The dimension tips' windows beside the cursor (index 0 or 1): the size
    // a line of text takes in the tips' font, showing one at a client
    // rectangle with its text and colours, and hiding it. Without a window
    // system the text is measured at a fixed pitch and nothing is shown.
    virtual CSize TipTextExtent(const CString& text) const
    {
        return CSize(9 * text.GetLength(), 20);
    }
    virtual void ShowTip(int /*index*/, const CRect& /*rect*/, const CString& /*text*/,
                         COLORREF /*textColour*/, COLORREF /*background*/)
    {
    }
    virtual void HideTip(int /*index*/) {}
    // Whether the view's window has the keyboard focus.
    virtual bool HasFocus() const { return true; }
    // The pointer's shape over the view: one of the view's cursors (0 to 9),
    // or -1 for the arrow and -2 for the cross.
    virtual void SetCursorShape(int /*shape*/) {}
    // The property pane shows the group a press picked (null for none).
    virtual void ShowGroupProperties(VCadGroup* /*group*/) {}
    // The largest part of the client area that no other window of the
    // program stands over (client pixels): where a fitted view goes.
    virtual CRect UncoveredClientRect() const
    {
        int w = 0, h = 0;
        ClientSize(w, h);
        return CRect(0, 0, w, h);
    }
    // A client point in screen pixels, for popup menus.
    virtual CPoint ClientToScreenPoint(CPoint client) const { return client; }
    // The radial context menu at a client point, and whether one is open.
    virtual void OpenRadialMenu(const std::vector<RadialMenuItem>& /*items*/, CPoint /*client*/) {}
    virtual bool RadialMenuOpen() const { return false; }
};

}  // namespace zarn
