/*
 * Traces one pitch of an involute gear as points from the sizes held in the profile.
 * BuildInvoluteFlank goes first: it works out the angles and the last roll angle that the tip arc,
 * the second flank and the root read, and it empties m_spaceOutline, while m_outline is only added
 * to. The first flank starts at polar angle 0 on the base circle and its mirror image ends at
 * m_mirrorAngle, so the points run round the tooth towards the next one. The root then takes rack
 * fillets or two plain corners.
 */
#include "older/engine/InvoluteTooth.h"

#include <cmath>

#include "older/engine/GearProfile.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
// A bound on the roll for a base circle so small that the tip lies
// millions of steps away; no real gear comes near it.
constexpr double kMaxRollDegrees = 200000.0;

double Involute(double phi)
{
    return std::tan(phi) - phi;
}

GLPoint Polar(double r, double a)
{
    return GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0);
}

double Radius(const GLPoint& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

void AddBoth(GearProfile& p, const GLPoint& point)
{
    p.m_outline.Add(point);
    p.m_spaceOutline.Add(point);
}

// The tip corner of the generating rack at radius h, placed on either side
// of the space centre; false when the point is not kept.
bool FilletPoint(const GearProfile& p, double h, double side, GLPoint& out)
{
    const double R = p.m_pitchDiameter / 2.0;
    const double rho = p.m_rootArcAngle;
    const double e = p.m_dedendum - rho;
    const double alpha = p.m_pressureAngle * kPi / 180.0;
    const double s0 = (p.m_circularPitch - p.m_toothThickness) / 2.0;
    const double f = s0 - e * std::tan(alpha);
    const double delta = 2.0 * (f - rho / std::cos(alpha)) / p.m_pitchDiameter;
    const double T = R - e;
    // kappa is the middle of the space, halfway between the second flank's foot at m_mirrorAngle
    // and the next tooth's foot at one pitch.
    const double kappa = (p.m_angularPitch * kPi / 180.0 + p.m_mirrorAngle) / 2.0;
    const double B = std::sqrt(h * h - T * T);
    const double theta = std::atan((T * R - h * h) / (B * R));
    const double N = std::sqrt(rho * rho + h * h - 2.0 * rho * h * std::sin(theta));
    const double Q = std::atan(B / T) - B / R;
    const double S = std::acos((h - rho * std::sin(theta)) / N) + Q + delta;
    // Above the base or form circle the involute shapes the tooth, so those points are dropped;
    // the negated test also drops NaN, which an h below T yields.
    if (!(N < p.m_baseDiameter / 2.0 && N < p.m_formRadius)) return false;
    out = Polar(N, kappa + side * S);
    return true;
}

double FilletStep(const GearProfile& p)
{
    // A fillet walk covers half this difference in radius, so it takes about fifty steps:
    // diameters 100 and 90 give 0.1 over a drop of 5.
    return (p.m_pitchDiameter - p.m_rootDiameter) / 100.0;
}

}  // namespace

void BuildInvoluteFlank(GearProfile& p)
{
    p.m_spaceOutline.RemoveAll();
    const double rb = p.m_baseDiameter / 2.0;
    // Keeps the acos argument at 1 or less, as no involute exists inside the base circle.
    if (rb / p.m_outsideRadius > 1.0) p.m_outsideRadius = rb;
    p.m_tipInvolute = Involute(std::acos(rb / p.m_outsideRadius));
    p.m_pitchInvolute = p.m_pitchDiameter > p.m_baseDiameter
                            ? Involute(std::acos(rb / (p.m_pitchDiameter / 2.0)))
                            : 0.0;
    const double w = p.m_toothThickness / (p.m_pitchDiameter * kPi) * kTwoPi;
    p.m_pitchThicknessAngle = w;
    p.m_flankSpan = p.m_tipInvolute - p.m_pitchInvolute;
    // The flanks would cross before the tip circle: with w 0.10 and a span of 0.06, e is 0.01, the
    // span drops to 0.05 and the tip land to 0, and the smaller m_tipInvolute ends the roll where
    // the flanks meet.
    if (w < 2.0 * p.m_flankSpan) {
        const double e = (2.0 * p.m_flankSpan - w) / 2.0;
        p.m_flankSpan -= e;
        p.m_tipInvolute -= e;
    }
    p.m_tipThicknessAngle = w - 2.0 * p.m_flankSpan;
    p.m_mirrorAngle = 2.0 * p.m_tipInvolute + p.m_tipThicknessAngle;

    const double rootRadius = p.m_rootDiameter / 2.0;
    const GLPoint centre;
    GLPoint reference;
    bool first = true;
    // The polar angle of a flank point never passes pi/2 under atan, so a
    // tip involute that large would never end the roll: the tip circle ends
    // it too, which is the same point wherever the angle test can be met.
    for (double t = 0.0; t <= kMaxRollDegrees; t += 0.2) {
        const double j = t * kPi / 180.0;
        const GLPoint point(rb * (std::cos(j) + j * std::sin(j)),
                            rb * (std::sin(j) - j * std::cos(j)), 0.0, 0.0);
        const double r = Radius(point);
        if (std::atan(point.y / point.x) > p.m_tipInvolute || r > p.m_outsideRadius) break;
        if (!(r == r)) break;
        // Stored before the spacing test, since the second flank starts from this roll even if its
        // point is skipped here.
        p.m_lastRollAngle = t;
        if (t > 0.0) {
            const double d = point.Distance2D(reference);
            if (d < 0.001 || d == 0.0) continue;
        }
        reference = point;
        if (r < p.m_formRadius || r < rootRadius) continue;
        if (first) p.m_firstRollAngle = t;
        first = false;
        p.m_outline.Add(point);
        GLPoint turned = point;
        p.m_spaceOutline.Add(turned.Rotate(p.m_angularPitch, centre));
    }
}

void BuildTipArc(GearProfile& p)
{
    const double a = p.m_tipInvolute;
    const double b = a + p.m_tipThicknessAngle;
    const double step = (p.m_tipThicknessAngle + p.m_tipInvolute) / 25.0;
    if (!(step > 0.0)) return;
    double angle = a;
    for (; angle < b; angle += step) p.m_outline.Add(Polar(p.m_outsideRadius, angle));
    // Puts the far corner exactly at b after an overshoot: between 0.015 and 0.050 the step is
    // 0.002, the last loop point 0.049 and the corner 0.050.
    if (angle > b) p.m_outline.Add(Polar(p.m_outsideRadius, b));
}

void BuildSecondFlank(GearProfile& p)
{
    const double u = p.m_lastRollAngle;
    if (!(u > 0.0)) return;
    const double step = u / 100.0;
    const double rb = p.m_baseDiameter / 2.0;
    const double c = std::cos(p.m_mirrorAngle), s = std::sin(p.m_mirrorAngle);
    for (double t = u; t >= 0.0; t -= step) {
        const double j = t * kPi / 180.0;
        const double x0 = rb * (std::cos(j) + j * std::sin(j));
        const double y0 = -rb * (std::sin(j) - j * std::cos(j));
        // Negating y mirrors the first flank, and the turn by m_mirrorAngle sets it on the tooth's
        // other side; neither changes the radius.
        const GLPoint point(x0 * c - y0 * s, x0 * s + y0 * c, 0.0, 0.0);
        const double r = Radius(point);
        if (r < p.m_formRadius || r < p.m_rootDiameter / 2.0) break;
        AddBoth(p, point);
    }
}

void BuildRootSegment(GearProfile& p)
{
    if (p.m_internal && !p.m_fromMate) return;
    p.m_rootArcAngle = 0.0;
    if (!(p.m_baseDiameter < p.m_rootDiameter) && BuildFilletDown(p)) {
        p.m_rootArcAngle = 0.0;
        if (!(p.m_baseDiameter < p.m_rootDiameter)) BuildFilletUp(p);
        return;
    }
    const double rr = p.m_rootDiameter / 2.0;
    const double pitch = p.m_angularPitch * kPi / 180.0;
    if (p.m_rootDiameter > p.m_baseDiameter) {
        // The root circle cuts the flanks above the base circle, so each corner shifts by f
        // towards its own tooth; diameters 90 and 92 give about 0.0031 radians.
        const double f = Involute(std::acos(p.m_baseDiameter / p.m_rootDiameter));
        AddBoth(p, Polar(rr, p.m_mirrorAngle - f));
        AddBoth(p, Polar(rr, pitch + f));
    } else {
        AddBoth(p, Polar(rr, p.m_mirrorAngle));
        AddBoth(p, Polar(rr, pitch));
    }
}

bool BuildFilletDown(GearProfile& p)
{
    const double step = FilletStep(p);
    if (!(step > 0.0) || !std::isfinite(step)) return false;
    const double rr = p.m_rootDiameter / 2.0;
    bool kept = false;
    // Runs down the side of the tooth just drawn, with the last h clamped to the root circle.
    for (double h = p.m_pitchDiameter / 2.0;; h -= step) {
        GLPoint point;
        if (FilletPoint(p, h < rr ? rr : h, -1.0, point)) {
            AddBoth(p, point);
            kept = true;
        }
        if (!(h > rr)) break;
    }
    return kept;
}

void BuildFilletUp(GearProfile& p)
{
    const double step = FilletStep(p);
    if (!(step > 0.0) || !std::isfinite(step)) return;
    const double R = p.m_pitchDiameter / 2.0;
    for (double h = p.m_rootDiameter / 2.0;; h += step) {
        GLPoint point;
        if (FilletPoint(p, h > R ? R : h, 1.0, point)) AddBoth(p, point);
        if (!(h < R)) break;
    }
}
