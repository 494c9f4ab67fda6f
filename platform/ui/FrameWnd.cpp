/*
 * Ties the view, document, bars and panes attached to a frame into one route for commands, idle
 * updates and prompt texts. The frame keeps them as plain pointers and deletes none of them here,
 * so whoever owns them must keep them alive while they are attached. Pane changes refresh the
 * frame's view directly, while toolbar changes are announced through m_onToolBarsChanged.
 */
#include "platform/ui/FrameWnd.h"

#include <algorithm>

#include "platform/ui/CommandPrompts.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"

namespace platform {
namespace {
CCmdTarget* g_app = nullptr;
}
void SetAppCommandTarget(CCmdTarget* app)
{
    g_app = app;
}
CCmdTarget* AppCommandTarget()
{
    return g_app;
}
}  // namespace platform

BOOL CFrameWnd::Create(const char* title, CWnd* pParentWnd)
{
    static const platform::DialogTemplate empty{0, "", {}};
    if (!CreateFromTemplate(empty, pParentWnd, 0)) return FALSE;
    m_title = title ? title : "";
    m_visible = true;
    return TRUE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The first TRUE ends the route, so a command the view handles never reaches the document, the
    // frame or the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CCmdTarget* app = platform::AppCommandTarget();
        app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return FALSE;
}

void CFrameWnd::UserHighlightCommand(UINT id)
{
    SendMessage(WM_SETMESSAGESTRING, id ? id : AFX_IDS_IDLEMESSAGE, 0);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // The text goes to pane 0, so a frame without a status bar, or with one that has no panes,
    // drops the message.
    if (!m_pStatusBar || m_pStatusBar->GetCount() == 0) return 0;
    // A non-zero lParam is read as a pointer to zero-terminated text and wins over the command id.
    const CString text = lParam ? CString(reinterpret_cast<const char*>(lParam))
                                : platform::CommandPrompt(static_cast<UINT>(wParam));
    m_pStatusBar->SetPaneText(0, text);
    return 0;
}

LRESULT CFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETMESSAGESTRING) return OnSetMessageString(wParam, lParam);
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    if (View()) View()->RefreshAll();
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if (m_pRibbon) m_pRibbon->UpdateCmdUI(this);
    for (CMFCToolBar* bar : m_toolBars) bar->UpdateCmdUI();
    // A docked pane without a live window stays in the list but is passed over.
    for (CDockablePane* p : m_panes)
        if (p->IsWindow()) p->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::DockPane(CDockablePane* pPane, UINT, const CRect*)
{
    if (!pPane) return;
    // Docking the same pane again adds no second entry, yet still sets its parent and refreshes
    // the layout.
    if (std::find(m_panes.begin(), m_panes.end(), pPane) == m_panes.end()) m_panes.push_back(pPane);
    // CDockablePane::ShowPane looks for the frame as its direct parent; without this link, showing
    // or hiding the pane would not refresh the layout.
    pPane->SetParent(this);
    RecalcLayout();
}

BOOL CFrameWnd::ShowPane(CDockablePane* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate)
{
    if (!pBar) return FALSE;
    pBar->ShowPane(bShow, bDelay, bActivate);
    return TRUE;
}

void CFrameWnd::AddToolBar(CMFCToolBar* bar)
{
    // Null and duplicates return before the callback, so it runs only when the list has changed.
    if (!bar || std::find(m_toolBars.begin(), m_toolBars.end(), bar) != m_toolBars.end()) return;
    m_toolBars.push_back(bar);
    if (m_onToolBarsChanged) m_onToolBarsChanged();
}

void CFrameWnd::RemoveToolBar(CMFCToolBar* bar)
{
    auto it = std::find(m_toolBars.begin(), m_toolBars.end(), bar);
    if (it == m_toolBars.end()) return;
    m_toolBars.erase(it);
    if (m_onToolBarsChanged) m_onToolBarsChanged();
}
