#include "companion/frame/PropsPane.h"

#include "platform/core/Prompt.h"

BOOL CPropsPane::Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                        UINT nID, DWORD dwStyle)
{
    if (!CDockablePane::Create(caption, pParentWnd, rect, bHasGripper, nID, dwStyle)) {
        AfxMessageBox("PropsPane Failure");
        return FALSE;
    }
    // The dialog is a page of the pane, not a window of its own: the pane's
    // view gives it its place once the frame is on screen.
    platform::ViewFactory* factory = platform::SetViewFactory(nullptr);
    const BOOL made = m_wndPropsDlg.Create(CPropsDlg::Template(), this);
    platform::SetViewFactory(factory);
    if (!made) {
        AfxMessageBox("PropsPane Failure 2");
        return FALSE;
    }
    m_wndPropsDlg.ShowWindow(SW_SHOW);
    return TRUE;
}

void CPropsPane::OnSetFocus(CWnd* pOldWnd)
{
    CDockablePane::OnSetFocus(pOldWnd);
    platform::MoveFocus(&m_wndPropsDlg, 0);
}
