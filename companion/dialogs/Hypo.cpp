/*
 * Turns the reducer settings into an animated preview and then into drawing parts.
 * UpdateParameters copies the controls into m_Reducer, and OnPreview draws its shapes as runs in
 * the document's drawing, with one style per run in the same order. OnTimer leaves the points
 * alone and moves parts by changing those styles, which it finds by run index, so the run order in
 * OnPreview and the indices in OnTimer must change together. OK builds the parts from m_Reducer as
 * the last preview left it.
 */
#include "companion/dialogs/Hypo.h"

#include <cmath>

#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/ScriptBuilder.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogPlace.h"

using platform::Ctl;

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
constexpr const char* kRing = "Ring";
constexpr const char* kLayout = "Layout";
}  // namespace

const platform::DialogTemplate& CHypo::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "HypoCycloids",
        {
            {IDC_RING_DIAMETER, Ctl::NumberEdit, "Ring Diameter", kRing},
            {IDC_PIN_DIAMETER, Ctl::NumberEdit, "Radial Pin Diam", kRing},
            {IDC_DRIVE_PIN_DIAMETER, Ctl::NumberEdit, "Drive Pin Diam", kRing},
            {IDC_PINS, Ctl::Slider, "Number Pins ", kRing},
            {IDC_ECCENTRICITY, Ctl::Slider, "% Eccentricity", kRing},
            {IDC_DUAL, Ctl::Check, "Dual Rotor", kLayout},
            {IDC_DIFFERENTIAL, Ctl::Check, "Differential Reduction gear", kLayout},
            {IDC_ECCENTRICITY2, Ctl::Slider, "% Eccentricity", kLayout},
            {IDC_SIMULATE, Ctl::Check, "Simulate", kLayout},
            {IDC_SPEED, Ctl::Slider, "Sim Speed %", kLayout},
            {IDC_PREVIEW, Ctl::Button, "Preview"},
            {IDOK, Ctl::Button, "OK", "", 0, BS_DEFPUSHBUTTON},
            {IDCANCEL, Ctl::Button, "Cancel"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(CHypo::Template());
}  // namespace

// The three diameter edits have no entry here, so a typed diameter reaches the preview when
// Preview is pressed or another control triggers OnPreview.
BEGIN_MESSAGE_MAP(CHypo, CDialogEx)
ON_BN_CLICKED(CHypo::IDC_PREVIEW, &CHypo::OnPreview)
ON_BN_CLICKED(CHypo::IDC_DUAL, &CHypo::OnPreview)
ON_BN_CLICKED(CHypo::IDC_DIFFERENTIAL, &CHypo::OnPreview)
ON_BN_CLICKED(CHypo::IDC_SIMULATE, &CHypo::OnSimulate)
ON_NOTIFY(5, CHypo::IDC_ECCENTRICITY, &CHypo::OnSliderPreview)
ON_NOTIFY(5, CHypo::IDC_PINS, &CHypo::OnSliderPreview)
ON_NOTIFY(5, CHypo::IDC_ECCENTRICITY2, &CHypo::OnSliderPreview)
ON_NOTIFY(5, CHypo::IDC_SPEED, &CHypo::OnSpeed)
END_MESSAGE_MAP()

CHypo::CHypo() : CDialogEx(Template())
{
    // Live: the canvas it draws in stays in view.
    platform::SetDialogPlace(IDD, platform::DialogPlace::BesideOwner);
}

void CHypo::DoDataExchange(CDataExchange* pDX)
{
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PINS, m_Pins);
    DDX_Control(pDX, IDC_ECCENTRICITY, m_Eccentricity);
    DDX_Control(pDX, IDC_ECCENTRICITY2, m_Eccentricity2);
    DDX_Control(pDX, IDC_SPEED, m_Speed);
    DDX_Control(pDX, IDC_RING_DIAMETER, m_RingEdit);
    DDX_Control(pDX, IDC_PIN_DIAMETER, m_PinEdit);
    DDX_Control(pDX, IDC_DRIVE_PIN_DIAMETER, m_DriveEdit);
    DDX_Text(pDX, IDC_RING_DIAMETER, m_dRingDiameter);
    DDX_Text(pDX, IDC_PIN_DIAMETER, m_dPinDiameter);
    DDX_Text(pDX, IDC_DRIVE_PIN_DIAMETER, m_dDrivePinDiameter);
    DDX_Check(pDX, IDC_DUAL, m_bDual);
    DDX_Check(pDX, IDC_DIFFERENTIAL, m_bDifferential);
    DDX_Check(pDX, IDC_SIMULATE, m_bSimulate);
}

BOOL CHypo::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    const bool mm = g_bPlumoMetric;
    m_dRingDiameter = mm ? 100.0 : 4.0;
    m_dPinDiameter = mm ? 10.0 : 0.5;
    m_dDrivePinDiameter = mm ? 5.0 : 0.25;
    for (CNumericEdit* e : {&m_RingEdit, &m_PinEdit, &m_DriveEdit}) {
        e->m_bAllowNegative = 0;
        e->m_nDecimalPlaces = mm ? 2 : 4;
    }
    struct Slider {
        SliderGdi::CSliderGdiCtrlT<double>& s;
        const char* caption;
        double lo, hi;
        int decimals;
        double value;
    };
    // Each row gives the limits, the decimals and the starting value: the pin count runs from 2 to
    // 61 in whole numbers and starts at 6.
    for (const Slider& s : {Slider{m_Pins, "Number Pins ", 2, 61, 0, 6},
                            Slider{m_Eccentricity, "% Eccentricity", 0, 100, 1, 45},
                            Slider{m_Eccentricity2, "% Eccentricity", 0, 100, 1, 35},
                            Slider{m_Speed, "Sim Speed %", 0, 100, 1, 20}}) {
        s.s.SetRange(s.lo, s.hi, s.decimals, s.value, FALSE);
        s.s.SetCaption(s.caption, FALSE);
    }
    m_dSpeed = m_Speed.GetPos();
    UpdateData(FALSE);
    return TRUE;
}

// The cleared Simulate box has to be written out before OnPreview, which reads the controls back
// through UpdateParameters and would otherwise pick up a tick left from the last showing.
void CHypo::OnShown()
{
    m_bSimulate = 0;
    KillTimer(kTimer);
    UpdateData(FALSE);
    OnPreview();
    FitViewToPreview();
}

// Reads the controls into m_Reducer and drops the old runs. The styles stay, so a caller that
// draws again must clear them too, as OnPreview does, or runs and styles no longer match by index.
void CHypo::UpdateParameters()
{
    UpdateData(TRUE);
    ReducerInputs in;
    in.ringDiameter = m_dRingDiameter;
    in.pinDiameter = m_dPinDiameter;
    in.drivePinDiameter = m_dDrivePinDiameter;
    in.pins = static_cast<int>(m_Pins.GetPos());
    in.eccentricityPercent = m_Eccentricity.GetPos();
    in.secondEccentricityPercent = m_Eccentricity2.GetPos();
    in.dualRotor = m_bDual != 0;
    in.differential = m_bDifferential != 0;
    m_Reducer.UpdateParameters(in);
    if (CDrawing* d = DocumentDrawing()) d->m_PreviewLines.clear();
}

// Adds one circle as a polyline together with its style, keeping the two lists in step. The angle
// step is fixed at 0.01 radian, so a circle of any size gets 629 points plus the closing one.
void CHypo::AddCircleRun(const GLPoint& centre, double radius, double r, double g, double b)
{
    CDrawing* d = DocumentDrawing();
    if (!d) return;
    std::vector<GLPoint> run;
    for (double t = 0.0; t < kTwoPi; t += 0.01)
        run.emplace_back(centre.x + radius * std::cos(t), centre.y + radius * std::sin(t));
    // The last step lies at 6.28, just short of the full turn at 6.2832, so the first point is
    // repeated to close the gap.
    if (!run.empty()) run.push_back(run.front());
    d->m_PreviewLines.push_back(std::move(run));
    PreviewStyle style;
    style.r = r;
    style.g = g;
    style.b = b;
    d->m_PreviewStyles.push_back(style);
}

// Runs 0 to 2 are the two rotors and the outer ring, 3 and 4 the centre circles of the first rotor
// and the pin ring, and 5 that of the second rotor when dual. Then come N + 1 pins, two fixed
// circles, three drive pins and three holes per rotor. With N = 5 and dual set, the pins are runs
// 6 to 11, the drive pins 14 to 16 and the holes 17 to 22.
void CHypo::OnPreview()
{
    UpdateParameters();
    CDrawing* d = DocumentDrawing();
    if (!d) return;
    d->m_PreviewStyles.clear();
    // The runs are drawn for input angle 0, so the simulation starts again from there after each
    // rebuild.
    m_dInputAngle = 0.0;
    const CCycloidalReducer& p = m_Reducer;
    auto addRun = [d](std::vector<GLPoint> run, double r, double g, double b) {
        d->m_PreviewLines.push_back(std::move(run));
        PreviewStyle style;
        style.r = r;
        style.g = g;
        style.b = b;
        d->m_PreviewStyles.push_back(style);
    };
    // The extra point at the origin shows each part turning.
    std::vector<GLPoint> rotor = p.SampleProfile(CCycloidalReducer::rotor1, p.N * 400);
    rotor.emplace_back(0.0, 0.0);
    addRun(std::move(rotor), 1, 0, 0);
    // A layout without the second rotor or the outer ring still gets an empty run for it, which
    // keeps the runs that follow at their places.
    addRun(p.dual ? p.SampleProfile(CCycloidalReducer::rotor2, p.N * 400) : std::vector<GLPoint>(),
           0, 0.5, 0);
    addRun(p.differential ? p.SampleProfile(CCycloidalReducer::outerRing, p.N * 400)
                          : std::vector<GLPoint>(),
           0, 0, 1);
    const double xE = p.E + p.E2;
    AddCircleRun(GLPoint(xE, 0.0), p.Rr / 2.0, 1, 0, 0);
    AddCircleRun(GLPoint(p.E2, 0.0), p.Rr / 2.0, 0.5, 0.5, 0);
    if (p.dual) AddCircleRun(GLPoint(-p.E, 0.0), p.Rr / 2.0, 0, 0.5, 0);
    m_nFirstPinRun = static_cast<int>(d->m_PreviewLines.size());
    for (int i = 0; i <= p.N; ++i) {
        const double a = kTwoPi * i / (p.N + 1);
        AddCircleRun(GLPoint(p.R * std::cos(a) + p.E2, p.R * std::sin(a)), p.Rr, 0.5, 0.5, 0);
        // The centre is the ring's, not the pin's own, so that turning carries the pin round the
        // ring.
        d->m_PreviewStyles.back().centre = GLPoint(p.E2, 0.0);
        if (i == 0 && d->m_PreviewLines.size() > 5) d->m_PreviewLines[5].emplace_back(0.0, 0.0);
    }
    AddCircleRun(GLPoint(0.0, 0.0), p.Rr / 2.0, 0, 0, 1);
    AddCircleRun(GLPoint(0.0, 0.0), 2.0 * p.Rr + p.R, 0, 0, 1);
    // A hole's radius exceeds its drive pin's by E + E2, which is also how far the first rotor's
    // holes are shifted, so each pin touches the edge of its hole. With E = 2, E2 = 1 and Dd = 6
    // the radii are 3 and 6 and the centres 3 apart.
    const double h = (p.R - p.Rr) / 2.0, holeRadius = p.E + p.E2 + p.Dd / 2.0;
    auto onHoleCircle = [h](int i, double dx) {
        return GLPoint(h * std::cos(kTwoPi * i / 3) + dx, h * std::sin(kTwoPi * i / 3));
    };
    m_nFirstDrivePinRun = static_cast<int>(d->m_PreviewLines.size());
    for (int i = 0; i < 3; ++i) AddCircleRun(onHoleCircle(i, 0.0), p.Dd / 2.0, 0.2, 0.5, 0.7);
    for (int i = 0; i < 3; ++i) AddCircleRun(onHoleCircle(i, xE), holeRadius, 1, 0, 0);
    if (p.dual)
        for (int i = 0; i < 3; ++i) AddCircleRun(onHoleCircle(i, -p.E), holeRadius, 0, 0.5, 0);
    InvalidateView();
}

// Writes each part as a group of its own, with the profile and each circle as separate contours. A
// part may consist of circles alone.
void CHypo::GenerateProfile()
{
    CDrawing* d = DocumentDrawing();
    if (!d) return;
    const std::vector<ReducerPart> parts = m_Reducer.Parts(g_bPlumoMetric ? 0.2 : 0.008);
    // One undo step takes back every part written.
    if (g_pPlumoDoc) g_pPlumoDoc->SaveUndoState();
    CScriptBuilder sb;
    for (const ReducerPart& part : parts) {
        sb.NewGroup();
        if (!part.profile.empty()) {
            sb.NewContour();
            sb.SetDrawing(d);
            sb.MoveTo(part.profile.front());
            for (size_t i = 1; i < part.profile.size(); ++i) sb.LineTo(part.profile[i]);
            sb.EndContour();
        }
        for (const CircleSpec& c : part.circles) {
            sb.NewContour();
            sb.SetDrawing(d);
            sb.AddCircle(c.centre, c.radius);
            sb.EndContour();
        }
        sb.Finish();
        sb.EndGroup();
    }
    InvalidateView();
}

// Shared by OK and Cancel. The timer must stop here, because the dialog lives on while hidden and
// further ticks would set the overlay text again. The check box itself is brought into line by
// OnShown.
void CHypo::EndPreview()
{
    ClearViewOverlay();
    if (CDrawing* d = DocumentDrawing()) {
        d->m_PreviewLines.clear();
        d->m_PreviewStyles.clear();
    }
    KillTimer(kTimer);
    m_bSimulate = 0;
}

void CHypo::OnOK()
{
    // Built from the last preview's parameters; the edits are not read again.
    EndPreview();
    GenerateProfile();
    InvalidateView();
    EndDialog(IDOK);
}

void CHypo::OnCancel()
{
    EndPreview();
    InvalidateView();
    EndDialog(IDCANCEL);
}

// Stopping keeps m_dInputAngle, so ticking the box again goes on from the same position unless a
// new preview has set it to 0.
void CHypo::OnSimulate()
{
    UpdateData(TRUE);
    if (m_bSimulate)
        SetTimer(kTimer, kTickMs);
    else
        KillTimer(kTimer);
}

void CHypo::OnSpeed(NMHDR*, LRESULT*)
{
    m_dSpeed = m_Speed.GetPos();
}

void CHypo::OnSliderPreview(NMHDR*, LRESULT*)
{
    OnPreview();
}

void CHypo::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimer) return;
    m_dInputAngle += CCycloidalReducer::Tick(m_dSpeed);
    const CCycloidalReducer& p = m_Reducer;
    const double d = p.Ratio();
    const double out = CCycloidalReducer::OutputAngle(m_dInputAngle, d);
    // The ratio is shown inverted with its sign turned, so d = -0.2 reads 5.00:1. The degrees wrap
    // at each full turn while the rotations keep counting: 7 radians read as 41.07 degrees and
    // 1.11 rotations.
    CString text;
    text.Format("Ratio: %.2f:1 Degree: %.2f Input Rotations %.2f Output Rot: %.2f", -1.0 / d,
                std::fmod(m_dInputAngle, kTwoPi) * 180.0 / kPi, m_dInputAngle / kTwoPi,
                out / kTwoPi);
    SetViewOverlayText(text);
    CDrawing* drawing = DocumentDrawing();
    if (!drawing || drawing->m_PreviewStyles.size() <= 3) {
        InvalidateView();
        return;
    }
    auto& styles = drawing->m_PreviewStyles;
    auto style = [&styles](int i) -> PreviewStyle* {
        return i >= 0 && i < static_cast<int>(styles.size()) ? &styles[i] : nullptr;
    };
    const double e = p.E + p.E2;
    const GLPoint c(e * std::cos(m_dInputAngle), e * std::sin(m_dInputAngle));
    // The runs were drawn with their centre at (e, 0), so the offset is the orbit position less
    // that point. With e = 2 at a quarter turn, c is (0, 2) and o is (-2, 2).
    const GLPoint o = c - GLPoint(e, 0.0);
    const int firstHole = m_nFirstDrivePinRun + 3;
    auto turnAbout = [&](int i, const GLPoint& offset, double angle, const GLPoint& centre) {
        if (PreviewStyle* s = style(i)) {
            s->offset = offset;
            s->angle = angle;
            s->centre = centre;
        }
    };
    if (PreviewStyle* s = style(3)) s->offset = o;
    turnAbout(0, o, out, c);
    for (int i = 0; i < 3; ++i) turnAbout(firstHole + i, o, out, c);
    for (int i = 0; i < 3; ++i) turnAbout(m_nFirstDrivePinRun + i, GLPoint(), out, GLPoint());
    if (p.dual) {
        // The second rotor orbits on the opposite side, hence the negative radius, but turns by
        // the same output angle.
        const double e2 = -p.E;
        const GLPoint c2(e2 * std::cos(m_dInputAngle), e2 * std::sin(m_dInputAngle));
        const GLPoint o2 = c2 - GLPoint(e2, 0.0);
        for (int i = 0; i < 3; ++i) turnAbout(firstHole + 3 + i, o2, out, c2);
        if (PreviewStyle* s = style(5)) s->offset = o2;
        turnAbout(1, o2, out, c2);
    }
    if (p.differential) {
        // Here the outer ring is held still while the pin ring orbits at E2 and turns backwards by
        // one pin spacing per input turn, a sixth of a turn when N is 5.
        turnAbout(2, GLPoint(), 0.0, GLPoint());
        const GLPoint cp(p.E2 * std::cos(m_dInputAngle), p.E2 * std::sin(m_dInputAngle));
        const GLPoint op = cp - GLPoint(p.E2, 0.0);
        for (int i = 0; i <= p.N; ++i)
            turnAbout(m_nFirstPinRun + i, op, -m_dInputAngle / (p.N + 1), cp);
        if (PreviewStyle* s = style(4)) s->offset = op;
    }
    InvalidateView();
}
