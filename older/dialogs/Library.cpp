/*
 * Keeps named sets of gear settings as .tpf files in a Library folder, one file per set, and lets
 * the user load, save or delete them from a dialog. The list is read from that folder, and load,
 * save and delete turn a name into a path through the same function. Values come from the designer
 * and go back to it through the entries of Involute(), so the dialog does not touch the designer
 * page itself. The last function installs this dialog and two calculators as entries the program
 * can call.
 */
#include "older/dialogs/Library.h"

#include <algorithm>
#include <filesystem>

#include "older/app/DialogSeam.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/BeltLength.h"
#include "older/dialogs/CalcMath.h"
#include "older/dialogs/GearCalc.h"
#include "older/dialogs/InvoluteAccess.h"
#include "older/dialogs/Pendulum.h"
#include "older/dialogs/ShaftDist.h"
#include "older/dialogs/Suggest.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/ui/DataExchange.h"

using platform::Ctl;

const platform::DialogTemplate& CLibrary::Template()
{
    static const platform::DialogTemplate t{IDD,
                                            "Load/Save Gear Settings",
                                            {
                                                {IDC_LIST, Ctl::ListBox, "Stored sets"},
                                                {IDC_NAME, Ctl::Edit, "Name"},
                                                {IDC_LOAD, Ctl::Button, "Load Selected"},
                                                {IDC_SAVE, Ctl::Button, "Save Current As"},
                                                {IDC_DELETE, Ctl::Button, "Delete Selected"},
                                                {IDCANCEL, Ctl::Button, "Cancel"},
                                            }};
    return t;
}

namespace {
// Registered while statics are initialised; the constructor uses the same table through
// Template().
const platform::TemplateRegistration kRegistration(CLibrary::Template());
}  // namespace

BEGIN_MESSAGE_MAP(CLibrary, CDialog)
ON_BN_CLICKED(CLibrary::IDC_LOAD, &CLibrary::OnLoadSelected)
ON_BN_CLICKED(CLibrary::IDC_SAVE, &CLibrary::OnSaveCurrentAs)
ON_BN_CLICKED(CLibrary::IDC_DELETE, &CLibrary::OnDeleteSelected)
END_MESSAGE_MAP()

CLibrary::CLibrary() : CDialog(Template()) {}

void CLibrary::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, libraryName);
}

CString CLibrary::Folder()
{
    // An installed hook decides where the data lives; without one the platform's default folder is
    // used. The path is worked out on each call, so a changed hook takes effect at once.
    const auto& hook = tessarina::DocHooks().dataFolder;
    const CString data = hook ? hook() : platform::DefaultDataFolder();
    return platform::JoinPath(data, "Library");
}

CString CLibrary::FileOf(const CString& name)
{
    // A typed name never leaves the library folder.
    return platform::JoinPath(Folder(), platform::SafeObjectFileName(name) + ".tpf");
}

std::vector<CString> CLibrary::StoredNames()
{
    // Listed by path: the process's current folder stays where it is.
    std::vector<CString> names;
    // The error_code forms do not throw: if the folder does not exist yet, ec is set, the loop
    // body never runs and the list is simply empty.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(Folder().GetString(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const CString file(it->path().filename().string().c_str());
        if (it->is_regular_file(ec) && platform::MatchesPattern(file, "*.tpf"))
            names.push_back(platform::TitleOf(file));
    }
    // A directory is read in no fixed order, so the names are sorted to keep the list steady
    // between calls.
    std::sort(names.begin(), names.end(),
              [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return names;
}

void CLibrary::FillList()
{
    platform::ControlState& list = Control(IDC_LIST);
    list.items = StoredNames();
    // The old index may point at another name once the items are replaced, so the selection is
    // dropped.
    list.sel = -1;
    Changed(IDC_LIST);
}

CString CLibrary::SelectedName()
{
    const platform::ControlState& list = Control(IDC_LIST);
    // With nothing selected the name comes back empty, which the callers' length test then
    // rejects.
    if (list.sel < 0 || list.sel >= static_cast<int>(list.items.size())) return CString();
    return list.items[static_cast<size_t>(list.sel)];
}

BOOL CLibrary::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillList();
    // Only a placeholder: OnSaveCurrentAs refuses it, so the user has to type a name before
    // saving.
    libraryName = "Untitled";
    UpdateData(FALSE);
    return TRUE;
}

void CLibrary::OnLoadSelected()
{
    const CString name = SelectedName();
    // Covers both no selection and names under three characters, the same minimum that saving asks
    // for: "ab" is refused, "abc" goes on.
    if (name.GetLength() <= 2) {
        AfxMessageBox("File Name Error");
        return;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(FileOf(name).GetString(), bytes)) {
        AfxMessageBox("File read error.");
        return;
    }
    // Read whole before anything reaches the designer.
    ParamSet set;
    switch (tessarina::ReadParamSetBytes(bytes, set)) {
        case tessarina::ParamSetRead::Short:
            AfxMessageBox("File read error.");
            return;
        case tessarina::ParamSetRead::WrongType:
            AfxMessageBox("Invalide File Type.");
            return;
        case tessarina::ParamSetRead::Ok:
            break;
    }
    // The set stays in the dialog after it closes, with m_loaded telling a load from a save, since
    // both end with IDOK.
    m_set = set;
    m_loaded = true;
    if (tessarina::Involute().apply) tessarina::Involute().apply(m_set);
    EndDialog(IDOK);
}

void CLibrary::OnSaveCurrentAs()
{
    if (!UpdateData(TRUE)) return;
    m_set = tessarina::Involute().values ? tessarina::Involute().values() : ParamSet();
    // Only an exact 1 counts as on; another value, such as 2, is stored as 0.
    for (int* flag : {&m_set.metric, &m_set.spokesOn, &m_set.epicyclic}) *flag = *flag == 1 ? 1 : 0;
    // "Untitled" is refused anywhere in the name, so "Untitled 2" does not pass either. The dialog
    // stays open for another try.
    if (libraryName.GetLength() < 3 || libraryName.Find("Untitled") >= 0) {
        AfxMessageBox("Set name for saved parameters.");
        return;
    }
    platform::CreateFolders(Folder());
    // Written beside the old set and renamed over it: a failed write keeps it.
    platform::AtomicFile file;
    bool ok = file.Open(FileOf(libraryName).GetString(),
                        CFile::modeCreate | CFile::modeWrite | CFile::typeBinary) != FALSE;
    if (ok) {
        try {
            CArchive ar(&file, CArchive::store);
            tessarina::WriteParamSet(ar, m_set);
            // The archive buffers its output, so it has to be closed before Commit; otherwise the
            // last bytes might not be in the file yet.
            ar.Close();
            ok = file.Commit();
        } catch (CException* e) {
            e->Delete();
            ok = false;
        }
        // Reached when writing threw or Commit failed; the archive is already gone by then, as it
        // lives inside the try block.
        if (!ok) file.Abort();
    }
    if (!ok) {
        AfxMessageBox("File open error.");
        return;
    }
    EndDialog(IDOK);
}

void CLibrary::OnDeleteSelected()
{
    const CString name = SelectedName();
    if (name.GetLength() <= 2) return;
    if (platform::Prompts().Message("Are you sure?", "Deleting File...", MB_YESNO) == IDYES) {
        std::error_code ec;
        std::filesystem::remove(FileOf(name).GetString(), ec);
    }
    // The list is read from disk again whatever the answer was, so a file that could not be
    // removed still shows up.
    FillList();
}

namespace tessarina {

void InstallLibraryAndCalculators()
{
    // The designer's calculators come with the program, their templates too.
    (void)CGearCalc::Template();
    (void)CShaftDist::Template();
    (void)CBeltLength::Template();
    DialogEntries& d = Dialogs();
    d.library = [] {
        CLibrary dlg;
        dlg.DoModal();
    };
    d.suggestGears = [](double centreDistance) {
        Suggest dlg;
        dlg.distance = centreDistance;
        dlg.m_metric = ProgramMetric();
        dlg.DoModal();
    };
    d.pendulum = [](double& length) {
        CPendulum dlg;
        dlg.m_metric = ProgramMetric();
        const int r = static_cast<int>(dlg.DoModal());
        // The caller's length changes only on OK; after a cancel it keeps its value, and the
        // returned result tells the two apart.
        if (r == IDOK) length = dlg.length;
        return r;
    };
}

}  // namespace tessarina
