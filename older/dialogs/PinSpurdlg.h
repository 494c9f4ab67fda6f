#pragma once
// The "Lantern and Pinion" designer: a cage of cylindrical pins on a pitch
// circle and a toothed pinion that meshes with the pins, plain or internal,
// or the rhythmic Geneva set whose driver teeth are removed and restored by
// clicks in the view. The numbers live on the ribbon's category; the page
// holds the set type and the tooth button.
#include <cstdint>
#include <functional>
#include <memory>

#include "older/app/Designer.h"
#include "older/engine/Decorate.h"
#include "older/engine/GLPoint.h"
#include "older/engine/GearProfile.h"
#include "platform/core/Array.h"
#include "platform/ui/Wnd.h"

// The cage: pins on a pitch circle. Lengths in inches in inch mode.
class PinWheel {
public:
    PinWheel();
    ~PinWheel();
    PinWheel(const PinWheel&) = delete;
    PinWheel& operator=(const PinWheel&) = delete;

    // False when the values make no cage (a pitch value not above 0, a
    // negative base or root diameter): then nothing of the last build
    // changes. The pin diameter is cut to 80% of the pin spacing.
    bool Build(bool metricMode, double pitchValue, double pinCount, double pressure, double pinDia);
    void Draw() const;
    // The block values and pin centres as the project takes the cage.
    void FillProfile(GearProfile& profile) const;

    double pinCount = 3.0;
    double pitchFigure = 0.0;  // diametral pitch, or module / 25.4
    double module = 0.0;
    double pressureAngle = 20.0;
    double addendum = 0.0;
    double circularPitch = 0.0;
    double halfPitch = 0.0;
    double wholeDepth = 0.0;
    double pitchDiameter = 0.0;
    double rootDiameter = 0.0;
    double baseDiameter = 0.0;
    double outsideDiameter = 0.0;
    double outsideRadius = 0.0;
    double dedendum = 0.0;
    double angle = 0.0;         // degrees
    double startOffset = 0.0;   // degrees
    double angularPitch = 0.0;  // radians
    double pinDiameter = 0.0;
    bool metric = true;
    bool internal = false;
    bool secondInternal = false;
    CArray<GLPoint> pins;
    CArray<GLPoint> spare;
    CDecorate decorate;
    double rimRatio = 10.0;
    double shaftDiameter = 5.0;
    int pinionTeeth = 10;
    double engagementTotal = 360.0;
};

// One pin's circle in black, 0.01 rad steps.
void DrawPinCircle(double x, double y, double diameter);

class PinSpurdlg : public CWnd {
public:
    enum { IDD = 132 };
    static const platform::DialogTemplate& Template();

    PinSpurdlg();
    ~PinSpurdlg() override;
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog();

    void Generate();
    void NudgeRotation(int direction);
    void AnimateStep();
    void OnActivateDesigner();
    void AddGearToProject();
    void AddPinionToProject();
    // A picked point while the pick mode is set: the driver tooth under it
    // comes or goes.
    void ToggleToothAt(double x, double y);
    void ApplyWheelInternal();
    void ApplyPinionInternal();
    void OnOptionChanged();
    void OnAddSubTooth();
    void SetPreviewExtents();

    // The cage angle (degrees) for a driver angle in the rhythmic set.
    double DrivenAngle(double theta) const;
    // The driver-angle windows (degrees) in which a present tooth drives.
    double EngagementTotal() const;
    // The tooth bitmask of the rhythmic driver.
    std::uint32_t ToothMask() const;
    void SetToothMask(std::uint32_t mask);

    COLORREF backgroundTop = RGB(144, 144, 112);
    COLORREF backgroundBottom = RGB(229, 229, 192);
    double pitchValue = 5.0;
    double pressureAngle = 20.0;
    int cageTeeth = 10;
    int pinionTeeth = 10;
    double pinDiameter = 5.0;
    double shaftDiameter = 5.0;
    int lanternInternal = 0;
    int pinionInternal = 0;
    int showPinion = 1;
    int metric = 1;
    int rhythmic = 0;
    int driverMode = 0;
    unsigned char pickMode = 0;
    double legRatio = 10.0;
    double rimRatio = 10.0;
    int spokeCount = 4;
    int spokesOn = 0;
    int decorationFlag = 0;
    PinWheel wheel;
    GearProfile pinion;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    DECLARE_MESSAGE_MAP()

private:
    void ExchangeRibbon(bool save);
    void ShowProject();
    // Windows of the rhythmic driver, [start, end] in degrees.
    template <class F>
    void ForEachWindow(F f) const;
    bool m_applying = false;
};

extern PinSpurdlg* g_pPinSpurdlg;

namespace tessarina {

// What the page asks of the frame; a missing entry does nothing.
struct PinHooks {
    // The pane's project tab in front, with the view laid out for it.
    std::function<void()> showProjectTab;
};
PinHooks& PinFrame();

// The page as the frame holds designer number 2.
std::unique_ptr<Designer> MakePinDesigner(CWnd* parent);

}  // namespace tessarina
