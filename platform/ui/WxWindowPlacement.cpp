#include "platform/ui/WxWindowPlacement.h"

#include <algorithm>
#include <map>
#include <set>

#include <gdk/gdkx.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include "platform/core/SettingsStore.h"

namespace platform {

namespace {
wxRect WorkAreaOf(const wxWindow* w)
{
    int d = w ? wxDisplay::GetFromWindow(w) : wxNOT_FOUND;
    if (d == wxNOT_FOUND) d = 0;
    return wxDisplay(static_cast<unsigned>(d)).GetClientArea();
}

// The rectangle moved (and if need be shrunk) to lie inside the area.
wxRect Inside(wxRect r, const wxRect& area)
{
    r.width = std::min(r.width, area.width);
    r.height = std::min(r.height, area.height);
    r.x = std::clamp(r.x, area.x, area.GetRight() + 1 - r.width);
    r.y = std::clamp(r.y, area.y, area.GetBottom() + 1 - r.height);
    return r;
}

constexpr const char* kLeft = "WindowLeft";
constexpr const char* kTop = "WindowTop";
constexpr const char* kWidth = "WindowWidth";
constexpr const char* kHeight = "WindowHeight";
constexpr const char* kMaximized = "WindowMaximized";

// A window manager places a new window as it likes (openbox puts it in the
// top-left corner) and takes the position asked before the window is shown
// only as a hint. The first move the window reports once shown is that
// placement: the window then goes where it was asked to open, once.
std::map<const wxWindow*, wxPoint>& AskedPlaces()
{
    static std::map<const wxWindow*, wxPoint> places;
    return places;
}

std::set<const wxWindow*>& KeptInside()
{
    static std::set<const wxWindow*> windows;
    return windows;
}

// Without one nothing moves a shown window but the program itself.
bool WindowManagerRuns()
{
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen || !GDK_IS_X11_SCREEN(screen)) return false;
    const char* name = gdk_x11_screen_get_window_manager_name(screen);
    return name && g_strcmp0(name, "unknown") != 0;
}

void KeepPlaceOnceShown(wxTopLevelWindow* w, const wxPoint& asked)
{
    if (!WindowManagerRuns()) return;
    auto& places = AskedPlaces();
    const bool bound = places.count(w) > 0;
    places[w] = asked;
    if (bound) return;
    w->Bind(wxEVT_MOVE, [w](wxMoveEvent& e) {
        e.Skip();
        auto& all = AskedPlaces();
        auto it = all.find(w);
        if (it == all.end() || !w->IsShownOnScreen()) return;
        const wxPoint to = it->second;
        all.erase(it);
        if (!w->IsMaximized() && !w->IsFullScreen() && w->GetPosition() != to) w->Move(to);
    });
    w->Bind(wxEVT_DESTROY, [w](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == w) AskedPlaces().erase(w);
    });
}

// While a window manager decorates a window that is being shown, the
// toolkit passes a client area of a pixel or two for a moment: laid out at
// that size, toolbars and scroll bars get less than they can take (GTK then
// complains). The layout waits for the real size that follows.
void SkipDegenerateLayouts(wxTopLevelWindow* w)
{
    w->Bind(wxEVT_SIZE, [w](wxSizeEvent& e) {
        const wxSize c = w->GetClientSize();
        if (c.x >= 16 && c.y >= 16) e.Skip();
    });
}
}  // namespace

void CentreInWorkArea(wxTopLevelWindow* w)
{
    wxWindow* parent = w->GetParent();
    const wxRect area = WorkAreaOf(parent && parent->IsShownOnScreen() ? parent : w);
    wxRect r = w->GetRect();
    wxRect around = parent && parent->IsShownOnScreen() ? parent->GetScreenRect() : area;
    r.x = around.x + (around.width - r.width) / 2;
    r.y = around.y + (around.height - r.height) / 2;
    w->SetSize(Inside(r, area));
}

void PlaceBesideOwner(wxTopLevelWindow* w)
{
    wxWindow* parent = w->GetParent();
    const bool owned = parent && parent->IsShownOnScreen();
    const wxRect area = WorkAreaOf(owned ? parent : w);
    const wxRect owner = owned ? parent->GetScreenRect().Intersect(area) : area;
    wxRect r = w->GetRect();
    r.y = owner.y + (owner.height - r.height) / 2;
    wxRect right = r, left = r;
    right.x = area.GetRight() + 1 - r.width;
    left.x = area.x;
    right = Inside(right, area);
    left = Inside(left, area);
    const wxPoint middle(owner.x + owner.width / 2, owner.y + owner.height / 2);
    auto hidden = [&](const wxRect& d) {
        const wxRect over = d.Intersect(owner);
        return over.IsEmpty() ? 0LL : static_cast<long long>(over.width) * over.height;
    };
    // Clear of the middle first, then the less covered; the right on a tie.
    const bool rightClear = !right.Contains(middle), leftClear = !left.Contains(middle);
    bool useLeft = leftClear && !rightClear;
    if (leftClear == rightClear) useLeft = hidden(left) < hidden(right);
    const wxRect to = useLeft ? left : right;
    w->SetSize(to);
    if (!w->IsShown()) KeepPlaceOnceShown(w, to.GetPosition());
    // Against the edge, a dialog that grows later (a field widened by its
    // text) would reach off the screen: it moves back inside.
    if (!KeptInside().insert(w).second) return;
    w->Bind(wxEVT_SIZE, [w](wxSizeEvent& e) {
        e.Skip();
        const wxRect r = w->GetRect();
        const wxRect in = Inside(r, WorkAreaOf(w));
        if (in.GetPosition() != r.GetPosition()) w->Move(in.GetPosition());
    });
    w->Bind(wxEVT_DESTROY, [w](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == w) KeptInside().erase(w);
    });
}

void PlaceProgramWindow(wxTopLevelWindow* w, const wxSize& preferred, const char* section)
{
    const wxRect area = WorkAreaOf(nullptr);
    SettingsStore& s = SettingsStore::Current();
    wxRect r;
    if (s.Has(section, kWidth) && s.Has(section, kHeight)) {
        r = wxRect(s.GetInt(section, kLeft, area.x), s.GetInt(section, kTop, area.y),
                   s.GetInt(section, kWidth, preferred.x), s.GetInt(section, kHeight, preferred.y));
        // A size from another screen, or a broken entry, is not trusted.
        if (r.width < 200 || r.height < 150) r.SetSize(preferred);
    } else {
        r.SetSize(preferred);
        r.width = std::min(r.width, area.width);
        r.height = std::min(r.height, area.height);
        r.x = area.x + (area.width - r.width) / 2;
        r.y = area.y + (area.height - r.height) / 2;
    }
    r = Inside(r, area);
    w->SetSize(r);
    if (!w->IsShown()) SkipDegenerateLayouts(w);
    if (s.GetInt(section, kMaximized, 0))
        w->Maximize();
    else if (!w->IsShown())
        KeepPlaceOnceShown(w, r.GetPosition());
}

void SaveProgramWindow(const wxTopLevelWindow* w, const char* section)
{
    if (!w || w->IsIconized()) return;
    SettingsStore& s = SettingsStore::Current();
    const bool maximized = w->IsMaximized();
    s.WriteInt(section, kMaximized, maximized ? 1 : 0);
    if (maximized) return;  // keep the size it had before
    const wxRect r = w->GetRect();
    s.WriteInt(section, kLeft, r.x);
    s.WriteInt(section, kTop, r.y);
    s.WriteInt(section, kWidth, r.width);
    s.WriteInt(section, kHeight, r.height);
}

}  // namespace platform
