/*
 * Shows a prompt and one edit field for a new name. The caller sets m_Prompt and m_NewName
 * beforehand and reads m_NewName after OK; this class does not check the text itself.
 */
#include "main/app/RenameDlg.h"

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CRenameDlg::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Rename",
                                            {
                                                {1179, Ctl::Static, "Static"},
                                                {1001, Ctl::Edit, "New name"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CRenameDlg::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CRenameDlg::CRenameDlg() : CDialog(Template()) {}

void CRenameDlg::DoDataExchange(CDataExchange* pDX)
{
    // The exchange replaces the template's placeholder text with the caller's prompt.
    DDX_Text(pDX, 1179, m_Prompt);
    DDX_Text(pDX, 1001, m_NewName);
}

BOOL CRenameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    platform::MoveFocus(this, 1001);
    // FALSE tells the dialog code that the focus was set here, so it does not move it to the first
    // control.
    return FALSE;
}
