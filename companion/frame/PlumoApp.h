#pragma once
// The companion's application object: one running copy, the settings key
// "Radez", four recent files, the desktop's file type for .zarn documents,
// the command line (a document to open, or a switch that ends the program),
// the one document and its main window, the About box.
#include <memory>
#include <vector>

#include "platform/core/InstanceLock.h"
#include "platform/core/String.h"
#include "platform/ui/CmdTarget.h"

class CPlumoDoc;
class CRecentFileList;

namespace zarn {
// What the program's window side does for the application object; without
// one (tests) the application runs with its document only.
class AppWindowHost {
public:
    virtual ~AppWindowHost() = default;
    // Creates the main frame and its view for the document.
    virtual bool CreateMainWindow(CPlumoDoc& doc) = 0;
    // Shows it and lets it take dropped files.
    virtual void ShowMainWindow() = 0;
};
}  // namespace zarn

constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_APP_EXIT = 57665;

class CPlumoApp : public CCmdTarget {
public:
    CPlumoApp();
    ~CPlumoApp() override;
    CPlumoApp(const CPlumoApp&) = delete;
    CPlumoApp& operator=(const CPlumoApp&) = delete;

    // The application object in force (the last constructed), or null.
    static CPlumoApp* Current();

    void SetCommandLine(std::vector<CString> args);
    void SetWindowHost(zarn::AppWindowHost* host) { m_pHost = host; }

    // FALSE when the program is to end at once; ExitCode() then says how.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    int ExitCode() const { return m_exitCode; }

    // What comes before any window: the lock, the settings key, the recent
    // files and the switches. False when the program ends here.
    bool StartBeforeWindows();
    bool TakeInstanceLock();
    void LoadStdProfileSettings(UINT nMaxMRU);
    // The command line's switches and document.
    bool EmbeddingSwitch() const { return m_bEmbedding; }
    bool UnregisterSwitch() const { return m_bUnregister; }
    const CString& FileToOpen() const { return m_fileToOpen; }
    BOOL ProcessShellCommand();

    // Commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    BOOL OnOpenRecentFile(UINT nID);
    void OnAppAbout();
    // File Open, a dropped file, a recent file and the command line end here.
    CPlumoDoc* OpenDocumentFile(const char* path, bool askSave = true);
    void AddToRecentFileList(const char* path);
    CRecentFileList* RecentFiles() const { return m_pRecentFileList.get(); }
    CPlumoDoc* GetDocument() const { return m_pDocument.get(); }

    // The id of the current look command (205 to 219), kept by the main frame.
    UINT m_nAppLook = 0;
    BOOL m_bHiColorIcons = TRUE;

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CString> m_args;
    zarn::AppWindowHost* m_pHost = nullptr;
    std::unique_ptr<platform::InstanceLock> m_lock;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<CPlumoDoc> m_pDocument;
    bool m_bStarted = false;
    bool m_bEmbedding = false;
    bool m_bUnregister = false;
    CString m_fileToOpen;
    int m_exitCode = 0;
};

namespace zarn {
// The companion program: the wx side of start-up, run by main().
int RunPlumo(CPlumoApp& app, int argc, char** argv);
}  // namespace zarn
