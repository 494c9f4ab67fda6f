#pragma once
// "Add Linkage": links one group to any number of the others, each with the
// one rotation ratio typed, so they turn with it. The window's close box
// cancels; nothing is added until OK.
#include "companion/controls/NumericEdit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class VCadGroup;

class CAddLinkageDlg : public CDialogEx {
public:
    enum { IDD = 470, IDC_GROUP_LIST = 1656, IDC_RATIO = 1658 };
    static constexpr int kMaxPicked = 1024;

    explicit CAddLinkageDlg(CWnd* pParent = nullptr);
    static const platform::DialogTemplate& Template();

    VCadGroup* m_pGroup = nullptr;
    CListBox m_listGroups;
    CNumericEdit m_editRatio;
    double m_dRatio = 1.0;

    BOOL OnInitDialog() override;
    void OnBnClickedOk();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
