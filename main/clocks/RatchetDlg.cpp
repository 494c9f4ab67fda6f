/*
 * Edits the tooth count, sizes and kind of a ratchet pair and keeps its two records, wheel and
 * pinion, rebuilt to match. LoadSettings fills the fields from the profile and ends in Regenerate,
 * which the edit, spin and radio handlers also call: it reads the fields, stores them, hands them
 * to m_Geometry with the two records, then refreshes the preview box, the info display and the
 * view. DrawPreview draws those records and turns them while the host's simulation runs.
 */
#include "main/clocks/RatchetDlg.h"

#include <GL/gl.h>

#include <cmath>

#include "main/clocks/ModuleSpins.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/Simulation.h"
#include "main/view/CrashFilter.h"
#include "platform/core/Numbers.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

const platform::DialogTemplate& RatchetDlgTemplate()
{
    using platform::Ctl;
    constexpr DWORD spin = UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_ALIGNRIGHT;
    static const platform::DialogTemplate t{
        342,
        "Ratchets",
        {
            {1166, Ctl::Edit, "#Teeth", "Params-General", 0, WS_GROUP},
            {1169, Ctl::Spin, "", "Params-General", 1166, spin},
            {1167, Ctl::Edit, "Ratchet Diam", "Params-General"},
            {1109, Ctl::Edit, "Object Thickness", "Params-General"},
            // One radio group across both boxes: the kind.
            {1181, Ctl::Radio, "Select", "Geneva", 0, WS_GROUP},
            {1184, Ctl::Radio, "Select", "Gravity"},
            {1170, Ctl::Edit, "Actuator Dia", "Geneva", 0, WS_GROUP},
            {1168, Ctl::Edit, "Clearance%", "Geneva"},
            {1183, Ctl::Spin, "", "Geneva", 1168, spin},
            {1172, Ctl::Edit, "Tooth Depth ", "Gravity"},
            {kRatDepthPercent, Ctl::Static, "%", "Gravity", 1172},
            {1171, Ctl::Edit, "Act. Length", "Gravity"},
            {kRatLengthPercent, Ctl::Static, "%", "Gravity", 1171},
            {1186, Ctl::Check, "CW/CCW ( Where approp.)", "Gravity"},
            {1023, Ctl::Button, "Regen Screen"},
            {1180, Ctl::Button, "Add Wheel to Project "},
            {1063, Ctl::Button, "Add Pinion To Project "},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(RatchetDlgTemplate(),
                                                   platform::TemplateUse::Page);

constexpr const char* kSection = "Settings";

double Stored(const char* key, const char* def)
{
    return platform::ParseDouble(GetProfileString(kSection, key, def).GetString());
}

// Two decimals are kept whatever the field holds, so a third one typed by the user is gone after
// the next LoadSettings.
void Store(const char* key, double value)
{
    WriteProfileString(kSection, key, platform::FormatFixed(value, 2).GetString());
}

}  // namespace

}  // namespace tessarin

// Of the edits, only the spins' partners 1166 and 1168 rebuild while being typed in. Diameters,
// thickness, depth and length wait for the next Regenerate, from button 1023 or another control.
BEGIN_MESSAGE_MAP(CRatchetDlg, CPaneDialog)
ON_COMMAND(1025, &CRatchetDlg::Regenerate)
ON_COMMAND(1028, &CRatchetDlg::OnResetAngles)
ON_BN_CLICKED(1023, &CRatchetDlg::Regenerate)
ON_EN_CHANGE(1166, &CRatchetDlg::OnEditChange)
ON_EN_CHANGE(1168, &CRatchetDlg::OnEditChange)
ON_BN_CLICKED(1186, &CRatchetDlg::Regenerate)
ON_NOTIFY(UDN_DELTAPOS, 1169, &CRatchetDlg::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1183, &CRatchetDlg::OnSpinDelta)
ON_BN_CLICKED(1181, &CRatchetDlg::OnSelectGeneva)
ON_BN_CLICKED(1184, &CRatchetDlg::OnSelectGravity)
ON_BN_CLICKED(1180, &CRatchetDlg::OnAddWheel)
ON_BN_CLICKED(1063, &CRatchetDlg::OnAddPinion)
ON_UPDATE_COMMAND_UI(1023, &CRatchetDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1180, &CRatchetDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1063, &CRatchetDlg::OnUpdateButton)
END_MESSAGE_MAP()

CRatchetDlg::CRatchetDlg()
{
    platform::RegisterTemplate(tessarin::RatchetDlgTemplate(), platform::TemplateUse::Page);
    // OnResetAngles and DrawPreview use both pointers untested, and the destructor deletes
    // whichever two are held then. Code that gives a record away must therefore put a fresh one in
    // its place.
    m_pWheel = new C3DObject;
    m_pPinion = new C3DObject;
}

CRatchetDlg::~CRatchetDlg()
{
    delete m_pWheel;
    delete m_pPinion;
}

// The spins are bound as controls only; their numbers come from GetPos. Check box 1186 is not
// exchanged at all: Regenerate asks for its state directly, and it is not stored, so LoadSettings
// does not bring the direction back.
void CRatchetDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1169, m_TeethSpin);
    DDX_Control(pDX, 1183, m_ClearanceSpin);
    DDX_Text(pDX, 1167, m_RatchetDiameter);
    DDX_Text(pDX, 1170, m_ActuatorDiameter);
    DDX_Text(pDX, 1109, m_Thickness);
    DDX_Text(pDX, 1171, m_ActuatorLength);
    DDX_Text(pDX, 1172, m_ToothDepth);
    DDX_Radio(pDX, 1181, m_Kind);
}

void CRatchetDlg::LoadSettings()
{
    using tessarin::Stored;
    // Setting a spin's position can change its edit's text and so reach OnEditChange; without the
    // flag that would rebuild and store from half-set spins.
    m_bLoading = true;
    m_Kind = static_cast<int>(GetProfileInt(tessarin::kSection, "LastRat", 0));
    const bool metric = g_bMetric != 0;
    m_RatchetDiameter = Stored(metric ? "LastRatDiamM" : "LastRatDiamI", metric ? "75.0" : "3.0");
    m_ActuatorDiameter = Stored(metric ? "LastActDiamM" : "LastActDiamI", metric ? "5.0" : ".25");
    m_Thickness = Stored(metric ? "LastRatThickM" : "LastRatThickI", metric ? "5.0" : ".5");
    m_ToothDepth = Stored("LastRatDepth", "20.0");
    m_ActuatorLength = Stored("LastRatActLen", "15.0");
    UpdateData(FALSE);
    tessarin::SetUpSpins({
        {&m_TeethSpin, 0, 3.0, 200.0, 1.0,
         static_cast<double>(GetProfileInt(tessarin::kSection, "LastRatTeeth", 4))},
        {&m_ClearanceSpin, 1, 0.0, 15.0, 0.1,
         Stored(metric ? "LastRatClearM" : "LastRatClearI", metric ? "5.0" : ".25")},
    });
    UpdateData(FALSE);
    m_bLoading = false;
    Regenerate();
}

void CRatchetDlg::Regenerate()
{
    using tessarin::Store;
    UpdateData(TRUE);
    // The flag picks the key but converts nothing: after a change of unit LoadSettings has to run
    // before this, or a size in mm is stored under the inch key.
    const bool metric = g_bMetric != 0;
    const double teeth = m_TeethSpin.GetPos();
    Store(metric ? "LastRatDiamM" : "LastRatDiamI", m_RatchetDiameter);
    Store(metric ? "LastActDiamM" : "LastActDiamI", m_ActuatorDiameter);
    Store(metric ? "LastRatThickM" : "LastRatThickI", m_Thickness);
    Store(metric ? "LastRatClearM" : "LastRatClearI", m_ClearanceSpin.GetPos());
    Store("LastRatDepth", m_ToothDepth);
    Store("LastRatActLen", m_ActuatorLength);
    WriteProfileInt(tessarin::kSection, "LastRatTeeth", static_cast<int>(teeth));
    WriteProfileInt(tessarin::kSection, "LastRat", m_Kind);
    // Phrased so that NaN is turned away as well. The settings are already stored by now; the
    // records keep their last geometry.
    if (!(teeth >= 3.0)) return;

    tessarin::RatchetInputs& in = m_Geometry.m_In;
    // A kind outside the two radios draws the Geneva drive.
    in.kind = m_Kind == 1 ? 1 : 0;
    in.teeth = teeth;
    in.clearance = m_ClearanceSpin.GetPos();
    in.diameter = m_RatchetDiameter;
    in.actuator = m_ActuatorDiameter;
    in.thickness = m_Thickness;
    in.toothDepth = m_ToothDepth;
    in.actuatorLength = m_ActuatorLength;
    in.clockwise = IsDlgButtonChecked(1186) != 0;
    in.decoration = tessarin::CurrentDecorationSettings();
    m_Geometry.Attach(m_pWheel, m_pPinion);
    auto& host = tessarin::Host();
    if (!m_Geometry.Rebuild()) ShowViewMessage(tessarin::kNoRatchetGeometry, 0);
    ComputePreviewBox();
    host.SetModuleBox(m_PreviewMin, m_PreviewMax);
    // The info display follows the live records: the old ones may be in a
    // project now, or deleted with a cancelled placement.
    host.SetInfoObjects(m_pWheel, m_pPinion);
    host.Redraw(false);
}

void CRatchetDlg::ComputePreviewBox()
{
    m_Geometry.Attach(m_pWheel, m_pPinion);
    m_Geometry.ComputePreviewBox(m_PreviewMin, m_PreviewMax);
}

// Writes the members as they stand, without UpdateData, so text typed since the last exchange is
// not included. Depth and actuator length are stored by Regenerate alone.
void CRatchetDlg::SaveSettings()
{
    using tessarin::Store;
    const bool metric = g_bMetric != 0;
    WriteProfileInt(tessarin::kSection, "LastRat", m_Kind);
    Store(metric ? "LastRatDiamM" : "LastRatDiamI", m_RatchetDiameter);
    Store(metric ? "LastActDiamM" : "LastActDiamI", m_ActuatorDiameter);
    Store(metric ? "LastRatThickM" : "LastRatThickI", m_Thickness);
    Store(metric ? "LastRatClearM" : "LastRatClearI", m_ClearanceSpin.GetPos());
    WriteProfileInt(tessarin::kSection, "LastRatTeeth", static_cast<int>(m_TeethSpin.GetPos()));
}

void CRatchetDlg::OnEditChange()
{
    if (!m_bLoading) Regenerate();
}

// A result of 0 lets the spin's step go ahead; a nonzero one would refuse it.
void CRatchetDlg::OnSpinDelta(NMHDR* /*hdr*/, LRESULT* result)
{
    *result = 0;
    Regenerate();
}

void CRatchetDlg::OnSelectGeneva()
{
    // Regenerate's UpdateData reads the radios into m_Kind again, so the buttons' state has the
    // last word over this assignment.
    m_Kind = 0;
    Regenerate();
}

void CRatchetDlg::OnSelectGravity()
{
    m_Kind = 1;
    Regenerate();
}

void CRatchetDlg::OnResetAngles()
{
    m_pWheel->m_Angle = 0.0;
    m_pPinion->m_Angle = 0.0;
    tessarin::Host().Redraw(true);
}

void CRatchetDlg::DrawPreview()
{
    g_TraceCode = 917;
    auto& host = tessarin::Host();
    if (host.SimulationRunning()) {
        const double step = g_SimReverse ? -g_SimStep : g_SimStep;
        // The wheel leads: its angle moves first, then DriveSlave gets both records. With no
        // database the wheel turns alone. The step is added per call, so the speed follows the
        // rate of drawing.
        m_pWheel->m_Angle += step;
        if (C3DDatabase* db = host.Database()) db->DriveSlave(m_pWheel, m_pPinion);
    }
    if (m_Kind != 0 && m_Kind != 1) return;
    glLineWidth(2.0f);
    for (C3DObject* o : {m_pWheel, m_pPinion}) {
        // Each record draws inside its own push and pop, so a transform set for the wheel does not
        // carry over to the pinion.
        glPushMatrix();
        o->DrawOutline();
        glPopMatrix();
    }
    // Line width is lasting OpenGL state, so it goes back to the default of 1 for whatever is
    // drawn next.
    glLineWidth(1.0f);
}

void CRatchetDlg::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    auto& host = tessarin::Host();
    host.ShowToolsTab();
    host.SetRotationAllowed(true);
    host.SetInfoObjects(m_pWheel, m_pPinion);
    host.DefaultView();
}

void CRatchetDlg::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    auto& host = tessarin::Host();
    host.SetRotationAllowed(true);
    // The running flag belongs to the host, not to this pane; clearing it stops DrawPreview from
    // advancing the angles.
    host.SetSimulationRunning(false);
    host.DefaultView();
}
