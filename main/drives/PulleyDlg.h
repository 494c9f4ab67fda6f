#pragma once
// The timing-belt pulley module (dialog 321, module type 13): a belt type, a
// tooth count and a face width make one working pulley, previewed with one
// tooth space beside it and handed to the project for placement.
#include "main/controls/NumericEdit.h"
#include "main/drives/BeltProfile.h"
#include "main/gears/Decorate.h"
#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& PulleyDlgTemplate();  // resource 321
}  // namespace tessarin

class CPulleyDlg : public CPaneDialog {
public:
    enum { IDD = 321 };
    CPulleyDlg();
    ~CPulleyDlg() override;
    CPulleyDlg(const CPulleyDlg&) = delete;
    CPulleyDlg& operator=(const CPulleyDlg&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();
    void Regenerate();

    void OnAddToProject();
    void OnReGen();
    void OnSelChangeType();
    void OnChangeTeeth();
    void OnDeltaPosTeeth(NMHDR* hdr, LRESULT* result);
    void OnBeltLengthCalculator();

    C3DObject* m_pObject = nullptr;  // owned
    CMeshBuilder m_MeshBuilder;
    CComboBox m_TypeList;  // 1018
    CBeltProfile m_Profile;
    int m_Teeth = 10;    // 1020
    int m_BeltType = 0;  // row of the belt table
    CDecorate m_Decorate;
    CNumericEdit m_TeethEdit;  // 1020
    CNumericEdit m_WidthEdit;  // 1027
    // Set while the dialog writes its own controls.
    bool m_bFilling = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    void ReadControls();
    void FillControls();
};
