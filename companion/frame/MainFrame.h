#pragma once
// The companion's main window: the menu bar, the standard toolbar and up to
// ten user toolbars, the status bar with its progress bar, the docked
// "Tools" pane with " Props" as its tab, and the look menu. Every long
// command drives the progress bar through SetProgress and StepProgress.
#include <memory>
#include <vector>

#include "companion/frame/PlumoResources.h"
#include "companion/frame/PropsPane.h"
#include "companion/frame/ToolsPane.h"
#include "platform/media/ImageIO.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"

class CPlumoDoc;

class CMainFrame : public CFrameWndEx {
public:
    CMainFrame();
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Creates the window for the document and runs OnCreate; FALSE when either fails.
    BOOL LoadFrame(CPlumoDoc* doc);
    int OnCreate();
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // The progress bar in the status bar's first pane. A position equal to the
    // last one with no new range changes nothing and answers FALSE.
    BOOL SetProgress(int pos, int range);
    void ShowProgress(BOOL bShow);
    void StepProgress();

    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam) override;
    void OnViewCustomize();
    void OnApplicationLook(UINT id);
    void OnUpdateApplicationLook(CCmdUI* pCmdUI);
    void OnViewToolBar();
    void OnUpdateViewToolBar(CCmdUI* pCmdUI);
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* pCmdUI);
    void OnViewPane(UINT id);
    void OnUpdateViewPane(CCmdUI* pCmdUI);
    void OnOptions();
    void OnAppExit();
    // The user toolbars' own ids show and hide them, as the pane menu offers.
    void OnViewUserToolBar(UINT id);
    void OnUpdateViewUserToolBar(CCmdUI* pCmdUI);

    CPlumoDoc* Document() const;
    // "Untitled - Zarn".
    CString FrameTitle() const;
    void RefreshTitle();

    // The user toolbars the customize dialog made, kept in the settings.
    CMFCToolBar* CreateUserToolBar(const char* name);
    BOOL DeleteUserToolBar(CMFCToolBar* bar);
    std::vector<CMFCToolBar*> UserToolBars() const;
    CMFCToolBar* FindUserToolBar(UINT id) const;
    void SaveUserToolBars() const;
    void LoadUserToolBars();
    // "UserImages.bmp" of the work folder, when it was there at start-up.
    const platform::Image& UserImages() const { return m_UserImages; }
    // A button's picture: the standard bar's own, a user bar's tile of the
    // user images (or the command's own picture without them).
    platform::Image ButtonImage(const CMFCToolBar& bar, int button, int size) const;

    CMFCToolBar m_wndToolBar;
    CMFCMenuBar m_wndMenuBar;
    CMFCStatusBar m_wndStatusBar;
    platform::Image m_UserImages;
    CPropsPane m_wndPropsPane;
    CToolsPane m_wndToolsPane;
    platform::StatusProgress* m_pProgress = nullptr;
    int m_bProgressCreated = 0;
    std::vector<CDockablePane*> m_regCmdMsg;

protected:
    // A right click on a bar: every toolbar and the panes with a check while
    // shown, then the customize entry.
    void OnContextMenu(CWnd* pWnd, CPoint screen) override;
    // Every toolbar and both panes, then the customize entry: the pane menu,
    // also the View menu's toolbars popup.
    std::vector<platform::PopupItem> PaneMenuEntries() const;
    void OnClose() override;
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    void CreateProgress();
    void InstallServices();
    void RemoveServices();

    struct UserBar {
        CString name;
        std::unique_ptr<CMFCToolBar> bar;
    };
    std::vector<UserBar> m_userBars;
    bool m_bStatusShown = true;
    bool m_bServices = false;
};

// The one main frame; null until it exists.
extern CMainFrame* g_pPlumoFrame;
