/*
 * Asks for a single number under a prompt that the caller can replace, using one exchange routine
 * for both the label and the value.
 */
#include "main/app/GetNumberDlg.h"

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CGetNumberDlg::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Numerical Entry Please:",
                                            {
                                                {1179, Ctl::Static, "Please enter the amount:"},
                                                {1089, Ctl::Edit, "Amount"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                            }};
    return t;
}

namespace {
// Registers the template at program start, before any dialog object exists.
const platform::TemplateRegistration kRegistration(CGetNumberDlg::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CGetNumberDlg::CGetNumberDlg() : CDialog(Template()) {}

void CGetNumberDlg::DoDataExchange(CDataExchange* pDX)
{
    // The prompt travels with the value, so a caller's text must be in m_Prompt before the dialog
    // opens to replace the template's label.
    DDX_Text(pDX, 1179, m_Prompt);
    DDX_Text(pDX, 1089, m_Value);
}
