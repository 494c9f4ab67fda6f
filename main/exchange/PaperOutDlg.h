#pragma once
// The print module (dialog 324, module type 19): the objects selected in the
// project tree, their sheets previewed in the view, printed at true scale.
#include "main/exchange/PrintGear.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/Array.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& PaperOutTemplate();  // resource 324
}  // namespace tessarin

class CPaperOutDlg : public CPaneDialog {
public:
    enum { IDD = 324 };
    CPaperOutDlg();
    ~CPaperOutDlg() override = default;
    CPaperOutDlg(const CPaperOutDlg&) = delete;
    CPaperOutDlg& operator=(const CPaperOutDlg&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void InitModule();
    void DrawModuleScene();

    void RefillList();
    void OnAcquire();
    void OnPrint();
    void OnSelChange();

    CPrintGear m_Engine;
    GLPoint m_ExtentMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_ExtentMax{-9999.0, -9999.0, -9999.0, 0.0};
    CListBox m_List;                  // 1050
    CButton m_PrintAll;               // 1052
    C3DObject* m_pCurrent = nullptr;  // not owned
    CArray<int> m_Rows;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    void OnUpdateIndicator(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // The row's object for the preview: none for a shaft.
    void ChooseShown(C3DObject* obj);
};
