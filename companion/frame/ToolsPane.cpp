/*
 * Builds a docked pane around a tab strip, with the palette as its first tab, and takes in further
 * panes as more tabs. Attaching needs the strip that Create makes. Commands are offered to the
 * attached panes first, then to the pane's own routing.
 */
#include "companion/frame/ToolsPane.h"

#include <algorithm>

#include "platform/core/Prompt.h"

BOOL CToolsPane::Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                        UINT nID, DWORD dwStyle)
{
    if (!CDockablePane::Create(caption, pParentWnd, rect, bHasGripper, nID, dwStyle) ||
        !m_wndTabs.Create(CMFCTabCtrl::STYLE_3D_VS2005, CRect(), this, 1)) {
        AfxMessageBox("ToolPane Failure");
        return FALSE;
    }
    SetTabs(&m_wndTabs);
    // The palette is a page of the pane, not a window of its own.
    platform::ViewFactory* factory = platform::SetViewFactory(nullptr);
    const BOOL made = m_wndToolsMain.Create(CToolsMain::Template(), this);
    // Put back before the result is tested, so a failed creation restores the factory too.
    platform::SetViewFactory(factory);
    if (!made) {
        AfxMessageBox("ToolDlg Failure");
        return FALSE;
    }
    m_wndToolsMain.ShowWindow(SW_SHOW);
    m_wndTabs.AddTab(&m_wndToolsMain, caption, 0, FALSE);
    return TRUE;
}

void CToolsPane::AttachToTabWnd(CDockablePane* pane, CWnd* page)
{
    // A pane attached earlier is ignored, so repeated calls never add a second tab for it.
    if (!pane || std::find(m_attached.begin(), m_attached.end(), pane) != m_attached.end()) return;
    // Only the pointer is kept and OnCmdMsg follows it later, so the pane object must stay alive.
    m_attached.push_back(pane);
    pane->SetDockSide(DockSide());
    m_wndTabs.AddTab(page ? page : pane, pane->Caption(), static_cast<UINT>(m_wndTabs.GetTabsNum()),
                     FALSE);
    m_wndTabs.SetActiveTab(m_wndTabs.GetTabsNum() - 1);
    pane->ShowWindow(SW_SHOW);
}

BOOL CToolsPane::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    for (CDockablePane* p : m_attached)
        if (p->IsWindow() && p->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CDockablePane::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CToolsPane::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CDockablePane::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    if (m_wndToolsMain.IsWindow()) m_wndToolsMain.RunUpdateRules();
}
