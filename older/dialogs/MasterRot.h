#pragma once
// The rotation angle of a part: the current one shown, the desired one typed.
#include "platform/ui/Dialog.h"

class CMasterRot : public CDialog {
public:
    enum { IDD = 293 };
    explicit CMasterRot(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();
    // Both angles show the current one cut to four decimals.
    BOOL OnInitDialog() override;

    double currentAngle = 0.0;  // degrees
    double desiredAngle = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
