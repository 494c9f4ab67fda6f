#include "companion/view/PlumoViewCanvas.h"

#include <wx/app.h>

#include <chrono>

#include "platform/ui/ControlMessages.h"

namespace zarn {

namespace {

wxGLAttributes ViewAttributes()
{
    wxGLAttributes a;
    a.PlatformDefaults().RGBA().MinRGBA(8, 8, 8, 0).DoubleBuffer().Depth(16).Stencil(8).EndList();
    return a;
}

UINT KeyFlags(const wxMouseEvent& e)
{
    UINT f = 0;
    if (e.ControlDown()) f |= MK_CONTROL;
    if (e.ShiftDown()) f |= MK_SHIFT;
    if (e.LeftIsDown()) f |= MK_LBUTTON;
    if (e.RightIsDown()) f |= MK_RBUTTON;
    return f;
}

}  // namespace

PlumoViewCanvas::PlumoViewCanvas(wxWindow* parent)
    : GLCanvasBase(parent, ViewAttributes()), m_view(std::make_unique<CPlumoView>(this))
{
    for (auto type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(type, &PlumoViewCanvas::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &PlumoViewCanvas::OnCaptureLost, this);
}

PlumoViewCanvas::~PlumoViewCanvas()
{
    *m_alive = false;
    m_view->OnDestroy();
    StopTimers();
    m_view.reset();
}

void PlumoViewCanvas::ClientSize(int& width, int& height) const
{
    const wxSize sz = GetClientSize() * GetContentScaleFactor();
    width = sz.x;
    height = sz.y;
}

void PlumoViewCanvas::CaptureMouse()
{
    if (!HasCapture()) wxWindow::CaptureMouse();
}

void PlumoViewCanvas::ReleaseMouse()
{
    if (HasCapture()) wxWindow::ReleaseMouse();
}

void PlumoViewCanvas::StartTimer(int id, int periodMs)
{
    auto& t = m_timers[id];
    if (!t) {
        t = std::make_unique<wxTimer>();
        CPlumoView* view = m_view.get();
        t->Bind(wxEVT_TIMER, [view, id](wxTimerEvent&) { view->OnTimer(id); });
    }
    t->Start(periodMs);
}

void PlumoViewCanvas::StopTimers()
{
    for (auto& [id, t] : m_timers) t->Stop();
}

unsigned long PlumoViewCanvas::TickCount() const
{
    using namespace std::chrono;
    return static_cast<unsigned long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void PlumoViewCanvas::PostAfterPaint(std::function<void()> fn)
{
    std::weak_ptr<bool> alive = m_alive;
    wxTheApp->CallAfter([alive, fn = std::move(fn)] {
        if (alive.lock()) fn();
    });
}

void PlumoViewCanvas::OnInitGL()
{
    m_view->OnCreate();
}

void PlumoViewCanvas::OnDrawGL()
{
    m_view->OnDraw();
}

void PlumoViewCanvas::OnFrameDone()
{
    if (FrameCount() == 1 && m_onFirstFrame) m_onFirstFrame();
}

void PlumoViewCanvas::OnMouse(wxMouseEvent& e)
{
    const wxPoint p = e.GetPosition() * GetContentScaleFactor();
    const UINT f = KeyFlags(e);
    CPlumoView& v = *m_view;
    const wxEventType t = e.GetEventType();
    if (t == wxEVT_LEFT_DOWN) {
        SetFocus();
        v.OnLButtonDown(f, p.x, p.y);
    } else if (t == wxEVT_LEFT_UP) {
        v.OnLButtonUp(f, p.x, p.y);
    } else if (t == wxEVT_LEFT_DCLICK) {
        v.OnLButtonDblClk(f, p.x, p.y);
    } else if (t == wxEVT_RIGHT_DOWN) {
        v.OnRButtonDown(f, p.x, p.y);
    } else if (t == wxEVT_RIGHT_UP) {
        v.OnRButtonUp(f, p.x, p.y);
    } else if (t == wxEVT_MIDDLE_DOWN) {
        v.OnMButtonDown(f, p.x, p.y);
    } else if (t == wxEVT_MIDDLE_UP) {
        v.OnMButtonUp(f, p.x, p.y);
    } else if (t == wxEVT_MOTION) {
        v.OnMouseMove(f, p.x, p.y);
    } else if (t == wxEVT_MOUSEWHEEL) {
        if (e.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL)
            v.OnMouseWheel(e.GetWheelRotation(), p.x, p.y);
    }
    e.Skip();
}

}  // namespace zarn
