#pragma once
// "Rename Gear": the new name of a part; the caller checks it.
#include "platform/ui/Dialog.h"

class CGearName : public CDialog {
public:
    enum { IDD = 121 };
    explicit CGearName(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();
    // The name edit takes the keyboard focus.
    BOOL OnInitDialog() override;

    CString name;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
