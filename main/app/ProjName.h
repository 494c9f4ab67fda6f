#pragma once
// "Enter Project Name ": the project's name, which also names its folder.
#include "platform/ui/Dialog.h"

class CProjName : public CDialog {
public:
    enum { IDD = 326 };
    CProjName();
    static const platform::DialogTemplate& Template();

    CString m_Name;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
