#pragma once
// The "Spur Gears" designer: a wheel and its pinion of one of seven gear
// types. The numbers live on the ribbon's category; the page holds the gear
// type and the option group of that type. Both profiles are rebuilt on every
// change and drawn meshed in the preview.
#include <functional>
#include <memory>

#include "older/app/Designer.h"
#include "older/engine/GearProfile.h"
#include "platform/ui/Wnd.h"

class InvoluteDlg : public CWnd {
public:
    enum { IDD = 123 };
    static const platform::DialogTemplate& Template();

    InvoluteDlg();
    ~InvoluteDlg() override;
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog();

    void Generate();
    void NudgeRotation(int direction);
    void AnimateStep();
    void OnActivateDesigner();
    void AddGearToProject();
    void AddPinionToProject();
    // The group of the gear type shown, the others hidden.
    void ShowTypeControls();

    void OnSpur();
    void OnEpiCyc();
    void OnHelical();
    void OnBevel();
    void OnTimingPulley();
    void OnSprocket();
    void OnGearCalculator();
    void OnPulleyTypeChanged();
    void OnBeltLength();
    void OnOptionChanged();
    void OnKnuckleGear();
    void OnChainSelected();

    // What the creation step reads of the last choices.
    tessarina::Services::InvoluteChoices CreationChoices() const;
    // The tooth-modification defaults of the ribbon's "Defaults".
    void ToothDefaults();

    COLORREF backgroundTop = RGB(128, 128, 128);
    COLORREF backgroundBottom = RGB(213, 213, 224);
    double pitchValue = 5.0;
    int gearTeeth = 22;
    double pressureAngle = 20.0;
    int wheelInternal = 0;
    GearProfile gear;
    GearProfile pinion;
    int pinionTeeth = 15;
    int metric = 1;
    int epicyclic = 0;
    double shaftDiameter = 5.0;
    double legRatio = 10.0;
    int spokeCount = 5;
    int spokesOn = 0;
    double rimRatio = 10.0;
    int decorationFlag = 0;
    int spokeType = 1;
    double wheelShift = 0.0, wheelStub = 1.0, wheelWidth = 0.5;
    double pinionShift = 0.0, pinionStub = 1.0, pinionWidth = 0.5;
    int gearType = 0;
    double helixAngle = 45.0;
    int helixLeftHanded = 0;
    int bevelForm = 0;
    double shaftAngle = 90.0;
    int bevelLeftHanded = 0;
    int pulleyTypeIndex = 0;
    int chainIndex = 15;
    int doNotResize = 0;
    int knuckle = 0;
    double chainPitch = 0.0, sprocketThickness = 0.0, rollerDiameter = 0.0, rollerWidth = 0.0;
    int pointed = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    // The ribbon's edits, before the page's own controls.
    void ExchangeRibbon(bool save);
    void LoadChainPreset();
    // A type whose option group needs the full pane widens it, else it narrows.
    void FitPane(int type);
};

// The one designer page while it exists.
extern InvoluteDlg* g_pInvoluteDlg;

namespace tessarina {

// What the page asks of the frame and of the calculators; a missing entry
// does nothing.
struct InvoluteHooks {
    // The pane narrowed to its content, or widened back to its full width.
    std::function<void()> shrinkPane;
    std::function<void()> restorePane;
    // The pane's project tab in front.
    std::function<void()> showProjectTab;
    // The gear calculator with the two tooth counts and the pitch value; its
    // "Send to Design" writes into the page and regenerates.
    std::function<void(int wheelTeeth, int pinionTeeth, double pitch)> gearCalculator;
    // The belt calculator with the two tooth counts and the belt pitch (mm).
    std::function<void(int wheelTeeth, int pinionTeeth, double beltPitch)> beltCalculator;
};
InvoluteHooks& InvoluteFrame();

// The chain preset labels in list order.
CString ChainLabel(int row);

// The page as the frame holds designer number 1.
std::unique_ptr<Designer> MakeInvoluteDesigner(CWnd* parent);

}  // namespace tessarina
