#pragma once
// The main program's application object: one instance, the settings key, the
// crash flag, the recent files, the command line, the main window and the
// clean exit.
#include <memory>
#include <vector>

#include "platform/core/InstanceLock.h"
#include "platform/core/InstanceMailbox.h"
#include "platform/ui/CmdTarget.h"

class CTessarinMentriDoc;
class CRecentFileList;

namespace tessarin {

// What the program's window side does for the application object; without
// one (tests) the application runs with its document only.
class AppWindowHost {
public:
    virtual ~AppWindowHost() = default;
    // Creates the main frame and its view for the document.
    virtual bool CreateMainWindow(CTessarinMentriDoc& doc) = 0;
    // Shows it and lets it take dropped files.
    virtual void ShowMainWindow() = 0;
};

// Whether undo snapshots must stay: set after a run that did not end cleanly,
// so its work is not wiped before the user could take it back.
bool KeepUndoFiles();
void SetKeepUndoFiles(bool keep);
// The newest "BK%d.dat" of the data folder's TempData, or empty.
CString NewestUndoSnapshot();
}  // namespace tessarin

constexpr UINT ID_FILE_NEW_FRAME = 57613;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_OPTIONS = 329;

class CTessarinMentriApp : public CCmdTarget {
public:
    CTessarinMentriApp();
    ~CTessarinMentriApp() override;
    CTessarinMentriApp(const CTessarinMentriApp&) = delete;
    CTessarinMentriApp& operator=(const CTessarinMentriApp&) = delete;

    // The application object in force (the last constructed), or null.
    static CTessarinMentriApp* Current();

    void SetCommandLine(std::vector<CString> args) { m_args = std::move(args); }
    void SetWindowHost(tessarin::AppWindowHost* host) { m_pHost = host; }

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // Steps of InitInstance, in order.
    bool TakeInstanceLock();
    static CString ApplyWorkingFolder(const CString& exePath);
    // Asks the crash question when the flag is set; true when it was.
    bool CheckCrashFlag();
    void MarkRunning();
    void LoadStdProfileSettings(UINT nMaxMRU);
    BOOL ProcessShellCommand();
    void OfferCrashRecovery();

    // A second start hands the file of its command line to the running copy
    // (true when it took it); the running copy opens each handed file after
    // the save question. ServeHandOver returns how many came in.
    bool PassToRunningCopy() const;
    int ServeHandOver();

    // Commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileNewFrame();
    void OnAppAbout();
    void OnOptions();
    BOOL OnOpenRecentFile(UINT nID);
    // File Open, a dropped file and the command line end here.
    CTessarinMentriDoc* OpenDocumentFile(const char* path, bool askSave = true);
    void AddToRecentFileList(const char* path);
    CRecentFileList* RecentFiles() const { return m_pRecentFileList.get(); }

    static void ResetAllDefaults();
    static BOOL DeleteRegistryKeyTree();

    CTessarinMentriDoc* GetDocument() const { return m_pDocument.get(); }
    bool CrashedLastTime() const { return m_bCrashed; }
    bool WroteRunningFlag() const { return m_bWroteRunning; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CString> m_args;
    tessarin::AppWindowHost* m_pHost = nullptr;
    std::unique_ptr<platform::InstanceLock> m_lock;
    std::unique_ptr<platform::InstanceMailbox> m_mailbox;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<CTessarinMentriDoc> m_pDocument;
    bool m_bWroteRunning = false;
    bool m_bCrashed = false;
    bool m_bServing = false;
};

namespace tessarin {
// The main program: the wx side of start-up, run by main().
int RunTessarinMentri(CTessarinMentriApp& app, int argc, char** argv);
}  // namespace tessarin
