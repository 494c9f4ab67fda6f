#pragma once
// The bearing module (dialog 348, module type 18): a ball bearing (two races
// with round grooves and a ring of balls) or a roller bearing (races with
// square channels and a ring of rollers) from inside and outside diameter,
// thickness, clearance and the element's size; its race sections are turned
// about the axis into meshes, and the bearing is handed over for placement.
#include "main/controls/NumericSpinCtrl.h"
#include "main/geometry/GLPoint.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

class C3DObject;

namespace tessarin {
const platform::DialogTemplate& BearingDlgTemplate();  // resource 348
inline constexpr const char* kNoRollingElements = "Ball size is 0: no balls or rollers are made.";
// Far beyond any catalogue bearing, and still a mesh that fits in memory.
inline constexpr int kMaxRollingElements = 1000;
inline constexpr const char* kTooManyRollingElements =
    "Balls too small for this bearing: it would take more than 1000 balls or rollers.";
}  // namespace tessarin

class CBearingDlg : public CPaneDialog {
public:
    enum { IDD = 348 };
    CBearingDlg();
    ~CBearingDlg() override;
    CBearingDlg(const CBearingDlg&) = delete;
    CBearingDlg& operator=(const CBearingDlg&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();

    void Regenerate();
    void SaveSettings();
    void BuildBallRaces();
    void BuildRollerRaces();
    void BuildRollingElements();

    // Handlers.
    void OnWireDisplay();
    void OnAddToProject();
    void OnSpinDelta(NMHDR* hdr, LRESULT* result);

    GLPoint m_PreviewMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_PreviewMax{-9999.0, -9999.0, -9999.0, 0.0};
    CMeshBuilder m_MeshBuilder;
    C3DObject* m_pObject = nullptr;  // owned
    double m_ID = 5.0;               // 1234
    double m_OD = 25.0;              // 1231
    double m_T = 10.0;               // 1232
    double m_Clearance = 0.1;        // 1233
    CNumericSpinCtrl m_RadialSpin;   // 1235, buddy 1175
    CNumericSpinCtrl m_LengthSpin;   // 1236, buddy 1176
    int m_Roller = 0;                // 1083
    bool m_bWire = false;            // toggled by 1091
    // The sizes of the last regeneration, after its corrections.
    double m_BallRadius = 0.0;
    double m_PitchRadius = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    // The typed sizes as a regeneration corrects them.
    struct Sizes {
        double id, od, t;
        bool odFixed, thicknessFixed;
    };
    Sizes Corrected() const;
    C3DObject* NewWorkingObject();
    // The object's type, face width, radii and decoration from the given sizes.
    void SetBearingFields(double id, double od, double t);
};
