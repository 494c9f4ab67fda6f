#pragma once
// The roller-chain sprocket module (dialog 323, module type 14): a chain, a
// tooth count, a face width and pointed teeth or not make one working
// sprocket, previewed with one tooth space beside it and handed to the project
// for placement. The bore is kept inside the root.
#include "main/controls/NumericEdit.h"
#include "main/drives/SprocketProfile.h"
#include "main/gears/Decorate.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/PointArrayPair.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& SprocketDlgTemplate();  // resource 323
}  // namespace tessarin

class CSprocketDlg : public CPaneDialog {
public:
    enum { IDD = 323 };
    CSprocketDlg();
    ~CSprocketDlg() override;
    CSprocketDlg(const CSprocketDlg&) = delete;
    CSprocketDlg& operator=(const CSprocketDlg&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();
    void Regenerate();

    void OnAddToProject();
    void OnReGen();
    void OnPointedTeeth();
    void OnSelChangeChain();
    void OnChangeTeeth();
    void OnDeltaPosTeeth(NMHDR* hdr, LRESULT* result);

    CButton m_PointedBox;            // 1044
    C3DObject* m_pObject = nullptr;  // owned
    CMeshBuilder m_MeshBuilder;
    CComboBox m_ChainList;  // 1039
    CSprocketProfile m_Profile;
    int m_Teeth = 10;  // 1038
    int m_Chain = 0;   // row of the chain table
    CDecorate m_Decorate;
    CNumericEdit m_TeethEdit;  // 1038
    CNumericEdit m_WidthEdit;  // 1040
    CPointArrayPair m_Pair;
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
