/*
 * Lays out the circular gear designer's page, routes its messages and keeps its values between
 * sessions. ReadSettings fills the members from the profile, UpdateData moves them between members
 * and controls, and Regenerate follows once they are in place. CurrentParams and ApplyParams carry
 * the same values out of and into the dialog as one set. The dialog owns the working wheel and
 * pinion as well as the kept pairs.
 */
#include "main/gears/RoundDlg.h"

#include <climits>

#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

// Points to the dialog constructed last and becomes null when that one is destroyed, so readers
// must allow for null.
CRoundDlg* g_pRoundDlg = nullptr;

namespace tessarin {

// Built on the first call and shared afterwards. The ids tie the rows to DoDataExchange and the
// message map, so a changed id must change there too. In a radio group the first button carries
// WS_GROUP and the order gives the stored index: Spur is 0, Helical 1, Bevel 4. Moving a radio
// therefore changes what saved settings mean. A spin's last number names its edit, as 1078 does
// with 1030.
const platform::DialogTemplate& RoundDlgTemplate()
{
    static const platform::DialogTemplate t{
        322,
        "Circular Gear Module",
        {
            {1030, platform::Ctl::Edit, "Teeth", "Wheel"},
            {1078, platform::Ctl::Spin, "", "Wheel", 1030},
            {1069, platform::Ctl::Edit, "Pitch Shift", "Wheel"},
            {1070, platform::Ctl::Edit, "Height Stub", "Wheel"},
            {1071, platform::Ctl::Edit, "Tooth Width", "Wheel"},
            {1211, platform::Ctl::Check, "Rack Shift", "Wheel"},
            {1072, platform::Ctl::Check, "Planetary", "Wheel"},
            {1083, platform::Ctl::Check, "Rght Hnd", "Wheel"},
            {1031, platform::Ctl::Edit, "Teeth", "Pinion"},
            {1025, platform::Ctl::Spin, "", "Pinion", 1031},
            {1073, platform::Ctl::Edit, "Pitch Shift", "Pinion"},
            {1074, platform::Ctl::Edit, "Height Stub", "Pinion"},
            {1027, platform::Ctl::Edit, "Tooth Width", "Pinion"},
            {1084, platform::Ctl::Check, "Rght Hnd", "Pinion"},
            {1076, platform::Ctl::Edit, "DP"},
            {1080, platform::Ctl::Edit, "Module"},
            {1077, platform::Ctl::Edit, "Pressure Angle"},
            {1087, platform::Ctl::Edit, "Rack Fillet"},
            {1028, platform::Ctl::Radio, "Involute", "Tooth Form", 0, WS_GROUP},
            {1029, platform::Ctl::Radio, "Epicylcoidal", "Tooth Form"},
            {1034, platform::Ctl::Edit, "Face Width (Thickness)", "", 0, WS_GROUP},
            {1061, platform::Ctl::Radio, "Spur", "Type", 0, WS_GROUP},
            {1036, platform::Ctl::Radio, "Helical", "Type"},
            {1081, platform::Ctl::Radio, "Knuckle", "Type"},
            {1037, platform::Ctl::Radio, "Herringbone", "Type"},
            {1067, platform::Ctl::Radio, "Bevel", "Type"},
            {1035, platform::Ctl::Radio, "Straight", "Bevel Params", 0, WS_GROUP},
            {1055, platform::Ctl::Radio, "Helical", "Bevel Params"},
            {1082, platform::Ctl::Radio, "Zerol", "Bevel Params"},
            {1091, platform::Ctl::Check, "Gleason", "Bevel Params", 0, WS_GROUP},
            {1066, platform::Ctl::NumberEdit, "Wheel", "Helical/Bevel Angles"},
            {1068, platform::Ctl::NumberEdit, "Pinion", "Helical/Bevel Angles"},
            {1075, platform::Ctl::Edit, "Shaft Angle", "Helical/Bevel Angles"},
            {1086, platform::Ctl::Check, "No Resize"},
            {1032, platform::Ctl::Button, "ReGen"},
            {1064, platform::Ctl::Button, "Add Wheel to Proj"},
            {1063, platform::Ctl::Button, "Add Pinion to Proj"},
            {1175, platform::Ctl::Button, "Calculator"},
            {1201, platform::Ctl::Button, "AutoTrain"},
            {1202, platform::Ctl::Button, "Library"},
        }};
    return t;
}

namespace {
// Registers the template during static initialisation. The function-local static above is built on
// demand, so the order of the initialisers does not matter.
const platform::TemplateRegistration kRegistration(RoundDlgTemplate(), platform::TemplateUse::Page);
}  // namespace

}  // namespace tessarin

// The ranges of a single id pass that id to the handler, which lets one function serve two edits,
// such as 1076 and 1080. The tooth form, gear type and bevel radios share OnTypeRadio, while
// planetary, Gleason and no-resize lead straight to OnRegenerate.
BEGIN_MESSAGE_MAP(CRoundDlg, CPaneDialog)
ON_NOTIFY(UDN_DELTAPOS, 1078, &CRoundDlg::OnTeethSpin)
ON_NOTIFY(UDN_DELTAPOS, 1025, &CRoundDlg::OnTeethSpin)
ON_CONTROL_RANGE(EN_CHANGE, 1076, 1076, &CRoundDlg::OnPitchEdit)
ON_CONTROL_RANGE(EN_CHANGE, 1080, 1080, &CRoundDlg::OnPitchEdit)
ON_CONTROL_RANGE(EN_CHANGE, 1066, 1066, &CRoundDlg::OnHelixAngleEdit)
ON_CONTROL_RANGE(EN_CHANGE, 1068, 1068, &CRoundDlg::OnHelixAngleEdit)
ON_EN_CHANGE(1075, &CRoundDlg::OnShaftAngleEdit)
ON_EN_CHANGE(1077, &CRoundDlg::OnNothing)
ON_EN_KILLFOCUS(1076, &CRoundDlg::OnNothing)
ON_BN_CLICKED(1083, &CRoundDlg::OnHandCheck)
ON_BN_CLICKED(1084, &CRoundDlg::OnHandCheck)
ON_BN_CLICKED(1028, &CRoundDlg::OnTypeRadio)
ON_BN_CLICKED(1029, &CRoundDlg::OnTypeRadio)
ON_BN_CLICKED(1061, &CRoundDlg::OnTypeRadio)
ON_BN_CLICKED(1036, &CRoundDlg::OnTypeRadio)
ON_BN_CLICKED(1081, &CRoundDlg::OnTypeRadio)
ON_BN_CLICKED(1037, &CRoundDlg::OnTypeRadio)
ON_BN_CLICKED(1067, &CRoundDlg::OnTypeRadio)
ON_BN_CLICKED(1035, &CRoundDlg::OnTypeRadio)
ON_BN_CLICKED(1055, &CRoundDlg::OnTypeRadio)
ON_BN_CLICKED(1082, &CRoundDlg::OnTypeRadio)
// The command 1025 (regenerate) shares its id with the pinion's spin, whose
// notifications come as WM_NOTIFY.
ON_COMMAND(1025, &CRoundDlg::OnRegenerate)
ON_BN_CLICKED(1032, &CRoundDlg::OnRegenerate)
ON_BN_CLICKED(1072, &CRoundDlg::OnRegenerate)
ON_BN_CLICKED(1091, &CRoundDlg::OnRegenerate)
ON_BN_CLICKED(1086, &CRoundDlg::OnRegenerate)
ON_BN_CLICKED(1064, &CRoundDlg::AddWheelToProject)
ON_BN_CLICKED(1063, &CRoundDlg::AddPinionToProject)
ON_BN_CLICKED(1175, &CRoundDlg::OnCalculator)
ON_BN_CLICKED(1201, &CRoundDlg::OnAutoTrain)
ON_BN_CLICKED(1202, &CRoundDlg::OnLibrary)
ON_UPDATE_COMMAND_UI(1202, &CRoundDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1032, &CRoundDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1175, &CRoundDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1064, &CRoundDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1063, &CRoundDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1201, &CRoundDlg::OnUpdateButton)
END_MESSAGE_MAP()

CRoundDlg::CRoundDlg()
{
    g_pRoundDlg = this;
    platform::RegisterTemplate(tessarin::RoundDlgTemplate(), platform::TemplateUse::Page);
    tessarin::SetGearDesigner(this);
    tessarin::InstallTrainHandOff();
}

CRoundDlg::~CRoundDlg()
{
    // A newer dialog may have taken over either registration; the comparisons keep this one from
    // clearing it.
    if (g_pRoundDlg == this) g_pRoundDlg = nullptr;
    if (tessarin::GearDesigner() == this) tessarin::SetGearDesigner(nullptr);
    delete m_pWheel;
    delete m_pPinion;
    // Kept records that never reached the project belong to nobody else.
    ClearKeptPairs();
}

// Deletes the kept records and empties the list. A record handed to the project must leave the
// list first, or it would be deleted while the project still holds it.
void CRoundDlg::ClearKeptPairs()
{
    for (C3DObject* obj : m_KeptPairs) delete obj;
    m_KeptPairs.RemoveAll();
}

// Serves both directions: UpdateData(TRUE) reads the controls into the members and
// UpdateData(FALSE) writes them out. The check boxes bound through DDX_Control alone have no value
// member here, so CurrentParams and ApplyParams deal with their state directly.
void CRoundDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1083, m_WheelHand);
    DDX_Control(pDX, 1084, m_PinionHand);
    DDX_Control(pDX, 1072, m_Planetary);
    DDX_Control(pDX, 1091, m_GleasonBox);
    DDX_Control(pDX, 1211, m_RackShiftBox);
    DDX_Control(pDX, 1066, m_WheelAngleEdit);
    DDX_Control(pDX, 1068, m_PinionAngleEdit);
    DDX_Text(pDX, 1030, m_WheelTeeth);
    DDX_Text(pDX, 1031, m_PinionTeeth);
    DDX_Text(pDX, 1069, m_WheelShift);
    DDX_Text(pDX, 1073, m_PinionShift);
    DDX_Text(pDX, 1070, m_WheelHeight);
    DDX_Text(pDX, 1074, m_PinionHeight);
    DDX_Text(pDX, 1071, m_WheelToothWidth);
    DDX_Text(pDX, 1027, m_PinionToothWidth);
    DDX_Text(pDX, 1076, m_DP);
    DDX_Text(pDX, 1080, m_Module);
    DDX_Text(pDX, 1077, m_PressureAngle);
    DDX_Text(pDX, 1087, m_RackFillet);
    DDX_Radio(pDX, 1028, m_ToothForm);
    DDX_Text(pDX, 1034, m_FaceWidth);
    DDX_Radio(pDX, 1061, m_GearType);
    DDX_Radio(pDX, 1035, m_BevelType);
    // The angle edits are bound twice, above as controls for the input limits set in LoadSettings
    // and here for their values.
    DDX_Text(pDX, 1066, m_WheelAngle);
    DDX_Text(pDX, 1068, m_PinionAngle);
    DDX_Text(pDX, 1075, m_ShaftAngle);
    DDX_Check(pDX, 1086, m_NoResize);
}

namespace {

// The default is text as well, so a missing key goes through the same parser as a stored value.
double StoredDouble(const char* section, const char* key, const char* def)
{
    return platform::ParseDouble(GetProfileString(section, key, def).GetString());
}

// Four decimals are kept, so 0.12346 comes back as 0.1235 in the next session.
void StoreDouble(const char* section, const char* key, double value)
{
    WriteProfileString(section, key, platform::FormatFixed(value, 4).GetString());
}

// A stored choice outside its radio group would leave the group unchecked and
// read back as -1: such a value falls back to the first choice.
int StoredChoice(const char* key, int count)
{
    const int v = static_cast<int>(GetProfileInt("SettingsUni", key, 0));
    return v >= 0 && v < count ? v : 0;
}

// Counts are read unsigned; 0, and a negative value that reads as a huge
// count, become 4.
double StoredTeeth(const char* key, int def)
{
    // A stored -1 reads as 4294967295, which lies above INT_MAX and becomes 4. Counts of 1 to 3
    // pass through here unchanged.
    const UINT v = GetProfileInt("SettingsUni", key, def);
    return v == 0 || v > static_cast<UINT>(INT_MAX) ? 4.0 : static_cast<double>(v);
}

}  // namespace

// Fills the members without touching the controls. Sizes have separate metric and inch sections,
// the rest a shared one. Heights, tooth widths, hands, planetary, Gleason and rack shift are not
// stored and keep their present state.
void CRoundDlg::ReadSettings()
{
    if (g_bMetric) {
        m_FaceWidth = StoredDouble("SettingsMetric", "Round-Thick", "5.0");
        m_Module = StoredDouble("SettingsMetric", "Round-DP-Mod", "5.0");
    } else {
        m_FaceWidth = StoredDouble("SettingsInch", "Round-ThickI", ".25");
        // Inch mode stores the DP and derives the module, which stays in millimetres: 25.4 / 5.08
        // gives 5, the same tooth size as the metric default.
        m_DP = StoredDouble("SettingsInch", "Round-DP-ModI", "5.08");
        // A stored DP of 0 or less would make the module infinite or negative.
        if (m_DP <= 0) m_DP = 25.4;
        m_Module = 25.4 / m_DP;
    }
    if (m_FaceWidth <= 0) m_FaceWidth = 1;
    if (m_Module <= 0) m_Module = 1;
    m_PressureAngle = StoredDouble("SettingsUni", "RoundPress", "20");
    if (m_PressureAngle <= 0) m_PressureAngle = 1.0;
    // The counts given to StoredChoice must equal the number of radios in the template: 2 tooth
    // forms, 5 gear types and 3 bevel types.
    m_ToothForm = StoredChoice("ToothForm", 2);
    m_GearType = StoredChoice("GearType", 5);
    m_WheelAngle = StoredDouble("SettingsUni", "Helang1", "45");
    m_PinionAngle = StoredDouble("SettingsUni", "Helang2", "45");
    m_ShaftAngle = StoredDouble("SettingsUni", "Shaftang", "90");
    m_BevelType = StoredChoice("BevType", 3);
    m_NoResize = GetProfileInt("SettingsUni", "NoResize", 0) ? 1 : 0;
    m_RackFillet = StoredDouble("SettingsUni", "RackFillet", "0");
    m_WheelTeeth = StoredTeeth("WheelTeeth", 20);
    m_PinionTeeth = StoredTeeth("PinTeeth", 21);
    m_WheelShift = StoredDouble("SettingsUni", "WheelShift", "0");
    m_PinionShift = StoredDouble("SettingsUni", "PinShift", "0");
}

// Writes the keys that ReadSettings reads, so a section or key renamed in one must be renamed in
// the other. Inch mode saves the DP rather than the module because the module is rebuilt from it.
void CRoundDlg::SaveSettings()
{
    if (g_bMetric) {
        StoreDouble("SettingsMetric", "Round-Thick", m_FaceWidth);
        StoreDouble("SettingsMetric", "Round-DP-Mod", m_Module);
    } else {
        StoreDouble("SettingsInch", "Round-ThickI", m_FaceWidth);
        StoreDouble("SettingsInch", "Round-DP-ModI", m_DP);
    }
    StoreDouble("SettingsUni", "RoundPress", m_PressureAngle);
    WriteProfileInt("SettingsUni", "ToothForm", m_ToothForm);
    WriteProfileInt("SettingsUni", "GearType", m_GearType);
    StoreDouble("SettingsUni", "Helang1", m_WheelAngle);
    StoreDouble("SettingsUni", "Helang2", m_PinionAngle);
    StoreDouble("SettingsUni", "Shaftang", m_ShaftAngle);
    WriteProfileInt("SettingsUni", "BevType", m_BevelType);
    WriteProfileInt("SettingsUni", "NoResize", m_NoResize);
    StoreDouble("SettingsUni", "RackFillet", m_RackFillet);
    // The cast drops a fraction, so 20.7 teeth are stored as 20.
    WriteProfileInt("SettingsUni", "WheelTeeth", static_cast<int>(m_WheelTeeth));
    WriteProfileInt("SettingsUni", "PinTeeth", static_cast<int>(m_PinionTeeth));
    StoreDouble("SettingsUni", "WheelShift", m_WheelShift);
    StoreDouble("SettingsUni", "PinShift", m_PinionShift);
}

// Replaces the working pair, so pointers to the earlier wheel and pinion are invalid afterwards.
// The stored values are shown first, then checked, and the gears are generated last.
void CRoundDlg::LoadSettings()
{
    delete m_pWheel;
    delete m_pPinion;
    m_pWheel = new C3DObject;
    m_pPinion = new C3DObject;
    // The rack shift is not among the stored settings, so it starts switched off.
    CheckDlgButton(1211, 0);
    m_WheelAngleEdit.m_bNegativeAllowed = false;
    m_WheelAngleEdit.m_nDecimalLimit = 2;
    m_PinionAngleEdit.m_bNegativeAllowed = false;
    m_PinionAngleEdit.m_nDecimalLimit = 2;
    ReadSettings();
    UpdateData(FALSE);
    ValidateAndApply();
    Regenerate();
}

void CRoundDlg::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    auto& host = tessarin::Host();
    host.ShowToolsTab();
    // The view is the designer's again: no output module, free rotation, the default view.
    host.SetOutputModuleShown(false);
    host.SetRotationAllowed(true);
    host.DefaultView();
    host.Redraw();
    host.ClearInfoDisplay();
    // Handed over after the clear, so that the display ends with this designer's pair.
    host.SetInfoObjects(m_pWheel, m_pPinion);
}

// Takes a snapshot of the dialog. UpdateData(TRUE) comes first so that text typed since the last
// exchange is included, which also overwrites the members. A field added to the set needs a line
// here and one in ApplyParams, or it is lost on the way back.
tessarin::GearParamSet CRoundDlg::CurrentParams()
{
    UpdateData(TRUE);
    tessarin::GearParamSet s;
    s.m_WheelTeeth = m_WheelTeeth;
    s.m_PinionTeeth = m_PinionTeeth;
    s.m_WheelPitchShift = m_WheelShift;
    s.m_WheelHeightStub = m_WheelHeight;
    s.m_WheelToothWidth = m_WheelToothWidth;
    s.m_PinionPitchShift = m_PinionShift;
    s.m_PinionHeightStub = m_PinionHeight;
    s.m_PinionToothWidth = m_PinionToothWidth;
    s.m_DiametralPitch = m_DP;
    s.m_Module = m_Module;
    s.m_Planetary = static_cast<int>(IsDlgButtonChecked(1072));
    s.m_Gleason = static_cast<int>(IsDlgButtonChecked(1091));
    s.m_WheelRightHand = static_cast<int>(IsDlgButtonChecked(1083));
    s.m_PinionRightHand = static_cast<int>(IsDlgButtonChecked(1084));
    s.m_RackShift = static_cast<int>(IsDlgButtonChecked(1211));
    s.m_PressureAngle = m_PressureAngle;
    s.m_NoResize = m_NoResize;
    s.m_ToothForm = m_ToothForm;
    s.m_GearType = m_GearType;
    s.m_BevelType = m_BevelType;
    s.m_FaceWidth = m_FaceWidth;
    s.m_WheelAngle = m_WheelAngle;
    s.m_PinionAngle = m_PinionAngle;
    s.m_RackFillet = m_RackFillet;
    s.m_ShaftAngle = m_ShaftAngle;
    return s;
}

void CRoundDlg::ApplyParams(const tessarin::GearParamSet& s)
{
    m_WheelTeeth = s.m_WheelTeeth;
    m_PinionTeeth = s.m_PinionTeeth;
    m_WheelShift = s.m_WheelPitchShift;
    m_WheelHeight = s.m_WheelHeightStub;
    m_WheelToothWidth = s.m_WheelToothWidth;
    m_PinionShift = s.m_PinionPitchShift;
    m_PinionHeight = s.m_PinionHeightStub;
    m_PinionToothWidth = s.m_PinionToothWidth;
    m_DP = s.m_DiametralPitch;
    m_Module = s.m_Module;
    // Exactly 1 counts as checked; another number, such as 2 for an indeterminate box, clears it.
    CheckDlgButton(1072, s.m_Planetary == 1 ? 1 : 0);
    CheckDlgButton(1091, s.m_Gleason == 1 ? 1 : 0);
    CheckDlgButton(1083, s.m_WheelRightHand == 1 ? 1 : 0);
    CheckDlgButton(1084, s.m_PinionRightHand == 1 ? 1 : 0);
    CheckDlgButton(1211, s.m_RackShift == 1 ? 1 : 0);
    m_PressureAngle = s.m_PressureAngle;
    m_NoResize = s.m_NoResize == 1 ? 1 : 0;
    m_ToothForm = s.m_ToothForm;
    m_GearType = s.m_GearType;
    m_BevelType = s.m_BevelType;
    m_FaceWidth = s.m_FaceWidth;
    m_WheelAngle = s.m_WheelAngle;
    m_PinionAngle = s.m_PinionAngle;
    m_RackFillet = s.m_RackFillet;
    m_ShaftAngle = s.m_ShaftAngle;
    // Numbers and radios reach the controls here, the other boxes having been set above. This
    // comes before Regenerate so that the gears and the displayed values belong to the same set.
    UpdateData(FALSE);
    Regenerate();
}
