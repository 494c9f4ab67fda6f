#include "platform/ui/WxWindowPlacement.h"

#include <algorithm>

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
    w->SetSize(Inside(r, area));
    if (s.GetInt(section, kMaximized, 0)) w->Maximize();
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
