#pragma once
// "Plate Bearing OD": the bearing size of the selected plate.
#include "platform/ui/Dialog.h"

class CBearingOD : public CDialog {
public:
    enum { IDD = 294 };
    explicit CBearingOD(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    double bearingSize = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
