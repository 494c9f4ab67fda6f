/*
 * Lets the user edit the start and end texts of one of two program kinds and keeps them in two
 * places: the global strings and text files in the data folder. TextsOf picks the pair of globals
 * and file names for a kind, ShowKind copies that pair into the dialog's members, and UpdateData
 * moves the members to and from the controls. Save goes the other way, through Stored, which
 * brings line ends to CR LF. UpdateData(TRUE) has to run before m_ProgramKind or the texts are
 * read, since the members lag behind the controls until then.
 */
#include "main/frame/ProEpiSetDlg.h"

#include <string>

#include "main/app/AppGlobals.h"
#include "main/frame/GCodeTexts.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

namespace {

// The stored form ends every line with CR LF; the edit shows plain '\n'.
CString ForEdit(const CString& stored)
{
    CString text = stored;
    text.Replace("\r\n", "\n");
    return text;
}

// Each line of the edit, whatever its line ends, one line ending in CR LF:
// what the file gets and what reading the file back gives.
CString Stored(const CString& edited)
{
    std::string out;
    std::string line;
    // True while the current line holds characters not yet ended by a line end, so the code after
    // the loop knows whether a last line is still waiting.
    bool open = false;
    const std::string in = edited.GetString();
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end, so the LF is skipped; otherwise "a\r\nb" would gain an
            // empty line between a and b. A lone CR or a lone LF ends a line too.
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
            out += line + "\r\n";
            line.clear();
            open = false;
        } else {
            line += c;
            open = true;
        }
    }
    // A last line without a line end gets one: "a\nb" becomes "a\r\nb\r\n". Text that already ends
    // in one gains nothing, and empty text stays empty.
    if (open) out += line + "\r\n";
    return CString(out.c_str());
}

// The pointers lead to the globals themselves, not to copies, so Save changes the program's texts
// through them.
struct KindTexts {
    CString* prolog;
    CString* epilog;
    const char* prologFile;
    const char* epilogFile;
};

KindTexts TextsOf(int kind)
{
    // Kind 1 is the 4th axis; any other value falls through to the 2.5/3D pair.
    if (kind == 1) return {&g_Prolog4th, &g_Epilog4th, "Prolog4th.txt", "Epilog4th.txt"};
    return {&g_Prolog2D, &g_Epilog2D, "Prolog2D.txt", "Epilog2D.txt"};
}

}  // namespace

const platform::DialogTemplate& CProEpiSetDlg::Template()
{
    // The two radios must stay next to each other in this order: DDX_Radio stores the position in
    // the group, so 1141 gives 0 and 1055 gives 1, the values TextsOf expects. WS_GROUP on the
    // first radio starts the group and on Save ends it.
    static const platform::DialogTemplate t{
        IDD,
        "Edit Prolog/Epilog text",
        {
            {1089, Ctl::Edit, "", "Prolog", 0, ES_MULTILINE | WS_VSCROLL},
            {1134, Ctl::Edit, "", "Epilog", 0, ES_MULTILINE | WS_VSCROLL},
            {1141, Ctl::Radio, "2.5/3D Programs", "", 0, WS_GROUP},
            {1055, Ctl::Radio, "4th axis Programs."},
            {1142, Ctl::Button, "Save", "", 0, WS_GROUP},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

BEGIN_MESSAGE_MAP(CProEpiSetDlg, CDialog)
ON_BN_CLICKED(1141, &CProEpiSetDlg::On2DPrograms)
ON_BN_CLICKED(1055, &CProEpiSetDlg::On4thPrograms)
ON_BN_CLICKED(1142, &CProEpiSetDlg::OnSave)
END_MESSAGE_MAP()

namespace {
const platform::TemplateRegistration kRegistration(CProEpiSetDlg::Template(),
                                                   platform::TemplateUse::Dialog);
}  // namespace

CProEpiSetDlg::CProEpiSetDlg(CWnd* pParent) : CDialog(Template(), pParent)
{
    platform::RegisterTemplate(Template());
}

void CProEpiSetDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1089, m_Prolog);
    DDX_Text(pDX, 1134, m_Epilog);
    DDX_Radio(pDX, 1141, m_ProgramKind);
}

void CProEpiSetDlg::ShowKind(int kind)
{
    const KindTexts k = TextsOf(kind);
    m_Prolog = ForEdit(*k.prolog);
    m_Epilog = ForEdit(*k.epilog);
}

BOOL CProEpiSetDlg::OnInitDialog()
{
    // The members are filled first because the base class, as in MFC, then copies them into the
    // controls.
    ShowKind(m_ProgramKind);
    return CDialog::OnInitDialog();
}

void CProEpiSetDlg::On2DPrograms()
{
    // Edits of the other kind not saved are dropped.
    UpdateData(TRUE);
    ShowKind(0);
    UpdateData(FALSE);
}

void CProEpiSetDlg::On4thPrograms()
{
    // This also brings the newly clicked radio into m_ProgramKind. Without it the
    // UpdateData(FALSE) below would set the radio back to the former kind.
    UpdateData(TRUE);
    ShowKind(1);
    UpdateData(FALSE);
}

bool CProEpiSetDlg::Save()
{
    UpdateData(TRUE);
    const KindTexts k = TextsOf(m_ProgramKind);
    const CString folder = tessarin::DataFolder();
    CString failed;
    auto store = [&](CString& global, const CString& edited, const char* file) {
        // The next job writes the new text even when its file cannot be written.
        global = Stored(edited);
        const CString path = platform::JoinPath(folder, file);
        if (platform::WriteWholeFileAtomic(path.GetString(), global.GetString())) return;
        // Collects the names for one message, for example "Prolog2D.txt, Epilog2D.txt" when both
        // writes fail.
        if (!failed.IsEmpty()) failed += ", ";
        failed += file;
    };
    // Both texts are stored whatever becomes of the first, so a failed prolog does not hold back
    // the epilog.
    store(*k.prolog, m_Prolog, k.prologFile);
    store(*k.epilog, m_Epilog, k.epilogFile);
    if (failed.IsEmpty()) return true;
    CString text;
    text.Format(
        "Could not save %s in %s.\nThe program uses the new text until it ends; the "
        "file keeps its previous text.",
        failed.GetString(), folder.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CProEpiSetDlg::OnSave()
{
    Save();
}

void CProEpiSetDlg::OnOK()
{
    // The result is not needed: Save has already shown its message, and the dialog closes with the
    // new texts in the globals either way.
    Save();
    EndDialog(IDOK);
}
