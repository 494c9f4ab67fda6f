/*
 * Builds a docking pane whose tab control holds the project tree and the tool palette, and passes
 * commands on to those two.
 */
#include "main/frame/TabbedToolPane.h"

CTabbedToolPane::CTabbedToolPane(MechBarHost& host) : m_wndMechBar(host) {}

BOOL CTabbedToolPane::Create(const char* caption, CWnd* pParentWnd, const CRect& rect,
                             BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD dwTabbedStyle,
                             DWORD dwControlBarStyle)
{
    if (!CDockablePane::Create(caption, pParentWnd, rect, bHasGripper, nID, dwStyle, dwTabbedStyle,
                               dwControlBarStyle))
        return FALSE;
    // Runs by hand once the base pane exists, since the tab control needs it as parent.
    return OnCreate() == 0;
}

int CTabbedToolPane::OnCreate()
{
    if (!m_wndTabs.Create(CMFCTabCtrl::STYLE_3D_VS2005, CRect(), this, 1, CMFCTabCtrl::LOCATION_TOP,
                          FALSE))
        return -1;
    // Set before the children are tried, so the early returns below still leave the pane with its
    // tab control.
    SetTabs(&m_wndTabs);
    // Without the palette or the project pane the pane still exists, without tabs.
    if (!m_wndMechBar.Create("Tools", this, FALSE, 320, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 2))
        return 0;
    m_wndMechBar.InitButtons();
    if (!m_wndProjectPane.Create("Project", this, CRect(0, 0, 200, 200), FALSE, 340,
                                 WS_CHILD | WS_VISIBLE))
        return 0;
    // Tabs are added only when both children exist. The order fixes their indexes, and
    // SetActiveTab(0) relies on the project being first.
    m_wndTabs.AddTab(&m_wndProjectPane, "Project", 0, FALSE);
    m_wndTabs.AddTab(&m_wndMechBar, "Tools", 1, FALSE);
    m_wndTabs.SetActiveTab(0);
    return 0;
}

BOOL CTabbedToolPane::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // Either child may never have been created, hence the window checks. The palette is asked
    // first and a handled command goes no further.
    if (m_wndMechBar.IsWindow() && m_wndMechBar.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_wndProjectPane.IsWindow() && m_wndProjectPane.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}
