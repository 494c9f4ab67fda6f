#pragma once
// The "NonCircular Gears" designer: a meshing pair of multi-lobe elliptical
// gears. The page has no controls; every number lives in the ribbon's
// "Elliptical" category. The pair does the geometry.
#include <functional>
#include <memory>

#include "older/app/Designer.h"
#include "older/dialogs/NonCircPair.h"
#include "older/engine/Decorate.h"
#include "platform/ui/Wnd.h"

class CNonCirc : public CWnd {
public:
    enum { IDD = 130 };
    static const platform::DialogTemplate& Template();

    CNonCirc();
    ~CNonCirc() override;
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog();

    void Generate();
    void NudgeRotation(int direction);
    void AnimateStep();
    void OnActivateDesigner();
    void ApplyDecorationSettings();
    void AddGearToProject();
    void AddPinionToProject();

    double pitchValue = 5.0;
    int teeth = 21;
    double pressureAngle = 10.0;
    double eccentricity = 0.6;
    double wheelOrder = 1.0;
    double pinionOrder = 2.0;
    double shaftDiameter = 5.0;
    double maxPressure = 0.0;
    int metric = 1;
    int spokeCount = 4;
    int spokeType = 0;
    int spokesOn = 0;
    double legRatio = 10.0;
    double rimRatio = 10.0;
    NonCircPair pair;
    CDecorate decoration;
    COLORREF backgroundTop = 0x808080;
    COLORREF backgroundBottom = 0xC0E5E5;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void Rebuild();
    void SetExtents();
    void ShowProject();
    void HandOver(int gearIndex);
    void OnOk() { Generate(); }
    void OnCancel() { AddGearToProject(); }
    void OnPinion() { AddPinionToProject(); }
};

// The one page while it exists.
extern CNonCirc* g_NonCirc;
// 1 when the user last raised the tooth count, 0 when they lowered it.
extern int g_TeethDirection;

namespace tessarina {

// What the page asks of the frame; a missing entry does nothing.
struct NonCircHooks {
    // The pane's project tab in front.
    std::function<void()> showProjectTab;
};
NonCircHooks& NonCircFrame();

// The page as the frame holds designer number 3.
std::unique_ptr<Designer> MakeNonCircDesigner(CWnd* parent);

}  // namespace tessarina
