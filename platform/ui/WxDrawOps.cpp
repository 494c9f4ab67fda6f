/*
 * Replays recorded drawing operations on a wx device context, and hosts owner-drawn controls in a
 * wx panel. On a paint the panel offers the job to its painter first; otherwise it measures the
 * font into a CDC, lets the control object record its operations there and replays them. Input
 * runs the other way: wx events become window messages for the control, whose scroll position,
 * tooltip and cursor are then read back. The panel looks its control up by id each time and
 * forwards nothing once detached, because the dialog object can go first. Drawing and measuring
 * share one font cache.
 */
#include "platform/ui/WxDrawOps.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <map>
#include <tuple>

#include "platform/ui/UserInput.h"
#include "platform/ui/WxGraphics.h"
#include "platform/ui/WxDialogView.h"

namespace platform {

namespace {
// A COLORREF keeps red in its low byte, so 0x0000FF comes out as wxColour(255, 0, 0).
wxColour Colour(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// CRect's right and bottom lie just outside the area, so (10, 10, 30, 20) becomes 20 wide and 10
// high at 10, 10.
wxRect Rect(const CRect& r)
{
    return wxRect(r.left, r.top, r.Width(), r.Height());
}

// A logical font as wx makes it: the LOGFONT height as a pixel size, the
// face through fontconfig (a missing face falls back to a near one).
const wxFont& FontFor(const CString& face, int height, int weight, bool italic)
{
    // Entries are never dropped, and a map does not move its elements, so the returned reference
    // stays good while other fonts are added. The key holds the computed pixel size: heights of
    // -12 and 15 share one font.
    static std::map<std::tuple<std::string, int, int, bool>, wxFont> made;
    // A negative height is the character size and is taken as it is; a positive one is the cell
    // height with its leading, so four fifths of it are used. -16 and 20 both give 16, 1 is raised
    // from 0 to 1, and 0 means the default of 12.
    const int px = height < 0 ? -height : height > 0 ? std::max(1, height * 4 / 5) : 12;
    const auto key = std::make_tuple(std::string(face.GetString()), px, weight, italic);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    wxFontInfo info{wxSize(0, px)};
    if (!face.IsEmpty()) info.FaceName(wxString::FromUTF8(face.GetString()));
    // Only three weights come out: 600 is drawn normal, 700 bold and 900 heavy.
    info.Weight(weight >= 850   ? wxFONTWEIGHT_HEAVY
                : weight >= 700 ? wxFONTWEIGHT_BOLD
                                : wxFONTWEIGHT_NORMAL);
    info.Italic(italic);
    wxFont font(info);
    // The substitute is stored under the requested key too, so a font that cannot be made is tried
    // only once.
    if (!font.IsOk()) font = *wxNORMAL_FONT;
    return made.emplace(key, font).first->second;
}

// Leaves the context's font as it found it, but not its clipping: removing the text's clip removes
// whatever clip was set before, and RenderDrawOps has to put its own back.
void DrawText(wxDC& dc, const DrawOp& op)
{
    wxFont font = dc.GetFont();
    wxFont used = font;
    // Without a font of its own the text keeps the context's face and size, here the window's
    // font, and only weight and slant are changed.
    if (op.hasFont) {
        dc.SetFont(FontFor(op.face, op.fontHeight, op.weight, op.italic));
    } else if (used.IsOk()) {
        used.SetWeight(op.weight >= 700 ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        used.SetStyle(op.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
        dc.SetFont(used);
    }
    wxString text = wxString::FromUTF8(DisplayedText(op.text, op.format).GetString());
    // DrawLabel starts a new line at each newline, so single-line text must lose them first.
    if (op.format & DT_SINGLELINE) text.Replace("\n", " ");
    const wxRect r = Rect(op.rect);
    // Ellipsize measures with the context's current font, so this has to come after SetFont. The
    // max keeps the width from going negative for an inverted rectangle.
    if (op.format & DT_END_ELLIPSIS)
        text = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, std::max(0, r.width));
    int align = (op.format & DT_CENTER)  ? wxALIGN_CENTER_HORIZONTAL
                : (op.format & DT_RIGHT) ? wxALIGN_RIGHT
                                         : wxALIGN_LEFT;
    // Vertical centring and bottom alignment count only together with DT_SINGLELINE, as in Win32;
    // multi-line text starts at the top.
    if ((op.format & DT_SINGLELINE) && (op.format & DT_VCENTER))
        align |= wxALIGN_CENTER_VERTICAL;
    else if ((op.format & DT_SINGLELINE) && (op.format & DT_BOTTOM))
        align |= wxALIGN_BOTTOM;
    else
        align |= wxALIGN_TOP;
    const bool clip = !(op.format & DT_NOCLIP);
    if (clip) dc.SetClippingRegion(r);
    // The background has to be filled before the label is drawn over it. It covers the text's
    // extent, cut to the rectangle, and not the whole rectangle: text of 40 by 15 in a 100 by 20
    // area fills 40 by 16.
    if (op.opaque) {
        wxCoord w = 0, h = 0;
        dc.GetMultiLineTextExtent(text, &w, &h);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(op.back)));
        dc.DrawRectangle(r.x, r.y, std::min(w, r.width), std::min(h, r.height) + 1);
    }
    dc.SetTextForeground(Colour(op.colour));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(text, r, align);
    if (clip) dc.DestroyClippingRegion();
    if (font.IsOk()) dc.SetFont(font);
}

// Draws a one-pixel bevel on all four sides. Only BDR_SUNKENOUTER decides the look: with it the
// top and left are dark, and any edge without it is drawn raised. Of the flags only BF_MIDDLE is
// used, to fill the face first so that the lines stay on top.
void DrawEdge(wxDC& dc, const CRect& r, UINT edge, UINT flags)
{
    if (flags & BF_MIDDLE) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(GetSysColor(COLOR_BTNFACE))));
        dc.DrawRectangle(Rect(r));
    }
    const bool sunken = (edge & BDR_SUNKENOUTER) != 0;
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    const wxColour tl = Colour(sunken ? dark : light), br = Colour(sunken ? light : dark);
    dc.SetPen(wxPen(tl));
    dc.DrawLine(r.left, r.top, r.right, r.top);
    dc.DrawLine(r.left, r.top, r.left, r.bottom);
    // The second pair of lines runs last, so its colour wins in the two corners where the pairs
    // meet. The -1 keeps the lines inside the rectangle, whose right and bottom are exclusive.
    dc.SetPen(wxPen(br));
    dc.DrawLine(r.left, r.bottom - 1, r.right, r.bottom - 1);
    dc.DrawLine(r.right - 1, r.top, r.right - 1, r.bottom);
}

// The operation must carry a bitmap, as it is dereferenced at once.
void DrawBitmap(wxDC& dc, const DrawOp& op)
{
    const Pixels& px = *op.bitmap;
    // Clamping the source keeps px.At within the pixels: a left of -4 starts at column 0. If
    // nothing remains, the return below comes before an image without size could be made.
    const CRect src(std::max(0, op.source.left), std::max(0, op.source.top),
                    std::min(px.width, op.source.right), std::min(px.height, op.source.bottom));
    if (src.IsRectEmpty() || op.rect.IsRectEmpty()) return;
    // The false skips clearing the image, which is fine because the loop below writes each pixel's
    // colour and alpha.
    wxImage img(src.Width(), src.Height(), false);
    img.InitAlpha();
    bool opaque = true;
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const BYTE* p = px.At(src.left + x, src.top + y);
            img.SetRGB(x, y, p[0], p[1], p[2]);
            img.SetAlpha(x, y, p[3]);
            opaque = opaque && p[3] == 255;
        }
    // A picture whose alpha is 255 throughout loses its alpha channel and is drawn without a mask;
    // a single lower value keeps blending on.
    if (opaque) img.ClearAlpha();
    // Scaling works on the cut-out piece, so pixels next to the source rectangle cannot bleed into
    // the edges when kSmooth is set. Without kSmooth the nearest pixel is taken, which keeps hard
    // edges.
    if (img.GetWidth() != op.rect.Width() || img.GetHeight() != op.rect.Height())
        img.Rescale(op.rect.Width(), op.rect.Height(),
                    (op.style & DrawOp::kSmooth) ? wxIMAGE_QUALITY_HIGH : wxIMAGE_QUALITY_NEAREST);
    dc.DrawBitmap(wxBitmap(img), op.rect.left, op.rect.top, !opaque);
}

// The box is a centred square, the shorter side less 4: an area of 20 by 16 gives a side of 12.
// Areas of 4 pixels or less in either direction draw nothing.
void DrawCheck(wxDC& dc, const CRect& r, UINT state, wxWindow* win)
{
    CRect box = r;
    const int side = std::min(box.Width(), box.Height()) - 4;
    if (side <= 0) return;
    const CPoint c = box.CenterPoint();
    const wxRect square(c.x - side / 2, c.y - side / 2, side, side);
    int flags = (state & DFCS_CHECKED) ? static_cast<int>(wxCONTROL_CHECKED) : 0;
    if (state & DFCS_INACTIVE) flags |= wxCONTROL_DISABLED;
    // The native renderer needs a window to take its theme from. Without one a plain black and
    // white box is drawn, which shows the checked state but not the inactive one.
    if (win) {
        wxRendererNative::Get().DrawCheckBox(win, dc, square, flags);
        return;
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(square);
    if (state & DFCS_CHECKED) {
        // Two strokes make the tick. With a side of 12 they run from (2, 6) down to (6, 9) and up
        // to (10, 2), counted from the square's corner.
        dc.DrawLine(square.x + 2, square.y + side / 2, square.x + side / 2, square.y + side - 3);
        dc.DrawLine(square.x + side / 2, square.y + side - 3, square.x + side - 2, square.y + 2);
    }
}
}  // namespace

// The caller's fallback is returned both for an index that has no case here and for a colour the
// toolkit cannot supply.
COLORREF WxSysColor(int index, COLORREF fallback)
{
    wxSystemColour which;
    switch (index) {
        case COLOR_WINDOW:
            which = wxSYS_COLOUR_WINDOW;
            break;
        case COLOR_WINDOWTEXT:
            which = wxSYS_COLOUR_WINDOWTEXT;
            break;
        case COLOR_HIGHLIGHT:
            which = wxSYS_COLOUR_HIGHLIGHT;
            break;
        case COLOR_HIGHLIGHTTEXT:
            which = wxSYS_COLOUR_HIGHLIGHTTEXT;
            break;
        case COLOR_BTNFACE:
            which = wxSYS_COLOUR_BTNFACE;
            break;
        case COLOR_BTNSHADOW:
            which = wxSYS_COLOUR_BTNSHADOW;
            break;
        case COLOR_GRAYTEXT:
            which = wxSYS_COLOUR_GRAYTEXT;
            break;
        case COLOR_BTNTEXT:
            which = wxSYS_COLOUR_BTNTEXT;
            break;
        case COLOR_BTNHIGHLIGHT:
            which = wxSYS_COLOUR_BTNHIGHLIGHT;
            break;
        case COLOR_3DDKSHADOW:
            which = wxSYS_COLOUR_3DDKSHADOW;
            break;
        case COLOR_3DLIGHT:
            which = wxSYS_COLOUR_3DLIGHT;
            break;
        case COLOR_HOTLIGHT:
            which = wxSYS_COLOUR_HOTLIGHT;
            break;
        default:
            return fallback;
    }
    const wxColour c = wxSystemSettings::GetColour(which);
    return c.IsOk() ? RGB(c.Red(), c.Green(), c.Blue()) : fallback;
}

// Takes its font from FontFor, as DrawText does for text with a font of its own, so measured and
// drawn widths agree.
CSize WxMeasureText(const CString& face, int height, int weight, bool italic, const CString& text)
{
    // A memory context can measure only with a bitmap selected into it; the bitmap's size does not
    // limit the result. It is made on the first call, so the toolkit must be running by then.
    static wxBitmap canvas(8, 8);
    wxMemoryDC dc(canvas);
    dc.SetFont(FontFor(face, height, weight, italic));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxString::FromUTF8(text.GetString()), &w, &h);
    // Empty text still gets the height of a line, with a width of 0, so an empty row does not
    // collapse.
    if (text.IsEmpty()) h = dc.GetCharHeight();
    return CSize(w, h);
}

// Call it after the font is set on dc and before anything is recorded into cdc, as OnPaint does;
// metrics copied later would not reach the recording.
void MeasureInto(wxDC& dc, CDC& cdc)
{
    cdc.m_textHeight = dc.GetCharHeight();
    cdc.m_charWidth = dc.GetCharWidth();
}

// Operations run strictly in order, so later ones cover earlier ones. The open clips are kept in a
// list here because the wx context knows only their intersection.
void RenderDrawOps(wxDC& dc, const std::vector<DrawOp>& ops, wxWindow* win)
{
    std::vector<wxRect> clips;
    auto applyClips = [&] {
        // wx can narrow a clip but not widen it back, so the region is rebuilt from nothing each
        // time. After pushing A and B and popping once, A alone is set again.
        dc.DestroyClippingRegion();
        for (const wxRect& c : clips) dc.SetClippingRegion(c);  // each narrows the last
    };
    for (const DrawOp& op : ops) {
        switch (op.kind) {
            case DrawOp::Line:
                dc.SetPen(wxPen(Colour(op.colour), 1));
                // For a line the rectangle holds two end points, not an area, so right may be less
                // than left and there is no test for emptiness.
                dc.DrawLine(op.rect.left, op.rect.top, op.rect.right, op.rect.bottom);
                break;
            case DrawOp::FillRect:
                if (op.rect.IsRectEmpty()) break;
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(Colour(op.colour)));
                dc.DrawRectangle(Rect(op.rect));
                break;
            case DrawOp::FrameRect:
                dc.SetPen(wxPen(Colour(op.colour), 1));
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawRectangle(Rect(op.rect));
                break;
            case DrawOp::Text:
                DrawText(dc, op);
                // DrawText may have removed the whole clipping region; without this the operations
                // after a text would draw outside the pushed clips.
                if (!clips.empty()) applyClips();
                break;
            case DrawOp::FocusRect:
                if (win) {
                    wxRendererNative::Get().DrawFocusRect(win, dc, Rect(op.rect));
                } else {
                    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
                    dc.SetBrush(*wxTRANSPARENT_BRUSH);
                    dc.DrawRectangle(Rect(op.rect));
                }
                break;
            case DrawOp::Edge:
                DrawEdge(dc, op.rect, op.style, op.format);
                break;
            case DrawOp::CheckBox:
                DrawCheck(dc, op.rect, op.style, win);
                break;
            case DrawOp::Image:
                break;  // no image lists on this side yet
            case DrawOp::Bitmap:
                DrawBitmap(dc, op);
                break;
            case DrawOp::Graphics:
                if (op.graphics) RenderGraphics(dc, *op.graphics);
                break;
            case DrawOp::ClipPush:
                clips.push_back(Rect(op.rect));
                applyClips();
                break;
            case DrawOp::ClipPop:
                // A pop without a matching push is ignored.
                if (!clips.empty()) clips.pop_back();
                applyClips();
                break;
        }
    }
    // Hands the context back without a clip, even when a push was never popped, and without this
    // list's last pen and brush.
    dc.DestroyClippingRegion();
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

namespace {

// Client coordinates, 16 bits each. During a captured drag they can be negative, so the receiver
// has to read both halves as signed.
LPARAM PointOf(const wxMouseEvent& e)
{
    return MAKELPARAM(e.GetX(), e.GetY());
}

// Reports the left and right buttons, Shift and Ctrl; the middle button and Alt are not passed on.
WPARAM KeysOf(const wxMouseEvent& e)
{
    WPARAM k = 0;
    if (e.LeftIsDown()) k |= MK_LBUTTON;
    if (e.RightIsDown()) k |= MK_RBUTTON;
    if (e.ShiftDown()) k |= MK_SHIFT;
    if (e.ControlDown()) k |= MK_CONTROL;
    return k;
}

// Holds a plain reference to the dialog's CWnd and does not own it, so each route to the control
// goes through Alive first. Public methods serve the free functions further down, which know the
// window only as a wxWindow.
class OwnerDrawnWindow : public wxPanel {
public:
    OwnerDrawnWindow(wxWindow* parent, CWnd& wnd, int id, const wxSize& size, long border,
                     AreaPainter painter)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, size,
                  border | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
          m_wnd(wnd),
          m_id(id),
          m_painter(std::move(painter))
    {
        // The auto-buffered context in OnPaint requires this style. It also stops the toolkit from
        // erasing the background before each paint, which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &OwnerDrawnWindow::OnPaint, this);
        for (auto [type, message] : {std::pair{wxEVT_LEFT_DOWN, WM_LBUTTONDOWN},
                                     {wxEVT_LEFT_UP, WM_LBUTTONUP},
                                     {wxEVT_LEFT_DCLICK, WM_LBUTTONDBLCLK},
                                     {wxEVT_RIGHT_DOWN, WM_RBUTTONDOWN},
                                     {wxEVT_RIGHT_UP, WM_RBUTTONUP},
                                     {wxEVT_MOTION, WM_MOUSEMOVE}}) {
            // A lambda cannot capture a structured binding in C++17, hence the copy.
            const UINT msg = message;
            Bind(type, [this, msg](wxMouseEvent& e) {
                e.Skip();
                // Focus moves before the message is sent, so the control already has it while
                // handling the press.
                if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) SetFocus();
                Send(msg, KeysOf(e), PointOf(e));
                // Asked only after the control has seen the move, so that tooltip and cursor fit
                // the new position.
                if (msg == WM_MOUSEMOVE) {
                    ShowToolTip(e.GetPosition());
                    ShowCursor();
                }
            });
        }
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
            e.Skip();
            Send(WM_MOUSELEAVE, 0, 0);
        });
        Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
            // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, which
            // carry client ones.
            const wxPoint at = ClientToScreen(e.GetPosition());
            // Keys go in the low word and the rotation in the high word. A turn of -120 is stored
            // as 0xFF88 and has to be read back as signed. The event is not skipped, so a parent
            // does not scroll as well.
            Send(WM_MOUSEWHEEL,
                 MAKEWPARAM(static_cast<WORD>(KeysOf(e)), static_cast<WORD>(e.GetWheelRotation())),
                 MAKELPARAM(at.x, at.y));
        });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            e.Skip();
            const wxSize s = GetClientSize();
            // The control must learn its new size before its scroll values are read for the bar.
            Send(WM_SIZE, 0, MAKELPARAM(s.GetWidth(), s.GetHeight()));
            SyncScrollBar();
            Refresh();
        });
        // Escape reaches the dialog before the window's own key event; a control
        // busy with it (a drag under way) takes it first.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE && Alive()) {
                CWnd* ctl = m_wnd.GetDlgItem(m_id);
                MSG msg{ctl, WM_KEYDOWN, VK_ESCAPE, 0};
                // True means the control used the key. Returning without Skip keeps Escape from
                // the dialog, which would otherwise go on to handle it.
                if (ctl->PreTranslateMessage(&msg)) return;
            }
            e.Skip();
        });
        Bind(wxEVT_KEY_DOWN, &OwnerDrawnWindow::OnKey, this);
        Bind(wxEVT_KEY_UP, &OwnerDrawnWindow::OnKey, this);
        Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
            // Only 0x20 to 0x7E goes out as WM_CHAR. Control characters such as Backspace, and
            // letters beyond ASCII, are left to the toolkit.
            const wxChar c = e.GetUnicodeKey();
            // A letter with Alt is a menu's mnemonic, which the frame takes.
            if (c >= 0x20 && c < 0x7F && !e.ControlDown() && !e.AltDown())
                Send(WM_CHAR, static_cast<WPARAM>(c), 0);
            else
                e.Skip();
        });
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            // Repainted on gaining and on losing focus, since a control may draw itself
            // differently in each state.
            Refresh();
        });
        Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
            e.Skip();
            Refresh();
        });
        for (auto type :
             {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
              wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
              wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
            Bind(type, &OwnerDrawnWindow::OnScroll, this);
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
            // The toolkit has already taken the mouse away, so the layer's record must follow;
            // otherwise SyncOwnerDrawnWindow would still see it held and capture again. The test
            // leaves a capture held by another control alone.
            if (Alive() && platform::HasCapture(&m_wnd, m_id)) ::ReleaseCapture();
        });
        // Tells the control its size without waiting for a size event. This runs inside the
        // constructor, so the control may react before the new window has been returned to its
        // maker.
        const wxSize s = GetClientSize();
        Send(WM_SIZE, 0, MAKELPARAM(s.GetWidth(), s.GetHeight()));
    }

private:
    // The dialog object may be freed before the toolkit deletes its closed
    // window, with a paint's follow-up still queued: its view detaches the
    // window first.
    bool Alive() const { return !m_detached && m_wnd.IsWindow() && m_wnd.HasControl(m_id); }

public:
    // Asks the control afresh on each call and keeps no copy; a control that is gone or does not
    // implement ShowsItems gives an empty list.
    std::vector<ShownItem> Items() const
    {
        const auto* shows =
            Alive() ? dynamic_cast<const ShowsItems*>(m_wnd.GetDlgItem(m_id)) : nullptr;
        return shows ? shows->ShownItems() : std::vector<ShownItem>();
    }
    // Cannot be undone. Alive tests this flag before it touches m_wnd, which matters because the
    // reference may be dangling from now on.
    void Detach() { m_detached = true; }

private:
    // The single gate for messages to the control: after Detach, or once the control is gone, they
    // are dropped silently.
    void Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (Alive()) UserMessage(m_wnd, m_id, message, wParam, lParam);
    }

    void OnScroll(wxScrollWinEvent& e)
    {
        const wxEventType t = e.GetEventType();
        // The starting value covers wxEVT_SCROLLWIN_THUMBTRACK, which has no line of its own
        // below.
        UINT code = SB_THUMBTRACK;
        if (t == wxEVT_SCROLLWIN_TOP) code = SB_TOP;
        if (t == wxEVT_SCROLLWIN_BOTTOM) code = SB_BOTTOM;
        if (t == wxEVT_SCROLLWIN_LINEUP) code = SB_LINEUP;
        if (t == wxEVT_SCROLLWIN_LINEDOWN) code = SB_LINEDOWN;
        if (t == wxEVT_SCROLLWIN_PAGEUP) code = SB_PAGEUP;
        if (t == wxEVT_SCROLLWIN_PAGEDOWN) code = SB_PAGEDOWN;
        if (t == wxEVT_SCROLLWIN_THUMBRELEASE) code = SB_THUMBPOSITION;
        Send(e.GetOrientation() == wxVERTICAL ? WM_VSCROLL : WM_HSCROLL,
             MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(e.GetPosition())), 0);
        // The control decides where it really ends up, for example at its last page, and the bar
        // is then set to that.
        SyncScrollBar();
    }

public:
    // The bar follows the control's first line, line count and page.
    void SyncScrollBar()
    {
        auto* drawn = Alive() ? dynamic_cast<OwnerDrawn*>(m_wnd.GetDlgItem(m_id)) : nullptr;
        if (!drawn) return;
        auto sync = [this](int orientation, int pos, int range, int page) {
            // Each paint queues another sync, and a changed bar can cause another paint. Setting
            // only what differs lets that come to rest.
            if (GetScrollPos(orientation) != pos || GetScrollRange(orientation) != range ||
                GetScrollThumb(orientation) != page)
                SetScrollbar(orientation, pos, page, range);
        };
        int pos = 0, range = 0, page = 0;
        // A control that answers false leaves the vertical bar untouched.
        if (drawn->VerticalScroll(pos, range, page)) sync(wxVERTICAL, pos, range, page);
        if (HasFlag(wxHSCROLL)) {
            // A hidden bar is one without a range.
            pos = range = page = 0;
            // The answer is ignored on purpose of the zeroes above: a control that fills nothing
            // in leaves a range of 0, which hides the bar.
            drawn->HorizontalScroll(pos, range, page);
            sync(wxHORIZONTAL, pos, range, page);
        }
    }

private:
    void ShowToolTip(const wxPoint& at)
    {
        auto* drawn = Alive() ? dynamic_cast<OwnerDrawn*>(m_wnd.GetDlgItem(m_id)) : nullptr;
        const CString tip = drawn ? drawn->ToolTipAt(CPoint(at.x, at.y)) : CString();
        // Runs on each mouse move, so an unchanged tip is not set again.
        if (tip == m_tip) return;
        m_tip = tip;
        if (tip.IsEmpty())
            UnsetToolTip();
        else
            SetToolTip(wxString::FromUTF8(tip.GetString()));
    }

    void ShowCursor()
    {
        auto* drawn = Alive() ? dynamic_cast<OwnerDrawn*>(m_wnd.GetDlgItem(m_id)) : nullptr;
        const bool hand = drawn && drawn->HandCursor();
        if (hand == m_hand) return;
        m_hand = hand;
        // The null cursor gives the window its default pointer back. Like the tip, it is set only
        // on a change.
        SetCursor(hand ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    }

    void OnKey(wxKeyEvent& e)
    {
        const UINT vk = VirtualKeyOf(e.GetKeyCode());
        // The window asks for all keys through wxWANTS_CHARS, so the toolkit no longer moves the
        // focus on Tab and it is done here. The control does not get Tab's key-down; its key-up
        // still goes on below.
        if (vk == 0x09 && e.GetEventType() == wxEVT_KEY_DOWN) {
            Navigate(e.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                   : wxNavigationKeyEvent::IsForward);
            return;
        }
        if (!vk || !Alive()) return e.Skip();
        // A named object lives to the end of the function and so spans the filters and messages
        // below; a temporary would be gone after this line.
        KeysHeld held((e.ControlDown() ? MK_CONTROL : 0) | (e.ShiftDown() ? MK_SHIFT : 0));
        if (e.GetEventType() == wxEVT_KEY_DOWN) {
            CWnd* ctl = m_wnd.GetDlgItem(m_id);
            MSG msg{ctl, WM_KEYDOWN, vk, 0};
            // The control's filter runs first and the dialog's only if the control declines. When
            // either takes the key there is no WM_KEYDOWN, and without Skip no character event
            // follows. Key-ups pass no filter.
            if (ctl->PreTranslateMessage(&msg) || m_wnd.PreTranslateMessage(&msg)) return;
            Send(WM_KEYDOWN, vk, 0);
        } else {
            Send(WM_KEYUP, vk, 0);
        }
        e.Skip();  // typed characters follow as WM_CHAR
    }

    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        // Sets the font that text without one of its own is drawn in, and that MeasureInto reads
        // below.
        dc.SetFont(GetFont());
        const wxSize size = GetClientSize();
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        // True means the painter has drawn the area itself. On false the control paints over the
        // background cleared above.
        if (m_painter && m_painter(dc, size)) return;
        if (!Alive()) return;
        auto* drawn = dynamic_cast<OwnerDrawn*>(m_wnd.GetDlgItem(m_id));
        if (!drawn) return;
        CDC cdc;
        MeasureInto(dc, cdc);
        drawn->PaintClient(cdc, CRect(0, 0, size.GetWidth(), size.GetHeight()));
        RenderDrawOps(dc, cdc.m_ops, this);
        // What the painting learnt (a row wider than the window) may change a bar.
        CallAfter([this] { SyncScrollBar(); });
    }

    CWnd& m_wnd;
    bool m_detached = false;
    int m_id;
    AreaPainter m_painter;
    CString m_tip;
    bool m_hand = false;
};

}  // namespace

// The parent owns the new window, as with any wx child, so the caller must not delete it while the
// parent lives.
wxWindow* MakeOwnerDrawnWindow(wxWindow* parent, CWnd& wnd, int id, const wxSize& size, long border,
                               AreaPainter painter)
{
    return new OwnerDrawnWindow(parent, wnd, id, size, border, std::move(painter));
}

// Null or a window of another kind is accepted and left alone.
void DetachOwnerDrawnWindow(wxWindow* w)
{
    if (auto* drawn = dynamic_cast<OwnerDrawnWindow*>(w)) drawn->Detach();
}

bool IsOwnerDrawnWindow(const wxWindow* w)
{
    return dynamic_cast<const OwnerDrawnWindow*>(w) != nullptr;
}

std::vector<ShownItem> OwnerDrawnItems(const wxWindow* w)
{
    const auto* drawn = dynamic_cast<const OwnerDrawnWindow*>(w);
    return drawn ? drawn->Items() : std::vector<ShownItem>();
}

// w must not be null, but it need not be an owner-drawn window: only the scroll bar step depends
// on that.
void SyncOwnerDrawnWindow(wxWindow* w, CWnd& wnd, int id)
{
    w->Refresh();
    if (auto* drawn = dynamic_cast<OwnerDrawnWindow*>(w)) drawn->SyncScrollBar();
    // The layer's record decides, and the wx capture is brought in line with it. Both sides are
    // compared because wx objects to capturing twice and to releasing a mouse the window does not
    // hold.
    const bool want = HasCapture(&wnd, id);
    if (want && !w->HasCapture())
        w->CaptureMouse();
    else if (!want && w->HasCapture())
        w->ReleaseMouse();
}

}  // namespace platform
