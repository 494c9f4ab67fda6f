/*
 * Runs the life of the open project: reset, open, save, naming, output folder, spoke outline and
 * simulation reset. Opening goes through LoadProjectFile, which on success calls back into
 * OnNewDocument; that reset wipes path, title and modified flag, so the callers set them again
 * afterwards. The save commands meet in DoSave, which settles a path, has OnSaveDocument write it
 * through Serialize and only then adopts it. The title is both the text for the frame and the
 * source of the folder name, and one holding "Untitled" marks a project still to be named.
 */
#include "main/app/TessarinMentriDoc.h"

#include <cmath>

#include "main/app/AppGlobals.h"
#include "main/app/DocumentServices.h"
#include "main/app/DrawingFolders.h"
#include "main/app/ProjName.h"
#include "main/app/TessarinMentriApp.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/ui/FileDialog.h"

namespace {

constexpr double kTwoPi = 6.2831853076;
constexpr double kPi = 3.1415926538;
constexpr char kFilter[] = "Tessarin2  Files (*.tth)|*.tth||";
// NeedsProjectName looks for the word "Untitled" and RetitleUntitled compares the whole text, so a
// changed wording must keep that word in both titles.
constexpr char kUntitledMetric[] = "Untitled -  Metric Mode";
constexpr char kUntitledImperial[] = "Untitled -  Imperial Mode";

CString UntitledTitle()
{
    return g_bMetric ? kUntitledMetric : kUntitledImperial;
}

// What C3DDatabase::SetIdle does, until the database has it: drops the pending
// object and the placement and move pointers, and leaves the view idle.
void CancelPlacement(C3DDatabase& db)
{
    // Only the pending object is owned here and deleted; the other pointers are just cleared.
    // Nulling it keeps a second cancel from deleting it again.
    delete db.m_pPending;
    db.m_pPending = nullptr;
    db.m_pPlaceTarget = nullptr;
    db.m_pMoving = nullptr;
    db.m_pMoveTarget = nullptr;
    db.m_Candidates.RemoveAll();
    tessarin::View().mode = 0;
    ShowViewMessage("Engine in Idle State.", 0);
}

}  // namespace

namespace tessarin {

// An empty result means the name will do. The checks run on the name as typed; trimming only
// serves to find names made of blanks.
CString ProjectNameProblem(const CString& name)
{
    CString trimmed = name;
    trimmed.Trim();
    if (trimmed.IsEmpty()) return "Please enter a name for the project.";
    if (name.FindOneOf("/\\") >= 0) return "A project name cannot contain / or \\.";
    if (name.Find("..") >= 0) return "A project name cannot contain \"..\".";
    // The folder loses everything from the last ".", so a name can pass the checks above and still
    // leave nothing: ".v2" gives "" and is refused, while "Clock.v2" gives "Clock".
    CString folder = ProjectFolderName(name);
    folder.Trim();
    if (folder.IsEmpty()) return "A project name needs a name before its last \".\".";
    return CString();
}

// Only the last "." counts: "Clock.v2.1" gives "Clock.v2", and a title without one comes back
// whole.
CString ProjectFolderName(const CString& title)
{
    int dot = title.ReverseFind('.');
    return dot >= 0 ? title.Left(dot) : title;
}

CString DocumentTitleOf(const CString& path)
{
    CString name = platform::FileNameOf(path);
    // The extension matches in either case, so "Clock.TTH" becomes "Clock". The length test keeps
    // a file named just ".tth" from getting an empty title.
    if (name.GetLength() > 4 && name.Right(4).CompareNoCase(".tth") == 0)
        name = name.Left(name.GetLength() - 4);
    return name;
}

double NonNegativeMarkAngle(double angle)
{
    // NaN and infinity would pass through the sum below, so they become -1, the value
    // OnResetSimulation also stores for a marker that is not set.
    if (!std::isfinite(angle)) return -1.0;
    // Rounding up gives the fewest whole turns that reach 0 or more: for -7.0, 7.0 / 6.283 is
    // 1.11, so two turns are added and 5.566 results. Angles already above one turn are not
    // reduced.
    if (angle < 0.0) angle += kTwoPi * std::ceil(-angle / kTwoPi);
    return angle;
}

// Only neighbours in list order are compared, and the joint must match exactly in all four
// coordinates. Polylines A-B, B-C, C-D end as one: A, B, B, C, C, D.
void JoinSpokePolylines(CPolylineList& list)
{
    int k = 0;
    while (k < list.GetSize() - 1) {
        CArray<GLPoint>& a = *list.GetPolyline(k);
        CArray<GLPoint>& b = *list.GetPolyline(k + 1);
        if (a.GetSize() >= 2 && b.GetSize() >= 1) {
            const GLPoint& last = a[a.GetSize() - 1];
            const GLPoint& first = b[0];
            if (last.x == first.x && last.y == first.y && last.z == first.z && last.w == first.w) {
                for (int i = 0; i < b.GetSize(); ++i) a.Add(b[i]);
                list.RemoveAt(k + 1);
                // k stays put after a join, so the lengthened polyline is tested against the one
                // that has just moved up behind it. The references a and b must not be used after
                // RemoveAt.
                continue;
            }
        }
        ++k;
    }
}

}  // namespace tessarin

BEGIN_MESSAGE_MAP(CTessarinMentriDoc, CDocument)
ON_COMMAND(ID_FILE_SAVE, &CTessarinMentriDoc::OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CTessarinMentriDoc::OnFileSaveAs)
ON_COMMAND(ID_STL_IMPORT, &CTessarinMentriDoc::OnStlImport)
ON_COMMAND(ID_SIMULATE, &CTessarinMentriDoc::OnSimulate)
ON_COMMAND(ID_RESET_SIM, &CTessarinMentriDoc::OnResetSimulation)
ON_COMMAND(ID_MEASURE, &CTessarinMentriDoc::OnMeasure)
ON_COMMAND_RANGE(ID_COORD_X, ID_COORD_Z, &CTessarinMentriDoc::OnCoordinate)
ON_UPDATE_COMMAND_UI_RANGE(ID_COORD_X, ID_COORD_Z, &CTessarinMentriDoc::OnUpdateCoordinate)
ON_COMMAND(ID_RESET_DEFAULTS, &CTessarinMentriDoc::OnResetDefaults)
END_MESSAGE_MAP()

CTessarinMentriDoc::CTessarinMentriDoc()
    : m_SharedMem(m_Database, {[this] { SaveUndoSnapshot(); }, [this] { SetModifiedFlag(); }})
{
    // Set after the link exists, as the link's commands read it.
    g_pDoc = this;
}

CTessarinMentriDoc::~CTessarinMentriDoc()
{
    // A document constructed later may have taken over g_pDoc, so it is cleared only while it
    // still points here.
    if (g_pDoc == this) g_pDoc = nullptr;
}

void CTessarinMentriDoc::SetTitle(const char* title)
{
    m_strTitle = title;
    tessarin::DocServices().RefreshTitle();
}

void CTessarinMentriDoc::SetPathName(const char* path, BOOL bAddToMRU)
{
    m_strPathName = path;
    // The title follows the file name, so any earlier project name is replaced. Undo passes FALSE
    // for bAddToMRU and puts its own title back afterwards.
    SetTitle(tessarin::DocumentTitleOf(m_strPathName));
    if (bAddToMRU)
        if (auto* app = CTessarinMentriApp::Current()) app->AddToRecentFileList(path);
}

// Also runs inside every successful load, by way of TakeLoadedProject, so whatever is reset here
// is reset on open, recovery, undo and redo too. A caller that wants to keep the path or title
// must copy it beforehand, as ReloadSnapshot does.
BOOL CTessarinMentriDoc::OnNewDocument()
{
    auto& sv = tessarin::DocServices();
    // The framework's reset.
    DeleteContents();
    m_strPathName.Empty();
    m_bModified = FALSE;

    if (sv.InMillingMode()) sv.ReturnToDesign();
    sv.ClearWorkbenches();
    sv.LoadToolTable();
    g_Origin = g_ProfileSettings.GetInt("Origin", 3);
    sv.ClearInfoDisplay();
    // Placement is cancelled before RemoveAllObjects below, so the placement and move pointers are
    // already null when the objects go.
    CancelPlacement(m_Database);
    sv.ToggleSimulation(1);
    // Straight into the field: the frame is not told.
    m_strTitle = UntitledTitle();
    m_Database.RemoveAllObjects();
    sv.FillTree(0);
    m_SceneMin = GLPoint(-1.0, -1.0, -1.0, 0.0);
    m_SceneMax = GLPoint(1.0, 1.0, 1.0, 0.0);
    int spoke = sv.SelectedSpoke();
    // Only styles above 8 have their shape read from a drawing here; for the others m_SpokeShape
    // stays as it was.
    if (spoke > 8) LoadSpokeShape(spoke);
    sv.SelectSpoke(spoke);
    sv.ShowPropertiesTab(false);
    // Once per run only: undo and redo come through this function as well, and clearing the
    // snapshots each time would delete the very files they step through.
    if (g_bFirstNewProject) {
        ClearUndoFiles();
        sv.ShowToolsTab();
    }
    g_bFirstNewProject = false;
    sv.RemoveMissingBenchObjects();
    return TRUE;
}

BOOL CTessarinMentriDoc::OnOpenDocument(const char* lpszPathName)
{
    // Nothing is reset until the whole file has been read and checked; only a
    // document that never had a project (a bad file named at start-up) gets
    // its empty one.
    if (!LoadProjectFile(lpszPathName)) {
        // The title is empty only until the first OnNewDocument, so it tells a start-up failure
        // from a failed open over a live project.
        if (m_strTitle.IsEmpty()) OnNewDocument();
        return FALSE;
    }
    m_bModified = FALSE;
    // The load has emptied the path and made the title untitled, so both are set after it.
    SetPathName(lpszPathName, TRUE);
    return TRUE;
}

// The path stays empty and the title untitled after the load, so the next save asks for a name
// instead of writing over the snapshot. The title was put straight into its field, hence the
// explicit refresh.
BOOL CTessarinMentriDoc::RecoverSnapshot(const char* path)
{
    if (!LoadProjectFile(path)) return FALSE;
    SetModifiedFlag(TRUE);
    tessarin::DocServices().RefreshTitle();
    return TRUE;
}

BOOL CTessarinMentriDoc::OnSaveDocument(const char* lpszPathName)
{
    platform::AtomicFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &fe)) {
        CString msg;
        msg.Format("Cannot save the project as %s.", lpszPathName);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        // Closing inside the try matters: buffered data is written out here, and a failure at this
        // point must lead to Abort, not to Commit.
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        CString msg;
        msg.Format("Failed to save the project %s; the file on disk is unchanged.", lpszPathName);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!file.Commit()) {
        CString msg;
        msg.Format("Failed to save the project %s; the file on disk is unchanged.", lpszPathName);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Cleared only after the commit, so each failure above leaves the project marked as modified.
    m_bModified = FALSE;
    return TRUE;
}

// A null or empty path means the user is asked for one. The path is copied first, since DoFileSave
// passes the buffer of m_strPathName, which SetPathName later assigns to.
BOOL CTessarinMentriDoc::DoSave(const char* lpszPathName, BOOL bReplace)
{
    CString path = lpszPathName ? lpszPathName : "";
    if (path.IsEmpty()) {
        // Nothing is made on disk before the user has chosen: a cancelled name
        // or file question leaves the data folder as it was.
        if (NeedsProjectName() && !AskProjectName()) return FALSE;
        CString folder =
            platform::JoinPath(tessarin::DataFolder(), tessarin::ProjectFolderName(m_strTitle)) +
            "/";
        // The dialog starts in the folder of the present file, else in the project's folder if it
        // exists, else in the data folder.
        if (!m_strPathName.IsEmpty())
            folder = platform::FolderOf(m_strPathName);
        else if (!platform::FolderExists(folder))
            folder = tessarin::DataFolder();
        CFileDialog dlg(FALSE, "tth", tessarin::ProjectFolderName(m_strTitle) + ".tth",
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
        dlg.m_ofn.lpstrInitialDir = folder;
        if (dlg.DoModal() != IDOK) return FALSE;
        path = dlg.GetPathName();
        platform::CreateFolders(platform::FolderOf(path));  // chosen: now it may be made
    }
    if (!OnSaveDocument(path)) return FALSE;
    // Adopted only after a successful write, so a failed Save As keeps the old path and title.
    if (bReplace) SetPathName(path, TRUE);
    // Called for its effect of creating the folder. It runs after SetPathName so that the new
    // title names it: saving as "Clock.tth" gives the folder "Clock".
    GetProjectFolder();  // the project's outputs go there
    return TRUE;
}

BOOL CTessarinMentriDoc::DoFileSave()
{
    return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString(), TRUE);
}

BOOL CTessarinMentriDoc::AskSaveModified()
{
    return AskToSave("Project Modified..Save?", [this] {
        tessarin::DocServices().StopSimulationFlag();
        return DoFileSave();
    });
}

BOOL CTessarinMentriDoc::SaveModified()
{
    return AskSaveModified();
}

void CTessarinMentriDoc::OnFileSave()
{
    tessarin::DocServices().StopSimulationFlag();
    DoFileSave();
}

void CTessarinMentriDoc::OnFileSaveAs()
{
    tessarin::DocServices().StopSimulationFlag();
    DoSave(nullptr, TRUE);
}

void CTessarinMentriDoc::RetitleUntitled()
{
    // Whole titles are compared, so a name typed by the user that merely contains "Untitled" is
    // left alone. The frame is not told.
    if (m_strTitle == kUntitledMetric || m_strTitle == kUntitledImperial)
        m_strTitle = UntitledTitle();
}

bool CTessarinMentriDoc::NeedsProjectName() const
{
    return m_strTitle.Find("Untitled") >= 0 || !tessarin::ProjectNameProblem(m_strTitle).IsEmpty();
}

CString CTessarinMentriDoc::GetProjectFolder()
{
    // The answer is not checked, as a folder is returned even after a cancel. A new project then
    // keeps "Untitled -  Metric Mode", which has no "." and becomes the folder name as it stands.
    if (NeedsProjectName()) AskProjectName();
    CString name = tessarin::ProjectFolderName(m_strTitle);
    // A title that still cannot name a folder (the question was cancelled on
    // a bad name) keeps outputs in the data folder itself, never above it.
    if (!tessarin::ProjectNameProblem(m_strTitle).IsEmpty() && m_strTitle.Find("Untitled") < 0)
        name = "Untitled";
    CString folder = platform::JoinPath(tessarin::DataFolder(), name) + "/";
    platform::CreateFolders(folder);
    return folder;
}

BOOL CTessarinMentriDoc::AskProjectName()
{
    CProjName dlg;
    // The project's own name, never the "Untitled -  Imperial Mode" title.
    dlg.m_Name = NeedsProjectName() ? CString() : m_strTitle;
    const bool named = dlg.DoModal() == IDOK;
    if (named) m_strTitle = dlg.m_Name;
    tessarin::DocServices().RefreshTitle();
    return named ? TRUE : FALSE;
}

void CTessarinMentriDoc::LoadSpokeShape(int style)
{
    auto& sv = tessarin::DocServices();
    const CString path =
        tessarin::FindDrawing("Spokes", platform::JoinPath(platform::ResourceFolder(), "Spokes"),
                              sv.SpokeName(style), ".dxf");
    // The old shape is emptied before the read, so a failed load does not leave the previous
    // style's outline behind.
    for (int i = 0; i < m_SpokeShape.GetSize(); ++i) m_SpokeShape.GetPolyline(i)->RemoveAll();
    if (!sv.ReadDxfPolylines(path, m_SpokeShape)) {
        ShowViewMessage("Spoke Load Failure.", 0x8F);
        return;
    }
    // Empty polylines go before the joining, which compares direct neighbours only: an empty one
    // between two matching ends would keep them apart.
    m_SpokeShape.RemoveEmpty();
    tessarin::JoinSpokePolylines(m_SpokeShape);
}

// Works in separate passes over all objects: angles to zero, markers to -1, then new marks. The
// passes must not be merged, because a master writes into slot 0 of its slaves, and a slave later
// in the list would have that mark wiped again.
void CTessarinMentriDoc::OnResetSimulation()
{
    CArray<C3DObject*>& objs = m_Database.m_Objects;
    for (int i = 0; i < objs.GetSize(); ++i) {
        C3DObject* o = objs[i];
        o->m_Angle = 0.0;
        o->m_OutputAngle = 0.0;
        o->m_PrevPawlAngle = 0.0;
        if (o->m_Type == 9) o->m_MotionParams[0] = 0.0;
    }
    m_Database.RotateSelected(0.0);
    tessarin::DocServices().PostModuleReset();
    for (int i = 0; i < objs.GetSize(); ++i)
        for (double& m : objs[i]->m_MarkerAngles) m = -1.0;

    int mark = 0;
    for (int i = 0; i < objs.GetSize(); ++i) {
        C3DObject* master = objs[i];
        if (master->m_Type != 0) continue;
        int given = 0;
        // Slots 1 to 4 of a master hold the marks of its first four slaves; slot 0 is for an
        // object's own mark towards its master. Links of another kind, or whose name is not found,
        // use up no slot.
        for (int k = 0; k < master->m_Slaves.GetSize() && given < 4; ++k) {
            const CSlaveLink& link = master->m_Slaves[k];
            if (link.m_Kind != 0) continue;
            C3DObject* slave = m_Database.FindObject(link.m_Name);
            if (!slave) continue;
            ++given;
            master->m_MarkerAngles[given] =
                tessarin::NonNegativeMarkAngle(slave->m_Phase - master->m_Angle);
            master->m_MarkerColours[given] = mark;
            slave->m_MarkerColours[0] = mark;
            // The slave's mark lies half a turn from its phase. With both angles at 0 and a phase
            // of 1.0, the master gets 1.0 and the slave -(3.1416 - 1.0) = -2.1416, raised to
            // 4.1416.
            slave->m_MarkerAngles[0] =
                tessarin::NonNegativeMarkAngle(-(kPi - slave->m_Phase) - slave->m_Angle);
            // Both ends of a pair share one number, and it rises per pair across all masters, so
            // no two pairs get the same one.
            ++mark;
        }
    }
    RedrawView(false);
}

void CTessarinMentriDoc::OnStlImport()
{
    // The file is chosen and read before the save question and the reset, so
    // a cancel anywhere keeps the open project.
    tessarin::ImportStlIntoDocument(m_FileLoader, *this);
}

void CTessarinMentriDoc::OnSimulate()
{
    tessarin::DocServices().ToggleSimulation(0);
}

void CTessarinMentriDoc::OnMeasure()
{
    tessarin::DocServices().StartMeasure();
}

void CTessarinMentriDoc::OnResetDefaults()
{
    CTessarinMentriApp::ResetAllDefaults();
}
