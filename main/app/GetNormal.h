#pragma once
// "Enter new normal": a direction vector for an object.
#include "platform/ui/Dialog.h"

class CGetNormal : public CDialog {
public:
    enum { IDD = 385 };
    CGetNormal();
    static const platform::DialogTemplate& Template();

    double m_X = 0.0;
    double m_Y = 0.0;
    double m_Z = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
