#pragma once
// The docked pane "Tools": a tab strip with the tool palette's page and, once
// the frame attaches it, the group properties pane as the second tab.
#include "companion/tools/ToolsMain.h"
#include "platform/ui/DockablePane.h"

class CToolsPane : public CDockablePane {
public:
    // The pane, its tab strip and the palette's page; FALSE when any fails,
    // told in a message box.
    BOOL Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                UINT nID, DWORD dwStyle);
    // Shows the pane's page inside this one as a tab (made active).
    void AttachToTabWnd(CDockablePane* pane, CWnd* page);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    // The frame's idle update reaches the palette's checked looks.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    CMFCTabCtrl m_wndTabs;
    CToolsMain m_wndToolsMain;
    std::vector<CDockablePane*> m_attached;
};
