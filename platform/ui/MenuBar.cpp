/*
 * Holds a frame's menu tree and carries a chosen entry to the frame as WM_COMMAND. OpenMenu and
 * UserChoose first refresh the pane entries, then run the update handlers on a copy, with
 * m_updating set so that RemoveItem only queues its ids; the queued removals are applied once the
 * handlers are done. Recent files are put only into the list OpenMenu returns, never into the
 * stored tree. Create must come first, as it supplies the frame and the tree.
 */
#include "platform/ui/MenuBar.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/RecentFileList.h"

namespace {

// Stops at the first match, since the erase invalidates the iterators.
bool RemoveFrom(std::vector<platform::PopupItem>& items, UINT id)
{
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!it->items.empty()) {
            if (RemoveFrom(it->items, id)) return true;
        } else if (!it->separator && it->id == id) {
            items.erase(it);
            return true;
        }
    }
    return false;
}

// The recent files replace their placeholder, numbered as the frame numbers them.
void ExpandRecent(std::vector<platform::PopupItem>& items, const CRecentFileList* list)
{
    // Indexes are used because the insertion below would invalidate iterators.
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].items.empty()) {
            ExpandRecent(items[i].items, list);
            continue;
        }
        if (items[i].separator || items[i].id != ID_FILE_MRU_FILE1) continue;
        std::vector<platform::PopupItem> files;
        for (int k = 0; list && k < list->GetSize(); ++k) {
            const CString path = (*list)[k];
            if (path.IsEmpty()) break;
            platform::PopupItem f;
            f.id = ID_FILE_MRU_FILE1 + static_cast<UINT>(k);
            f.text.Format("&%d %s", k + 1, path.GetString());
            files.push_back(f);
        }
        if (files.empty()) {
            items[i].text = "Recent File";
            items[i].enabled = false;
            continue;
        }
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), files.begin(), files.end());
        // Steps over the new entries: three files placed at 2 fill 2 to 4, and the loop goes on at
        // 5. The first file has the placeholder's id, so without the step it would be expanded
        // again without end.
        i += files.size() - 1;
    }
}

// The popup that holds a command directly, at any depth.
std::vector<platform::PopupItem>* PopupHolding(std::vector<platform::PopupItem>& items, UINT id)
{
    for (platform::PopupItem& item : items) {
        if (item.items.empty()) continue;
        for (const platform::PopupItem& sub : item.items)
            if (sub.items.empty() && !sub.separator && sub.id == id) return &item.items;
        if (auto* found = PopupHolding(item.items, id)) return found;
    }
    return nullptr;
}

}  // namespace

void CMFCMenuBar::RefreshPaneEntries()
{
    if (!m_toolbarsId || !m_paneEntries) return;
    if (auto* popup = PopupHolding(m_menus, m_toolbarsId)) {
        std::vector<platform::PopupItem> entries = m_paneEntries();
        // Replaces all of the popup's entries, so the new ones must include m_toolbarsId for the
        // next refresh to find the popup. An empty list leaves the popup alone.
        if (!entries.empty()) *popup = std::move(entries);
    }
}

BOOL CMFCMenuBar::Create(CFrameWnd* pParentWnd, UINT menuId)
{
    const platform::MenuTemplate* t = platform::FindMenu(menuId);
    // Checked before anything is changed, so a failed call keeps the earlier menus.
    if (!t || !pParentWnd) return FALSE;
    m_pFrame = pParentWnd;
    m_menuId = menuId;
    m_menus.clear();
    for (const platform::MenuItemSpec& popup : t->popups)
        m_menus.push_back(platform::MenuItemFromSpec(popup));
    // Called last, when the new menus can already be read.
    if (m_onChanged) m_onChanged();
    return TRUE;
}

const platform::PopupItem* CMFCMenuBar::FindItem(UINT id) const
{
    return platform::FindMenuCommand(m_menus, id);
}

std::vector<platform::PopupItem> CMFCMenuBar::OpenMenu(int index)
{
    if (index < 0 || index >= static_cast<int>(m_menus.size())) return {};
    RefreshPaneEntries();
    // An update handler may take its entry out of the bar: that waits until
    // the pass over the entries is done.
    std::vector<platform::PopupItem> shown = m_menus[static_cast<size_t>(index)].items;
    m_updating = true;
    platform::UpdateMenuItems(shown, m_pFrame);
    m_updating = false;
    bool removed = false;
    for (UINT id : m_pendingRemovals) {
        removed |= RemoveFrom(m_menus, id);
        // The copy was made before the handlers ran, so the entry has to leave it as well.
        RemoveFrom(shown, id);
    }
    m_pendingRemovals.clear();
    // Stored before the recent files are expanded: the tree keeps the placeholder, and the next
    // opening can fill it from the list as it is then.
    if (index < static_cast<int>(m_menus.size())) m_menus[static_cast<size_t>(index)].items = shown;
    if (removed && m_onChanged) m_onChanged();
    ExpandRecent(shown, m_pRecent);
    return shown;
}

BOOL CMFCMenuBar::UserChoose(UINT id)
{
    if (!m_pFrame) return FALSE;
    // Recent files skip the update pass, as their numbered entries are not in the stored tree. The
    // id's offset is the index in the list: ID_FILE_MRU_FILE1 + 2 is the third file.
    const bool recent = id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST;
    if (!recent) {
        RefreshPaneEntries();
        auto* item = const_cast<platform::PopupItem*>(FindItem(id));
        if (!item) return FALSE;
        // A list of one, because UpdateMenuItems takes a list; being a copy, it leaves the stored
        // state unchanged.
        std::vector<platform::PopupItem> one{*item};
        m_updating = true;
        platform::UpdateMenuItems(one, m_pFrame);
        m_updating = false;
        const bool enabled = one.front().enabled;
        for (UINT gone : m_pendingRemovals) RemoveFrom(m_menus, gone);
        const bool removed = !m_pendingRemovals.empty();
        m_pendingRemovals.clear();
        if (removed && m_onChanged) m_onChanged();
        // Looked up again because its own handler may have removed the entry.
        if (!enabled || !FindItem(id)) return FALSE;
    } else if (!m_pRecent || (*m_pRecent)[static_cast<int>(id - ID_FILE_MRU_FILE1)].IsEmpty()) {
        return FALSE;
    }
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return TRUE;
}

BOOL CMFCMenuBar::RemoveItem(UINT id)
{
    // Returns TRUE although the entry stays in place until the update pass ends.
    if (m_updating) {
        if (!FindItem(id)) return FALSE;
        m_pendingRemovals.push_back(id);
        return TRUE;
    }
    if (!RemoveFrom(m_menus, id)) return FALSE;
    if (m_onChanged) m_onChanged();
    return TRUE;
}
