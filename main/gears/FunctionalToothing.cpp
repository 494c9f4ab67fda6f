/*
 * Cuts teeth along a non-circular pitch curve by rolling a rack cutter over it. ToothObject spaces
 * positions half a pitch apart by arc length, and GenerateToothSpace shapes every second one in a
 * local frame whose y axis points out of the gear. Roll makes the cuts to both sides, and
 * FinishToothSpace orders the points before they join the outline. Finally the outline is trimmed
 * to a curve lifted from the pitch curve. The target gear, the templates and one Clipper object
 * are shared state, so the target must be set first and the Clipper cleared before each use.
 */
#include "main/gears/FunctionalToothing.h"

#include <algorithm>
#include <cmath>

#include "main/gears/FunctionalFields.h"
#include "main/geometry/ClipperBridge.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace gf = tessarin::gearfields;
namespace fn = tessarin::functional;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;
// In radians, about 1257 steps to a turn. The limit on roll steps comes to 2513, two turns.
constexpr double kRollStep = 0.005;
// A roll or walk that has gone round this often without getting there is on
// a curve that does not grow.
constexpr int kMaxRollSteps = static_cast<int>(2.0 * kTwoPi / kRollStep);
constexpr int kMaxWalkSteps = 400000;

GLPoint Turn(const GLPoint& p, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    return GLPoint(p.x * c - p.y * s, p.x * s + p.y * c, 0.0, 0.0);
}

double Length(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

// Clipper gives holes a negative area, so they are passed over. An empty list also yields 0, so
// callers must check for that before indexing.
size_t LargestIndex(const ClipperLib::Paths& paths)
{
    size_t best = 0;
    double bestArea = 0.0;
    for (size_t i = 0; i < paths.size(); ++i) {
        const double a = ClipperLib::Area(paths[i]) / 16384.0;
        if (a > bestArea) {
            bestArea = a;
            best = i;
        }
    }
    return best;
}

void Fill(CArray<GLPoint>& shape, std::initializer_list<GLPoint> pts)
{
    shape.RemoveAll();
    for (const GLPoint& p : pts) shape.Add(p);
}

}  // namespace

CFunctionalToothing::CFunctionalToothing() : m_Clipper(0) {}

double CFunctionalToothing::Unit() const
{
    return g_bMetric ? 1.0 : 25.4;
}

// Lays out the cutter in drawing units with its tip pointing down into the gear. For module 2,
// width 0.5, 20 degrees, full height and no shift, d is 1.571, the tip 2.5 deep and 0.661 to
// either side, the upper end 2.1 high and 2.335 to either side. Reads the gear's module, so it
// must run again when that changes.
void CFunctionalToothing::BuildCutterTemplates()
{
    C3DObject* o = m_pTarget;
    if (!o) return;
    const double m = gf::Module(o);
    const double t = std::tan(gf::PressureAngle(o) * kPi / 180.0);
    const double unit = Unit();
    double ha = gf::HeightFactor(o) * 1.25 * m, hf = 1.05 * m;
    // A planetary gear has its teeth and gaps the other way round, so the two heights change
    // places.
    if (gf::Planetary(o)) {
        ha = 1.05 * m;
        hf = 1.25 * m;
    }
    ha /= unit;
    hf /= unit;
    const double s = gf::Shift(o) * m / unit;
    const double d = gf::ToothWidthFactor(o) * 2.0 * m * 0.78539816345 / unit;
    // Written to the gear because BuildTipCurve and the closing arc take the tooth height from
    // there.
    gf::Addendum(o) = hf;
    Fill(m_Cutter, {{-d - t * hf, s + hf},
                    {t * ha - d, s - ha},
                    {d - t * ha, s - ha},
                    {d + t * hf, s + hf},
                    {d + t * hf, s + hf + 50.0},
                    {-d - t * hf, s + hf + 50.0},
                    {-d - t * hf, s + hf}});
    // The half cutters take the shift the other way, their tip centre none.
    Fill(m_LeftCutter, {{-2.0 * d, 1.4 * (hf - s)},
                        {-d - t * hf, hf - s},
                        {t * ha - d, -ha - s},
                        {0.0, -ha},
                        {0.0, -2.0 * d},
                        {-2.0 * d, -2.0 * d},
                        {-2.0 * d, 1.4 * (hf - s)}});
    Fill(m_RightCutter, {{2.0 * d, hf - s},
                         {2.0 * d, -4.0 * d},
                         {0.0, -4.0 * d},
                         {0.0, -ha},
                         {d - t * ha, -ha - s},
                         {d + t * hf, hf - s},
                         {2.0 * d, hf - s}});
}

// Needs m_Cutter filled. The stock reaches one and a half times as high as the cutter's shoulder,
// so with a positive shoulder height the first cut opens it at the top.
void CFunctionalToothing::BuildBlank()
{
    const double y1 = 1.5 * m_Cutter[0].y;
    Fill(m_Blank, {{-100.0, y1}, {100.0, y1}, {100.0, -200.0}, {-100.0, -200.0}, {-100.0, y1}});
}

// Turns the template about its own origin before moving it; the other order would swing the offset
// round as well.
void CFunctionalToothing::PlaceCutter(const CArray<GLPoint>& cutter, double beta,
                                      const GLPoint& offset)
{
    const double c = std::cos(beta), s = std::sin(beta);
    m_PlacedCutter.RemoveAll();
    for (int i = 0; i < cutter.GetSize(); ++i) {
        const GLPoint& p = cutter[i];
        m_PlacedCutter.Add(
            GLPoint(p.x * c - p.y * s + offset.x, p.x * s + p.y * c + offset.y, p.z, p.w));
    }
}

// Walks along the curve, adding up chords until covered reaches target, and returns the angle.
// target is the total length and not an increment, so the caller passes covered and the last angle
// on from call to call. The step starts at 0.1 radian and is halved whenever it would overshoot,
// which brings the walk to within 1e-5.
double CFunctionalToothing::Walk(double target, double b, double& covered, int direction) const
{
    const CPitchCurve& curve = m_pTarget->m_PitchCurve;
    while (b > kTwoPi) b -= kTwoPi;
    while (b < 0.0) b += kTwoPi;
    if (std::isnan(target)) return b;
    auto at = [&](double angle) {
        const double r = curve.RadiusAt(angle, true);
        return GLPoint(r * std::cos(angle), r * std::sin(angle));
    };
    GLPoint p = at(b);
    double h = 0.1;
    for (int i = 0; i < kMaxWalkSteps && h > 0.0; ++i) {
        b += direction * h;
        const GLPoint q = at(b);
        const double chord = Length(GLPoint(p.x - q.x, p.y - q.y));
        if (std::fabs(target) < chord + covered) {
            b -= direction * h;
            h *= 0.5;
            continue;
        }
        covered += chord;
        if (target - covered < 1e-5) break;
        p = q;
    }
    return b;
}

void CFunctionalToothing::ToothObject(C3DObject* o, double x0)
{
    m_pTarget = o;
    const CPitchCurve& curve = o->m_PitchCurve;
    const bool pinion = fn::PinionFlag(o) != 0;
    const double order = fn::Order(o);
    const double teeth = gf::Teeth(o);
    const double p = fn::PartialTurn(o);
    double start = 0.0, end = 6.283185307179586;
    if (!pinion && p != 0.0) end = kTwoPi - p;
    // The pinion was rolled backwards from π, so its toothed range ends there. A partial turn of 5
    // gives 4.42 as the start, and from there through 2π to π is again 5 radians.
    if (pinion && p != 0.0) {
        end = kPi;
        start = (kTwoPi - p) + kPi;
    }
    const double total = curve.ArcLength(0.001, 0.0, 6.28318530718);
    const double length = curve.ArcLength(0.001, start, end) * order;
    // The curve's own length sets the pitch, so a whole number of teeth fits: 125.66 for 20 teeth
    // gives 3.1416.
    const double hp = length / (order * teeth) / 2.0;
    // An emptied curve, or no teeth, would leave the cutter waiting for a
    // rolled length that never comes.
    if (curve.m_Samples.GetSize() < 2 || !(order * teeth > 0.0) || !(length > 0.0) ||
        !std::isfinite(length) || !(hp > 0.0) || !std::isfinite(hp)) {
        ShowViewMessage("Toothing Failure.", 0);
        return;
    }
    // Cleared after the checks, so a gear that fails them keeps its outline.
    o->m_Outline.RemoveAll();
    m_StartAngle = start;
    m_EndAngle = end;
    m_HalfPitch = hp;
    m_ModuleFactor = 1.0;
    const double nominal = gf::Module(o) * kPi / 2.0 / Unit();
    // The cutter must have the pitch that the curve demands, so the gear's module is scaled before
    // the templates are rebuilt. Module 2 has a nominal half pitch of 3.1416; a measured 3.3 makes
    // it 2.101.
    if (hp != nominal) {
        m_ModuleFactor = hp / nominal;
        gf::Module(o) *= m_ModuleFactor;
        gf::DiametralPitch(o) = 25.4 / gf::Module(o);
    }
    // True when the untoothed rest of the curve has room for one more full pitch, in which case
    // the positions run past the range.
    const bool extra = 2.0 * hp + length <= total;

    m_Positions.RemoveAll();
    double covered = 0.0;
    if (!pinion) {
        const double n = order * teeth * 2.0 + (extra ? 1 : 0);
        double angle = start;
        for (int i = 0; i < n; ++i) {
            angle = Walk(i * hp + x0, angle, covered, 1);
            if (angle > end) {
                if (extra) m_Positions.Add(angle);
                break;
            }
            m_Positions.Add(angle);
        }
    } else {
        if (extra) {
            double fresh = 0.0;
            // These two lie on the other side of π from the walk below, so they are measured with
            // a length of their own. The farther one goes first to keep the list in falling order.
            m_Positions.Add(Walk(2.0 * hp, kPi, fresh, 1));
            fresh = 0.0;
            m_Positions.Add(Walk(hp, kPi, fresh, 1));
        }
        const int n = static_cast<int>(teeth * 2.0) + 2 * (extra ? 1 : 0);
        double angle = kPi;
        for (int i = 0; i < n; ++i) {
            angle = Walk(i * hp, angle, covered, -1);
            double a = angle;
            while (a < 0.0) a += kTwoPi;
            if (a < start && i > n - 4 && angle > kPi && i % 2 == 0) break;
            m_Positions.Add(angle);
        }
        // The spaces are joined in list order, so the pinion's positions must rise like the
        // wheel's. With an even count the reversal also moves π to an odd index, which leaves a
        // tooth there to face the wheel's space at angle 0.
        std::reverse(m_Positions.GetData(), m_Positions.GetData() + m_Positions.GetSize());
    }
    if (m_Positions.GetSize() == 0) {
        ShowViewMessage("Toothing Failure.", 0);
        return;
    }

    const int spaces = (m_Positions.GetSize() + 1) / 2;
    for (int i = 0; i < m_Positions.GetSize(); i += 2) {
        GenerateToothSpace(m_Positions[i], hp);
        if (m_OnSpaceCut) m_OnSpaceCut(i / 2 + 1, spaces);
    }

    CArray<GLPoint>& out = o->m_Outline;
    const int arcs = pinion ? ((start != 0.0 || end != kTwoPi) ? 1 : 0)
                            : (start != 0.0 ? 1 : 0) + (end != kTwoPi ? 1 : 0);
    for (int k = 0; k < arcs && out.GetSize() > 0; ++k) {
        // The outline is closed by an arc from its last point on to its first. The end angle is
        // raised by one turn if it lies behind, so 3.0 to -3.0 becomes 3.0 to 3.283 and the arc
        // runs forwards.
        const GLPoint last = out[out.GetSize() - 1];
        const double from = std::atan2(last.y, last.x);
        double to = std::atan2(out[0].y, out[0].x);
        if (to < from) to += kTwoPi;
        for (int j = 1; j <= 100; ++j) {
            const double t = from + (to - from) * j / 100.0;
            const double r = curve.RadiusAt(t, false) + gf::Addendum(o);
            out.Add(GLPoint(r * std::cos(t), r * std::sin(t), 0.0, 0.0));
        }
    }

    // Must follow the cutting, which writes the addendum. The intersection takes off what stands
    // above the tip curve; if either polygon can't be converted, the outline ends up empty.
    BuildTipCurve();
    m_Clipper.Clear();
    ClipperLib::Paths solution;
    if (ClipperFromPoints(m_Clipper, m_TipCurve, ClipperLib::ptSubject, true) &&
        ClipperFromPoints(m_Clipper, out, ClipperLib::ptClip, false))
        m_Clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftNonZero,
                          ClipperLib::pftNonZero);
    out.RemoveAll();
    CArray<GLPoint> pts;
    for (const ClipperLib::Path& path : solution) {
        PointsFromClipper(path, pts);
        out.Append(pts);
    }
}

// Rolls the rack from position a to one side and applies each placement to subject. The rack turns
// with the curve's normal, and its zero point q lies back along the tangent by the length rolled.
// On a circle of radius 20, a roll of 0.1 radian turns it by 0.1 and sets q back by about 2.
void CFunctionalToothing::Roll(ClipperLib::Paths& subject, double a, double hp, int direction)
{
    const CPitchCurve& curve = m_pTarget->m_PitchCurve;
    const double r0 = curve.RadiusAt(a, true);
    const double psi0 = curve.TangentAngle(a) - kHalfPi;
    const GLPoint p0(r0 * std::cos(a), r0 * std::sin(a));
    const double step = m_CutStepFactor * gf::Module(m_pTarget) / Unit();
    const CArray<GLPoint>& half = direction > 0 ? m_LeftCutter : m_RightCutter;
    double theta = a;
    double rolled = 0.0;
    GLPoint prev = p0;
    bool first = true;
    for (int k = 0; k < kMaxRollSteps; ++k) {
        theta += direction * kRollStep;
        if (direction > 0 && theta > kTwoPi) theta -= kTwoPi;
        const double r = curve.RadiusAt(theta, true);
        const double psi = curve.TangentAngle(theta) - kHalfPi;
        const GLPoint pt(r * std::cos(theta), r * std::sin(theta));
        const double chord = Length(GLPoint(pt.x - prev.x, pt.y - prev.y));
        // A curve that yields no finite point ends the roll, with the cuts made so far kept in
        // subject.
        if (!std::isfinite(chord)) return;
        // Points closer than the cutting step are passed over to save polygon work, and prev stays
        // put so that their distance still counts in the next chord.
        if (chord < step && !first) continue;
        rolled += chord;
        prev = pt;
        first = false;
        const double beta = (psi + theta) - (psi0 + a);
        const double back = psi + theta - direction * kHalfPi;
        const GLPoint q(pt.x + rolled * std::cos(back), pt.y + rolled * std::sin(back));
        const GLPoint offset = Turn(GLPoint(q.x - p0.x, q.y - p0.y), kHalfPi - (psi0 + a));
        // On a circle of radius 20, rolling 2 puts q at 20.1 from the centre, outside p0, and the
        // cutter takes stock away. Where the curve falls inwards q can come nearer than p0; then
        // the half template, shaped like the stock beside the cutter tooth, is added instead.
        const bool unite = Length(p0) > Length(q);
        PlaceCutter(unite ? half : m_Cutter, beta, offset);
        m_Clipper.Clear();
        m_Clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        ClipperLib::Paths solution;
        if (ClipperFromPoints(m_Clipper, m_PlacedCutter,
                              unite ? ClipperLib::ptSubject : ClipperLib::ptClip, true))
            m_Clipper.Execute(unite ? ClipperLib::ctUnion : ClipperLib::ctDifference, solution,
                              ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        else
            solution = subject;
        subject.swap(solution);
        // Rolling on for one and a half half-pitches, 4.71 for a half pitch of 3.14, ends this
        // side of the space.
        if (rolled > 1.5 * hp) return;
    }
}

void CFunctionalToothing::FinishToothSpace(const ClipperLib::Paths& solution)
{
    m_Workpiece.RemoveAll();
    if (solution.empty()) return;
    PointsFromClipper(solution[LargestIndex(solution)], m_Workpiece);
    // Drops what lies more than one pitch to either side, such as the blank's far corners, and
    // leaves the profile of the space. For module 2 the limit is 6.28.
    const double limit = gf::Module(m_pTarget) * kPi / Unit();
    for (int i = 0; i < m_Workpiece.GetSize();) {
        if (m_Workpiece[i].x < -limit || m_Workpiece[i].x > limit)
            m_Workpiece.RemoveAt(i);
        else
            ++i;
    }
    if (m_Workpiece.GetSize() == 0) return;
    // Clipper may begin the polygon anywhere. Starting at the rightmost point makes the profile
    // run from right to left, which is the direction of rising angle once it is turned onto the
    // gear.
    int first = 0;
    for (int i = 1; i < m_Workpiece.GetSize(); ++i)
        if (m_Workpiece[i].x > m_Workpiece[first].x) first = i;
    CArray<GLPoint> turned;
    for (int i = 0; i < m_Workpiece.GetSize(); ++i)
        turned.Add(m_Workpiece[(first + i) % m_Workpiece.GetSize()]);
    m_Workpiece.Copy(turned);
}

void CFunctionalToothing::GenerateToothSpace(double a, double hp)
{
    BuildCutterTemplates();
    BuildBlank();
    const CPitchCurve& curve = m_pTarget->m_PitchCurve;
    const double r0 = curve.RadiusAt(a, true);
    const double psi0 = curve.TangentAngle(a) - kHalfPi;
    const GLPoint p0(r0 * std::cos(a), r0 * std::sin(a));

    m_Clipper.Clear();
    ClipperLib::Paths subject;
    if (ClipperFromPoints(m_Clipper, m_Blank, ClipperLib::ptSubject, true) &&
        ClipperFromPoints(m_Clipper, m_Cutter, ClipperLib::ptClip, true)) {
        // The first cut has the cutter straight over the position. Both rolls start from this
        // notch, the second one working on what the first has left.
        ClipperLib::Paths solution;
        m_Clipper.Execute(ClipperLib::ctDifference, solution, ClipperLib::pftNonZero,
                          ClipperLib::pftNonZero);
        if (!solution.empty()) subject.push_back(solution[LargestIndex(solution)]);
    }
    if (subject.empty()) return;
    Roll(subject, a, hp, 1);
    Roll(subject, a, hp, -1);
    FinishToothSpace(subject);

    // Undoes the rotation used in Roll and turns the local y axis to the curve's outward normal.
    // At angle 0 on a circle it is -π/2, which takes y to x.
    const double turn = a + psi0 - kHalfPi;
    for (int i = 0; i < m_Workpiece.GetSize(); ++i) {
        const GLPoint q = Turn(m_Workpiece[i], turn);
        m_pTarget->m_Outline.Add(GLPoint(p0.x + q.x, p0.y + q.y, 0.0, 0.0));
    }
}

void CFunctionalToothing::BuildTipCurve()
{
    const CPitchCurve& curve = m_pTarget->m_PitchCurve;
    // The lift follows the curve's normal and not the radius, so the height stays even where the
    // curve slopes. A circle of radius 20 with an addendum of 2.1 gets a tip radius of 22.058.
    const double lift = 0.98 * gf::Addendum(m_pTarget);
    m_TipCurve.RemoveAll();
    // NOLINTNEXTLINE(clang-analyzer-security.FloatLoopCounter)
    for (double t = 0.0; t < kTwoPi; t += 0.01) {
        const double r = curve.RadiusAt(t, true);
        const double psi = curve.TangentAngle(t) - kHalfPi;
        m_TipCurve.Add(GLPoint(r * std::cos(t) + lift * std::cos(psi + t),
                               r * std::sin(t) + lift * std::sin(psi + t), 0.0, 0.0));
    }
}
