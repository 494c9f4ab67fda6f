/*
 * Puts the editing view in a wxWidgets OpenGL canvas and acts as its host. Toolkit events come in
 * as wx mouse, key and paint events, are turned into Windows-style flags, key codes and pixel
 * positions, and go on to the CPlumoView the canvas owns. In the other direction the view asks the
 * canvas for mouse capture, timers, tips, cursors and calls put off until later. The view works in
 * physical pixels and wx in logical units, so positions are multiplied by the content scale factor
 * on the way in and tip rectangles divided by it on the way out. Timer handlers hold a bare
 * pointer to the view, so the timers must stop before it is freed.
 */
#include "companion/view/PlumoViewCanvas.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cmath>

#include "platform/core/Paths.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/BitmapCursor.h"
#include "platform/ui/ControlMessages.h"

namespace zarn {

namespace {

wxGLAttributes ViewAttributes()
{
    // The colour sizes are minimums, with no alpha bits demanded. EndList has to close the list
    // before the attributes reach the canvas constructor.
    wxGLAttributes a;
    a.PlatformDefaults().RGBA().MinRGBA(8, 8, 8, 0).DoubleBuffer().Depth(16).Stencil(8).EndList();
    return a;
}

// The Ctrl, Shift, left and right button state as an MK_ mask; a held middle button is not
// reported in it.
UINT KeyFlags(const wxMouseEvent& e)
{
    UINT f = 0;
    if (e.ControlDown()) f |= MK_CONTROL;
    if (e.ShiftDown()) f |= MK_SHIFT;
    if (e.LeftIsDown()) f |= MK_LBUTTON;
    if (e.RightIsDown()) f |= MK_RBUTTON;
    return f;
}

// The virtual key of a toolkit key code; 0 for keys the view does not take.
UINT VirtualKey(int code)
{
    // Digits and capital letters have the same value in both key sets, and key-down events report
    // letters as capitals whatever the Shift state.
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return static_cast<UINT>(code);
    // Both ranges run in order from 0 to 9, so WXK_NUMPAD7 becomes VK_NUMPAD0 + 7.
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
        return static_cast<UINT>(VK_NUMPAD0 + (code - WXK_NUMPAD0));
    // The keypad's Delete and Enter count as the main ones. Its arrow and page codes, sent with
    // Num Lock off, have no case here and give 0.
    switch (code) {
        case WXK_TAB:
            return 0x09;
        case WXK_BACK:
            return VK_BACK;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return VK_DELETE;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return VK_RETURN;
        case WXK_ESCAPE:
            return VK_ESCAPE;
        case WXK_SPACE:
            return VK_SPACE;
        case WXK_LEFT:
            return VK_LEFT;
        case WXK_UP:
            return VK_UP;
        case WXK_RIGHT:
            return VK_RIGHT;
        case WXK_DOWN:
            return VK_DOWN;
        case WXK_PAGEUP:
            return VK_PRIOR;
        case WXK_PAGEDOWN:
            return VK_NEXT;
        case WXK_NUMPAD_SUBTRACT:
            return VK_SUBTRACT;
        case WXK_NUMPAD_DECIMAL:
            return VK_DECIMAL;
        case '-':
            return VK_OEM_MINUS;
        case '.':
            return VK_OEM_PERIOD;
        case ',':
            return VK_OEM_COMMA;
        default:
            return 0;
    }
}

// A COLORREF keeps red in its lowest byte, so 0x0000FF is red; the Get macros take it apart in the
// order wxColour expects.
wxColour Colour(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// One tip: an undecorated window above the canvas that paints its line of
// text on its colours, framed in black.
class TipPopup : public wxPopupWindow {
public:
    TipPopup(wxWindow* parent, const wxFont& font) : wxPopupWindow(parent, wxBORDER_NONE)
    {
        SetFont(font);
        // wxAutoBufferedPaintDC requires this style. The handler then has to cover the whole
        // client area itself, as nothing else erases it.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            const wxSize sz = GetClientSize();
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawRectangle(0, 0, sz.x, sz.y);
            dc.SetFont(GetFont());
            // Solid mode makes DrawText fill behind the letters with m_background; the rest of the
            // tip keeps the system's tooltip colour.
            dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
            dc.SetTextBackground(m_background);
            dc.SetTextForeground(m_foreground);
            dc.DrawText(m_text, 3, 3);
        });
    }
    void Set(const wxString& text, const wxColour& fg, const wxColour& bg)
    {
        m_text = text;
        m_foreground = fg;
        m_background = bg;
        // No erase is needed, because the paint handler starts by filling the full rectangle.
        Refresh(false);
    }

private:
    wxString m_text;
    wxColour m_foreground, m_background;
};

}  // namespace

PlumoViewCanvas::PlumoViewCanvas(wxWindow* parent)
    : GLCanvasBase(parent, ViewAttributes()), m_view(std::make_unique<CPlumoView>(this))
{
    for (auto type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL})
        Bind(type, &PlumoViewCanvas::OnMouse, this);
    // wx demands a handler for lost capture from any window that captures the mouse, and asserts
    // without one.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &PlumoViewCanvas::OnCaptureLost, this);
    // Tab and Enter are typed entry here, not dialog navigation.
    SetWindowStyleFlag(GetWindowStyleFlag() | wxWANTS_CHARS);
    Bind(wxEVT_KEY_DOWN, &PlumoViewCanvas::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &PlumoViewCanvas::OnKeyUp, this);
    // The tips stand above every window: they go with the focus and come back
    // with the next paint that has it.
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
        e.Skip();
        // Tips are created on first use, so an entry may still be null.
        for (wxWindow* t : m_tips)
            if (t) t->Hide();
    });
    m_tipFont = wxFont(wxFontInfo(wxSize(0, 15)).Family(wxFONTFAMILY_SWISS));
}

PlumoViewCanvas::~PlumoViewCanvas()
{
    *m_alive = false;
    // The entries are nulled as the popups go, so that a HideTip or a focus loss during the rest
    // of the teardown finds nothing to touch.
    for (wxWindow*& t : m_tips)
        if (t) t->Destroy(), t = nullptr;
    m_view->OnDestroy();
    StopTimers();
    // Freed by hand, once no timer can call into it, while the canvas it refers to as its host
    // still exists.
    m_view.reset();
}

void PlumoViewCanvas::ClientSize(int& width, int& height) const
{
    // In physical pixels: a canvas of 800 by 600 logical units at scale 1.5 gives 1200 by 900.
    const wxSize sz = GetClientSize() * GetContentScaleFactor();
    width = sz.x;
    height = sz.y;
}

// Starts with the whole canvas and cuts it down once for each other visible top-level window that
// overlaps what is left. The cuts are made one after another, so the result depends on the window
// order and need not be the largest free rectangle possible.
CRect PlumoViewCanvas::UncoveredClientRect() const
{
    const wxRect canvas = GetScreenRect();
    wxRect free = canvas;
    const wxWindow* own = wxGetTopLevelParent(const_cast<PlumoViewCanvas*>(this));
    for (const wxWindow* w : wxTopLevelWindows) {
        if (w == own || !w->IsShown()) continue;
        const wxRect over = w->GetScreenRect().Intersect(free);
        if (over.IsEmpty()) continue;
        // What is left beside the window on each of its four sides; the largest stays.
        const wxRect sides[] = {
            wxRect(free.x, free.y, over.x - free.x, free.height),
            wxRect(over.GetRight() + 1, free.y, free.GetRight() - over.GetRight(), free.height),
            wxRect(free.x, free.y, free.width, over.y - free.y),
            wxRect(free.x, over.GetBottom() + 1, free.width, free.GetBottom() - over.GetBottom()),
        };
        // With a canvas of 1000 by 800 at the origin and a dialog of 200 by 300 at (700, 100), the
        // sides are 700x800, 100x800, 1000x100 and 1000x400; the left one wins with 560000. On a
        // tie the earlier side stays.
        const wxRect* best = nullptr;
        for (const wxRect& r : sides)
            if (!r.IsEmpty() && (!best || r.width * r.height > best->width * best->height))
                best = &r;
        // A window over nearly all of the canvas leaves no useful part: fit to it whole.
        if (!best || best->width < canvas.width / 4 || best->height < canvas.height / 4) continue;
        free = *best;
    }
    // From screen to canvas coordinates, then to pixels. wxRect's right and bottom are the last
    // units inside, hence the + 1 for CRect's exclusive edges.
    const double k = GetContentScaleFactor();
    const auto px = [k](int v) { return static_cast<int>(std::lround(v * k)); };
    return CRect(px(free.x - canvas.x), px(free.y - canvas.y), px(free.GetRight() + 1 - canvas.x),
                 px(free.GetBottom() + 1 - canvas.y));
}

void PlumoViewCanvas::CaptureMouse()
{
    // wx stacks captures, so a second button pressed during a drag must not capture again; one
    // release then always ends it.
    if (!HasCapture()) wxWindow::CaptureMouse();
}

void PlumoViewCanvas::ReleaseMouse()
{
    // Releasing without holding the capture is an error in wx, and the capture may already have
    // been lost.
    if (HasCapture()) wxWindow::ReleaseMouse();
}

void PlumoViewCanvas::StartTimer(int id, int periodMs)
{
    // One timer per id, made and bound on first use; the view must exist by then, as its pointer
    // is stored in the handler. A later call restarts the same timer with the new period.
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
    // Good for differences only, as the clock's zero is arbitrary. Where unsigned long has 32 bits
    // the count wraps after about 49.7 days, which unsigned subtraction tolerates.
    return static_cast<unsigned long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void PlumoViewCanvas::PostAfterPaint(std::function<void()> fn)
{
    // The call runs later from the event loop, when the canvas may be gone. The test is whether
    // the shared flag still exists, not its value; if it doesn't, fn is dropped.
    std::weak_ptr<bool> alive = m_alive;
    wxTheApp->CallAfter([alive, fn = std::move(fn)] {
        if (alive.lock()) fn();
    });
}

CSize PlumoViewCanvas::TipTextExtent(const CString& text) const
{
    // A memory DC can measure text only with a bitmap selected; its size doesn't matter.
    wxBitmap one(1, 1);
    wxMemoryDC dc(one);
    dc.SetFont(m_tipFont);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxString::FromUTF8(text.GetString()), &w, &h);
    return CSize(static_cast<int>(w), static_cast<int>(h));
}

void PlumoViewCanvas::ShowTip(int index, const CRect& rect, const CString& text,
                              COLORREF textColour, COLORREF background)
{
    // Two tips exist, 0 and 1. A canvas not on screen shows none, since the popup would stand
    // there alone.
    if (index < 0 || index > 1 || !IsShownOnScreen()) return;
    auto* tip = static_cast<TipPopup*>(m_tips[index]);
    if (!tip) m_tips[index] = tip = new TipPopup(this, m_tipFont);
    const double scale = GetContentScaleFactor();
    // The rectangle comes in canvas pixels, while popups are placed in logical screen units: at
    // scale 2 a left edge of 300 becomes 150 before the canvas's screen position is added.
    const wxPoint at = ClientToScreen(
        wxPoint(static_cast<int>(rect.left / scale), static_cast<int>(rect.top / scale)));
    tip->Set(wxString::FromUTF8(text.GetString()), Colour(textColour), Colour(background));
    tip->SetSize(at.x, at.y, static_cast<int>(rect.Width() / scale),
                 static_cast<int>(rect.Height() / scale));
    if (!tip->IsShown()) tip->Show();
}

void PlumoViewCanvas::HideTip(int index)
{
    if (index >= 0 && index <= 1 && m_tips[index]) m_tips[index]->Hide();
}

bool PlumoViewCanvas::HasFocus() const
{
    return wxWindow::FindFocus() == this;
}

void PlumoViewCanvas::LoadCursors()
{
    // Set before loading, so that a missing image is not looked for again at every cursor change.
    m_cursorsLoaded = true;
    static const int kBitmaps[10] = {461, 330, 328, 348, 350, 352, 380, 381, 460, 480};
    for (int i = 0; i < 10; ++i) {
        CString path;
        path.Format("companion/cursors/cursor_%d.png", kBitmaps[i]);
        platform::Image img;
        // A cursor that fails to load leaves its entry invalid, and SetCursorShape then shows the
        // arrow in its place.
        if (!platform::LoadImage(platform::JoinPath(platform::ResourceFolder(), path), img, 3))
            continue;
        const bool centred = i == 0 || i == 1 || i == 2 || i == 5;
        HCURSOR c = MakeCursorFromBitmap(&img, RGB(255, 255, 255), 16, centred ? 16 : 6);
        if (!c) continue;
        m_cursors[i] = platform::WxCursorOf(*c);
        DestroyCursor(c);
    }
}

void PlumoViewCanvas::SetCursorShape(int shape)
{
    if (!m_cursorsLoaded) LoadCursors();
    if (shape >= 0 && shape < 10 && m_cursors[shape].IsOk())
        SetCursor(m_cursors[shape]);
    else if (shape == CPlumoView::kCrossCursor)
        SetCursor(wxCursor(wxCURSOR_CROSS));
    else if (shape == CPlumoView::kSizeNWSECursor)
        SetCursor(wxCursor(wxCURSOR_SIZENWSE));
    else if (shape == CPlumoView::kSizeNSCursor)
        SetCursor(wxCursor(wxCURSOR_SIZENS));
    else if (shape == CPlumoView::kSizeNESWCursor)
        SetCursor(wxCursor(wxCURSOR_SIZENESW));
    else if (shape == CPlumoView::kSizeWECursor)
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
    else if (shape == CPlumoView::kSizeAllCursor)
        SetCursor(wxCursor(wxCURSOR_SIZING));
    else if (shape == CPlumoView::kHandCursor)
        SetCursor(wxCursor(wxCURSOR_HAND));
    else
        SetCursor(wxCursor(wxCURSOR_ARROW));
}

// True when the key is Ctrl or Shift. Both states are read from the event, so letting go of Shift
// with Ctrl held leaves ctrlDown set.
bool PlumoViewCanvas::ModifierKey(const wxKeyEvent& e)
{
    const int code = e.GetKeyCode();
    if (code != WXK_CONTROL && code != WXK_SHIFT) return false;
    // The tool icons show the held modifiers.
    m_view->ctrlDown = e.ControlDown();
    m_view->shiftDown = e.ShiftDown();
    // The result can be ignored, because the call asks for the repaint itself.
    m_view->ModifiersChanged();
    return true;
}

void PlumoViewCanvas::OnKeyUp(wxKeyEvent& e)
{
    ModifierKey(e);
    e.Skip();
}

void PlumoViewCanvas::OnKeyDown(wxKeyEvent& e)
{
    if (ModifierKey(e)) {
        e.Skip();
        return;
    }
    // Keys with a modifier, and those the view has no use for, go on to
    // the frame's accelerators (Shift+Delete cuts).
    const UINT vk = VirtualKey(e.GetKeyCode());
    if (vk && !e.ControlDown() && !e.AltDown() && !e.ShiftDown()) {
        // The event is not skipped, so the key ends here and yields no character event.
        m_view->OnKeyDown(vk);
        return;
    }
    e.Skip();
}

void PlumoViewCanvas::OnInitGL()
{
    m_view->OnCreate();
}

void PlumoViewCanvas::OnDrawGL()
{
    m_view->OnDraw();
}

namespace {
PlumoViewCanvas::RadialMenuHook& RadialHook()
{
    // One hook serves all canvases. As a function's static it is built on first use, so it can be
    // set even during static initialisation.
    static PlumoViewCanvas::RadialMenuHook hook;
    return hook;
}
}  // namespace

void PlumoViewCanvas::SetRadialMenuHook(RadialMenuHook hook)
{
    RadialHook() = std::move(hook);
}

void PlumoViewCanvas::OpenRadialMenu(const std::vector<RadialMenuItem>& items, CPoint client)
{
    // Without a hook nothing opens, and a request made while the hook is still running is ignored.
    if (!RadialHook() || m_radialOpen) return;
    m_radialOpen = true;
    std::weak_ptr<bool> alive = m_alive;
    RadialHook()(*this, items, client);
    // The canvas may be destroyed while the hook runs; its member is written only if it still
    // exists.
    if (alive.lock()) m_radialOpen = false;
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
        // Takes the keyboard focus before the view sees the press, so typed keys reach this
        // canvas.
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
        // Horizontal scrolling is ignored. The rotation goes on as wx gives it, usually 120 for
        // one notch.
        if (e.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL)
            v.OnMouseWheel(e.GetWheelRotation(), p.x, p.y);
    }
    // Skipped for every mouse event, so that wx's own default handling still takes place.
    e.Skip();
}

}  // namespace zarn
