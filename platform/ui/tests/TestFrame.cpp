/*
 * Builds a complete main frame in code and routes its commands to handlers that count or record
 * them. Build makes the frame first, then the view, the ribbon with its categories and panels, and
 * last the two docked panes with their tabbed pages, since each window needs its parent to exist.
 * The message maps connect the ribbon's command ids to the view and the frame, and the pane
 * buttons to the pane that holds them.
 */
#include "platform/ui/tests/TestFrame.h"

namespace uitest {

using platform::Ctl;

// The three panes share this one template, so the ids 1201 to 1204 exist three times in the frame;
// a test tells the panes apart by each one's own m_log.
const platform::DialogTemplate& PaneTemplate()
{
    static const platform::DialogTemplate t{9100,
                                            "",
                                            {
                                                {1201, Ctl::Edit, "Value", "Pane"},
                                                {1202, Ctl::Button, "Kept"},
                                                {1203, Ctl::Button, "Click only"},
                                                {1204, Ctl::Button, "Nothing"},
                                            }};
    return t;
}

// In the frame's map below, ranges of a single id, such as kSpeed to kSpeed, are used because a
// range handler is passed the id. That lets OnAny record many commands in one list.
BEGIN_MESSAGE_MAP(CTestPane, CPaneDialog)
ON_BN_CLICKED(1202, &CTestPane::OnKept)
ON_BN_CLICKED(1203, &CTestPane::OnOnlyClick)
ON_UPDATE_COMMAND_UI(1202, &CTestPane::OnUpdateKept)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTestView, CWnd)
ON_COMMAND(kFront, &CTestView::OnFront)
ON_UPDATE_COMMAND_UI(kFront, &CTestView::OnUpdateFront)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWndEx)
ON_COMMAND(kFront, &CTestFrame::OnFront)
ON_COMMAND(kSimulate, &CTestFrame::OnSimulate)
ON_UPDATE_COMMAND_UI(kSimulate, &CTestFrame::OnUpdateSimulate)
ON_COMMAND(kReverse, &CTestFrame::OnReverse)
ON_UPDATE_COMMAND_UI(kReverse, &CTestFrame::OnUpdateReverse)
ON_COMMAND_RANGE(kSpeed, kSpeed, &CTestFrame::OnAny)
ON_COMMAND_RANGE(kFeed, kFeed, &CTestFrame::OnAny)
ON_COMMAND_RANGE(kSpokeType, kSpokeType, &CTestFrame::OnAny)
ON_COMMAND_RANGE(kNew, kNew, &CTestFrame::OnAny)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CTestFrame::OnAny)
ON_COMMAND_RANGE(kReturn, kReturn, &CTestFrame::OnAny)
END_MESSAGE_MAP()

CTestFrame::CTestFrame() = default;
// The panes are taken down here, while all members still exist. Members are destroyed in reverse
// order of declaration, so m_tabs would otherwise be gone before m_leftPane, the pane that holds
// it.
CTestFrame::~CTestFrame()
{
    m_modulePane.DestroyWindow();
    m_leftPane.DestroyWindow();
}

void CTestFrame::Build()
{
    Create("Layer Frame");
    // Static, so the empty template is still there after Build returns.
    static const platform::DialogTemplate viewTemplate{0, "", {}};
    m_view.CreateFromTemplate(viewTemplate, this);
    // A frame offers commands to its active view first, so kFront, which both maps contain,
    // reaches the view before the frame.
    SetActiveView(&m_view);
    m_wndRibbonBar.Create(this);
    m_appButton.SetText("\nM");
    m_appButton.SetToolTipText("Project");
    m_wndRibbonBar.SetApplicationButton(&m_appButton, CSize(45, 45));
    CMFCRibbonMainPanel* main = m_wndRibbonBar.AddMainCategory("Project");
    // Ribbon elements are made with new and handed over to the ribbon, as usual in MFC; nothing
    // here deletes them.
    main->Add(new CMFCRibbonButton(kNew, "&New", 0, 0));
    main->AddRecentFilesList("Recent Documents", 300);
    main->AddToBottom(new CMFCRibbonMainPanelButton(kExit, "E&xit", 15));
    m_wndRibbonBar.SetRecentFileList(&m_recent);

    m_home = m_wndRibbonBar.AddCategory("Tessarin");
    m_viewCat = m_wndRibbonBar.AddCategory("View");
    // A context category belongs to an id, here kMilling, by which it is shown later; the
    // HideAllContextCategories call makes the frame start without it.
    m_milling = m_wndRibbonBar.AddContextCategory("3-Axis CNC", "Milling", kMilling, 1);
    m_wndRibbonBar.HideAllContextCategories();

    CMFCRibbonPanel* sim = m_home->AddPanel("Simulation");
    sim->Add(new CMFCRibbonButton(kSimulate, "Simulate", 1));
    sim->Add(new CMFCRibbonButton(kFront, "Front", 11));
    auto* speed = new CMFCRibbonSlider(kSpeed, 50);
    // The range goes first, so that 15 is a valid position when it is set.
    speed->SetRange(0, 100);
    speed->SetPos(15);
    sim->Add(speed);
    sim->Add(new CMFCRibbonCheckBox(kReverse, "Reverse"));
    CMFCRibbonPanel* deco = m_home->AddPanel("Decorations");
    auto* spoke = new CMFCRibbonComboBox(kSpokeType, FALSE, 50, "Spoke Type");
    for (const char* s : {"Standard", "Circle1", "Circle2"}) spoke->AddItem(s);
    // Selecting by index needs the items in place; 0 is "Standard".
    spoke->SelectItem(0);
    deco->Add(spoke);
    // The second button with the command kFront: both send the same id and share one update
    // handler.
    m_viewCat->AddPanel("Perspective")->Add(new CMFCRibbonButton(kFront, "Front", 11));
    CMFCRibbonPanel* tools = m_milling->AddPanel("Tools");
    tools->Add(new CMFCRibbonButton(kReturn, "Return", 11, 1));
    tools->Add(new CMFCRibbonEdit(kFeed, 50, "Feedrate"));
    auto* progress = new CMFCRibbonProgressBar(kProgress, 500, 30);
    progress->SetRange(0, 100);
    // Placed beside the category tabs and not in a panel, so it does not depend on which category
    // is open.
    m_wndRibbonBar.AddToTabs(progress);
    m_wndRibbonBar.SetQuickAccessCommands({kNew});

    m_leftPane.Create("System Control", this, CRect(0, 0, 270, 200), FALSE, 347,
                      WS_CHILD | WS_VISIBLE | CBRS_LEFT);
    // The tab control is a child of the pane, and the pages below are children of the tab control,
    // so this order cannot be changed.
    m_tabs.Create(CMFCTabCtrl::STYLE_3D_VS2005, CRect(), &m_leftPane, 1);
    m_leftPane.SetTabs(&m_tabs);
    m_project.Create("Project", &m_tabs, FALSE, PaneTemplate(), WS_CHILD | WS_VISIBLE, 340);
    m_tools.Create("Tools", &m_tabs, FALSE, PaneTemplate(), WS_CHILD | WS_VISIBLE, 2);
    m_tabs.AddTab(&m_project, "Project", 0, FALSE);
    m_tabs.AddTab(&m_tools, "Tools", 1, FALSE);
    m_tabs.SetActiveTab(0);
    m_modulePane.Create("Properties", this, CRect(0, 0, 200, 320), TRUE, 149,
                        WS_CHILD | WS_VISIBLE | CBRS_BOTTOM);
    m_moduleTabs.Create(CMFCTabCtrl::STYLE_FLAT, CRect(), &m_modulePane, 1);
    m_modulePane.SetTabs(&m_moduleTabs);
    m_module.Create("", &m_moduleTabs, TRUE, PaneTemplate(), WS_CHILD | WS_VISIBLE, 1);
    // The image index -1 means a tab without an icon.
    m_moduleTabs.AddTab(&m_module, "Selected Props", static_cast<UINT>(-1), FALSE);
    // Docking comes last, when both panes have their content; the side was given at creation, left
    // by CBRS_LEFT and bottom by CBRS_BOTTOM.
    DockPane(&m_leftPane);
    DockPane(&m_modulePane);
}

}  // namespace uitest
