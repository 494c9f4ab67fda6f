/*
 * Asks for one line of text: the exchange puts the caller's name into the edit field on opening
 * and copies the typed text back on OK.
 */
#include "older/dialogs/NameDlg.h"

#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CNameDlg::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Project Name",
                                            {
                                                {421, Ctl::Edit, "Name"},
                                                {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

namespace {
// Template builds its static on first use, so it can be registered during static initialisation.
const platform::TemplateRegistration kRegistration(CNameDlg::Template());
}  // namespace

CNameDlg::CNameDlg(CWnd* pParent) : CDialog(Template(), pParent) {}

void CNameDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 421, name);
}
