#pragma once
// The grasshopper escapement module (dialog 352, module type 26): the escape
// wheel with its two pallet arms hinged on the pendulum's frame, laid out
// from a handful of numbers, previewed swinging as the wheel steps, and handed
// to a project that holds nothing but plates as its driving mechanism.
#include "main/clocks/GrasshopperGeometry.h"
#include "main/controls/NumericSpinCtrl.h"
#include "main/gears/Decorate.h"
#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

class C3DDatabase;

namespace tessarin {
const platform::DialogTemplate& GrassHopperTemplate();  // resource 352
// The "Deg" labels beside the three tooth angles.
enum GrassUnitLabelId {
    kGrassDegTip = 1301,
    kGrassDegForward,
    kGrassDegBack,
};
// The overlay's line for a design that gives no valid geometry.
inline constexpr const char* kNoGrasshopperGeometry =
    "Grasshopper parameters give no valid geometry.";
}  // namespace tessarin

class CGrassHopper : public CPaneDialog {
public:
    enum { IDD = 352 };
    CGrassHopper();
    ~CGrassHopper() override;
    CGrassHopper(const CGrassHopper&) = delete;
    CGrassHopper& operator=(const CGrassHopper&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();

    void Regenerate();
    void ReadSettings();
    void SaveSettings();
    void PreviewStep(double step);
    void DrawPallets();

    // Handlers.
    void OnRegen();
    void OnAddToProject();
    void OnResetDefaults();
    void OnSpinDelta(NMHDR* hdr, LRESULT* result);

    // The layout, the single tooth and the three scratch outlines (about their
    // pivots), and the scratch pair of the resampling.
    tessarin::GrasshopperGeometry m_Geometry;
    GLPoint m_PreviewMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_PreviewMax{-9999.0, -9999.0, -9999.0, 0.0};
    CMeshBuilder m_MeshBuilder;
    CDecorate m_Decorate;
    C3DObject* m_pWheel = nullptr;   // owned
    CNumericSpinCtrl m_TipSpin;      // 1158, buddy 1159
    CNumericSpinCtrl m_SpanSpin;     // 1164, buddy 1155
    CNumericSpinCtrl m_ForwardSpin;  // 1167, buddy 1154
    CNumericSpinCtrl m_BackSpin;     // 1168, buddy 1153
    CNumericSpinCtrl m_TeethSpin;    // 1169, buddy 1166
    double m_Diameter = 100;         // 1165
    double m_PalletShaft = 5;        // 1170
    double m_Depth = 5;              // 1089: the wheel's extrusion
    double m_ArmScaling = 0.65;      // 1278
    double m_PendulumArc = 12;       // 1279, degrees
    double m_BossFactor = 1.1;       // 1 + the ribbon's boss ratio / 100

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    // The three lengths of the current unit, from the settings.
    void ReadLengths();
    // One pallet part: a companion of the wheel, its outline about pivot.
    C3DObject* NewPallet(const char* name, int part, const CArray<GLPoint>& outline,
                         const GLPoint& pivot, double z);
};
