#pragma once
// "Options for belt or chain driven object. " (dialog 339): the shaft-to-shaft
// distance a new pulley or sprocket keeps from the part it is placed against.
// The caller reads m_Distance after DoModal: 0 means free placement.
#include "platform/ui/Dialog.h"

class CBeltLen : public CDialogEx {
public:
    enum { IDD = 339 };
    explicit CBeltLen(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    double m_Distance = 0.0;  // current unit

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
