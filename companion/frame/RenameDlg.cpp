/*
 * Runs a one-field dialog whose edit is tied to m_strName through data exchange, so the string
 * holds the name on both sides of the run. The template is a function-local static, built on the
 * first call, which lets the registration object use it during static initialisation.
 */
#include "companion/frame/RenameDlg.h"

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CRenameDlg::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "New Name",
                                            {
                                                {IDC_NAME, Ctl::Edit, "Name"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CRenameDlg::Template());
}  // namespace

CRenameDlg::CRenameDlg() : CDialogEx(Template()) {}

BOOL CRenameDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    platform::MoveFocus(this, IDC_NAME);
    // FALSE says the focus is already placed; TRUE would let the dialog move it to its default
    // control.
    return FALSE;
}

void CRenameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
}
