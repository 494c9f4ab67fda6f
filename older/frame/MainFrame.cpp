/*
 * Builds the main window and keeps ribbon, tab pane and view in step. LoadFrame sets the document
 * and runs OnCreate, which installs the dialogs, makes the bars and tabs, fills the shared hooks
 * and reads the settings, in that order. From then on SelectDesignerTab turns a designer number
 * into a ribbon category and a tab, and OnDesignerTabChanged carries out the switch: mode, pane
 * width and view hooks. The destructor takes back the pointers and hooks that lead to the frame.
 */
#include "older/frame/MainFrame.h"

#include "older/app/ColorCtrl.h"
#include "older/app/DialogSeam.h"
#include "older/app/ShapesTab.h"
#include "older/app/StatusLine.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/Library.h"
#include "older/dialogs/Settings.h"
#include "older/dialogs/ToolBitDlg.h"
#include "older/dialogs/output/Exchange.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/engine/Simplify.h"
#include "older/frame/AboutDlg.h"
#include "older/frame/DesignerPage.h"
#include "older/frame/KeptViewExtents.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/PrintSurface.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

CMainFrame* g_pMainFrame = nullptr;
bool g_shrinkPane = false;
bool g_resetWorkspaceOnExit = false;
CString g_startFolder;
CString g_gearDataFolder;
// The engine's own: one tolerance and one unit for the whole program.
double& g_tolerance = tessarina::g_tolerance;
bool& g_metric = tessarina::g_metric;
bool g_masterTextures = true;
bool g_audio = true;

namespace tessarina {
// Runs from the application's OnExit, after the close handler has saved the window placement under
// the same name; run earlier, the deleted section would be written again.
void ExitCleanup()
{
    // A missing "Workspace" is no error; "Setup" and the others stay.
    if (g_resetWorkspaceOnExit) platform::SettingsStore::Current().DeleteSectionTree("Workspace");
}
}  // namespace tessarina

// Rows stand in tab order, and the row index is the tab index: row 5 is designer 4, row 7 the
// project tree with number 0. The limit of 8 is written out in several range checks, so a new row
// means changing those too.
const CMainFrame::TabInfo CMainFrame::kTabs[8] = {
    {"Spur Gears", 1, 123},          {"Lantern and Pinion", 2, 132}, {"NonCircular Gears", 3, 130},
    {"Non-Circular Shapes", 6, 282}, {"Ratchets", 5, 133},           {"Imaginary Gears", 4, 136},
    {"General Toothing ", 7, 296},   {"Project Graph", 0, 135},
};

namespace {
const UINT& TabChangedMessage()
{
    static const UINT id = platform::RegisterWindowMessage("AFX_WM_ONCHANGE_ACTIVE_TAB");
    return id;
}
const UINT& CategoryChangedMessage()
{
    static const UINT id = platform::RegisterWindowMessage("AFX_WM_ON_CHANGE_RIBBON_CATEGORY");
    return id;
}
constexpr DWORD kPaneStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWndEx)
ON_REGISTERED_MESSAGE(TabChangedMessage(), &CMainFrame::OnDesignerTabChanged)
ON_REGISTERED_MESSAGE(CategoryChangedMessage(), &CMainFrame::OnRibbonCategoryChanged)
ON_COMMAND(ID_HELP_FILE, &CMainFrame::OnHelpFile)
ON_COMMAND(57664, &CMainFrame::OnAppAbout)
ON_COMMAND(ID_PROGRAM_SETTINGS, &CMainFrame::OnProgramSettings)
ON_COMMAND(ID_FILE_PRINT_SETUP, &CMainFrame::OnFilePrintSetup)
ON_COMMAND(ID_SPEED_SLIDER, &CMainFrame::OnSpeedSlider)
ON_COMMAND(ID_ANGLE_SLIDER, &CMainFrame::OnAngleSlider)
ON_COMMAND(ID_LIGHT_CONTROLS, &CMainFrame::OnLightControls)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    g_pMainFrame = this;
}

CMainFrame::~CMainFrame()
{
    // The message line, the designer table and the ribbon pointer lead to this frame and its
    // members, so they are cleared before those members go.
    tessarina::SetStatusTargets(nullptr, nullptr);
    tessarina::SetDesignerTable(nullptr);
    // m_created is set only after both hooks were filled, so a frame that failed to build leaves
    // them alone.
    if (m_created) {
        tessarina::Hooks().activeTab = nullptr;
        tessarina::Hooks().designerMode = nullptr;
    }
    if (tessarina::Ribbon() == &m_wndRibbonBar) tessarina::SetRibbon(nullptr);
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

BOOL CMainFrame::LoadFrame(CCmdTarget* doc)
{
    if (!Create("Tessarina")) return FALSE;
    // The document comes first: OnCreate reads the settings, and ReadSettings puts the default
    // shaft diameter into the active document.
    SetActiveDocument(doc);
    if (OnCreate() != 0) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

namespace {
CString CurrentFolder()
{
    // The whole path: no fixed buffer cuts a long folder name.
    std::string buf(256, '\0');
    // The buffer doubles while the path does not fit: 256, 512, 1024 and so on. Any other failure,
    // such as a folder that was removed, gives an empty string.
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return CString();
        buf.resize(buf.size() * 2);
    }
    return CString(buf.c_str());
}
}  // namespace

void CMainFrame::ReadSettings()
{
    auto& s = platform::SettingsStore::Current();
    g_masterTextures = s.GetInt("Defaults", "MasterTextures", 1) == 1;
    m_viewMetric = s.GetInt("Defaults", "Metric", 1) == 1;
    // The starting shaft diameter follows the view's unit, 5.0 for metric and 0.25 otherwise;
    // without a document of this type it is skipped.
    if (auto* doc = dynamic_cast<CTessarinaDoc*>(GetActiveDocument()))
        doc->m_shaftDiameter = m_viewMetric ? 5.0 : 0.25;
    g_startFolder = CurrentFolder();
    g_gearDataFolder =
        s.GetString("Setup", "DataFolder", platform::JoinPath(g_startFolder, "geardata"));
    const CString tolerance = s.GetString("Setup", "Tolerance", ".25");
    // Settings are written in the C locale.
    g_tolerance = std::strtod(tolerance.GetString(), nullptr);
    // The negated test catches NaN along with zero and negative values; text that is no number
    // reads as 0 and ends here too.
    if (!(g_tolerance > 0)) g_tolerance = tessarina::kSmallestTolerance;
    g_metric = s.GetInt("Setup", "MetricTolerance", 1) == 1;
    g_audio = s.GetInt("Setup", "Audio", 1) == 1;
}

void CMainFrame::OnDestroy()
{
    platform::SettingsStore::Current().WriteInt("Defaults", "Metric", m_viewMetric ? 1 : 0);
    CFrameWndEx::OnDestroy();
}

int CMainFrame::OnCreate()
{
    g_startFolder = CurrentFolder();
    tessarina::InstallLibraryAndCalculators();
    tessarina::InstallOutputManager();
    tessarina::InstallExchangeWriters();
    tessarina::InstallToolBitWizard();
    tessarina::InstallProgramSettings(
        {&g_gearDataFolder, &g_masterTextures, &g_audio, &g_resetWorkspaceOnExit});
    if (!m_wndRibbonBar.Create(this)) return -1;
    m_wndRibbonBar.BuildAll();
    if (!m_wndStatusBar.Create(this, 59393)) return -1;
    const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR};
    m_wndStatusBar.SetIndicators(panes, 2);
    m_wndStatusBar.SetPaneText(0, "Tessarin Design");
    m_wndStatusBar.SetPaneText(1, "Coordinate Location");
    SetStatusBar(&m_wndStatusBar);
    EnableDocking(CBRS_ALIGN_ANY);
    if (!CreateOutlookBar()) return -1;
    if (!m_wndCaptionBar.Create(ID_CAPTION_BAR, "Message Log")) return -1;
    tessarina::SetStatusTargets(&m_wndCaptionBar, m_wndRibbonBar.m_pProgress);
    tessarina::SetDesignerTable([this](int n) { return Designer(n); });
    tessarina::SetRibbon(&m_wndRibbonBar);
    tessarina::Hooks().activeTab = [this] {
        const int tab = m_wndTabs.GetActiveTab();
        return tab >= 0 && tab < 8 ? kTabs[tab].designer : -1;
    };
    tessarina::Hooks().designerMode = [this] { return m_designerMode; };
    ReadSettings();
    // Until this is set OnDesignerTabChanged returns at once, so the tabs added above cause no
    // switch while the frame is half built.
    m_created = true;
    // The program opens on the project.
    SelectDesignerTab(0);
    // The switch is run directly, so the project's mode and pane are set whether or not
    // SetActiveTab reported a change. An index of -1 becomes a huge WPARAM and is dropped by the
    // range check.
    OnDesignerTabChanged(static_cast<WPARAM>(m_wndTabs.GetActiveTab()), 0);
    return 0;
}

// Each row of kTabs gets exactly one window: the panel of its factory's designer or, without a
// factory, designer or panel, a plain page for the row's dialog id. The factories have to be
// installed before this runs.
bool CMainFrame::CreateOutlookBar()
{
    if (!m_wndOutlookBar.Create("Designers", this, CRect(0, 0, 420, 600), TRUE, ID_OUTLOOK_BAR,
                                kPaneStyle | CBRS_LEFT))
        return false;
    // The pane narrows for the designers: its tabs scroll rather than squeeze.
    if (!m_wndTabs.Create(CMFCTabCtrl::STYLE_3D_SCROLLED, CRect(), &m_wndOutlookBar, 1,
                          CMFCTabCtrl::LOCATION_TOP))
        return false;
    m_wndOutlookBar.SetTabs(&m_wndTabs);
    tessarina::KeptViewExtents kept;
    for (const TabInfo& tab : kTabs) {
        CWnd* window = nullptr;
        auto make = tessarina::GetDesignerFactory(tab.designer);
        if (!make && tab.designer == 6) make = tessarina::MakeShapesTab;
        if (make) {
            if (auto d = make(&m_wndTabs)) {
                window = d->Panel();
                m_designers[tab.designer] = std::move(d);
            }
        }
        if (!window) {
            auto page = std::make_unique<CDesignerPage>();
            if (!page->Create(tab.dialogId, &m_wndTabs)) return false;
            window = page.get();
            m_pages.push_back(std::move(page));
        }
        window->SetWindowText(tab.label);
        // One push per row keeps this list parallel to kTabs; TabWindow indexes it with the tab
        // index.
        m_tabWindows.push_back(window);
        m_wndTabs.AddTab(window, tab.label, static_cast<UINT>(-1), FALSE);
    }
    m_wndOutlookBar.EnableDocking(CBRS_ALIGN_LEFT);
    DockPane(&m_wndOutlookBar);
    return true;
}

int CMainFrame::TabOfDesigner(int number) const
{
    for (int i = 0; i < 8; ++i)
        if (kTabs[i].designer == number) return i;
    return -1;
}

// Null for a tab that has only a plain page, so callers test it. The frame keeps ownership.
tessarina::Designer* CMainFrame::Designer(int number) const
{
    auto it = m_designers.find(number);
    return it == m_designers.end() ? nullptr : it->second.get();
}

void CMainFrame::SelectDesignerTab(int number)
{
    if (number < 0 || number > 7) return;
    m_wndRibbonBar.ActivateDesigner(number);
    const int tab = TabOfDesigner(number);
    if (tab >= 0) m_wndTabs.SetActiveTab(tab);
}

LRESULT CMainFrame::OnRibbonCategoryChanged(WPARAM, LPARAM)
{
    // "Spoke Panel / Diags" has no tab.
    SelectDesignerTab(m_wndRibbonBar.GetActiveDesigner());
    return 0;
}

// Does the whole switch for one tab. First comes the designer's own part in the switch statement,
// then the mode and view hooks, and last the extra steps of the plates tab. Hooks may be empty and
// the designer may be null, so both are tested before use.
LRESULT CMainFrame::OnDesignerTabChanged(WPARAM tab, LPARAM)
{
    if (!m_created || tab >= 8) return 0;
    auto& hooks = tessarina::Hooks();
    auto run = [](const std::function<void()>& f) {
        if (f) f();
    };
    g_platesMode = false;
    const int n = kTabs[tab].designer;
    auto* doc = dynamic_cast<CTessarinaDoc*>(GetActiveDocument());
    // Every designer tab and the plates tab stop the project's simulation;
    // the project tab leaves it running.
    if (n != 0 && doc) doc->m_simulating = false;
    tessarina::Designer* d = Designer(n);
    switch (n) {
        case 3:
        case 4:
            m_wndRibbonBar.ActivateDesigner(n);
            if (d) d->OnActivateDesigner();
            ShrinkDesignerPane();
            break;
        case 1:
        case 5:
            m_wndRibbonBar.ActivateDesigner(n);
            if (d) d->OnActivateDesigner();
            break;
        case 2:
            m_wndRibbonBar.ActivateDesigner(n);
            if (d) {
                d->OnActivateDesigner();
                // The one case that also generates on arrival, before the pane is widened.
                d->Generate();
            }
            RestoreDesignerPane();
            break;
        case 7:
            m_wndRibbonBar.ActivateDesigner(n);
            RestoreDesignerPane();
            // One widening step is taken here, before the designer is activated, instead of
            // waiting for the timer; the pending timer adds another if the width is still short.
            PaneStep();
            if (d) d->OnActivateDesigner();
            break;
        default:
            break;
    }
    if (n == 0) run(hooks.showProjectTree);
    if (hooks.setPickMode) hooks.setPickMode(0);
    if (n == 0) {
        m_wndRibbonBar.ActivateDesigner(0);
        m_designerMode = 0;
        run(hooks.updateMechanismExtents);
        RestoreDesignerPane();
    } else {
        // The plates tab, number 6, passes through here as well and is set back to 0 in the block
        // below.
        m_designerMode = 1;
        run(hooks.viewFront);
        run(hooks.redrawAllViews);
    }
    if (n == 6) {
        m_designerMode = 0;
        run(hooks.updateMechanismExtents);
        run(hooks.viewFront);
        RestoreDesignerPane();
        m_wndRibbonBar.ActivateDesigner(6);
        if (d) d->OnActivateDesigner();
        // The plates are rebuilt after the extents, ribbon and designer are set, and g_platesMode
        // goes on before the final redraw.
        run(hooks.rebuildPlates);
        g_platesMode = true;
    }
    g_activeDesigner = n;
    run(hooks.redrawAllViews);
    return 0;
}

void CMainFrame::ShrinkDesignerPane()
{
    // The full width is taken only when the pane is not already marked narrow; a second call would
    // otherwise store the narrowed width, and the restore would stop there.
    if (!g_shrinkPane) m_paneFullWidth = m_wndOutlookBar.Width();
    g_shrinkPane = true;
    SetTimer(kPaneTimer, 1);
}

void CMainFrame::RestoreDesignerPane()
{
    g_shrinkPane = false;
    SetTimer(kPaneTimer, 1);
}

void CMainFrame::TogglePane()
{
    if (!g_shrinkPane) m_paneFullWidth = m_wndOutlookBar.Width();
    g_shrinkPane = !g_shrinkPane;
    SetTimer(kPaneTimer, 10);
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id != kPaneTimer) return;
    // One tick, one step: the timer is stopped before the step, so a further step needs a new
    // request.
    KillTimer(kPaneTimer);
    PaneStep();
}

void CMainFrame::PaneStep()
{
    if (CWnd* page = TabWindow(0))
        if (CWnd* button = page->GetDlgItem(kPaneButton))
            button->SetWindowText(g_shrinkPane ? ">>" : "<<");
    // A pane of 420 pixels keeps 2 * 4 + 24 = 32, so the step takes min(388, 400) and ends at 32;
    // from 32 back to a stored 420 the same 388 is added. If no width was ever stored,
    // m_paneFullWidth is 0 and a restore changes nothing.
    const int width = m_wndOutlookBar.Width();
    if (g_shrinkPane) {
        // The pane keeps its frame and the button that widens it again.
        const int keep = 2 * kSizingFrame + kPaneButtonWidth;
        if (width <= keep) return;
        m_wndOutlookBar.SetWidth(width - std::min(width - keep, kPaneStepLimit));
    } else if (width < m_paneFullWidth) {
        m_wndOutlookBar.SetWidth(width + std::min(m_paneFullWidth - width, kPaneStepLimit));
    }
}

CWnd* CMainFrame::TabWindow(int number) const
{
    const int tab = TabOfDesigner(number);
    return tab >= 0 && tab < static_cast<int>(m_tabWindows.size())
               ? m_tabWindows[static_cast<size_t>(tab)]
               : nullptr;
}

void CMainFrame::OnHelpFile()
{
    const CString path =
        platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "older"), "TM.pdf");
    // No manual ships with the program; a shell told to open a missing file
    // would fail without a word.
    if (access(path.GetString(), R_OK) != 0) {
        platform::Prompts().Message("No manual is installed: " + path + " was not found.",
                                    "Help File", MB_OK | MB_ICONINFORMATION);
        return;
    }
    platform::ShellOpenDocument(path);
}

void CMainFrame::OnAppAbout()
{
    // The simulation is stopped before the modal dialog opens, and this method does not start it
    // again afterwards.
    if (auto* doc = dynamic_cast<CTessarinaDoc*>(GetActiveDocument())) doc->m_simulating = false;
    CAboutDlg dlg;
    dlg.DoModal();
}

void CMainFrame::OnProgramSettings()
{
    tessarina::ShowProgramSettings();
}

void CMainFrame::OnFilePrintSetup()
{
    platform::RunPageSetup();
}

namespace {
// Writes the slider's position into the edit as a whole number. Either control may be null, and
// then nothing happens.
void ReadOut(const CMFCRibbonSlider* slider, CMFCRibbonEdit* edit)
{
    if (!slider || !edit) return;
    CString text;
    text.Format("%i", slider->GetPos());
    edit->SetEditText(text);
}
}  // namespace

void CMainFrame::OnSpeedSlider()
{
    ReadOut(m_wndRibbonBar.m_pSpeedSlider, m_wndRibbonBar.m_pMasterRpm);
}

void CMainFrame::OnAngleSlider()
{
    ReadOut(m_wndRibbonBar.m_pAngleSlider, m_wndRibbonBar.m_pPeriodicAngle);
}

void CMainFrame::OnLightControls()
{
    CColorCtrl dlg(this);
    dlg.DoModal();
}
