#pragma once
// "New Name": the name to give a group, edited in place.
#include "platform/ui/Dialog.h"

class CRenameDlg : public CDialogEx {
public:
    enum { IDD = 433, IDC_NAME = 1053 };
    CRenameDlg();
    static const platform::DialogTemplate& Template();

    CString m_strName;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
