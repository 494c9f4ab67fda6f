#pragma once
// "Pendulum Length": the length of a pendulum for a period, or the period of
// a length.
#include "platform/ui/Dialog.h"

class CPendulum : public CDialog {
public:
    enum { IDD = 289, IDC_PERIOD = 562, IDC_LENGTH = 563 };
    CPendulum();
    static const platform::DialogTemplate& Template();

    double period = 1.0;    // seconds
    double length = 248.0;  // mm, or inches when not metric
    bool m_metric = true;

    BOOL OnInitDialog() override;
    void OnPeriodChanged();
    void OnLengthChanged();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
