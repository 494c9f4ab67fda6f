#pragma once
// A test-only main frame: a ribbon with two categories and one context
// category, a tabbed left pane and a bottom pane holding a pane dialog.
#include <string>
#include <vector>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/RibbonBar.h"

namespace uitest {

enum : UINT {
    kSimulate = 325,
    kFront = 360,
    kReverse = 328,
    kSpeed = 327,
    kFeed = 1126,
    kSpokeType = 336,
    kProgress = 323,
    kNew = 57600,
    kExit = 57665,
    kMilling = 378,
    kReturn = 382,
};

const platform::DialogTemplate& PaneTemplate();

// A pane dialog: one button with its own (empty) update handler, one with only
// a click handler, one with nothing.
class CTestPane : public CPaneDialog {
public:
    std::vector<std::string> m_log;

protected:
    void OnKept() { m_log.push_back("kept"); }
    void OnOnlyClick() { m_log.push_back("click"); }
    void OnUpdateKept(CCmdUI*) {}
    void OnSetFocus(CWnd*) override { m_log.push_back("activated"); }
    void OnKillFocus(CWnd*) override { m_log.push_back("deactivated"); }
    DECLARE_MESSAGE_MAP()
};

class CTestView : public CWnd {
public:
    int m_front = 0;
    bool m_claimFront = false;

protected:
    void OnFront() { ++m_front; }
    void OnUpdateFront(CCmdUI* ui)
    {
        if (m_claimFront)
            ui->Enable(FALSE);
        else
            ui->ContinueRouting();
    }
    DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWndEx {
public:
    CTestFrame();
    ~CTestFrame() override;
    void Build();

    CMFCRibbonBar m_wndRibbonBar;
    CMFCRibbonApplicationButton m_appButton;
    CDockablePane m_leftPane;
    CMFCTabCtrl m_tabs;
    CTestPane m_project, m_tools, m_module;
    CDockablePane m_modulePane;
    CMFCTabCtrl m_moduleTabs;
    CRecentFileList m_recent{0, "Recent File List", "File%d", 4};
    CTestView m_view;
    CMFCRibbonCategory* m_home = nullptr;
    CMFCRibbonCategory* m_viewCat = nullptr;
    CMFCRibbonCategory* m_milling = nullptr;

    bool m_canSimulate = false;
    bool m_reverse = false;
    int m_front = 0;
    std::vector<UINT> m_commands;

protected:
    void OnFront() { ++m_front; }
    void OnSimulate() { m_commands.push_back(kSimulate); }
    void OnUpdateSimulate(CCmdUI* ui) { ui->Enable(m_canSimulate); }
    void OnReverse() { m_reverse = !m_reverse; }
    void OnUpdateReverse(CCmdUI* ui) { ui->SetCheck(m_reverse); }
    void OnAny(UINT id) { m_commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};

}  // namespace uitest
