#pragma once
// "Shaft Resizing": the new shaft diameter of the selected parts.
#include "platform/ui/Dialog.h"

class CShaftAdj : public CDialog {
public:
    enum { IDD = 290 };
    explicit CShaftAdj(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    double shaftDiameter = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
