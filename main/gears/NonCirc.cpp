/*
 * Runs the dialog page for a pair of non-circular gears: its control layout, its message routing,
 * the exchange between controls and members, and the stored settings. The members are the working
 * state. Handlers that change them read the controls first, adjust the values, show them again
 * through FillControls where needed and finish with Regenerate. Module and diametral pitch
 * describe the same size and are tied by DP = 25.4 / module, the module being the one that is
 * stored. The page owns its wheel and pinion from construction to destruction.
 */
#include "main/gears/NonCirc.h"

#include <climits>
#include <cmath>

#include "main/gears/NonCircFields.h"
#include "main/gears/PitchModuleEdit.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

// The table is a local static, built at the first call, so the registration below can use it
// during static initialisation whatever the order.
const platform::DialogTemplate& NonCircTemplate()
{
    using platform::Ctl;
    // The number after the group name ties a spin to its edit, as 1078 to 1030. WS_GROUP opens a
    // new radio group, and the one on 1219 also closes the form radios, so their order here is the
    // numbering of m_Form: 0 for 1214 up to 3 for 1019. Moving a radio changes what stored
    // settings mean.
    static const platform::DialogTemplate t{
        346,
        "NonCircular Gears",
        {
            {1076, Ctl::Edit, "DP", "Gear Size Ctrl"},
            {1080, Ctl::Edit, "Module", "Gear Size Ctrl"},
            {1077, Ctl::Edit, "Pressure Angle", "Gear Size Ctrl"},
            {1030, Ctl::Edit, "Teeth", "Gear Size Ctrl"},
            {1078, Ctl::Spin, "", "Gear Size Ctrl", 1030},
            {1072, Ctl::Check, "Planetary", "Wheel"},
            {1032, Ctl::Edit, "Wheel Order", "Wheel"},
            {1026, Ctl::Spin, "", "Wheel", 1032},
            {1033, Ctl::Edit, "Pinion Order", "Wheel"},
            {1028, Ctl::Spin, "", "Wheel", 1033},
            {1214, Ctl::Radio, "Elliptical", "Form Control", 0, WS_GROUP},
            {1082, Ctl::Radio, "Logrithmic", "Form Control"},
            {1081, Ctl::Radio, "Roots Blowers", "Form Control"},
            {1019, Ctl::Radio, "Rack", "Form Control"},
            {1219, Ctl::Edit, "Eccen:", "Form Control", 0, WS_GROUP},
            {1215, Ctl::Edit, "Mod Coeff", "Form Control"},
            {1223, Ctl::Edit, "Pitch", "Form Control"},
            {1069, Ctl::Edit, "Shift", "Mods"},
            {1070, Ctl::Edit, "Stub", "Mods"},
            {1071, Ctl::Edit, "Width", "Mods"},
            {1364, Ctl::Radio, "Norm", "Resolution", 0, WS_GROUP},
            {1056, Ctl::Radio, "High", "Resolution"},
            {1036, Ctl::Radio, "Ultra", "Resolution"},
            {1216, Ctl::Button, "Tooth Wheel", "Mods", 0, WS_GROUP},
            {1217, Ctl::Button, "Tooth Pinion", "Mods"},
            {1083, Ctl::Check, "R-Tab", "Rack Control"},
            {1091, Ctl::Check, "L-Tab", "Rack Control"},
            {1109, Ctl::Edit, "Thickness", "Add to Project"},
            {1222, Ctl::Button, "Create Wheel", "Add to Project"},
            {1015, Ctl::Button, "Create Pinion", "Add to Project"},
            {1221, Ctl::Button, "Regen"},
            {1224, Ctl::Button, "Reset To Defaults"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(NonCircTemplate(), platform::TemplateUse::Page);
}  // namespace

}  // namespace tessarin

// Typing in the DP or module edit goes to OnPitchEdit, leaving the edit to OnReadControls. The
// resolution radios have no entry, so a new choice reaches m_Resolution with the next read of the
// controls.
BEGIN_MESSAGE_MAP(CNonCirc, CPaneDialog)
ON_CONTROL_RANGE(EN_CHANGE, 1076, 1076, &CNonCirc::OnPitchEdit)
ON_CONTROL_RANGE(EN_CHANGE, 1080, 1080, &CNonCirc::OnPitchEdit)
ON_EN_KILLFOCUS(1076, &CNonCirc::OnReadControls)
ON_EN_KILLFOCUS(1080, &CNonCirc::OnReadControls)
ON_EN_KILLFOCUS(1219, &CNonCirc::OnReadControls)
ON_NOTIFY(UDN_DELTAPOS, 1078, &CNonCirc::OnSpin)
ON_NOTIFY(UDN_DELTAPOS, 1026, &CNonCirc::OnSpin)
ON_NOTIFY(UDN_DELTAPOS, 1028, &CNonCirc::OnSpin)
ON_BN_CLICKED(1072, &CNonCirc::OnPlanetary)
ON_BN_CLICKED(1214, &CNonCirc::OnRegenerate)
ON_BN_CLICKED(1082, &CNonCirc::OnRegenerate)
ON_BN_CLICKED(1081, &CNonCirc::OnRegenerate)
ON_BN_CLICKED(1019, &CNonCirc::OnRegenerate)
ON_BN_CLICKED(1083, &CNonCirc::OnRegenerate)
ON_BN_CLICKED(1091, &CNonCirc::OnRegenerate)
ON_BN_CLICKED(1216, &CNonCirc::OnToothWheel)
ON_BN_CLICKED(1217, &CNonCirc::OnToothPinion)
ON_BN_CLICKED(1222, &CNonCirc::OnCreateWheel)
ON_BN_CLICKED(1015, &CNonCirc::OnCreatePinion)
ON_BN_CLICKED(1221, &CNonCirc::OnRegen)
ON_BN_CLICKED(1224, &CNonCirc::OnResetDefaults)
// Posted commands; 1028 shares its id with the pinion order's spin, whose
// notifications come as WM_NOTIFY.
ON_COMMAND(1025, &CNonCirc::OnDecorationRefresh)
ON_COMMAND(1028, &CNonCirc::OnSimulationReset)
ON_COMMAND(1023, &CNonCirc::OnNothing)
ON_UPDATE_COMMAND_UI(1221, &CNonCirc::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1216, &CNonCirc::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1217, &CNonCirc::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1222, &CNonCirc::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1015, &CNonCirc::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1224, &CNonCirc::OnUpdateButton)
END_MESSAGE_MAP()

CNonCirc::CNonCirc()
{
    platform::RegisterTemplate(tessarin::NonCircTemplate(), platform::TemplateUse::Page);
    // The handlers use both pointers without a test, so they must point to an object for as long
    // as the page lives.
    m_pWheel = new C3DObject;
    m_pPinion = new C3DObject;
}

CNonCirc::~CNonCirc()
{
    // Deletes the objects the pointers hold at that moment, so a gear given away elsewhere must
    // have been replaced here first.
    delete m_pWheel;
    delete m_pPinion;
}

void CNonCirc::DoDataExchange(CDataExchange* pDX)
{
    // The check box is bound as a control and has no flag in the members; loading and saving go to
    // the button itself.
    DDX_Control(pDX, 1072, m_Planetary);
    DDX_Text(pDX, 1030, m_Teeth);
    DDX_Text(pDX, 1069, m_Shift);
    DDX_Text(pDX, 1070, m_Stub);
    DDX_Text(pDX, 1071, m_Width);
    DDX_Text(pDX, 1076, m_DP);
    DDX_Text(pDX, 1080, m_Module);
    DDX_Text(pDX, 1219, m_Eccentricity);
    DDX_Text(pDX, 1077, m_PressureAngle);
    DDX_Text(pDX, 1215, m_ModCoeff);
    DDX_Text(pDX, 1109, m_Thickness);
    DDX_Text(pDX, 1223, m_SpiralPitch);
    DDX_Check(pDX, 1083, m_RightTab);
    DDX_Check(pDX, 1091, m_LeftTab);
    DDX_Text(pDX, 1032, m_WheelOrder);
    DDX_Text(pDX, 1033, m_PinionOrder);
    DDX_Radio(pDX, 1214, m_Form);
    DDX_Radio(pDX, 1364, m_Resolution);
}

namespace {

double StoredDouble(const char* section, const char* key, const char* def)
{
    // Numbers are kept as text, and the default passes through the same parser as a stored value.
    return platform::ParseDouble(GetProfileString(section, key, def).GetString());
}

// Digits beyond the given number of decimals are lost at the next load.
void StoreDouble(const char* section, const char* key, double value, int decimals = 4)
{
    WriteProfileString(section, key, platform::FormatFixed(value, decimals).GetString());
}

// Stored as unsigned: a negative value comes back as a huge one.
int StoredInt(const char* key, int def)
{
    // A stored -5 comes back as 4294967291, above INT_MAX, and is returned as -1. Other negative
    // values end up as -1 as well.
    const UINT v = GetProfileInt("SettingsUni", key, def);
    return v > static_cast<UINT>(INT_MAX) ? -1 : static_cast<int>(v);
}

}  // namespace

// Restores the page's state, shows it and builds the gears from it. The tab check boxes are not
// among the stored values.
void CNonCirc::LoadSettings()
{
    m_Module = StoredDouble("SettingsUni", "NonC-DP-Mod", "3.0");
    m_PressureAngle = StoredDouble("SettingsUni", "NonPress", "20");
    m_Eccentricity = StoredDouble("SettingsUni", "NonEccen", "0.0");
    m_Teeth = StoredInt("NonTeeth", 20);
    m_Shift = StoredDouble("SettingsUni", "NonShift", "0");
    m_Stub = StoredDouble("SettingsUni", "NonStub", "1.0");
    m_Width = StoredDouble("SettingsUni", "NonWidth", "0.5");
    m_WheelOrder = StoredInt("NonWOrder", 1);
    m_PinionOrder = StoredInt("NonPOrder", 1);
    m_Form = StoredInt("NonType", 0);
    m_Resolution = StoredInt("NonRes", 0);
    m_ModCoeff = StoredDouble("SettingsUni", "NonCoeef", "0");
    m_SpiralPitch = StoredDouble("SettingsUni", "EllPitch", ".10");
    CheckDlgButton(1072, StoredInt("NonPlanet", 0) == 1 ? 1 : 0);
    // Thickness has a key per unit system, so switching units brings back the value last saved in
    // that system instead of a converted one.
    m_Thickness = g_bMetric ? StoredDouble("SettingsM", "NonC-ThickM", "10.0")
                            : StoredDouble("SettingsI", "NonC-ThickI", ".4");
    // Only the module is stored, despite the key's name; the default 3.0 gives a DP of 8.4667.
    m_DP = 25.4 / m_Module;
    FillControls();
    m_bCurveRefresh = true;
    Regenerate();
}

// Writes the members as they were last read, without fetching the edits again; the planetary state
// alone comes straight from its button.
void CNonCirc::SaveSettings()
{
    // The limit changes the member as well as the stored value. An ellipse stays closed only below
    // an eccentricity of 1.
    if (m_Eccentricity > 0.999) m_Eccentricity = 0.999;
    if (m_Eccentricity < 0) m_Eccentricity = 0;
    StoreDouble("SettingsUni", "NonC-DP-Mod", m_Module);
    StoreDouble("SettingsUni", "NonPress", m_PressureAngle, 2);
    StoreDouble("SettingsUni", "NonEccen", m_Eccentricity);
    StoreDouble("SettingsUni", "NonShift", m_Shift);
    StoreDouble("SettingsUni", "NonStub", m_Stub);
    StoreDouble("SettingsUni", "NonWidth", m_Width);
    StoreDouble("SettingsUni", "NonCoeef", m_ModCoeff);
    StoreDouble("SettingsUni", "EllPitch", m_SpiralPitch);
    WriteProfileInt("SettingsUni", "NonTeeth", static_cast<int>(m_Teeth));
    WriteProfileInt("SettingsUni", "NonPOrder", m_PinionOrder);
    WriteProfileInt("SettingsUni", "NonWOrder", m_WheelOrder);
    WriteProfileInt("SettingsUni", "NonType", m_Form);
    WriteProfileInt("SettingsUni", "NonRes", m_Resolution);
    WriteProfileInt("SettingsUni", "NonPlanet", IsDlgButtonChecked(1072) ? 1 : 0);
    if (g_bMetric)
        StoreDouble("SettingsM", "NonC-ThickM", m_Thickness);
    else
        StoreDouble("SettingsI", "NonC-ThickI", m_Thickness);
}

void CNonCirc::FillControls()
{
    // Setting an edit's text raises EN_CHANGE just as typing does. The guard, handed on by
    // OnPitchEdit, marks these changes as the page's own, so it must stay up until the last text
    // is set.
    m_bEditGuard = true;
    UpdateData(FALSE);
    // These three texts follow UpdateData because it writes the same edits; in the other order the
    // four-decimal form would be overwritten.
    SetDlgItemText(1076, platform::FormatFixed(m_DP, 4).GetString());
    SetDlgItemText(1080, platform::FormatFixed(m_Module, 4).GetString());
    SetDlgItemText(1223, platform::FormatFixed(m_SpiralPitch, 4).GetString());
    m_bEditGuard = false;
}

// Returns false when a control's text cannot be taken, and the caller should then leave the gears
// alone. On success the counts and the module have passed the correction and m_DP matches the
// module.
bool CNonCirc::ReadControls()
{
    // A refused text leaves every value as it was, not the fields before it read.
    int refused = 0;
    // Has to come before UpdateData, which fills the members one after another.
    if (!tessarin::NumberEditsRead(*this, {}, refused)) return false;
    if (!UpdateData(TRUE)) return false;
    // Counts and a module the engine cannot work with (a curve without teeth,
    // lobes or size) are put back where it can, and shown so.
    const bool corrected =
        tessarin::CorrectTeethOrdersModule(m_Teeth, {&m_WheelOrder, &m_PinionOrder}, m_Module);
    // The module wins if the two edits disagree: a module of 10 gives 2.54 whatever the DP edit
    // held.
    m_DP = 25.4 / m_Module;
    if (corrected) {
        FillControls();
        ShowViewMessage(tessarin::kCorrectedMessage, 0);
    }
    return true;
}

// Leaving an edit updates the members but does not rebuild the gears.
void CNonCirc::OnReadControls()
{
    UpdateData(TRUE);
}

void CNonCirc::OnPitchEdit(UINT id)
{
    tessarin::MirrorPitchEdit(*this, id, m_bEditGuard);
}

void CNonCirc::OnSpin(NMHDR* hdr, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
    tessarin::Host().ShowToolsTab();
    // Picks up values typed but not yet read; FillControls below would otherwise overwrite them
    // with the old ones.
    UpdateData(TRUE);
    // A delta of 1 counts down and -1 counts up.
    const int step = nm->iDelta == 1 ? -1 : 1;
    if (hdr->idFrom == 1078) {
        m_Teeth += step;
        // The spin stops at four teeth, and the orders below stop at one, so stepping down cannot
        // reach zero.
        if (m_Teeth < 4) m_Teeth = 4;
    } else {
        // The message map sends three spins here; with 1078 handled above, what is not 1026 is the
        // pinion's 1028.
        int& order = hdr->idFrom == 1026 ? m_WheelOrder : m_PinionOrder;
        order += step;
        if (order < 1) order = 1;
    }
    FillControls();
    Regenerate();
    *result = 0;
}

void CNonCirc::OnPlanetary()
{
    UpdateData(TRUE);
    // The polylines stay in the list but lose their points, so contours of the previous wheel form
    // do not carry over into the new build.
    for (int i = 0; i < m_pWheel->m_Contours.GetSize(); ++i)
        m_pWheel->m_Contours.GetPolyline(i)->RemoveAll();
    Regenerate();
}

void CNonCirc::OnRegen()
{
    UpdateData(TRUE);
    // Raised before Regenerate here and in LoadSettings; the spin, planetary and reset handlers
    // leave the flag as it is.
    m_bCurveRefresh = true;
    Regenerate();
}

// Thickness, the tabs and the planetary check box keep their values.
void CNonCirc::OnResetDefaults()
{
    m_Module = 3.0;
    m_PressureAngle = 20;
    m_Teeth = 20;
    m_Stub = 1.0;
    m_Width = 0.5;
    m_Shift = 0;
    // Not the 0.0 that LoadSettings falls back to: a reset shows a visibly eccentric pair.
    m_Eccentricity = 0.5;
    m_WheelOrder = 1;
    m_PinionOrder = 1;
    m_Form = 0;
    m_Resolution = 0;
    m_ModCoeff = 0;
    m_SpiralPitch = 0.1;
    // The DP edit shows the reset module's pitch, not the one before.
    m_DP = 25.4 / m_Module;
    FillControls();
    Regenerate();
}

// Sets up the shared view for this page and names its two gears as the objects for the information
// display.
void CNonCirc::OnSetFocus(CWnd* /*pOldWnd*/)
{
    auto& host = tessarin::Host();
    host.ShowToolsTab();
    host.SetOutputModuleShown(false);
    host.SetRotationAllowed(false);
    host.DefaultView();
    host.Redraw(false);
    host.ClearInfoDisplay();
    host.SetInfoObjects(m_pWheel, m_pPinion);
}

// Both angles go back to zero before the pair is linked again with the wheel as driver; without a
// database the angles alone are reset.
void CNonCirc::OnSimulationReset()
{
    m_pWheel->m_Angle = 0;
    m_pPinion->m_Angle = 0;
    if (C3DDatabase* db = tessarin::Host().Database()) db->DriveSlave(m_pWheel, m_pPinion);
}
