#pragma once
// A small dialog holding the controls under test, and the locale switch the
// decimal-comma cases run under.
#include <clocale>
#include <cstdlib>
#include <string>

#include "main/controls/NumericEdit.h"
#include "main/controls/NumericSpinCtrl.h"
#include "main/controls/NumericSymbols.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

namespace controlstest {

using platform::Ctl;

inline const platform::DialogTemplate& NumbersTemplate()
{
    static const platform::DialogTemplate t{
        9301,
        "Numbers",
        {
            {2001, Ctl::NumberEdit, "Angle"},
            {2002, Ctl::Edit, "Step"},
            {2003, Ctl::Spin, "", "", 2002, UDS_AUTOBUDDY | UDS_ARROWKEYS},
            {2004, Ctl::Spin, "", "", 2002, UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_WRAP},
            {2005, Ctl::Spin, "", "", -1, UDS_ARROWKEYS},  // no buddy
            {IDOK, Ctl::Button, "OK"},
        }};
    return t;
}

class NumbersDlg : public CDialog {
public:
    NumbersDlg() : CDialog(NumbersTemplate()) {}
    CNumericEdit m_Edit;
    CNumericSpinCtrl m_Spin;
    CNumericSpinCtrl m_WrapSpin;
    CNumericSpinCtrl m_Lonely;
    double m_Value = 0;
    // What the dialog's own delta handler found in the buddy.
    CString m_SeenByParent;
    int m_ParentCalls = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 2001, m_Edit);
        DDX_Control(pDX, 2003, m_Spin);
        DDX_Control(pDX, 2004, m_WrapSpin);
        DDX_Control(pDX, 2005, m_Lonely);
        DDX_Text(pDX, 2001, m_Value);
    }
    void OnDelta(NMHDR*, LRESULT* result)
    {
        ++m_ParentCalls;
        GetDlgItemText(2002, m_SeenByParent);
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The user's numeric locale for the symbols, the C locale kept for the process.
class UserLocale {
public:
    explicit UserLocale(const char* name)
    {
        if (const char* v = std::getenv("LC_ALL")) m_saved = v, m_had = true;
        setenv("LC_ALL", name, 1);
        g_NumericSymbols.Load();
    }
    ~UserLocale()
    {
        if (m_had)
            setenv("LC_ALL", m_saved.c_str(), 1);
        else
            unsetenv("LC_ALL");
        g_NumericSymbols.Load();
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    std::string m_saved;
    bool m_had = false;
};

}  // namespace controlstest
