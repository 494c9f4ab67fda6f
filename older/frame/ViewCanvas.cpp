#include "older/frame/ViewCanvas.h"

#include "platform/core/Prompt.h"
#include "platform/gl/OffscreenContext.h"

namespace tessarina {

ViewCanvas::ViewCanvas(wxWindow* parent, CTessarinaView& view) : GLCanvasBase(parent), m_view(view)
{
    m_view.SetHost(this);
    for (const auto& t :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(t, &ViewCanvas::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &ViewCanvas::OnKey, this);
    // A drag ended by the window system leaves nothing to undo.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        const wxSize s = GetClientSize() * GetContentScaleFactor();
        m_view.OnSize(s.x, s.y);
        e.Skip();
    });
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_view.OnTimer(); });
    m_timer.Start(CTessarinaView::kTimerPeriodMs);
}

ViewCanvas::~ViewCanvas()
{
    m_timer.Stop();
    if (HasCapture()) wxWindow::ReleaseMouse();
    if (m_view.Host() == this) m_view.SetHost(nullptr);
}

// The view draws only inside the canvas's frames. Outside them the X window
// may not have its new size yet, and a context made current then keeps buffers
// of the old size for the next frame, which shows nothing; the view's own
// set-ups between frames (a resize, a preset) wait for the repaint they ask for.
void ViewCanvas::OnInitGL()
{
    m_inFrame = true;
    m_view.OnCreate();
    m_inFrame = false;
}

void ViewCanvas::OnDrawGL()
{
    m_inFrame = true;
    m_view.OnDraw();
    m_inFrame = false;
}

void ViewCanvas::ClientSize(int& width, int& height) const
{
    const wxSize s = GetClientSize() * GetContentScaleFactor();
    width = s.x;
    height = s.y;
}

void ViewCanvas::CaptureMouse()
{
    if (!HasCapture()) wxWindow::CaptureMouse();
}

void ViewCanvas::ReleaseMouse()
{
    if (HasCapture()) wxWindow::ReleaseMouse();
}

platform::Image ViewCanvas::ReadFrame()
{
    int w = 0, h = 0;
    ClientSize(w, h);
    glFinish();
    glReadBuffer(GL_BACK);
    return platform::ReadFramebuffer(0, 0, w, h, 3);
}

void ViewCanvas::OnFrameDone()
{
    if (m_onFirstFrame) {
        auto f = std::move(m_onFirstFrame);
        m_onFirstFrame = nullptr;
        f();
    }
}

void ViewCanvas::OnContextFailed()
{
    // The view stays without a rendering context: it draws nothing.
    platform::Prompts().Message("SetPixelFormat failed (no OpenGL compatible video mode)",
                                "Tessarina", MB_OK);
}

void ViewCanvas::OnMouse(wxMouseEvent& e)
{
    const wxPoint p = e.GetPosition() * GetContentScaleFactor();
    const wxEventType t = e.GetEventType();
    if (t == wxEVT_LEFT_DOWN) {
        // Keys reach the view while it has the focus.
        SetFocus();
        const int flags = (e.ControlDown() ? CTessarinaView::kCtrl : 0) |
                          (e.ShiftDown() ? CTessarinaView::kShift : 0);
        m_view.OnLButtonDown(flags, p.x, p.y);
    } else if (t == wxEVT_LEFT_UP) {
        m_view.OnLButtonUp();
    } else if (t == wxEVT_LEFT_DCLICK) {
        m_view.OnLButtonDblClk(p.x, p.y);
    } else if (t == wxEVT_RIGHT_DOWN) {
        SetFocus();
        m_view.OnRButtonDown(p.x, p.y);
    } else if (t == wxEVT_RIGHT_UP) {
        m_view.OnRButtonUp();
    } else if (t == wxEVT_MIDDLE_DOWN) {
        SetFocus();
        m_view.OnMButtonDown(p.x, p.y);
    } else if (t == wxEVT_MIDDLE_UP) {
        m_view.OnMButtonUp();
    } else if (t == wxEVT_MOTION) {
        m_view.OnMouseMove(p.x, p.y);
    } else if (t == wxEVT_MOUSEWHEEL) {
        m_view.OnMouseWheel(e.GetWheelRotation());
    }
}

void ViewCanvas::OnKey(wxKeyEvent& e)
{
    switch (e.GetKeyCode()) {
        case WXK_UP:
            m_view.OnKeyDown(CTessarinaView::Key::Up);
            break;
        case WXK_DOWN:
            m_view.OnKeyDown(CTessarinaView::Key::Down);
            break;
        case WXK_ESCAPE:
            m_view.OnKeyDown(CTessarinaView::Key::Escape);
            break;
        case 'R':
            m_view.OnKeyDown(CTessarinaView::Key::R);
            break;
        default:
            break;
    }
    // The frame's own keys still come after.
    e.Skip();
}

}  // namespace tessarina
