#pragma once
// The non-circular gear module (dialog 346, module type 2): a wheel and a
// pinion that are elliptical of any lobe order (optionally an internal
// "Planetary" wheel), logarithmic spirals or Roots-blower lobes, or a straight
// rack. It regenerates both working records through the engine on every
// change, previews them with the rack-cutter inset, cuts teeth along the pitch
// curves and hands either gear to the project.
#include "main/gears/Decorate.h"
#include "main/gears/NonCircEngine.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/PointArrayPair.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& NonCircTemplate();  // resource 346
}  // namespace tessarin

// An object's bounding box from its outline (999 and -999 for none).
void ComputeOutlineExtents(C3DObject* obj);
// The object's length fields between inches and millimetres; the curve scale
// too when it is the elliptical scale.
void ConvertObjectToMetric(C3DObject* obj, bool elliptical);
void ConvertObjectToInch(C3DObject* obj, bool elliptical);

class CNonCirc : public CPaneDialog {
public:
    enum { IDD = 346 };
    CNonCirc();
    ~CNonCirc() override;
    CNonCirc(const CNonCirc&) = delete;
    CNonCirc& operator=(const CNonCirc&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();

    void SaveSettings();
    void Regenerate();
    void DrawCutterInset();
    void UpdateModuleBox();
    void BuildRack();

    // Commands.
    void OnToothWheel();
    void OnToothPinion();
    void OnCreateWheel();
    void OnCreatePinion();
    void OnRegen();
    void OnResetDefaults();
    void OnDecorationRefresh();
    void OnSimulationReset();

    // Control handlers.
    void OnPitchEdit(UINT id);
    void OnReadControls();
    void OnSpin(NMHDR* hdr, LRESULT* result);
    void OnPlanetary();
    void OnRegenerate() { Regenerate(); }

    // Members, as the module keeps them.
    C3DObject* m_pWheel = nullptr;   // owned
    C3DObject* m_pPinion = nullptr;  // owned
    CMeshBuilder m_MeshBuilder;
    CDecorate m_Decorate;
    CNonCircEngine m_Engine;
    bool m_bEditGuard = false;
    CPointArrayPair m_PointPair;
    double m_Teeth = 20;
    double m_Shift = 0;
    double m_Stub = 1;
    double m_Width = 0.5;
    double m_DP = 25.4 / 3.0;
    double m_Module = 3;
    double m_Eccentricity = 0;
    double m_PressureAngle = 20;
    double m_ModCoeff = 0;
    double m_Thickness = 10;
    double m_SpiralPitch = 0.1;
    CButton m_Planetary;  // 1072
    bool m_bCurveRefresh = false;
    int m_RightTab = 0;
    int m_LeftTab = 0;
    int m_WheelOrder = 1;
    int m_PinionOrder = 1;
    int m_Form = 0;        // 0 elliptical, 1 logarithmic, 2 Roots blowers, 3 rack
    int m_Resolution = 0;  // 0 Norm, 1 High, 2 Ultra

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    void OnNothing() {}
    DECLARE_MESSAGE_MAP()

private:
    // Reads every control and brings counts and module into range, showing
    // the corrected values; false when a control does not read as a number.
    bool ReadControls();
    // The members into the controls, the pitch edits with four decimals.
    void FillControls();
    // The engine's step factor from the resolution and a progress display
    // after each tooth space.
    void PrepareCut();
    // Hands a working record to the project and starts a fresh one from it.
    void HandOver(C3DObject*& gear, bool wheel);
    C3DObject* m_pInfo2 = nullptr;
};
