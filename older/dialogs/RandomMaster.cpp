/*
 * Fills the wheel's outline with random involute teeth, or sets one tooth at a picked angle.
 * RandomMaster calls AddRandomTooth tooth by tooth, handing on the angle reached and the base
 * radius, until the ring closes or the attempt is dropped. InsertToothAtPick works apart from
 * that, on a fresh copy of the backup outline, so BackupWheelOutline has to run before it.
 */
#include "older/dialogs/RandomMaster.h"

#include <cmath>

#include "older/dialogs/VarPitchdlg.h"
#include "older/engine/Services.h"
#include "platform/core/CrtRand.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kStep = 0.01;

double U()
{
    return platform::CrtRand() / 32768.0;
}

// The curve starts at (b, 0). At roll angle t its radius is b * sqrt(1 + t * t) and its polar
// angle t - atan(t).
GLPoint Involute(double b, double t)
{
    return GLPoint(b * (std::cos(t) + t * std::sin(t)), b * (std::sin(t) - t * std::cos(t)), 0.0,
                   0.0);
}

// Holds only while x is positive, so the flank loops take it before they rotate the point.
double Polar(const GLPoint& p)
{
    return std::atan(p.y / p.x);
}

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

double FlankLimit(const CVarPitchdlg& d)
{
    return 0.85 * (d.pinion.m_pitchDiameter / 2.0 + d.wheel.m_pitchDiameter / 2.0);
}

// fmod keeps the sign, so a negative angle needs one more turn: -0.5 becomes about 5.78.
double Wrapped(double a)
{
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

double Base(double R, double pressureDegrees)
{
    return R * std::cos(pressureDegrees * kPi / 180.0);
}

}  // namespace

// Polar angle of the involute where it reaches radius r, or 0 if r is not beyond the base circle.
// For b 3 and r 5, q is 4/3 and the result about 0.406.
double TipInvoluteAngle(double b, double r)
{
    if (!(b > 0.0) || !(r > b)) return 0.0;
    const double q = std::sqrt((r * r - b * b) / (b * b));
    return q - std::atan(q);
}

// Adds one tooth and the gap after it, starting at angle c. Returns the next start angle, c
// unchanged if the tooth has no room, kTwoPi if the ring closed, or a larger value if the attempt
// must be dropped.
double AddRandomTooth(CVarPitchdlg& d, double& nextBase, double b, double r, double c,
                      double firstPressure)
{
    GearProfile& w = d.wheel;
    CArray<GLPoint>& out = w.m_outline;
    const double R = w.m_pitchDiameter / 2.0;
    const double limit = FlankLimit(d);
    const double tau1 = TipInvoluteAngle(b, r);
    w.m_tipInvolute = tau1;
    const double a2 = U() * 30.0 + 10.0;
    double trailingPressure = a2;
    double b2 = Base(R, a2);
    double tau2 = TipInvoluteAngle(b2, r);
    const double cc = c < 0.0 ? c + kTwoPi : c;
    if (tau1 + tau2 + cc > kTwoPi) return c;
    const bool closing = cc > 5.0;
    // The last tooth ends on the first tooth's pressure angle, so the flanks on both sides of the
    // closing gap share one base circle.
    if (closing) {
        trailingPressure = firstPressure;
        b2 = Base(R, firstPressure);
        tau2 = TipInvoluteAngle(b2, r);
    }

    // Leading flank, from the base circle out to the tip.
    const int start = out.GetSize();
    const GLPoint origin;
    double p1 = 0.0;
    for (double t = 0.0;; t += kStep) {
        GLPoint q = Involute(b, t);
        if (Polar(q) > tau1 || t > kPi || Radius(q) > limit) break;
        p1 = Polar(q);
        q.Rotate(c * 180.0 / kPi, origin);
        out.Add(q);
        if (Radius(q) > w.m_outsideRadius) w.m_outsideRadius = Radius(q);
    }
    if (out.GetSize() == start) return 9.4247779614;
    // The radius really reached, which the step or the limit may keep below r; the trailing flank
    // stops at the same height.
    const double s = Radius(out[out.GetUpperBound()]);
    w.m_tipInvolute = tau2;

    // Trailing flank: as long as it takes to reach the tip radius.
    double tEnd = 0.0;
    for (double t = 0.0;; t += kStep) {
        if (t > kPi || Radius(Involute(b2, t)) > s) break;
        tEnd = t;
    }
    const double theta2 = Polar(Involute(b2, tEnd));
    // The mirrored flank has its tip at -theta2, so this turn brings it to c + p1, where the
    // leading flank ended.
    const double F = c + p1 + theta2;
    double last = std::atan2(out[out.GetUpperBound()].y, out[out.GetUpperBound()].x);
    for (double t = tEnd; t > 0.0; t -= kStep) {
        GLPoint q = Involute(b2, t);
        q.y = -q.y;
        q.Rotate(F * 180.0 / kPi, origin);
        out.Add(q);
        last = std::atan2(q.y, q.x);
    }
    const GLPoint end = out[out.GetUpperBound()];
    const double sr = 0.99 * Radius(end);
    const double wrapped = Wrapped(last);
    // The gap is as wide as the tooth: one from 1.0 to 1.2 puts the next at 1.4. The closing gap
    // takes what is left of the turn.
    const double H = closing ? kTwoPi - wrapped : wrapped - c;
    if (H < 0.05) return 9.4247779614;

    // The root arc to the start of the next tooth.
    const double mid = last + H / 2.0;
    const GLPoint V(sr * std::cos(mid), sr * std::sin(mid), 0.0, 0.0);
    const double L = last + H;
    const double er = Radius(end);
    const GLPoint E(er * std::cos(L), er * std::sin(L), 0.0, 0.0);
    const double rho = std::hypot(V.x - end.x, V.y - end.y);
    const double from = std::atan2(end.y - V.y, end.x - V.x);
    double to = std::atan2(E.y - V.y, E.x - V.x);
    // Forces a clockwise sweep, which bulges towards the wheel's centre.
    if (to > from) to -= kTwoPi;
    for (double a = from; a > to; a -= kStep)
        out.Add(GLPoint(V.x + rho * std::cos(a), V.y + rho * std::sin(a), 0.0, 0.0));

    if (closing) {
        const GLPoint& tail = out[out.GetUpperBound()];
        // The arc can stop up to a step short of E, so the ring counts as closed only if its tail
        // is within 0.001 rad of angle 0.
        if (std::fabs(std::atan2(tail.y, tail.x)) > 0.001) return 999.0;
    }
    nextBase = b2;
    d.pressureAngles.push_back(trailingPressure);
    return closing ? kTwoPi : c + 2.0 * H;
}

bool RandomMaster(CVarPitchdlg& d, int attempts)
{
    GearProfile& w = d.wheel;
    const double D = w.m_pitchDiameter;
    const double R = D / 2.0;
    CArray<GLPoint> previous;
    previous.Append(w.m_outline);
    const double previousRadius = w.m_outsideRadius;
    const std::vector<double> previousAngles = d.pressureAngles;
    if (R > 0.0 && std::isfinite(R)) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            // A discarded master leaves no trace in the outside radius.
            w.m_outsideRadius = previousRadius;
            w.m_outline.RemoveAll();
            d.pressureAngles.clear();
            double c = 0.0;
            const double a0 = U() * 30.0 + 10.0;
            d.pressureAngles.push_back(a0);
            double b = Base(R, a0);
            // With D 10 the first tip radius is from 5.5 to under 6.5; later ones stay under 7.5.
            double tip = R + U() * R * 0.2 + D / 20.0;
            for (int call = 1; call <= 51; ++call) {
                double next = b;
                c = AddRandomTooth(d, next, b, tip, c, a0);
                b = next;
                // An exact comparison works because AddRandomTooth returns this very constant on
                // closing.
                if (c == kTwoPi) return true;
                if (c > kTwoPi) break;
                tip = R + (U() * R * 0.4 + D / 20.0);
            }
        }
    }
    // No master closed: the last one stays.
    w.m_outline.RemoveAll();
    w.m_outline.Append(previous);
    w.m_outsideRadius = previousRadius;
    d.pressureAngles = previousAngles;
    tessarina::GetServices().SetStatusText("No random master closed: the previous master stays.",
                                           true);
    return false;
}

void BackupWheelOutline(CVarPitchdlg& d)
{
    d.outlineBackup.RemoveAll();
    d.outlineBackup.Append(d.wheel.m_outline);
    d.outlineBackup.FreeExtra();
}

void RestoreWheelOutline(CVarPitchdlg& d)
{
    d.wheel.m_outline.RemoveAll();
    d.wheel.m_outline.Append(d.outlineBackup);
    d.wheel.m_outline.FreeExtra();
}

void InsertToothAtPick(CVarPitchdlg& d)
{
    GearProfile& w = d.wheel;
    const double base = d.pickBaseRadius;
    const double tip = d.pickTipRadius;
    if (tip < base) {
        RestoreWheelOutline(d);
        return;
    }
    // Starting from the backup keeps teeth from earlier picks from piling up.
    RestoreWheelOutline(d);
    const double tau = TipInvoluteAngle(base, tip);
    const double taup = TipInvoluteAngle(base, w.m_pitchDiameter / 2.0);
    w.m_tipInvolute = tau;
    w.m_pitchThicknessAngle = 2.0 * tau;
    w.m_tipThicknessAngle = 0.0;
    w.m_flankSpan = tau - taup;
    w.m_mirrorAngle = 2.0 * tau;
    w.m_pitchInvolute = taup;

    // The outline under the new tooth goes.
    int at = -1;
    for (int i = 0; i < w.m_outline.GetSize();) {
        const GLPoint& q = w.m_outline[i];
        double diff = std::fabs(Wrapped(std::atan2(q.y, q.x)) - Wrapped(d.pickAngle));
        // Takes the shorter way round: 0.1 and 6.2 are about 0.18 apart, not 6.1.
        if (diff > kPi) diff = kTwoPi - diff;
        if (diff <= tau) {
            if (at < 0) at = i;
            w.m_outline.RemoveAt(i);
        } else {
            ++i;
        }
    }
    if (at < 0) at = w.m_outline.GetSize();

    const double limit = FlankLimit(d);
    const GLPoint origin;
    const double turn = (d.pickAngle - tau) * 180.0 / kPi;
    double t = 0.0, lastPolar = 0.0;
    for (;; t += kStep) {
        GLPoint q = Involute(base, t);
        if (Polar(q) > tau || t > kPi || Radius(q) > limit) break;
        lastPolar = Polar(q);
        q.Rotate(turn, origin);
        w.m_outline.InsertAt(at++, q);
    }
    // The mirror image about the tooth's centre line.
    const double mirror = 2.0 * lastPolar * 180.0 / kPi;
    // Steps back to the last accepted point, so the mirrored flank starts at the tip and runs down
    // to the base.
    for (t -= kStep; t > 0.0; t -= kStep) {
        GLPoint q = Involute(base, t);
        q.y = -q.y;
        q.Rotate(mirror, origin);
        q.Rotate(turn, origin);
        w.m_outline.InsertAt(at++, q);
    }
}
