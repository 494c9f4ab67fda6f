#pragma once
// Docking panes of the main frame: a pane has an id, caption, initial size and
// dock side; a pane may carry a tab control whose tabs are other windows; a
// pane dialog is a pane made from a control table.
#include <vector>

#include "platform/ui/Wnd.h"

class CFrameWnd;

constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0080;

// The tab strip inside a pane.
class CMFCTabCtrl : public CWnd {
public:
    enum Style { STYLE_3D = 0, STYLE_FLAT = 1, STYLE_3D_SCROLLED = 2, STYLE_3D_VS2005 = 5 };
    enum Location { LOCATION_TOP = 0, LOCATION_BOTTOM = 1 };

    BOOL Create(Style style, const CRect& rect, CWnd* pParentWnd, UINT nID,
                Location location = LOCATION_TOP, BOOL bCloseBtn = FALSE);
    void AddTab(CWnd* pTabWnd, const char* label, UINT imageId = static_cast<UINT>(-1),
                BOOL bDetachable = TRUE);
    BOOL RemoveTab(int tab, BOOL bRecalcLayout = TRUE);
    void RemoveAllTabs();
    int GetTabsNum() const { return static_cast<int>(m_tabs.size()); }
    BOOL SetActiveTab(int tab);
    int GetActiveTab() const { return m_active; }
    CWnd* GetTabWnd(int tab) const;
    CString GetTabLabel(int tab) const;
    void EnableTabSwap(BOOL) {}
    // Tabs that do not fit scroll (STYLE_3D_SCROLLED) instead of squeezing.
    bool Scrolls() const { return m_style == STYLE_3D_SCROLLED; }
    // True while the active tab's windows are being shown and hidden: a view
    // whose toolkit moves off a page it sees hidden must not take that for a click.
    bool Switching() const { return m_switching; }

    // Tells the view which tab to show; set by whoever draws the tabs.
    std::function<void()> m_onChanged;

private:
    struct Tab {
        CWnd* wnd;
        CString label;
    };
    std::vector<Tab> m_tabs;
    int m_active = -1;
    bool m_switching = false;
    Style m_style = STYLE_3D;
    void Notify()
    {
        if (m_onChanged) m_onChanged();
    }
};

class CDockablePane : public CWnd {
public:
    BOOL Create(const char* caption, CWnd* pParentWnd, const CRect& rect, BOOL bHasGripper,
                UINT nID, DWORD dwStyle, DWORD dwTabbedStyle = 0, DWORD dwControlBarStyle = 0);
    void EnableDocking(DWORD dwDockStyle) { m_dockStyle = dwDockStyle; }
    DWORD DockSide() const { return m_dockSide; }
    void SetDockSide(DWORD side) { m_dockSide = side; }
    void ShowPane(BOOL bShow, BOOL bDelay, BOOL bActivate);
    BOOL IsVisible() const { return IsWindowVisible(); }
    void EnableGripper(BOOL bEnable) { m_gripper = bEnable != FALSE; }
    bool HasGripper() const { return m_gripper; }
    const CRect& InitialRect() const { return m_rect; }
    // The width across the dock: the initial one until the program sets
    // another or the user drags the pane's edge.
    int Width() const { return m_width >= 0 ? m_width : m_rect.Width(); }
    // The program narrows or widens the pane; the view follows.
    void SetWidth(int width)
    {
        m_width = width < 0 ? 0 : width;
        if (m_onWidthChanged) m_onWidthChanged();
    }
    // The view reports the width the pane has on the screen.
    void ViewWidth(int width) { m_width = width; }
    std::function<void()> m_onWidthChanged;
    const CString& Caption() const { return m_title; }

    // The tab strip the pane shows, if any (set by panes that carry one).
    CMFCTabCtrl* Tabs() const { return m_pTabs; }
    void SetTabs(CMFCTabCtrl* tabs) { m_pTabs = tabs; }

    // Idle update of the pane's controls through the frame.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

    // A toolbar of the pane's own, above its page: its commands and their
    // state updates go to the pane, never to the frame's toolbar list.
    struct Tool {
        enum Kind { Plain, Check, DropDown };
        UINT id = 0;
        Kind kind = Plain;
        CString tip;
        UINT menuId = 0;  // a drop-down's menu resource: its first popup
        int image = -1;   // the picture shown: an index into the strip, -1 its own place
    };
    std::vector<Tool> m_tools;
    UINT m_toolBitmap = 0;  // one image per tool, in order
    int m_toolImageSize = 32;

protected:
    CRect m_rect;
    int m_width = -1;
    bool m_gripper = false;
    DWORD m_dockStyle = 0;
    DWORD m_dockSide = CBRS_ALIGN_LEFT;
    CMFCTabCtrl* m_pTabs = nullptr;
};

// A pane made from a control table (a designer module, the properties page).
class CPaneDialog : public CDockablePane {
public:
    BOOL Create(const char* caption, CWnd* pParentWnd, BOOL bHasGripper, UINT nIDTemplate,
                UINT nStyle, UINT nID);
    BOOL Create(const char* caption, CWnd* pParentWnd, BOOL bHasGripper,
                const platform::DialogTemplate& t, UINT nStyle, UINT nID);
    // Controls without a handler of their own are enabled by the frame's
    // handlers; push buttons with neither go grey.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
};
