#pragma once
// "New Shaft Distance": the distance the gear calculator should fit.
#include "platform/ui/Dialog.h"

class CShaftDist : public CDialog {
public:
    enum { IDD = 295, IDC_DISTANCE = 592 };
    CShaftDist();
    static const platform::DialogTemplate& Template();

    double distance = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
