#pragma once
// The functional gear module (dialog 386, module type 31): a wheel that turns
// evenly and a pinion that follows a prescribed, varying speed ratio. The
// ratio comes as knots (wheel angle in degrees, ratio) from a formula for the
// pinion angle, typed entries, polar point files or the wheel's pitch curve
// dragged in the view; from them the module builds the wheel's pitch curve,
// solves the centre distance at which the pinion's curve closes, rolls the
// pinion's curve, cuts teeth along either and hands either gear to the project.
//
// A ratio i and a wheel radius rho meet at the centre distance C through
// rho = C i / (i + k) and i = k rho / (C - rho), k the pinion order: ratio 1
// gives the nominal radius, and the two directions are inverse for every k.
#include "main/gears/Decorate.h"
#include "main/gears/FunctionalToothing.h"
#include "main/gears/GearPair.h"
#include "main/geometry/FormulaParser.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/PointArrayPair.h"
#include "main/view/MeshBuilder.h"
#include "main/view/ObjectSummary.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

struct GLUquadric;

namespace tessarin {
const platform::DialogTemplate& FunctionalTemplate();  // resource 386
// The polar point file of the knots and the formula: " %.4f , %.4f " lines
// with CR LF, then "//" and the formula without a line end.
CString PolarFileText(const CArray<GLPoint>& knots, const CString& formula);
// Reads knots (and the formula after "//") by the file's rules: a "//" line,
// an empty line or one without a comma ends the reading. False, with nothing
// written, for an angle outside [0, 360), angles that do not rise, or a ratio
// that is not a positive number.
bool ParsePolarFile(const std::string& text, CArray<GLPoint>& knots, CString& formula,
                    bool& hasFormula);
}  // namespace tessarin

class CFunctional : public CPaneDialog {
public:
    enum { IDD = 386 };
    CFunctional();
    ~CFunctional() override;
    CFunctional(const CFunctional&) = delete;
    CFunctional& operator=(const CFunctional&) = delete;

    // The module pane's calls: right after creation, once per frame, and the
    // view's mouse with the model point under the cursor.
    void LoadSettings();
    void DrawPreview();
    void OnViewLButtonDown(GLPoint p);
    void OnViewMouseMove(GLPoint p);
    void OnViewLButtonUp(GLPoint p);

    void SaveSettings();
    void Regenerate();
    // The centre distance at which the pinion turns 2pi / order per wheel
    // turn; -1 after 100 rounds, 0 when the interval closes short of it.
    double SolveCentreDistance(int order);
    void BuildPinionCurve();
    void UpdateBounds();
    void ApplyToothMods();
    // The live analysis the summary shows, at the current wheel angle.
    void ComputeLiveValues();
    const tessarin::FunctionalLiveValues& LiveValues() const { return m_Live; }

    // Commands.
    void OnToothWheel();
    void OnToothPinion();
    void OnCreateWheel();
    void OnCreatePinion();
    void OnRegen();
    void OnDefaults();
    void OnRollOver();
    void OnShowFlags();
    void OnForcedRegen();
    void OnDecorationRefresh();
    void OnSimulationReset();
    void OnTeethSpin(NMHDR* hdr, LRESULT* result);
    void OnOrderSpin(NMHDR* hdr, LRESULT* result);
    void OnPitchEdit(UINT id);
    // Ratio input.
    void OnAnalyseEquation();
    void OnAddKnot();
    void OnDeleteKnot();
    void OnLoadPolarFile();
    void OnSavePolarFile();
    void OnKnotEdit();
    void OnBumpEdit();
    void ApplyBump(const GLPoint& p);
    void EndEditModes();

    CGearPair m_GearPair;
    CFunctionalToothing m_Toothing;
    C3DObject* m_pWheel = nullptr;   // owned
    C3DObject* m_pPinion = nullptr;  // owned
    CArray<GLPoint> m_WorkPoints;
    CMeshBuilder m_MeshBuilder;
    CDecorate m_Decorate;
    CFormulaParser m_Parser;
    CString m_Formula = "t";
    CPointArrayPair m_PointPair;
    CArray<GLPoint> m_Knots;      // x degrees, y ratio
    CArray<GLPoint> m_KnotRadii;  // x degrees, y wheel radius
    double m_Teeth = 18;
    double m_Shift = 0;
    double m_Stub = 1;
    double m_Width = 0.52;
    double m_DP = 25.4 / 3.0;
    double m_Module = 3;
    double m_PressureAngle = 20;
    double m_Thickness = 5;
    int m_WheelOrder = 1;
    int m_PinionOrder = 1;
    int m_NonType = 0;
    int m_NonRes = 0;
    int m_ShowKnots = 1;
    int m_ShowPressure = 0;
    int m_RollOver = 1;
    double m_RatioMin = 0.2;
    double m_RatioMax = 20.0;
    bool m_bForce = false;
    double m_LastModule = 0, m_LastDP = 0, m_LastTeeth = 0, m_LastRollOver = 0;
    double m_C = 0;
    double m_MaxR = 0, m_MinR = 0;
    bool m_bKnotEdit = false;
    bool m_bBumpEdit = false;
    int m_Selected = -1;
    double m_DragLow = 0, m_DragHigh = 0;
    GLPoint m_BumpCentre;
    double m_BumpRadius = 0.25;
    bool m_bDragging = false;
    GLPoint m_BoundsMin, m_BoundsMax;
    double m_GraphSize = 0;
    GLUquadric* m_pQuadric = nullptr;
    CListBox m_KnotList;  // 1371
    CComboBox m_Samples;  // 1370
    CString m_Entry;      // 1374
    // Counts the regenerations that ran past the change test.
    int m_Regenerations = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    // The controls into the members, teeth, order and module brought into
    // range and shown so.
    void ReadControls();
    void FillControls();
    void ToothGear(C3DObject* gear);
    void HandOver(C3DObject*& gear, bool wheel);
    void StopAndReset();
    void RefillWheelOutline(double step);
    // Radius from ratio at the current C and order, and back; the radius kept
    // off the centres.
    double RadiusFromRatio(double ratio) const;
    double RatioFromRadius(double radius) const;
    double ClampRadius(double radius) const;
    void DrawRotationGraph(double x0, double y0);
    void DrawRatioGraph(double x0, double y0);
    void DrawCutterInset();
    void DrawGraphFrame();
    tessarin::FunctionalLiveValues m_Live;
    bool m_bEditGuard = false;
};
