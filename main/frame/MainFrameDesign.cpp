// The frame's design commands: panes, transparency, simulation speed and
// switches, the "Decorations" panel, the output modules, the view presets and
// "Close"; and what the options dialog asks of the frame.
#include <algorithm>

#include "main/app/AppGlobals.h"
#include "main/app/DrawingFolders.h"
#include "main/app/Options.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/frame/BenchCommands.h"
#include "main/frame/MainFrame.h"
#include "main/frame/ProEpiSetDlg.h"
#include "main/frame/RibbonNumbers.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/MotionRules.h"
#include "main/mechanism/Simulation.h"
#include "main/view/SimulationClock.h"
#include "main/view/ViewServices.h"
#include "main/viewwin/TTView.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"

// Holds the transparency as a fraction: OnTransparency sets it to the slider position times 0.01,
// so position 35 gives 0.35, and copies the same value into MechSettings.
double g_GlobalAlpha = 0.0;
BYTE g_bTimingMarks = 0;

namespace {

// The position of a name is the number kept in m_SpokeType and in the profile's "SpokeType", so
// reordering or inserting names would change the meaning of stored settings.
const char* const kSpokeShapes[] = {"Standard", "Circle1", "Circle2", "Triangle", "Damper",
                                    "Straight", "Taper",   "Curved",  "Foam"};
const char* const kHoleShapes[] = {"Round", "Square", "Pentagon", "Hexagon", "Octagon"};
// Must equal the number of names in kSpokeShapes. The drawings follow those names in the same
// list, so index 8 is "Foam" and index 9 is the first drawing.
constexpr int kBuiltInSpokes = 9;

// The options dialog's requests, answered by the frame while it exists.
class FrameOptions : public tessarin::OptionsServices {
public:
    // Registers the object itself. g_frameOptions has static lifetime, so this can happen before a
    // frame or view exists, which is why the methods that reach into either test its pointer
    // first.
    FrameOptions() { tessarin::SetOptionsServices(this); }
    double SnapAngle() override
    {
        return g_pView ? g_pView->m_SnapAngle : OptionsServices::SnapAngle();
    }
    void SetSnapAngle(double a) override
    {
        // Without a view the new angle is dropped, and SnapAngle goes on answering with the base
        // class's value.
        if (g_pView) g_pView->m_SnapAngle = a;
    }
    void CloseModule() override
    {
        if (g_pMainFrame) g_pMainFrame->m_wndModulePane.OpenModule(-1);
    }
    void ProgramUnitChanged(bool metric) override
    {
        if (g_pMainFrame) g_pMainFrame->OnProgramUnitsChanged(metric);
    }
    void RebuildBench() override { tessarin::Benches().Bench3().rebuild = 1; }
    void ColoursChanged() override
    {
        if (!g_pView) return;
        // The view has its own colour members, so the globals are copied into them before the
        // redraw.
        g_pView->m_GradTop = g_GradTopColor;
        g_pView->m_GradBot = g_GradBotColor;
        g_pView->m_ToolColor = g_ToolColor;
        g_pView->Redraw();
    }
    void EditPrologEpilog() override
    {
        CProEpiSetDlg dlg(g_pMainFrame);
        dlg.DoModal();
    }
};
FrameOptions g_frameOptions;

// The panel's current decoration settings, which designers copy into new objects.
tessarin::DecorationSettings DecorationSettings(const CMainFrame& f)
{
    tessarin::DecorationSettings d;
    d.spokeEnable = f.m_bSpokeEnable;
    d.legRatio = f.m_SpokeLeg;
    d.rimRatio = f.m_SpokeRim;
    d.bossRatio = f.m_SpokeBoss;
    d.shaftDiameter = f.m_ShaftDiam;
    d.spokeCount = f.m_SpokeNum;
    d.spokeType = f.m_SpokeType;
    d.shaftType = f.m_HoleType;
    return d;
}

// The decoration generator's view of the frame and its document, while they exist.
struct FrameDecorations {
    FrameDecorations()
    {
        // The callbacks capture nothing and look at g_pMainFrame each time they run, so they can
        // be installed during static initialisation, before the frame exists.
        auto& s = tessarin::GetDecorateServices();
        s.currentSettings = [] {
            return g_pMainFrame ? DecorationSettings(*g_pMainFrame)
                                : tessarin::StoredDecorationSettings(g_bMetric != 0);
        };
        s.minSpokeRadius = [](bool metric) { return metric ? g_MinSpokeMM : g_MinSpokeInch; };
        s.showProgress = [](int pos, int range) {
            if (g_pMainFrame) g_pMainFrame->ShowProgress(pos, range);
        };
        s.spokeShape = []() -> CPolylineList* {
            CTessarinMentriDoc* doc = g_pMainFrame ? g_pMainFrame->Document() : nullptr;
            // The pointer leads into the document itself, so it must not be used beyond the
            // document's life. Null means there is no frame or no document.
            return doc ? &doc->m_SpokeShape : nullptr;
        };
    }
};
FrameDecorations g_frameDecorations;

}  // namespace

// Turns a speed slider position into the simulation step. The cube gives fine control at the low
// end, and the added 5 keeps position 0 from giving a zero step. The start position 15 becomes 20,
// and 8000 / 1000000 times pi is about 0.025; position 100 gives about 3.14. The cast comes first,
// so the products are computed in double.
double CMainFrame::SimStepForPosition(int pos)
{
    if (pos < 90) pos += 5;
    return static_cast<double>(pos) * pos * pos / 1000000.0 * 3.1415926538;
}

void CMainFrame::OnFileClose()
{
    // A modified project is not thrown away without the save question.
    CTessarinMentriDoc* doc = Document();
    // When AskSaveModified returns false the project stays open as it is. Otherwise the same
    // document object is started afresh, and the frame stays open.
    if (!doc || !doc->AskSaveModified()) return;
    doc->OnNewDocument();
}

void CMainFrame::OnProjectPane()
{
    ShowPane(&m_wndLeftPane, !m_wndLeftPane.IsVisible(), FALSE, TRUE);
}

void CMainFrame::OnUpdateProjectPane(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndLeftPane.IsVisible());
}

void CMainFrame::OnToolsPane()
{
    ShowPane(&m_wndModulePane, !m_wndModulePane.IsVisible(), FALSE, TRUE);
}

void CMainFrame::OnUpdateToolsPane(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndModulePane.IsVisible());
}

void CMainFrame::OnFullScreen()
{
    // The project pane alone decides for both panes, so they end up in the same state: if it is
    // hidden while the module pane is visible, the command shows both.
    const BOOL show = m_wndLeftPane.IsVisible() ? FALSE : TRUE;
    ShowPane(&m_wndLeftPane, show, FALSE, show);
    ShowPane(&m_wndModulePane, show, FALSE, show);
}

void CMainFrame::OnTransparency()
{
    // The position counts as 0 until the ribbon has built the slider. The profile receives this
    // whole number, not the fraction, because BuildMainCategory reads it back as the slider's
    // start position.
    const int pos = m_pTransparency ? m_pTransparency->GetPos() : 0;
    g_GlobalAlpha = pos * 0.01;
    tessarin::MechSettings().globalAlpha = g_GlobalAlpha;
    g_ProfileSettings.SetInt("GlobalAlpha", pos);
    RedrawView();
}

void CMainFrame::OnSimSpeed()
{
    // The fallback 15 matches the position the ribbon gives the slider at first. The hint is
    // rewritten only during a running simulation, since it is worked out from the new step.
    g_SimStep = SimStepForPosition(m_pSpeed ? m_pSpeed->GetPos() : 15);
    if (g_pView && g_pView->m_bSimulating)
        g_pView->m_InfoDisplay.SetHint(
            tessarin::SimulationHint(g_SimStep, g_pView->m_Clock.Period()));
    RedrawView();
}

void CMainFrame::OnReverse()
{
    g_SimReverse = !g_SimReverse;
}

void CMainFrame::OnUpdateReverse(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(g_SimReverse);
}

void CMainFrame::OnTimingMarks()
{
    // The flag is kept twice: the check mark is read from this global, while MechSettings holds a
    // bool copy, so both have to change together.
    g_bTimingMarks = g_bTimingMarks ? 0 : 1;
    tessarin::MechSettings().markers = g_bTimingMarks != 0;
    RedrawView();
}

void CMainFrame::OnUpdateTimingMarks(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(g_bTimingMarks);
}

void CMainFrame::OnAudio()
{
    g_SoundOn = !g_SoundOn;
}

void CMainFrame::OnUpdateAudio(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(g_SoundOn);
}

void CMainFrame::OnSpokeEnable()
{
    m_bSpokeEnable = !m_bSpokeEnable;
    WriteProfileInt("Settings", "SpokeEnable", m_bSpokeEnable ? 1 : 0);
    ApplyDecorations();
}

void CMainFrame::OnUpdateSpokeEnable(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bSpokeEnable);
}

// The control's id is not needed, because ApplyDecorations reads the whole panel again whichever
// control was changed.
void CMainFrame::OnDecoration(UINT)
{
    ApplyDecorations();
}

void CMainFrame::FillDecorations()
{
    // The edits that ShowDecorationValues writes to without a test are created in the same ribbon
    // step as these two combo boxes, so this check covers them too.
    if (!m_pSpokeType || !m_pShaftType) return;
    m_pSpokeType->RemoveAllItems();
    for (const char* s : kSpokeShapes) m_pSpokeType->AddItem(s);
    m_pShaftType->RemoveAllItems();
    for (const char* s : kHoleShapes) m_pShaftType->AddItem(s);
    m_pShaftType->SelectItem(0);
    ShowDecorationValues();
    m_pShaftType->SelectItem(m_HoleType);

    // The spoke drawings of the folders the document loads them from: the
    // user's own and the shipped ones.
    std::vector<CString> drawings = tessarin::DrawingNames(
        "Spokes", platform::JoinPath(platform::ResourceFolder(), "Spokes"), ".dxf");
    // A drawing is stored by its place in the list, so the names are sorted to give the same files
    // the same indexes whatever order the folders return them in.
    std::sort(drawings.begin(), drawings.end());
    for (const CString& d : drawings) m_pSpokeType->AddItem(d);

    // The stored shape shows once every drawing is in the list; one that is
    // gone shows "Standard" and the stored value stays until the panel is
    // applied.
    m_pSpokeType->SelectItem(
        m_SpokeType >= 0 && m_SpokeType < m_pSpokeType->GetCount() ? m_SpokeType : 0);
}

void CMainFrame::ShowDecorationValues()
{
    m_pBossRatio->SetEditText(platform::FormatFixed(m_SpokeBoss, 0));
    m_pLegRatio->SetEditText(platform::FormatFixed(m_SpokeLeg, 0));
    m_pRimRatio->SetEditText(platform::FormatFixed(m_SpokeRim, 0));
    CString text;
    text.Format("%i", m_SpokeNum);
    m_pSpokeNum->SetEditText(text);
    m_pShaftDia->SetEditText(platform::FormatFixed(m_ShaftDiam, 4));
}

void CMainFrame::ApplyDecorations()
{
    // Before the ribbon exists there is nothing to read, and returning here also keeps the profile
    // from being rewritten.
    if (!m_pSpokeType) return;
    m_SpokeType = m_pSpokeType->GetCurSel();
    // Only drawings need loading, and they start at index 9. The shape is loaded into the document
    // before the preview is asked for below.
    if (m_SpokeType >= kBuiltInSpokes) {
        if (CTessarinMentriDoc* doc = Document()) doc->LoadSpokeShape(m_SpokeType);
    }
    // One reader goes through all five edits and remembers whether it refused a text, so a single
    // test afterwards is enough to restore the display.
    tessarin::RibbonNumbers numbers;
    numbers.Read(m_pLegRatio, m_SpokeLeg);
    numbers.Read(m_pBossRatio, m_SpokeBoss);
    numbers.Read(m_pRimRatio, m_SpokeRim);
    numbers.Read(m_pSpokeNum, m_SpokeNum);
    m_HoleType = m_pShaftType ? m_pShaftType->GetCurSel() : 0;
    numbers.Read(m_pShaftDia, m_ShaftDiam);
    // The clamp stands before the display is refreshed and the value stored, so neither receives a
    // negative diameter.
    if (m_ShaftDiam < 0) m_ShaftDiam = 0;
    // A refused text goes back to the value kept.
    if (numbers.Refused()) ShowDecorationValues();

    WriteProfileInt("Settings", "SpokeType", m_SpokeType);
    WriteProfileInt("Settings", "SpokeLeg", static_cast<int>(m_SpokeLeg));
    WriteProfileInt("Settings", "SpokeBoss", static_cast<int>(m_SpokeBoss));
    WriteProfileInt("Settings", "SpokeRim", static_cast<int>(m_SpokeRim));
    WriteProfileInt("Settings", "SpokeNum", m_SpokeNum);
    WriteProfileInt("Settings", "SpokeEnable", m_bSpokeEnable ? 1 : 0);
    WriteProfileInt("Settings", "HoleType", m_HoleType);
    StoreShaftDiam();

    // The open designer draws its preview again with the new decoration.
    const auto& vs = tessarin::GetViewServices();
    // The preview is requested only if a module is open, the view is in module mode 1 with
    // m_bModuleShown unset, and the callback has been installed.
    if (m_wndModulePane.OpenModuleType() >= 0 && g_pView && g_pView->m_ModuleViewMode == 1 &&
        !g_pView->m_bModuleShown && vs.postModuleRegenerate)
        vs.postModuleRegenerate();
}

// Each unit system has its own key, so storing a metric diameter leaves the inch one untouched.
// The value is stored as text to keep its four decimals.
void CMainFrame::StoreShaftDiam()
{
    WriteProfileString("Settings", g_bMetric ? "ShaftDiamMetric" : "ShaftDiamIN",
                       platform::FormatFixed(m_ShaftDiam, 4).GetString());
}

void CMainFrame::OnProgramUnitsChanged(bool metric)
{
    // The diameter is converted before it is shown and stored. StoreShaftDiam picks its key by
    // g_bMetric and not by the argument, so g_bMetric must already hold the new unit system when
    // this is called.
    m_ShaftDiam = tessarin::ConvertLength(m_ShaftDiam, metric);
    if (m_pShaftDia) m_pShaftDia->SetEditText(platform::FormatFixed(m_ShaftDiam, 4));
    StoreShaftDiam();
    OnProgramUnitChanged();
    // An untitled project's title names the unit system: it follows at once.
    if (CTessarinMentriDoc* doc = Document()) doc->RetitleUntitled();
    RefreshTitle();
}

// Shared by the four output commands. The type is a module number, 19 to 22 here, not a command
// id.
void CMainFrame::OpenOutputModule(int type)
{
    // The module lists what the tree has selected, so the selection stays.
    if (g_pProjectPane) g_pProjectPane->m_wndFileView.UpdateObjectFlags();
    OpenModule(type);
}

void CMainFrame::OnPrintModule()
{
    OpenOutputModule(19);
}

void CMainFrame::OnDXFModule()
{
    OpenOutputModule(21);
}

void CMainFrame::OnStlModule()
{
    OpenOutputModule(20);
}

void CMainFrame::OnGCodeModule()
{
    OpenOutputModule(22);
    // The module cuts the gear selected when it opens, as the other output
    // modules list theirs; it takes it on the selection command.
    if (g_pModulePane && g_pModulePane->OpenModuleRecord()) g_pModulePane->PostCommand(1026);
}

// The ids are those of the button table in BuildPerspectivePanel and do not follow the preset
// numbers, so a new button needs both a row there and a case here. Button 355 is a toggle: with
// preset 5 in force it calls OnViewPreset0, otherwise OnViewDefault. Other ids are ignored.
void CMainFrame::OnViewPresetButton(UINT id)
{
    CTTView* v = g_pView;
    if (!v) return;
    switch (id) {
        case 355:
            if (v->m_ViewPreset == 5)
                v->OnViewPreset0();
            else
                v->OnViewDefault();
            break;
        case 356:
            v->OnViewPreset4();
            break;
        case 357:
            v->OnViewPreset6();
            break;
        case 358:
            v->OnViewPreset2();
            break;
        case 359:
            v->OnViewPreset8();
            break;
        case 360:
            v->OnViewPreset1();
            break;
        case 361:
            v->OnViewPreset3B();
            break;
        case 362:
            v->OnViewPreset7();
            break;
        case 363:
            v->OnViewPreset9();
            break;
        default:
            break;
    }
}
