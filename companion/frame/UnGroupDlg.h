#pragma once
// "Ungroup": asked when a selected contour sits in nested groups, whether to
// step back one level or undo every grouping.
#include "platform/ui/Dialog.h"

class CUnGroupDlg : public CDialogEx {
public:
    enum { IDD = 427, IDC_PREVIOUS = 1609, IDC_ALL = 1005 };
    CUnGroupDlg();
    static const platform::DialogTemplate& Template();

    int m_nUngroupMode = 0;  // 0 to the previous groups, 1 all of them

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
