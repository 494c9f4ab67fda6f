#pragma once
// The 3D view's window: a GL canvas that hands its mouse, keys, size and
// 25 ms timer to the view and draws the view's frames.
#include <functional>

#include <wx/timer.h>

#include "older/view/TessarinaView.h"
#include "older/view/ViewHost.h"
#include "platform/gl/GLCanvasBase.h"

namespace tessarina {

class ViewCanvas : public platform::GLCanvasBase, public ViewHost {
public:
    ViewCanvas(wxWindow* parent, CTessarinaView& view);
    ~ViewCanvas() override;

    // Runs once after the first frame is shown (the self-test's shot).
    std::function<void()> m_onFirstFrame;

    // What the view asks of its window.
    // Only inside the canvas's own frames: see the size handler.
    bool MakeCurrent() override { return m_inFrame && GLCanvasBase::MakeCurrent(); }
    bool MakeCurrentForLists() override { return GLCanvasBase::MakeCurrent(); }
    void ClientSize(int& width, int& height) const override;
    void Invalidate() override { Refresh(false); }
    void CaptureMouse() override;
    void ReleaseMouse() override;
    platform::Image ReadFrame() override;
    bool FrameNow() override { return DrawNow(); }

protected:
    void OnInitGL() override;
    void OnDrawGL() override;
    // The scene set-up sets the viewport of each frame.
    void OnResizeGL(int, int) override {}
    void OnFrameDone() override;
    void OnContextFailed() override;

private:
    void OnMouse(wxMouseEvent& e);
    void OnKey(wxKeyEvent& e);

    CTessarinaView& m_view;
    wxTimer m_timer;
    bool m_inFrame = false;
};

}  // namespace tessarina
