#pragma once
// The circular gear module (dialog 322, module type 0): a wheel and a pinion,
// spur, helical, knuckle, herringbone or bevel, involute or cycloidal teeth,
// optionally a planetary pair. It regenerates its two working records from its
// controls, previews them every frame and hands finished gears to the project.
#include "main/app/Library.h"
#include "main/controls/NumericEdit.h"
#include "main/gears/Decorate.h"
#include "main/gears/GearPair.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "platform/core/Array.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

class CRoundDlg;
// Set by the constructor: the library, the database, the project tree and the
// train calculator reach the one circular gear module through it.
extern CRoundDlg* g_pRoundDlg;

namespace tessarin {
const platform::DialogTemplate& RoundDlgTemplate();  // resource 322

// The pitch-cone angles (degrees) of a bevel pair for the shaft angle: the
// smaller gear's from the tooth ratio, the other's the rest.
void BevelConeAngles(double shaftAngle, double wheelTeeth, double pinionTeeth, double& wheel,
                     double& pinion);

// Fills the train calculator's "Add to Project" hand-off: the open circular
// gear module regenerates and keeps every pair (false without one).
void InstallTrainHandOff();
}  // namespace tessarin

class CRoundDlg : public CPaneDialog, public tessarin::GearParamDesigner {
public:
    enum { IDD = 322 };
    CRoundDlg();
    ~CRoundDlg() override;
    CRoundDlg(const CRoundDlg&) = delete;
    CRoundDlg& operator=(const CRoundDlg&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();

    // Rebuilds both working records from the controls.
    void Regenerate();
    void ReadSettings();
    void SaveSettings();
    void SyncControls();
    void ValidateAndApply();
    void TiltCrossedHelicals();
    void PlaceBevelPair();
    double RootGapWidth(C3DObject* gear);

    // Handing results to the project.
    void AddWheelToProject();
    void AddPinionToProject();
    void KeepGearPair();
    void AddKeptPairsToProject();
    void OnAutoTrain();
    void OnCalculator();
    void OnLibrary();
    // The kept records go (they belong to nobody else) and the list is empty.
    void ClearKeptPairs();

    // The gear settings library's access.
    tessarin::GearParamSet CurrentParams() override;
    void ApplyParams(const tessarin::GearParamSet& set) override;

    // Members, as the module keeps them.
    CDecorate m_Decorate;
    C3DObject* m_pWheel = nullptr;   // owned
    C3DObject* m_pPinion = nullptr;  // owned
    CMeshBuilder m_MeshBuilder;
    GLPoint m_PreviewMin{0.0, 0.0, 0.0, 0.0};
    GLPoint m_PreviewMax{10.0, 10.0, 10.0, 0.0};
    CGearPair m_GearPair;
    C3DObject m_WheelBevel;
    C3DObject m_PinionBevel;
    // Wheel, pinion, wheel, pinion ... kept for a gear train.
    CArray<C3DObject*> m_KeptPairs;
    double m_WheelTeeth = 16;
    double m_PinionTeeth = 10;
    double m_WheelShift = 0;
    double m_PinionShift = 0;
    double m_WheelHeight = 1;
    double m_PinionHeight = 1;
    double m_WheelToothWidth = 0.5;
    double m_PinionToothWidth = 0.5;
    double m_DP = 5.08;
    double m_Module = 5.0;
    double m_PressureAngle = 20;
    CButton m_WheelHand;     // 1083 "Rght Hnd"
    CButton m_PinionHand;    // 1084 "Rght Hnd"
    CButton m_Planetary;     // 1072
    CButton m_GleasonBox;    // 1091
    CButton m_RackShiftBox;  // 1211
    int m_ToothForm = 0;     // 0 involute, 1 epicycloidal
    int m_BevelType = 0;     // 0 straight, 1 helical, 2 zerol
    int m_GearType = 0;      // 0 spur, 1 helical, 2 knuckle, 3 herringbone, 4 bevel
    double m_FaceWidth = 5.0;
    double m_WheelAngle = 45;
    double m_PinionAngle = 45;
    double m_ShaftAngle = 90;
    int m_NoResize = 0;
    double m_RackFillet = 0;
    CNumericEdit m_WheelAngleEdit;   // 1066
    CNumericEdit m_PinionAngleEdit;  // 1068

    // Control handlers.
    void OnTeethSpin(NMHDR* hdr, LRESULT* result);
    void OnPitchEdit(UINT id);
    void OnHelixAngleEdit(UINT id);
    void OnShaftAngleEdit();
    void OnHandCheck();
    void OnTypeRadio();
    void OnRegenerate() { Regenerate(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    void OnNothing() {}
    DECLARE_MESSAGE_MAP()

private:
    // Hands one working record to the database as the object to place and
    // starts a fresh one in its place.
    void AddToProject(C3DObject*& gear);
    // Name and mesh by gear kind; bevels by the bevel mesh unless asked for extrusion.
    void NameAndMesh(C3DObject* gear, bool bevelMesh);
    // NameAndMesh of both without the bevel mesh.
    void NameAndMeshPair(C3DObject* wheel, C3DObject* pinion);
    // The other pitch edit while one is being rewritten.
    bool m_bPitchGuard = false;
};
