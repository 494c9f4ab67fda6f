/*
 * Asks for a gear's name in a one-field dialog: the exchange moves the text between the edit and
 * the name member, and the caller reads that member afterwards. The id 421 ties the template, the
 * exchange and the focus call together.
 */
#include "older/dialogs/GearName.h"

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CGearName::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Rename Gear",
                                            {
                                                {421, Ctl::Edit, "Gear Name"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CGearName::Template());
}  // namespace

CGearName::CGearName(CWnd* pParent) : CDialog(Template(), pParent) {}

void CGearName::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 421, name);
}

BOOL CGearName::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* edit = GetDlgItem(421)) edit->SetFocus();
    // FALSE tells the dialog code that the focus is already set, so it does not move it.
    return FALSE;
}
