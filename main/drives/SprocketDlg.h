#pragma once
// The roller-chain sprocket module (dialog 323, module type 14): a chain, a
// tooth count, a face width and pointed teeth or not make one working
// sprocket, previewed with one tooth space beside it and handed to the project
// for placement. The bore is kept inside the root.
#include "main/drives/DriveWheelDlg.h"
#include "main/drives/SprocketProfile.h"
#include "main/mechanism/PointArrayPair.h"
#include "platform/ui/Controls.h"

namespace tessarin {
const platform::DialogTemplate& SprocketDlgTemplate();  // resource 323
}  // namespace tessarin

class CSprocketDlg : public CDriveWheelDlg {
public:
    enum { IDD = 323 };
    CSprocketDlg();

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();
    void Regenerate() override;

    void OnAddToProject();
    void OnPointedTeeth();
    void OnSelChangeChain();

    CButton m_PointedBox;   // 1044
    CComboBox m_ChainList;  // 1039
    CSprocketProfile m_Profile;
    int m_Chain = 0;  // row of the chain table
    CPointArrayPair m_Pair;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillControls() override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()
};
