#pragma once
// The docked pane " Props": it holds the group properties dialog as its page.
#include "companion/frame/PropsDlg.h"
#include "platform/ui/DockablePane.h"

class CPropsPane : public CDockablePane {
public:
    // The pane and its dialog; a failure of either is told in a message box.
    BOOL Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                UINT nID, DWORD dwStyle);

    CPropsDlg m_wndPropsDlg;

protected:
    void OnSetFocus(CWnd* pOldWnd) override;
};
