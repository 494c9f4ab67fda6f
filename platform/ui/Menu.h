#pragma once
// Popup menus: menu resources by id (popups of items with ids and texts, and
// separators), loaded into a CMenu, shown at a screen point and the chosen
// command sent to the owner window. Before showing, each item's enabled and
// check state comes from the owner's update handlers. The wx program shows a
// wx menu; without one (and in tests) a script chooses, as modal scripts do.
#include <memory>
#include <vector>

#include "platform/core/String.h"
#include "platform/ui/Wnd.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;

namespace platform {

// One entry of a menu resource: a command, a separator (id 0, no text) or a
// popup (its items).
struct MenuItemSpec {
    UINT id = 0;
    CString text;
    std::vector<MenuItemSpec> items;
};

struct MenuTemplate {
    UINT id = 0;
    std::vector<MenuItemSpec> popups;
};

// Menu resources live as long as the program; the template must outlive its use.
void RegisterMenu(const MenuTemplate& menu);
const MenuTemplate* FindMenu(UINT id);

// An item as it is shown.
struct PopupItem {
    UINT id = 0;
    CString text;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    bool checkable = false;        // an update handler gave it a check state
    bool radio = false;            // the check shows as a bullet
    std::vector<PopupItem> items;  // a popup inside the popup
};

// A resource entry as shown, before any update.
PopupItem MenuItemFromSpec(const MenuItemSpec& spec);
// Each command's state from the owner's update handlers; one nobody handles is greyed.
void UpdateMenuItems(std::vector<PopupItem>& items, CCmdTarget* owner);
// The command entry with that id at any depth, or null.
const PopupItem* FindMenuCommand(const std::vector<PopupItem>& items, UINT id);

// What was asked of the menu service: which resource, where (screen pixels),
// the items with their states, and what was chosen (0 when nothing).
struct PopupRequest {
    UINT menuId = 0;
    CPoint at{0, 0};
    std::vector<PopupItem> items;
    UINT chosen = 0;
};

// Shows a popup and returns the chosen command, 0 when dismissed.
class PopupMenuRunner {
public:
    virtual ~PopupMenuRunner() = default;
    virtual UINT Run(const std::vector<PopupItem>& items, CPoint screen, CWnd* owner) = 0;
};
// Installs the toolkit's runner; null leaves popups to scripts. Returns the previous one.
PopupMenuRunner* SetPopupMenuRunner(PopupMenuRunner* runner);

// The command the next popup of that menu resource (0 = any) chooses, 0 to
// dismiss it. A scripted popup never reaches the runner; an item that is
// missing, a separator or disabled cannot be chosen.
void ScriptPopupMenu(UINT menuId, UINT chosenId);
size_t PendingPopupScripts();
// Every popup shown since the last clearing, in order.
const std::vector<PopupRequest>& PopupRequests();
void ClearPopupScripts();

}  // namespace platform

class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL LoadMenu(UINT id);
    // The popup at a position of the loaded menu (its own popups inside one).
    CMenu* GetSubMenu(int pos);
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    UINT GetMenuItemID(int pos) const;
    // Both return the previous state (MF_GRAYED / MF_CHECKED), or -1 as UINT
    // when the item is not there.
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    // A command (MF_STRING) or a separator (MF_SEPARATOR) at the end.
    BOOL AppendMenu(UINT flags, UINT id = 0, const char* text = nullptr);

    // Updates the items through the owner's update handlers, shows the popup
    // at the screen point and sends the chosen command to the owner; with
    // TPM_RETURNCMD it returns the command instead of sending it.
    UINT TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

    const std::vector<platform::PopupItem>& Items() const { return m_items; }

private:
    platform::PopupItem* Find(UINT item, UINT flags);

    UINT m_menuId = 0;
    std::vector<platform::PopupItem> m_items;
    std::vector<std::unique_ptr<CMenu>> m_subMenus;
};
