/*
 * Designs a cage of round pins and the toothed pinion that meshes with it, previews and animates
 * the pair and hands either gear to the project. Generate is the centre: it reads the controls,
 * settles which internal forms are allowed, builds the cage first and the pinion from the cage's
 * figures, then resets the preview. In rhythmic mode the pinion drives, its present teeth are bits
 * of a mask, and the cage's angle is summed from the stretches those teeth cover. An adapter at
 * the end passes a designer host's calls to the page.
 */
#include "older/dialogs/PinSpurdlg.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/RibbonExchange.h"
#include "older/engine/AddGears.h"
#include "older/engine/DesignerPreview.h"
#include "older/engine/GearBuild.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/UserInput.h"

using platform::Ctl;

// The page constructed last; a page's destructor clears it only while it still points to that
// page.
PinSpurdlg* g_pPinSpurdlg = nullptr;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr int kCategory = 2;
constexpr tessarina::RibbonExchange kRibbon{kCategory};
constexpr UINT kPitchEdit = 32787, kCageEdit = 32860, kPinionEdit = 32865, kShaftEdit = 32836,
               kPinEdit = 32808;
// The rhythmic driver's teeth are bits of a 32-bit mask.
constexpr int kMaskTeeth = 32;

}  // namespace

// ---------------------------------------------------------------- PinWheel

PinWheel::PinWheel() = default;
PinWheel::~PinWheel() = default;

// The checks all come before the first assignment, so a false answer leaves the previous wheel
// intact. Lengths are in the design's own unit, millimetres or inches, while the module field is
// kept in millimetres.
bool PinWheel::Build(bool metricMode, double pitchValue, double count, double pressure,
                     double pinDia)
{
    // An emptied "Module" reads as 0: pins at infinity or all on the centre.
    if (!(pitchValue > 0.0) || !std::isfinite(pitchValue) || !std::isfinite(count)) return false;
    // Three pins at least keep the root diameter positive: 3 m - 2.1 m = 0.9 m.
    const double M = std::max(count, 3.0);
    const double scale = metricMode ? 1.0 : 25.4;
    // In inch mode this is 1 / pitchValue inches: a pitch of 5 gives m = 0.2, and the module field
    // becomes 5.08 mm.
    const double m = (metricMode ? pitchValue : 25.4 / pitchValue) / scale;
    const double P = m * M;
    const double base = P * std::cos(pressure * kPi / 180.0);
    const double root = P - 2.0 * 1.05 * m;
    if (base < 0.0 || root < 0.0) return false;

    angle = 0.0;
    pinCount = M;
    pressureAngle = pressure;
    metric = metricMode;
    module = m * scale;
    pitchFigure = metricMode ? pitchValue / 25.4 : pitchValue;
    pitchDiameter = P;
    outsideDiameter = m * (M + 2.0);
    outsideRadius = P / 2.0 + m;
    baseDiameter = base;
    rootDiameter = root;
    circularPitch = kPi * m;
    halfPitch = circularPitch / 2.0;
    wholeDepth = 2.157 * m;
    addendum = 0.55 * m;
    dedendum = 1.05 * m;
    // The cap is 0.8 of the circular pitch, so neighbouring pins keep a gap; with m = 1 a pin is
    // at most 2.51 thick. Generate shows a reduced figure in the ribbon.
    pinDiameter = std::min(pinDia, 0.8 * kPi * P / M);
    angularPitch = kTwoPi / M;
    pins.RemoveAll();
    const int n = static_cast<int>(M);
    for (int k = 0; k < n; ++k)
        pins.Add(GLPoint(P / 2.0 * std::cos(k * angularPitch), P / 2.0 * std::sin(k * angularPitch),
                         0.0, 0.0));
    return true;
}

void DrawPinCircle(double x, double y, double diameter)
{
    const double r = diameter / 2.0;
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_LINE_STRIP);
    // Running one step past the full turn closes the strip.
    for (double a = 0.0; a < kTwoPi + 0.01; a += 0.01)
        glVertex3d(x + r * std::cos(a), y + r * std::sin(a), 0.0);
    glEnd();
}

// The stored pins stay at rest and copies are turned for drawing. angle and startOffset are
// degrees, as Rotate takes them, but the decoration wants radians.
void PinWheel::Draw() const
{
    const GLPoint centre;
    const double turn = angle + startOffset;
    for (const GLPoint& pin : pins) {
        GLPoint p = pin;
        p.Rotate(turn, centre);
        DrawPinCircle(p.x, p.y, pinDiameter);
    }
    decorate.Draw(GLPoint(), turn * kPi / 180.0);
    // The disc's edge clears the pins: a pitch diameter of 100, a rim ratio of 10 and pins of 5
    // give 55 + 2.5 = 57.5.
    const double rim = pitchDiameter / 2.0 * (1.0 + rimRatio / 100.0) + pinDiameter / 2.0;
    glColor3d(0.0, 0.0, 0.0);
    glBegin(GL_LINE_STRIP);
    for (double a = 0.0; a < kTwoPi; a += 0.05)
        glVertex3d(rim * std::cos(a), rim * std::sin(a), 0.0);
    glVertex3d(rim, 0.0, 0.0);
    glEnd();
    tessarina::Services& s = tessarina::GetServices();
    CString text;
    text.Format("Pitch Diameter:    %.4f", pitchDiameter);
    s.DrawScreenText(4, 0, text);
    text.Format("Pin Diameter:       %.4f", pinDiameter);
    s.DrawScreenText(5, 0, text);
    text.Format("# of Pins  :      %.4f", pinCount);
    s.DrawScreenText(6, 0, text);
    if (g_showPitchCircle) {
        glColor3d(0.0, 1.0, 0.0);
        glBegin(GL_POINTS);
        const double r = pitchDiameter / 2.0;
        for (double a = 0.0; a < kTwoPi; a += 0.002)
            glVertex3d(r * std::cos(a), r * std::sin(a), 0.0);
        glEnd();
    }
}

// Copies the cage into the general gear record that the project takes. The pin centres travel in
// m_palletOutline2, which is emptied first because Append would otherwise add to an earlier set.
void PinWheel::FillProfile(GearProfile& p) const
{
    p.m_teeth = pinCount;
    p.m_module = module;
    p.m_diametralPitch = metric ? 25.4 / module : pitchFigure;
    p.m_pressureAngle = pressureAngle;
    p.m_addendum = addendum;
    p.m_dedendum = dedendum;
    p.m_circularPitch = circularPitch;
    p.m_wholeDepth = wholeDepth;
    p.m_pitchDiameter = pitchDiameter;
    p.m_rootDiameter = rootDiameter;
    p.m_baseDiameter = baseDiameter;
    p.m_outsideDiameter = outsideDiameter;
    p.m_outsideRadius = outsideRadius;
    p.m_angularPitch = angularPitch;
    p.m_pinDiameter = pinDiameter;
    p.m_metric = metric;
    p.m_internal = internal;
    p.m_shaftDiameter = shaftDiameter;
    p.m_rotation = angle;
    p.m_palletOutline2.RemoveAll();
    p.m_palletOutline2.Append(pins);
}

// ---------------------------------------------------------------- the page

namespace tessarina {
PinHooks& PinFrame()
{
    // Built on first use, so another file's static initialisers may call this in whatever order
    // they run.
    static PinHooks hooks;
    return hooks;
}
}  // namespace tessarina

const platform::DialogTemplate& PinSpurdlg::Template()
{
    static const platform::DialogTemplate t{
        IDD,
        "Lantern and Pinion",
        {
            {440, Ctl::GroupBox, "Gear Set Type"},
            {638, Ctl::Radio, "Normal Cage/Lantern", "Gear Set Type", 0, WS_GROUP},
            {444, Ctl::Radio, "Tessarin Rythmic Geneva", "Gear Set Type"},
            {636, Ctl::Button, "AddSubTooth", "Gear Set Type"},
        }};
    return t;
}

namespace {
const platform::TemplateRegistration kRegistration(PinSpurdlg::Template(),
                                                   platform::TemplateUse::Page);
}  // namespace

BEGIN_MESSAGE_MAP(PinSpurdlg, CWnd)
ON_BN_CLICKED(638, &PinSpurdlg::OnOptionChanged)
ON_BN_CLICKED(444, &PinSpurdlg::OnOptionChanged)
ON_BN_CLICKED(636, &PinSpurdlg::OnAddSubTooth)
END_MESSAGE_MAP()

PinSpurdlg::PinSpurdlg()
{
    g_pPinSpurdlg = this;
    pinion.m_fromMate = true;
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) shaftDiameter = doc->m_shaftDiameter;
    spokesOn = g_spokesOn ? 1 : 0;
}

PinSpurdlg::~PinSpurdlg()
{
    if (g_pPinSpurdlg == this) g_pPinSpurdlg = nullptr;
}

BOOL PinSpurdlg::Create(CWnd* parent)
{
    // The set-up is called only once the controls exist, because OnInitDialog writes to them.
    if (!CreateFromTemplate(Template(), parent, IDD)) return FALSE;
    return OnInitDialog();
}

BOOL PinSpurdlg::OnInitDialog()
{
    metric = tessarina::DesignerMetric() ? 1 : 0;
    // Bit 0 alone: a rhythmic driver starts with a single tooth.
    SetToothMask(1u);
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) shaftDiameter = doc->m_shaftDiameter;
    legRatio = 10.0;
    rimRatio = 10.0;
    spokeCount = 4;
    decorationFlag = 0;
    spokesOn = g_spokesOn ? 1 : 0;
    // The defaults must reach the controls before Generate, which begins by reading them back and
    // would otherwise bring in the old figures.
    UpdateData(FALSE);
    Generate();
    return TRUE;
}

// Bit k stands for driver tooth k. The mask is kept in the pinion's m_tableIndex, so the profile
// builder gets it together with the pinion; the casts only carry the 32 bits through a signed
// field.
std::uint32_t PinSpurdlg::ToothMask() const
{
    return static_cast<std::uint32_t>(pinion.m_tableIndex);
}

void PinSpurdlg::SetToothMask(std::uint32_t mask)
{
    pinion.m_tableIndex = static_cast<std::int32_t>(mask);
}

void PinSpurdlg::ExchangeRibbon(bool save)
{
    kRibbon.Exchange(save, kPitchEdit, pitchValue, "%.4f");
    kRibbon.Exchange(save, kCageEdit, cageTeeth);
    kRibbon.Exchange(save, kPinionEdit, pinionTeeth);
    kRibbon.Exchange(save, kShaftEdit, shaftDiameter, "%.3f");
    kRibbon.Exchange(save, kPinEdit, pinDiameter, "%.2f");
}

// Moves values between the page, the ribbon and the global flags. On a read, a changed internal
// flag also triggers the matching Apply method, so a plain UpdateData(TRUE) can rebuild the pair.
void PinSpurdlg::DoDataExchange(CDataExchange* pDX)
{
    const bool save = pDX->m_bSaveAndValidate != FALSE;
    ExchangeRibbon(save);
    DDX_Radio(pDX, 638, rhythmic);
    // The exchange gives -1 when neither radio button is checked.
    if (rhythmic < 0) rhythmic = 0;
    g_internalLanternEnabled = pinionTeeth < cageTeeth;
    g_internalPinionEnabled = cageTeeth < pinionTeeth;
    spokesOn = g_spokesOn ? 1 : 0;
    spokeCount = g_spokeCount;
    if (!save) {
        g_internalLantern = lanternInternal != 0;
        g_internalPinion = pinionInternal != 0;
        return;
    }
    // A check box whose tooth counts do not allow it is cleared.
    const int lantern = !rhythmic && pinionTeeth < cageTeeth && g_internalLantern ? 1 : 0;
    const int inner = !rhythmic && cageTeeth < pinionTeeth && g_internalPinion ? 1 : 0;
    g_internalLantern = lantern != 0;
    g_internalPinion = inner != 0;
    // The changes are noted before the members are overwritten, since the Apply calls below depend
    // on them.
    const bool pinionChanged = inner != pinionInternal;
    const bool lanternChanged = lantern != lanternInternal;
    pinionInternal = inner;
    lanternInternal = lantern;
    // The Apply methods read the controls through this same method. The flag stops that inner read
    // from starting them again.
    if (m_applying) return;
    if (pinionChanged) ApplyPinionInternal();
    if (lanternChanged) ApplyWheelInternal();
}

// Makes the lantern internal or external, then rebuilds. It needs at least one pin more than the
// pinion has teeth, and when both internal flags are set the lantern's wins here, whereas
// ApplyPinionInternal lets the pinion's win.
void PinSpurdlg::ApplyWheelInternal()
{
    if (!m_applying) {
        m_applying = true;
        UpdateData(TRUE);
        m_applying = false;
    }
    if (pinionTeeth + 1 > cageTeeth || rhythmic) lanternInternal = 0;
    if (lanternInternal && pinionInternal) pinionInternal = 0;
    // Writes the settled flags back to the globals. Otherwise the read at the start of Generate
    // would find the old tick, see a change and come back here.
    UpdateData(FALSE);
    // Each gear carries its own flag and its mate's, so these four lines have to change together.
    wheel.internal = lanternInternal != 0;
    pinion.m_mateInternal = lanternInternal != 0;
    wheel.secondInternal = pinionInternal != 0;
    pinion.m_internal = pinionInternal != 0;
    Generate();
    SetPreviewExtents();
}

// The counterpart of ApplyWheelInternal, with the pinion's flag taking precedence over the
// lantern's.
void PinSpurdlg::ApplyPinionInternal()
{
    if (!m_applying) {
        m_applying = true;
        UpdateData(TRUE);
        m_applying = false;
    }
    if (rhythmic) pinionInternal = 0;
    if (lanternInternal && pinionInternal) lanternInternal = 0;
    UpdateData(FALSE);
    wheel.internal = lanternInternal != 0;
    pinion.m_mateInternal = lanternInternal != 0;
    wheel.secondInternal = pinionInternal != 0;
    pinion.m_internal = pinionInternal != 0;
    Generate();
    SetPreviewExtents();
}

// Rebuilds both gears from the controls. The cage comes first because the pinion takes its pin
// diameter, pin count and pitch radius, and the rhythmic turn comes last because the builds make
// the points anew.
void PinSpurdlg::Generate()
{
    UpdateData(TRUE);
    if (rhythmic) {
        wheel.internal = false;
        lanternInternal = 0;
        pinionInternal = 0;
        pinion.m_internal = false;
        pinion.m_mateInternal = false;
        // A driver with more teeth than the mask has bits could not mark them all.
        if (pinionTeeth > kMaskTeeth) {
            pinionTeeth = kMaskTeeth;
            UpdateData(FALSE);
        }
    }
    driverMode = rhythmic;
    cageTeeth = std::max(cageTeeth, 3);
    if (wheel.internal && cageTeeth < pinionTeeth + 1) {
        lanternInternal = 0;
        // ApplyWheelInternal begins by reading the controls, so the cleared flag has to be there
        // first. It then calls Generate itself with wheel.internal off, which ends the recursion,
        // and this pass stops.
        UpdateData(FALSE);
        ApplyWheelInternal();
        return;
    }

    wheel.angle = 0.0;
    wheel.pinionTeeth = pinionTeeth;
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_shaftDiameter = shaftDiameter;
    wheel.shaftDiameter = shaftDiameter;
    wheel.rimRatio = rimRatio;
    wheel.decorate.BuildOutlines(0, g_spokeType, false, 0, shaftDiameter, shaftDiameter);

    const bool m = metric != 0;
    // A refused build keeps the previous wheel, so the pin figure is taken back only after a good
    // one.
    if (wheel.Build(m, pitchValue, cageTeeth, pressureAngle, pinDiameter) &&
        wheel.pinDiameter != pinDiameter) {
        pinDiameter = wheel.pinDiameter;
        kRibbon.Exchange(false, kPinEdit, pinDiameter, "%.2f");
    }

    if (showPinion) {
        pinion.m_spokeCount = spokesOn ? spokeCount : 0;
        pinion.m_decorationMode = decorationFlag;
        pinion.m_spokeType = g_spokeType;
        pinion.m_pinDiameter = wheel.pinDiameter;
        pinion.m_styleOption = cageTeeth;
        pinion.m_mateRadius = wheel.pitchDiameter / 2.0;
        pinion.m_toothRemoval = rhythmic;
        // The first pass is needed for the pinion's pitch diameter. m_missingToothRadius is worked
        // out from it, and the second pass builds the profile with that radius.
        BuildGearProfile(m, &pinion, true, pitchValue, pinionTeeth, pressureAngle);
        const double r = wheel.pitchDiameter / 2.0;
        const double rp = pinion.m_pitchDiameter / 2.0;
        // Half a pin pitch: with a gap on the line of centres, the pins on either side of it stand
        // this far off the line.
        const double h = wheel.angularPitch / 2.0;
        if (wheel.internal) {
            pinion.m_missingToothRadius =
                std::hypot(r * std::cos(h) - (r - rp), r * std::sin(h)) - wheel.pinDiameter / 2.0;
        } else {
            // The law of cosines gives the distance from the pinion's centre to such a pin, and
            // the pin's radius comes off. Pitch radii 60 and 15, 24 pins of diameter 5: C = 75, h
            // = 7.5 degrees, distance 17.4, result 14.9.
            const double C = r + rp;
            pinion.m_missingToothRadius =
                std::sqrt(C * C + r * r - 2.0 * r * C * std::cos(h)) - wheel.pinDiameter / 2.0;
        }
        BuildGearProfile(m, &pinion, true, pitchValue, pinionTeeth, pressureAngle);
    }

    if (rhythmic) {
        pinion.m_decorationMode = 1;
        const GLPoint centre;
        const double half = pinion.m_angularPitch / 2.0 * 180.0 / kPi;
        for (GLPoint& q : pinion.m_outline) q.Rotate(-half, centre);
        // Pin 0 is built on the X axis, toward the pinion. Half a pitch, 15 degrees for 12 pins,
        // puts a gap there instead.
        const double cageHalf = wheel.angularPitch / 2.0 * 180.0 / kPi;
        for (GLPoint& q : wheel.pins) q.Rotate(cageHalf, centre);
        // DrivenAngle uses this sum, so it is renewed whenever the mask or the tooth count may
        // have changed.
        wheel.engagementTotal = EngagementTotal();
    }
    SetPreviewExtents();
}

// Puts both gears back to rest and gives the document the box to show. The cage sits at the origin
// and an external pinion to its right, hence the reach of R + 2 Rp.
void PinSpurdlg::SetPreviewExtents()
{
    pinion.m_rotation = 0.0;
    wheel.angle = 0.0;
    CTessarinaDoc* doc = CTessarinaDoc::Current();
    if (doc) {
        const double R = wheel.outsideRadius, Rp = pinion.m_outsideRadius;
        if (!showPinion) {
            doc->m_minX = -R;
            doc->m_maxX = R;
            doc->m_minY = -R;
            doc->m_maxY = R;
        } else if (pinionInternal) {
            doc->m_minX = -(pinion.m_pitchDiameter - R);
            doc->m_maxX = R;
            doc->m_minY = -Rp;
            doc->m_maxY = Rp;
        } else {
            const double y = std::max(R, Rp);
            doc->m_minX = -R;
            doc->m_maxX = R + 2.0 * Rp;
            doc->m_minY = -y;
            doc->m_maxY = y;
        }
    }
    tessarina::RedrawViews();
}

// Calls f with the stretches of driver turn, in degrees from 0 to 360, over which a present tooth
// engages: one tooth pitch on either side of each tooth. The stretches do not overlap, so their
// lengths can simply be added. Of 8 teeth, tooth 0 alone gives 0 to 45 and 315 to 360, 90 in all;
// teeth 0 and 1 give 135.
template <class F>
void PinSpurdlg::ForEachWindow(F f) const
{
    const int n = pinionTeeth;
    if (n <= 0) return;
    const double a = 360.0 / n;
    auto present = [this](int k) { return k < kMaskTeeth && ((ToothMask() >> k) & 1u) != 0; };
    for (int k = 0; k < n; ++k) {
        if (!present(k)) continue;
        f(std::max((k - 1) * a, 0.0), k * a);
        // The half after a tooth is left out when the next tooth is present, because that tooth
        // reports the same stretch as its own first half.
        if (!present((k + 1) % n)) f(k * a, std::min((k + 1) * a, 360.0));
        // Tooth 0 engages before the turn begins, so that half is reported at the end of the
        // circle.
        if (k == 0) f(360.0 - a, 360.0);
    }
}

double PinSpurdlg::EngagementTotal() const
{
    double total = 0.0;
    ForEachWindow([&](double s, double e) { total += e - s; });
    return total;
}

// Turns the driver's angle into the cage's. Inside a turn, only the engaged stretches passed so
// far count, the current one in part, and the cage rests in between.
double PinSpurdlg::DrivenAngle(double theta) const
{
    if (cageTeeth <= 0) return 0.0;
    // With 8 teeth and 12 pins this is 2/3, so one engaged stretch of 45 degrees moves the cage 30
    // degrees, exactly one pin.
    const double b = static_cast<double>(pinionTeeth) / cageTeeth;
    double o = std::fmod(-theta, 360.0);
    if (o < 0.0) o += 360.0;
    // A remainder that rounds to just under 360 is the start of a turn; left alone, it would count
    // every stretch of the turn as passed.
    if (std::fabs(o - 360.0) < 1e-7) o = 0.0;
    double e = 0.0;
    ForEachWindow([&](double s, double end) {
        // At theta = -20 with tooth 0 alone of 8, o is 20, the stretch 0 to 45 adds 20 and the one
        // from 315 adds nothing. Against 12 pins the cage stands at 13.3 degrees.
        if (end <= o)
            e += end - s;
        else if (s <= o)
            e += o - s;
    });
    return b * (std::ceil(theta / 360.0) * wheel.engagementTotal + e);
}

// Turns the driving gear by a tenth of a degree, or half a degree with Shift held, and lets the
// other follow: the cage drives in normal mode, the pinion in rhythmic mode.
void PinSpurdlg::NudgeRotation(int direction)
{
    const double step = tessarina::ShiftHeld() ? 0.5 : 0.1;
    const double signedStep = direction == 1 ? step : -step;
    if (driverMode == 1) {
        pinion.m_rotation += signedStep;
        wheel.angle = DrivenAngle(pinion.m_rotation);
        // As the animation shows it.
        if (wheel.internal) wheel.angle = -wheel.angle;
    } else {
        wheel.angle += signedStep;
        // 24 pins on 8 teeth turn the pinion 3 degrees for each degree of the cage, the same way
        // round only when one of the pair is internal.
        const double follow = pinionTeeth > 0 ? wheel.pinCount / pinionTeeth * wheel.angle : 0.0;
        pinion.m_rotation = pinion.m_mateInternal || pinion.m_internal ? follow : -follow;
    }
    tessarina::RedrawViews();
}

// Draws the pair on every call but advances it only while the document is simulating.
void PinSpurdlg::AnimateStep()
{
    CTessarinaDoc* doc = CTessarinaDoc::Current();
    if (doc && doc->m_simulating) {
        const double s = tessarina::SpeedSlider();
        if (driverMode == 0) {
            pickMode = 0;
            // The slider at 50 gives 15.01 degrees a step; the added 0.01 keeps the gears moving
            // at 0.
            double step = s / 100.0 * 30.0 + 0.01;
            if (g_Mechanism.m_reverse) step = -step;
            wheel.angle += step;
            const double follow =
                pinionTeeth > 0 ? wheel.pinCount / pinionTeeth * wheel.angle : 0.0;
            pinion.m_rotation = pinion.m_mateInternal || pinion.m_internal ? follow : -follow;
        } else {
            const double step = s / 100.0 * 80.0 + 0.01;
            // Forward is negative here, because DrivenAngle counts its position in the turn along
            // -theta.
            pinion.m_rotation += g_Mechanism.m_reverse ? step : -step;
            wheel.angle = DrivenAngle(pinion.m_rotation);
            if (wheel.internal) wheel.angle = -wheel.angle;
        }
    }
    wheel.Draw();
    if (showPinion) DrawGearProfile(pinion);
}

// Takes a point in preview coordinates, with the cage's centre at the origin, and flips the driver
// tooth it points to. The angles assume the gears at rest, which Generate ensures both before
// picking starts and after each toggle.
void PinSpurdlg::ToggleToothAt(double x, double y)
{
    const int n = pinionTeeth;
    if (n <= 0 || pinion.m_angularPitch <= 0.0) return;
    const double c = std::atan2(y, x - (pinion.m_pitchDiameter / 2.0 + wheel.pitchDiameter / 2.0));
    const double p = kTwoPi / n;
    // Tooth 0 points back at the cage, so the angle is counted from the negative X direction and
    // runs from 0 to a full turn.
    const double a = c + kPi;
    int tooth = -1;
    for (int k = 0; k < n; ++k)
        if (a > k * p - p / 2.0 && a < k * p + p / 2.0) {
            tooth = k;
            break;
        }
    // Tooth 0's sector straddles the seam: of 8 teeth, angles from 337.5 degrees upward also
    // belong to it.
    if (tooth < 0 && a >= kTwoPi - p / 2.0) tooth = 0;
    // The mask holds 32 teeth; a pick beyond them changes nothing.
    if (tooth < 0 || tooth >= kMaskTeeth) return;
    SetToothMask(ToothMask() ^ (1u << tooth));
    Generate();
}

void PinSpurdlg::OnOptionChanged()
{
    UpdateData(TRUE);
    Generate();
}

void PinSpurdlg::OnAddSubTooth()
{
    // The animation stops and Generate returns the gears to rest before picking is armed, so a
    // click meets the teeth where ToggleToothAt expects them.
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_simulating = false;
    Generate();
    tessarina::GetServices().SetStatusText("Click on Driver to add or remove teeth", true);
    pickMode = 1;
}

void PinSpurdlg::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    pickMode = 0;
}

void PinSpurdlg::OnActivateDesigner()
{
    if (CTessarinaDoc* doc = CTessarinaDoc::Current()) doc->m_simulating = false;
    // The page's own values go out to the ribbon first, because Generate reads them back from
    // there.
    UpdateData(FALSE);
    Generate();
}

void PinSpurdlg::ShowProject()
{
    if (CProjectBar* bar = tessarina::Ribbon()) bar->ActivateDesigner(0);
    if (tessarina::PinFrame().showProjectTab) tessarina::PinFrame().showProjectTab();
}

void PinSpurdlg::AddGearToProject()
{
    // The inputs are read before the ribbon is switched to the project.
    Generate();
    ShowProject();
    GearProfile cage;
    wheel.FillProfile(cage);
    PinWheelSource source;
    // source only points at the local profile, which lives until this method returns.
    source.wheel = &cage;
    source.geneva = static_cast<std::int16_t>(rhythmic);
    source.discMargin = wheel.rimRatio;
    AddPinWheelToProject(source);
}

void PinSpurdlg::AddPinionToProject()
{
    Generate();
    ShowProject();
    pinion.m_startAngle = kPi;
    AddLanternPinionToProject(pinion);
}

namespace tessarina {
namespace {
// Adapts the page to the Designer interface by owning it and forwarding the calls. Panel answers
// null when the page's window could not be created.
class PinDesigner : public Designer {
public:
    explicit PinDesigner(CWnd* parent) { m_ok = m_page.Create(parent) != FALSE; }
    CWnd* Panel() override { return m_ok ? &m_page : nullptr; }
    void Generate() override { m_page.Generate(); }
    void AnimateStep() override { m_page.AnimateStep(); }
    void NudgeRotation(int direction) override { m_page.NudgeRotation(direction); }
    void OnActivateDesigner() override { m_page.OnActivateDesigner(); }
    void AddGearToProject() override { m_page.AddGearToProject(); }
    void AddPinionToProject() override { m_page.AddPinionToProject(); }
    void ApplyDecorationSettings() override { m_page.Generate(); }
    void TakePickedPoint(const GLPoint& point) override
    {
        // Clicks count only after OnAddSubTooth has armed picking.
        if (m_page.pickMode) m_page.ToggleToothAt(point.x, point.y);
    }
    void TakeControlValues() override { m_page.UpdateData(TRUE); }
    void RefreshControls() override { m_page.UpdateData(FALSE); }
    void SetUnits(bool metric, double shaftDiameter, bool /*reset*/) override
    {
        // Only stored: the gears are not rebuilt here, pitchValue is not converted, and the reset
        // flag is ignored.
        m_page.metric = metric ? 1 : 0;
        m_page.shaftDiameter = shaftDiameter;
    }
    void RibbonCommand(unsigned id) override
    {
        // The ribbon's two internal-gear commands go straight to the Apply methods, which read the
        // controls themselves.
        if (id == 32809) m_page.ApplyWheelInternal();
        if (id == 32775) m_page.ApplyPinionInternal();
    }

private:
    PinSpurdlg m_page;
    bool m_ok = false;
};
}  // namespace

std::unique_ptr<Designer> MakePinDesigner(CWnd* parent)
{
    return std::make_unique<PinDesigner>(parent);
}

}  // namespace tessarina
