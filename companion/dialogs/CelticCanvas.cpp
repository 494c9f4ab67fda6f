/*
 * Joins a wxWidgets GL window to the display that draws the knot. Mouse events are turned into
 * calls on the display, paint and resize calls are passed on, and the display asks for a redraw
 * through its repaint hook. Detach cuts both directions, after which the handlers do nothing.
 */
#include "companion/dialogs/CelticCanvas.h"

#include "platform/core/Prompt.h"
#include "platform/ui/ControlMessages.h"

CCelticCanvas::CCelticCanvas(wxWindow* parent, CCelticDisplay& display)
    : platform::GLCanvasBase(parent), m_display(&display)
{
    display.repaint = [this] { Refresh(false); };
    auto at = [](const wxMouseEvent& e) { return CPoint(e.GetX(), e.GetY()); };
    Bind(wxEVT_LEFT_DOWN, [this, at](wxMouseEvent& e) {
        if (m_display) m_display->OnLButtonDown(Flags(e), at(e));
        CaptureMouse();
        e.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this, at](wxMouseEvent& e) {
        // A release can come without a capture, for example after a double click, and ReleaseMouse
        // must not be called then.
        if (HasCapture()) ReleaseMouse();
        if (m_display) m_display->OnLButtonUp(at(e));
        e.Skip();
    });
    // wxWidgets requires this handler of a window that captures the mouse; it ends the drag, which
    // would otherwise go on without a button held.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        if (m_display) m_display->OnLButtonUp(CPoint(0, 0));
    });
    Bind(wxEVT_MOTION, [this, at](wxMouseEvent& e) {
        if (m_display) m_display->OnMouseMove(at(e));
        e.Skip();
    });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        if (m_display) m_display->OnLButtonDblClk();
        e.Skip();
    });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
        if (m_display) m_display->OnRButtonUp();
        e.Skip();
    });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        if (m_display) m_display->OnMouseWheel(e.GetWheelRotation());
    });
}

CCelticCanvas::~CCelticCanvas()
{
    Detach();
}

void CCelticCanvas::Detach()
{
    if (!m_display) return;
    // The list belongs to this canvas's context, so it is deleted only once that context is
    // current.
    if (m_display->DisplayList() && MakeCurrent()) m_display->ReleaseGL();
    m_display->repaint = nullptr;
    m_display = nullptr;
}

UINT CCelticCanvas::Flags(const wxMouseEvent& e)
{
    return (e.ControlDown() ? MK_CONTROL : 0u) | (e.ShiftDown() ? MK_SHIFT : 0u);
}

void CCelticCanvas::OnDrawGL()
{
    const wxSize sz = GetClientSize() * GetContentScaleFactor();
    if (m_display) m_display->Paint(sz.x, sz.y);
}

void CCelticCanvas::OnResizeGL(int width, int height)
{
    if (m_display) m_display->OnSize(width, height);
}

void CCelticCanvas::OnContextFailed()
{
    // No GL here: the preview stays empty and the dialog still fills and outputs.
    AfxMessageBox("Celtic Failure", MB_OK);
}
