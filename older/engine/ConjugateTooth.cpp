/*
 * Shapes a gear by trimming a round blank against the rolling path of its mate's points.
 * BuildImaginaryConjugate lays out the blank and calls TrimBlankByMatePoint for each mate point,
 * which hands the positions along that point's path to TrimSide, once as they are and once
 * mirrored. They share m_outline, where an index stands for an angle, so its point count must not
 * change while trimming runs.
 */
#include "older/engine/ConjugateTooth.h"

#include <cmath>

#include "older/engine/GearProfile.h"
#include "older/engine/Services.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

double Length3(const GLPoint& p)
{
    const double s = p.x * p.x + p.y * p.y + p.z * p.z;
    // Squares under 1e-7 count as zero, so a point within about 0.0003 of the centre has length 0.
    return s < 1e-7 ? 0.0 : std::sqrt(s);
}

bool Positive(double v)
{
    return std::isfinite(v) && v > 0.0;
}

double DocumentShaft(const GearProfile& p)
{
    double d = p.m_shaftDiameter;
    tessarina::GetServices().GetShaftDiameter(d);
    return d;
}

// Blank index of the angle g, reduced into one turn first: a pinion with
// fewer teeth than its mate turns alpha past a whole turn.
int BlankIndex(double g, int n)
{
    g = std::fmod(g, kTwoPi);
    if (g < 0.0) g += kTwoPi;
    int j = static_cast<int>(g / kTwoPi * n);
    // A tiny negative angle can round to a whole turn when kTwoPi is added, which gives j = n;
    // that wraps to point 0.
    if (j > n - 1) j -= n;
    if (j < 0) j += n;
    return j;
}

void TrimSide(GearProfile& p, double b, double alpha, double d, double k, int n)
{
    if (b < 0.0) b += kTwoPi;
    const double g = b - alpha;
    const int j = BlankIndex(g, n);
    GLPoint& q = p.m_outline[j];
    // Points are pulled inward but not pushed out again, so the deepest cut stands.
    if (d < Length3(q)) {
        q.x = d * std::cos(g);
        q.y = d * std::sin(g);
    }
    if (!(k > 1.0)) return;
    // One mate revolution further round the gear, where its teeth come back.
    const int m = static_cast<int>(n / k);
    // With k = 2.5 the blank has 1571 points and m is 628, so a trim at j is repeated at j + 628
    // and j + 1256.
    for (int c = 1; c < k; ++c) {
        int idx = j + c * m;
        while (idx >= n) idx -= n;
        GLPoint& r = p.m_outline[idx];
        if (Length3(r) > d) {
            // The same spacing the blank was laid out with, so the point stays on its own ray.
            const double psi = idx * 0.01 / k;
            r.x = d * std::cos(psi);
            r.y = d * std::sin(psi);
        }
    }
}

}  // namespace

void BuildImaginaryConjugate(GearProfile& p)
{
    const GearProfile* mate = p.m_mate;
    p.m_outline.RemoveAll();
    p.m_startAngle = 0.0;
    p.m_endAngle = kPi;
    if (!mate) return;
    const double rs = p.m_pitchDiameter / 2.0;
    const double rm = mate->m_pitchDiameter / 2.0;
    const double k = p.m_teeth / mate->m_teeth;
    if (!Positive(rs) || !Positive(rm) || !Positive(k)) return;
    p.m_conjugateValue384 = k;

    const double C = rs + rm;
    // The step shrinks as k grows, which keeps about 628 points to each mate revolution.
    for (double a = 0.0; a < kTwoPi; a += 0.01 / k)
        p.m_outline.Add(GLPoint(C * std::cos(a), C * std::sin(a), 0.0, 0.0));

    tessarina::Services& services = tessarina::GetServices();
    const int total = mate->m_outline.GetSize();
    for (int i = 0; i < total; ++i) {
        services.ReportProgress(i, total);
        TrimBlankByMatePoint(i, p);
    }
    services.ReportProgress(0, 1);

    double largest = 0.0;
    for (int i = 0; i < p.m_outline.GetSize(); ++i)
        largest = std::fmax(largest, Length3(p.m_outline[i]));
    p.m_outsideRadius = largest;
    const double shaft = DocumentShaft(p);
    // No spokes are asked for, so this makes the shaft bore and no windows.
    p.m_decorate.BuildOutlines(0, 0, false, 0, shaft, shaft);
}

void TrimBlankByMatePoint(int i, GearProfile& p)
{
    const GearProfile& mate = *p.m_mate;
    const int n = p.m_outline.GetSize();
    if (n == 0) return;
    const double rs = p.m_pitchDiameter / 2.0;
    const double rm = mate.m_pitchDiameter / 2.0;
    const double C = rs + rm;
    const double q = C / rm;
    const double k = p.m_teeth / mate.m_teeth;

    const GLPoint& P = mate.m_outline[i];
    double th0 = std::atan2(P.y, P.x);
    if (th0 < 0.0) th0 += kTwoPi;
    const double rP = Length3(P);
    // At k = 2 a mate point at 90 degrees starts its trim at -45 degrees on this gear.
    const double alpha = th0 / k;
    // The rolled point is farthest out once it has turned half round the
    // mate's centre relative to the line of centres; a whole relative turn
    // bounds the roll whatever the sizes.
    const double tMax = kTwoPi / (q - 1.0);
    for (double t = 0.0;; t += 0.001) {
        const double X = C * std::cos(t) - rP * std::cos(q * t);
        const double Y = C * std::sin(t) - rP * std::sin(q * t);
        const double s = X * X + Y * Y;
        const double d = s > 0.0 ? std::sqrt(s) : 0.0;
        TrimSide(p, std::atan2(Y, X), alpha, d, k, n);
        TrimSide(p, std::atan2(-Y, X), alpha, d, k, n);
        if (!(d < 0.97 * C) || t > tMax) break;
    }
}

void BuildPitchCircleOutline(GearProfile& p)
{
    p.m_startAngle = 0.0;
    p.m_endAngle = kPi;
    p.m_outline.RemoveAll();
    const double r = p.m_pitchDiameter / 2.0;
    p.m_reserved200 = 0.0020943951025333336;
    if (!Positive(r)) return;
    // Comes to 0.2 / m_pitchDiameter, so neighbours lie 0.1 apart along the arc at any size: a
    // diameter of 20 gives steps of 0.01 and 629 points.
    const double step = kTwoPi / (p.m_pitchDiameter * kPi / 0.1);
    for (double a = 0.0; a < kTwoPi; a += step)
        p.m_outline.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0));
}
