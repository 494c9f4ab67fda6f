/*
 * Runs the program from command line to exit and handles the file commands for its single
 * document. SetCommandLine comes first, then StartBeforeWindows, InitInstance and at the end
 * ExitInstance. StartBeforeWindows settles whether this copy runs at all; InitInstance then fills
 * the service slots, makes the document and has the host build the window. Opening a file loads it
 * into the same document object, so the file commands ask about unsaved changes first.
 */
#include "companion/frame/PlumoApp.h"

#include <cstdio>

#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/frame/AboutDlg.h"
#include "companion/frame/DesktopRegistration.h"
#include "companion/frame/DialogSlots.h"
#include "companion/frame/ExchangeSlots.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/RecentFileList.h"

namespace {

CPlumoApp* g_current = nullptr;
constexpr char kInstanceName[] = "ZarnIsRunning";
constexpr int kRecentFiles = 4;

// The framework's switches: "-x" or "/x", any case.
bool IsSwitch(const CString& arg, std::initializer_list<const char*> names)
{
    if (arg.GetLength() < 2 || (arg[0] != '-' && arg[0] != '/')) return false;
    // Two dashes count as one: "--embedding" and "/Embedding" both become the bare name, compared
    // without regard to case.
    CString name = arg.Mid(arg[1] == '-' ? 2 : 1);
    for (const char* n : names)
        if (name.CompareNoCase(n) == 0) return true;
    return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPlumoApp, CCmdTarget)
ON_COMMAND(ID_FILE_NEW, &CPlumoApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CPlumoApp::OnFileOpen)
ON_COMMAND(ID_FILE_SAVE, &CPlumoApp::OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CPlumoApp::OnFileSaveAs)
ON_COMMAND(ID_APP_ABOUT, &CPlumoApp::OnAppAbout)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CPlumoApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CPlumoApp::CPlumoApp()
{
    g_current = this;
}

CPlumoApp::~CPlumoApp()
{
    if (platform::AppCommandTarget() == this) platform::SetAppCommandTarget(nullptr);
    // The document is destroyed while Current() can still return this object, in case its teardown
    // asks for the application.
    m_pDocument.reset();
    if (g_current == this) g_current = nullptr;
}

CPlumoApp* CPlumoApp::Current()
{
    return g_current;
}

// Starts from a clean state on each call. The first argument that is neither a known switch nor
// begins with a dash becomes the file to open; unknown dash switches are ignored. A leading slash
// is allowed, since an absolute path such as /tmp/a.zarn has one.
void CPlumoApp::SetCommandLine(std::vector<CString> args)
{
    m_args = std::move(args);
    m_bEmbedding = m_bUnregister = false;
    m_fileToOpen.Empty();
    for (const CString& a : m_args) {
        if (IsSwitch(a, {"Embedding", "Automation"}))
            m_bEmbedding = true;
        else if (IsSwitch(a, {"Unregister", "Unregserver"}))
            m_bUnregister = true;
        else if (!a.IsEmpty() && a[0] != '-' && m_fileToOpen.IsEmpty())
            m_fileToOpen = a;
    }
}

bool CPlumoApp::TakeInstanceLock()
{
    // A lock already held is kept, so asking twice does not make this copy compete with itself.
    if (m_lock && m_lock->Held()) return true;
    m_lock = std::make_unique<platform::InstanceLock>(kInstanceName);
    return m_lock->TryAcquire();
}

void CPlumoApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_pRecentFileList = std::make_unique<CRecentFileList>(0, "Recent File List", "File%d",
                                                          static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
}

// Returns false when the program should end without a window: a second copy and an unregister run
// leave exit code 0, an embedding request 1. A repeated call after success returns at once, so it
// may run ahead of InitInstance, which calls it again. The lock comes before everything else, so a
// second copy touches neither settings nor file type.
bool CPlumoApp::StartBeforeWindows()
{
    if (m_bStarted) return true;
    m_exitCode = 0;
    // A second copy ends silently and leaves the running one alone.
    if (!TakeInstanceLock()) return false;
    // The key must be set before LoadStdProfileSettings reads the recent files from the settings.
    platform::SettingsStore::SetCurrentKey("Radez");
    if (m_bEmbedding) {
        // Nothing here can serve an embedding or automation client: say so
        // rather than stay behind as an invisible process.
        std::fprintf(stderr, "zarn: no OLE server on this system; nothing to embed or automate\n");
        m_exitCode = 1;
        return false;
    }
    if (m_bUnregister) {
        zarn::UnregisterFileType();
        return false;
    }
    zarn::RegisterFileType(platform::JoinPath(platform::ExecutableFolder(), "zarn"));
    LoadStdProfileSettings(kRecentFiles);
    m_bStarted = true;
    return true;
}

// The slots are filled before the document exists, so it can use them from the start. The document
// is made before the window that shows it, and the file is loaded before the window is shown.
// Without a host no window is made. On a failure after the start, m_bStarted stays true and
// ExitInstance still cleans up.
BOOL CPlumoApp::InitInstance()
{
    if (!StartBeforeWindows()) return FALSE;
    platform::SetAppCommandTarget(this);
    GetPlumoServices().AddToRecentFiles = [](const CString& path) {
        if (CPlumoApp* app = CPlumoApp::Current()) app->AddToRecentFileList(path);
    };
    zarn::FillDialogSlots();
    zarn::FillExchangeSlots();
    m_pDocument = std::make_unique<CPlumoDoc>();
    if (m_pHost && !m_pHost->CreateMainWindow(*m_pDocument)) {
        m_exitCode = 1;
        return FALSE;
    }
    if (!ProcessShellCommand()) {
        m_exitCode = 1;
        return FALSE;
    }
    if (m_pHost) m_pHost->ShowMainWindow();
    return TRUE;
}

BOOL CPlumoApp::ProcessShellCommand()
{
    // Without a file argument, a failed new document fails the start.
    if (m_fileToOpen.IsEmpty()) return m_pDocument->OnNewDocument();
    // A file that cannot be read leaves an empty drawing and its message; the
    // program still starts.
    if (!OpenDocumentFile(m_fileToOpen, false)) m_pDocument->OnNewDocument();
    return TRUE;
}

int CPlumoApp::ExitInstance()
{
    // The list exists only after a full start, so a copy that ended early does not overwrite the
    // saved one.
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
    if (platform::AppCommandTarget() == this) platform::SetAppCommandTarget(nullptr);
    if (m_bStarted) {
        GetPlumoServices().AddToRecentFiles = nullptr;
        zarn::ClearDialogSlots();
        zarn::ClearExchangeSlots();
    }
    // The document goes before the lock, so another copy cannot start while this one still holds
    // its drawing.
    m_pDocument.reset();
    m_lock.reset();
    m_bStarted = false;
    return m_exitCode;
}

// Returns null when there is no document, the user refuses at the save question, or the file
// cannot be opened. Callers that have already asked pass false for askSave to avoid a second
// question.
CPlumoDoc* CPlumoApp::OpenDocumentFile(const char* path, bool askSave)
{
    if (!m_pDocument) return nullptr;
    if (askSave && !m_pDocument->SaveModified()) return nullptr;
    return m_pDocument->OnOpenDocument(path) ? m_pDocument.get() : nullptr;
}

void CPlumoApp::AddToRecentFileList(const char* path)
{
    if (!m_pRecentFileList) return;
    m_pRecentFileList->Add(path);
    m_pRecentFileList->WriteList();
}

void CPlumoApp::OnFileNew()
{
    if (!m_pDocument || !m_pDocument->SaveModified()) return;
    m_pDocument->OnNewDocument();
}

void CPlumoApp::OnFileOpen()
{
    if (!m_pDocument || !m_pDocument->SaveModified()) return;
    CFileDialog dlg(TRUE, "zarn", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "Zarn Files (*.zarn)|*.zarn||");
    // The dialog starts in the folder of the current drawing, or in the work folder when the
    // drawing has no path yet.
    const CString folder = m_pDocument->GetPathName().IsEmpty()
                               ? g_PlumoWorkFolder
                               : platform::FolderOf(m_pDocument->GetPathName());
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    OpenDocumentFile(dlg.GetPathName(), false);
}

void CPlumoApp::OnFileSave()
{
    if (!m_pDocument) return;
    if (m_pDocument->GetPathName().IsEmpty()) return OnFileSaveAs();
    m_pDocument->OnSaveDocument(m_pDocument->GetPathName());
}

void CPlumoApp::OnFileSaveAs()
{
    if (!m_pDocument) return;
    const CString path = ChooseSavePath(m_pDocument->GetTitle());
    if (path.IsEmpty() || !m_pDocument->OnSaveDocument(path)) return;
    // The path is taken over only after the save succeeded; a failed or cancelled one keeps the
    // old name.
    m_pDocument->SetPathName(path);
}

BOOL CPlumoApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList) return FALSE;
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    const CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty()) return TRUE;
    // An entry is dropped only if opening failed and the file is gone. A refused save question or
    // an unreadable file leaves it in the list.
    if (!OpenDocumentFile(path) && !platform::FileExists(path)) {
        m_pRecentFileList->Remove(index);
        m_pRecentFileList->WriteList();
    }
    return TRUE;
}

void CPlumoApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
