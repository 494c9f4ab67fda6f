#pragma once
// The frame's menu bar: a menu resource whose entries take their enabled,
// check and radio state from the update handlers along the frame's command
// route when a menu opens, and whose choice reaches the frame as a command.
// The entry ID_FILE_MRU_FILE1 stands for the recent files.
#include <functional>
#include <vector>

#include "platform/ui/Menu.h"

class CFrameWnd;
class CRecentFileList;

class CMFCMenuBar {
public:
    // Takes the menu resource; FALSE when it is not registered.
    BOOL Create(CFrameWnd* pParentWnd, UINT menuId);
    CFrameWnd* Frame() const { return m_pFrame; }
    UINT MenuId() const { return m_menuId; }

    // The top-level popups as the resource gives them, states as last updated.
    const std::vector<platform::PopupItem>& Menus() const { return m_menus; }
    const platform::PopupItem* FindItem(UINT id) const;
    // One popup's entries, updated through the frame, with the recent files in
    // place of their placeholder (greyed "Recent File" while the list is empty).
    std::vector<platform::PopupItem> OpenMenu(int index);
    // Updates the entry and sends it to the frame when it is enabled; FALSE
    // when it is missing or greyed.
    BOOL UserChoose(UINT id);
    // Takes an entry out of the bar (the program hides commands it keeps).
    BOOL RemoveItem(UINT id);

    void SetRecentFiles(const CRecentFileList* list) { m_pRecent = list; }
    void EnablePaneMenu(UINT customizeId, const char* customizeText, UINT toolbarsId)
    {
        m_customizeId = customizeId;
        m_customizeText = customizeText;
        m_toolbarsId = toolbarsId;
    }
    UINT PaneMenuCustomizeId() const { return m_customizeId; }
    const CString& PaneMenuCustomizeText() const { return m_customizeText; }

    // The pane menu's entries, which the frame gives: they also fill the
    // popup that holds the toolbars entry whenever a menu opens or an entry
    // is chosen, so the bars made since show there.
    std::function<std::vector<platform::PopupItem>()> m_paneEntries;

    // The view rebuilds its menus when the entries change.
    std::function<void()> m_onChanged;

private:
    void RefreshPaneEntries();

    CFrameWnd* m_pFrame = nullptr;
    UINT m_menuId = 0;
    std::vector<platform::PopupItem> m_menus;
    const CRecentFileList* m_pRecent = nullptr;
    UINT m_customizeId = 0;
    CString m_customizeText;
    UINT m_toolbarsId = 0;
    bool m_updating = false;
    std::vector<UINT> m_pendingRemovals;
};
