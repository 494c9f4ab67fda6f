#pragma once
// The dial hand and pendulum module (dialog 334, module type 7): up to three
// hands and a pendulum read from the drawings of the Indicators folder, scaled
// to their lengths with a hub and shaft hole at the pivot, turning like a clock
// in the preview, and each handed to the database for placement on a shaft.
#include "main/gears/Decorate.h"
#include "main/geometry/PolylineList.h"
#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& IndicatorDlgTemplate();  // resource 334
// The folder of the hand and pendulum drawings, shipped beside the program.
CString IndicatorFolder();
// The refusal of an add button while its record holds no shape.
inline constexpr const char* kNoIndicatorShape = "No indicator shape loaded.";
}  // namespace tessarin

class CIndicatorDlg : public CPaneDialog {
public:
    enum { IDD = 334 };
    CIndicatorDlg();
    ~CIndicatorDlg() override;
    CIndicatorDlg(const CIndicatorDlg&) = delete;
    CIndicatorDlg& operator=(const CIndicatorDlg&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();
    void Regenerate();

    // A drawing of the Indicators folder (its name without folder and
    // extension) into obj, scaled to obj's outside radius, with the hub and the
    // shaft hole. Names holding "P-" are pendulums.
    void LoadIndicatorShape(const CString& name, C3DObject* obj);
    void LoadPendulumShape(const CString& name, C3DObject* obj);

    // Handlers.
    void OnListSelChange();
    void OnAddHand0() { OnAddHand(0); }
    void OnAddHand1() { OnAddHand(1); }
    void OnAddHand2() { OnAddHand(2); }
    void OnAddHand(int k);
    void OnAddPendulum();
    void OnPendulumCalc();

    C3DObject* m_pHands[3] = {};                      // owned
    C3DObject* m_pPendulum = nullptr;                 // owned
    CListBox m_HandLists[3];                          // 1107, 1112, 1114
    CListBox m_PendList;                              // 1116
    double m_Lengths[4] = {75.0, 75.0, 75.0, 150.0};  // 1089 .. 1092
    double m_Thickness = 3.0;                         // 1109
    GLPoint m_PreviewMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_PreviewMax{-9999.0, -9999.0, -9999.0, 0.0};
    CPolylineList m_Shapes;  // what the drawing's reader fills
    CMeshBuilder m_MeshBuilder;
    CDecorate m_Decorate;
    // Drives the pendulum's swing; lives as long as the program.
    static double s_Phase;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    void LoadShape(const CString& name, C3DObject* obj, bool pendulum);
    void FillLists();
    void StoreSelections();
    // A fresh record of the module: type 7 "Indicator" or type 10 "Pendulum".
    static C3DObject* NewRecord(int type);
    // Hands record over as the pending object and puts a fresh one in its place;
    // false, handing nothing, when the record holds no shape.
    bool HandOver(C3DObject*& record, int type);
};
