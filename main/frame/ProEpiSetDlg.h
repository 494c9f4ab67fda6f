#pragma once
// "Edit Prolog/Epilog text": the prolog and epilog of 2.5/3D or 4th-axis
// programs, stored into the texts the next job writes and into the data
// folder's files the next start reads.
#include "platform/ui/Dialog.h"

class CProEpiSetDlg : public CDialog {
public:
    enum { IDD = 336 };
    explicit CProEpiSetDlg(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The shown texts become the kind's prolog and epilog and are written to
    // their files; false (after a message) when a file could not be written,
    // which then keeps its old content.
    bool Save();

    int m_ProgramKind = 0;  // 0 "2.5/3D Programs", 1 "4th axis Programs."
    // The edits' texts, one '\n' per line end as the platform's edit has them.
    CString m_Prolog;
    CString m_Epilog;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

    void On2DPrograms();
    void On4thPrograms();
    void OnSave();

private:
    void ShowKind(int kind);
};
