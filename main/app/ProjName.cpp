/*
 * Asks for a project name and closes with OK only when the name passes ProjectNameProblem. The
 * caller may preset m_Name and reads it back afterwards.
 */
#include "main/app/ProjName.h"

#include "main/app/TessarinMentriDoc.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CProjName::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Enter Project Name ",
                                            {
                                                {1060, Ctl::Edit, "Name"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CProjName::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CProjName::CProjName() : CDialog(Template()) {}

void CProjName::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1060, m_Name);
}

BOOL CProjName::OnInitDialog()
{
    CDialog::OnInitDialog();
    platform::MoveFocus(this, 1060);
    // Selects the whole text, so typing replaces a preset name at once.
    static_cast<CEdit*>(GetDlgItem(1060))->SetSel(0, -1);
    return FALSE;  // the focus is set
}

void CProjName::OnOK()
{
    if (!UpdateData(TRUE)) return;
    // The name becomes a folder under the data folder: refuse what would
    // leave it or name nothing, and let the user correct it.
    CString problem = tessarin::ProjectNameProblem(m_Name);
    // An empty answer means the name is acceptable; otherwise the text is shown and the dialog
    // stays open with the focus back in the field.
    if (!problem.IsEmpty()) {
        AfxMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        platform::MoveFocus(this, 1060);
        return;
    }
    // Trimmed only after the check and not written back to the field, so the caller gets the name
    // without outer blanks.
    m_Name.Trim();
    EndDialog(IDOK);
}
