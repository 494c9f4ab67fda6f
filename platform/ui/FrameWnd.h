#pragma once
// The main frame: command routing by id (active view, its document, the frame,
// the application, in that order), the idle update of every element's enable
// and check state along the same route, the docking panes and the ribbon.
#include <functional>
#include <vector>

#include "platform/ui/DockablePane.h"

class CMFCRibbonBar;
class CMFCMenuBar;
class CMFCToolBar;
class CMFCStatusBar;
namespace platform {
class AcceleratorTable;
}

constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
// Asks the frame to show a command's prompt (wParam the id) or a text (lParam).
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT ID_FILE_MRU_LAST = 0xE11F;

class CFrameWnd : public CWnd {
public:
    BOOL Create(const char* title, CWnd* pParentWnd = nullptr);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    CWnd* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CWnd* pView) { m_pViewActive = pView; }
    CCmdTarget* GetActiveDocument() const { return m_pDocument; }
    void SetActiveDocument(CCmdTarget* pDoc) { m_pDocument = pDoc; }
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    // The idle pass: ribbon elements and pane controls asked for their state.
    virtual void OnIdleUpdateCmdUI();

    // Docking (the feature-pack frame's calls; they live here for all frames).
    void DockPane(CDockablePane* pPane, UINT nDockBarID = 0, const CRect* = nullptr);
    void EnableDocking(DWORD dwDockStyle) { m_dockStyle = dwDockStyle; }
    BOOL ShowPane(CDockablePane* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate);
    const std::vector<CDockablePane*>& Panes() const { return m_panes; }
    CMFCRibbonBar* Ribbon() const { return m_pRibbon; }
    void SetRibbon(CMFCRibbonBar* ribbon) { m_pRibbon = ribbon; }
    // A frame with a menu bar, toolbars and a status bar in place of the ribbon.
    CMFCMenuBar* MenuBar() const { return m_pMenuBar; }
    void SetMenuBar(CMFCMenuBar* bar) { m_pMenuBar = bar; }
    const std::vector<CMFCToolBar*>& ToolBars() const { return m_toolBars; }
    void AddToolBar(CMFCToolBar* bar);
    void RemoveToolBar(CMFCToolBar* bar);
    CMFCStatusBar* StatusBar() const { return m_pStatusBar; }
    void SetStatusBar(CMFCStatusBar* bar) { m_pStatusBar = bar; }
    const platform::AcceleratorTable* Accelerators() const { return m_pAccel; }
    void SetAccelerators(const platform::AcceleratorTable* table) { m_pAccel = table; }
    // The menu entry or toolbar button under the pointer, 0 when the menu
    // closes or the pointer leaves: the message pane shows its prompt, then
    // the idle prompt again, through WM_SETMESSAGESTRING.
    void UserHighlightCommand(UINT id);
    // The message pane: the lParam text, else the prompt of the wParam command.
    virtual LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);

    // The view follows a toolbar that was added or removed.
    std::function<void()> m_onToolBarsChanged;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CWnd* m_pViewActive = nullptr;
    CCmdTarget* m_pDocument = nullptr;
    std::vector<CDockablePane*> m_panes;
    CMFCRibbonBar* m_pRibbon = nullptr;
    CMFCMenuBar* m_pMenuBar = nullptr;
    std::vector<CMFCToolBar*> m_toolBars;
    CMFCStatusBar* m_pStatusBar = nullptr;
    const platform::AcceleratorTable* m_pAccel = nullptr;
    DWORD m_dockStyle = 0;
};

class CFrameWndEx : public CFrameWnd {};

namespace platform {
// The application object's place at the end of command routing.
void SetAppCommandTarget(CCmdTarget* app);
CCmdTarget* AppCommandTarget();
}  // namespace platform
