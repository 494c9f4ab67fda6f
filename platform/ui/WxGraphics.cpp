/*
 * Draws recorded graphics operations through wxWidgets and supplies the toolkit's text measuring,
 * screen and pointer queries, and popup windows. RenderGraphics replays the operations of a
 * Graphics in order and hands fills, outlines and text to the helpers, which turn the program's
 * brushes, pens, paths and fonts into their wx counterparts. A popup closes the loop: its paint
 * handler has the painter record into a fresh Graphics, then renders that to the window.
 * InstallWxGraphics registers the measurer, screen input and popup factory with the rest of the
 * platform code, and UninstallWxGraphics takes them away again.
 */
#include "platform/ui/WxGraphics.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <cairo.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/popupwin.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "platform/ui/Graphics.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScreenInput.h"
#include "platform/ui/WxDialogView.h"

namespace platform {

namespace {

// Unpacks a colour stored as alpha, red, green, blue from the top byte down: 0x80FF0000 gives red
// 255, green 0, blue 0, alpha 128.
wxColour Colour(ARGB c)
{
    return wxColour(static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                    static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 24));
}

wxFont FontOf(const FontSpec& f, double dpiY)
{
    // wx takes points while the spec is in pixels, and a point is 1/72 inch: 16 px at 96 dpi
    // becomes 12 pt.
    wxFontInfo info(static_cast<float>(f.sizePx * 72 / dpiY));
    info.FaceName(wxString::FromUTF8(f.family.GetString()));
    // The style is a bit set: bit 0 is bold, bit 1 italic, so 3 gives both.
    if (f.style & 1) info.Bold();
    if (f.style & 2) info.Italic();
    return wxFont(info);
}

// Copies the flattened outline into a wx path made of straight segments only. Fill and Stroke both
// build their path here, so a shape's fill and its outline share the same points.
wxGraphicsPath PathOf(wxGraphicsContext& gc, const GraphicsPath& path)
{
    wxGraphicsPath p = gc.CreatePath();
    for (const auto& poly : path.Flatten(5)) {
        if (poly.empty()) continue;
        p.MoveToPoint(poly[0].X, poly[0].Y);
        for (size_t i = 1; i < poly.size(); ++i) p.AddLineToPoint(poly[i].X, poly[i].Y);
    }
    for (size_t i = 0; i < path.Figures().size(); ++i)
        if (path.Figures()[i].closed) p.CloseSubpath();
    return p;
}

// Cairo wants each channel as a fraction from 0 to 1, so every byte is divided by 255. The corner
// number must be 0 to 3, in the order in which the patch's points were given.
void SetCairoColour(cairo_pattern_t* mesh, int corner, ARGB c)
{
    cairo_mesh_pattern_set_corner_color_rgba(mesh, static_cast<unsigned>(corner),
                                             ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                             (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

// The centre colour blending into each boundary point's colour: one
// triangular patch per boundary edge.
bool FillPathGradientCairo(wxGraphicsContext& gc, const Brush& b, const GraphicsPath& path)
{
    // False means nothing has been drawn, and Fill then paints its radial approximation instead.
    // That happens with a renderer other than Cairo, without a native context, with fewer than
    // three boundary points or with no surround colours.
    if (gc.GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) return false;
    auto* cr = static_cast<cairo_t*>(gc.GetNativeContext());
    if (!cr) return false;
    const std::vector<PointF> pts = path.BoundaryPoints();
    if (pts.size() < 3 || b.surround.empty()) return false;
    // Points beyond the end of the colour list reuse its last colour: with 3 colours and 5 points,
    // points 3 and 4 take colour 2. The list must not be empty, which the check above ensures.
    auto colourAt = [&](size_t i) { return b.surround[std::min(i, b.surround.size() - 1)]; };
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    const PointF c = b.centrePoint;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Wraps round, so the last edge joins the last point back to point 0.
        const size_t j = (i + 1) % pts.size();
        cairo_mesh_pattern_begin_patch(mesh);
        // Only three points are given; cairo closes the patch back to the centre. Corners 0 and 3
        // therefore both lie on the centre and must carry the same colour.
        cairo_mesh_pattern_move_to(mesh, c.X, c.Y);
        cairo_mesh_pattern_line_to(mesh, pts[i].X, pts[i].Y);
        cairo_mesh_pattern_line_to(mesh, pts[j].X, pts[j].Y);
        SetCairoColour(mesh, 0, b.centre);
        SetCairoColour(mesh, 1, colourAt(i));
        SetCairoColour(mesh, 2, colourAt(j));
        SetCairoColour(mesh, 3, b.centre);
        cairo_mesh_pattern_end_patch(mesh);
    }
    cairo_save(cr);
    // The path is not part of what cairo_save keeps, so whatever was left on the context is
    // dropped here, or it would be filled too.
    cairo_new_path(cr);
    for (const auto& poly : path.Flatten(5)) {
        if (poly.empty()) continue;
        cairo_move_to(cr, poly[0].X, poly[0].Y);
        for (size_t i = 1; i < poly.size(); ++i) cairo_line_to(cr, poly[i].X, poly[i].Y);
        cairo_close_path(cr);
    }
    cairo_set_source(cr, mesh);
    cairo_fill(cr);
    cairo_restore(cr);
    // Gives up this function's own reference; cairo_set_source took another for as long as the
    // mesh was the source.
    cairo_pattern_destroy(mesh);
    return true;
}

void Fill(wxGraphicsContext& gc, const Brush& b, const GraphicsPath& path)
{
    const wxGraphicsPath p = PathOf(gc, path);
    switch (b.kind) {
        case Brush::Solid:
            gc.SetBrush(wxBrush(Colour(b.colour)));
            break;
        case Brush::LinearGradient: {
            wxGraphicsGradientStops stops(Colour(b.colour1), Colour(b.colour1));
            // A focus from 0 to 1 puts colour2 at that position with colour1 at both ends, so 0.5
            // peaks in the middle. A value outside that range gives a plain blend from colour1 to
            // colour2.
            if (b.focus >= 0 && b.focus <= 1) {
                stops.Add(Colour(b.colour2), b.focus);
            } else {
                stops.SetEndColour(Colour(b.colour2));
            }
            const RectF& r = b.rect;
            // The gradient runs along one axis only: an angle strictly between 45 and 135 goes top
            // to bottom, the rest left to right. So 60 is vertical and 45 is horizontal.
            const bool vertical = std::fabs(b.angle - 90) < 45;
            gc.SetBrush(gc.CreateLinearGradientBrush(r.X, r.Y, vertical ? r.X : r.GetRight(),
                                                     vertical ? r.GetBottom() : r.Y, stops));
            break;
        }
        case Brush::PathGradient: {
            // The mesh has already been filled when this succeeds, so FillPath below must not run
            // as well.
            if (FillPathGradientCairo(gc, b, path)) return;
            const RectF box = path.Bounds();
            // A radial brush has a single outer colour, so the last surround colour stands for
            // them all. The radius is half the longer side of the bounds: a 100 by 40 box gives
            // 50.
            const ARGB outer = b.surround.empty() ? b.centre : b.surround.back();
            gc.SetBrush(gc.CreateRadialGradientBrush(
                b.centrePoint.X, b.centrePoint.Y, b.centrePoint.X, b.centrePoint.Y,
                std::max(box.Width, box.Height) / 2, Colour(b.centre), Colour(outer)));
            break;
        }
    }
    gc.FillPath(p);
}

void Stroke(wxGraphicsContext& gc, const Pen& pen, const GraphicsPath& path)
{
    const wxGraphicsPath p = PathOf(gc, path);
    // An inset pen of width 1 is stroked 2 wide, centred on the outline; the clip below leaves the
    // 1 pixel on the inner side of an edge that lies on the bounds.
    wxGraphicsPenInfo info(Colour(pen.colour), pen.inset ? pen.width * 2 : pen.width,
                           pen.dashed ? wxPENSTYLE_SHORT_DASH : wxPENSTYLE_SOLID);
    gc.SetPen(gc.CreatePen(info));
    if (pen.inset) {
        // Inside the outline only: the outer half of a double-width line is clipped.
        gc.PushState();
        const RectF b = path.Bounds();
        gc.Clip(b.X, b.Y, b.Width, b.Height);
        gc.StrokePath(p);
        gc.PopState();
    } else {
        gc.StrokePath(p);
    }
    gc.SetPen(wxNullGraphicsPen);
}

// Draws the text line by line inside the operation's rectangle, placing the block vertically and
// each line horizontally. Lines are split at newlines only, with no wrapping; what does not fit is
// clipped.
void Text(wxGraphicsContext& gc, const GraphicsOp& op, double dpiY)
{
    gc.SetFont(FontOf(op.font, dpiY), Colour(op.brush.colour));
    const wxString text = wxString::FromUTF8(op.text.GetString());
    // The null escape character turns off wxSplit's default, in which a backslash before the
    // separator would keep the two lines together.
    wxArrayString lines = wxSplit(text, '\n', '\0');
    double lineH = 0, w = 0, h = 0;
    // One height, taken from a sample with an ascender and a descender, serves every line, so
    // empty lines still take their space. The font has to be set first, as the extent depends on
    // it.
    gc.GetTextExtent("Ag", &w, &lineH);
    const double total = lineH * static_cast<double>(lines.size());
    const RectF& r = op.rect;
    double y = r.Y;
    // Three lines of 20 in a rectangle of height 100 at Y 10 start at 10 + (100 - 60) / 2 = 30.
    // Text taller than the rectangle starts above it and is cut at both ends.
    if (op.format.lineAlign == StringAlign::Center) y = r.Y + (r.Height - total) / 2;
    if (op.format.lineAlign == StringAlign::Far) y = r.GetBottom() - total;
    gc.PushState();
    gc.Clip(r.X, r.Y, r.Width, r.Height);
    for (const wxString& line : lines) {
        gc.GetTextExtent(line, &w, &h);
        double x = r.X;
        if (op.format.align == StringAlign::Center) x = r.X + (r.Width - w) / 2;
        if (op.format.align == StringAlign::Far) x = r.GetRight() - w;
        gc.DrawText(line, x, y);
        y += lineH;
    }
    gc.PopState();
}

// Measures text without a window, on one context that is made at first use and then kept. Both
// methods set the font on each call because the context still holds the one from the call before.
// Sizes are converted at a fixed 96 dpi, whereas drawing uses the dpi of the Graphics.
class WxMeasurer : public TextMeasurer {
public:
    float Width(const CString& text, const FontSpec& font) override
    {
        double w = 0, h = 0;
        Context().SetFont(FontOf(font, 96), *wxBLACK);
        Context().GetTextExtent(wxString::FromUTF8(text.GetString()), &w, &h);
        return static_cast<float>(w);
    }
    float LineHeight(const FontSpec& font) override
    {
        double w = 0, h = 0;
        Context().SetFont(FontOf(font, 96), *wxBLACK);
        Context().GetTextExtent("Ag", &w, &h);
        return static_cast<float>(h);
    }

private:
    wxGraphicsContext& Context()
    {
        if (!m_gc) m_gc.reset(wxGraphicsRenderer::GetDefaultRenderer()->CreateMeasuringContext());
        return *m_gc;
    }
    std::unique_ptr<wxGraphicsContext> m_gc;
};

// Maps a virtual key code to wx's; 0 means there is no mapping. Digits and capital letters have
// the same code in both, so they pass through unchanged.
int WxKeyOf(UINT vk)
{
    switch (vk) {
        case VK_LEFT:
            return WXK_LEFT;
        case VK_RIGHT:
            return WXK_RIGHT;
        case VK_UP:
            return WXK_UP;
        case VK_DOWN:
            return WXK_DOWN;
        case VK_HOME:
            return WXK_HOME;
        case VK_END:
            return WXK_END;
        case VK_PRIOR:
            return WXK_PAGEUP;
        case VK_NEXT:
            return WXK_PAGEDOWN;
        case VK_ESCAPE:
            return WXK_ESCAPE;
        case VK_SHIFT:
            return WXK_SHIFT;
        case VK_CONTROL:
            return WXK_CONTROL;
        case VK_RETURN:
            return WXK_RETURN;
        case VK_SPACE:
            return WXK_SPACE;
        default:
            return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') ? static_cast<int>(vk) : 0;
    }
}

class WxScreenInput : public ScreenInput {
public:
    bool IsKeyDown(UINT vk) override
    {
        const int key = WxKeyOf(vk);
        // An unmapped key reads as not pressed, and wx is not asked about it.
        return key && wxGetKeyState(static_cast<wxKeyCode>(key));
    }
    CPoint CursorPos() override
    {
        const wxPoint p = wxGetMousePosition();
        return CPoint(p.x, p.y);
    }
    bool WarpCursor(CPoint at) override
    {
        GdkDisplay* d = gdk_display_get_default();
        if (!d || !GDK_IS_X11_DISPLAY(d)) return false;  // Wayland lets nobody warp
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(d));
        if (!pointer) return false;
        gdk_device_warp(pointer, gdk_display_get_default_screen(d), at.x, at.y);
        return true;
    }
    CRect WorkArea() override
    {
        // Picks the display under the pointer, or the first one when the pointer is on none.
        const int i = wxDisplay::GetFromPoint(wxGetMousePosition());
        const wxRect r =
            wxDisplay(i == wxNOT_FOUND ? 0u : static_cast<unsigned>(i)).GetClientArea();
        // wxRect's right and bottom are the last pixels inside, while CRect's lie one past them: a
        // 1920 wide area at 0 has GetRight() 1919 and gives 1920.
        return CRect(r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1);
    }
    // Gives the client area in screen coordinates, of the control with this id or, for id 0, of
    // the whole window. The result is an empty rectangle when there is no owner, its view is not a
    // WxDialogView, or no window is found.
    CRect ScreenRectOf(const CWnd* owner, int id) override
    {
        auto* view = owner ? dynamic_cast<WxDialogView*>(owner->View()) : nullptr;
        wxWindow* w = !view ? nullptr : id ? view->Widget(id) : view->Window();
        if (!w) return CRect(0, 0, 0, 0);
        const wxPoint o = w->ClientToScreen(wxPoint(0, 0));
        const wxSize s = w->GetClientSize();
        return CRect(o.x, o.y, o.x + s.x, o.y + s.y);
    }
};

// A borderless window, cut to an outline, that shows what the painter records and takes no mouse
// input. The outline is in the window's own coordinates, so moving the popup does not call for a
// new one.
class WxPopup : public PopupWindow {
public:
    explicit WxPopup(PopupPainter painter) : m_painter(std::move(painter))
    {
        m_win = new wxPopupWindow(nullptr, wxBORDER_NONE | wxFRAME_SHAPED);
        // Leaves the whole surface to the paint handler; wx does not erase the background
        // beforehand.
        m_win->SetBackgroundStyle(wxBG_STYLE_PAINT);
        m_win->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(m_win);
            Graphics g;
            if (m_painter) m_painter(g);
            RenderGraphics(dc, g);
        });
        // Realised now, so the input shape is empty before it is ever mapped:
        // mapped under the pointer, it takes no crossing from the window below.
        if (GtkWidget* widget = m_win->GetHandle()) gtk_widget_realize(widget);
        PassClicksThrough();
    }
    ~WxPopup() override
    {
        // wx windows are ended with Destroy rather than delete; hiding first takes the popup off
        // the screen at once.
        m_win->Hide();
        m_win->Destroy();
    }
    void Place(const CRect& r) override
    {
        m_win->SetSize(r.left, r.top, r.Width(), r.Height());
        ApplyShape();
    }
    void SetShape(const GraphicsPath& outline) override
    {
        m_shape = outline;
        ApplyShape();
    }
    void Show(bool show) override
    {
        // A repeated call with the same state does nothing, so the shape is put on again only on a
        // real change to visible.
        if (show == m_win->IsShown()) return;
        m_win->Show(show);
        if (show) ApplyShape();
    }
    void Refresh() override { m_win->Refresh(false); }

private:
    void ApplyShape()
    {
        // The balloon and its outline show; clicks fall through everywhere.
        wxRegion region;
        for (const auto& poly : m_shape.Flatten(5)) {
            std::vector<wxPoint> pts;
            for (const PointF& p : poly)
                pts.emplace_back(static_cast<int>(std::lround(p.X)),
                                 static_cast<int>(std::lround(p.Y)));
            // Fewer than three points enclose no area, so such a figure adds nothing to the
            // region.
            if (pts.size() < 3) continue;
            wxRegion part(pts.size(), pts.data(), wxWINDING_RULE);
            region.Union(part);
        }
        if (!region.IsEmpty()) {
            // Grown by the outline's pixel.
            wxRegion grown = region;
            // Joins the region with copies moved by one pixel in all eight directions, so a 10 by
            // 10 square becomes 12 by 12 and an outline drawn on its edge is not cut off. With an
            // empty region this is skipped and the window keeps the shape it had.
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    wxRegion moved = region;
                    moved.Offset(dx, dy);
                    grown.Union(moved);
                }
            m_win->SetShape(grown);
        }
        PassClicksThrough();
    }
    void PassClicksThrough()
    {
        GtkWidget* widget = m_win->GetHandle();
        // The GDK window exists only once the widget is realised; before that this does nothing,
        // which is why the constructor realises the widget first.
        if (GdkWindow* gw = widget ? gtk_widget_get_window(widget) : nullptr) {
            // An empty region leaves no pixel that accepts the pointer. It is not the same as
            // passing null, which would remove the input shape and let the popup take clicks
            // again.
            cairo_region_t* none = cairo_region_create();
            gdk_window_input_shape_combine_region(gw, none, 0, 0);
            cairo_region_destroy(none);
        }
    }
    PopupPainter m_painter;
    wxPopupWindow* m_win = nullptr;
    GraphicsPath m_shape;
};

class WxPopupFactory : public PopupFactory {
public:
    std::unique_ptr<PopupWindow> Create(PopupPainter painter) override
    {
        return std::make_unique<WxPopup>(std::move(painter));
    }
};

// The measurer is created on the first install, while the other two hold no state and can be plain
// globals.
WxMeasurer* g_measurer = nullptr;
WxScreenInput g_screen;
WxPopupFactory g_popups;

}  // namespace

// Replays the operations in the order they were recorded, so later ones paint over earlier ones.
// If wx can make no graphics context for this DC, nothing is drawn.
void RenderGraphics(wxDC& dc, const Graphics& g)
{
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc) return;
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    const double dpiY = g.GetDpiY();
    for (const GraphicsOp& op : g.m_ops) {
        switch (op.kind) {
            case GraphicsOp::Clear: {
                const wxSize s = dc.GetSize();
                // Source mode replaces the pixels, alpha included, instead of blending with them,
                // so a transparent clear colour really clears. It has to go back to over
                // afterwards, or the next shapes would replace what is beneath them too.
                gc->SetCompositionMode(wxCOMPOSITION_SOURCE);
                gc->SetPen(wxNullGraphicsPen);
                gc->SetBrush(wxBrush(Colour(op.brush.colour)));
                // Reaches one pixel past each side, so antialiasing leaves no half-covered edge: a
                // 100 wide surface is filled from -1 to 101.
                gc->DrawRectangle(-1, -1, s.x + 2, s.y + 2);
                gc->SetCompositionMode(wxCOMPOSITION_OVER);
                break;
            }
            case GraphicsOp::FillPath:
                gc->SetPen(wxNullGraphicsPen);
                Fill(*gc, op.brush, op.path);
                break;
            case GraphicsOp::DrawPath:
                Stroke(*gc, op.pen, op.path);
                break;
            case GraphicsOp::DrawString:
                Text(*gc, op, dpiY);
                break;
        }
    }
}

// Can be called again, also after an uninstall: the measurer is made once and then reused.
void InstallWxGraphics()
{
    if (!g_measurer) g_measurer = new WxMeasurer;  // lives as long as the toolkit
    SetTextMeasurer(g_measurer);
    SetScreenInput(&g_screen);
    SetPopupFactory(&g_popups);
}

// Only unregisters the three services; the objects themselves stay, ready for another install.
void UninstallWxGraphics()
{
    SetTextMeasurer(nullptr);
    SetScreenInput(nullptr);
    SetPopupFactory(nullptr);
}

}  // namespace platform
