/*
 * Computes the pitch curves of a gear pair and cuts teeth into a gear by rolling a rack cutter
 * along its curve. A set-up solves the curve's size and keeps it in members, the apply calls write
 * plain curves into the records, and CutTeeth works from whatever the last set-up left. CutTeeth
 * marks stations at equal arc lengths, CutSpace and Roll shape one space at a time with polygon
 * clipping, and TrimTips cuts the result to the tip line. m_pObject is the record being worked on,
 * and the helpers read their gear data from it. Lengths are in millimetres throughout; outlines
 * are divided by Unit() as they are written.
 */
#include "main/gears/NonCircEngine.h"

#include <algorithm>
#include <cmath>

#include "main/gears/Decorate.h"
#include "main/gears/NonCircFields.h"
#include "main/geometry/ClipperBridge.h"
#include "main/geometry/GeomRoutines2D.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace gf = tessarin::gearfields;
namespace nc = tessarin::noncirc;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;
// The set-ups' iterations stop after this many rounds whatever the remaining error.
constexpr int kMaxRounds = 51;
// The cutter is turned in steps of this much polar angle along the curve.
constexpr double kRollStep = 0.005;

// The rotation the engine hands its angles in: radians to degrees with its own
// pi, back with the library's.
GLPoint Turn(const GLPoint& p, double angle)
{
    const double a = DegreesToRadians(angle * 180.0 / kPi);
    const double c = std::cos(a);
    const double s = std::sin(a);
    return GLPoint(p.x * c - p.y * s, p.x * s + p.y * c, 0.0, 0.0);
}

double Distance(const GLPoint& a, const GLPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The path with the largest positive area; the first one when none has a
// positive area; nothing for an empty set.
ClipperLib::Paths Largest(const ClipperLib::Paths& paths)
{
    if (paths.empty()) return {};
    size_t best = 0;
    double bestArea = 0.0;
    for (size_t i = 0; i < paths.size(); ++i) {
        const double a = ClipperLib::Area(paths[i]);
        // Clipper gives holes a negative area, so a hole cannot win over an outer contour.
        if (a > bestArea) {
            bestArea = a;
            best = i;
        }
    }
    return {paths[best]};
}

}  // namespace

CNonCircEngine::CNonCircEngine() : m_Clipper(0) {}

// Divisor from the engine's millimetres to the unit of the outlines: 50.8 becomes 2 in inch mode.
double CNonCircEngine::Unit() const
{
    return g_bMetric ? 1.0 : 25.4;
}

// For order 1 this is an ellipse about its focus with semi-major axis c: c = 30 and e = 0.3 give
// 21 at angle 0 and 39 at pi. With e = 0 it is a circle of radius n * c. A spiral ignores n and c
// and uses its own two members.
double CNonCircEngine::PitchRadius(double theta, double n, double c) const
{
    if (m_CurveKind == 2) return m_SpiralA * std::exp(m_SpiralK * theta);
    const double e = m_Eccentricity;
    const double g = m_LobeAsymmetry;
    const double d = e * e;
    const double cc = (1.0 - d) * c * n * n;
    const double s = std::sqrt(n * n * (1.0 - d) + d);
    const double u = n * theta;
    if (g == 1.0) return cc / (s + e * std::cos(u));
    // An asymmetric lobe reaches its far point at pi / g instead of pi. The rest is stretched by g
    // / (2g - 1), which makes both branches give cos(pi) where they meet, so the radius has no
    // jump.
    const double h = std::fmod(u, kTwoPi);
    if (h <= kPi / g) return cc / (s + e * std::cos(g * h));
    return cc / (s + e * std::cos(g / (2.0 * g - 1.0) * (kTwoPi - h)));
}

// Angle from the radius vector to the tangent, from tan(psi) = r / r' with a forward difference.
// Adding theta gives the tangent's direction, and taking off a right angle then gives the outward
// normal.
double CNonCircEngine::TangentAngle(double theta, double n, double c) const
{
    const double r = PitchRadius(theta, n, c);
    const double dr = (PitchRadius(theta + 1e-5, n, c) - r) / 1e-5;
    if (dr == 0.0) return kHalfPi;
    double psi = std::atan(r / dr);
    // Where the radius falls, atan is negative; adding pi keeps the tangent pointing towards
    // growing theta. A spiral rate of 0.1 gives 84.3 degrees, -0.1 gives 95.7.
    if (psi < 0.0) psi += kPi;
    return psi;
}

GLPoint CNonCircEngine::CurvePoint(double theta, double n) const
{
    const double r = PitchRadius(theta, n, m_C);
    return GLPoint(r * std::cos(theta), r * std::sin(theta), 0.0, 0.0);
}

// The angular step must be positive or the loop would not end. The start point is not repeated, so
// whoever measures the curve has to add the closing chord.
void CNonCircEngine::SampleCurve(CArray<GLPoint>& curve, int order)
{
    curve.RemoveAll();
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.0; t < kTwoPi; t += m_AngularStep) curve.Add(CurvePoint(t, order));
}

void CNonCircEngine::SetupElliptical(C3DObject* wheel)
{
    m_CurveKind = 1;
    m_pObject = wheel;
    m_WheelOrder = nc::WheelOrder(wheel);
    m_PinionOrder = nc::PinionOrder(wheel);
    m_Eccentricity = nc::Eccentricity(wheel);
    m_LobeAsymmetry = nc::LobeAsymmetry(wheel);
    m_C = 1.0;
    const double e = m_Eccentricity;
    const double g = m_LobeAsymmetry;
    const double pitchLength = kPi * gf::Module(wheel) * gf::Teeth(wheel);

    // Perimeter of an ellipse with semi-major axis 1, used for a starting value of m_C. With e = 0
    // the sum is 2 pi, so module 3 and 20 teeth give 30. The loop below corrects what this
    // estimate misses.
    double sum = 0.0;
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.0; t < kTwoPi; t += 1e-4) {
        const double v = t <= kPi / g ? g * t : g * (kTwoPi - t);
        const double sv = std::sin(v);
        sum += std::sqrt(1.0 - e * e * sv * sv) * 1e-4;
    }
    m_C = pitchLength / sum;

    // The wheel's pitch perimeter becomes its order times the teeth's pitches.
    for (int round = 1;; ++round) {
        SampleCurve(m_WheelCurve, m_WheelOrder);
        double length = 0.0;
        const int count = m_WheelCurve.GetSize();
        for (int i = 0; i < count; ++i)
            length += Distance(m_WheelCurve[i], m_WheelCurve[(i + 1) % count]);
        // The perimeter grows in proportion to m_C, so dividing by the ratio of actual to wanted
        // length should settle it in one round and the next round confirms it.
        const double o = length / (pitchLength * m_WheelOrder);
        m_C /= o;
        if (round >= kMaxRounds || std::fabs(1.0 - o) <= 1e-6) break;
    }
    // The pinion takes the m_C found for the wheel, with no correction of its own.
    SampleCurve(m_PinionCurve, m_PinionOrder);
    m_PlacedCutter.RemoveAll();

    // The centre distance of the symmetric curves, whatever the asymmetry.
    m_LobeAsymmetry = 1.0;
    const double nw = m_WheelOrder;
    const double np = m_PinionOrder;
    // Outside, the wheel's nearest point meets the pinion's farthest; inside, nearest meets
    // nearest. With m_C = 30 and e = 0.3, two order 1 gears stand 21 + 39 = 60 apart. An order 2
    // ring around an order 1 pinion gives 48.94 - 21 = 27.94, and its far points give the same,
    // 66.94 - 39.
    m_WheelRadius0 = PitchRadius(0.0, nw, m_C);
    m_WheelRadiusLobe = PitchRadius(kPi / nw, nw, m_C);
    if (!gf::Planetary(wheel)) {
        m_PinionExtreme1 = PitchRadius(kPi / np, np, m_C);
        m_PinionExtreme2 = PitchRadius(0.0, np, m_C);
        m_CentreDistance = m_WheelRadius0 + m_PinionExtreme1;
    } else {
        m_PinionExtreme1 = PitchRadius(0.0, np, m_C);
        m_PinionExtreme2 = PitchRadius(kPi / np, np, m_C);
        m_CentreDistance = m_WheelRadius0 - m_PinionExtreme1;
    }
    // Put back because the cutting that follows reads its radii from the asymmetric curve.
    m_LobeAsymmetry = g;
    m_PinionCentre = GLPoint(m_CentreDistance, 0.0, 0.0, 0.0);
    m_WheelCentre = GLPoint();
}

// Chord length of one turn. The set-up uses it to size the spiral and CutTeeth to know where the
// stations end, so both work with the same measure.
double CNonCircEngine::SpiralLength() const
{
    double sum = 0.0;
    GLPoint prev(m_SpiralA, 0.0, 0.0, 0.0);
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.001; t < kTwoPi; t += 0.001) {
        const double r = m_SpiralA * std::exp(m_SpiralK * t);
        const GLPoint p(r * std::cos(t), r * std::sin(t), 0.0, 0.0);
        sum += Distance(prev, p);
        prev = p;
    }
    return sum;
}

void CNonCircEngine::SetupLogSpiral(C3DObject* wheel)
{
    m_CurveKind = 2;
    m_pObject = wheel;
    const double m = gf::Module(wheel);
    const double n = gf::Teeth(wheel);
    m_SpiralA = (n + 0.5) * m * 0.5;
    // For the spiral the record's curve scale field holds the growth rate of the exponent, not a
    // size.
    m_SpiralK = nc::CurveScale(wheel);
    // The length is proportional to A: sound input ends in the second round.
    for (int round = 1; round <= kMaxRounds; ++round) {
        const double ratio = SpiralLength() / (n * kPi * m);
        // A ratio that is not finite must not be divided into A, since every later radius would be
        // lost with it.
        if (!std::isfinite(ratio) || std::fabs(1.0 - ratio) < 1e-5) break;
        m_SpiralA /= ratio;
    }
}

// Builds a rotor from cycloids traced by a circle of radius rho on the pitch circle: hypocycloids
// form the valleys, epicycloids the lobes. For R = 30 and two lobes rho is 7.5, so the tip lies at
// 45 and the valley at 15, which together fill the centre distance of 60.
void CNonCircEngine::SetupRoots(C3DObject* wheel)
{
    m_WheelCurve.RemoveAll();
    m_PinionCurve.RemoveAll();
    m_CurveKind = 3;
    m_pObject = wheel;
    const double R = gf::Module(wheel) * gf::Teeth(wheel) * 0.5;
    gf::ReferencePitchRadius(wheel) = R;
    gf::PitchRadius(wheel) = R;
    m_RootsR = R;
    const double lobes = nc::Order(wheel);
    const double rho = R / (2.0 * lobes);
    m_RootsRho = rho;
    // One lobe with its valley spans four of these angles. At phi and 3 phi both kinds of cycloid
    // pass through radius R, so the arcs meet there.
    const double phi = kPi / (2.0 * lobes);

    auto hypo = [&](double t) {
        const double k = (R - rho) / rho;
        return GLPoint((R - rho) * std::cos(t) - rho * std::cos(k * t),
                       (R - rho) * std::sin(t) + rho * std::sin(k * t), 0.0, 0.0);
    };
    auto epi = [&](double t) {
        const double k = (R + rho) / rho;
        return GLPoint((R + rho) * std::cos(t) + rho * std::cos(k * t),
                       (R + rho) * std::sin(t) + rho * std::sin(k * t), 0.0, 0.0);
    };
    auto arc = [&](double from, double to, auto shape) {
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double t = from; t < to; t += m_AngularStep) m_WheelCurve.Add(shape(t));
    };
    // Four separate arcs, because each one starts exactly on its first angle; that puts a sample
    // on the tip at 2 phi.
    arc(0.0, phi, hypo);
    arc(phi, 2.0 * phi, epi);
    arc(2.0 * phi, 3.0 * phi, epi);
    arc(3.0 * phi, 4.0 * phi, hypo);

    // Taken before the copies are added, so that just the first lobe is turned and repeated.
    const int lobe = m_WheelCurve.GetSize();
    for (int j = 1; j < lobes; ++j) {
        for (int i = 0; i < lobe; ++i) m_WheelCurve.Add(Turn(m_WheelCurve[i], j * kTwoPi / lobes));
    }
    m_PinionCurve.Copy(m_WheelCurve);
    m_CentreDistance = 2.0 * gf::PitchRadius(wheel);
    gf::TipRadius(wheel) = R + 2.0 * rho;
}

void CNonCircEngine::ApplyWheelCurve(C3DObject* obj)
{
    if (m_CurveKind == 2) {
        // The outline goes to m_pObject, which the spiral's set-up pointed at the wheel, so obj
        // has to be that same record.
        BuildLogSpiralOutline(false);
        return;
    }
    const double unit = Unit();
    const double m = gf::Module(obj);
    CArray<GLPoint>& out = gf::Outline(obj);
    out.RemoveAll();
    for (int i = 0; i < m_WheelCurve.GetSize(); ++i) {
        const GLPoint& p = m_WheelCurve[i];
        out.Add(GLPoint(p.x / unit, p.y / unit, 0.0, 0.0));
    }
    if (m_CurveKind == 3) {
        gf::TipRadius(obj) = 2.0 * m_RootsRho + m_RootsR;
        gf::PitchRadius(obj) = m_RootsR;
        gf::RootRadius(obj) = m_RootsR;
    } else {
        // With no eccentricity the curve is a circle of this radius; otherwise it serves as the
        // nominal size.
        gf::PitchRadius(obj) = nc::Order(obj) * m_C;
        gf::RootRadius(obj) = nc::Order(obj) * m_C;
        gf::TipRadius(obj) = 1.25 * m + nc::Order(obj) * m_C;
    }
    nc::CurveScale(obj) = m_C;
    gf::Addendum(obj) = m;
    gf::Dedendum(obj) = 1.25 * m;
}

void CNonCircEngine::ApplyPinionCurve(C3DObject* obj)
{
    if (m_CurveKind == 2) {
        // The spiral's outline is written through m_pObject, so that must point at the pinion
        // first.
        m_pObject = obj;
        BuildLogSpiralOutline(true);
        return;
    }
    const double unit = Unit();
    const double m = gf::Module(obj);
    CArray<GLPoint>& out = gf::Outline(obj);
    out.RemoveAll();
    for (int i = 0; i < m_PinionCurve.GetSize(); ++i) {
        const GLPoint& p = m_PinionCurve[i];
        out.Add(GLPoint(p.x / unit, p.y / unit, 0.0, 0.0));
    }
    obj->m_Position = m_PinionCentre;
    nc::CurveScale(obj) = m_C;
    gf::Addendum(obj) = m;
    gf::Dedendum(obj) = 1.25 * m;
    gf::PitchRadius(obj) = nc::Order(obj) * m_C;
    gf::RootRadius(obj) = nc::Order(obj) * m_C;
    gf::TipRadius(obj) = 1.25 * m + nc::Order(obj) * m_C;
    if (m_CurveKind == 3) {
        gf::TipRadius(obj) = 2.0 * m_RootsRho + m_RootsR;
        gf::PitchRadius(obj) = m_RootsR;
        gf::RootRadius(obj) = m_RootsR;
    }
    // The elliptical set-up empties the placed cutter, so right after it this clears the record's
    // extra points.
    obj->m_ExtraPoints.Copy(m_PlacedCutter);
}

// Both gears of a pair get the same spiral. Its smallest radius faces the other's largest: a rate
// of 0.1 with a length of 188.5 runs from 21.45 to 40.20, giving a centre distance of 61.65.
void CNonCircEngine::BuildLogSpiralOutline(bool place)
{
    C3DObject* o = m_pObject;
    if (!o) return;
    const double unit = Unit();
    const double m = gf::Module(o);
    const double rMax = m_SpiralA * std::exp(kTwoPi * m_SpiralK);
    gf::Dedendum(o) = 1.25 * m;
    gf::Addendum(o) = m;
    nc::MinRadius(o) = m_SpiralA;
    gf::PitchRadius(o) = rMax;
    gf::RootRadius(o) = rMax - 1.25 * m;
    gf::TipRadius(o) = rMax + 1.25 * m;
    CArray<GLPoint>& out = gf::Outline(o);
    out.RemoveAll();
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.0; t < kTwoPi; t += 0.01) {
        const double r = m_SpiralA * std::exp(m_SpiralK * t);
        out.Add(GLPoint(r * std::cos(t) / unit, r * std::sin(t) / unit, 0.0, 0.0));
    }
    // Position and centre distance stay in millimetres in either unit mode; the outline alone is
    // divided.
    if (place) o->m_Position = GLPoint(m_SpiralA + rMax, 0.0, 0.0, 0.0);
    nc::CentreDistance(o) = m_SpiralA + rMax;
}

// Builds the cutter tooth, pointing down at x = 0, and the stock left standing on either side of
// it. The addendum and dedendum stored here replace the earlier ones, and TrimTips and the
// spiral's root arc read them later.
void CNonCircEngine::BuildRackCutter(double /*unused*/)
{
    C3DObject* o = m_pObject;
    if (!o) return;
    const double m = gf::Module(o);
    const double t = std::tan(gf::PressureAngle(o) * kPi / 180.0);
    double a1 = 1.05 * m;
    double a2 = gf::HeightFactor(o) * 1.25 * m;
    // On a ring the deep and shallow sides change places, and the height factor is not applied.
    if (gf::Planetary(o)) {
        a1 = 1.25 * m;
        a2 = 1.05 * m;
    }
    gf::Addendum(o) = a1;
    gf::Dedendum(o) = a2;
    const double s = gf::Shift(o) * m;
    // Half the cutter's width at its pitch line. Module 3 and a factor of 0.5 give 2.356, so the
    // whole tooth takes 4.712 of the 9.425 mm pitch.
    const double w = gf::ToothWidthFactor(o) * 2.0 * m * kPi / 4.0;

    auto fill = [](CArray<GLPoint>& shape, std::initializer_list<GLPoint> pts) {
        shape.RemoveAll();
        for (const GLPoint& p : pts) shape.Add(p);
    };
    fill(m_CutterTooth, {{-w - t * a1, s + a1},
                         {t * a2 - w, s - a2},
                         {w - t * a2, s - a2},
                         {w + t * a1, s + a1},
                         {w + t * a1, s + a1 + 50.0},
                         {-w - t * a1, s + a1 + 50.0},
                         {-w - t * a1, s + a1}});
    fill(m_LeftHalfTooth, {{-2.0 * w, a1 - s},
                           {-w - t * a1, a1 - s},
                           {t * a2 - w, -a2 - s},
                           {0.0, -a2},
                           {0.0, -4.0 * w},
                           {-2.0 * w, -4.0 * w},
                           {-2.0 * w, a1 - s}});
    fill(m_RightHalfTooth, {{2.0 * w, a1 - s},
                            {2.0 * w, -4.0 * w},
                            {0.0, -4.0 * w},
                            {0.0, -a2},
                            {w - t * a2, -a2 - s},
                            {w + t * a1, a1 - s},
                            {2.0 * w, a1 - s}});
}

// A slab whose upper edge lies at the cutter's shoulder, so BuildRackCutter has to run before it.
void CNonCircEngine::BuildBlank()
{
    const double y0 = m_CutterTooth.GetSize() > 0 ? m_CutterTooth[0].y : 0.0;
    m_Blank.RemoveAll();
    m_Blank.Add(GLPoint(-100.0, y0));
    m_Blank.Add(GLPoint(100.0, y0));
    m_Blank.Add(GLPoint(100.0, -200.0));
    m_Blank.Add(GLPoint(-100.0, -200.0));
    m_Blank.Add(GLPoint(-100.0, y0));
}

// Moves theta on until the running length reaches the target. The target counts from the start of
// the curve, not from the last station, and theta and length carry over between calls, so targets
// must rise from call to call.
bool CNonCircEngine::WalkArcLength(double target, double n, double& theta, double& length) const
{
    if (target == 0.0) return true;
    if (!std::isfinite(target)) return false;
    const double start = theta;
    GLPoint p = CurvePoint(theta, n);
    double step = 0.1;
    for (;;) {
        const double next = theta + step;
        const GLPoint q = CurvePoint(next, n);
        const double chord = Distance(p, q);
        if (!std::isfinite(chord)) return false;
        if (length + chord > std::fabs(target)) {
            // An overshooting step is halved and tried again, and it stays small for the rest of
            // the call. On a radius of 30 with a target of 4.712, steps of 0.1 and 0.05 bring the
            // length to 4.499, and ever finer ones close the gap to 1e-5.
            step *= 0.5;
            if (step == 0.0) {
                theta = 0.0;
                return true;
            }
            continue;
        }
        length += chord;
        theta = next;
        p = q;
        if (target - length < 1e-5) return true;
        // A curve that does not grow (radius 0) never gets there.
        if (theta - start > 2.0 * kTwoPi) return false;
    }
}

// Rolls the cutter's pitch line along the curve to one side of the station and clips the workpiece
// at each position. The workpiece stays fixed in a frame with the station at the origin and the
// outward normal along +y, so the cutter's positions are turned into that frame.
void CNonCircEngine::Roll(ClipperLib::Paths& subject, double theta0, double halfPitch,
                          int direction)
{
    C3DObject* o = m_pObject;
    const double n = nc::Order(o);
    const double minStep = gf::Module(o) * m_MinCutStep;
    const GLPoint a = CurvePoint(theta0, n);
    const double phi0 = theta0 + TangentAngle(theta0, n, m_C) - kHalfPi;
    const double aLength = std::hypot(a.x, a.y);
    const CArray<GLPoint>& half = direction > 0 ? m_LeftHalfTooth : m_RightHalfTooth;

    GLPoint prev = a;
    double rolled = 0.0;
    bool first = true;
    double theta = theta0;
    // Two turns without rolling far enough: the curve is degenerate.
    for (int steps = 0; steps < static_cast<int>(2.0 * kTwoPi / kRollStep); ++steps) {
        theta += direction * kRollStep;
        if (direction > 0 && theta > kTwoPi) theta -= kTwoPi;
        const GLPoint p = CurvePoint(theta, n);
        const double psi = TangentAngle(theta, n, m_C);
        const double phi = theta + psi - kHalfPi;
        const double chord = Distance(p, prev);
        if (!std::isfinite(chord)) return;
        // Clipping is the costly part, so steps too close to the last cut are passed over while
        // the chord keeps growing. At radius 30 a roll step moves 0.15 mm, so module 3 with factor
        // 0.2 cuts on every fifth one. The first step always cuts.
        if (chord < minStep && !first) continue;
        prev = p;
        rolled += chord;
        first = false;
        const GLPoint tangent(std::cos(theta + psi), std::sin(theta + psi));
        // Rolling without slip: the cutter's centre lies as far back along the tangent as the
        // contact point has advanced.
        const GLPoint q(p.x - direction * rolled * tangent.x, p.y - direction * rolled * tangent.y);
        const double delta = phi - phi0;
        const GLPoint v = Turn(GLPoint(q.x - a.x, q.y - a.y), kHalfPi - phi0);
        // On a circle the cutter's centre moves outwards and material is removed. Where the curve
        // draws in faster than that, the centre comes nearer the axis than the station, and the
        // half tooth is added as material instead.
        const bool unite = aLength > std::hypot(q.x, q.y);
        const CArray<GLPoint>& shape = unite ? half : m_CutterTooth;
        m_PlacedCutter.RemoveAll();
        for (int i = 0; i < shape.GetSize(); ++i) {
            const GLPoint r = Turn(shape[i], delta);
            m_PlacedCutter.Add(GLPoint(r.x + v.x, r.y + v.y, 0.0, 0.0));
        }
        m_Clipper.Clear();
        m_Clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        ClipperLib::Paths result;
        if (unite) {
            ClipperFromPoints(m_Clipper, m_PlacedCutter, ClipperLib::ptSubject, true);
            m_Clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero,
                              ClipperLib::pftNonZero);
        } else {
            ClipperFromPoints(m_Clipper, m_PlacedCutter, ClipperLib::ptClip, true);
            m_Clipper.Execute(ClipperLib::ctDifference, result, ClipperLib::pftNonZero,
                              ClipperLib::pftNonZero);
        }
        // The result becomes the workpiece of the next position, so the cuts build up.
        subject.swap(result);
        // Three quarters of a pitch to each side, 7.07 mm for module 3, and both directions
        // together cover more than the space.
        if (rolled > 1.5 * halfPitch) return;
    }
}

// Notches a fresh blank with the cutter at the station, rolls to both sides and appends the
// finished profile to the outline. Spaces must be cut in order of rising angle, because the
// outline is just their profiles strung together.
void CNonCircEngine::CutSpace(double theta0, double halfPitch)
{
    C3DObject* o = m_pObject;
    const bool halfSpace = (m_FirstSpace || m_LastSpace) && m_CurveKind == 2;
    BuildRackCutter(1.0);
    BuildBlank();
    const double n = nc::Order(o);
    const double m = gf::Module(o);
    const GLPoint a = CurvePoint(theta0, n);
    const double phi0 = theta0 + TangentAngle(theta0, n, m_C) - kHalfPi;

    m_Clipper.Clear();
    ClipperLib::Paths subject;
    if (ClipperFromPoints(m_Clipper, m_Blank, ClipperLib::ptSubject, true) &&
        ClipperFromPoints(m_Clipper, m_CutterTooth, ClipperLib::ptClip, true)) {
        ClipperLib::Paths result;
        m_Clipper.Execute(ClipperLib::ctDifference, result, ClipperLib::pftNonZero,
                          ClipperLib::pftNonZero);
        subject = Largest(result);
    }
    if (subject.empty()) return;
    Roll(subject, theta0, halfPitch, 1);
    Roll(subject, theta0, halfPitch, -1);

    const ClipperLib::Paths kept = Largest(subject);
    if (kept.empty()) return;
    PointsFromClipper(kept[0], m_Workpiece);
    // Points more than a pitch away belong to the blank's edges, not to the space. The blank's
    // corners at 100 mm drop out here as long as the pitch is below that.
    for (int i = 0; i < m_Workpiece.GetSize();) {
        if (m_Workpiece[i].x < -kPi * m || m_Workpiece[i].x > kPi * m)
            m_Workpiece.RemoveAt(i);
        else
            ++i;
    }
    const double unit = Unit();
    CArray<GLPoint>& out = gf::Outline(o);
    for (int i = 0; i < m_Workpiece.GetSize(); ++i) {
        const GLPoint& p = m_Workpiece[i];
        // Negative x lies towards growing angle. A spiral's first space keeps that side and its
        // last space the other, since the outline does not run on across the step between its
        // ends.
        if (halfSpace && m_FirstSpace && !(p.x < 0.0)) continue;
        if (halfSpace && m_LastSpace && !(p.x > 0.0)) continue;
        // Undoes the turn made in Roll, so the profile stands on the curve again.
        const GLPoint r = Turn(p, phi0 - kHalfPi);
        out.Add(GLPoint((a.x + r.x) / unit, (a.y + r.y) / unit, 0.0, 0.0));
    }
}

// Intersects the outline with the pitch curve raised by 0.99 of the addendum, which removes what
// the flat blank left above the teeth. For module 3 on an external gear the lift is 3.12 mm.
void CNonCircEngine::TrimTips()
{
    C3DObject* o = m_pObject;
    const double unit = Unit();
    const double n = nc::Order(o);
    const double lift = 0.99 * gf::Addendum(o);
    m_TrimBoundary.RemoveAll();
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.0; t < kTwoPi; t += 0.01) {
        GLPoint p = CurvePoint(t, n);
        if (m_CurveKind == 1) {
            const double phi = t + TangentAngle(t, n, m_C) - kHalfPi;
            p.x += lift * std::cos(phi);
            p.y += lift * std::sin(phi);
        }
        m_TrimBoundary.Add(GLPoint(p.x / unit, p.y / unit, 0.0, 0.0));
    }
    if (m_CurveKind != 1) {
        CDecorate offset;
        // The boundary has already been divided by the unit, so the lift has to be as well.
        offset.OffsetContour(m_TrimBoundary, lift / unit);
    }

    CArray<GLPoint>& out = gf::Outline(o);
    m_Clipper.Clear();
    ClipperLib::Paths result;
    if (ClipperFromPoints(m_Clipper, m_TrimBoundary, ClipperLib::ptSubject, true) &&
        ClipperFromPoints(m_Clipper, out, ClipperLib::ptClip, true)) {
        m_Clipper.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftNonZero,
                          ClipperLib::pftNonZero);
    }
    // The old outline goes in any case: if a polygon was not accepted, the result is empty and so
    // is the outline.
    out.RemoveAll();
    CArray<GLPoint> pts;
    for (const ClipperLib::Path& path : result) {
        PointsFromClipper(path, pts);
        out.Append(pts);
    }
    if (m_CurveKind == 2 && result.size() == 1) StartOnTheRootAtZero(out);
}

void CNonCircEngine::StartOnTheRootAtZero(CArray<GLPoint>& out)
{
    // The clipper starts its result anywhere; a spiral's outline runs from
    // its root at angle 0 round to the closing point, so that is put first
    // again: of the root arc's points (the smallest radius, to the clipper's
    // grid), the one nearest angle 0.
    const int count = out.GetSize();
    if (count < 2) return;
    double rMin = HUGE_VAL;
    for (int i = 0; i < count; ++i) rMin = std::min(rMin, std::hypot(out[i].x, out[i].y));
    int first = 0;
    double best = HUGE_VAL;
    for (int i = 0; i < count; ++i) {
        // The margin lets points moved slightly by the clipper still count as root: with a
        // smallest radius of 20, up to 20.002.
        if (std::hypot(out[i].x, out[i].y) > rMin * (1.0 + 1e-4)) continue;
        const double a = std::fabs(std::atan2(out[i].y, out[i].x));
        if (a < best) {
            best = a;
            first = i;
        }
    }
    CArray<GLPoint> turned;
    turned.SetSize(count);
    // The points keep their cyclic order: with five points and first = 3 they come out as 3, 4, 0,
    // 1, 2.
    for (int i = 0; i < count; ++i) turned[i] = out[(first + i) % count];
    out.Copy(turned);
}

// Replaces the outline with a toothed one. The phase is the distance along the curve from angle 0
// to the centre of the first space. Stations follow at half pitches: even ones are spaces, odd
// ones the tooth centres between them.
void CNonCircEngine::CutTeeth(C3DObject* obj, double phase)
{
    m_pObject = obj;
    CArray<GLPoint>& out = gf::Outline(obj);
    out.RemoveAll();
    const double n = nc::Order(obj);
    const double m = gf::Module(obj);
    const bool spiral = m_CurveKind == 2;
    double halfPitch = (kPi * m * gf::Teeth(obj) * n) / (n * gf::Teeth(obj)) * 0.5;
    m_StationAngles.RemoveAll();

    double spiralLength = 0.0;
    if (spiral) {
        spiralLength = SpiralLength();
        // A spiral's tooth count follows from its length, so a high count keeps the limit out of
        // the way until the stations are known. A length of 188.5 at module 3 gives 40 or 41
        // stations, and halving yields 20 either way.
        gf::Teeth(obj) = 999;
        halfPitch = m * kPi * 0.5;
    }
    const double limit = n * gf::Teeth(obj) * 2.0;
    double theta = 0.0;
    double length = 0.0;
    for (int i = 0; i < limit; ++i) {
        if (spiral && !(i * halfPitch <= spiralLength)) break;
        // If the curve cannot be walked further, the stations found so far are still used.
        if (!WalkArcLength(i * halfPitch + phase, n, theta, length)) break;
        m_StationAngles.Add(theta);
    }
    const int stations = m_StationAngles.GetSize();
    if (spiral) gf::Teeth(obj) = stations / 2;
    // With no station the outline stays empty.
    if (stations == 0) return;

    const double firstAngle = m_StationAngles[0];
    m_LastSpace = 0;
    m_FirstSpace = 1;
    const int spaceLimit = static_cast<int>(std::ceil(n * gf::Teeth(obj) * 2.0));
    const int end = std::min(spaceLimit, stations);
    const int spaces = (end + 1) / 2;
    int lastCut = 0;
    for (int i = 0; i < end; i += 2) {
        // With 20 teeth at order 1 the last space starts at station 38, since 38 + 2 reaches 40.
        if (spiral && i + 2 >= n * gf::Teeth(obj) * 2.0) m_LastSpace = 1;
        CutSpace(m_StationAngles[i], halfPitch);
        lastCut = i;
        m_FirstSpace = 0;
        // Called while the outline is still growing and untrimmed, so a display sees the raw
        // spaces.
        if (m_OnSpaceCut) m_OnSpaceCut(i / 2 + 1, spaces);
    }

    if (spiral) {
        const double lastAngle = m_StationAngles[lastCut];
        for (int i = 0; i < out.GetSize();) {
            double a = std::atan2(out[i].y, out[i].x);
            if (a < 0.0) a += kTwoPi;
            // Drops what the end spaces left outside the first and last cut, making room for the
            // root arc and the closing point.
            if (a <= firstAngle || a >= lastAngle)
                out.RemoveAt(i);
            else
                ++i;
        }
        const double unit = Unit();
        const double dedendum = gf::Dedendum(obj);
        // The arc keeps the root radius of the first station down to angle 0, although the spiral
        // itself still shrinks on that stretch.
        const double rootRadius = m_SpiralA * std::exp(m_SpiralK * firstAngle) - dedendum;
        CArray<GLPoint> arc;
        // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
        for (double t = firstAngle; t >= 0.0; t -= 0.001)
            arc.Add(GLPoint(rootRadius * std::cos(t) / unit, rootRadius * std::sin(t) / unit, 0.0,
                            0.0));
        // Built from the first station back to 0 and put in front, nearest 0 first.
        CArray<GLPoint> front;
        for (int i = arc.GetSize() - 1; i >= 0; --i) front.Add(arc[i]);
        front.Append(out);
        out.Copy(front);
        // Just short of a full turn, so the closing point stays at the end of the turn and does
        // not fold back to angle 0.
        constexpr double kEnd = 6.2831852076;
        const double r = m_SpiralA * std::exp(m_SpiralK * kEnd) - dedendum;
        out.Add(GLPoint(r * std::cos(kEnd) / unit, r * std::sin(kEnd) / unit, 0.0, 0.0));
    }
    // Comes last because it needs the whole outline and the addendum stored by the cutter.
    TrimTips();
}
