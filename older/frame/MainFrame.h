#pragma once
// The older program's one window: the ribbon, the outlook bar with a tab per
// designer and the project tree, the caption bar as message line and the
// status bar. The ribbon's category, the active tab and g_activeDesigner
// follow each other whichever of them the user changes.
#include <map>
#include <memory>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/dialogs/TutRecorder.h"
#include "platform/ui/CaptionBar.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"

constexpr UINT ID_CAPTION_BAR = 32882;
constexpr UINT ID_OUTLOOK_BAR = 59401;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;

class CMainFrame : public CFrameWndEx {
public:
    struct TabInfo {
        const char* label;
        int designer;  // designer number: 0 the project tree, 6 the plates
        UINT dialogId;
    };
    static const TabInfo kTabs[8];

    CMainFrame();
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // The window and OnCreate; FALSE when either fails.
    BOOL LoadFrame(CCmdTarget* doc);
    int OnCreate();

    // Shows the tab and ribbon category of a designer number; others do nothing.
    void SelectDesignerTab(int number);
    LRESULT OnDesignerTabChanged(WPARAM tab, LPARAM);
    LRESULT OnRibbonCategoryChanged(WPARAM, LPARAM);
    // The tab index of a designer number, -1 when there is none.
    int TabOfDesigner(int number) const;
    tessarina::Designer* Designer(int number) const;

    // The outlook bar narrows for designers that need room; the restore
    // gives the width back.
    void ShrinkDesignerPane();
    void RestoreDesignerPane();
    // The project tab's button 466 ("<<" or ">>"): narrows or widens the pane.
    void TogglePane();
    // One step of the narrowing or restoring, at most 400 pixels; the timer
    // of ShrinkDesignerPane, RestoreDesignerPane and TogglePane runs it.
    void PaneStep();
    void OnTimer(UINT_PTR id) override;
    static constexpr UINT_PTR kPaneTimer = 1;
    static constexpr int kPaneButton = 466;
    static constexpr int kPaneButtonWidth = 24;
    static constexpr int kSizingFrame = 4;
    static constexpr int kPaneStepLimit = 400;
    // The window on the tab of a designer number.
    CWnd* TabWindow(int number) const;

    // The help file "TM.pdf" of the resource folder, by its full path: the
    // current directory stays as it is.
    void OnHelpFile();
    void OnAppAbout();
    // The settings dialog through the dialog seam.
    void OnProgramSettings();
    // The toolkit's page set-up dialog; the choice is kept for the run.
    void OnFilePrintSetup();
    // The sliders' values read out in their edits.
    void OnSpeedSlider();
    void OnAngleSlider();
    // The light and material dialog; its changes are in effect at once.
    void OnLightControls();

    CProjectBar m_wndRibbonBar;
    CDockablePane m_wndOutlookBar;
    CMFCTabCtrl m_wndTabs;
    CMFCCaptionBar m_wndCaptionBar;
    CTutRecorder m_tutRecorder;
    CMFCStatusBar m_wndStatusBar;
    // 1 while a designer tab is shown, 0 for the project and plates tabs.
    int m_designerMode = 0;
    int m_paneFullWidth = 0;
    // The view's unit until the view arrives: read from "Defaults" "Metric"
    // at creation, written back when the window goes.
    bool m_viewMetric = true;

    // The main settings: "Defaults" and "Setup".
    void ReadSettings();
    void OnDestroy() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool CreateOutlookBar();
    std::vector<std::unique_ptr<CWnd>> m_pages;
    std::map<int, std::unique_ptr<tessarina::Designer>> m_designers;
    std::vector<CWnd*> m_tabWindows;
    bool m_created = false;
};

// Set by the settings dialog's GUI reset: the saved window layout is
// forgotten at exit.
extern bool g_resetWorkspaceOnExit;
namespace tessarina {
// What the program does as it ends: the GUI reset.
void ExitCleanup();
}  // namespace tessarina

// The current directory at creation, whole however long; the default parent
// of the data folder.
extern CString g_startFolder;
extern CString g_gearDataFolder;
extern double& g_tolerance;
extern bool& g_metric;
extern bool g_masterTextures;
extern bool g_audio;

// The one main frame; null until it exists.
extern CMainFrame* g_pMainFrame;
// The outlook bar is to be narrowed (true) or restored (false).
extern bool g_shrinkPane;
