#pragma once
// The left pane "System Control": a tab control with the project tree on tab 0
// ("Project") and the mechanism palette on tab 1 ("Tools").
#include "main/app/MechBar.h"
#include "main/frame/ProjectPane.h"
#include "platform/ui/DockablePane.h"

class CTabbedToolPane : public CDockablePane {
public:
    explicit CTabbedToolPane(MechBarHost& host);

    // The pane, then its own OnCreate; false only when the pane or its tab control fails.
    BOOL Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                UINT nID, DWORD dwStyle, DWORD dwTabbedStyle = 0, DWORD dwControlBarStyle = 0);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    CMFCTabCtrl m_wndTabs;
    CMechBar m_wndMechBar;
    CProjectPane m_wndProjectPane;

protected:
    // 0 on success, -1 when the tab control cannot be made.
    int OnCreate();
};
