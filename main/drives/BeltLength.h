#pragma once
// "Pulley Belt Length" (dialog 354): from two of centre distance, belt length
// and the second pulley's teeth it works out the third and the belt's teeth.
// Lengths show in the program's unit; the pitch is millimetres.
#include "platform/ui/Dialog.h"

class CBeltLength : public CDialogEx {
public:
    enum { IDD = 354 };
    explicit CBeltLength(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    void SetPulley(int teeth1, int teeth2, double pitchMm);
    BOOL OnInitDialog() override;
    void OnCalc();
    void OnReset();
    void OnExit();

    double m_Centre = 0.0;  // current unit
    double m_Length = 0.0;  // current unit
    int m_BeltTeeth = 0;
    int m_Teeth1 = 0;
    int m_Teeth2 = 0;
    double m_Pitch = 0.0;  // millimetres

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
