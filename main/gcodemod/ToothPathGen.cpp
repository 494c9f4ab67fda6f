/*
 * Builds the cutter's path for one tooth space and copies it around the blank. A pass is a point
 * holding a sideways offset y, a height z below the blank's top and a turn w of the blank;
 * converting it spreads it into a sweep along x across the face. Shaped cutters need only depth
 * levels, while the other cutters first need edge angles and the flank's end, then clear the root
 * and shave the flanks. The stages share members: m_Passes is refilled by each pass builder and
 * must be converted into m_Path before the next one starts.
 */
#include "main/gcodemod/ToothPathGen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "main/cam/ToothProfilePoint.h"
#include "main/gcodemod/GearCutFields.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/MechanismServices.h"

namespace f = tessarin::cutfields;

namespace {
constexpr double kPi = 3.1415926538;
constexpr double kHalfPi = 1.5707963269;
constexpr double kTwoPi = 6.2831853076;
// The single-precision limits the profile walk has always used.
constexpr double kCoincident = static_cast<double>(1e-7f);
constexpr double kRising = static_cast<double>(3e-7f);

double DistanceXY(const GLPoint& a, const GLPoint& b)
{
    return SafeSqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}
}  // namespace

bool CToothPathGen::Generate()
{
    m_Path.RemoveAll();
    m_bRootPasses = false;
    if (!m_pObject) return false;
    if (f::ToothProfile(*m_pObject).IsEmpty()) {
        ShowViewMessage("No Tooth Data availbable in object", 0);
        return false;
    }
    if (m_bShaped) {
        BuildShapedPasses();
    } else {
        BuildProfileNormals();
        // Fewer than three edges cannot enclose a profile, so no path is built.
        if (m_Normals.GetSize() < 3) return false;
        FindFlankEnd();
        if (m_bRooting) BuildRootingPasses();
        if (m_bToothing) BuildShavingPasses();
    }
    RepeatForAllTeeth();
    return true;
}

double CToothPathGen::GetProfileBottom() const
{
    if (!m_pObject) return 0.0;
    const CArray<GLPoint>& p = f::ToothProfile(*m_pObject);
    if (p.IsEmpty()) return 0.0;
    double bottom = 999.0;
    for (int i = 0; i < p.GetSize(); ++i) bottom = std::min(bottom, p[i].y);
    return bottom;
}

void CToothPathGen::BuildProfileNormals()
{
    m_Normals.RemoveAll();
    if (!m_pObject) return;
    // This is a reference, so duplicate points are removed from the object's own profile. They
    // have to go first, because an edge without length has no direction.
    CArray<GLPoint>& p = f::ToothProfile(*m_pObject);
    for (int i = 0; i < p.GetSize();) {
        if (i + 1 == p.GetSize()) {
            // The profile is treated as closed, so a last point lying on the first one is a
            // duplicate too.
            if (i > 0 && DistanceXY(p[i], p[0]) < kCoincident) p.RemoveAt(i);
            break;
        }
        // The index stays put after a removal, so a run of equal points shrinks to one.
        if (DistanceXY(p[i], p[i + 1]) < kCoincident) {
            p.RemoveAt(i + 1);
            continue;
        }
        ++i;
    }
    const int n = p.GetSize();
    for (int i = 0; i < n; ++i) {
        const GLPoint& a = p[i];
        const GLPoint& b = p[(i + 1) % n];
        // The edge's direction plus a quarter turn. An edge running straight down, from (0, 0) to
        // (0, -1), gives pi.
        m_Normals.Add(std::atan2(a.y - b.y, a.x - b.x) + kHalfPi);
    }
}

void CToothPathGen::FindFlankEnd()
{
    m_FlankEnd = -1;
    m_ProfileBottom = GetProfileBottom();
    if (m_pObject && m_pObject->m_Type == f::kSprocket)
        f::SetDepths(*m_pObject, 0.5 * m_ProfileBottom, 0.5 * m_ProfileBottom);
    // Below any possible angle, so the first edge is accepted. The flank is the leading run of
    // rising angles: 2.0, 2.3, 2.6, 2.5 ends it at index 2, and -1 remains only without edges.
    double previous = -999.0;
    for (int i = 0; i < m_Normals.GetSize(); ++i) {
        if (!(m_Normals[i] > previous + kRising)) break;
        m_FlankEnd = i;
        previous = m_Normals[i];
    }
}

GLPoint CToothPathGen::ProfilePointAtHeight(double y, double& angle) const
{
    if (!m_pObject) return GLPoint();
    return tessarin::ToothProfilePoint(f::ToothProfile(*m_pObject), m_Normals, y, kHalfPi, angle);
}

double CToothPathGen::EffectiveDiameter() const
{
    const double beta = m_pObject ? f::HelixAngle(*m_pObject) : 0.0;
    // A cutter crossing at the helix angle takes up more width across the space. The sine here
    // equals the cosine of beta, so a diameter of 2 at 60 degrees counts as 4.
    if (m_pObject && f::Form(*m_pObject) == f::kHelical && beta != 0.0)
        return m_ToolDiameter / std::sin(kHalfPi - beta);
    return m_ToolDiameter;
}

void CToothPathGen::BuildShapedPasses()
{
    m_ProfileBottom = GetProfileBottom();
    if (m_pObject && m_pObject->m_Type == f::kSprocket)
        f::SetDepths(*m_pObject, -0.5 * m_ProfileBottom, -0.5 * m_ProfileBottom);
    m_Passes.RemoveAll();
    if (!(m_DepthPerPass > 0.0)) return;
    for (double c = 0.0; c > m_ProfileBottom;) {
        // Clamping lands exactly on the bottom and ends the loop: bottom -5 with 2 per pass gives
        // -2, -4 and -5.
        c = std::max(c - m_DepthPerPass, m_ProfileBottom);
        m_Passes.Add(GLPoint(0.0, 0.0, c, 0.0));
    }
    if (!m_Passes.IsEmpty()) ConvertPasses();
}

void CToothPathGen::BuildRootingPasses()
{
    if (m_FlankEnd == -1 || !m_pObject) return;
    m_Passes.RemoveAll();
    // A level that never moves down would never reach the bottom.
    if (!(m_DepthPerPass > 0.0)) return;
    const double D = EffectiveDiameter();
    const double step = D * m_StepOver;
    const double R = f::OutsideRadius(*m_pObject);
    double level = std::max(-m_DepthPerPass, m_ProfileBottom);
    for (bool first = true;; first = false) {
        double angle = 0.0;
        double w = ProfilePointAtHeight(level, angle).x;
        // Stops at more than 50 steps per half width and drops the levels already laid out, so no
        // partial root is converted.
        if (!(step > 0.0) || w / step > 50.0) {
            ShowViewMessage("Too many passes, diameter of bit too small for roots", 0);
            m_Passes.RemoveAll();
            return;
        }
        // The space is 2w wide at this level. Once the cutter no longer fits, deeper levels are
        // left out but those above are kept.
        if (D > std::fabs(2.0 * w)) {
            if (first) ShowViewMessage("Diameter too large for rooting step. Use smaller bit", 0);
            break;
        }
        // Limits the half width to the outside circle's half chord at this height: radius 20 at
        // level -2 allows about 8.72.
        w = std::min(w, SafeSqrt(R * R - (R + level) * (R + level)));
        m_Passes.Add(GLPoint(0.0, 0.0, level, 0.0));
        for (double s = 0.0;;) {
            s += step;
            // Keeps the cutter's edge a clearance away from the wall. With D 2, step 1, clearance
            // fraction 0.1 and w 3 the limit is 1.8, so the offsets are 0, then 1 and 1.8 to both
            // sides.
            const double lim = w - (D * m_ClearFraction + D / 2.0);
            const bool last = s >= lim;
            if (last) s = std::max(lim, 0.0);
            m_Passes.Add(GLPoint(0.0, s, level, 0.0));
            m_Passes.Add(GLPoint(0.0, -s, level, 0.0));
            if (last) break;
        }
        if (level == m_ProfileBottom) break;
        level = std::max(level - m_DepthPerPass, m_ProfileBottom);
    }
    if (m_pObject->m_Type == f::kInvoluteGear && m_bRootWalls) {
        const CArray<GLPoint>& p = f::ToothProfile(*m_pObject);
        const GLPoint& F = p[m_FlankEnd];
        // The flank end's angle from the vertical, seen from the gear's axis. Turning the blank by
        // it brings that point above the axis, and the cutter then runs beside it, half a diameter
        // plus clearance away.
        const double psi = kHalfPi - std::atan2(F.y + R, F.x);
        const double v = D * (m_ClearFraction + 0.5);
        const double z = f::RootRadius(*m_pObject) - R;
        m_Passes.Add(GLPoint(0.0, -v, z, psi));
        m_Passes.Add(GLPoint(0.0, v, z, -psi));
    }
    // Set only during this conversion: root passes already cover both sides and must not be
    // mirrored, while the shaving passes that follow must be.
    m_bRootPasses = true;
    if (!m_Passes.IsEmpty()) ConvertPasses();
    m_bRootPasses = false;
}

void CToothPathGen::BuildShavingPasses()
{
    m_Passes.RemoveAll();
    if (!m_pObject) return;
    const CArray<GLPoint>& p = f::ToothProfile(*m_pObject);
    if (m_FlankEnd < 0 || m_FlankEnd >= p.GetSize() || m_Segments < 0) return;
    // No segments means one: the whole flank in a single step.
    const int segments = std::max(m_Segments, 1);
    const double y0 = p[0].y;
    const double yk = p[m_FlankEnd].y;
    const double step = (y0 - yk) / segments;
    const double D = EffectiveDiameter();
    const double R = f::OutsideRadius(*m_pObject);
    for (int i = 0; i <= segments; ++i) {
        double theta = 0.0;
        // Climbs from the flank's end to its first point: from -4 to 0 in 4 segments gives the
        // heights -4, -3, -2, -1 and 0.
        GLPoint P = ProfilePointAtHeight(yk + i * step, theta);
        if (theta == kHalfPi) break;
        if (theta > kPi) continue;
        P.y += R;
        // Turns the blank until the contact normal lies level, so the cutter's straight side
        // touches the flank. The cutter's centre sits half a diameter out along that normal and is
        // turned by the same angle.
        const double psi = kPi - theta;
        const double cx = P.x + D / 2.0 * std::cos(theta);
        const double cy = P.y + D / 2.0 * std::sin(theta);
        m_Passes.Add(GLPoint(0.0, cx * std::cos(psi) - cy * std::sin(psi),
                             cx * std::sin(psi) + cy * std::cos(psi) - R, psi));
    }
    if (!m_Passes.IsEmpty()) ConvertPasses();
}

void CToothPathGen::ConvertPasses()
{
    switch (m_pObject ? f::Form(*m_pObject) : f::kSpur) {
        case f::kHelical:
            ConvertHelicalPasses();
            break;
        case f::kKnuckle:
            ConvertKnucklePasses();
            break;
        case f::kHerringbone:
            ConvertHerringbonePasses();
            break;
        default:
            ConvertSpurPasses();
            break;
    }
}

void CToothPathGen::ConvertWith(Trace trace, double thickness, double diameter)
{
    // Where the cutter is clear of the blank on either side of the face.
    const double off = thickness / 2.0 + diameter / 2.0 + m_ClearFraction * diameter;
    bool dir = true;
    // Shaving passes describe one flank, so a mirrored loop cuts the other. Both loops share dir,
    // which keeps the sweeps alternating from one to the next.
    if (!m_bShaped && !m_bRootPasses) AppendLoop(trace, off, true, dir);
    AppendLoop(trace, off, false, dir);
}

void CToothPathGen::ConvertSpurPasses()
{
    ConvertWith(Trace::Straight, m_BlankThickness, m_ToolDiameter);
}

void CToothPathGen::ConvertHelicalPasses()
{
    ConvertWith(Trace::Helix, m_BlankThickness, EffectiveDiameter());
}

void CToothPathGen::ConvertKnucklePasses()
{
    ConvertWith(Trace::Arc, m_pObject ? f::FaceWidth(*m_pObject) : 0.0, m_ToolDiameter);
}

void CToothPathGen::ConvertHerringbonePasses()
{
    ConvertWith(Trace::Vee, m_pObject ? f::FaceWidth(*m_pObject) : 0.0, m_ToolDiameter);
}

double CToothPathGen::ArcTurn(double x) const
{
    // Needs m_pObject, which AppendLoop checks first. The trace is an arc of radius b whose
    // sideways drop at x becomes a turn at the pitch radius: face width 10 and x 9 drop 3, which
    // at pitch radius 30 is about 0.1 radians.
    const double b = 1.5 * f::FaceWidth(*m_pObject);
    const double r = f::PitchRadius(*m_pObject);
    if (b == 0.0 || r == 0.0) return 0.0;
    // Beyond the arc's radius there is no trace: the cutter is past the face.
    const double s = std::clamp(x / b, -1.0, 1.0);
    const double k = std::atan((b - b * std::cos(std::asin(s))) / r);
    return f::RightHand(*m_pObject) ? k : -k;
}

void CToothPathGen::AppendLoop(Trace trace, double off, bool mirrored, bool& dir)
{
    if (m_Passes.IsEmpty() || !m_pObject) return;
    double e = 0.0;
    if (trace == Trace::Helix || trace == Trace::Vee) {
        const double r = f::PitchRadius(*m_pObject);
        // The turn between mid-face and the sweep's end: off 6, 45 degrees and pitch radius 30
        // give 0.2 radians. With an involute saw it stays 0 and the blank does not turn during the
        // sweep.
        if (!m_bInvoluteSaw && r != 0.0) e = off * std::tan(f::HelixAngle(*m_pObject)) / r;
        if (!f::RightHand(*m_pObject)) e = -e;
    }
    const double knuckleStep = g_bMetric ? 1.0 : 0.04;
    std::vector<GLPoint> sweep;
    GLPoint end;
    for (int k = 0; k < m_Passes.GetSize(); ++k) {
        GLPoint P = m_Passes[k];
        if (mirrored) {
            P.y = -P.y;
            P.w = -P.w;
        }
        const bool plus = dir;
        // Alternating directions let the next sweep start on the side where the last one ended.
        dir = !dir;
        const double X0 = plus ? P.x + off : P.x - off;
        const double X1 = plus ? X0 - 2.0 * off : X0 + 2.0 * off;
        sweep.clear();
        switch (trace) {
            case Trace::Straight:
                sweep = {GLPoint(X0, P.y, P.z, P.w), GLPoint(X1, P.y, P.z, P.w)};
                break;
            case Trace::Helix:
                // The sign follows the side, so the +x end gets +e in both directions and the
                // sweeps trace the same helix.
                sweep = {GLPoint(X0, P.y, P.z, P.w + (plus ? e : -e)),
                         GLPoint(X1, P.y, P.z, P.w + (plus ? -e : e))};
                break;
            case Trace::Vee:
                // Both ends turn the same way from the middle, which makes the V. Using -X0 as the
                // far end relies on passes having x 0.
                sweep = {GLPoint(X0, P.y, P.z, P.w + e), GLPoint(P.x, P.y, P.z, P.w),
                         GLPoint(-X0, P.y, P.z, P.w + e)};
                break;
            case Trace::Arc: {
                // At least one step, so the division by n below holds.
                const int n = std::max(1, static_cast<int>(2.0 * off / knuckleStep));
                for (int j = 0; j <= n; ++j) {
                    const double X = X0 + (X1 - X0) * j / n;
                    sweep.emplace_back(X, P.y, P.z, P.w + ArcTurn(X));
                }
                break;
            }
        }
        // Only the first sweep is approached from the safe height. Between passes the cutter stays
        // down, clear of the face, and it lifts once after the last sweep.
        if (k == 0) {
            GLPoint approach = sweep.front();
            approach.z = m_SafeZ;
            m_Path.Add(approach);
        }
        for (const GLPoint& q : sweep) m_Path.Add(q);
        end = sweep.back();
    }
    end.z = m_SafeZ;
    m_Path.Add(end);
}

void CToothPathGen::RepeatForAllTeeth()
{
    if (!m_pObject) return;
    const double N = f::Teeth(*m_pObject);
    // Taken before copies are added, so only the first space is repeated: 20 teeth give 19 copies,
    // 18 degrees apart.
    const int L = m_Path.GetSize();
    for (int k = 1; N > k; ++k) {
        const double turn = k * kTwoPi / N;
        for (int i = 0; i < L; ++i) {
            GLPoint q = m_Path[i];
            q.w += turn;
            m_Path.Add(q);
        }
    }
}
