/*
 * Keeps menu templates by id, turns them into item trees and runs popups. TrackPopupMenu copies
 * the menu's items, lets the owner's update handlers set their states, takes the choice from a
 * queued script or else from the installed runner, and then logs the request and returns or sends
 * the command. The registry, script queue, request log and runner are shared by all menus, so
 * scripts must be queued before the popup they are to answer.
 */
#include "platform/ui/Menu.h"

#include <deque>
#include <map>

#include "platform/ui/CmdTarget.h"

namespace platform {
namespace {
// Built on first use, so a menu can be registered while other files' globals are still being
// initialised.
std::map<UINT, const MenuTemplate*>& Menus()
{
    static std::map<UINT, const MenuTemplate*> menus;
    return menus;
}

struct PopupScript {
    UINT menuId;
    UINT chosen;
};
std::deque<PopupScript> g_popupScripts;
std::vector<PopupRequest> g_popupRequests;
PopupMenuRunner* g_runner = nullptr;

// Takes the oldest script that matches, not just the front one: with {5, 10} and {0, 20} queued,
// menu 7 gets 20 and {5, 10} stays. The result is separate from chosen because a script may choose
// 0, a dismissal.
bool TakeScript(UINT menuId, UINT& chosen)
{
    for (auto it = g_popupScripts.begin(); it != g_popupScripts.end(); ++it)
        if (it->menuId == 0 || it->menuId == menuId) {
            chosen = it->chosen;
            g_popupScripts.erase(it);
            return true;
        }
    return false;
}

PopupItem FromSpec(const MenuItemSpec& s)
{
    PopupItem item;
    item.id = s.id;
    item.text = s.text;
    item.separator = s.id == 0 && s.text.IsEmpty() && s.items.empty();
    for (const MenuItemSpec& sub : s.items) item.items.push_back(FromSpec(sub));
    return item;
}

// A menu shows a radio mark apart from a check mark.
struct RadioCmdUI : CCmdUI {
    // Set even when bOn is false, so an unselected radio item is still known as one.
    bool radio = false;
    void SetRadio(BOOL bOn) override
    {
        radio = true;
        SetCheck(bOn ? 1 : 0);
    }
};

// The owner's update handlers decide each command's state, as the frame does
// for its menus; a command nobody handles is greyed.
void UpdateItems(std::vector<PopupItem>& items, CCmdTarget* owner)
{
    for (PopupItem& item : items) {
        if (!item.items.empty()) {
            UpdateItems(item.items, owner);
            continue;
        }
        // Without an owner the items keep the states they came with.
        if (item.separator || !owner) continue;
        RadioCmdUI ui;
        ui.m_nID = item.id;
        ui.DoUpdate(owner, TRUE);
        // A negative state means it was not set, and the item keeps its own.
        if (ui.m_enabled >= 0) item.enabled = ui.m_enabled != 0;
        if (ui.m_checked >= 0) item.checked = ui.m_checked != 0;
        if (ui.m_checked >= 0) {
            // An unchecked item is checkable too, which tells it from one that was given no check
            // state.
            item.checkable = true;
            item.radio = ui.radio;
        }
        if (ui.m_textSet) item.text = ui.m_text;
    }
}

// Searches depth first, so the first of duplicate ids wins. A popup that has entries is searched
// but never matched by its own id. The result points into the vector and is lost when that
// changes.
const PopupItem* FindCommand(const std::vector<PopupItem>& items, UINT id)
{
    for (const PopupItem& item : items) {
        if (!item.items.empty()) {
            if (const PopupItem* found = FindCommand(item.items, id)) return found;
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}
}  // namespace

PopupItem MenuItemFromSpec(const MenuItemSpec& spec)
{
    return FromSpec(spec);
}

void UpdateMenuItems(std::vector<PopupItem>& items, CCmdTarget* owner)
{
    UpdateItems(items, owner);
}

const PopupItem* FindMenuCommand(const std::vector<PopupItem>& items, UINT id)
{
    return FindCommand(items, id);
}

void RegisterMenu(const MenuTemplate& menu)
{
    // Registering an id again replaces the earlier template; menus already loaded keep their
    // copied items.
    Menus()[menu.id] = &menu;
}

const MenuTemplate* FindMenu(UINT id)
{
    auto it = Menus().find(id);
    return it == Menus().end() ? nullptr : it->second;
}

PopupMenuRunner* SetPopupMenuRunner(PopupMenuRunner* runner)
{
    PopupMenuRunner* old = g_runner;
    g_runner = runner;
    return old;
}

void ScriptPopupMenu(UINT menuId, UINT chosenId)
{
    g_popupScripts.push_back({menuId, chosenId});
}

size_t PendingPopupScripts()
{
    return g_popupScripts.size();
}

const std::vector<PopupRequest>& PopupRequests()
{
    return g_popupRequests;
}

void ClearPopupScripts()
{
    g_popupScripts.clear();
    g_popupRequests.clear();
}

}  // namespace platform

BOOL CMenu::LoadMenu(UINT id)
{
    const platform::MenuTemplate* t = platform::FindMenu(id);
    // An unknown id leaves the current contents as they were.
    if (!t) return FALSE;
    m_menuId = id;
    m_items.clear();
    // This destroys the submenus, so pointers from an earlier GetSubMenu must not be used after a
    // load.
    m_subMenus.clear();
    for (const platform::MenuItemSpec& popup : t->popups)
        m_items.push_back(platform::FromSpec(popup));
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, const char* text)
{
    platform::PopupItem item;
    item.separator = (flags & MF_SEPARATOR) != 0;
    item.id = item.separator ? 0 : id;
    item.text = item.separator || !text ? "" : text;
    item.enabled = (flags & (MF_GRAYED | MF_DISABLED)) == 0;
    item.checked = (flags & MF_CHECKED) != 0;
    m_items.push_back(item);
    return TRUE;
}

// The submenu is copied from the item on the first request and then kept, so later calls return
// the same object and changes made to it last. This menu owns it.
CMenu* CMenu::GetSubMenu(int pos)
{
    if (pos < 0 || pos >= GetMenuItemCount() || m_items[static_cast<size_t>(pos)].items.empty())
        return nullptr;
    // Growing the vector moves only the owning pointers, so submenus already handed out stay valid
    // after AppendMenu.
    if (m_subMenus.size() < m_items.size()) m_subMenus.resize(m_items.size());
    auto& sub = m_subMenus[static_cast<size_t>(pos)];
    if (!sub) {
        sub = std::make_unique<CMenu>();
        // With the parent's id, scripts for the resource also match its submenus.
        sub->m_menuId = m_menuId;
        sub->m_items = m_items[static_cast<size_t>(pos)].items;
    }
    return sub.get();
}

UINT CMenu::GetMenuItemID(int pos) const
{
    // A popup gives -1 as well, while a separator gives 0.
    if (pos < 0 || pos >= GetMenuItemCount()) return static_cast<UINT>(-1);
    const platform::PopupItem& item = m_items[static_cast<size_t>(pos)];
    return item.items.empty() ? item.id : static_cast<UINT>(-1);
}

platform::PopupItem* CMenu::Find(UINT item, UINT flags)
{
    // A position counts this level only and can name a popup or separator; a command id is sought
    // at every depth.
    if (flags & MF_BYPOSITION) return item < m_items.size() ? &m_items[item] : nullptr;
    return const_cast<platform::PopupItem*>(platform::FindCommand(m_items, item));
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags)
{
    platform::PopupItem* p = Find(item, flags);
    if (!p) return static_cast<UINT>(-1);
    // Grayed and disabled share one flag, so either reads back as MF_GRAYED.
    const UINT old = p->enabled ? MF_ENABLED : MF_GRAYED;
    p->enabled = (flags & (MF_GRAYED | MF_DISABLED)) == 0;
    return old;
}

UINT CMenu::CheckMenuItem(UINT item, UINT flags)
{
    platform::PopupItem* p = Find(item, flags);
    if (!p) return static_cast<UINT>(-1);
    const UINT old = p->checked ? MF_CHECKED : MF_UNCHECKED;
    p->checked = (flags & MF_CHECKED) != 0;
    return old;
}

UINT CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner)
{
    platform::PopupRequest request;
    request.menuId = m_menuId;
    request.at = CPoint(x, y);
    // The handlers work on this copy, so their results do not stick to the menu.
    request.items = m_items;
    platform::UpdateItems(request.items, owner);
    UINT chosen = 0;
    // A script that dismisses leaves chosen at 0 and still keeps the runner from being called.
    if (!platform::TakeScript(m_menuId, chosen) && platform::g_runner)
        chosen = platform::g_runner->Run(request.items, request.at, owner);
    // Only what a person could click counts.
    const platform::PopupItem* item =
        chosen ? platform::FindCommand(request.items, chosen) : nullptr;
    if (!item || !item->enabled) chosen = 0;
    request.chosen = chosen;
    // Kept for tests to read; a long session keeps only the latest.
    auto& requests = platform::g_popupRequests;
    if (requests.size() >= 64) requests.erase(requests.begin());
    requests.push_back(request);
    if (flags & TPM_RETURNCMD) return chosen;
    // The owner may have been destroyed while the popup was up. Without TPM_RETURNCMD the result
    // is only 1 or 0, not the command.
    if (chosen && owner && owner->IsWindow())
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return chosen != 0;
}
