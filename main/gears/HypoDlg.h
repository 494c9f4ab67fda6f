#pragma once
// The hypocycloid module (dialog 350, module type 1): a cage, a plate carrying
// round pins on its pitch circle, and a spur whose teeth are the envelope of
// those pins. Either the larger one can be a ring, the spur's gaps can be
// widened by a backlash, and in rhythmic mode teeth are taken off the spur by
// clicking them in the view, for an intermittent drive. Every change rebuilds
// both working gears; the add buttons hand either one to the project.
//
// The geometry (HypoDlgGeometry.cpp) works on the two working objects and the
// members below alone, so it runs without a window.
#include "main/gears/Decorate.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/PointArrayPair.h"
#include "main/view/MeshBuilder.h"
#include "platform/core/Array.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& HypoDlgTemplate();  // resource 350
}  // namespace tessarin

class CHypoDlg : public CPaneDialog {
public:
    enum { IDD = 350 };
    CHypoDlg();
    // Deletes both working gears and stores the settings kept between openings.
    ~CHypoDlg() override;
    CHypoDlg(const CHypoDlg&) = delete;
    CHypoDlg& operator=(const CHypoDlg&) = delete;

    // The module pane's calls: right after creation, once per frame, and a
    // left click in the scene.
    void LoadSettings();
    void DrawPreview();
    void OnViewLButtonDown(GLPoint p);

    void SaveSettings();
    // Rebuilds both gears from the controls (from the members alone while
    // there is no window).
    void Regenerate();

    // The geometry. p carries the module (x), the pin count (y), the pressure
    // angle in degrees (z) and the pin diameter (w).
    void BuildCage(GLPoint p);
    void SetCageSizes(double module);
    // The whole spur outline around the cage built last; expects the spur's
    // tooth count, pitch radius and internal flag set, m_PinRadius the working
    // pin radius and the cage's pin diameter twice that.
    void GenerateSpurTeeth();
    void GenerateRingSpurTeeth();
    // The single tooth in the gear's outline turned into every tooth, missing
    // ones cut back to the clearance radius, resampled to 50 points a tooth.
    void ReplicateTeeth(C3DObject* gear);

    // Handlers.
    void OnWheelTeethSpin(NMHDR* hdr, LRESULT* result);
    void OnPinionTeethSpin(NMHDR* hdr, LRESULT* result);
    void OnWheelPlanetary();
    void OnPinionPlanetary();
    void OnRhythmic();
    void OnToothing();
    void OnChangeDP();
    void OnChangeModule();
    void OnCalculator();
    void OnAddWheel();
    void OnAddPinion();
    void OnResetModule();

    // Members, as the module keeps them.
    GLPoint m_BoxMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_BoxMax{-9999.0, -9999.0, -9999.0, 0.0};
    CMeshBuilder m_MeshBuilder;
    CDecorate m_Decorate;
    C3DObject* m_pSpur = nullptr;  // owned, type 1
    C3DObject* m_pCage = nullptr;  // owned, type 3
    CArray<GLPoint> m_Tooth;       // one tooth while the teeth are replicated
    CPointArrayPair m_PointPair;
    double m_PinRadius = 0.0;  // half the pin diameter, times the backlash while the spur is cut
    double m_PinDiameter = 5.0;
    double m_Backlash = 1.0;
    int m_Rhythmic = 0;
    int m_BacklashChoice = 0;  // None, 1%, 2%, 5%, 10%
    double m_CageTeeth = 12;
    double m_SpurTeeth = 16;
    double m_DP = 5.08;
    double m_Module = 5.0;  // millimetres
    double m_Thickness = 5.0;
    bool m_bEditGuard = false;
    int m_CageRing = 0;
    int m_SpurRing = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    void OnSpin(NMHDR* hdr, LRESULT* result, double& count);
    void OnPitchEdit(int changed, int other);
    DECLARE_MESSAGE_MAP()

private:
    // Hands a working gear to the project and starts a fresh one in its place.
    void HandOver(C3DObject*& gear, int type, const char* name);
    // UpdateData while the window exists; false when a control did not read.
    bool Exchange(bool save);
};
