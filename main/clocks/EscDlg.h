#pragma once
// The lever escapement module (dialog 338, module type 9): a dead-beat
// ("Graham") or recoil escape wheel with its anchor, or a chronometer with its
// impulse roller and detent, from a dozen numbers. It regenerates its working
// objects on every change, animates them in the preview while the view
// simulates, and hands them to an empty project as the driving mechanism.
#include "main/clocks/EscapementGeometry.h"
#include "main/controls/NumericSpinCtrl.h"
#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

class C3DDatabase;

namespace tessarin {
const platform::DialogTemplate& EscDlgTemplate();  // resource 338
// The unit labels beside the angle fields and the chronometer's diameter.
enum EscUnitLabelId {
    kDegDrop = 1301,
    kDegLock,
    kDegTip,
    kDegForward,
    kDegBack,
    kChronoPercent,
};
// The overlay's line for a design that gives no valid geometry.
inline constexpr const char* kNoEscapementGeometry =
    "Escapement parameters give no valid geometry.";
}  // namespace tessarin

class CEscDlg : public CPaneDialog {
public:
    enum { IDD = 338 };
    CEscDlg();
    ~CEscDlg() override;
    CEscDlg(const CEscDlg&) = delete;
    CEscDlg& operator=(const CEscDlg&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();

    void PreviewStep();
    void Regenerate();
    void SaveSettings();
    // Stores the teeth and span of the type shown (with save) and brings back
    // those last used with the type the radios now select.
    void SwapTypeSettings(bool save);

    // Handlers.
    void OnTypeRadio();
    void OnRegen();
    void OnAddToProject();
    void OnResetDefaults();
    void OnSpinDelta(NMHDR* hdr, LRESULT* result);

    // Members, as the module keeps them. The saved tooth, the scratch arrays,
    // the decorator and the pallet angle copy live in the geometry.
    tessarin::EscapementGeometry m_Geometry;
    GLPoint m_PreviewMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_PreviewMax{-9999.0, -9999.0, -9999.0, 0.0};
    CMeshBuilder m_MeshBuilder;
    int m_EscType = 0;               // 0 Graham, 1 recoil, 2 and 3 the chronometers
    CNumericSpinCtrl m_DropSpin;     // 1161
    CNumericSpinCtrl m_LockSpin;     // 1163
    CNumericSpinCtrl m_TipSpin;      // 1158
    CNumericSpinCtrl m_SpanSpin;     // 1164
    CNumericSpinCtrl m_ForwardSpin;  // 1167
    CNumericSpinCtrl m_BackSpin;     // 1168
    CNumericSpinCtrl m_TeethSpin;    // 1169
    CNumericSpinCtrl m_ChronoSpin;   // 1174
    double m_Diameter = 120;         // 1165
    double m_PalletShaft = 5;        // 1170
    double m_Thickness = 25;         // 1089
    C3DObject* m_pWheel = nullptr;   // owned
    C3DObject* m_pPallet = nullptr;  // owned
    C3DObject* m_pThird = nullptr;   // owned

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    // The designer's values as the controls hold them, for the generators.
    tessarin::EscapementInputs Inputs() const;
    // The chronometer's parts of "Add to Project" (after the wheel).
    void AddChronometerParts(C3DDatabase* db, double thickness);
};
