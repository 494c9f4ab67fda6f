#pragma once
// The "Imaginary Gears" designer: a master wheel whose teeth are drawn at
// random, teeth inserted at points picked in the view, and a pinion made as
// its mate. The numbers live on the ribbon's category; the page is empty.
#include <functional>
#include <memory>
#include <vector>

#include "older/app/Designer.h"
#include "older/engine/GearProfile.h"
#include "platform/core/Array.h"
#include "platform/ui/Wnd.h"

class CVarPitchdlg : public CWnd {
public:
    enum { IDD = 136 };
    static const platform::DialogTemplate& Template();

    CVarPitchdlg();
    ~CVarPitchdlg() override;
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog();

    void Generate();
    void GeneratePinion();
    void AnimateStep();
    void OnActivateDesigner();
    void AddGearToProject();
    void AddPinionToProject();
    // A pick on the pitch curve after the view measured a radius.
    void OnViewPoint(const GLPoint& point);
    void SetPreviewExtents();

    double pitchValue = 5.0;
    int wheelTeeth = 22;
    double pressureAngle = 20.0;
    GearProfile wheel;
    GearProfile pinion;
    int pinionOrder = 1;
    int showPinion = 1;
    int metric = 1;
    double shaftDiameter = 5.0;
    CArray<GLPoint> outlineBackup;
    double pickBaseRadius = 0.0;
    double pickTipRadius = 0.0;
    double pickAngle = 0.0;
    // The pressure angles (degrees) of the last master: the first tooth's
    // leading flank, then each tooth's trailing flank.
    std::vector<double> pressureAngles;
    COLORREF backgroundTop = RGB(128, 128, 128);
    COLORREF backgroundBottom = 0xE0D5D5;
    COLORREF backgroundAccent = 0xFFA0D0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void ExchangeRibbon(bool save);
    void ShowProject();
};

extern CVarPitchdlg* g_pVarPitchdlg;

namespace tessarina {

struct VarPitchHooks {
    std::function<void()> showProjectTab;
};
VarPitchHooks& VarPitchFrame();

// The page as the frame holds designer number 4.
std::unique_ptr<Designer> MakeVarPitchDesigner(CWnd* parent);

}  // namespace tessarina
