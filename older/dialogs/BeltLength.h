#pragma once
// "Timing Belt Length Calculator": the belt for a centre distance of the
// involute designer's two pulleys, or the centre distance for a belt.
#include "platform/ui/Dialog.h"

class CBeltLength : public CDialog {
public:
    enum {
        IDD = 279,
        IDC_CENTER = 527,
        IDC_LENGTH = 530,
        IDC_TEETH = 423,
        IDC_MESSAGE = 532,
        IDC_CALC = 529,
        IDC_RESET = 449,
    };
    CBeltLength();
    static const platform::DialogTemplate& Template();

    double centerDistance = 0;
    double beltLength = 0;
    int beltTeeth = 0;
    int wheelTeeth = 0;
    int pinionTeeth = 0;
    double beltPitch = 0;  // mm
    bool m_metric = true;

    BOOL OnInitDialog() override;
    void OnCalc();
    void OnReset();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

namespace tessarina {
// The designer's "Belt Length": the calculator on its two tooth counts and
// the pulley type's belt pitch in millimetres.
void RunBeltCalculator(int wheelTeeth, int pinionTeeth, double beltPitchMm, bool metric);
}  // namespace tessarina
