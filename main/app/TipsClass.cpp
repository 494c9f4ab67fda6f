/*
 * Shows one line of a text file at start-up and remembers in the profile settings which line comes
 * next. ShowStartupTip runs ChooseTip first, because the dialog reads the shared CurrentTip string
 * while it is being created. The OK button and the timer both end in Finish, which stores the
 * check box and destroys the window. The object then deletes itself from the event loop.
 */
#include "main/app/TipsClass.h"

#include "main/app/AboutDlg.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/ui/UiLoop.h"

using platform::Ctl;

namespace {
int g_live = 0;
}

namespace tessarin {

CString& CurrentTip()
{
    static CString tip;
    return tip;
}

bool ChooseTip(const CString& tipsPath)
{
    if (g_ProfileSettings.GetInt("TipsOn", 1) != 1) return false;
    int n = g_ProfileSettings.GetInt("LastTip", 0);
    g_ProfileSettings.SetInt("LastTip", n + 1);
    CStdioFile file;
    if (!file.Open(tipsPath, CFile::modeRead | CFile::typeText)) return false;
    CString& tip = CurrentTip();
    // With LastTip at 2 the loop reads three lines, so the third stays in tip, and 3 has already
    // been stored. An empty line counts as the end of the list.
    for (int i = 0; i <= n; ++i) {
        if (!file.ReadString(tip) || tip.IsEmpty()) {
            // Past the last tip: start again from the first.
            g_ProfileSettings.SetInt("LastTip", 0);
            file.SeekToBegin();
            if (!file.ReadString(tip)) tip.Empty();
            break;
        }
    }
    file.Close();
    return true;
}

CtipsClass* ShowStartupTip()
{
    if (!ChooseTip(platform::JoinPath(HelpFolder(), "Tips.txt"))) return nullptr;
    auto* dlg = new CtipsClass;
    if (!dlg->Create(CtipsClass::Template())) {
        delete dlg;
        return nullptr;
    }
    dlg->ShowWindow(SW_SHOW);
    return dlg;
}

}  // namespace tessarin

const platform::DialogTemplate& CtipsClass::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "",
        {
            {1089, Ctl::Edit, "", "", 0, ES_MULTILINE | ES_READONLY},
            {1083, Ctl::Check, "Dont show Tips."},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CtipsClass::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CtipsClass::CtipsClass() : CDialog(Template())
{
    ++g_live;
}

CtipsClass::~CtipsClass()
{
    // Set before DestroyWindow so that OnDestroy returns early and does not post a second delete
    // of an object already being destroyed.
    m_deleting = true;
    DestroyWindow();
    --g_live;
}

int CtipsClass::LiveCount()
{
    return g_live;
}

BOOL CtipsClass::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(1083, 0);
    SetDlgItemText(1089, tessarin::CurrentTip());
    SetTimer(0, 4000);
    return TRUE;
}

void CtipsClass::Finish()
{
    KillTimer(0);
    // A ticked box stores 0, which makes the next ChooseTip return false.
    g_ProfileSettings.SetInt("TipsOn", IsDlgButtonChecked(1083) ? 0 : 1);
    DestroyWindow();
}

void CtipsClass::OnOK()
{
    Finish();
}

void CtipsClass::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 0) Finish();
}

void CtipsClass::OnDestroy()
{
    if (m_deleting) return;
    m_deleting = true;
    // Deletion is posted because Finish and its callers are still running on this object.
    platform::CurrentLoop().Post([this] { delete this; });
}
