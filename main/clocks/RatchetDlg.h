#pragma once
// The ratchet module (dialog 342, module type 6): a Geneva drive (driver with
// its pin and locking disc, and the slotted cross) or a gravity ratchet (wheel
// and pawl, in either hand). The two working records are rebuilt on every
// change and driven against each other in the preview; the wheel goes into an
// empty project directly or is placed, the pinion is always placed.
#include "main/clocks/RatchetGeometry.h"
#include "main/controls/NumericSpinCtrl.h"
#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

class C3DDatabase;

namespace tessarin {
const platform::DialogTemplate& RatchetDlgTemplate();  // resource 342
// The "%" labels beside the tooth depth and the actuator length.
enum RatchetUnitLabelId {
    kRatDepthPercent = 1301,
    kRatLengthPercent,
};
// The overlay's line for records that hold no outline to hand over.
inline constexpr const char* kNoRatchetGeometry = "Ratchet parameters give no valid geometry.";
}  // namespace tessarin

class CRatchetDlg : public CPaneDialog {
public:
    enum { IDD = 342 };
    CRatchetDlg();
    ~CRatchetDlg() override;
    CRatchetDlg(const CRatchetDlg&) = delete;
    CRatchetDlg& operator=(const CRatchetDlg&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();

    void Regenerate();
    void SaveSettings();
    void ComputePreviewBox();

    // Handlers.
    void OnEditChange();
    void OnSpinDelta(NMHDR* hdr, LRESULT* result);
    void OnSelectGeneva();
    void OnSelectGravity();
    void OnAddWheel();
    void OnAddPinion();
    void OnResetAngles();

    CNumericSpinCtrl m_TeethSpin;      // 1169, buddy 1166
    CNumericSpinCtrl m_ClearanceSpin;  // 1183, buddy 1168
    double m_RatchetDiameter = 75;     // 1167
    double m_ActuatorDiameter = 5;     // 1170
    int m_Kind = 0;                    // radios 1181 (Geneva), 1184 (gravity)
    double m_Thickness = 5;            // 1109
    double m_ToothDepth = 20;          // 1172, percent
    double m_ActuatorLength = 15;      // 1171, percent
    C3DObject* m_pWheel = nullptr;     // owned: the driver or the ratchet wheel
    C3DObject* m_pPinion = nullptr;    // owned: the cross or the pawl
    GLPoint m_PreviewMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_PreviewMax{-9999.0, -9999.0, -9999.0, 0.0};
    CMeshBuilder m_MeshBuilder;
    // The generators, with the decorator, the extreme diameters, the scratch
    // array and the point-array pair.
    tessarin::RatchetGeometry m_Geometry;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    void AddGenevaDriver(C3DDatabase* db);
    void AddGenevaCross(C3DDatabase* db);
    void AddGravityParts(C3DDatabase* db, bool wheelButton);
    // The driving object of an empty project: added, given its shaft and bounds.
    void AddAsDriver(C3DDatabase* db, C3DObject* wheel);
    // False, saying so, when the last regeneration left nothing to hand over.
    bool HasGeometry() const;
    // The end of every add: fresh records, a fresh pair, the project's tabs.
    void AfterAdd();
    // Set while the loader fills the spins: their buddies' change notices
    // would regenerate (and store) before every value is in place.
    bool m_bLoading = false;
};
