/*
 * Holds the gear pane's controls, settings and commands, turning control messages into member
 * changes followed by a regeneration or a redraw. Values pass both ways through DoDataExchange:
 * ReadControls fetches and corrects them, FillControls shows them. Handlers that need a rebuild
 * set m_bForce before they call Regenerate. The pane owns the wheel and pinion and lends them to
 * the host for display; the host's database sets the pinion from the wheel's angle.
 */
#include "main/gears/Functional.h"

#include <GL/glu.h>

#include <cmath>

#include "main/gears/DecorateServices.h"
#include "main/gears/FunctionalFields.h"
#include "main/gears/PitchModuleEdit.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/ViewServices.h"
#include "platform/core/Numbers.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

const platform::DialogTemplate& FunctionalTemplate()
{
    using platform::Ctl;
    // The last number of a spin entry is the id of its edit: 1078 belongs to 1030 and 1028 to
    // 1033. The ids must agree with the message map and with DoDataExchange.
    static const platform::DialogTemplate t{
        386,
        "Functional",
        {
            {1297, Ctl::Button, "Load Polar File", "Data Input"},
            {1368, Ctl::Button, "Save PolarFile", "Data Input"},
            {1376, Ctl::Check, "Show Knots", "Data Input"},
            {1378, Ctl::Check, "Show Pressure ", "Data Input"},
            {1354, Ctl::Button, "Analyse Equation", "Data Input"},
            {1367, Ctl::Edit, "t2 = ", "Data Input"},
            {1370, Ctl::ComboBox, "knots", "Data Input"},
            {1374, Ctl::Edit, "angle,ratio", "Data Input"},
            {1372, Ctl::Button, "Add", "Data Input"},
            {1373, Ctl::Button, "Delete", "Data Input"},
            {1371, Ctl::ListBox, "", "Data Input"},
            {1375, Ctl::Button, "KnotEdit", "Data Input"},
            {1377, Ctl::Button, "BumpEdit", "Data Input"},
            {1379, Ctl::Edit, "Min", "Bounding"},
            {1090, Ctl::Edit, "Max", "Bounding"},
            {1380, Ctl::Check, "RollOver from 360 -> 0 degrees", "Bounding"},
            {1076, Ctl::Edit, "DP", "Gear Size Ctrl"},
            {1080, Ctl::Edit, "Module", "Gear Size Ctrl"},
            {1077, Ctl::Edit, "Press. Ang.", "Gear Size Ctrl"},
            {1224, Ctl::Button, "Defaults", "Gear Size Ctrl"},
            {1030, Ctl::Edit, "Teeth", "Gears"},
            {1078, Ctl::Spin, "", "Gears", 1030},
            {1033, Ctl::Edit, "Pinion Ordr", "Gears"},
            {1028, Ctl::Spin, "", "Gears", 1033},
            {1216, Ctl::Button, "Tooth Wheel", "Rack Control"},
            {1217, Ctl::Button, "Tooth Pinion", "Rack Control"},
            {1069, Ctl::Edit, "Shift", "Mods"},
            {1070, Ctl::Edit, "Stub", "Mods"},
            {1071, Ctl::Edit, "Width", "Mods"},
            {1109, Ctl::Edit, "Thickness", "Add to Project"},
            {1222, Ctl::Button, "Create Wheel", "Add to Project"},
            {1015, Ctl::Button, "Create Pinion", "Add to Project"},
            {1221, Ctl::Button, "Regen"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(FunctionalTemplate(),
                                                   platform::TemplateUse::Page);
}  // namespace

}  // namespace tessarin

namespace gf = tessarin::gearfields;

// The two pitch edits use ranges of a single id because ON_CONTROL_RANGE hands the id to the
// handler, and OnPitchEdit needs it to tell DP from Module.
BEGIN_MESSAGE_MAP(CFunctional, CPaneDialog)
ON_BN_CLICKED(1297, &CFunctional::OnLoadPolarFile)
ON_BN_CLICKED(1368, &CFunctional::OnSavePolarFile)
ON_BN_CLICKED(1376, &CFunctional::OnShowFlags)
ON_BN_CLICKED(1378, &CFunctional::OnShowFlags)
ON_BN_CLICKED(1354, &CFunctional::OnAnalyseEquation)
ON_BN_CLICKED(1372, &CFunctional::OnAddKnot)
ON_BN_CLICKED(1373, &CFunctional::OnDeleteKnot)
ON_BN_CLICKED(1375, &CFunctional::OnKnotEdit)
ON_BN_CLICKED(1377, &CFunctional::OnBumpEdit)
ON_BN_CLICKED(1380, &CFunctional::OnRollOver)
ON_BN_CLICKED(1224, &CFunctional::OnDefaults)
ON_BN_CLICKED(1216, &CFunctional::OnToothWheel)
ON_BN_CLICKED(1217, &CFunctional::OnToothPinion)
ON_BN_CLICKED(1221, &CFunctional::OnRegen)
ON_BN_CLICKED(1222, &CFunctional::OnCreateWheel)
ON_BN_CLICKED(1015, &CFunctional::OnCreatePinion)
ON_CONTROL_RANGE(EN_CHANGE, 1076, 1076, &CFunctional::OnPitchEdit)
ON_CONTROL_RANGE(EN_CHANGE, 1080, 1080, &CFunctional::OnPitchEdit)
ON_NOTIFY(UDN_DELTAPOS, 1078, &CFunctional::OnTeethSpin)
ON_NOTIFY(UDN_DELTAPOS, 1028, &CFunctional::OnOrderSpin)
// Posted commands; 1028 shares its id with the order spin, whose
// notifications come as WM_NOTIFY.
ON_COMMAND(1025, &CFunctional::OnDecorationRefresh)
ON_COMMAND(1028, &CFunctional::OnSimulationReset)
ON_COMMAND(1081, &CFunctional::OnForcedRegen)
ON_COMMAND(1055, &CFunctional::OnForcedRegen)
ON_UPDATE_COMMAND_UI(1221, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1224, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1216, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1217, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1222, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1015, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1297, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1354, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1368, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1372, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1373, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1375, &CFunctional::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1377, &CFunctional::OnUpdateButton)
END_MESSAGE_MAP()

CFunctional::CFunctional()
{
    platform::RegisterTemplate(tessarin::FunctionalTemplate(), platform::TemplateUse::Page);
    // The box starts inverted, minimum above maximum, so growing it by a first ordinary point sets
    // both corners.
    m_BoundsMin = GLPoint(9999.0, 9999.0, 0.0, 0.0);
    m_BoundsMax = GLPoint(-9999.0, -9999.0, 0.0, 0.0);
    m_pWheel = new C3DObject;
    m_pPinion = new C3DObject;
    // The summary reads the live analysis only while this module is open.
    tessarin::GetViewServices().functionalLive = [this] { return &m_Live; };
}

CFunctional::~CFunctional()
{
    // The callback holds this pane's pointer, so it has to go before the members do.
    tessarin::GetViewServices().functionalLive = nullptr;
    if (m_pQuadric) gluDeleteQuadric(m_pQuadric);
    delete m_pWheel;
    delete m_pPinion;
}

// UpdateData(TRUE) copies controls to members and UpdateData(FALSE) the reverse. The knot list and
// the sample combo box are attached by the first exchange, so code that may run earlier tests
// Attached(). m_WheelOrder has no control and changes here only through the settings.
void CFunctional::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1371, m_KnotList);
    DDX_Control(pDX, 1370, m_Samples);
    DDX_Text(pDX, 1367, m_Formula);
    DDX_Text(pDX, 1374, m_Entry);
    DDX_Check(pDX, 1376, m_ShowKnots);
    DDX_Check(pDX, 1378, m_ShowPressure);
    DDX_Check(pDX, 1380, m_RollOver);
    DDX_Text(pDX, 1379, m_RatioMin);
    DDX_Text(pDX, 1090, m_RatioMax);
    DDX_Text(pDX, 1030, m_Teeth);
    DDX_Text(pDX, 1033, m_PinionOrder);
    DDX_Text(pDX, 1069, m_Shift);
    DDX_Text(pDX, 1070, m_Stub);
    DDX_Text(pDX, 1071, m_Width);
    DDX_Text(pDX, 1076, m_DP);
    DDX_Text(pDX, 1080, m_Module);
    DDX_Text(pDX, 1077, m_PressureAngle);
    DDX_Text(pDX, 1109, m_Thickness);
}

namespace {

CString Key(const char* inchKey)
{
    // Inch and metric values live under separate names, for example "Fun-Stub" and "Fun-StubM", so
    // saving in one unit system leaves the other's values alone.
    CString k(inchKey);
    if (g_bMetric) k += "M";
    return k;
}

}  // namespace

// The order matters: members first, then controls, then the analysis. OnAnalyseEquation reads the
// controls back, so calling it before FillControls would replace the loaded values with old
// control text.
void CFunctional::LoadSettings()
{
    m_bForce = true;
    m_ShowKnots = 1;
    m_ShowPressure = 0;
    m_RollOver = 1;
    CProfileSettings& s = g_ProfileSettings;
    m_Module = s.GetDouble(Key("Fun-DP-Mod"), 3.0);
    m_Teeth = s.GetInt(Key("Fun-WTeeth"), 18);
    m_PressureAngle = s.GetDouble(Key("Fun-Press"), 20.0);
    m_Shift = s.GetDouble(Key("Fun-Shift"), 0.0);
    m_Stub = s.GetDouble(Key("Fun-Stub"), 1.0);
    m_Width = s.GetDouble(Key("Fun-Width"), 0.52);
    m_WheelOrder = s.GetInt(Key("Fun-WOrder"), 1);
    m_PinionOrder = s.GetInt(Key("Fun-POrder"), 1);
    // Thickness has two names of its own because the fallback differs with the unit as well: 5.0
    // metric, 0.25 inch.
    m_Thickness = g_bMetric ? s.GetDouble("Fun-MThick", 5.0) : s.GetDouble("Fun-IThick", 0.25);
    m_NonType = static_cast<int>(GetProfileInt("SettingsUni", "NonType", 0));
    m_NonRes = static_cast<int>(GetProfileInt("SettingsUni", "NonRes", 0));
    // Only the module is stored; the diametral pitch is derived from it, so a module of 3 gives
    // 8.4667.
    m_DP = 25.4 / m_Module;
    m_RatioMin = 0.2;
    m_RatioMax = 20.0;
    // With this formula the pinion angle equals the wheel angle, so the slope and thus the ratio
    // is 1 at every knot.
    m_Formula = "t";
    if (IsWindow()) UpdateData(FALSE);  // binds the list and the combo box
    if (m_Samples.Attached()) {
        // Emptied first so that loading again does not list the counts twice; index 0 then selects
        // "4".
        m_Samples.ResetContent();
        for (const char* n : {"4", "10", "20", "50", "100"}) m_Samples.AddString(n);
        m_Samples.SetCurSel(0);
    }
    FillControls();
    OnAnalyseEquation();
}

void CFunctional::SaveSettings()
{
    CProfileSettings& s = g_ProfileSettings;
    s.SetDouble(Key("Fun-DP-Mod"), m_Module);
    // The tooth count is a double in memory but an integer in the profile, so a fraction is cut
    // off: 18.7 is stored as 18.
    s.SetInt(Key("Fun-WTeeth"), static_cast<int>(m_Teeth));
    s.SetDouble(Key("Fun-Press"), m_PressureAngle);
    s.SetDouble(Key("Fun-Shift"), m_Shift);
    s.SetDouble(Key("Fun-Stub"), m_Stub);
    s.SetDouble(Key("Fun-Width"), m_Width);
    s.SetInt(Key("Fun-WOrder"), m_WheelOrder);
    s.SetInt(Key("Fun-POrder"), m_PinionOrder);
}

void CFunctional::FillControls()
{
    if (!IsWindow()) return;
    // Setting an edit's text raises EN_CHANGE just as typing does. The guard lets OnPitchEdit tell
    // the two apart, so the writes below do not make DP and Module rewrite each other.
    m_bEditGuard = true;
    UpdateData(FALSE);
    // The general exchange has already filled both pitch fields; they are written again to show
    // four decimals, 25.4 / 3 as 8.4667.
    SetDlgItemText(1076, platform::FormatFixed(m_DP, 4).GetString());
    SetDlgItemText(1080, platform::FormatFixed(m_Module, 4).GetString());
    m_bEditGuard = false;
}

void CFunctional::ReadControls()
{
    // Without a window the members keep their values but still go through the range correction
    // below.
    if (IsWindow()) UpdateData(TRUE);
    // Teeth, order or a module the regeneration cannot work with (a pitch
    // radius of 0, a solver target of 2pi / 0) are put back in range.
    const bool corrected = tessarin::CorrectTeethOrdersModule(m_Teeth, {&m_PinionOrder}, m_Module);
    if (corrected) {
        // DP is derived again so that it matches the corrected module, and the controls are
        // refilled so that the next read does not bring the rejected values back.
        m_DP = 25.4 / m_Module;
        FillControls();
        ShowViewMessage(tessarin::kCorrectedMessage, 0);
    }
}

void CFunctional::OnPitchEdit(UINT id)
{
    tessarin::MirrorPitchEdit(*this, id, m_bEditGuard);
}

void CFunctional::EndEditModes()
{
    // The drag flag has to go along with the modes: with both modes off, mouse moves still reach
    // ApplyBump, which tests only m_bDragging before it changes the curve.
    m_bKnotEdit = false;
    m_bBumpEdit = false;
    m_bDragging = false;
    m_Selected = -1;
    tessarin::Host().ClearHint();
}

// Brings the pair back to its start position. The simulation stops first so it cannot turn the
// wheel on, then the pinion is set from the wheel's zero angle so the two stay in step. Without a
// database the pinion keeps its angle.
void CFunctional::StopAndReset()
{
    auto& host = tessarin::Host();
    host.SetSimulationRunning(false);
    m_pWheel->m_Angle = 0;
    if (C3DDatabase* db = host.Database()) db->DriveSlave(m_pWheel, m_pPinion);
}

// The flags affect only what is drawn, so a redraw is enough and the gears are not rebuilt.
void CFunctional::OnShowFlags()
{
    ReadControls();
    tessarin::Host().Redraw(false);
}

void CFunctional::OnRegen()
{
    EndEditModes();
    m_bForce = true;
    Regenerate();
}

void CFunctional::OnForcedRegen()
{
    ReadControls();
    m_bForce = true;
    Regenerate();
}

// Resets the size and tooth shape values but leaves the knots, orders, ratio bounds and thickness
// alone. The controls are filled before anything can read them again, otherwise the old text would
// overwrite the defaults.
void CFunctional::OnDefaults()
{
    m_Module = 3.0;
    m_Teeth = 18;
    m_PressureAngle = 20.0;
    m_Shift = 0;
    m_Stub = 1.0;
    m_Width = 0.52;
    m_DP = 25.4 / 3.0;
    EndEditModes();
    FillControls();
    m_bForce = true;
    Regenerate();
}

void CFunctional::OnRollOver()
{
    EndEditModes();
    ReadControls();
    // A gear that covers only part of a turn cannot go round several times per pinion turn, so the
    // order falls back to 1. The edit is refilled at once because the ReadControls below would
    // otherwise fetch the old order again.
    if (!m_RollOver && m_PinionOrder > 1) {
        ShowViewMessage("No higher order in partial turn gears", 0);
        ShowViewMessage("Pinion order reset to 1", 0);
        m_PinionOrder = 1;
        FillControls();
    }
    ReadControls();
    m_bForce = true;
    Regenerate();
    tessarin::Host().Redraw(false);
}

void CFunctional::OnTeethSpin(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
    m_bForce = true;
    tessarin::Host().ShowToolsTab();
    // Reads first, so the step starts from a count just typed and not from the last one used.
    ReadControls();
    // An iDelta of 1 takes a tooth off and -1 adds one, so 18 becomes 17 or 19; the count stops at
    // 4.
    m_Teeth += nm->iDelta == 1 ? -1 : 1;
    if (m_Teeth < 4) m_Teeth = 4;
    FillControls();
    Regenerate();
    *result = 0;
}

void CFunctional::OnOrderSpin(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
    m_bForce = true;
    tessarin::Host().ShowToolsTab();
    ReadControls();
    m_PinionOrder += nm->iDelta == 1 ? -1 : 1;
    if (m_PinionOrder < 1) m_PinionOrder = 1;
    // With roll-over off the order stays at 1 whichever way the spin is turned, and the message
    // says why.
    if (!m_RollOver) {
        ShowViewMessage("No higher order in partial turn gears", 0);
        m_PinionOrder = 1;
    }
    FillControls();
    Regenerate();
    *result = 0;
}

// Takes over the shared view: rotation is off while the pane has the focus and OnKillFocus turns
// it on again, so the two handlers must stay paired. Earlier info is cleared before this pair is
// handed over.
void CFunctional::OnSetFocus(CWnd* /*pOldWnd*/)
{
    auto& host = tessarin::Host();
    host.ShowToolsTab();
    host.SetRotationAllowed(false);
    host.ClearInfoDisplay();
    host.SetInfoObjects(m_pWheel, m_pPinion);
    host.ClearFrameSpokes();
    host.SetSimulationRunning(false);
    host.DefaultView();
}

void CFunctional::OnKillFocus(CWnd* /*pNewWnd*/)
{
    auto& host = tessarin::Host();
    host.SetRotationAllowed(true);
    host.SetSimulationRunning(false);
    host.ClearInfoDisplay();
    host.DefaultView();
}

BOOL CFunctional::PreTranslateMessage(MSG* pMsg)
{
    // Any key ends the view edits before it does anything else.
    constexpr UINT kSysKeyDown = 0x0104;
    // Keys pressed together with Alt arrive as WM_SYSKEYDOWN, so both messages are tested. The key
    // is still passed on to the base class.
    if (pMsg->message == WM_KEYDOWN || pMsg->message == kSysKeyDown) EndEditModes();
    return CPaneDialog::PreTranslateMessage(pMsg);
}

// Puts the current decoration on both gears without calling Regenerate, so knots and pitch curves
// stay as they are. Each object gets its settings before DecorateObject runs and is marked for
// rebuilding after it.
void CFunctional::OnDecorationRefresh()
{
    const tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    for (C3DObject* g : {m_pWheel, m_pPinion}) {
        tessarin::SetObjectDecoration(*g, deco);
        m_Decorate.DecorateObject(g);
        g->MarkForRebuild();
    }
    tessarin::Host().Redraw(false);
}

// Unlike StopAndReset, this leaves the simulation's running state alone and only returns the pair
// to angle 0.
void CFunctional::OnSimulationReset()
{
    m_pWheel->m_Angle = 0;
    if (C3DDatabase* db = tessarin::Host().Database()) db->DriveSlave(m_pWheel, m_pPinion);
    tessarin::Host().Redraw(false);
}
