/*
 * Holds the dialog's text in a public field, so the caller can set it beforehand and read it after
 * OK.
 */
#pragma once
// "Project Name": the project's new name.
#include "platform/ui/Dialog.h"

class CNameDlg : public CDialog {
public:
    enum { IDD = 127 };
    explicit CNameDlg(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    CString name;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
