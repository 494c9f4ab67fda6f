#pragma once
// The DXF export module (dialog 332, module type 21): the objects selected in
// the project tree, previewed at the origin, written as flat or 3D drawings
// one by one or all at once, plus the positions file and the summary report.
#include "main/exchange/DxfOutput.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/Array.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& DxfModuleTemplate();  // resource 332
}  // namespace tessarin

class CDXFModule : public CPaneDialog {
public:
    enum { IDD = 332 };
    CDXFModule();
    ~CDXFModule() override = default;
    CDXFModule(const CDXFModule&) = delete;
    CDXFModule& operator=(const CDXFModule&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void InitModule();
    void DrawModuleScene();

    void FillList();
    void OnSelChange();
    void OnRefresh();
    void OnExport();
    void OnShafting();
    void OnSummary();
    void On2DMode();
    void On3DMode();
    void OnOption();

    GLPoint m_ExtentMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_ExtentMax{-9999.0, -9999.0, -9999.0, 0.0};
    C3DObject* m_pCurrent = nullptr;  // not owned
    CArray<int> m_Rows;
    CListBox m_List;           // 1094
    int m_Scope = 0;           // radio 1096
    int m_Mode = 0;            // radio 1097: 0 flat, 1 3D
    CButton m_CrosshairBox;    // 1083
    CButton m_PitchCircleBox;  // 1091
    CDxfOutput m_Writer;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    // Writes one object and says so once the file is there.
    void ExportOne(C3DObject* obj);
};
