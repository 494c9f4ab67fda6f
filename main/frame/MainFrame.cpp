/*
 * Runs the program's top-level window. The constructor reads the saved look and the frame settings
 * and publishes the frame in g_pMainFrame; LoadFrame then creates the window, attaches the
 * document and has OnCreate build the ribbon and the two panes. After that, control arrives by
 * three roads: commands through the message map, keys through PreTranslateMessage before their
 * window sees them, and changes of the milling mode as FrameStep values in DoFrameStep. The
 * handlers keep little state of their own and pass work on to the document, the panes, the module
 * host or the view, which is reached through g_pView and tested for null at each use.
 */
#include "main/frame/MainFrame.h"

#include <algorithm>

#include "main/app/AboutDlg.h"
#include "main/app/AppGlobals.h"
#include "main/app/FileLoader.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/frame/GCodeTexts.h"
#include "main/mechanism/ModuleHost.h"
#include "main/viewwin/TTView.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"

bool g_bClosing = false;

namespace {

// Keys pressed with Alt held arrive as this message instead of WM_KEYDOWN.
constexpr UINT kWmSysKeyDown = 0x0104;
constexpr UINT kDeleteKey = 46;
constexpr DWORD kClipSiblings = 0x04000000;

// The id is known only at run time, so the first call registers the name and the static keeps the
// result. The reference returned stays valid for the message map below.
const UINT& CategoryChangedMessage()
{
    static const UINT id = platform::RegisterWindowMessage("AFX_WM_ON_CHANGE_RIBBON_CATEGORY");
    return id;
}

// A key on its way to an edit or an editable combo is typing, not a shortcut.
bool ToTextField(const MSG& msg)
{
    CWnd* target = msg.hwnd;
    if (!target) return false;
    CWnd* owner = target->StateOwner();
    const int id = target->GetDlgCtrlID();
    // A window that is its own state owner, or whose id the owner has no control for, has no kind
    // to look up, so its keys count as shortcuts. HasControl comes first because Control(id) is
    // only asked for an id that exists.
    if (owner == target || !owner->HasControl(id)) return false;
    const platform::Ctl kind = owner->Control(id).spec.kind;
    return kind == platform::Ctl::Edit || kind == platform::Ctl::NumberEdit ||
           kind == platform::Ctl::ComboBox;
}

}  // namespace

// OnBenchCommand serves many ids and tells them apart itself, so a new id needs an entry here and
// a case there. The update ranges are narrower than the command ranges on purpose of their own
// cases: 409 to 411, 426, 433, 441 and 442 run commands but have no entry for
// OnUpdateBenchCommand, which has no case for them either.
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWndEx)
ON_COMMAND_RANGE(ID_VIEW_APPLOOK_FIRST, ID_VIEW_APPLOOK_LAST, &CMainFrame::OnApplicationLook)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_APPLOOK_FIRST, ID_VIEW_APPLOOK_LAST,
                           &CMainFrame::OnUpdateApplicationLook)
ON_REGISTERED_MESSAGE(CategoryChangedMessage(), &CMainFrame::OnRibbonCategoryChanged)
ON_COMMAND(ID_APP_EXIT, &CMainFrame::OnAppExit)
ON_COMMAND(57602, &CMainFrame::OnFileClose)
ON_COMMAND(133, &CMainFrame::OnProjectPane)
ON_UPDATE_COMMAND_UI(133, &CMainFrame::OnUpdateProjectPane)
ON_COMMAND(317, &CMainFrame::OnToolsPane)
ON_UPDATE_COMMAND_UI(317, &CMainFrame::OnUpdateToolsPane)
ON_COMMAND(366, &CMainFrame::OnFullScreen)
ON_COMMAND(324, &CMainFrame::OnTransparency)
ON_COMMAND(327, &CMainFrame::OnSimSpeed)
ON_COMMAND(328, &CMainFrame::OnReverse)
ON_UPDATE_COMMAND_UI(328, &CMainFrame::OnUpdateReverse)
ON_COMMAND(373, &CMainFrame::OnTimingMarks)
ON_UPDATE_COMMAND_UI(373, &CMainFrame::OnUpdateTimingMarks)
ON_COMMAND(330, &CMainFrame::OnAudio)
ON_UPDATE_COMMAND_UI(330, &CMainFrame::OnUpdateAudio)
ON_COMMAND(331, &CMainFrame::OnSpokeEnable)
ON_UPDATE_COMMAND_UI(331, &CMainFrame::OnUpdateSpokeEnable)
ON_COMMAND_RANGE(332, 338, &CMainFrame::OnDecoration)
ON_COMMAND(342, &CMainFrame::OnPrintModule)
ON_COMMAND(344, &CMainFrame::OnDXFModule)
ON_COMMAND(346, &CMainFrame::OnStlModule)
ON_COMMAND(348, &CMainFrame::OnGCodeModule)
ON_COMMAND_RANGE(355, 363, &CMainFrame::OnViewPresetButton)
ON_COMMAND(1113, &CMainFrame::OnScreenShot)
ON_COMMAND(57607, &CMainFrame::OnFilePrint)
ON_COMMAND(kCmdEditUndo, &CMainFrame::OnEditUndo)
ON_COMMAND(kCmdEditRedo, &CMainFrame::OnEditRedo)
ON_COMMAND(kCmdHelpManual, &CMainFrame::OnHelpManual)
ON_COMMAND(57608, &CMainFrame::OnFilePrint)
ON_COMMAND(57609, &CMainFrame::OnFilePrintPreview)
ON_UPDATE_COMMAND_UI(57609, &CMainFrame::OnUpdateFilePrintPreview)
ON_COMMAND(1015, &CMainFrame::OnRecordScreen)
ON_COMMAND(382, &CMainFrame::OnReturn)
ON_COMMAND(383, &CMainFrame::OnToolBox)
ON_COMMAND(390, &CMainFrame::OnNextToolButton)
ON_COMMAND(391, &CMainFrame::OnPrevToolButton)
ON_COMMAND(423, &CMainFrame::OnPost)
ON_COMMAND(1126, &CMainFrame::OnToolValueChanged)
ON_COMMAND(1128, &CMainFrame::OnToolValueChanged)
ON_COMMAND(1125, &CMainFrame::OnToolValueChanged)
ON_COMMAND(389, &CMainFrame::OnToolValueChanged)
ON_COMMAND(393, &CMainFrame::OnToolValueChanged)
ON_COMMAND(392, &CMainFrame::OnToolValueChanged)
ON_COMMAND_RANGE(401, 403, &CMainFrame::OnJobSetting)
ON_COMMAND_RANGE(421, 422, &CMainFrame::OnJobSetting)
ON_COMMAND_RANGE(424, 425, &CMainFrame::OnJobSetting)
ON_COMMAND(448, &CMainFrame::OnJobSetting)
ON_COMMAND_RANGE(404, 407, &CMainFrame::OnBenchCommand)
ON_UPDATE_COMMAND_UI_RANGE(404, 407, &CMainFrame::OnUpdateBenchCommand)
ON_COMMAND_RANGE(409, 413, &CMainFrame::OnBenchCommand)
ON_UPDATE_COMMAND_UI_RANGE(412, 413, &CMainFrame::OnUpdateBenchCommand)
ON_COMMAND(415, &CMainFrame::OnBenchCommand)
ON_UPDATE_COMMAND_UI(415, &CMainFrame::OnUpdateBenchCommand)
ON_COMMAND_RANGE(419, 420, &CMainFrame::OnBenchCommand)
ON_UPDATE_COMMAND_UI_RANGE(419, 420, &CMainFrame::OnUpdateBenchCommand)
ON_COMMAND_RANGE(426, 436, &CMainFrame::OnBenchCommand)
ON_UPDATE_COMMAND_UI_RANGE(427, 432, &CMainFrame::OnUpdateBenchCommand)
ON_UPDATE_COMMAND_UI_RANGE(434, 436, &CMainFrame::OnUpdateBenchCommand)
ON_COMMAND_RANGE(438, 443, &CMainFrame::OnBenchCommand)
ON_UPDATE_COMMAND_UI_RANGE(438, 440, &CMainFrame::OnUpdateBenchCommand)
ON_UPDATE_COMMAND_UI(443, &CMainFrame::OnUpdateBenchCommand)
ON_COMMAND(447, &CMainFrame::OnBenchCommand)
ON_UPDATE_COMMAND_UI(447, &CMainFrame::OnUpdateBenchCommand)
ON_COMMAND(388, &CMainFrame::OnBenchCommand)
ON_UPDATE_COMMAND_UI(388, &CMainFrame::OnUpdateBenchCommand)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_wndLeftPane(*this)
{
    // Without a saved look the default is 218 - 2 = 216, the row of LookOf whose third colour is
    // white. OnCreate applies the value later; here it is only read.
    g_ApplicationLook = static_cast<int>(
        GetProfileInt(tessarin::kWorkspaceSection, "ApplicationLook", ID_VIEW_APPLOOK_LAST - 2));
    g_pMainFrame = this;
    const tessarin::FrameDefaults d = tessarin::LoadFrameSettings();
    m_SpokeType = d.spokeType;
    m_SpokeLeg = d.spokeLeg;
    m_SpokeBoss = d.spokeBoss;
    m_SpokeRim = d.spokeRim;
    m_SpokeNum = d.spokeNum;
    m_bSpokeEnable = d.spokeEnable;
    m_HoleType = d.holeType;
    m_ShaftDiam = d.shaftDiam;
    InstallServices();
}

CMainFrame::~CMainFrame()
{
    RemoveServices();
    // The pointer is cleared only while it still names this frame, so destroying one frame does
    // not unhook another that has since taken its place.
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

// The result is null without an active document and also when the active document is of another
// class, so callers test it before use.
CTessarinMentriDoc* CMainFrame::Document() const
{
    return dynamic_cast<CTessarinMentriDoc*>(GetActiveDocument());
}

BOOL CMainFrame::LoadFrame(CTessarinMentriDoc* doc)
{
    if (!Create("Tessarin2")) return FALSE;
    // The document is attached before OnCreate and RefreshTitle run, since both may ask Document()
    // for it and the title is built from it.
    SetActiveDocument(doc);
    // OnCreate answers 0 for success and -1 for a failed ribbon or pane. The window already exists
    // at this point, so a failure has to destroy it again.
    if (OnCreate() != 0) {
        DestroyWindow();
        return FALSE;
    }
    RefreshTitle();
    return TRUE;
}

int CMainFrame::OnCreate()
{
    // The look is set on the ribbon object before its window is created, so the ribbon comes up in
    // the saved colours. The call also writes the setting back, so a first start stores the
    // default 216.
    OnApplicationLook(static_cast<UINT>(g_ApplicationLook));
    if (!m_wndRibbonBar.Create(this)) return -1;
    // The ribbon's controls must exist before FillDecorations puts values into them, and
    // m_pMainCategory is null until the ribbon has been built.
    InitializeRibbon();
    FillDecorations();
    if (!CreateDockingWindows()) return -1;
    // Docking has to be enabled on both panes and on the frame before DockPane can place them.
    m_wndLeftPane.EnableDocking(CBRS_ALIGN_ANY);
    m_wndModulePane.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockPane(&m_wndLeftPane);
    DockPane(&m_wndModulePane);
    tessarin::LoadGCodeTexts(tessarin::DataFolder(),
                             platform::JoinPath(platform::ResourceFolder(), "main"));
    // The program starts in design mode, so the milling tabs are hidden until a FrameStep shows
    // one of them.
    m_wndRibbonBar.HideAllContextCategories();
    m_wndRibbonBar.SetActiveCategory(m_pMainCategory);
    return 0;
}

BOOL CMainFrame::CreateDockingWindows()
{
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | kClipSiblings | WS_CLIPCHILDREN;
    if (!m_wndLeftPane.Create("System Control", this, CRect(0, 0, 270, 200), FALSE, ID_LEFT_PANE,
                              kStyle | CBRS_LEFT))
        return FALSE;
    return m_wndModulePane.Create("Properties", this, CRect(0, 0, 200, 320), TRUE, ID_MODULE_PANE,
                                  kStyle | CBRS_BOTTOM | CBRS_FLOAT_MULTI);
}

// Exit closes the window the way its close box does, question included.
void CMainFrame::OnAppExit()
{
    // The message is posted, not sent, so this handler has returned before OnClose begins to take
    // the panes apart.
    PostMessage(WM_CLOSE);
}

namespace {
// The framework's looks as colour schemes of the ribbon: the plain, XP,
// Windows, 2003 and 2005 managers, then the four Office 2007 styles.
bool LookOf(UINT id, CMFCRibbonBar::Look& look)
{
    struct Row {
        UINT id;
        COLORREF primary, secondary, tertiary;
    };
    // The rows cover 210 to 218, the whole range the message map sends to OnApplicationLook.
    // Extending that range needs a row here for each new id.
    static constexpr Row kLooks[] = {
        {210, RGB(212, 208, 200), RGB(10, 36, 106), RGB(0, 0, 0)},
        {211, RGB(239, 237, 222), RGB(182, 189, 210), RGB(0, 0, 0)},
        {212, RGB(236, 233, 216), RGB(49, 106, 197), RGB(0, 0, 0)},
        {213, RGB(158, 190, 245), RGB(255, 200, 120), RGB(0, 0, 0)},
        {214, RGB(219, 216, 209), RGB(255, 192, 111), RGB(0, 0, 0)},
        {215, RGB(194, 216, 241), RGB(255, 223, 114), RGB(0, 0, 0)},
        {216, RGB(83, 83, 83), RGB(255, 223, 114), RGB(255, 255, 255)},
        {217, RGB(208, 212, 221), RGB(255, 223, 114), RGB(0, 0, 0)},
        {218, RGB(164, 212, 228), RGB(255, 200, 120), RGB(0, 0, 0)},
    };
    for (const Row& r : kLooks)
        if (r.id == id) {
            look = {r.primary, r.secondary, r.tertiary};
            return true;
        }
    // Without a matching row the caller's look is left as it was.
    return false;
}
}  // namespace

// Other ids keep the look the ribbon has.
void CMainFrame::OnApplicationLook(UINT id)
{
    g_ApplicationLook = static_cast<int>(id);
    CMFCRibbonBar::Look look = m_wndRibbonBar.GetLook();
    if (LookOf(id, look)) m_wndRibbonBar.SetLook(look);
    RecalcLayout();
    WriteProfileInt(tessarin::kWorkspaceSection, "ApplicationLook", g_ApplicationLook);
}

void CMainFrame::OnUpdateApplicationLook(CCmdUI* pCmdUI)
{
    // The radio mark follows the stored id, not the colours the ribbon currently has.
    pCmdUI->SetRadio(g_ApplicationLook == static_cast<int>(pCmdUI->m_nID));
}

LRESULT CMainFrame::OnRibbonCategoryChanged(WPARAM, LPARAM)
{
    CMFCRibbonCategory* active = m_wndRibbonBar.GetActiveCategory();
    // CncToolState takes the position of a category, not its pointer, so the active one is
    // searched for by index. The call names the base class because this method's own name hides
    // the base version that takes an index.
    for (int i = 0; i < m_wndRibbonBar.GetCategoryCount(); ++i)
        if (m_wndRibbonBar.GetCategory(i) == active) CncToolState::OnRibbonCategoryChanged(i);
    return 0;
}

void CMainFrame::OnClose()
{
    // One Yes/No/Cancel question; a cancelled or failed save keeps the window
    // and the project's modified flag.
    CTessarinMentriDoc* doc = Document();
    if (doc && !doc->AskSaveModified()) return;
    // The flag goes up after the last point where closing can be called off and before the panes
    // are emptied, so code that runs during the teardown can see that the frame is closing.
    g_bClosing = true;
    // The properties page lets go of its object before its tabs are removed and the document goes
    // away.
    m_wndModulePane.m_pPropObject = nullptr;
    m_wndModulePane.m_wndTabs.RemoveAllTabs();
    m_wndLeftPane.m_wndTabs.RemoveAllTabs();
    // The question has been answered by now; with the flag cleared, nothing later in the closing
    // finds the project still modified.
    if (doc) doc->SetModifiedFlag(FALSE);
    CFrameWndEx::OnClose();
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // Escape stops a recording wherever the focus is (a ribbon button or a
    // menu just used), not only in the view.
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && g_pView &&
        g_pView->IsRecording()) {
        g_pView->OnKeyDown(VK_ESCAPE);
        // TRUE marks the key as handled, so the focused control does not get it as well.
        return TRUE;
    }
    // Shortcuts work in design mode only; either milling mode skips this block. A key is also left
    // alone when its window is a text control or when m_keyInTextField says so. That function may
    // be empty, and calling an empty std::function throws, hence the test in front of it.
    if (!m_b3AxisMode && !m_b4thAxisMode && pMsg &&
        (pMsg->message == WM_KEYDOWN || pMsg->message == kWmSysKeyDown) && !ToTextField(*pMsg) &&
        !(m_keyInTextField && m_keyInTextField())) {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        // Delete removes the page's object, unless one of the page's edits is
        // being typed into or the view shows the open module's preview.
        if (key == kDeleteKey && !g_bPropsEditHasFocus && !(g_pView && g_pView->m_ModuleViewMode) &&
            m_wndModulePane.m_wndProps.IsWindow())
            m_wndModulePane.m_wndProps.OnDeleteObject();
        // Keys that pass the guards, Delete included, are fed to the sequence. When Push answers
        // true, an STL file is imported into the current document; without a document nothing
        // happens. The key is not consumed and still goes on to the base class.
        if (m_Keys.Push(key)) {
            if (CTessarinMentriDoc* doc = Document())
                tessarin::ImportStlIntoDocument(doc->m_FileLoader, *doc);
        }
    }
    return CFrameWndEx::PreTranslateMessage(pMsg);
}

namespace tessarin {
namespace {
// While this is null, PrintPreviewShown answers false, and the print and preview commands below do
// nothing.
PrintPreviewQuery g_printPreviewQuery = nullptr;
}  // namespace

PrintPreviewQuery SetPrintPreviewQuery(PrintPreviewQuery query)
{
    PrintPreviewQuery old = g_printPreviewQuery;
    g_printPreviewQuery = query;
    return old;
}

bool PrintPreviewShown()
{
    return g_printPreviewQuery && g_printPreviewQuery();
}
}  // namespace tessarin

namespace {
// The preview's own print and close commands.
constexpr UINT kPreviewPrint = 58116;
constexpr UINT kPreviewClose = 58112;
}  // namespace

void CMainFrame::OnEditUndo()
{
    if (CTessarinMentriDoc* doc = Document()) doc->Undo();
}

void CMainFrame::OnEditRedo()
{
    if (CTessarinMentriDoc* doc = Document()) doc->Redo();
}

void CMainFrame::OnHelpManual()
{
    tessarin::OpenHelpManual();
}

void CMainFrame::OnFilePrint()
{
    if (tessarin::PrintPreviewShown()) PostMessage(WM_COMMAND, kPreviewPrint);
}

void CMainFrame::OnFilePrintPreview()
{
    // With a preview on show this command closes it; it does not open one.
    if (tessarin::PrintPreviewShown()) PostMessage(WM_COMMAND, kPreviewClose);
}

void CMainFrame::OnUpdateFilePrintPreview(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(tessarin::PrintPreviewShown());
}

void CMainFrame::OnScreenShot()
{
    m_wndModulePane.m_wndProps.OnSnapshot();
}

void CMainFrame::OnRecordScreen()
{
    m_wndModulePane.m_wndProps.OnRecordVideo();
}

// The two arguments select one of three behaviours. Range -1 with position -1 switches to the
// endless animation; range -1 with another position moves the bar within the range it has; other
// ranges set a new range and a position. Thus (30, 200) gives a range of 0 to 200 at 30, and a
// following (60, -1) moves it to 60.
void CMainFrame::ShowProgress(int pos, int range)
{
    if (!m_pProgressBar) return;
    if (range == 0) range = 100;
    if (range == -1) {
        if (pos == -1) {
            m_pProgressBar->SetInfiniteMode(TRUE);
            // The position is set to the value it already has; the call only serves the redraw.
            m_pProgressBar->SetPos(m_pProgressBar->GetPos(), TRUE);
        } else {
            // The upper bound is one below the maximum: with a range of 0 to 200, position 500
            // shows as 199. Taking at least the minimum keeps the two bounds in order, which
            // std::clamp requires.
            const int top =
                std::max(m_pProgressBar->GetRangeMin(), m_pProgressBar->GetRangeMax() - 1);
            m_pProgressBar->SetPos(std::clamp(pos, m_pProgressBar->GetRangeMin(), top), TRUE);
        }
        return;
    }
    // A negative range other than -1 means nothing; it shows as the default bar.
    if (range < 0) range = 100;
    m_pProgressBar->SetRange(0, range);
    m_pProgressBar->SetInfiniteMode(FALSE);
    // The position stops one short of the range, so (100, 0) becomes range 100 at position 99. The
    // range is at least 1 here, so the upper bound cannot fall below 0.
    m_pProgressBar->SetPos(std::clamp(pos, 0, range - 1), TRUE);
}

void CMainFrame::ShowProjectTab(int)
{
    m_wndLeftPane.m_wndTabs.SetActiveTab(0);
    // With the palette out of sight the view shows and runs the project
    // again, not the preview of the module that handed it an object (an
    // output module keeps its preview through its own flag).
    SetModuleViewMode(0);
    if (g_pView) g_pView->ToggleSimulation(true);
}

void CMainFrame::ShowToolsTab(int)
{
    m_wndLeftPane.m_wndTabs.SetActiveTab(1);
    if (g_pView) g_pView->ToggleSimulation(true);
}

// A modified project titled Gear gives "Gear* - Tessarin2"; without a document only " - Tessarin2"
// remains.
CString CMainFrame::FrameTitle() const
{
    CTessarinMentriDoc* doc = Document();
    CString t = doc ? doc->GetTitle() : CString();
    if (doc && doc->IsModified()) t += "*";
    return t + " - Tessarin2";
}

void CMainFrame::RefreshTitle()
{
    const CString t = FrameTitle();
    // An unchanged title returns at once, so repeated calls do not cause a new layout.
    if (t == Title()) return;
    m_title = t;
    RecalcLayout();
}

void CMainFrame::ShowCursorPoint(const CString& x, const CString& y, const CString& z)
{
    // These pointers are null until the ribbon has been built, so each edit is tested by itself.
    if (m_pCoordX) m_pCoordX->SetEditText(x);
    if (m_pCoordY) m_pCoordY->SetEditText(y);
    if (m_pCoordZ) m_pCoordZ->SetEditText(z);
}

void CMainFrame::OpenModule(int type)
{
    m_wndModulePane.OpenModule(type);
}

void CMainFrame::SetModuleViewMode(int mode)
{
    // The frame keeps no copy of this mode; it belongs to the module host.
    tessarin::Host().SetDesignMode(mode);
}

void CMainFrame::ResetViewPan()
{
    if (g_pView) g_pView->ResetPan();
}

void CMainFrame::RedrawView()
{
    if (g_pView) g_pView->Redraw();
}

void CMainFrame::ShowPropertiesTab(BOOL show)
{
    m_wndModulePane.ShowPropertiesTab(show);
}

void CMainFrame::StopSimulation()
{
    if (g_pView) g_pView->ToggleSimulation(true);
}

// This goes by the milling mode, while ActiveMillingCategory goes by the ribbon tab in front. The
// two can differ, as a user may open another tab during a milling mode.
CMainFrame::MillingControls* CMainFrame::ActiveMillingControls()
{
    if (m_b3AxisMode) return &m_3Axis;
    if (m_b4thAxisMode) return &m_4thAxis;
    return nullptr;
}

void CMainFrame::DoFrameStep(tessarin::FrameStep step)
{
    using tessarin::FrameStep;
    switch (step) {
        case FrameStep::HidePanes:
            ShowPane(&m_wndModulePane, FALSE, FALSE, FALSE);
            ShowPane(&m_wndLeftPane, FALSE, FALSE, FALSE);
            break;
        case FrameStep::ShowPanes:
            ShowPane(&m_wndModulePane, TRUE, FALSE, TRUE);
            ShowPane(&m_wndLeftPane, TRUE, FALSE, TRUE);
            break;
        case FrameStep::Show3AxisCategory:
        case FrameStep::Show4thAxisCategory: {
            // One milling category at a time: the mode it leaves loses its tab.
            const UINT context =
                step == FrameStep::Show3AxisCategory ? kContext3Axis : kContext4thAxis;
            m_wndRibbonBar.HideAllContextCategories();
            m_wndRibbonBar.ShowContextCategories(context);
            // The category is made visible first and activated second, because a hidden tab cannot
            // come to the front.
            m_wndRibbonBar.ActivateContextCategory(context);
            m_wndRibbonBar.RecalcLayout();
            RecalcLayout();
            break;
        }
        case FrameStep::ShowDesignCategory:
            // The main category takes over before the context ones are hidden, so the tab in use
            // is not the one that disappears.
            m_wndRibbonBar.SetActiveCategory(m_pMainCategory);
            m_wndRibbonBar.HideAllContextCategories();
            m_wndRibbonBar.RecalcLayout();
            break;
        case FrameStep::CloseModule:
            m_wndModulePane.OpenModule(-1);
            break;
        case FrameStep::StopSimulation:
            if (g_pView) g_pView->ToggleSimulation(true);
            break;
        case FrameStep::AllowRotation:
            if (g_pView) g_pView->m_bRotationAllowed = true;
            break;
        case FrameStep::ViewPreset5B:
            if (g_pView) g_pView->OnViewPreset5B();
            break;
        case FrameStep::ClearInfoItem:
            if (g_pView) g_pView->m_InfoDisplay.m_pInfoItem = nullptr;
            break;
        case FrameStep::ResetView:
            if (g_pView) {
                g_pView->OnViewDefault();
                g_pView->ResetPan();
            }
            break;
        case FrameStep::ShowProjectTab:
            ShowProjectTab(0);
            break;
        case FrameStep::ShowPropertiesTab:
            m_wndModulePane.ShowPropertiesTab(FALSE);
            break;
        case FrameStep::Redraw:
            if (g_pView) g_pView->Redraw();
            break;
        default:
            // Steps without a case here belong to the workbench. DoBenchStep ignores what it does
            // not know, so a new FrameStep with a case in neither method is dropped without a
            // sign.
            DoBenchStep(step);
            break;
    }
}
