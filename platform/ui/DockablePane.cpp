/*
 * Builds tab strips and panes as windows from control tables and keeps the state a view draws
 * from. A change to the tabs goes out through m_onChanged, and a new active index is also sent as
 * a message to the topmost parent. Idle updates travel from a pane to the panes held as its tabs,
 * while a pane dialog updates its own controls.
 */
#include "platform/ui/DockablePane.h"

#include "platform/ui/CmdTarget.h"
#include "platform/ui/FrameWnd.h"

namespace {
const platform::DialogTemplate& EmptyTemplate()
{
    static const platform::DialogTemplate t{0, "", {}};
    return t;
}
}  // namespace

BOOL CMFCTabCtrl::Create(Style style, const CRect&, CWnd* pParentWnd, UINT nID, Location, BOOL)
{
    m_style = style;
    if (!CreateFromTemplate(EmptyTemplate(), pParentWnd, nID)) return FALSE;
    m_visible = true;
    return TRUE;
}

void CMFCTabCtrl::AddTab(CWnd* pTabWnd, const char* label, UINT, BOOL)
{
    m_tabs.push_back({pTabWnd, CString(label)});
    if (pTabWnd) pTabWnd->SetParent(this);
    // The first tab becomes active at once because m_active starts at -1; SetActiveTab notifies by
    // itself, so the view then hears twice.
    if (m_active < 0) SetActiveTab(0);
    Notify();
}

BOOL CMFCTabCtrl::RemoveTab(int tab, BOOL)
{
    if (tab < 0 || tab >= GetTabsNum()) return FALSE;
    m_tabs.erase(m_tabs.begin() + tab);
    // Keeps the index within the list: with three tabs and the last one active, removing one gives
    // 1, and removing a sole tab gives -1, no active tab.
    if (m_active >= GetTabsNum()) m_active = GetTabsNum() - 1;
    Notify();
    return TRUE;
}

void CMFCTabCtrl::RemoveAllTabs()
{
    m_tabs.clear();
    m_active = -1;
    Notify();
}

BOOL CMFCTabCtrl::SetActiveTab(int tab)
{
    if (tab < 0 || tab >= GetTabsNum()) return FALSE;
    // Taken before m_active is overwritten: selecting the current tab again still shows, hides and
    // notifies, but sends no message to the frame.
    const bool changed = tab != m_active;
    m_active = tab;
    m_switching = true;
    if (CWnd* w = m_tabs[static_cast<size_t>(tab)].wnd; w && w->IsWindow()) w->ShowWindow(SW_SHOW);
    for (int i = 0; i < GetTabsNum(); ++i)
        if (CWnd* w = m_tabs[static_cast<size_t>(i)].wnd; i != tab && w && w->IsWindow())
            w->ShowWindow(SW_HIDE);
    m_switching = false;
    Notify();
    // The frame hears of every change of the active tab, a click or a call.
    if (changed) {
        // Climbs to the window that has no parent; a strip without a parent is its own top and
        // sends nothing.
        CWnd* top = this;
        while (top->GetParent()) top = top->GetParent();
        if (top != this)
            top->SendMessage(platform::RegisterWindowMessage("AFX_WM_ONCHANGE_ACTIVE_TAB"),
                             static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(this));
    }
    return TRUE;
}

CWnd* CMFCTabCtrl::GetTabWnd(int tab) const
{
    return tab >= 0 && tab < GetTabsNum() ? m_tabs[static_cast<size_t>(tab)].wnd : nullptr;
}

CString CMFCTabCtrl::GetTabLabel(int tab) const
{
    return tab >= 0 && tab < GetTabsNum() ? m_tabs[static_cast<size_t>(tab)].label : CString();
}

BOOL CDockablePane::Create(const char* caption, CWnd* pParentWnd, const CRect& rect,
                           BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD, DWORD)
{
    if (!CreateFromTemplate(EmptyTemplate(), pParentWnd, nID)) return FALSE;
    m_title = caption ? caption : "";
    m_rect = rect;
    m_gripper = bHasGripper != FALSE;
    m_dwStyle = dwStyle;
    m_visible = (dwStyle & WS_VISIBLE) != 0;
    // A style without alignment bits leaves the dock side as it was, at first CBRS_ALIGN_LEFT.
    if (dwStyle & CBRS_ALIGN_ANY) m_dockSide = dwStyle & CBRS_ALIGN_ANY;
    return TRUE;
}

void CDockablePane::ShowPane(BOOL bShow, BOOL, BOOL)
{
    ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    // Only a frame that is the direct parent lays out again; a pane added as a tab has the strip
    // as its parent and skips this.
    if (auto* f = dynamic_cast<CFrameWnd*>(GetParent())) f->RecalcLayout();
}

void CDockablePane::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (!m_pTabs) return;
    for (int i = 0; i < m_pTabs->GetTabsNum(); ++i)
        if (auto* pane = dynamic_cast<CDockablePane*>(m_pTabs->GetTabWnd(i));
            pane && pane->IsWindow())
            pane->OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

BOOL CPaneDialog::Create(const char* caption, CWnd* pParentWnd, BOOL bHasGripper, UINT nIDTemplate,
                         UINT nStyle, UINT nID)
{
    // An id that was never registered gives null here, and the call fails before a window is made.
    const platform::DialogTemplate* t = platform::FindTemplate(nIDTemplate);
    return t ? Create(caption, pParentWnd, bHasGripper, *t, nStyle, nID) : FALSE;
}

BOOL CPaneDialog::Create(const char* caption, CWnd* pParentWnd, BOOL bHasGripper,
                         const platform::DialogTemplate& t, UINT nStyle, UINT nID)
{
    if (!CreateFromTemplate(t, pParentWnd, nID)) return FALSE;
    if (caption && *caption) m_title = caption;
    m_gripper = bHasGripper != FALSE;
    m_dwStyle = nStyle;
    m_visible = (nStyle & WS_VISIBLE) != 0;
    if (View()) View()->Show(m_visible);
    return TRUE;
}

void CPaneDialog::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // Without a target frame the pane itself is asked for the state of its controls.
    UpdateDialogControls(pTarget ? static_cast<CCmdTarget*>(pTarget) : this, bDisableIfNoHndler);
}
