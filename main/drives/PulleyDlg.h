#pragma once
// The timing-belt pulley module (dialog 321, module type 13): a belt type, a
// tooth count and a face width make one working pulley, previewed with one
// tooth space beside it and handed to the project for placement.
#include "main/drives/BeltProfile.h"
#include "main/drives/DriveWheelDlg.h"
#include "platform/ui/Controls.h"

namespace tessarin {
const platform::DialogTemplate& PulleyDlgTemplate();  // resource 321
}  // namespace tessarin

class CPulleyDlg : public CDriveWheelDlg {
public:
    enum { IDD = 321 };
    CPulleyDlg();

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();
    void Regenerate() override;

    void OnAddToProject();
    void OnSelChangeType();
    void OnBeltLengthCalculator();

    CComboBox m_TypeList;  // 1018
    CBeltProfile m_Profile;
    int m_BeltType = 0;  // row of the belt table

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void ReadControls() override;
    void FillControls() override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()
};
