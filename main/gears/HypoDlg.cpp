/*
 * Runs the hypocycloid page's controls: it lays out the dialog, moves values between controls,
 * members and stored settings, and starts a rebuild when they change. The members sit in the
 * middle. Most handlers read the controls into them with Exchange(true) or change them directly,
 * write corrections back with Exchange(false), then call Regenerate, which works on the two gear
 * objects. Wheel controls act on the cage and pinion controls on the spur. Module and diametral
 * pitch are two views of one value, tied by 25.4 / x.
 */
#include "main/gears/HypoDlg.h"

#include <cmath>

#include "main/gears/CaclDlg.h"
#include "main/gears/GearPairFields.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/DataExchange.h"

namespace gf = tessarin::gearfields;

namespace tessarin {

const platform::DialogTemplate& HypoDlgTemplate()
{
    using platform::Ctl;
    // A function-local static is built on the first call, so the registration below and the
    // constructor get the same template whichever runs first. The order of the backlash radios
    // matters: DDX_Radio numbers them by position from the WS_GROUP at 1324 up to the next one at
    // 1064, not by id.
    static const platform::DialogTemplate t{
        350,
        "Hypocycloids",
        {
            {1030, Ctl::Edit, "Teeth", "Wheel"},
            {1078, Ctl::Spin, "", "Wheel", 1030},
            {1072, Ctl::Check, "Planetary", "Wheel"},
            {1264, Ctl::Edit, "Pin Diameter", "Wheel"},
            {1031, Ctl::Edit, "Teeth", "Pinion"},
            {1025, Ctl::Spin, "", "Pinion", 1031},
            {1073, Ctl::Check, "Planetary", "Pinion"},
            {1366, Ctl::Check, "Rhythmic", "Geneva Type"},
            {1297, Ctl::Button, "Toothing ", "Geneva Type"},
            {1076, Ctl::Edit, "DP", "Size Params"},
            {1080, Ctl::Edit, "Module", "Size Params"},
            {1109, Ctl::Edit, "Thickness", "Size Params"},
            {1175, Ctl::Button, "Calculator", "Size Params"},
            {1324, Ctl::Radio, "None", "Backlash", 0, WS_GROUP},
            {1055, Ctl::Radio, "1%", "Backlash"},
            {1056, Ctl::Radio, "2%", "Backlash"},
            {1036, Ctl::Radio, "5%", "Backlash"},
            {1081, Ctl::Radio, "10%", "Backlash"},
            {1064, Ctl::Button, "Add Wheel to Proj", "", 0, WS_GROUP},
            {1063, Ctl::Button, "Add Pinion to Proj"},
            {1023, Ctl::Button, "Regen"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(HypoDlgTemplate(), platform::TemplateUse::Page);
}  // namespace

}  // namespace tessarin

// The edits for teeth, pin diameter and thickness have no entry here, so a typed value waits until
// the next action that reads the controls, such as Regen. Editing DP or Module just updates the
// other field.
BEGIN_MESSAGE_MAP(CHypoDlg, CPaneDialog)
ON_NOTIFY(UDN_DELTAPOS, 1078, &CHypoDlg::OnWheelTeethSpin)
ON_NOTIFY(UDN_DELTAPOS, 1025, &CHypoDlg::OnPinionTeethSpin)
ON_BN_CLICKED(1072, &CHypoDlg::OnWheelPlanetary)
ON_BN_CLICKED(1073, &CHypoDlg::OnPinionPlanetary)
ON_BN_CLICKED(1366, &CHypoDlg::OnRhythmic)
ON_BN_CLICKED(1297, &CHypoDlg::OnToothing)
ON_EN_CHANGE(1076, &CHypoDlg::OnChangeDP)
ON_EN_CHANGE(1080, &CHypoDlg::OnChangeModule)
ON_BN_CLICKED(1175, &CHypoDlg::OnCalculator)
ON_BN_CLICKED(1324, &CHypoDlg::Regenerate)
ON_BN_CLICKED(1055, &CHypoDlg::Regenerate)
ON_BN_CLICKED(1056, &CHypoDlg::Regenerate)
ON_BN_CLICKED(1036, &CHypoDlg::Regenerate)
ON_BN_CLICKED(1081, &CHypoDlg::Regenerate)
ON_BN_CLICKED(1064, &CHypoDlg::OnAddWheel)
ON_BN_CLICKED(1063, &CHypoDlg::OnAddPinion)
ON_BN_CLICKED(1023, &CHypoDlg::Regenerate)
// Posted by the view and the main frame; 1025 is also the spur count's spin,
// whose notifications come as WM_NOTIFY.
ON_COMMAND(1025, &CHypoDlg::Regenerate)
ON_COMMAND(1028, &CHypoDlg::OnResetModule)
ON_UPDATE_COMMAND_UI(1064, &CHypoDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1063, &CHypoDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1023, &CHypoDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1297, &CHypoDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1175, &CHypoDlg::OnUpdateButton)
END_MESSAGE_MAP()

CHypoDlg::CHypoDlg()
{
    platform::RegisterTemplate(tessarin::HypoDlgTemplate(), platform::TemplateUse::Page);
    // Both gears are bare records with a type until LoadSettings runs the first Regenerate.
    m_pSpur = new C3DObject;
    m_pSpur->m_Type = 1;
    m_pCage = new C3DObject;
    m_pCage->m_Type = 3;
}

CHypoDlg::~CHypoDlg()
{
    delete m_pSpur;
    delete m_pCage;
    m_pSpur = nullptr;
    m_pCage = nullptr;
    // Saving after the deletes works because SaveSettings reads dialog members and the unit flag,
    // never a gear.
    SaveSettings();
}

void CHypoDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1030, m_CageTeeth);
    DDX_Text(pDX, 1031, m_SpurTeeth);
    DDX_Text(pDX, 1076, m_DP);
    DDX_Text(pDX, 1080, m_Module);
    DDX_Text(pDX, 1264, m_PinDiameter);
    DDX_Text(pDX, 1109, m_Thickness);
    DDX_Check(pDX, 1072, m_CageRing);
    DDX_Check(pDX, 1073, m_SpurRing);
    DDX_Check(pDX, 1366, m_Rhythmic);
    // Stores the position in the radio group, so ticking 5% (id 1036) gives 3 and None gives 0.
    DDX_Radio(pDX, 1324, m_BacklashChoice);
}

bool CHypoDlg::Exchange(bool save)
{
    // Without a window there is nothing to transfer; true lets the caller go on with the members
    // as they stand.
    return !IsWindow() || UpdateData(save ? TRUE : FALSE);
}

void CHypoDlg::LoadSettings()
{
    CProfileSettings& s = g_ProfileSettings;
    // Rhythmic mode is not among the stored settings, so it is off after each load.
    m_Rhythmic = 0;
    m_CageTeeth = s.GetDouble("HypoWTeeth", 12);
    m_SpurTeeth = s.GetDouble("HypoPTeeth", 16);
    m_SpurRing = s.GetInt("HypoPPlanet", 0);
    m_CageRing = s.GetInt("HypoWPlanet", 0);
    if (g_bMetric) {
        m_Module = s.GetDouble("HypoMOD", 5.0);
        // One value is stored per unit system and the other derived, so the two cannot disagree:
        // module 5.0 gives 5.08, and 5.08 gives 5.0 back.
        m_DP = 25.4 / m_Module;
        m_PinDiameter = s.GetDouble("HypoPinM", 5.0);
        m_Thickness = s.GetDouble("HypoThickM", 5.0);
    } else {
        m_DP = s.GetDouble("HypoDP", 5.08);
        m_Module = 25.4 / m_DP;
        m_PinDiameter = s.GetDouble("HypoPin", 0.25);
        m_Thickness = s.GetDouble("HypoThickM", 0.25);
    }
    m_PinRadius = m_PinDiameter / 2.0;
    // Must precede Regenerate, which takes its input from the controls while a window exists and
    // would otherwise overwrite the loaded values.
    Exchange(false);
    Regenerate();
}

void CHypoDlg::SaveSettings()
{
    CProfileSettings& s = g_ProfileSettings;
    s.SetDouble("HypoWTeeth", m_CageTeeth);
    s.SetDouble("HypoPTeeth", m_SpurTeeth);
    s.SetInt("HypoPPlanet", m_SpurRing);
    s.SetInt("HypoWPlanet", m_CageRing);
    // Just the keys of the current unit system are written; those of the other keep their last
    // values.
    if (g_bMetric) {
        s.SetDouble("HypoMOD", m_Module);
        s.SetDouble("HypoPinM", m_PinDiameter);
    } else {
        s.SetDouble("HypoDP", m_DP);
        s.SetDouble("HypoPin", m_PinDiameter);
    }
}

void CHypoDlg::OnSpin(NMHDR* hdr, LRESULT* result, double& count)
{
    const auto* nm = reinterpret_cast<const NMUPDOWN*>(hdr);
    tessarin::Host().ShowToolsTab();
    // A delta of 1 counts down and other deltas count up by one tooth, whatever their size. The
    // floor is 4: stepping down from 4 gives 3, which is put back to 4.
    count += nm->iDelta == 1 ? -1.0 : 1.0;
    if (count < 4.0) count = 4.0;
    Exchange(false);
    Regenerate();
    *result = 0;
}

void CHypoDlg::OnWheelTeethSpin(NMHDR* hdr, LRESULT* result)
{
    OnSpin(hdr, result, m_CageTeeth);
}

void CHypoDlg::OnPinionTeethSpin(NMHDR* hdr, LRESULT* result)
{
    OnSpin(hdr, result, m_SpurTeeth);
}

void CHypoDlg::OnWheelPlanetary()
{
    Exchange(true);
    // Compares the counts held in the gear records, not the edits just read. Equal counts are
    // refused too; a cage of 12 pins with a spur of 16 teeth fails since 16 >= 12. The cleared
    // tick goes back to the control before Regenerate reads it again.
    if (m_CageRing && !m_SpurRing && gf::Teeth(m_pSpur) >= gf::Teeth(m_pCage)) {
        m_CageRing = 0;
        Exchange(false);
        ShowViewMessage("Cage too small to be Ring Gear ", 0);
    }
    Regenerate();
}

void CHypoDlg::OnPinionPlanetary()
{
    Exchange(true);
    if (m_SpurRing) {
        m_CageRing = 0;
        // The mirror of the cage's test: the spur needs strictly more teeth than the cage has
        // pins, so 16 against 12 passes and 12 against 12 does not.
        if (gf::Teeth(m_pCage) >= gf::Teeth(m_pSpur)) {
            m_SpurRing = 0;
            Exchange(false);
            ShowViewMessage("Spu too small to be Ring Gear ", 0);
        }
    }
    Regenerate();
}

void CHypoDlg::OnRhythmic()
{
    Exchange(true);
    tessarin::Host().SetSimulationRunning(false);
    // The mask is emptied when the mode goes on and when it goes off, so a tooth selection does
    // not carry over. Both angles return to zero so the rebuilt pair starts from its rest
    // position.
    m_pSpur->m_ToothMask = 0;
    m_pSpur->m_SubType = m_Rhythmic ? 1 : 0;
    m_pSpur->m_Angle = 0.0;
    m_pCage->m_Angle = 0.0;
    Regenerate();
}

void CHypoDlg::OnToothing()
{
    ShowViewMessage("Click on teeth toi create or remove them.", 0);
}

void CHypoDlg::OnPitchEdit(int changed, int other)
{
    // Writing the other field raises its own change notice, which would come back here and rewrite
    // the field being typed in. The guard ends that loop.
    if (m_bEditGuard) return;
    CString text;
    GetDlgItemText(changed, text);
    double v = 0;
    // A half-typed value must not rewrite the other field.
    if (!platform::ParseDialogDouble(text, v)) return;
    // Keeps the division finite: an entry of 0 counts as 0.001 and shows 25400.000000 in the other
    // field. Typing 5 shows 5.080000. Members stay untouched until the next exchange.
    if (v == 0) v = 0.001;
    CString value;
    value.Format("%.6f", 25.4 / v);
    m_bEditGuard = true;
    SetDlgItemText(other, value.GetString());
    m_bEditGuard = false;
}

void CHypoDlg::OnChangeDP()
{
    OnPitchEdit(1076, 1080);
}

void CHypoDlg::OnChangeModule()
{
    OnPitchEdit(1080, 1076);
}

void CHypoDlg::OnCalculator()
{
    auto* calc = new CCaclDlg;
    calc->m_Module = gf::Module(m_pCage);
    calc->m_CentreDistance = gf::PitchRadius(m_pCage) + gf::PitchRadius(m_pSpur);
    calc->m_WheelRadius = gf::TipRadius(m_pCage);
    calc->DoModal();
    // Read before the delete, since the dialog object holds the result.
    const double module = calc->m_Module;
    delete calc;
    // The result of DoModal is not consulted; a module that differs from the cage's is what
    // triggers the update, so an unchanged one costs no rebuild.
    if (module == gf::Module(m_pCage)) return;
    m_Module = module;
    m_DP = 25.4 / m_Module;
    Exchange(false);
    Regenerate();
}

void CHypoDlg::OnSetFocus(CWnd* /*pOldWnd*/)
{
    auto& host = tessarin::Host();
    host.ShowToolsTab();
    host.SetRotationAllowed(true);
    host.ClearInfoDisplay();
    host.SetInfoObjects(m_pCage, m_pSpur);
    host.DefaultView();
}

void CHypoDlg::OnKillFocus(CWnd* /*pNewWnd*/)
{
    auto& host = tessarin::Host();
    host.SetRotationAllowed(true);
    // Stops the motion on leaving the page; OnSetFocus does not start it again.
    host.SetSimulationRunning(false);
    host.DefaultView();
}

void CHypoDlg::OnResetModule()
{
    m_pSpur->m_Angle = 0.0;
    m_pCage->m_Angle = 0.0;
    // The pair is handed over with both angles already zero, so the drive does not start from
    // where a run stopped. Without a database the angles are still reset.
    if (C3DDatabase* db = tessarin::Host().Database()) db->DriveSlave(m_pCage, m_pSpur);
}
