/*
 * Lays out the lever escapement dialog and carries its values between the controls, the members
 * and the stored settings. The spins are read and set through GetPos and SetPos, while the type
 * and the three plain edits go through UpdateData. LoadSettings has to run before the spins are
 * used, since it attaches them and sets them up. Teeth and span are kept per escapement type, and
 * SwapTypeSettings exchanges them when the type changes. The handlers that alter a value end in
 * Regenerate.
 */
#include "main/clocks/EscDlg.h"

#include <cmath>

#include "main/clocks/ModuleSpins.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

const platform::DialogTemplate& EscDlgTemplate()
{
    using platform::Ctl;
    // With UDS_AUTOBUDDY a spin takes the control just before it as its buddy, so each spin row
    // below has to stay directly behind its edit. UDS_SETBUDDYINT is left out, so the standard
    // control does not write whole numbers into the edit.
    constexpr DWORD spin = UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_ALIGNRIGHT;
    // The order of the radios gives m_EscType its meaning: WS_GROUP on 1171 opens the group and on
    // 1166 ends it, and DDX_Radio counts from the first, so 1171 is 0, 1055 is 1, 1172 is 2 and
    // 1175 is 3. KeysOf uses the same numbers, so a radio that is moved or inserted would take
    // over another type's settings.
    static const platform::DialogTemplate t{
        338,
        "Lever Escapements",
        {
            {1171, Ctl::Radio, "Graham", "Esc Type", 0, WS_GROUP},
            {1055, Ctl::Radio, "Recoil", "Esc Type"},
            // The chronometers' radios carry the labels beside them.
            {1172, Ctl::Radio, "Chrono Dead", "Esc Type"},
            {1175, Ctl::Radio, "Chrono Recoil", "Esc Type"},
            {1166, Ctl::Edit, "Teeth", "Ratchet Params", 0, WS_GROUP},
            {1169, Ctl::Spin, "", "Ratchet Params", 1166, spin},
            {1155, Ctl::Edit, "  Toothspan", "Ratchet Params"},
            {1164, Ctl::Spin, "", "Ratchet Params", 1155, spin},
            {1165, Ctl::Edit, "Diameter", "Ratchet Params"},
            {1154, Ctl::Edit, "Forward Angle", "Ratchet Params"},
            {1167, Ctl::Spin, "", "Ratchet Params", 1154, spin},
            {kDegForward, Ctl::Static, "Deg", "Ratchet Params", 1154},
            {1153, Ctl::Edit, "Back Angle", "Ratchet Params"},
            {1168, Ctl::Spin, "", "Ratchet Params", 1153, spin},
            {kDegBack, Ctl::Static, "Deg", "Ratchet Params", 1153},
            {1159, Ctl::Edit, "Tip Relief", "Ratchet Params"},
            {1158, Ctl::Spin, "", "Ratchet Params", 1159, spin},
            {kDegTip, Ctl::Static, "Deg", "Ratchet Params", 1159},
            {1089, Ctl::Edit, "Ratchet Depth", "Ratchet Params"},
            {1160, Ctl::Edit, "Drop Angle", "Pallet Params"},
            {1161, Ctl::Spin, "", "Pallet Params", 1160, spin},
            {kDegDrop, Ctl::Static, "Deg", "Pallet Params", 1160},
            {1162, Ctl::Edit, "LockAngle", "Pallet Params"},
            {1163, Ctl::Spin, "", "Pallet Params", 1162, spin},
            {kDegLock, Ctl::Static, "Deg", "Pallet Params", 1162},
            {1170, Ctl::Edit, "Pallet Shaft Diam(s)", "Pallet Params"},
            {1173, Ctl::Edit, "Chrono Dia", "Pallet Params"},
            {1174, Ctl::Spin, "", "Pallet Params", 1173, spin},
            {kChronoPercent, Ctl::Static, "%", "Pallet Params", 1173},
            {1015, Ctl::Button, "Add to Project"},
            {1149, Ctl::Button, "Regen"},
            {1297, Ctl::Button, "Reset to Defaults"},
        }};
    return t;
}

namespace {
// Runs during static initialisation. The template is a static inside its function, so it is built
// on this first call, whatever the order of the other globals.
const platform::TemplateRegistration kRegistration(EscDlgTemplate(), platform::TemplateUse::Page);

constexpr const char* kSection = "Settings";

// The teeth and span keys of a type; both chronometers share one pair.
struct TypeKeys {
    const char* teeth;
    const char* span;
};
// Gives null for a type outside 0 to 3, such as the -1 that DDX_Radio yields when no radio is
// checked, so callers have to test the result.
const TypeKeys* KeysOf(int type)
{
    static const TypeKeys keys[] = {{"WalkerTeeth", "WalkerSpan"},
                                    {"RecoilTeeth", "RecoilSpan"},
                                    {"ChronoDTeeth", "ChronoDSpan"},
                                    {"ChronoDTeeth", "ChronoDSpan"}};
    return type >= 0 && type < 4 ? &keys[type] : nullptr;
}

double Stored(const char* key, const char* def)
{
    // The default is a string because it is parsed just like a stored value; it counts only while
    // the key has not been written.
    return platform::ParseDouble(GetProfileString(kSection, key, def).GetString());
}

void Store(const char* key, double value, int decimals)
{
    // Digits beyond the given decimals are lost: a span of 7.5 stored with one decimal comes back
    // whole, while teeth are stored with none.
    WriteProfileString(kSection, key, platform::FormatFixed(value, decimals).GetString());
}

}  // namespace

}  // namespace tessarin

// The four radios share one handler, as do the eight spins. Command 1025 goes straight to
// Regenerate, without the UpdateData(TRUE) that OnRegen does first.
BEGIN_MESSAGE_MAP(CEscDlg, CPaneDialog)
ON_BN_CLICKED(1171, &CEscDlg::OnTypeRadio)
ON_BN_CLICKED(1055, &CEscDlg::OnTypeRadio)
ON_BN_CLICKED(1172, &CEscDlg::OnTypeRadio)
ON_BN_CLICKED(1175, &CEscDlg::OnTypeRadio)
ON_BN_CLICKED(1149, &CEscDlg::OnRegen)
ON_BN_CLICKED(1015, &CEscDlg::OnAddToProject)
ON_BN_CLICKED(1297, &CEscDlg::OnResetDefaults)
ON_UPDATE_COMMAND_UI(1149, &CEscDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1015, &CEscDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1297, &CEscDlg::OnUpdateButton)
ON_COMMAND(1025, &CEscDlg::Regenerate)
ON_NOTIFY(UDN_DELTAPOS, 1169, &CEscDlg::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1168, &CEscDlg::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1161, &CEscDlg::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1163, &CEscDlg::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1158, &CEscDlg::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1164, &CEscDlg::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1167, &CEscDlg::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1174, &CEscDlg::OnSpinDelta)
END_MESSAGE_MAP()

CEscDlg::CEscDlg()
{
    platform::RegisterTemplate(tessarin::EscDlgTemplate(), platform::TemplateUse::Page);
    m_pWheel = new C3DObject;
    m_pPallet = new C3DObject;
    m_pThird = new C3DObject;
}

CEscDlg::~CEscDlg()
{
    // The dialog owns these three, so code that passes their geometry on must not give away the
    // pointers themselves, or they would be deleted twice.
    delete m_pWheel;
    delete m_pPallet;
    delete m_pThird;
}

// The spins are only attached here; their values do not pass through this exchange.
// UpdateData(TRUE) therefore refreshes the type, diameter, pallet shaft and thickness, and nothing
// else.
void CEscDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1161, m_DropSpin);
    DDX_Control(pDX, 1163, m_LockSpin);
    DDX_Control(pDX, 1158, m_TipSpin);
    DDX_Control(pDX, 1164, m_SpanSpin);
    DDX_Control(pDX, 1167, m_ForwardSpin);
    DDX_Control(pDX, 1168, m_BackSpin);
    DDX_Control(pDX, 1169, m_TeethSpin);
    DDX_Control(pDX, 1174, m_ChronoSpin);
    DDX_Radio(pDX, 1171, m_EscType);
    DDX_Text(pDX, 1165, m_Diameter);
    DDX_Text(pDX, 1170, m_PalletShaft);
    DDX_Text(pDX, 1089, m_Thickness);
}

void CEscDlg::LoadSettings()
{
    using tessarin::Stored;
    m_EscType = static_cast<int>(GetProfileInt(tessarin::kSection, "LastEscape", 0));
    // Attaches the spins to their buddies before they are set up.
    UpdateData(FALSE);
    // Teeth and span are missing from the SetPos calls that follow because they depend on the
    // type; SwapTypeSettings(false) fills them in further down.
    tessarin::SetUpSpins({
        {&m_DropSpin, 2, 0, 4, 0.25, 0.5},
        {&m_LockSpin, 2, -4, 4, 0.25, 0.5},
        {&m_TipSpin, 2, 0, 3.5, 0.25, 0.5},
        {&m_SpanSpin, 1, 1.5, 100.5, 1, 4.5},
        {&m_ForwardSpin, 1, 0, 45, 0.5, 12},
        {&m_BackSpin, 1, 5, 45, 0.5, 36},
        {&m_TeethSpin, 0, 6, 200, 1, 30},
        {&m_ChronoSpin, 2, 20, 200, 10, 50},
    });
    m_DropSpin.SetPos(Stored("LastDrop", ".5"));
    m_LockSpin.SetPos(Stored("LastLock", ".5"));
    m_TipSpin.SetPos(Stored("LastDeadTip", ".5"));
    m_ForwardSpin.SetPos(Stored("LastDeadForward", "24.0"));
    m_BackSpin.SetPos(Stored("LastDeadBack", "36.0"));
    // Each unit system has its own keys, so a diameter of 120 stored in metric is not taken for
    // inches after a change of units.
    if (g_bMetric) {
        m_Diameter = Stored("LastDeadDiamM", "120.0");
        m_Thickness = Stored("LastDeadDepthM", "25.0");
    } else {
        m_Diameter = Stored("LastDeadDiamI", "6.0");
        m_Thickness = Stored("LastDeadDepthI", ".5");
    }
    m_PalletShaft = tessarin::CurrentDecorationSettings().shaftDiameter;
    // Has to come before SwapTypeSettings, which reads the controls back into the members: without
    // it the diameter, shaft and thickness just loaded would be overwritten by what the edits held
    // before.
    UpdateData(FALSE);
    SwapTypeSettings(false);
    Regenerate();
}

// Relies on m_EscType still naming the old type on entry while the radios already show the new
// one. Going from Graham to recoil with 30 teeth writes 30 to WalkerTeeth and then reads
// RecoilTeeth. Between the two chronometers the same keys are written and read, so the values
// stay.
void CEscDlg::SwapTypeSettings(bool save)
{
    if (m_EscType < 0) {
        m_EscType = 0;
        // Checks the first radio, so that the UpdateData(TRUE) below reads 0 and not -1 again.
        UpdateData(FALSE);
    }
    const tessarin::TypeKeys* before = tessarin::KeysOf(m_EscType);
    if (save && before) {
        tessarin::Store(before->teeth, m_TeethSpin.GetPos(), 0);
        tessarin::Store(before->span, m_SpanSpin.GetPos(), 1);
    }
    // From here on m_EscType is the new type, so the old values have to be stored before this
    // line.
    UpdateData(TRUE);
    const tessarin::TypeKeys* keys = tessarin::KeysOf(m_EscType);
    // If no radio is checked, the old type's keys are used again. The fixed 30 and 7.5 apply only
    // when neither type has keys.
    if (!keys) keys = before;
    m_TeethSpin.SetPos(keys ? tessarin::Stored(keys->teeth, "30.0") : 30.0);
    m_SpanSpin.SetPos(keys ? tessarin::Stored(keys->span, "7.5") : 7.5);
}

void CEscDlg::SaveSettings()
{
    using tessarin::Store;
    const double teeth = m_TeethSpin.GetPos();
    double span = m_SpanSpin.GetPos();
    // Keeps the span below half the teeth less one, then puts it on a half tooth. With 30 teeth
    // the limit is 14, so 14.5 becomes 13 and then 13.5, while 7.5 stays as it is.
    if (span >= teeth * 0.5 - 1.0) span = teeth * 0.5 - 2.0;
    span = std::trunc(span) + 0.5;
    if (span != m_SpanSpin.GetPos()) m_SpanSpin.SetPos(span);
    // The back angle may not be smaller than the forward angle; the back one gives way, so 40 and
    // 36 become 40 and 40.
    if (m_ForwardSpin.GetPos() > m_BackSpin.GetPos()) m_BackSpin.SetPos(m_ForwardSpin.GetPos());
    // Comes after the corrections because it stores teeth and span and then reads them back, so an
    // uncorrected span would be the one kept. It also brings the edits into the members, which the
    // diameter and thickness stored below depend on.
    SwapTypeSettings(true);
    Store("LastDrop", m_DropSpin.GetPos(), 2);
    Store("LastLock", m_LockSpin.GetPos(), 2);
    Store("LastDeadTip", m_TipSpin.GetPos(), 2);
    Store("LastDeadSpan", m_SpanSpin.GetPos(), 2);
    Store("LastDeadForward", m_ForwardSpin.GetPos(), 2);
    Store("LastDeadBack", m_BackSpin.GetPos(), 2);
    Store("LastDeadTeeth", m_TeethSpin.GetPos(), 0);
    // The exchange inside SwapTypeSettings may have set the type to -1 again, which must not reach
    // the stored setting.
    if (m_EscType < 0) m_EscType = 0;
    WriteProfileInt(tessarin::kSection, "LastEscape", m_EscType);
    Store(g_bMetric ? "LastDeadDiamM" : "LastDeadDiamI", m_Diameter, 0);
    Store(g_bMetric ? "LastDeadDepthM" : "LastDeadDepthI", m_Thickness, 2);
    UpdateData(FALSE);
}

// Spins are set directly, the three edits through their members and UpdateData(FALSE). The type
// stays as it is, and anything typed but not yet read is replaced.
void CEscDlg::OnResetDefaults()
{
    m_DropSpin.SetPos(0.5);
    m_LockSpin.SetPos(0.5);
    m_TipSpin.SetPos(1.5);
    m_ForwardSpin.SetPos(2);
    m_BackSpin.SetPos(15);
    m_TeethSpin.SetPos(30);
    m_SpanSpin.SetPos(7.5);
    m_ChronoSpin.SetPos(70);
    if (g_bMetric) {
        m_Diameter = 120;
        m_PalletShaft = 10;
        m_Thickness = 25;
    } else {
        m_Diameter = 6;
        m_PalletShaft = 0.25;
        m_Thickness = 4.0;
    }
    UpdateData(FALSE);
    Regenerate();
}

void CEscDlg::OnTypeRadio()
{
    // No UpdateData(TRUE) may come before this: it would move m_EscType on to the new type, and
    // the old type's teeth and span would be stored under the new type's keys.
    SwapTypeSettings(true);
    Regenerate();
}

void CEscDlg::OnRegen()
{
    UpdateData(TRUE);
    Regenerate();
}

// A result of 0 lets the spin's change go ahead; any other value would hold it back.
void CEscDlg::OnSpinDelta(NMHDR* /*hdr*/, LRESULT* result)
{
    *result = 0;
    UpdateData(TRUE);
    Regenerate();
}

// Rotation is barred while the dialog has the focus. OnKillFocus has to allow it again, or it
// would stay barred after the user moves elsewhere.
void CEscDlg::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    auto& host = tessarin::Host();
    host.ShowToolsTab();
    // The view is the designer's: no output module, no properties shown.
    host.SetOutputModuleShown(false);
    host.SetRotationAllowed(false);
    host.ClearInfoDisplay();
    host.DefaultView();
}

void CEscDlg::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    auto& host = tessarin::Host();
    host.SetRotationAllowed(true);
    // Ends the animation with the focus, so the preview does not go on running behind another
    // module.
    host.SetSimulationRunning(false);
    host.DefaultView();
}
