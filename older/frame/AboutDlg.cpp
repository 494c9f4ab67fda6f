/*
 * Shows the program's name and version and passes the help button on to the main frame as a
 * command.
 */
#include "older/frame/AboutDlg.h"

#include "older/frame/MainFrame.h"

using platform::Ctl;

// Three decimals turn 4.92 into "4.920". The leading space lets the text follow a name directly,
// as in OnInitDialog.
CString g_versionText = [] {
    CString s;
    s.Format(" (Tessarin Motion Version %.3f)", 4.92);
    return s;
}();

const platform::DialogTemplate& CAboutDlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "About Tessarina",
        {
            {IDC_VERSION, Ctl::Static, "Tessarina (Tessarin Motion Version 4.920)"},
            {IDC_HELP_FILE, Ctl::Button, "Help File"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
        }};
    return t;
}

namespace {
// Runs during static initialization, so Template() builds its object on first use.
const platform::TemplateRegistration kRegistration(CAboutDlg::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialogEx)
ON_BN_CLICKED(IDC_HELP_FILE, &CAboutDlg::OnHelpFile)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialogEx(Template()) {}

BOOL CAboutDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    SetDlgItemText(IDC_VERSION, "Tessarina" + g_versionText);
    return TRUE;
}

void CAboutDlg::OnHelpFile()
{
    if (g_pMainFrame) g_pMainFrame->OnCmdMsg(ID_HELP_FILE, CN_COMMAND, nullptr, nullptr);
}
