#pragma once
// "Rename": a new name for an object of the project tree.
#include "platform/ui/Dialog.h"

class CRenameDlg : public CDialog {
public:
    enum { IDD = 343 };
    CRenameDlg();
    static const platform::DialogTemplate& Template();

    CString m_Prompt = "Static";
    CString m_NewName;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
