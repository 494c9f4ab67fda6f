/*
 * Runs the bearing page: it turns typed sizes into a preview of two lathed races with balls or
 * rollers between them, and hands the result to the project. LoadSettings fills the controls from
 * the profile and ends in Regenerate, the centre of the code, which reads the controls, corrects
 * the sizes, saves them, builds the race profiles and then adds the rolling elements. Those steps
 * share the working object m_pObject and the ball and pitch radii, so the radii must be set before
 * a builder runs. Adding to the project gives the working object away and starts a new one.
 */
#include "main/drives/BearingDlg.h"

#include <cmath>

#include "main/drives/DriveModule.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/ProfileSettings.h"
#include "main/view/CrashFilter.h"
#include "platform/ui/DataExchange.h"

namespace tessarin {

const platform::DialogTemplate& BearingDlgTemplate()
{
    using platform::Ctl;
    // Each spin directly follows its edit field in the list and names its id, so 1235 steps 1175
    // and 1236 steps 1176. Keep the pairs together when adding controls.
    constexpr DWORD spin = UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_ALIGNRIGHT;
    static const platform::DialogTemplate t{348,
                                            "Bearings",
                                            {
                                                {1234, Ctl::Edit, "Inside Diam:", "", 0, WS_GROUP},
                                                {1231, Ctl::Edit, "Outside Diam:"},
                                                {1232, Ctl::Edit, "Thickness"},
                                                {1233, Ctl::Edit, "Clearance"},
                                                {1175, Ctl::Edit, "Radial %"},
                                                {1235, Ctl::Spin, "", "", 1175, spin},
                                                {1176, Ctl::Edit, "Length%"},
                                                {1236, Ctl::Spin, "", "", 1176, spin},
                                                {1083, Ctl::Check, "Roller Bearings"},
                                                {1091, Ctl::Check, "Wire Display"},
                                                {1230, Ctl::Button, "Add To Project"},
                                                {1229, Ctl::Button, "ReGen"},
                                            }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(BearingDlgTemplate(),
                                                   platform::TemplateUse::Page);

// This lies a hair above two pi. ElementCount rounds down, and the small excess keeps an exact
// fit: with r / pR = 0.5 the quotient is just over 6 and not just under it.
constexpr double kTwoPi = 6.2831853076;

// Points of a race section: (x, 0, z) with x the negative radius.
void AddSection(CArray<GLPoint>& c, double x, double z)
{
    c.Add(GLPoint(x, 0.0, z, 0.0));
}

// The groove's arc about (-pR, 0) from a to b in 50 steps; a single point when
// the arc has no length (a ball of size 0).
void AddGroove(CArray<GLPoint>& c, double h, double pR, double a, double b)
{
    // The test is negated so that a step of zero, a negative one and a NaN all take the single
    // point; a zero step would otherwise loop for ever.
    const double step = (b - a) / 50.0;
    if (!(step > 0.0)) {
        AddSection(c, h * std::cos(a) - pR, h * std::sin(a));
        return;
    }
    // The angle is a running sum, so rounding may drop the last point at b. The race builders
    // therefore continue from the last point stored and do not compute it from b.
    for (double th = a; th <= b; th += step) AddSection(c, h * std::cos(th) - pR, h * std::sin(th));
}

// As many balls of radius r as fit round the pitch radius pR; 0 when none can
// be placed. The count has no bound as r goes to 0.
double ElementCount(double r, double pR)
{
    // The negated comparisons also turn away NaN, and r <= pR keeps the argument of asin within 1.
    if (!(r > 0.0) || !(r <= pR)) return 0.0;
    // Neighbouring balls that touch are 2 asin(r / pR) apart as seen from the axis. For r = 0.1
    // and pR = 0.25 that is 0.823, and 6.283 / 0.823 = 7.6 gives 7 balls.
    return std::floor(kTwoPi / (2.0 * std::asin(r / pR)));
}
}  // namespace

}  // namespace tessarin

// Typing in a size field triggers nothing here; the text is read at the next regeneration or when
// the bearing is added.
BEGIN_MESSAGE_MAP(CBearingDlg, CPaneDialog)
ON_BN_CLICKED(1229, &CBearingDlg::Regenerate)
ON_BN_CLICKED(1083, &CBearingDlg::Regenerate)
ON_BN_CLICKED(1091, &CBearingDlg::OnWireDisplay)
ON_BN_CLICKED(1230, &CBearingDlg::OnAddToProject)
ON_NOTIFY(UDN_DELTAPOS, 1235, &CBearingDlg::OnSpinDelta)
ON_NOTIFY(UDN_DELTAPOS, 1236, &CBearingDlg::OnSpinDelta)
ON_COMMAND(1025, &CBearingDlg::Regenerate)
ON_UPDATE_COMMAND_UI(1229, &CBearingDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1230, &CBearingDlg::OnUpdateButton)
ON_UPDATE_COMMAND_UI(1091, &CBearingDlg::OnUpdateButton)
END_MESSAGE_MAP()

CBearingDlg::CBearingDlg()
{
    // This repeats the registration that kRegistration makes at start-up, with the same static
    // template, so registering has to tolerate repeats.
    platform::RegisterTemplate(tessarin::BearingDlgTemplate(), platform::TemplateUse::Page);
    m_pObject = NewWorkingObject();
}

CBearingDlg::~CBearingDlg()
{
    // The dialog owns the object until StartPlaceObject receives it, and m_pObject then points to
    // a new one.
    delete m_pObject;
}

C3DObject* CBearingDlg::NewWorkingObject()
{
    auto* o = new C3DObject;
    o->m_Name = "Bearing";
    o->m_Type = 18;
    return o;
}

void CBearingDlg::DoDataExchange(CDataExchange* pDX)
{
    // The two percentages have no text exchange: their values are taken from the spins with
    // GetPos.
    DDX_Control(pDX, 1235, m_RadialSpin);
    DDX_Control(pDX, 1236, m_LengthSpin);
    DDX_Text(pDX, 1234, m_ID);
    DDX_Text(pDX, 1231, m_OD);
    DDX_Text(pDX, 1232, m_T);
    DDX_Text(pDX, 1233, m_Clearance);
    DDX_Check(pDX, 1083, m_Roller);
}

void CBearingDlg::LoadSettings()
{
    UpdateData(FALSE);  // binds the spins to their buddies
    const struct {
        CNumericSpinCtrl& spin;
        double maximum, position;
    } spins[] = {{m_RadialSpin, 0.8, 0.5}, {m_LengthSpin, 0.9, 0.8}};
    for (const auto& s : spins) {
        // The range is set before any position. The positions given here are provisional, as the
        // stored percentages replace them further down.
        s.spin.SetDecimalPlaces(2);
        s.spin.SetTrimTrailingZeros(true);
        s.spin.SetRange(0.2, s.maximum, 0.1);
        s.spin.SetPos(s.position);
    }
    CProfileSettings& s = g_ProfileSettings;
    const bool metric = g_bMetric != 0;
    m_Roller = s.GetInt("LastBearingRoller", 0) != 0 ? 1 : 0;
    // Lengths have separate keys and defaults for metric and inch use, so switching units does not
    // read 25 mm as 25 inches. The roller flag and the percentages have no unit and share one key.
    m_ID = s.GetDouble(metric ? "LastBearingIDM" : "LastBearingID", metric ? 5.0 : 0.25);
    m_OD = s.GetDouble(metric ? "LastBearingODM" : "LastBearingOD", metric ? 25.0 : 0.75);
    m_T = s.GetDouble(metric ? "LastBearingThickM" : "LastBearingThick", metric ? 10.0 : 0.5);
    m_Clearance =
        s.GetDouble(metric ? "LastBearingClearM" : "LastBearingClear", metric ? 0.1 : 0.01);
    m_RadialSpin.SetPos(s.GetDouble("LastBearingBallPer", 0.8));
    m_LengthSpin.SetPos(s.GetDouble("LastBearingLenPer", 0.8));
    // The loaded members must reach the controls first, because Regenerate starts by reading the
    // controls back and would overwrite them.
    UpdateData(FALSE);
    Regenerate();
}

// Regenerate calls this after reading the controls and before it stores the corrections, so the
// profile keeps what was typed.
void CBearingDlg::SaveSettings()
{
    CProfileSettings& s = g_ProfileSettings;
    const bool metric = g_bMetric != 0;
    s.SetInt("LastBearingRoller", m_Roller);
    s.SetDouble(metric ? "LastBearingIDM" : "LastBearingID", m_ID);
    s.SetDouble(metric ? "LastBearingODM" : "LastBearingOD", m_OD);
    s.SetDouble(metric ? "LastBearingThickM" : "LastBearingThick", m_T);
    s.SetDouble(metric ? "LastBearingClearM" : "LastBearingClear", m_Clearance);
    s.SetDouble("LastBearingBallPer", m_RadialSpin.GetPos());
    s.SetDouble("LastBearingLenPer", m_LengthSpin.GetPos());
}

void CBearingDlg::SetBearingFields(double id, double od, double t)
{
    C3DObject* o = m_pObject;
    o->m_Type = 18;
    o->m_Thickness = t;
    o->m_TipRadius = od;
    o->m_PitchRadius = od;
    // Starts from the current settings and replaces only the bore and the spokes; the remaining
    // decoration values carry over to the bearing.
    tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    deco.shaftDiameter = id;
    deco.spokeEnable = false;
    tessarin::SetObjectDecoration(*o, deco);
}

void CBearingDlg::Regenerate()
{
    // When the exchange fails, nothing is saved or rebuilt and the preview stays.
    if (!m_pObject || !UpdateData(TRUE)) return;
    const Sizes s = Corrected();
    // Half the difference of the diameters is the room between bore and rim. For 5 and 25 it is
    // 10, so a radial share of 0.8 gives a ball radius of 4, on a pitch radius of 5 + 2.5 = 7.5.
    const double w = (s.od - s.id) / 2.0;
    const double ballRadius = 0.5 * w * m_RadialSpin.GetPos();
    const double pitchRadius = w / 2.0 + s.id / 2.0;
    // Too many elements are refused before anything is saved or built: the
    // bearing shown stays that of the last regeneration.
    if (tessarin::ElementCount(ballRadius, pitchRadius) > tessarin::kMaxRollingElements) {
        ShowViewMessage(tessarin::kTooManyRollingElements, 0);
        return;
    }
    SaveSettings();
    // The corrections change the members only: the controls keep what was
    // typed, and every regeneration corrects and says so again.
    m_ID = s.id;
    m_OD = s.od;
    m_T = s.t;
    if (s.odFixed) ShowViewMessage("OD fixed to be larger than ID. ", 0);
    if (s.thicknessFixed) ShowViewMessage("Thickness  fixed to be larger than 0. ", 0);
    m_BallRadius = ballRadius;
    m_PitchRadius = pitchRadius;
    // Balls are given up once their diameter reaches 81 % of the thickness. At thickness 10 the
    // limit is a radius of 4.05: 4 stays a ball, 4.2 becomes a roller. The settings are already
    // saved, so this forced choice is not stored by this pass.
    if (m_BallRadius >= 0.81 * m_T / 2.0) {
        m_Roller = 1;
        ShowViewMessage("Set To RollerBearing as balls would be too large for width", 0);
    }
    SetBearingFields(m_ID, m_OD, m_T);
    m_pObject->MarkForRebuild();
    // The race builders append to polylines 0 and 1, so without this the old profile would stay in
    // front of the new one.
    m_pObject->m_Contours.RemoveAll();
    if (m_Roller)
        BuildRollerRaces();
    else
        BuildBallRaces();
    m_MeshBuilder.BuildLatheMeshes(m_pObject, 100);
    BuildRollingElements();
    // The box is a cube of the outside diameter, centred on the origin.
    const double h = m_OD / 2.0;
    m_PreviewMin = GLPoint(-h, -h, -h, 0.0);
    m_PreviewMax = GLPoint(h, h, h, 0.0);
    auto& host = tessarin::Host();
    host.SetModuleBox(m_PreviewMin, m_PreviewMax);
    host.Redraw(false);
}

CBearingDlg::Sizes CBearingDlg::Corrected() const
{
    // Works on a copy and leaves the members to Regenerate. A bore of -10, an outside diameter of
    // 8 and a thickness of 0 become 10, 20 and 10; the sign change sets no flag, the other two do.
    Sizes s{std::fabs(m_ID), m_OD, m_T, false, false};
    if (s.id >= s.od) {
        s.od = 2.0 * s.id;
        s.odFixed = true;
    }
    if (s.t <= 0.0) {
        s.t = s.id;
        s.thicknessFixed = true;
    }
    return s;
}

void CBearingDlg::BuildBallRaces()
{
    // The groove's radius is the ball's plus the clearance, about the same centre, so the gap is
    // even along the arc.
    const double r = m_BallRadius, h = r + m_Clearance, pR = m_PitchRadius;
    const double t2 = m_T / 2.0;
    CArray<GLPoint>& outer = *m_pObject->m_Contours.GetPolyline(0);
    // The angles come to about 123.7 and 236.3 degrees, symmetric about 180, which is the side
    // away from the axis because x is the negative radius.
    const double a0 = std::atan2(r, -r / 1.5);
    const double a1 = 4.7123889807 - (a0 - 1.5707963269);
    tessarin::AddGroove(outer, h, pR, a0, a1);
    double xe = outer[outer.GetSize() - 1].x;
    // The arc ended at negative z, so the outline goes on to -t2 first. The inner race's arc ends
    // at positive z and continues to t2; swapping the order would make the outline cross itself.
    tessarin::AddSection(outer, xe, -t2);
    tessarin::AddSection(outer, -m_OD / 2.0, -t2);
    tessarin::AddSection(outer, -m_OD / 2.0, t2);
    tessarin::AddSection(outer, xe, t2);

    CArray<GLPoint>& inner = *m_pObject->m_Contours.GetPolyline(1);
    const double b = std::atan2(r, r / 1.5);
    tessarin::AddGroove(inner, h, pR, -b, b);
    xe = inner[inner.GetSize() - 1].x;
    tessarin::AddSection(inner, xe, t2);
    tessarin::AddSection(inner, -m_ID / 2.0, t2);
    tessarin::AddSection(inner, -m_ID / 2.0, -t2);
    tessarin::AddSection(inner, xe, -t2);
}

void CBearingDlg::BuildRollerRaces()
{
    const double r = m_BallRadius, c = m_Clearance, pR = m_PitchRadius, t2 = m_T / 2.0;
    // The groove is longer than the roller: at thickness 10, length share 0.8 and clearance 0.1,
    // it reaches 4.1 from the middle and the roller 3.95.
    const double zL = m_LengthSpin.GetPos() * m_T / 2.0 + c;
    // x1 and x3 are the lips, which reach to two thirds of the roller radius from the pitch
    // circle; x2 and x4 are the groove floors, one clearance beyond the roller.
    const double x1 = -(pR + r / 1.5), x2 = -(pR + r + c);
    const double x3 = -(pR - r / 1.5), x4 = -(pR - r - c);
    const double outer[8][2] = {{x1, zL},  {x2, zL},           {x2, -zL},         {x1, -zL},
                                {x1, -t2}, {-m_OD / 2.0, -t2}, {-m_OD / 2.0, t2}, {x1, t2}};
    const double inner[8][2] = {{x3, -zL}, {x4, -zL},         {x4, zL},           {x3, zL},
                                {x3, t2},  {-m_ID / 2.0, t2}, {-m_ID / 2.0, -t2}, {x3, -t2}};
    for (const auto& p : outer)
        tessarin::AddSection(*m_pObject->m_Contours.GetPolyline(0), p[0], p[1]);
    for (const auto& p : inner)
        tessarin::AddSection(*m_pObject->m_Contours.GetPolyline(1), p[0], p[1]);
}

void CBearingDlg::BuildRollingElements()
{
    const double r = m_BallRadius, pR = m_PitchRadius;
    const double count = tessarin::ElementCount(r, pR);
    // The races are already built and stay in the preview; only the elements are left out.
    if (!(count > 0.0)) {
        ShowViewMessage(tessarin::kNoRollingElements, 0);
        return;
    }
    // The cap comes before the cast, since converting a double too large for int is undefined.
    const int n = static_cast<int>(std::fmin(count, tessarin::kMaxRollingElements));
    // The room left by rounding the count down is shared evenly between the elements.
    const double spacing = tessarin::kTwoPi / n;
    const double length = m_LengthSpin.GetPos() * m_T - m_Clearance;
    for (int i = 0; i < n; ++i) {
        const GLPoint c(-pR * std::cos(i * spacing), -pR * std::sin(i * spacing), 0.0, 0.0);
        if (m_Roller)
            m_MeshBuilder.AppendCylinder(m_pObject, r, length, 50, 1, c);
        else
            m_MeshBuilder.AppendSphere(m_pObject, r, 50, 50, c);
    }
}

void CBearingDlg::DrawPreview()
{
    g_TraceCode = 917;
    if (!m_pObject) return;
    if (m_bWire)
        m_pObject->DrawWireframe();
    else
        m_pObject->DrawSolid(false);
}

void CBearingDlg::OnWireDisplay()
{
    m_bWire = !m_bWire;
    // The object is marked here because switching the display does not go through Regenerate.
    if (m_pObject) m_pObject->MarkForRebuild();
    tessarin::Host().Redraw(true);
}

void CBearingDlg::OnSpinDelta(NMHDR* /*hdr*/, LRESULT* result)
{
    *result = 0;  // the change is allowed: the spin has stepped its buddy
    Regenerate();
}

void CBearingDlg::OnAddToProject()
{
    auto& host = tessarin::Host();
    host.SaveUndoSnapshot();
    if (!UpdateData(TRUE)) return;
    C3DDatabase* db = host.Database();
    if (!db || !m_pObject) return;
    // The meshes stay those of the last regeneration; the sizes are read again.
    SetBearingFields(m_ID, m_OD, m_T);
    db->StartPlaceObject(m_pObject);
    // The placed object is no longer the dialog's to change or delete. A new one takes its place
    // and Regenerate fills it from the same controls, so the preview goes on.
    m_pObject = NewWorkingObject();
    Regenerate();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

void CBearingDlg::OnSetFocus(CWnd* pOldWnd)
{
    CPaneDialog::OnSetFocus(pOldWnd);
    // The module holds the view while the pane has the focus; OnKillFocus is the counterpart that
    // ends this.
    tessarin::TakeViewForModule(m_pObject);
}

void CBearingDlg::OnKillFocus(CWnd* pNewWnd)
{
    CPaneDialog::OnKillFocus(pNewWnd);
    tessarin::LeaveViewFromModule();
}
