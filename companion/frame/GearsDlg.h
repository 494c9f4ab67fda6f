#pragma once
// "Select Gear Name": one of the main program's object names, listed in its
// own order so the chosen index is the object's index there too.
#include <vector>

#include "platform/ui/Dialog.h"

class CGearsDlg : public CDialogEx {
public:
    enum { IDD = 415, IDC_GEARS = 1599 };
    CGearsDlg();
    static const platform::DialogTemplate& Template();

    std::vector<CString> m_Names;
    int m_nSelected = 0;

    BOOL OnInitDialog() override;
    // With no name chosen OK ends as Cancel does: no index to hand on.
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
