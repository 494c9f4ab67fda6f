#pragma once
// The editing view's window: a GL canvas (compatibility profile, 24-bit RGBA,
// depth 16, stencil 8, double buffered) that hands its paints, sizes, mouse
// and timers to the CPlumoView it owns. A true-colour visual needs no
// palette, so none is made.
#include <functional>
#include <map>
#include <memory>

#include <wx/timer.h>

#include "companion/view/PlumoView.h"
#include "companion/view/ViewHost.h"
#include "platform/gl/GLCanvasBase.h"

namespace zarn {

class PlumoViewCanvas : public platform::GLCanvasBase, public ViewHost {
public:
    explicit PlumoViewCanvas(wxWindow* parent);
    ~PlumoViewCanvas() override;

    CPlumoView& View() { return *m_view; }
    // Called once after the first frame is on screen.
    std::function<void()> m_onFirstFrame;

    // ViewHost
    bool MakeCurrent() override { return GLCanvasBase::MakeCurrent(); }
    void ClientSize(int& width, int& height) const override;
    void Invalidate(bool erase) override { Refresh(erase); }
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void StartTimer(int id, int periodMs) override;
    void StopTimers() override;
    unsigned long TickCount() const override;
    void PostAfterPaint(std::function<void()> fn) override;

protected:
    void OnInitGL() override;
    void OnDrawGL() override;
    // The view sets its own viewport each frame.
    void OnResizeGL(int, int) override {}
    void OnFrameDone() override;

private:
    void OnMouse(wxMouseEvent& e);
    void OnCaptureLost(wxMouseCaptureLostEvent&) {}

    std::unique_ptr<CPlumoView> m_view;
    std::map<int, std::unique_ptr<wxTimer>> m_timers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zarn
