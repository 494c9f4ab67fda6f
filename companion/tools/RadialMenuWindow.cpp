/*
 * Shows a CRadialContextMenu in a popup shaped to its images and feeds it the mouse and Esc.
 * InstallRadialMenu gives the canvas a hook that builds the menu on the stack, adds the items and
 * sets a runner for that one call. The runner, RunOnScreen, connects the menu's callbacks to the
 * popup and blocks in a nested event loop until the menu ends. While it runs, g_open and
 * g_openMenu let the two outside functions find the menu.
 */
#include "companion/tools/RadialMenuWindow.h"

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/popupwin.h>
#include <wx/region.h>

#include <memory>

#include "companion/tools/RadialContextMenu.h"
#include "companion/view/PlumoViewCanvas.h"
#include "platform/core/Paths.h"

namespace zarn {

namespace {

// Each bitmap is one horizontal row of images: image i starts at x = i * item width.
struct Strips {
    wxBitmap normal, hot;
};

const Strips& ItemStrips()
{
    // Loaded once, on the first paint. A strip that fails to load stays an invalid bitmap from
    // then on, and OnPaint skips its images.
    static const Strips strips = [] {
        Strips s;
        wxImage n, h;
        if (n.LoadFile(wxString::FromUTF8(RadialStripPath(false).GetString()), wxBITMAP_TYPE_PNG))
            s.normal = wxBitmap(n);
        if (h.LoadFile(wxString::FromUTF8(RadialStripPath(true).GetString()), wxBITMAP_TYPE_PNG))
            s.hot = wxBitmap(h);
        return s;
    }();
    return strips;
}

class RadialPopup : public wxPopupWindow {
public:
    RadialPopup(wxWindow* parent, CRadialContextMenu& menu)
        : wxPopupWindow(parent, wxBORDER_NONE | wxFRAME_SHAPED), m_menu(menu)
    {
        SetName("RadialContextMenu");
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &RadialPopup::OnPaint, this);
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { m_menu.OnMouseMove(At(e)); });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { m_menu.OnLButtonUp(At(e)); });
        Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { m_menu.OnRButtonUp(); });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE)
                m_menu.OnCancel();
            else
                e.Skip();
        });
        // Losing the mouse to another window cancels the menu. m_releasing marks a release made by
        // Capture itself, so handing the mouse to the options pop-up does not end the menu.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
            if (!m_releasing) m_menu.EndMenu(IDCANCEL);
        });
    }
    void Capture(bool on)
    {
        if (on && !HasCapture()) CaptureMouse();
        if (!on && HasCapture()) {
            m_releasing = true;
            ReleaseMouse();
            m_releasing = false;
        }
    }

private:
    static CPoint At(const wxMouseEvent& e) { return CPoint(e.GetX(), e.GetY()); }
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        const Strips& s = ItemStrips();
        for (const auto& [pos, item] : m_menu.items) {
            bool hot = false;
            const int image = m_menu.ImageAt(pos, hot);
            const wxBitmap& strip = hot ? s.hot : s.normal;
            const int w = m_menu.itemSize.cx, h = m_menu.itemSize.cy;
            // Skips an image that would run past the strip's right edge: with 48 pixel items,
            // image 7 needs a strip at least 384 wide.
            if (image < 0 || !strip.IsOk() || (image + 1) * w > strip.GetWidth()) continue;
            dc.DrawBitmap(strip.GetSubBitmap(wxRect(image * w, 0, w, h)), item.rect.left,
                          item.rect.top, false);
        }
    }
    CRadialContextMenu& m_menu;
    bool m_releasing = false;
};

RadialPopup* g_open = nullptr;
CRadialContextMenu* g_openMenu = nullptr;

void RunOnScreen(CRadialContextMenu& menu, const CRect& screen, wxWindow* parent)
{
    auto* popup = new RadialPopup(parent, menu);
    g_open = popup;
    g_openMenu = &menu;
    popup->SetSize(screen.left, screen.top, screen.Width(), screen.Height());
    // Only the images show; the rest of the square is the canvas below.
    wxRegion shape;
    for (const auto& [pos, item] : menu.items)
        if (item.Valid())
            shape.Union(
                wxRect(item.rect.left, item.rect.top, item.rect.Width(), item.rect.Height()));
    wxGUIEventLoop loop;
    menu.onInvalidate = [popup] { popup->Refresh(false); };
    // The menu can end before the loop has started. Exit is then skipped, and the test of
    // menu.ended below keeps the loop from starting at all.
    menu.onEnd = [&loop] {
        if (loop.IsRunning()) loop.Exit(0);
    };
    menu.clientToScreen = [popup](CPoint p) {
        const wxPoint s = popup->ClientToScreen(wxPoint(p.x, p.y));
        return CPoint(s.x, s.y);
    };
    menu.onCapture = [popup](bool on) { popup->Capture(on); };
    popup->Show();
    if (!shape.IsEmpty()) popup->SetShape(shape);
    popup->Raise();
    popup->SetFocus();
    popup->Capture(true);
    if (!menu.ended) loop.Run();
    popup->Capture(false);
    // onEnd refers to the local loop, and the menu outlives this call, so the callback must not
    // survive it.
    menu.onInvalidate = nullptr;
    menu.onEnd = nullptr;
    menu.onCapture = nullptr;
    g_open = nullptr;
    g_openMenu = nullptr;
    popup->Hide();
    popup->Destroy();
}

}  // namespace

CRect OpenRadialMenuRect()
{
    if (!g_open) return CRect();
    const wxRect r = g_open->GetScreenRect();
    // wxRect's right and bottom are inclusive while CRect's are exclusive: x 100 and width 50 give
    // GetRight() 149, hence 150 here.
    return CRect(r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1);
}

void CancelOpenRadialMenu()
{
    if (g_openMenu) g_openMenu->OnCancel();
}

CString RadialStripPath(bool hot)
{
    CString name;
    name.Format("companion/palette/%u.png",
                hot ? CRadialContextMenu::IDB_HOT_IMAGES : CRadialContextMenu::IDB_NORMAL_IMAGES);
    return platform::JoinPath(platform::ResourceFolder(), name);
}

void InstallRadialMenu()
{
    PlumoViewCanvas::SetRadialMenuHook(
        [](PlumoViewCanvas& canvas, const std::vector<RadialMenuItem>& items, CPoint client) {
            CRadialContextMenu menu;
            menu.SetItemSize(48, 48);
            for (const RadialMenuItem& i : items)
                menu.AddItem(static_cast<int>(i.command), i.position, i.image, i.text);
            const wxPoint s = canvas.ClientToScreen(wxPoint(client.x, client.y));
            // The runner holds the canvas by reference, so it is set just before Show and removed
            // straight after.
            CRadialContextMenu::SetRunner(
                [&canvas](CRadialContextMenu& m, const CRect& r) { RunOnScreen(m, r, &canvas); });
            menu.Show(nullptr, CPoint(s.x, s.y), 96);
            CRadialContextMenu::SetRunner(nullptr);
            canvas.Refresh(false);
        });
}

}  // namespace zarn
