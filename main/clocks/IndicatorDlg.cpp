/*
 * Runs the page that previews three clock hands and a pendulum and hands them to the project one
 * at a time. The page holds one record for each; Regenerate stores the inputs, then gives the
 * records their height, decoration, length and the shape chosen in the lists. DrawPreview draws
 * them and moves their angles on for the next frame. LoadSettings has to run first, because it
 * creates the records. Adding a part gives its record away and puts a new one in its place, so the
 * page can go on previewing.
 */
#include "main/clocks/IndicatorDlg.h"

#include <algorithm>
#include <cmath>

#include "main/app/DrawingFolders.h"
#include "main/clocks/PendCalc.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/Simulation.h"
#include "main/view/CrashFilter.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

// Phase of the pendulum's swing, shared by all instances of the page and advanced only in
// DrawPreview.
double CIndicatorDlg::s_Phase = 0.0;

namespace tessarin {

// The table is built on the first call, so the registration object below can use it during static
// initialization. Control numbers matter: the length edits run from 1089 to 1092 and their unit
// labels from 1016 to 1019, and loops elsewhere count through both ranges.
const platform::DialogTemplate& IndicatorDlgTemplate()
{
    using platform::Ctl;
    // The lists are sorted, and a saved selection is a position in that order, not a name.
    constexpr DWORD list = LBS_SORT | LBS_NOTIFY | WS_VSCROLL;
    static const platform::DialogTemplate t{334,
                                            "Indicator",
                                            {
                                                {1108, Ctl::Button, "Add To Project", "Hand 1"},
                                                {1107, Ctl::ListBox, "", "Hand 1", 0, list},
                                                {1089, Ctl::Edit, "Length", "Hand 1"},
                                                {1016, Ctl::Static, "mm's", "Hand 1", 1089},
                                                {1111, Ctl::Button, "Add To Project", "Hand 2"},
                                                {1112, Ctl::ListBox, "", "Hand 2", 0, list},
                                                {1090, Ctl::Edit, "Length", "Hand 2"},
                                                {1017, Ctl::Static, "mm's", "Hand 2", 1090},
                                                {1113, Ctl::Button, "Add To Project", "Hand 3"},
                                                {1114, Ctl::ListBox, "", "Hand 3", 0, list},
                                                {1091, Ctl::Edit, "Length", "Hand 3"},
                                                {1018, Ctl::Static, "mm's", "Hand 3", 1091},
                                                {1115, Ctl::Button, "Add Pendulum", "Pendulum"},
                                                {1116, Ctl::ListBox, "", "Pendulum", 0, list},
                                                {1092, Ctl::Edit, "Length", "Pendulum"},
                                                {1019, Ctl::Static, "mm's", "Pendulum", 1092},
                                                {1109, Ctl::Edit, "Thickness"},
                                                {1110, Ctl::Button, "Regen"},
                                                {1297, Ctl::Button, "Pendulum Calc"},
                                            }};
    return t;
}

CString IndicatorFolder()
{
    return platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "Indicators");
}

namespace {
const platform::TemplateRegistration kRegistration(IndicatorDlgTemplate(),
                                                   platform::TemplateUse::Page);

constexpr const char* kSection = "Settings";
constexpr int kHandLists[3] = {1107, 1112, 1114};
constexpr int kPendList = 1116;
constexpr const char* kSelectionKeys[4] = {"LastIndicator", "LastIndicator1", "LastIndicator2",
                                           "LastPend"};

// The length keys (metric, inch, their defaults) of hands 0 to 2, the pendulum and the thickness.
struct LengthKey {
    const char* metric;
    const char* inch;
    const char* metricDefault;
    const char* inchDefault;
};
// The order matches m_Lengths, with the thickness last at index 4. Metric and inch values have
// separate keys, so changing the unit brings back that unit's own last value and converts nothing;
// a hand starts at 75.0 in one and 3.0 in the other.
constexpr LengthKey kLengthKeys[5] = {
    {"LastPointerLengthM", "LastPointerLengthI", "75.0", "3.00"},
    {"LastPointerLength1M", "LastPointerLength1I", "75.0", "3.0"},
    {"LastPointerLength2M", "LastPointerLength2I", "75.0", "3.0"},
    {"LastPointerLengthPenM", "LastPointerLengthPenI", "150.0", "6.0"},
    {"LastPointerThickM", "LastPointerThickI", "3.0", ".20"},
};

double ReadLength(const LengthKey& k)
{
    const CString text = g_bMetric ? GetProfileString(kSection, k.metric, k.metricDefault)
                                   : GetProfileString(kSection, k.inch, k.inchDefault);
    return platform::ParseDouble(text.GetString());
}

// Writes only the current unit's key and keeps two decimals, so 3.127 comes back as 3.13.
void StoreLength(const LengthKey& k, double value)
{
    WriteProfileString(kSection, g_bMetric ? k.metric : k.inch,
                       platform::FormatFixed(value, 2).GetString());
}

// The pendulum gets this material too, as NewRecord uses it for both types.
int MaterialOfHands()
{
    return tessarin::MechSettings().defaultMaterial[7];
}

}  // namespace

}  // namespace tessarin

BEGIN_MESSAGE_MAP(CIndicatorDlg, CPaneDialog)
ON_COMMAND(1025, &CIndicatorDlg::Regenerate)
ON_BN_CLICKED(1110, &CIndicatorDlg::Regenerate)
ON_LBN_SELCHANGE(1107, &CIndicatorDlg::OnListSelChange)
ON_LBN_SELCHANGE(1112, &CIndicatorDlg::OnListSelChange)
ON_LBN_SELCHANGE(1114, &CIndicatorDlg::OnListSelChange)
ON_BN_CLICKED(1108, &CIndicatorDlg::OnAddHand0)
ON_BN_CLICKED(1111, &CIndicatorDlg::OnAddHand1)
ON_BN_CLICKED(1113, &CIndicatorDlg::OnAddHand2)
ON_BN_CLICKED(1115, &CIndicatorDlg::OnAddPendulum)
ON_BN_CLICKED(1297, &CIndicatorDlg::OnPendulumCalc)
ON_UPDATE_COMMAND_UI(1108, &CIndicatorDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1111, &CIndicatorDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1113, &CIndicatorDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1115, &CIndicatorDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1110, &CIndicatorDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1297, &CIndicatorDlg::OnUpdateButton)
END_MESSAGE_MAP()

CIndicatorDlg::CIndicatorDlg()
{
    platform::RegisterTemplate(tessarin::IndicatorDlgTemplate(), platform::TemplateUse::Page);
}

CIndicatorDlg::~CIndicatorDlg()
{
    // Only records still held here are deleted; HandOver swaps a placed one for a new record, so
    // the project's object is not touched.
    for (C3DObject* h : m_pHands) delete h;
    delete m_pPendulum;
}

void CIndicatorDlg::DoDataExchange(CDataExchange* pDX)
{
    // Attaches the list members to their controls; until the first exchange has run, the lists
    // can't be filled or read.
    for (int k = 0; k < 3; ++k) DDX_Control(pDX, tessarin::kHandLists[k], m_HandLists[k]);
    DDX_Control(pDX, tessarin::kPendList, m_PendList);
    for (int k = 0; k < 4; ++k) DDX_Text(pDX, 1089 + k, m_Lengths[k]);
    DDX_Text(pDX, 1109, m_Thickness);
}

// Returns a record without an outline, owned by the caller. Type 10 is named as the pendulum, any
// other type as a hand.
C3DObject* CIndicatorDlg::NewRecord(int type)
{
    auto* o = new C3DObject;
    o->m_Type = type;
    o->m_Name = type == 10 ? "Pendulum" : "Indicator";
    o->m_Metric = g_bMetric;
    o->m_Material = tessarin::MaterialOfHands();
    return o;
}

// Can run again on the same page, since old records are deleted before new ones replace them. The
// lists must be filled before their selections are set, and everything has to be in place before
// Regenerate, which saves whatever the controls hold.
void CIndicatorDlg::LoadSettings()
{
    for (C3DObject*& h : m_pHands) {
        delete h;
        h = NewRecord(7);
    }
    delete m_pPendulum;
    m_pPendulum = NewRecord(10);
    UpdateData(FALSE);  // attaches the lists
    if (!g_bMetric)
        for (int id = 1016; id <= 1019; ++id) SetDlgItemText(id, "Inches");
    for (int k = 0; k < 4; ++k) m_Lengths[k] = tessarin::ReadLength(tessarin::kLengthKeys[k]);
    m_Thickness = tessarin::ReadLength(tessarin::kLengthKeys[4]);
    FillLists();
    CListBox* lists[4] = {&m_HandLists[0], &m_HandLists[1], &m_HandLists[2], &m_PendList};
    for (int k = 0; k < 4; ++k)
        lists[k]->SetCurSel(static_cast<int>(
            GetProfileInt(tessarin::kSection, tessarin::kSelectionKeys[k], k < 3 ? k : 0)));
    // Puts the loaded lengths into the edits. Regenerate starts by reading the edits back and
    // storing them, so without this step the old texts would overwrite the saved lengths.
    UpdateData(FALSE);
    Regenerate();
}

// A name starting with "P-" goes to the pendulum list, and one without "P-" goes to all three hand
// lists. A name with "P-" further in, such as "CAP-1", goes to none.
void CIndicatorDlg::FillLists()
{
    for (CListBox& l : m_HandLists) l.ResetContent();
    m_PendList.ResetContent();
    for (const CString& name :
         tessarin::DrawingNames("Indicators", tessarin::IndicatorFolder(), ".dxf")) {
        if (name.Find("P-") == 0)
            m_PendList.AddString(name);
        else if (name.Find("P-") < 0)
            for (CListBox& l : m_HandLists) l.AddString(name);
    }
}

// A list without a selection is saved as a negative number.
void CIndicatorDlg::StoreSelections()
{
    const CListBox* lists[4] = {&m_HandLists[0], &m_HandLists[1], &m_HandLists[2], &m_PendList};
    for (int k = 0; k < 4; ++k)
        WriteProfileInt(tessarin::kSection, tessarin::kSelectionKeys[k], lists[k]->GetCurSel());
}

// Settings are saved first, so they are kept even when a missing record or selection ends the work
// early.
void CIndicatorDlg::Regenerate()
{
    UpdateData(TRUE);
    for (int k = 0; k < 4; ++k) tessarin::StoreLength(tessarin::kLengthKeys[k], m_Lengths[k]);
    tessarin::StoreLength(tessarin::kLengthKeys[4], m_Thickness);
    StoreSelections();

    // The longest part sets the preview box: lengths of 75, 75, 75 and 150 give -150 to 150 in x
    // and y.
    const double g = *std::max_element(m_Lengths, m_Lengths + 4);
    m_PreviewMin = GLPoint(-g, -g, -1, 0);
    m_PreviewMax = GLPoint(g, g, 1, 0);
    auto& host = tessarin::Host();
    host.SetModuleBox(m_PreviewMin, m_PreviewMax);

    C3DObject* records[4] = {m_pHands[0], m_pHands[1], m_pHands[2], m_pPendulum};
    // Multiples of the thickness, so the hands stack without touching: a thickness of 3 puts them
    // at 3, 7.5 and 12. The pendulum shares the top hand's height.
    const double heights[4] = {1.0, 2.5, 4.0, 4.0};
    tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    deco.spokeCount = 0;
    for (int k = 0; k < 4; ++k) {
        // No records exist before LoadSettings has run.
        if (!records[k]) return;
        records[k]->m_Position = GLPoint(0, 0, heights[k] * m_Thickness, 0);
        tessarin::SetObjectDecoration(*records[k], deco);
        records[k]->MarkForRebuild();
    }
    // Each shape loads only after the one before it: a list without a
    // selection ends the chain.
    CListBox* lists[4] = {&m_HandLists[0], &m_HandLists[1], &m_HandLists[2], &m_PendList};
    for (int k = 0; k < 4; ++k) {
        const int sel = lists[k]->GetCurSel();
        if (sel < 0) return;
        CString name;
        lists[k]->GetText(sel, name);
        // LoadIndicatorShape gets only the name and the record, so the length has to be in
        // m_TipRadius before the call.
        records[k]->m_TipRadius = m_Lengths[k];
        LoadIndicatorShape(name, records[k]);
    }
    host.Redraw(false);
}

// Draws first and then advances the angles, so a change shows in the next frame and the speed
// follows the number of frames drawn.
void CIndicatorDlg::DrawPreview()
{
    g_TraceCode = 917;
    for (C3DObject* o : {m_pHands[0], m_pHands[1], m_pHands[2], m_pPendulum})
        if (o) o->Draw();
    // The angles form a chain from the first hand to the third, so nothing moves unless all the
    // parts exist.
    if (!m_pHands[0] || !m_pHands[1] || !m_pHands[2] || !m_pPendulum) return;
    // Clockwise unless the simulation runs backwards.
    const double step = g_SimReverse ? g_SimStep : -g_SimStep;
    m_pHands[0]->m_Angle += step;
    s_Phase += 2.0 * step;
    // Derived from the first hand, not added up separately, so the ratios can't drift. One full
    // turn of the first hand moves the second by 6 degrees and the third by 0.5; the constants are
    // fixed starting offsets of 90 and 45 degrees.
    m_pHands[1]->m_Angle = m_pHands[0]->m_Angle / 60.0 + 1.5707963269;
    m_pHands[2]->m_Angle = m_pHands[1]->m_Angle / 12.0 + 0.78539816345;
    // Swings 0.25 radians, about 14 degrees, to either side. The phase advances at twice the first
    // hand's step, so there are two full swings in each of its turns.
    m_pPendulum->m_Angle = std::sin(s_Phase) * 0.25;
}

void CIndicatorDlg::OnListSelChange()
{
    UpdateData(TRUE);
    Regenerate();
}

// Gives the record to the project for placing. The parameter is a reference to the page's own
// pointer, so replacing it here updates the member. False means that nothing was placed and the
// record is still the page's.
bool CIndicatorDlg::HandOver(C3DObject*& record, int type)
{
    auto& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    if (!db || !record) return false;
    // An empty outline would place an object nobody can see.
    if (record->m_Outline.IsEmpty()) {
        ShowViewMessage(tessarin::kNoIndicatorShape, 0);
        return false;
    }
    // Taken after the checks, so a refused request leaves no undo step behind.
    host.SaveUndoSnapshot();
    db->StartPlaceObject(record);
    // The project has the old object now; the page must drop it, or later edits and the destructor
    // would reach into the project.
    record = NewRecord(type);
    // The new record has no outline yet. Regenerating loads the selected shape again, so the
    // preview stays whole and the same part can be added once more.
    Regenerate();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
    return true;
}

// k is the hand's index, 0 to 2; other values are ignored.
void CIndicatorDlg::OnAddHand(int k)
{
    if (k < 0 || k > 2) return;
    UpdateData(TRUE);
    WriteProfileInt(tessarin::kSection, tessarin::kSelectionKeys[k], m_HandLists[k].GetCurSel());
    HandOver(m_pHands[k], 7);
}

void CIndicatorDlg::OnAddPendulum()
{
    UpdateData(TRUE);
    WriteProfileInt(tessarin::kSection, "LastPend", m_PendList.GetCurSel());
    if (m_pPendulum) {
        m_pPendulum->m_Name = "Pendulum";
        m_pPendulum->m_Type = 10;
    }
    HandOver(m_pPendulum, 10);
}

// The calculator is modal, and this handler takes no result from it, so the page's pendulum length
// stays as typed.
void CIndicatorDlg::OnPendulumCalc()
{
    CPendCalc calc;
    calc.DoModal();
}

void CIndicatorDlg::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    auto& host = tessarin::Host();
    host.ShowToolsTab();
    // The view shows the hands turning while the page has the focus.
    host.SetOutputModuleShown(true);
    host.ClearInfoDisplay();
    // DrawPreview takes its step from the simulation's globals; OnKillFocus stops the run again.
    host.SetSimulationRunning(true);
    host.ViewPreset3();
}

// Ends what OnSetFocus began: the simulation stops and the default view replaces the preset one.
void CIndicatorDlg::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    auto& host = tessarin::Host();
    host.SetOutputModuleShown(true);
    host.SetSimulationRunning(false);
    host.DefaultView();
}
