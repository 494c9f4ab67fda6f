/*
 * Takes the program from start to exit around a single document. InitInstance admits one running
 * copy, and a second one hands its file over and quits. Files from the command line, the menus,
 * the recent list and other copies all reach the document through OpenDocumentFile. The
 * ProgramRunning setting is written at start and cleared by ExitInstance, so finding it still set
 * tells the next start that a run ended badly.
 */
#include "main/app/TessarinMentriApp.h"

#include <unistd.h>

#include <filesystem>

#include "main/app/AboutDlg.h"
#include "main/app/AppGlobals.h"
#include "main/app/Options.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/controls/NumericSymbols.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/InstanceMailbox.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/RecentFileList.h"

namespace {

CTessarinMentriApp* g_current = nullptr;
// Set by InitInstance from the crash check and read through KeepUndoFiles.
bool g_keepUndo = false;
// The single-instance lock's name, also the hand-over mailbox's.
constexpr char kInstanceName[] = "TessarinIsRunning";

constexpr char kCrashQuestion[] =
    "Improper Shutdown detected. Do you wish to reset all \r  defaults in an effort to stop "
    "crashing? \r This may not be required and you should answer NO the first time you see this "
    "message.";

}  // namespace

namespace tessarin {
bool KeepUndoFiles()
{
    return g_keepUndo;
}
void SetKeepUndoFiles(bool keep)
{
    g_keepUndo = keep;
}
}  // namespace tessarin

BEGIN_MESSAGE_MAP(CTessarinMentriApp, CCmdTarget)
ON_COMMAND(ID_FILE_NEW, &CTessarinMentriApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CTessarinMentriApp::OnFileOpen)
ON_COMMAND(ID_FILE_NEW_FRAME, &CTessarinMentriApp::OnFileNewFrame)
ON_COMMAND(ID_APP_ABOUT, &CTessarinMentriApp::OnAppAbout)
ON_COMMAND(ID_OPTIONS, &CTessarinMentriApp::OnOptions)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CTessarinMentriApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CTessarinMentriApp::CTessarinMentriApp()
{
    g_current = this;
}

CTessarinMentriApp::~CTessarinMentriApp()
{
    // Covers an application destroyed without ExitInstance. The document goes while g_current is
    // still set, so Current keeps working during its destruction.
    if (platform::AppCommandTarget() == this) platform::SetAppCommandTarget(nullptr);
    m_pDocument.reset();
    if (g_current == this) g_current = nullptr;
}

CTessarinMentriApp* CTessarinMentriApp::Current()
{
    return g_current;
}

bool CTessarinMentriApp::TakeInstanceLock()
{
    // The lock object stays in m_lock even when the attempt fails, which is why InitInstance asks
    // Held rather than testing the pointer alone.
    m_lock = std::make_unique<platform::InstanceLock>(kInstanceName);
    return m_lock->TryAcquire();
}

CString CTessarinMentriApp::ApplyWorkingFolder(const CString& exePath)
{
    // A development tree keeps the folder the program was started in.
    if (exePath.Find("MyProjects") < 0) {
        // The last part of the path is dropped: /opt/x/Tessarin2 makes /opt/x the working folder.
        CString folder = platform::FolderOf(exePath);
        if (!folder.IsEmpty() && chdir(folder) != 0) {
            // Stay where we are: the base folder is then the start folder.
        }
    }
    char buf[4096];
    // Returns the folder really in force, whether or not the change worked, and an empty string
    // when it cannot be read or does not fit the buffer.
    return getcwd(buf, sizeof buf) ? CString(buf) : CString();
}

bool CTessarinMentriApp::CheckCrashFlag()
{
    // A setting that was never written reads as 0, so a first start does not count as a crash.
    if (g_ProfileSettings.GetInt("ProgramRunning", 0) == 0) return false;
    // Either answer still reports the crash to the caller; a yes only adds the reset.
    if (AfxMessageBox(kCrashQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) DeleteRegistryKeyTree();
    return true;
}

void CTessarinMentriApp::MarkRunning()
{
    g_ProfileSettings.SetInt("ProgramRunning", 1);
    // Remembers that this run owns the flag, for ExitInstance.
    m_bWroteRunning = true;
}

void CTessarinMentriApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_pRecentFileList = std::make_unique<CRecentFileList>(0, "Recent File List", "File%d",
                                                          static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
}

BOOL CTessarinMentriApp::InitInstance()
{
    // The caller may have taken the lock already with TakeInstanceLock; it is then not tried a
    // second time.
    if (!(m_lock && m_lock->Held()) && !TakeInstanceLock()) {
        PassToRunningCopy();
        return FALSE;  // quit silently
    }
    // Comes before the crash check, whose reset deletes whatever key is current.
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
    g_NumericSymbols.Load();  // before any window: the numeric edits read it
    ApplyWorkingFolder(platform::JoinPath(platform::ExecutableFolder(), "Tessarin2"));
    // Must run before MarkRunning, which sets the very flag read here; the other way round every
    // start would look like a crash.
    m_bCrashed = CheckCrashFlag();
    // The crashed run's snapshots stay until the user could take its work back.
    tessarin::SetKeepUndoFiles(m_bCrashed);
    MarkRunning();
    LoadStdProfileSettings(6);
    platform::SetAppCommandTarget(this);
    // Made before the window, because the host takes the document by reference. Without a host the
    // start goes on with no window.
    m_pDocument = std::make_unique<CTessarinMentriDoc>();
    if (m_pHost && !m_pHost->CreateMainWindow(*m_pDocument)) return FALSE;
    if (!ProcessShellCommand()) return FALSE;
    // Opened once the document exists and the command line has been dealt with; until then
    // ServeHandOver returns 0.
    m_mailbox = std::make_unique<platform::InstanceMailbox>(kInstanceName);
    m_mailbox->Listen();
    if (m_pHost) m_pHost->ShowMainWindow();
    if (m_bCrashed) OfferCrashRecovery();
    return TRUE;
}

namespace {
CString CommandLineFile(const std::vector<CString>& args)
{
    // The first argument that is neither empty nor an option wins: -x a.tth b.tth gives a.tth, and
    // b.tth is ignored.
    for (const CString& a : args)
        if (!a.IsEmpty() && a[0] != '-') return a;
    return CString();
}
}  // namespace

bool CTessarinMentriApp::PassToRunningCopy() const
{
    const CString file = CommandLineFile(m_args);
    if (file.IsEmpty()) return false;
    std::error_code ec;
    // The running copy has its own working folder, so a relative name would mean another file
    // there. InitInstance calls this before ApplyWorkingFolder, so the name is still resolved
    // against the folder this copy was started in.
    const std::filesystem::path full = std::filesystem::absolute(file.str(), ec);
    if (ec) return false;
    return platform::InstanceMailbox(kInstanceName).Send(CString(full.string()));
}

int CTessarinMentriApp::ServeHandOver()
{
    // The save question runs a modal loop in which the timer comes again.
    if (!m_mailbox || m_bServing) return 0;
    m_bServing = true;
    const std::vector<CString> files = m_mailbox->Receive();
    // The files open one after another in the same document, each after its own save question, so
    // the last one opened stays. A refused or failed file does not stop the next.
    for (const CString& f : files) OpenDocumentFile(f, true);
    m_bServing = false;
    // Counts the files received, not those that opened.
    return static_cast<int>(files.size());
}

BOOL CTessarinMentriApp::ProcessShellCommand()
{
    const CString file = CommandLineFile(m_args);
    // Failing to make an empty project ends the start, unlike a file that fails to open.
    if (file.IsEmpty()) return m_pDocument->OnNewDocument();
    // A file that cannot be read leaves an empty project and its message; the
    // program still starts.
    OpenDocumentFile(file, false);
    return TRUE;
}

void CTessarinMentriApp::OfferCrashRecovery()
{
    CString newest = tessarin::NewestUndoSnapshot();
    if (newest.IsEmpty()) return;
    CString q;
    q.Format(
        "The last session did not end cleanly. Its newest undo snapshot is kept in\r%s\r"
        "Open it now?",
        newest.GetString());
    if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) == IDYES) m_pDocument->RecoverSnapshot(newest);
}

int CTessarinMentriApp::ExitInstance()
{
    // Only the run that set the flag clears it: a second copy that quit at the
    // lock must not hide a crash of the first.
    if (m_bWroteRunning) {
        // A run that never gets here leaves the flag at 1 for the next start to find.
        g_ProfileSettings.SetInt("ProgramRunning", 0);
        m_bWroteRunning = false;
    }
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
    if (platform::AppCommandTarget() == this) platform::SetAppCommandTarget(nullptr);
    m_pDocument.reset();
    m_mailbox.reset();
    // Released last, so that no other copy can start while this one is still writing its settings
    // and closing its document.
    m_lock.reset();
    return 0;
}

// Null means no document, a save question that was not settled, or a failed open; callers cannot
// tell which. The returned pointer stays owned by the application.
CTessarinMentriDoc* CTessarinMentriApp::OpenDocumentFile(const char* path, bool askSave)
{
    if (!m_pDocument) return nullptr;
    if (askSave && !m_pDocument->SaveModified()) return nullptr;
    return m_pDocument->OnOpenDocument(path) ? m_pDocument.get() : nullptr;
}

void CTessarinMentriApp::AddToRecentFileList(const char* path)
{
    if (!m_pRecentFileList) return;
    m_pRecentFileList->Add(path);
    // Written at once rather than only at exit, so the list survives a crash.
    m_pRecentFileList->WriteList();
}

void CTessarinMentriApp::OnFileNew()
{
    if (!m_pDocument) return;
    // Asked before anything is changed, so a cancel leaves the open project as it was.
    if (!m_pDocument->SaveModified()) return;
    m_pDocument->SetTitle("");
    m_pDocument->OnNewDocument();
}

void CTessarinMentriApp::OnFileOpen()
{
    CFileDialog dlg(TRUE, "tth", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "Tessarin2  Files (*.tth)|*.tth||");
    // Where the user looks: the open project's folder, else the data folder.
    CString folder = tessarin::DataFolder();
    if (m_pDocument && !m_pDocument->GetPathName().IsEmpty())
        folder = platform::FolderOf(m_pDocument->GetPathName());
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    OpenDocumentFile(dlg.GetPathName());
}

void CTessarinMentriApp::OnFileNewFrame()
{
    if (!m_pDocument || !m_pDocument->SaveModified()) return;
    m_pDocument->SetTitle("");
    if (!m_pDocument->OnNewDocument()) AfxMessageBox("Failed to create empty document.");
}

BOOL CTessarinMentriApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList) return FALSE;
    // The first id of the range gives index 0, the next one 1.
    int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty()) return TRUE;
    // A null result may just be a cancelled save question, so the entry is dropped only when its
    // file is really gone.
    if (!OpenDocumentFile(path) && !platform::FileExists(path)) {
        m_pRecentFileList->Remove(index);
        m_pRecentFileList->WriteList();
    }
    return TRUE;
}

void CTessarinMentriApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

void CTessarinMentriApp::OnOptions()
{
    COptions dlg;
    dlg.DoModal();
}

void CTessarinMentriApp::ResetAllDefaults()
{
    if (AfxMessageBox(" Do you wish to reset all \r  defaults?", MB_YESNO | MB_ICONQUESTION) ==
        IDYES)
        DeleteRegistryKeyTree();
}

BOOL CTessarinMentriApp::DeleteRegistryKeyTree()
{
    return platform::SettingsStore::Current().DeleteKey() ? TRUE : FALSE;
}
