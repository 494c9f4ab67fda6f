#pragma once
// Dialog data exchange: members to controls (m_bSaveAndValidate false) and
// controls to members (true). Writing to the controls this way sends no change
// notification. A value that cannot be read shows the framework's message
// through the prompt service, puts the focus on the control and fails the
// exchange (UpdateData returns FALSE, the dialog stays open).
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/String.h"
#include "platform/ui/WinMessages.h"

class CWnd;

// Thrown by CDataExchange::Fail after the message was shown.
class CUserException : public CException {
public:
    const char* What() const override { return "user exception"; }
};
[[noreturn]] void AfxThrowUserException();

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
    {
    }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    // Names the control the next check belongs to.
    void PrepareCtrl(int nIDC);
    void PrepareEditCtrl(int nIDC);
    [[noreturn]] void Fail();
};

// Numbers in edits: doubles shown with 15 significant digits (floats 6);
// reading accepts blanks around one decimal number and nothing else, whatever
// the locale ("2,5" is refused, never read as 2), and names the field it
// refuses by its label.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
// Check state: 0, 1 (2 indeterminate).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, bool& value);
// The index of the checked radio in the group that starts at nIDC; -1 none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// The selected items of a list box in list order (one at most without
// LBS_MULTIPLESEL); writing selects exactly those that exist.
void DDX_LBSelection(CDataExchange* pDX, int nIDC, std::vector<int>& selected);
// Binds a control object to the control (once, on the first exchange).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

namespace platform {
// The framework's readers: blanks, one number, blanks; false otherwise.
bool ParseDialogInt(const CString& text, long long& value);
bool ParseDialogDouble(const CString& text, double& value);
// "Module: enter a number." for the field labelled "Module" (ampersands and a
// trailing colon dropped); without a label "Enter a number.".
CString FieldMessage(const CString& label, const char* what);
}  // namespace platform
