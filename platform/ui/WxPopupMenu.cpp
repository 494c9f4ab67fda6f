/*
 * Shows a tree of popup items as a wx menu and returns the command of the item picked. Run finds a
 * wx window to show it over, lets Fill build the menu and a map from wx id to command, then looks
 * the choice up in that map. The call blocks until the menu closes; without a window or a choice
 * the result is 0.
 */
#include "platform/ui/WxPopupMenu.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <map>

#include "platform/ui/WxDialogView.h"

namespace platform {
namespace {
// wx wants small ids of its own; the commands are mapped back after the choice.
void Fill(wxMenu& menu, const std::vector<PopupItem>& items, std::map<int, UINT>& commands)
{
    for (const PopupItem& item : items) {
        if (item.separator) {
            menu.AppendSeparator();
            continue;
        }
        const wxString text = wxString::FromUTF8(item.text.GetString());
        if (!item.items.empty()) {
            auto* sub = new wxMenu;
            Fill(*sub, item.items, commands);
            menu.AppendSubMenu(sub, text);
            continue;
        }
        // The map is shared through the recursion, so ids run on across submenus: with two
        // commands stored, the next item gets 3 at whatever depth.
        const int wxId = static_cast<int>(commands.size()) + 1;
        commands[wxId] = item.id;
        wxMenuItem* added =
            item.checked ? menu.AppendCheckItem(wxId, text) : menu.Append(wxId, text);
        if (item.checked) added->Check(true);
        added->Enable(item.enabled);
    }
}
}  // namespace

UINT WxPopupMenuRunner::Run(const std::vector<PopupItem>& items, CPoint screen, CWnd* owner)
{
    wxWindow* host = owner ? WxWindowOf(owner) : nullptr;
    // An owner with no wx window of its own borrows the nearest ancestor's.
    for (CWnd* w = owner; !host && w; w = w->GetParent()) host = WxWindowOf(w);
    if (!host) host = wxFindWindowAtPoint(wxPoint(screen.x, screen.y));
    if (!host) return 0;
    wxMenu menu;
    std::map<int, UINT> commands;
    Fill(menu, items, commands);
    const int chosen = host->GetPopupMenuSelectionFromUser(
        menu, host->ScreenToClient(wxPoint(screen.x, screen.y)));
    // A dismissed menu gives a negative id, which is no key here since ids start at 1.
    auto it = commands.find(chosen);
    return it == commands.end() ? 0 : it->second;
}

}  // namespace platform
