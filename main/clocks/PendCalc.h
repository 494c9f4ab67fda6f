#pragma once
// "Pendulum Calculator" (dialog 390): the period and length of a simple
// pendulum from each other, and the period of a pendulum with two side masses
// on a cross bar at a large amplitude. Lengths show in the program's unit and
// are computed in metres; nothing is stored.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CPendCalc : public CDialogEx {
public:
    enum { IDD = 390 };
    explicit CPendCalc(CWnd* pParent = nullptr);
    ~CPendCalc() override;
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;  // closes without reading: the fields are only worked out
    // Seconds for a bob at lc below the pivot and side masses m (a share of
    // the bob's) at d either side, at the amplitude m_Angle; lc and d in mm.
    double CompoundPeriod(double lc, double d, double m) const;

    void OnChangeLength();
    void OnChangePeriod();
    void OnChangeCompoundLength();
    void OnChangeLateral();
    void OnChangeMassShare();
    void OnChangeAngle();

    double m_Period = 1.0;            // simple pendulum, seconds
    double m_Length = 248.0;          // simple pendulum, current unit
    double m_CompoundLength = 300.0;  // current unit
    double m_Lateral = 150.0;         // current unit
    double m_MassShare = 0.5;         // of the bob's mass
    double m_Angle = 3.0;             // amplitude, degrees
    double m_CompoundPeriod = 0.0;    // seconds

    CEdit m_PeriodEdit;
    CEdit m_LengthEdit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    // The edit's text is a number to act on: not empty, not 0, not ending in ".".
    bool Typed(int id) const;
    // Reads the fields; false when one of them is not a number.
    bool Read();
    void Write();
    // Recomputes the compound period; one that gives no finite number leaves
    // the shown one as it was.
    void UpdateCompound();
    void PeriodToLength();
};
