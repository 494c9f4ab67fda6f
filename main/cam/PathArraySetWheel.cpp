// The reference wheel: its tooth system, its outline by tooth form and the
// test of a wheel point against its teeth.
#include <cmath>

#include "main/cam/PathArraySet.h"
#include "main/geometry/SafeSqrt.h"

namespace {

constexpr double kPi = CPathArraySet::kPi;
constexpr double kTwoPi = CPathArraySet::kTwoPi;

// The involute function: the polar angle in radians swept from the flank's start on the base
// circle to the point where its pressure angle is a.
double Inv(double a)
{
    return std::tan(a) - a;
}

GLPoint Polar(double r, double angle)
{
    return GLPoint(r * std::cos(angle), r * std::sin(angle), 0.0, 0.0);
}

double PlanarDistance(const GLPoint& a, const GLPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Adds a single turn, so the result lies between 0 and 2 pi only for inputs from -2 pi to 2 pi;
// that is enough for what atan2 returns.
double Wrapped(double angle)
{
    return angle < 0.0 ? angle + kTwoPi : angle;
}

// Where the circle of radius r about the wheel centre meets the circle of
// radius g centred at distance rp and angle c: the one nearer q.
GLPoint NearerIntersection(double r, double rp, double g, double c, const GLPoint& q)
{
    // b is how far along direction c the chord through both intersections lies, and e is the angle
    // from c to either of them. With r = rp = 10 and g = 2, b = 196 / 20 = 9.8 and e is about 0.2
    // rad.
    const double b = (r * r + rp * rp - g * g) / (2.0 * rp);
    const double e = std::atan2(SafeSqrt(r * r - b * b), b);
    const GLPoint up = Polar(r, c + e);
    const GLPoint down = Polar(r, c - e);
    return PlanarDistance(down, q) < PlanarDistance(up, q) ? down : up;
}

}  // namespace

void CPathArraySet::Setup(double pitch, double pressureAngle, double teeth, bool metric,
                          double shift)
{
    m_PassKind = 0;
    m_Teeth = teeth;
    m_bMetric = metric;
    m_DiametralPitch = metric ? 25.4 / pitch : pitch;
    m_Module = metric ? pitch : 25.4 / pitch;
    m_PressureAngle = pressureAngle;
    m_ProfileShift = shift;
    m_AngularPitch = kTwoPi / teeth;
    // Worked in millimetres, then the lengths turned into inches.
    const double d = m_Module * teeth;
    // Metric module 2 with 20 teeth gives d = 40 and p = 6.283, so the addendum is about 2.0, the
    // dedendum about 2.31, the outside diameter about 44 and the root diameter about 35.37.
    const double p = d / teeth * kPi;
    const double add = p * 0.3183;
    const double ded = p * 0.3683;
    const double inch = metric ? 1.0 : 25.4;
    m_CircularPitch = p / inch;
    m_CircularPitchCopy = p / inch;
    m_WholeDepth = (add + ded) / inch;
    m_PitchDiameter = d / inch;
    m_PitchDiameterMM = d;
    m_RootDiameter = (d - 2.0 * ded) / inch;
    m_BaseDiameter = d * std::cos(pressureAngle * kPi / 180.0) / inch;
    m_OutsideDiameter = (d + 2.0 * add) / inch;
    m_OutsideRadius = (d + 2.0 * add) / 2.0 / inch;
    m_Addendum = add / inch;
    m_Dedendum = ded / inch;
}

double CPathArraySet::HalfToothAngle(int form, double r, bool signedTip) const
{
    const double rp = m_PitchDiameter / 2.0;
    const double invAlpha = Inv(m_PressureAngle * kPi / 180.0);
    // Below the base circle (form 0) or the pitch circle (form 2) the flanks
    // run radially; written without r so that the centre has a width too.
    if (r < (form == 2 ? rp : m_BaseDiameter / 2.0)) return (kPi / m_Teeth + 2.0 * invAlpha) / 2.0;
    if (form != 2) {
        // At the base circle phi is 0 and the width equals that of the radial part, so the flank
        // has no step there. At the pitch circle phi is the pressure angle and pi / (2 * teeth)
        // remains, which makes tooth and gap equally wide.
        const double phi = std::acos(m_BaseDiameter / 2.0 / r);
        return (kPi / m_Teeth - 2.0 * (Inv(phi) - invAlpha)) / 2.0;
    }
    const double c = rp / 2.0;
    const double s = 2.0 * c * std::sin(3.0 * std::acos((r - rp) / (3.0 * c)));
    // The inside test needs the size, because a negative half angle would put left above right and
    // read as a tooth straddling angle 0.
    return (signedTip ? s : std::fabs(s)) / (2.0 * r);
}

void CPathArraySet::BuildReferenceWheel(CArray<GLPoint>& output)
{
    // The form builders only append, so old points must go here; an unknown form leaves the output
    // empty.
    output.RemoveAll();
    switch (m_ToothForm) {
        case 0:
            BuildWheelForm0(output);
            break;
        case 1:
            BuildRoundToothWheel(output);
            break;
        case 2:
            BuildWheelForm2(output);
            break;
        default:
            break;
    }
}

namespace {

void FlankLevels(const CPathArraySet& w, int form, CArray<GLPoint>& output)
{
    const double ro = w.m_OutsideRadius;
    const double rr = w.m_RootDiameter / 2.0;
    // Written as negations so that a NaN is refused too.
    if (!(ro > rr) || !(w.m_Teeth >= 1.0)) return;
    const double step = (ro - rr) / 40.0;
    for (double r = rr; r < ro; r += step) {
        const double theta = w.HalfToothAngle(form, r, true);
        for (int k = 0; k < w.m_Teeth; ++k) {
            const double c = k * kTwoPi / w.m_Teeth;
            output.Add(Polar(r, c - theta));
            output.Add(Polar(r, c + theta));
        }
    }
}

}  // namespace

void CPathArraySet::BuildWheelForm0(CArray<GLPoint>& output)
{
    FlankLevels(*this, 0, output);
}

void CPathArraySet::BuildWheelForm2(CArray<GLPoint>& output)
{
    FlankLevels(*this, 2, output);
}

void CPathArraySet::BuildRoundToothWheel(CArray<GLPoint>& output)
{
    if (!(m_Teeth >= 1.0)) return;
    const double rp = m_PitchDiameter / 2.0;
    // With this radius the ends of a semicircle lie on the rays a quarter pitch either side of its
    // centre, so tooth and gap arcs meet there, up to the sampling step. With 20 teeth and rp =
    // 20, g = 20 * tan(4.5 degrees), about 1.574.
    const double g = rp * std::tan(kPi / (2.0 * m_Teeth));
    for (int k = 0; k < m_Teeth; ++k) {
        const double h = k * kTwoPi / m_Teeth;
        const GLPoint tooth = Polar(rp, h);
        for (double t = h - kPi / 2.0; t < h + kPi / 2.0; t += 0.01)
            output.Add(tooth + Polar(g, t));
        const double c = h - kPi / m_Teeth;
        const GLPoint gap = Polar(rp, c);
        // Runs clockwise through the side facing the wheel centre, so the gap bulges inwards where
        // the tooth bulges outwards.
        for (double t = c - kPi / 2.0; t > c - 3.0 * kPi / 2.0; t -= 0.01)
            output.Add(gap + Polar(g, t));
    }
}

bool CPathArraySet::IsInsideTooth(double r, double v)
{
    // Cleared before each test so that a flank point left by an earlier hit is not taken for this
    // one's.
    m_bFlankSet = false;
    switch (m_ToothForm) {
        case 0:
        case 2:
            return IsInsideInvoluteTooth(r, v);
        case 1:
            return IsInsideRoundTooth(r, v);
        default:
            return false;
    }
}

bool CPathArraySet::IsInsideInvoluteTooth(double r, double v)
{
    if (r > m_OutsideRadius) return false;
    // The solid body below the root circle is a hit without a flank point: m_LastFlank and
    // m_LastDistance keep their earlier values.
    if (r < m_RootDiameter / 2.0) return true;
    const double theta = HalfToothAngle(m_ToothForm, r);
    v = Wrapped(v);
    for (int k = 0; k < m_Teeth; ++k) {
        const double c = k * kTwoPi / m_Teeth;
        const double left = Wrapped(c - theta);
        const double right = Wrapped(c + theta);
        double dl = v - left;
        double dr = right - v;
        if (left < right) {
            if (!(left < v && v < right)) continue;
        } else if (left > right) {
            // The tooth straddles angle 0.
            if (!(v < right || v > left)) continue;
            // With left = 6.205, right = 0.079 and v = 0.05, dl starts at -6.155 and becomes 0.129
            // after a full turn, so the right flank at 0.029 is correctly the nearer.
            if (dl < -kPi) dl += kTwoPi;
            if (dr < -kPi) dr += kTwoPi;
        } else {
            continue;
        }
        const bool toRight = dr <= dl;
        m_LastFlank = Polar(r, toRight ? right : left);
        m_LastDistance = toRight ? dr : dl;
        m_bFlankSet = true;
        return true;
    }
    return false;
}

// Above the pitch circle a point is inside when it lies within g of a tooth centre; below it, when
// it lies between two neighbouring gap centres and outside both gap circles. Points exactly on an
// arc count as inside, unlike the involute test's strict comparison.
bool CPathArraySet::IsInsideRoundTooth(double r, double v)
{
    const double rp = m_PitchDiameter / 2.0;
    const double g = rp * std::tan(kPi / (2.0 * m_Teeth));
    const GLPoint q = Polar(r, v);
    if (r > rp + g) return false;
    if (r < rp - g) {
        m_LastFlank = q;
        m_bFlankSet = true;
        return true;
    }
    const double vw = Wrapped(v);
    const double half = kPi / m_Teeth;
    for (int k = 0; k < m_Teeth; ++k) {
        const double h = k * kTwoPi / m_Teeth;
        if (r >= rp) {
            if (PlanarDistance(q, Polar(rp, h)) > g) continue;
            m_LastFlank = NearerIntersection(r, rp, g, h, q);
        } else {
            const double lo = Wrapped(h - half);
            const double hi = Wrapped(h + half);
            // For tooth 0 the lower limit wraps to just under 2 pi, so lo exceeds hi and either
            // condition alone is enough.
            const bool inSector = lo < hi ? lo <= vw && vw <= hi : vw >= lo || vw <= hi;
            if (!inSector) continue;
            const double dLo = PlanarDistance(q, Polar(rp, lo));
            const double dHi = PlanarDistance(q, Polar(rp, hi));
            if (dLo < g || dHi < g) continue;
            m_LastFlank = NearerIntersection(r, rp, g, dLo <= dHi ? lo : hi, q);
        }
        m_bFlankSet = true;
        return true;
    }
    return false;
}

// Works in the wheel's own frame and turns the result back into the world. It uses the form 0
// width whatever form is set, applies no root or outside limit, and leaves m_LastFlank and
// m_bFlankSet untouched.
GLPoint CPathArraySet::FlankPointAt(const GLPoint& point, int frame)
{
    if (frame < 0 || frame >= m_GData.GetSize() || !(m_Teeth >= 1.0)) return m_Zero;
    const WheelFrame w = FrameOf(frame);
    const GLPoint p = w.Into(point);
    const double r = std::hypot(p.x, p.y);
    const double v = Wrapped(std::atan2(p.y, p.x));
    const double theta = HalfToothAngle(0, r);
    for (int k = 0; k < m_Teeth; ++k) {
        const double c = k * kTwoPi / m_Teeth;
        const double left = Wrapped(c - theta);
        const double right = Wrapped(c + theta);
        const bool in =
            left < right ? left < v && v < right : left > right && (v < right || v > left);
        if (!in) continue;
        return w.Out(Polar(r, std::fabs(v - right) <= std::fabs(v - left) ? right : left));
    }
    return m_Zero;
}
