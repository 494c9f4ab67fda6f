/*
 * Draws one tooth pitch of an escape wheel or a ratchet wheel as points in the profile's
 * m_outline. The escape tooth is made of straight flanks and a short land; the ratchet tooth joins
 * its tip and root circles with an arc, and m_ratchetOptionB decides whether the land comes before
 * or after it. All state travels in the GearProfile, so each builder clears the outline first and
 * sets the angular pitch and radii before Finish replicates the tooth, simplifies the result and
 * builds the decoration.
 */
#include "older/engine/RatchetTooth.h"

#include <cmath>

#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
// Far more points than any tooth needs; only a step that rounds to nothing
// against its angle gets there.
constexpr int kMaxArcPoints = 100000;

GLPoint Polar(double r, double a)
{
    return GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0);
}

double Dist(const GLPoint& p)
{
    // Anything nearer the origin than about 0.0003 counts as distance zero.
    const double s = p.x * p.x + p.y * p.y + p.z * p.z;
    return s < 1e-7 ? 0.0 : std::sqrt(s);
}

void Finish(GearProfile& p, double boreDiameter)
{
    ReplicateTooth(p);
    SimplifyOutline(p.m_outline, p.m_metric);
    p.m_decorate.BuildOutlines(p.m_spokeCount, p.m_spokeType, false, p.m_decorationMode,
                               p.m_pitchDiameter / 2.0 - (p.m_addendum + p.m_dedendum),
                               boreDiameter);
    p.m_decorationCount = p.m_decorate.m_outlineCount;
}

// The arc of radius R x m_ratchetTip from e1 towards e2 (e2 left out); the
// back arc of a land-first tooth may run clockwise, and starts one step on,
// its e1 being the root point added before it.
void RatchetArc(GearProfile& p, const GLPoint& e1, const GLPoint& e2, double step, bool backArc)
{
    const double R = p.m_pitchDiameter / 2.0;
    const GLPoint m((e1.x + e2.x) / 2.0, (e1.y + e2.y) / 2.0, 0.0, 0.0);
    const double ux = m.x - e1.x, uy = m.y - e1.y;
    const double c = std::sqrt(ux * ux + uy * uy);
    // Coincident ends have no chord direction, and s / c below would divide by zero.
    if (!(c > 0.0)) return;
    double rho = R * p.m_ratchetTip;
    if (std::fabs(rho) < c) rho = c;  // the half circle on the chord
    // Distance from the chord's midpoint to either possible centre: a half chord of 3 and a radius
    // of 5 give 4.
    const double s = std::sqrt(rho * rho - c * c);
    const GLPoint c1(m.x + s / c * uy, m.y - s / c * ux, 0.0, 0.0);
    const GLPoint c2(m.x - s / c * uy, m.y + s / c * ux, 0.0, 0.0);
    const double d1 = Dist(c1), d2 = Dist(c2);
    // Option A takes the centre farther from the wheel's axis, otherwise the nearer one is used; a
    // tie gives c1.
    const GLPoint& centre = p.m_ratchetOptionA ? (d2 > d1 ? c2 : c1) : (d2 < d1 ? c2 : c1);
    const double a1 = std::atan2(e1.y - centre.y, e1.x - centre.x);
    double a2 = std::atan2(e2.y - centre.y, e2.x - centre.x);
    p.m_escapeValues560[0] = a1;
    p.m_escapeValues560[1] = a2;
    p.m_escapeValues560[2] = rho;
    p.m_escapePoint = GLPoint(centre.x, centre.y, 0.0, 0.0);
    int count = 0;
    if (!p.m_ratchetOptionA) {
        if (a1 < a2)
            for (double f = backArc ? a1 + step : a1; f < a2 && count < kMaxArcPoints;
                 f += step, ++count)
                p.m_outline.Add(
                    GLPoint(centre.x + rho * std::cos(f), centre.y + rho * std::sin(f)));
        return;
    }
    // atan2 can put the end above the start, so a full turn is taken off to keep the arc
    // clockwise: from -3.0 to 3.0 becomes -3.0 to about -3.28.
    if (backArc && a1 < a2) {
        a2 -= kTwoPi;
        p.m_escapeValues560[1] = a2;
    }
    if (a2 < a1)
        for (double f = backArc ? a1 - step : a1; f > a2 && count < kMaxArcPoints;
             f -= step, ++count)
            p.m_outline.Add(GLPoint(centre.x + rho * std::cos(f), centre.y + rho * std::sin(f)));
}

double DocumentShaft(const GearProfile& p)
{
    // The profile's own diameter stays in force if the service leaves d untouched.
    double d = p.m_shaftDiameter;
    tessarina::GetServices().GetShaftDiameter(d);
    return d;
}

}  // namespace

void BuildEscapeWheelTooth(GearProfile& p)
{
    const double z = p.m_teeth;
    const double r = p.m_pitchDiameter / 2.0;
    const double a = kTwoPi / z;
    p.m_outline.RemoveAll();
    p.m_angularPitch = a;
    p.m_outsideRadius = r;
    p.m_rotation = 0.0;
    p.m_pawlRotation = 0.0;
    // The two halves are only ever raised, so that together they reach the tooth height: 2 + 2
    // against a height of 6 becomes 3 + 3. The root radius below depends on this sum.
    if (p.m_addendum + p.m_dedendum < p.m_ratchetToothHeight)
        p.m_addendum = p.m_dedendum = p.m_ratchetToothHeight / 2.0;
    p.m_ratchetOptionB = false;
    const double e = r - (p.m_addendum + p.m_dedendum) * p.m_ratchetDepth;
    p.m_rootDiameter = 2.0 * e;

    p.m_outline.Add(GLPoint(e, 0.0, 0.0, 0.0));
    const double tip = -a * p.m_ratchetBack;
    p.m_outline.Add(Polar(r, tip));
    const double f = a * p.m_ratchetFace;
    double lastTip = tip;
    if (f > 0.0) {
        // Runs from 0.2 f to about 0.9 f past the tip; lastTip keeps the last angle drawn, from
        // which the closing root point is measured.
        for (double t = tip + f / 5.0; t < tip + f; t += f / 10.0) {
            p.m_outline.Add(Polar(r, t));
            lastTip = t;
        }
    }
    p.m_outline.Add(Polar(e, lastTip + a * 0.25 * p.m_ratchetTip));

    // The tip point onto +X.
    p.m_pitchOutline.Copy(p.m_outline);
    p.m_outline.RemoveAll();
    // In degrees, unlike the angles above: 30 teeth and an m_ratchetBack of 0.5 put the tip at -6
    // degrees, so the turn is 6.
    const double turn = -tip * 180.0 / kPi;
    for (int i = 0; i < p.m_pitchOutline.GetSize(); ++i) {
        GLPoint q = p.m_pitchOutline[i];
        p.m_outline.Add(q.Rotate(turn, GLPoint()));
    }
    Finish(p, p.m_shaftDiameter);
}

void BuildRatchetTooth(GearProfile& p)
{
    const double z = p.m_teeth;
    const double a = kTwoPi / z;
    const double R = p.m_pitchDiameter / 2.0;
    const double H = (p.m_addendum + p.m_dedendum) * p.m_ratchetDepth;
    const double r = R - H;
    const double d = p.m_ratchetFace * a;
    p.m_outline.RemoveAll();
    p.m_angularPitch = a;
    p.m_outsideRadius = R;
    p.m_rotation = 0.0;
    p.m_pawlRotation = 0.0;

    if (!p.m_ratchetOptionB) {
        // The land ends the pitch.
        const double theta = p.m_ratchetBack * a + (a - d);
        RatchetArc(p, GLPoint(R, 0.0), Polar(r, theta), 0.01, false);
        // The land along the tip circle; its first point is the one just
        // added, which is not doubled.
        p.m_outline.Add(Polar(R, a - d));
        int count = 0;
        // Stops before a, since that angle is the next pitch's zero, where its arc begins.
        for (double f = a - d + 0.01; f < a && count < kMaxArcPoints; f += 0.01, ++count)
            p.m_outline.Add(Polar(R, f));
    } else {
        // The land starts the pitch.
        p.m_pawlRotation = (d + 0.01) * 180.0 / kPi;
        if (d > 0.0)
            for (double t = 0.0; t < d; t += d / 15.0) p.m_outline.Add(Polar(R, t));
        // The same numbers put the land at 0 to 3 degrees and the root at -3, again undercut.
        const GLPoint root = Polar(r, d - p.m_ratchetBack * a);
        p.m_outline.Add(root);
        RatchetArc(p, root, Polar(R, a), 0.1, true);
    }

    // The pawl, drawn by the preview beside the wheel.
    p.m_work.RemoveAll();
    // Both pawl shapes scale with the tooth depth H. They mirror each other about the X axis, and
    // the reversed point order keeps them turning the same way.
    if (p.m_ratchetOptionB) {
        p.m_work.Add(GLPoint(0.0, 0.0));
        p.m_work.Add(GLPoint(2.0 * H, 0.0));
        p.m_work.Add(GLPoint(2.0 * H, H / 3.0));
        p.m_work.Add(GLPoint(1.25 * H, H / 3.0));
    } else {
        p.m_work.Add(GLPoint(1.25 * H, -H / 3.0));
        p.m_work.Add(GLPoint(2.0 * H, -H / 3.0));
        p.m_work.Add(GLPoint(2.0 * H, 0.0));
        p.m_work.Add(GLPoint(0.0, 0.0));
    }
    Finish(p, DocumentShaft(p));
}
