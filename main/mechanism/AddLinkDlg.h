#pragma once
// The add-linkage dialog: offers every object that nothing drives yet, so the
// user can make the master drive one of them.
#include "platform/core/String.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

class C3DDatabase;
class C3DObject;

class CAddLinkDlg : public CDialog {
public:
    explicit CAddLinkDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    static const platform::DialogTemplate& Template();
    static constexpr int kMaxRows = 1000;

    C3DDatabase* m_pDatabase = nullptr;  // whose objects are offered; set by the caller
    C3DObject* m_pMaster = nullptr;      // the object that is to drive; set by the caller
    int m_Result = -1;                   // object-list index of the chosen object
    int m_IndexMap[kMaxRows] = {};
    CListBox m_List;
    CString m_Text;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
