/*
 * Computes and draws two meshing gears whose pitch curves are ellipse-like with a whole number of
 * lobes. Setup fixes the tooth sizes, then BuildPitchCurves sets the centre distance, samples both
 * curves and has PlaceTeeth walk each one, calling BuildTooth once per pitch of arc. BuildTooth
 * shapes an involute tooth for a circle fitted to that spot and appends it to the gear's single
 * outline. These steps pass results through member fields, so their order matters. DrivenAngle,
 * BuildDecorations and Draw rely on a finished Setup.
 */
#include "older/dialogs/NonCircPair.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "older/app/TessarinaDoc.h"
#include "older/engine/Services.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kExactPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963269;

// Drops any fraction, so 2.7 gives 2, and turns NaN, values under 1 and huge ones into 1. Callers
// divide by the result, so it must not be 0.
int WholeOrder(double order)
{
    return order >= 1.0 && order < 1e6 ? static_cast<int>(order) : 1;
}

GLPoint Polar(double r, double theta)
{
    return GLPoint(r * std::cos(theta), r * std::sin(theta), 0.0, 0.0);
}

double RadiusOf(const GLPoint& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// The strip of an outline turned and shifted, closed to its first point;
// from is drawn first when given.
void Strip(const CArray<GLPoint>& outline, double degrees, double shiftX, const GLPoint* from)
{
    if (outline.IsEmpty()) return;
    glBegin(GL_LINE_STRIP);
    if (from) glVertex3d(from->x, from->y, 0.0);
    for (int i = 0; i <= outline.GetSize(); ++i) {
        GLPoint p = outline[i % outline.GetSize()];
        p.Rotate(degrees, GLPoint());
        glVertex3d(p.x + shiftX, p.y, 0.0);
    }
    glEnd();
}

}  // namespace

// For k of 1 this is an ellipse about its focus. The radius is smallest at angle 0 and largest
// half a lobe on: with SizeA 50, eccentricity 0.6 and one lobe it runs from 50 * 0.64 / 1.6 = 20
// to 50 * 0.64 / 0.4 = 80.
double NonCircPair::PitchRadius(int k, double theta) const
{
    const double e = eccentricity;
    const double n = k;
    return SizeA() * n * n * (1.0 - e * e) /
           (std::sqrt(e * e + (1.0 - e * e) * n * n) + e * std::cos(n * theta));
}

// The inputs are stored first because the tooth sizes use them, and the curves are emptied because
// BuildPitchCurves only appends. pitchValue must be above 0, as both setters divide by it.
int NonCircPair::Setup(bool metricMode, double pitchValue, double alpha, double toothCount,
                       double e, double order1, double order2)
{
    pressureAngle = alpha;
    teeth = toothCount;
    eccentricity = e;
    wheelOrder = std::max(order1, 1.0);
    pinionOrder = std::max(order2, 1.0);
    if (metricMode)
        SetMetricTooth(pitchValue);
    else
        SetInchTooth(pitchValue);
    pitchCurve1.RemoveAll();
    pitchCurve2.RemoveAll();
    BuildPitchCurves();
    return 0;
}

void NonCircPair::SetMetricTooth(double m)
{
    metric = 1;
    diametralPitch = 25.4 / m;
    module = m;
    profileShift = 0.0;
    addendum = m;
    tipValue = 0.55 * m;
    circularPitch = kPi * m;
    toothThickness = kPi * m / 2.0;
    dedendum = 1.05 * m;
    wholeDepth = 2.157 * m;
    outsideDiameter = m * (teeth + 2.0);
    pitchDiameter = m * teeth;
    baseDiameter = pitchDiameter * std::cos(pressureAngle * kPi / 180.0);
    outsideRadius = (pitchDiameter + 2.0 * m) / 2.0;
    rootDiameter = pitchDiameter - 2.0 * 1.05 * m;
}

// Sizes the tooth in millimetres, then divides the lengths by 25.4; a length added to
// SetMetricTooth must be divided here too. Pitch 5 with 21 teeth gives module 5.08 and 106.68 /
// 25.4 = 4.2 inches of pitch diameter.
void NonCircPair::SetInchTooth(double p)
{
    const double m = 25.4 / p;
    SetMetricTooth(m);
    metric = 0;
    diametralPitch = p;
    module = m;
    addendum /= 25.4;
    tipValue /= 25.4;
    circularPitch /= 25.4;
    toothThickness /= 25.4;
    dedendum /= 25.4;
    wholeDepth /= 25.4;
    outsideDiameter /= 25.4;
    pitchDiameter /= 25.4;
    baseDiameter /= 25.4;
    outsideRadius /= 25.4;
    rootDiameter /= 25.4;
}

void NonCircPair::BuildPitchCurves()
{
    const double a = SizeA(), e = eccentricity;
    wheelA = pinionA = a;
    wheelB = pinionB = a * std::sqrt(1.0 - e * e);
    scaledValue1 = (1.0 - e * e) * a;
    scaledValue2 = scaledValue1 * pinionOrder;
    const int l1 = WholeOrder(wheelOrder), l2 = WholeOrder(pinionOrder);
    // Either choice of s puts the cosine at -1, the pinion's largest radius, against the wheel's
    // smallest at 0. With SizeA 50, eccentricity 0.6 and orders 1 and 2 that is 20 + 115.44; half
    // a wheel turn on, 80 + 55.44 gives the same centre distance.
    const double s = l2 % 2 == 0 ? kPi / l2 : kPi;
    contactRadius1 = PitchRadius(l1, 0.0);
    contactRadius2 = PitchRadius(l2, s);
    centreDistance = contactRadius1 + contactRadius2;
    const double alpha = pressureAngle * kPi / 180.0;
    // Two circles press at the pressure angle itself.
    maxEffectivePressure =
        e == 0.0 ? alpha : alpha + kHalfPi - std::atan(std::sqrt(1.0 - e * e) / e);
    ComputePitches();
    for (double t = 0.0; t <= kTwoPi; t += 0.01) {
        pitchCurve1.Add(Polar(PitchRadius(l1, t), t));
        pitchCurve2.Add(Polar(PitchRadius(l2, t), t));
    }
    PlaceTeeth();
}

// Takes each lobe to be as long as an ellipse with half axes a and b, by a closed approximation.
// The order cancels, so both gears get the same pitch, as meshing needs: half axes 50 and 40 give
// 283.6, and 21 teeth a pitch of 13.51.
void NonCircPair::ComputePitches()
{
    const double a = SizeA(), b = a * std::sqrt(1.0 - eccentricity * eccentricity);
    const double h = (a - b) / (a + b);
    const double perimeter = kPi * (a + b) * (3.0 - std::sqrt(4.0 - h * h));
    teeth1 = teeth * wheelOrder;
    teeth2 = teeth * pinionOrder;
    pitch1 = perimeter * wheelOrder / teeth1;
    pitch2 = perimeter * pinionOrder / teeth2;
}

// Walks each pitch curve in small steps, sums the chords, and starts a tooth where the sum reaches
// the next multiple of the pitch. The first falls at angle 0, where both sides of the test are 0.
void NonCircPair::PlaceTeeth()
{
    tessarina::Services& services = tessarina::GetServices();
    for (int g = 0; g < 2; ++g) {
        CArray<GLPoint>& outline = Toothed(g);
        outline.RemoveAll();
        const int k = WholeOrder(g == 0 ? wheelOrder : pinionOrder);
        const double pitch = g == 0 ? pitch1 : pitch2;
        GLPoint previous(PitchRadius(k, 0.0), 0.0);
        double arc = 0.0, counter = 0.0;
        int placed = 0;
        // Dividing by k gives each lobe the same number of steps, about 6283, whatever the order.
        for (double t = 0.0; t <= kTwoPi; t += 0.001 / k) {
            counter += 0.001;
            if (counter > 0.5) {
                services.ReportProgress(static_cast<int>(t * 1000.0), 6283);
                counter = 0.0;
            }
            const GLPoint p = Polar(PitchRadius(k, t), t);
            arc += p.Distance(previous);
            previous = p;
            if (arc >= placed * pitch) {
                ++placed;
                BuildTooth(g, t);
            }
        }
        teethBuilt[g] = placed;
        services.ReportProgress(0, 1);
    }
}

// Replaces the curve near theta by a circle, so that BuildTooth can use round-gear formulas. Its
// radius is curve length per radian: a chord of 0.05 over h = 0.001 gives 50. h must not be 0.
void NonCircPair::PitchFrame(double theta, double h, int g)
{
    ToothFrame& f = frame;
    f.order = WholeOrder(g == 0 ? wheelOrder : pinionOrder);
    f.arcPitch = g == 0 ? pitch1 : pitch2;
    f.r1 = PitchRadius(f.order, theta);
    f.r2 = PitchRadius(f.order, theta + h);
    f.p1 = Polar(f.r1, theta);
    f.p2 = Polar(f.r2, theta + h);
    f.chord = f.p1.Distance(f.p2);
    f.chordFactor = std::fabs(h) / f.chord;
    f.radius = f.chord / std::fabs(h);
    const GLPoint d = h > 0.0 ? f.p2 - f.p1 : f.p1 - f.p2;
    const float fx = static_cast<float>(d.x), fy = static_cast<float>(d.y);
    const float length = FloatSqrt(fx * fx + fy * fy);
    f.tangent = length > 0.0f ? GLPoint(fx / length, fy / length) : GLPoint();
    f.tangentAngle = std::atan2(f.tangent.y, f.tangent.x);
    if (f.tangentAngle < 0.0) f.tangentAngle += 2.0 * kPi;
    GLPoint v = f.radius * f.tangent;
    v.Rotate(90.0, GLPoint());
    f.centre = f.p1 + v;
    const GLPoint n = f.p1 - f.centre;
    f.normalAngle = std::atan2(n.y, n.x);
    if (f.normalAngle < 0.0) f.normalAngle += 2.0 * kPi;
}

// A tooth is built from angle 0 to baseThicknessAngle; the first turn centres it on the x axis and
// the second aims it along the curve's outward normal. Both turn about the origin, so they must
// precede the shift.
void NonCircPair::ToPitchFrame(GLPoint p, int g)
{
    p.Rotate(-baseThicknessAngle / 2.0 * 180.0 / kPi, GLPoint());
    p.Rotate(frame.normalAngle * 180.0 / kPi, GLPoint());
    const GLPoint q = p + frame.centre;
    // A degenerate frame or tooth gives points of no number; they are left out.
    if (std::isfinite(q.x) && std::isfinite(q.y)) Toothed(g).Add(q);
}

void NonCircPair::Append(int g, const GLPoint& local)
{
    ToPitchFrame(local, g);
}

// Adds one tooth's points in order round the gear: rising fillet, first flank, top land, second
// flank, falling fillet. The outline is one continuous strip, so reordering the parts would draw
// lines across the tooth.
void NonCircPair::BuildTooth(int g, double theta)
{
    PitchFrame(theta, 0.001, g);
    const double r = frame.radius;
    const double alpha = pressureAngle * kPi / 180.0;
    const double rb = r * std::cos(alpha), ro = r + addendum, rr = r - dedendum;
    // Each roll is the tangent of the pressure angle at that circle, and the tangent less the
    // angle is the involute's polar angle. At 10 degrees pitchInvolute is 0.1763 - 0.1745 = 0.0018
    // radians.
    const double tipRoll = std::sqrt((ro * ro - rb * rb) / (rb * rb));
    const double pitchRoll = std::sqrt((r * r - rb * rb) / (rb * rb));
    tipInvolute = tipRoll - std::atan(tipRoll);
    pitchInvolute = pitchRoll - std::atan(pitchRoll);
    // Dividing by 2.05 rather than 2 makes the gap 5 percent wider than the tooth: a pitch of 10
    // splits into 4.878 and 5.122.
    pitchToothAngle = frame.arcPitch / 2.05 / r;
    involuteDifference = tipInvolute - pitchInvolute;
    topLandAngle = pitchToothAngle - 2.0 * involuteDifference;
    baseThicknessAngle = topLandAngle + 2.0 * tipInvolute;
    const double lift = std::sin(alpha) * pitchDiameter / 22.0 - addendum;
    limitRadius = std::sqrt(lift * lift + rb * rb);
    const double rl = limitRadius;

    // Without a fillet, one point on the root circle starts the tooth. The call needs
    // pitchToothAngle, pitchInvolute and limitRadius from above.
    if (!AddFilletUp(g)) Append(g, GLPoint(rr, 0.0));

    // The first flank, rolled off the base circle up to the tip. A roll past
    // half a turn leaves the tip behind in any real tooth; it ends the flank
    // when the tip test can never be met.
    auto involute = [rb](double phi) {
        return GLPoint(rb * (std::cos(phi) + phi * std::sin(phi)),
                       rb * (std::sin(phi) - phi * std::cos(phi)));
    };
    lastRollAngle = 0.0;
    GLPoint lastTaken;
    bool taken = false;
    for (int i = 0;; ++i) {
        const double phi = i * 0.005;
        if (phi > kExactPi) break;
        const GLPoint p = involute(phi);
        if (std::atan(p.y / p.x) > tipInvolute) break;
        // Recorded even for points that are not appended, because the second flank starts from the
        // last roll inside the tip.
        lastRollAngle = phi;
        if (taken && p.Distance(lastTaken) < 0.001) continue;
        taken = true;
        lastTaken = p;
        const double pr = RadiusOf(p);
        if (pr >= rl && pr >= rb && pr >= rr) Append(g, p);
    }

    // The top land on the outside circle.
    const double landEnd = tipInvolute + topLandAngle;
    const double landStep = landEnd / 25.0;
    if (landStep > 0.0) {
        // When the flanks meet before the tip, topLandAngle is negative and the loop adds nothing.
        double gamma = tipInvolute;
        bool stepped = false;
        for (; gamma < landEnd; gamma += landStep, stepped = true) Append(g, Polar(ro, gamma));
        if (stepped && gamma > landEnd) Append(g, Polar(ro, landEnd));
    }

    // The second flank: the first mirrored and turned by the base thickness.
    const double step = lastRollAngle / 50.0;
    double phi = lastRollAngle;
    for (int i = 0; i <= 51 && phi >= 0.0; ++i) {
        GLPoint p = involute(phi);
        p.y = -p.y;
        p.Rotate(baseThicknessAngle * 180.0 / kExactPi, GLPoint());
        phi -= step;
        const double pr = RadiusOf(p);
        if (pr < rl || pr < rr) break;
        Append(g, p);
        if (!(step > 0.0)) break;
    }

    if (!AddFilletDown(g)) Append(g, Polar(rr, baseThicknessAngle));
}

bool NonCircPair::AddFilletUp(int g)
{
    filletCornerRadius = 0.0;
    const double r = frame.radius, alpha = pressureAngle * kPi / 180.0;
    const double rb = r * std::cos(alpha), rr = r - dedendum;
    if (rb < rr) return false;
    const double step = (r - rr) / 50.0;
    if (!(step > 0.0)) return false;
    const double delta = (frame.arcPitch / 4.0 - dedendum * std::tan(alpha)) / r;
    const double offset = pitchToothAngle / 2.0 - pitchInvolute;
    bool added = false;
    for (double t = rr; t < r; t += step) {
        if (!(t < rb && t < limitRadius)) continue;
        const double w = std::sqrt(t * t - rr * rr);
        const double degrees = (std::atan(w / rr) - w / r + delta - offset) * 180.0 / kPi;
        const double angle = degrees * kExactPi / 180.0;
        const GLPoint p = Polar(t, angle);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        Append(g, p);
        added = true;
    }
    return added;
}

// The curve of AddFilletUp mirrored about the tooth's middle and walked from the pitch radius
// down, to keep the outline's direction.
bool NonCircPair::AddFilletDown(int g)
{
    filletCornerRadius = 0.0;
    const double r = frame.radius, alpha = pressureAngle * kPi / 180.0;
    const double rb = r * std::cos(alpha), rr = r - dedendum;
    if (rb < rr) return false;
    const double step = (r - rr) / 50.0;
    if (!(step > 0.0)) return false;
    const double delta = (frame.arcPitch / 4.0 - dedendum * std::tan(alpha)) / r;
    const double offset = pitchToothAngle / 2.0 - pitchInvolute;
    bool added = false;
    for (double t = r; t > 0.2 * rr; t -= step) {
        if (!(t < rb && t < limitRadius) || t < rr) continue;
        const double w = std::sqrt(t * t - rr * rr);
        const double psi = std::atan(w / rr) - w / r + delta - offset;
        const double degrees = (baseThicknessAngle - psi) * 180.0 / kPi;
        const GLPoint p = Polar(t, degrees * kExactPi / 180.0);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        Append(g, p);
        added = true;
    }
    return added;
}

// Takes and gives degrees. The wheel's radius r1 leaves r2 for the pinion, and the pitch equation
// solved for its angle gives w. With orders 1 and 2, x = 0 gives -90, 180 gives -180 and 360 gives
// -270: a full wheel turn is half a turn back for the pinion.
double NonCircPair::DrivenAngle(double x) const
{
    const double l1 = wheelOrder, l2 = pinionOrder, e = eccentricity;
    // Two circles: the limit of the rule below as the eccentricity vanishes.
    if (e == 0.0) return 180.0 / l2 - 180.0 - x * l1 / l2;
    const double period = 360.0 / l1;
    const double q = std::trunc(x / period);
    const double a = (x / period - q) * period;
    const double a1 = SizeA();
    const double r1 =
        a1 * l1 * l1 * (1.0 - e * e) /
        (std::sqrt(l1 * l1 * (1.0 - e * e) + e * e) + e * std::cos(l1 * a * kPi / 180.0));
    const double r2 = centreDistance - r1;
    double v = (a1 * l2 * l2 * (1.0 - e * e) / r2 - std::sqrt(l2 * l2 * (1.0 - e * e) + e * e)) / e;
    v = std::clamp(std::isnan(v) ? 1.0 : v, -1.0, 1.0);
    const double w = std::acos(v) / l2 * 180.0 / kPi;
    double base;
    // acos covers half a lobe only; in the second half the pinion is on the mirrored side, hence
    // -w. Negative remainders add one pinion lobe to stay continuous through x = 0.
    if (a >= 0.0)
        base = a < 180.0 / l1 ? w : -w;
    else
        base = std::fabs(a) < 180.0 / l1 ? 360.0 / l2 - w : w + 360.0 / l2;
    return base - 180.0 - q * 360.0 / l2;
}

// The caller sets the spoke, bore and mode fields beforehand. Both bodies get the same settings
// and differ in lobe count only.
void NonCircPair::BuildDecorations()
{
    CDecorate* bodies[2] = {&decoration1, &decoration2};
    const double orders[2] = {static_cast<double>(WholeOrder(wheelOrder)),
                              static_cast<double>(WholeOrder(pinionOrder))};
    for (int g = 0; g < 2; ++g) {
        CDecorate& d = *bodies[g];
        d.m_toothAllowance = dedendum;
        d.m_eccentricity = eccentricity;
        d.m_order = orders[g];
        d.m_pitchA = SizeA();
        d.BuildOutlines(spokeCount, spokeType, false, decorationMode, rootDiameter / 2.0,
                        boreDiameter);
        if (g == 0) decorationValue = d.m_outlineCount;
    }
    tessarina::GetServices().UpdateAllViews();
}

void NonCircPair::Draw() const
{
    if (pitchCurve1.IsEmpty()) return;
    const bool pitchCircle = g_showPitchCircle;
    glColor3d(0.0, 0.0, 0.0);
    const GLPoint origin;
    if (pitchCircle) Strip(pitchCurve1, driverAngle, 0.0, &origin);
    Strip(toothedOutline1, driverAngle, 0.0, nullptr);
    // Strip takes degrees but the decoration is given radians, hence the conversion.
    decoration1.Draw(GLPoint(), driverAngle * kPi / 180.0);
    Strip(toothedOutline2, drivenAngle, centreDistance, nullptr);
    decoration2.Draw(GLPoint(centreDistance, 0.0, 0.0), drivenAngle * kPi / 180.0);

    tessarina::Services& s = tessarina::GetServices();
    auto line = [&s](int row, int column, const char* format, double value) {
        CString text;
        text.Format(format, value);
        s.DrawScreenText(row, column, text);
    };
    const double orders[2] = {wheelOrder, pinionOrder};
    const double totals[2] = {teeth1, teeth2};
    const double root = std::sqrt(1.0 - eccentricity * eccentricity);
    for (int c = 0; c < 2; ++c) {
        line(4, c, "Gear MajorDia:    %.4f", 2.0 * SizeA() * orders[c] + 2.0 * addendum);
        line(5, c, "Gear MinorDia:     %.4f", 2.0 * SizeA() * root * orders[c] + 2.0 * addendum);
        line(6, c, "Eccentricity:      %.4f", eccentricity);
        s.DrawScreenText(7, c, "Root  Diameter:  Variable");
        line(8, c, "Addendum    :   %.4f", addendum);
        line(9, c, "Dedendum    :   %.4f", dedendum);
        line(10, c, "ToothThick    :   %.4f", toothThickness);
        if (c == 0) line(12, c, "Center Dist.  :   %.4f", centreDistance);
        line(37, c, "Teeth         :   %.4f", totals[c]);
        line(38, c, "Pressure      :   %.4f", pressureAngle);
        line(39, c, "Max Eff Pressure : %.4f", maxEffectivePressure * 180.0 / kPi);
        line(40, c, "Module        :   %.4f", module);
        line(41, c, "Diametric Pitch :   %.4f", diametralPitch);
        if (c == 1) line(42, c, "Gear Center :   %.4f", contactRadius1 + contactRadius2);
    }

    if (pitchCircle && !pitchCurve2.IsEmpty()) {
        // The colour stays set for later drawing, so this red curve comes after the black
        // outlines.
        glColor3d(1.0, 0.0, 0.0);
        const GLPoint centre(centreDistance, 0.0);
        Strip(pitchCurve2, drivenAngle, centreDistance, &centre);
    }
}
