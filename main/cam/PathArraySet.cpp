#include "main/cam/PathArraySet.h"

#include <algorithm>
#include <cmath>

#include "main/cam/CamServices.h"
#include "main/geometry/GeomRoutines2D.h"

namespace {

// Levels 0 .. count - 1 are cut; a count of NaN or below 1 cuts none.
int LevelCount(double levels)
{
    int n = 0;
    while (n < CPathArraySet::kMaxLevels && n < levels) ++n;
    return n;
}

double PlanarDistance(const GLPoint& a, const GLPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

CPathArraySet::CPathArraySet()
{
    m_CancelPoll = [] { return tessarin::CamCancelRequested(); };
}

void CPathArraySet::Progress(int pos, int range) const
{
    if (auto f = GetCamServices().ShowProgress) f(pos, range);
}

bool CPathArraySet::Cancelled() const
{
    return m_CancelPoll && m_CancelPoll();
}

double CPathArraySet::WheelTurn(int frame) const
{
    const GData& g = m_GData[frame];
    return DegreesToRadians((g.roll + g.normalAngle) * 180.0 / kPi);
}

bool CPathArraySet::Generate(CArray<GLPoint>& pitchCurve, CArray<GLPoint>& output, int divisor,
                             double levels, double phase, bool inside)
{
    m_pPitchCurve = &pitchCurve;
    m_pOutput = &output;
    m_Divisor = divisor;
    m_Phase = phase;
    m_bInside = inside;
    m_Levels = std::min(levels, static_cast<double>(kMaxLevels));
    // The search window is the frame count over the divisor.
    if (pitchCurve.IsEmpty() || divisor < 1) return false;
    // An Escape that stopped something earlier must not stop this.
    tessarin::CamClearAbort();
    if (!BuildFrames()) {
        Progress(0, -1);
        return false;
    }
    const int n = LevelCount(m_Levels);
    for (int i = 0; i < n; ++i) m_Keys[i].RemoveAll();
    Progress(0, -1);
    for (int i = 0; i < n; ++i) {
        if (Cancelled()) {
            Progress(0, -1);
            return false;
        }
        Progress(i, n);
        GeneratePass(i);
    }
    Progress(0, -1);
    ChainEnvelope();
    for (int i = 0; i < n; ++i) m_Keys[i].RemoveAll();
    return true;
}

bool CPathArraySet::BuildFrames()
{
    const CArray<GLPoint>& curve = *m_pPitchCurve;
    const int n = curve.GetSize();
    m_nFrames = n;
    m_GData.SetSize(n);
    double s = m_CircularPitch * m_Phase;
    for (int i = 0; i < n; ++i) {
        Progress(i, n);
        if (Cancelled()) return false;
        GData& g = m_GData[i];
        g.pitch = curve[i];
        const GLPoint t = curve[(i + 1) % n] - curve[(i + n - 1) % n];
        g.normal = GLPoint(t.y, -t.x, 0.0, 0.0);
        g.normal.Normalize();
        if (m_bInside) g.normal = -g.normal;
        g.normalAngle = std::atan2(g.normal.y, g.normal.x);
        if (i > 0) s += PlanarDistance(curve[i], curve[i - 1]);
        g.roll = s / (m_PitchDiameter * kPi) * kTwoPi;
        if (m_bInside) g.roll = -g.roll;
        g.centre = g.pitch + g.normal * (m_PitchDiameter / 2.0 - m_ProfileShift * m_Addendum);
    }
    Progress(0, -1);
    return true;
}

CPathArraySet::WheelFrame CPathArraySet::FrameOf(int frame) const
{
    const double turn = WheelTurn(frame);
    return WheelFrame{std::cos(turn), std::sin(turn), m_GData[frame].centre};
}

GLPoint CPathArraySet::WheelFrame::Into(const GLPoint& world) const
{
    const double x = world.x - centre.x;
    const double y = world.y - centre.y;
    return GLPoint(x * cs + y * sn, -x * sn + y * cs);
}

GLPoint CPathArraySet::WheelFrame::Out(const GLPoint& p) const
{
    return GLPoint(p.x * cs - p.y * sn + centre.x, p.x * sn + p.y * cs + centre.y, p.z + centre.z,
                   p.w + centre.w);
}

bool CPathArraySet::TestPoint(const GLPoint& point, int frame)
{
    const WheelFrame w = FrameOf(frame);
    const GLPoint p = w.Into(point);
    const bool inside = IsInsideTooth(std::hypot(p.x, p.y), std::atan2(p.y, p.x));
    // Below the root the tooth test finds no flank: the last world flank stays.
    if (inside && m_bFlankSet) m_LastFlank = w.Out(m_LastFlank);
    return inside;
}

void CPathArraySet::CheckLevel(int level)
{
    double depth = m_Addendum + m_Dedendum;
    // Round teeth reach deeper than the tooth system's depth.
    if (m_ToothForm == 1)
        depth = std::max(depth, 1.1 * m_PitchDiameter * std::tan(kPi / m_Teeth / 2.0));
    const double offset = m_Addendum - depth / m_Levels * level;
    const int n = m_nFrames;
    const int h = n / m_Divisor;
    m_InCheck.RemoveAll();
    m_InCheck.SetSize(n);
    for (int k = 0; k < n; ++k) {
        const GData& g = m_GData[k];
        InCheck& c = m_InCheck[k];
        c.point = g.pitch + g.normal * offset;
        for (int j = -h; j <= h; ++j) {
            c.frame = ((k + j) % n + n) % n;
            if (TestPoint(c.point, c.frame)) {
                c.inside = true;
                break;
            }
        }
        c.flank = m_LastFlank;
        c.distance = m_LastDistance;
    }
}

void CPathArraySet::GeneratePass(int level)
{
    CheckLevel(level);
    const int n = m_InCheck.GetSize();
    CArray<keys>& crossings = m_Keys[level];
    for (int k = 1; k < n; ++k) {
        const InCheck& before = m_InCheck[k - 1];
        const InCheck& c = m_InCheck[k];
        if (c.inside == before.inside) continue;
        crossings.Add(keys{before.point, c.point, c.inside ? c.flank : before.flank});
    }
    m_InCheck.RemoveAll();
}

void CPathArraySet::ChainEnvelope()
{
    CArray<GLPoint>& out = *m_pOutput;
    out.RemoveAll();
    const int n = LevelCount(m_Levels);
    int startLevel = -1;
    double startAngle = 0.0;
    for (int l = 0; l < n; ++l) {
        if (m_Keys[l].IsEmpty()) continue;
        const GLPoint& e = m_Keys[l][0].envelope;
        const double a = std::atan2(e.y, e.x);
        if (a > 0.0 && (startLevel < 0 || a <= startAngle)) {
            startLevel = l;
            startAngle = a;
        }
    }
    if (startLevel < 0) {
        Progress(0, -1);
        return;
    }
    // Each crossing's flank point comes from a whole wheel position, so with
    // coarse frames one flank's points step back and forth, and the nearest
    // may be levels away, leaving those between behind. The crossings on the
    // blank do not scatter, and a flank crosses each level once: the outline
    // follows the nearest crossing of its own or a neighbouring level within
    // half a circular pitch (no land is wider), and past that the nearest
    // flank point of all, which may end it.
    auto crossing = [](const keys& k) { return (k.previous + k.point) * 0.5; };
    const double halfPitch = m_CircularPitch / 2.0;
    GLPoint last = m_Keys[startLevel][0].envelope;
    GLPoint lastCrossing = crossing(m_Keys[startLevel][0]);
    int lastLevel = startLevel;
    m_Keys[startLevel].RemoveAt(0);
    out.Add(last);
    double sum = 0.0;
    int steps = 0;
    for (;;) {
        int bestLevel = -1;
        int bestIndex = -1;
        double best = std::min(halfPitch, 999.0);
        for (int l = std::max(lastLevel - 1, 0); l <= std::min(lastLevel + 1, n - 1); ++l) {
            const CArray<keys>& level = m_Keys[l];
            for (int i = 0; i < level.GetSize(); ++i) {
                const double d = PlanarDistance(crossing(level[i]), lastCrossing);
                if (d < best) {
                    best = d;
                    bestLevel = l;
                    bestIndex = i;
                }
            }
        }
        const bool neighbour = bestLevel >= 0;
        if (!neighbour) {
            best = 999.0;  // 999 or more away is no neighbour
            for (int l = 0; l < n; ++l) {
                const CArray<keys>& level = m_Keys[l];
                for (int i = 0; i < level.GetSize(); ++i) {
                    const double d = PlanarDistance(level[i].envelope, last);
                    if (d < best) {
                        best = d;
                        bestLevel = l;
                        bestIndex = i;
                    }
                }
            }
            if (bestLevel < 0) break;
        }
        const keys& next = m_Keys[bestLevel][bestIndex];
        const double step = PlanarDistance(next.envelope, last);
        sum += step;
        ++steps;
        // A jump far beyond the mean step leaves the outline: it ends here.
        // More levels shorten the flank steps but not the lands, and no land
        // is wider than half a circular pitch: a jump within that does not
        // end it, whatever the level count.
        if (!neighbour && step > 20.0 * (sum / steps) && step > halfPitch) break;
        last = next.envelope;
        lastCrossing = crossing(next);
        lastLevel = bestLevel;
        out.Add(last);
        m_Keys[bestLevel].RemoveAt(bestIndex);
    }
    Progress(0, -1);
}
