/*
 * Runs the designer page for a grasshopper escapement: it moves values between the controls, the
 * profile and the geometry generator, and prepares the result for the preview. Loading, resetting,
 * the Regen button and the spins end in Regenerate, which reads the controls, stores the values,
 * builds, decorates and measures the design. Because Regenerate starts by reading the controls,
 * code that sets members directly must first show them with UpdateData(FALSE), or the old texts
 * overwrite them. Tip relief, angles, span and teeth live in the spins, not in members.
 */
#include "main/clocks/GrassHopper.h"

#include <cmath>

#include "main/clocks/ModuleSpins.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/ProfileSettings.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

const platform::DialogTemplate& GrassHopperTemplate()
{
    using platform::Ctl;
    constexpr DWORD spin = UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_ALIGNRIGHT;
    // Built on the first call, so the registration below gets a complete template during static
    // initialisation. A spin row names the id of its edit, as 1169 does with 1166. The ids must
    // agree with the message map and DoDataExchange.
    static const platform::DialogTemplate t{
        352,
        "GrassHopper",
        {
            {1165, Ctl::Edit, "Diameter", "Ratchet Params", 0, WS_GROUP},
            {1166, Ctl::Edit, "Teeth", "Ratchet Params"},
            {1169, Ctl::Spin, "", "Ratchet Params", 1166, spin},
            {1155, Ctl::Edit, "  Toothspan", "Ratchet Params"},
            {1164, Ctl::Spin, "", "Ratchet Params", 1155, spin},
            {1159, Ctl::Edit, "Tip Relief", "Ratchet Params"},
            {1158, Ctl::Spin, "", "Ratchet Params", 1159, spin},
            {kGrassDegTip, Ctl::Static, "Deg", "Ratchet Params", 1159},
            {1154, Ctl::Edit, "Forward Angle", "Ratchet Params"},
            {1167, Ctl::Spin, "", "Ratchet Params", 1154, spin},
            {kGrassDegForward, Ctl::Static, "Deg", "Ratchet Params", 1154},
            {1153, Ctl::Edit, "Back Angle", "Ratchet Params"},
            {1168, Ctl::Spin, "", "Ratchet Params", 1153, spin},
            {kGrassDegBack, Ctl::Static, "Deg", "Ratchet Params", 1153},
            {1089, Ctl::Edit, "Ratchet Depth", "Ratchet Params"},
            {1170, Ctl::Edit, "Pallete Shaft Diam(s)", "Pallet Params"},
            {1278, Ctl::Edit, "Pallet Arm Scaling", "Pallet Params"},
            {1279, Ctl::Edit, "Pendulum Arc", "Pallet Params"},
            {1015, Ctl::Button, "Add to Project"},
            {1149, Ctl::Button, "Regen"},
            {1297, Ctl::Button, "Reset to Defaults"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(GrassHopperTemplate(),
                                                   platform::TemplateUse::Page);

}  // namespace

}  // namespace tessarin

// Command 1025 goes straight to Regenerate, and the five spins share one handler. A new spin needs
// its own UDN_DELTAPOS line here, or turning it does not rebuild the design.
BEGIN_MESSAGE_MAP(CGrassHopper, CPaneDialog)
ON_COMMAND(1025, &CGrassHopper::Regenerate)
ON_BN_CLICKED(1149, &CGrassHopper::OnRegen)
ON_BN_CLICKED(1015, &CGrassHopper::OnAddToProject)
ON_BN_CLICKED(1297, &CGrassHopper::OnResetDefaults)
ON_UPDATE_COMMAND_UI(1149, &CGrassHopper::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1015, &CGrassHopper::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1297, &CGrassHopper::OnUpdateButton)
ON_NOTIFY(UDN_DELTAPOS, 1158, &CGrassHopper::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1164, &CGrassHopper::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1167, &CGrassHopper::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1168, &CGrassHopper::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1169, &CGrassHopper::OnSpinDelta)
END_MESSAGE_MAP()

CGrassHopper::CGrassHopper()
{
    platform::RegisterTemplate(tessarin::GrassHopperTemplate(), platform::TemplateUse::Page);
    m_pWheel = new C3DObject;
}

// The page owns the wheel that m_pWheel points to at this moment. A wheel handed to another owner
// must first be replaced in m_pWheel, or it would be deleted twice.
CGrassHopper::~CGrassHopper()
{
    delete m_pWheel;
}

// Only the plain edits travel as text. The spins are attached as controls, and their values are
// read with GetPos and written with SetPos.
void CGrassHopper::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, 1158, m_TipSpin);
    DDX_Control(pDX, 1164, m_SpanSpin);
    DDX_Control(pDX, 1167, m_ForwardSpin);
    DDX_Control(pDX, 1168, m_BackSpin);
    DDX_Control(pDX, 1169, m_TeethSpin);
    DDX_Text(pDX, 1165, m_Diameter);
    DDX_Text(pDX, 1170, m_PalletShaft);
    DDX_Text(pDX, 1089, m_Depth);
    DDX_Text(pDX, 1279, m_PendulumArc);
    DDX_Text(pDX, 1278, m_ArmScaling);
}

void CGrassHopper::LoadSettings()
{
    // Attaches the spins to their buddies before they are set up.
    UpdateData(FALSE);
    tessarin::SetUpSpins({
        {&m_TipSpin, 2, 0, 3.5, 0.25, 1.5},
        {&m_SpanSpin, 1, 1.5, 100.5, 1, 8.5},
        {&m_ForwardSpin, 1, 0, 5, 0.5, 4.5},
        {&m_BackSpin, 1, 1, 8, 0.5, 2},
        {&m_TeethSpin, 0, 6, 200, 1, 30},
    });
    // Comes after the set-up so that the stored tip, forward and back positions are the ones that
    // stand. Teeth and span are not read from the profile.
    ReadSettings();
    // Shows the loaded members before Regenerate reads the controls back into them.
    UpdateData(FALSE);
    Regenerate();
}

// Metric and inch lengths have separate keys, so nothing is converted when the unit changes: a
// stored 100 under GrassDiam leaves GrassDiamI alone, which falls back to 4 if it was never
// stored.
void CGrassHopper::ReadLengths()
{
    CProfileSettings& s = g_ProfileSettings;
    const bool metric = g_bMetric != 0;
    m_Diameter = s.GetDouble(metric ? "GrassDiam" : "GrassDiamI", metric ? 100.0 : 4.0);
    m_PalletShaft = s.GetDouble(metric ? "GrassShaft" : "GrassShaftI", metric ? 5.0 : 0.25);
    m_Depth = s.GetDouble(metric ? "GrassDepth" : "GrassDepthI", metric ? 5.0 : 0.25);
}

void CGrassHopper::ReadSettings()
{
    CProfileSettings& s = g_ProfileSettings;
    ReadLengths();
    m_TipSpin.SetPos(s.GetDouble("GrassTip", 0.5));
    m_ForwardSpin.SetPos(s.GetDouble("GrassFor", 5.0));
    m_BackSpin.SetPos(s.GetDouble("GrassBack", 3.0));
    m_PendulumArc = s.GetDouble("GrassPend", 12.0);
    m_ArmScaling = s.GetDouble("GrassScale", 0.65);
}

// The keys and the metric choice must match those of ReadLengths and ReadSettings, or a value is
// stored where it is not looked for.
void CGrassHopper::SaveSettings()
{
    CProfileSettings& s = g_ProfileSettings;
    const bool metric = g_bMetric != 0;
    s.SetDouble(metric ? "GrassDiam" : "GrassDiamI", m_Diameter);
    s.SetDouble(metric ? "GrassShaft" : "GrassShaftI", m_PalletShaft);
    s.SetDouble(metric ? "GrassDepth" : "GrassDepthI", m_Depth);
    s.SetDouble("GrassTip", m_TipSpin.GetPos());
    s.SetDouble("GrassFor", m_ForwardSpin.GetPos());
    s.SetDouble("GrassBack", m_BackSpin.GetPos());
    s.SetDouble("GrassPend", m_PendulumArc);
    s.SetDouble("GrassScale", m_ArmScaling);
}

void CGrassHopper::Regenerate()
{
    UpdateData(TRUE);
    SaveSettings();
    const tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    // The ratio counts as a percentage on top of one: a boss ratio of 20 gives a factor of 1.2.
    m_BossFactor = deco.bossRatio / 100.0 + 1.0;
    tessarin::GrasshopperInputs& in = m_Geometry.m_In;
    in.diameter = m_Diameter;
    in.teeth = m_TeethSpin.GetPos();
    in.span = m_SpanSpin.GetPos();
    in.arc = m_PendulumArc;
    in.armScaling = m_ArmScaling;
    in.palletShaft = m_PalletShaft;
    in.bossRatio = deco.bossRatio;
    in.back = m_BackSpin.GetPos();
    in.forward = m_ForwardSpin.GetPos();
    in.tipRelief = m_TipSpin.GetPos();
    m_Geometry.Attach(m_pWheel);
    auto& host = tessarin::Host();
    // The info display follows the live wheel: the last one may be in a project now.
    host.SetInfoObjects(m_pWheel, nullptr);
    // A failed build leaves before the decoration and the measuring, so the preview box keeps the
    // limits of the last design that succeeded.
    if (!m_Geometry.Rebuild()) {
        ShowViewMessage(tessarin::kNoGrasshopperGeometry, 0);
        host.Redraw(false);
        return;
    }
    tessarin::SetObjectDecoration(*m_pWheel, deco);
    m_Decorate.DecorateObject(m_pWheel);

    // The limits start reversed, so the first point sets both the minimum and the maximum. Only x
    // and y are widened.
    GLPoint mn(999999.0, 999999.0, 999999.0, 0.0), mx(-999999.0, -999999.0, -999999.0, 0.0);
    // The frame and the arms hold points relative to their pivots, so the pivot is added before
    // comparing: a point at x -3 on a pivot at x 10 counts as 7. The wheel is measured about the
    // origin.
    auto widen = [&](const CArray<GLPoint>& pts, const GLPoint& at) {
        for (const GLPoint& p : pts) {
            mn.x = std::fmin(mn.x, p.x + at.x);
            mn.y = std::fmin(mn.y, p.y + at.y);
            mx.x = std::fmax(mx.x, p.x + at.x);
            mx.y = std::fmax(mx.y, p.y + at.y);
        }
    };
    const tessarin::GrasshopperGeometry& g = m_Geometry;
    widen(m_pWheel->m_Outline, GLPoint());
    widen(g.m_Frame, g.m_PivotF);
    widen(g.m_LeftArm, g.m_PivotL);
    widen(g.m_RightArm, g.m_PivotR);
    m_PreviewMin = mn;
    m_PreviewMax = mx;
    host.SetModuleBox(m_PreviewMin, m_PreviewMax);

    // The preview starts over: the first step finds the reference contacts again.
    m_pWheel->m_MotionParams[0] = 0.0;
    m_pWheel->m_MotionParams[1] = 0.0;
    host.Redraw(false);
}

void CGrassHopper::OnRegen()
{
    Regenerate();
}

// Edits in the length fields since the last Regenerate are dropped, as the controls are not read
// first. Teeth and span keep their positions.
void CGrassHopper::OnResetDefaults()
{
    // The lengths come back as last stored, not as first shipped.
    ReadLengths();
    m_ArmScaling = 0.5;
    m_PendulumArc = 12.0;
    m_TipSpin.SetPos(0.5);
    m_ForwardSpin.SetPos(5);
    m_BackSpin.SetPos(3);
    // The new values must reach the controls before Regenerate reads them.
    UpdateData(FALSE);
    Regenerate();
}

// A result of zero lets the spin's change go ahead; a nonzero one would refuse it.
void CGrassHopper::OnSpinDelta(NMHDR* /*hdr*/, LRESULT* result)
{
    *result = 0;
    Regenerate();
}

// Rotation stays off while the page has the focus; OnKillFocus turns it back on, so the two must
// be changed together.
void CGrassHopper::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    auto& host = tessarin::Host();
    host.ShowToolsTab();
    host.SetRotationAllowed(false);
    host.ClearInfoDisplay();
    host.SetInfoObjects(m_pWheel, nullptr);
    host.DefaultView();
}

// Also stops the simulation, so that this page's preview does not run on after the focus has gone.
void CGrassHopper::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    auto& host = tessarin::Host();
    host.SetRotationAllowed(true);
    host.SetSimulationRunning(false);
    host.ClearInfoDisplay();
    host.DefaultView();
}
