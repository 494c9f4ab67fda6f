#pragma once
// "Gear Calculator": ratio, outside diameters and shaft distance of the
// involute designer's pair, and a new pitch value for a wanted distance.
#include "platform/ui/Dialog.h"

class CGearCalc : public CDialog {
public:
    enum {
        IDD = 277,
        IDC_WHEEL_TEETH = 511,
        IDC_PINION_TEETH = 512,
        IDC_RATIO = 517,
        IDC_WHEEL_OD = 513,
        IDC_PINION_OD = 514,
        IDC_PITCH = 515,
        IDC_PITCH_LABEL = 521,
        IDC_SHAFT_DISTANCE = 518,
        IDC_NEW_DISTANCE = 520,
    };
    CGearCalc();
    static const platform::DialogTemplate& Template();

    int wheelTeeth = 0;
    int pinionTeeth = 0;
    double gearRatio = 0;
    double wheelOutsideDiameter = 0;
    double pinionOutsideDiameter = 0;
    double pitchValue = 0;  // module (mm) when metric, else diametral pitch
    double shaftDistance = 0;
    bool m_metric = true;
    // Set by "Send to Design": the values the designer takes (zeros and
    // values that are not finite are held back).
    bool m_sent = false;

    BOOL OnInitDialog() override;
    void Recalculate();
    void OnSendToDesign();
    void OnNewShaftDistance();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

namespace tessarina {
// The designer's "??": opens the calculator on its pair. IDOK after "Send to
// Design", with the values it passes on written into the three arguments
// (the others as they were); the designer then shows them and regenerates.
int RunGearCalculator(int& wheelTeeth, int& pinionTeeth, double& pitchValue, bool metric);
}  // namespace tessarina
