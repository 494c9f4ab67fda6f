#pragma once
// "Numerical Entry Please:": one amount, with the caller's prompt.
#include "platform/ui/Dialog.h"

class CGetNumberDlg : public CDialog {
public:
    enum { IDD = 341 };
    CGetNumberDlg();
    static const platform::DialogTemplate& Template();

    double m_Value = 0.0;
    CString m_Prompt = "Please enter the amount:";

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
