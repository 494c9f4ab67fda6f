#pragma once
// The wx view of the main frame: the ribbon (wxRibbon, with real controls in
// its panels), the application button with its menu and recent files, the
// quick-access buttons, the tab-row elements, and the docking panes on wxAUI
// (a pane with tabs shows them as a notebook).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/media/ImageIO.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WxDialogView.h"

class wxFrame;
class wxBitmap;
class wxAuiManager;
class wxNotebook;
class wxRibbonBar;
class wxRibbonButtonBar;
class wxPanel;
class wxMenuBar;
class wxToolBar;
class wxStatusBar;
class wxGauge;
class wxKeyEvent;
class CFrameWnd;
class CDockablePane;
class CMFCTabCtrl;
class CMFCRibbonBaseElement;
class CMFCToolBar;

namespace platform {

class WxRibbonPanel;
class WxRibbonDropDown;

// The pictures of ribbon buttons (16 or 32 pixels square, RGB or RGBA); an empty
// image keeps the plain placeholder square.
using RibbonImageSource = std::function<Image(const CMFCRibbonBaseElement& e, int size)>;
void SetRibbonImageSource(RibbonImageSource source);
// A button's picture of that size (RGB or RGBA), or the placeholder square
// when the image is empty or of another size.
wxBitmap ButtonBitmap(const Image& img, int size);
// The picture of a toolbar's button (its index in the bar); an empty image
// gives a placeholder square with the button's text under it.
using ToolImageSource = std::function<Image(const CMFCToolBar& bar, int button, int size)>;
void SetToolImageSource(ToolImageSource source);

class WxFrameView : public WxWindowView {
public:
    // Builds the wx frame for a frame whose panes and ribbon exist, and sets it
    // as the frame's view.
    static WxFrameView* Build(CFrameWnd& frame);
    ~WxFrameView() override;

    void Refresh(int) override {}
    void RefreshAll() override;
    void Show(bool show) override;
    void FocusControl(int) override {}
    wxWindow* Host() const override;

    wxFrame* Frame() const { return m_frame; }
    wxRibbonBar* RibbonBar() const { return m_ribbon; }
    // The area between the panes (the program's view goes there).
    wxPanel* Client() const { return m_client; }
    wxAuiManager& Aui() const { return *m_aui; }
    std::weak_ptr<bool> Alive() const { return m_alive; }
    // The wx side of a ribbon element: its button bar and button id, or its control.
    wxRibbonButtonBar* ButtonBarOf(const CMFCRibbonBaseElement* e) const;
    int ButtonIdOf(const CMFCRibbonBaseElement* e) const;
    wxWindow* ControlOf(const CMFCRibbonBaseElement* e) const;
    bool ButtonEnabled(const CMFCRibbonBaseElement* e) const;
    // The view of a category's panel (categories and panels counted as the
    // ribbon's model counts them).
    WxRibbonPanel* PanelView(int category, int panel) const;
    // The open drop-down of a folded panel, and its panel; null when none is open.
    wxFrame* DropDown() const;
    WxRibbonPanel* DropDownPanel() const;
    // The page index of a category in the wx ribbon.
    int PageOf(int categoryIndex) const { return categoryIndex; }
    // A docked pane's size, kept as its best size and in the settings
    // ("Workspace", "Pane<id>Size"), for when it comes back and the next start.
    void KeepPaneSize(wxWindow* paneWindow);
    void SavePaneSizes();
    static CString PaneSizeEntry(const CDockablePane* p);
    // The wx side of the frame's menu bar, toolbars, status bar and its gauge.
    wxMenuBar* MenuBarView() const { return m_menuBar; }
    const std::vector<wxToolBar*>& ToolBarViews() const { return m_toolBarViews; }
    wxStatusBar* StatusBarView() const { return m_statusBar; }
    wxGauge* GaugeView() const { return m_gauge; }

private:
    explicit WxFrameView(CFrameWnd& frame);
    void BuildRibbon();
    // A pane's model width and its dock's width follow each other.
    void FollowPaneWidth(CDockablePane* p, wxWindow* win);
    // The pane's width asked for by the program, given to the dock.
    void ApplyPaneWidth(CDockablePane* p, wxWindow* win);
    void BuildPanes();
    void SyncRibbon();
    void ApplyLook();
    void PushElement(CMFCRibbonBaseElement* e);
    void OpenDropDown(WxRibbonPanel* panel);
    void CloseDropDown();
    // Runs an element's command; from a drop-down the drop-down closes first.
    void Command(wxWindow* from, std::function<void()> run);
    wxWindow* AddElement(CMFCRibbonBaseElement* e, wxWindow* parent, wxRibbonButtonBar*& bar);
    // Menu bar, toolbars, status bar and accelerators (WxFrameBars.cpp).
    void BuildMenuBar();
    void FillMenu(int index);
    void BuildToolBars();
    void SyncToolBar(size_t index);
    void BuildStatusBar();
    void SyncStatusBar();
    void PlaceGauge();
    bool OnAcceleratorKey(wxKeyEvent& e);

    CFrameWnd& m_wnd;
    wxFrame* m_frame = nullptr;
    wxPanel* m_dockHost = nullptr;
    wxPanel* m_client = nullptr;
    std::unique_ptr<wxAuiManager> m_aui;
    wxRibbonBar* m_ribbon = nullptr;
    struct ButtonRef {
        wxRibbonButtonBar* bar;
        int id;
        bool enabled = true;
    };
    std::map<const CMFCRibbonBaseElement*, ButtonRef> m_buttons;
    std::map<const CMFCRibbonBaseElement*, wxWindow*> m_controls;
    bool m_pushing = false;
    // Panes whose new width waits for the toolkit's layout.
    std::set<CDockablePane*> m_paneWidthPending;
    std::vector<std::vector<WxRibbonPanel*>> m_panelViews;
    std::unique_ptr<WxRibbonDropDown> m_dropDown;
    // Counts the drop-downs opened: a close asked for by one that has gone
    // meanwhile must not close the one open now.
    unsigned m_dropDownSerial = 0;
    wxMenuBar* m_menuBar = nullptr;
    std::map<int, UINT> m_menuCommands;  // wx id -> command
    std::vector<std::vector<platform::PopupItem>> m_menuShown;
    wxPanel* m_toolRow = nullptr;
    std::vector<wxToolBar*> m_toolBarViews;
    std::vector<std::map<int, UINT>> m_toolCommands;
    wxStatusBar* m_statusBar = nullptr;
    wxGauge* m_gauge = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A pane's view: the AUI pane window; shows and hides the pane.
class WxPaneView : public WxWindowView {
public:
    WxPaneView(WxFrameView& frame, wxWindow* window)
        : m_frame(frame), m_frameAlive(frame.Alive()), m_window(window)
    {
    }
    void Refresh(int) override {}
    void RefreshAll() override {}
    void Show(bool show) override;
    void FocusControl(int) override {}
    wxWindow* Host() const override { return m_window; }

private:
    WxFrameView& m_frame;
    std::weak_ptr<bool> m_frameAlive;
    wxWindow* m_window;
};

// A tab control's view: a notebook whose pages follow the tabs.
class WxTabsView : public WxWindowView {
public:
    WxTabsView(CMFCTabCtrl& tabs, wxNotebook* book);
    ~WxTabsView() override;
    void Refresh(int) override {}
    void RefreshAll() override { Sync(); }
    void Show(bool) override {}
    void FocusControl(int) override {}
    wxWindow* Host() const override;
    void Sync();

private:
    CMFCTabCtrl& m_tabs;
    wxNotebook* m_book;
    bool m_syncing = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace platform
