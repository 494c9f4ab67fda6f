/*
 * Lays out an escapement, a ratchet wheel and a two-armed pallet with an optional fork, lever and
 * rollers, from tooth count, angles and shaft distance, then previews, animates and writes it.
 * Regen runs Construct on a copy, which fills the geometry members, the preview lines with
 * matching styles, and the phase angles. SimulationStep turns those styles by index and asks
 * WheelAngleForPallet for the wheel's angle; WriteContours draws the same members as arcs and
 * lines. Both need a successful Regen first. The wheel centre is the origin.
 */
#include "companion/clubfoot/ClubFootEngine.h"

#include <algorithm>
#include <cmath>

#include "companion/document/PlumoServices.h"
#include "companion/document/ScriptBuilder.h"
#include "companion/kernel/LineCircleIntersections.h"

namespace zarn {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = 0.017453292519943295;

// Distance r from the origin, theta counter-clockwise from +Y.
GLPoint Up(double r, double theta)
{
    return GLPoint(r * std::cos(theta + kPi / 2), r * std::sin(theta + kPi / 2));
}
GLPoint Dir(double r, double phi)
{
    return GLPoint(r * std::cos(phi), r * std::sin(phi));
}
double Ang(const GLPoint& q, const GLPoint& c = GLPoint())
{
    // The result lies between -pi and pi, so callers that sweep past that seam add or take away a
    // full turn themselves.
    return std::atan2(q.y - c.y, q.x - c.x);
}
double Dist(const GLPoint& a, const GLPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}
bool InUnit(double v)
{
    return std::isfinite(v) && v >= -1.0 && v <= 1.0;
}
bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The centre of the circle through three points; false when they are in line.
bool CircleCentre(const GLPoint& a, const GLPoint& b, const GLPoint& c, GLPoint& centre)
{
    // d is four times the signed area of the triangle: (1, 0), (0, 1), (-1, 0) gives 4. The
    // negated comparison below refuses NaN as well as points in line.
    const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (!(std::fabs(d) > 1e-12)) return false;
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    centre = GLPoint((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                     (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d);
    return true;
}

// Points after each of the steps from a0 to a1 about a centre, the step that
// reaches or passes a1 clamped to it; the start point itself is not added.
void AppendArcSteps(std::vector<GLPoint>& line, const GLPoint& centre, double radius, double a0,
                    double a1, bool increasing, double step)
{
    double a = a0;
    for (int guard = 0; guard < 100000; ++guard) {
        a += increasing ? step : -step;
        const bool last = increasing ? a >= a1 : a <= a1;
        if (last) a = a1;
        line.push_back(centre + Dir(radius, a));
        if (last) break;
    }
}

PreviewStyle Style(const GLPoint& centre)
{
    PreviewStyle s;
    s.centre = centre;
    return s;
}

}  // namespace

void ClubFootEngine::SetDefaults(bool metric)
{
    m_nTeeth = 15;
    m_dToothSpan = 2.5;
    m_dRatchetShaftDia = m_dPalletShaftDia = metric ? 6.25 : 0.25;
    m_dPalletBossPct = 100.0;
    m_dDropAngle = 1.5;
    m_dOffsetAngle = 0.5;
    m_dShaftDist = metric ? 160.0 : 6.0;
}

bool ClubFootEngine::Regen(CDrawing& drawing)
{
    // Construct overwrites members as it goes and can fail half way, so it works on a copy.
    // Members and preview change together, and a failure leaves both as they were apart from
    // m_bValid.
    ClubFootEngine work = *this;
    Lines lines;
    std::vector<PreviewStyle> styles;
    if (!work.Construct(lines, styles)) {
        // The last good preview stays on screen, but is no longer what the
        // values say: OK must not write it.
        m_bValid = false;
        return false;
    }
    *this = work;
    m_bValid = true;
    drawing.m_PreviewLines = std::move(lines);
    drawing.m_PreviewStyles = std::move(styles);
    return true;
}

bool ClubFootEngine::Construct(Lines& lines, std::vector<PreviewStyle>& styles)
{
    m_dPinInset = 0.25;
    m_dSimTime = 0.0;
    if (m_nTeeth < 1 || !(m_dShaftDist > 0.0) || !std::isfinite(m_dShaftDist)) return false;
    const double n = m_nTeeth;
    // Half the angle the pallet spans at the wheel, in degrees: 15 teeth and a span of 2.5 give 24
    // * 2.5 / 2 = 30. The lift shrinks with the tooth count, 5 degrees at 15 teeth and 2.5 at 30.
    m_dHalfSpan = (360.0 / n) * m_dToothSpan / 2.0;
    m_dLift = 5.0 / (n / 15.0);
    m_dBoss = m_dPalletBossPct / 100.0 * m_dPalletShaftDia + m_dPalletShaftDia;
    if (!(m_dHalfSpan > 0.0 && m_dHalfSpan < 90.0)) return false;
    // Drawn at a working radius R of 100 and divided by s further down. The line from P to A is
    // tangent to the wheel circle, so D = R / cos(c): at 30 degrees D is 115.47, and with a shaft
    // distance of 160 s is 0.7217 and the final radius 138.56.
    const double R = 100.0, L = m_dLift, o = m_dOffsetAngle, drop = m_dDropAngle;
    const double c = m_dHalfSpan * kDeg;

    const double e = R * std::tan(c);
    const double D = std::sqrt(R * R + e * e);
    GLPoint P(0.0, D);
    const double s = D / m_dShaftDist;
    const GLPoint A = Up(R, c);
    // B and C straddle A by half the lift: with c = 30 and a lift of 5 they lie at 32.5 and 27.5
    // degrees. Their distances from P, dB and dC, become the radii of the entry arm's lock and
    // release corners.
    const double thB = L / 2 * kDeg + c;
    const GLPoint B = Up(R, thB);
    const double dB = Dist(B, P);
    const double thC = thB - L * kDeg;
    const GLPoint C = Up(R, thC);
    const double dC = Dist(C, P);
    const double thE = thB + (L + o) * kDeg;
    // The heel radius comes from a triangle on the line of centres, with alpha at P, c at the
    // wheel centre and beta left over. The law of sines gives rH opposite alpha; a beta near zero
    // leaves no usable crossing.
    const double phiB = Ang(B, P) - (L - o) * kDeg;
    const double alpha = std::fabs(phiB + kPi / 2);
    const double beta = kPi - alpha - c;
    if (!(std::fabs(std::sin(beta)) > 1e-12)) return false;
    const double rH = std::sin(alpha) * (D / std::sin(beta));
    if (!(rH > 0.0)) return false;
    GLPoint H = Up(rH, thE);
    GLPoint K = Up(R, thB);
    // Half a pitch less the offset angle, taken as arc length at R and turned back into an angle
    // at rH. The back of the tooth is a circle centred that far past the heel, and the root circle
    // rr touches it at its innermost point.
    const double nu = ((kPi / n - o * kDeg) * R) / rH;
    GLPoint Cb = Up(rH, thE + nu);
    double rb = Dist(Cb, H);
    double rr = Cb.Length() - rb;
    if (!(rb > 0.0) || !(rr > 0.0)) return false;
    const double psi = 2 * kPi / n;
    // The tooth face leaves K at one pitch angle to the radius, 24 degrees for 15 teeth. The law
    // of sines gives the obtuse angle pi - U at the root, which puts T at U - psi
    // counter-clockwise of K. Above 1 the face would miss the root circle.
    const double uArg = std::sin(psi) * K.Length() / rr;
    if (!InUnit(uArg)) return false;
    const double U = std::asin(uArg);
    GLPoint T = Dir(rr, Ang(K) + kPi - ((kPi - U) + psi));

    const double phiA = Ang(A, P);
    GLPoint entryLock = P + Dir(dB, phiA + drop * kDeg);
    GLPoint entryRelease = P + Dir(dC, phiA + (L + o) * kDeg);
    const GLPoint X0 = Dir(R, kPi / 2 - (m_dHalfSpan - L / 2) * kDeg);
    GLPoint exitLock = P + Dir(dC, Ang(X0, P) + (2 * L - drop) * kDeg);
    GLPoint exitRelease = Dir(rH, kPi / 2 - thB);
    const double phiX = Ang(exitLock, P) + kPi / 2 - kPi / n;
    GLPoint exitInner = exitLock + Dir(rb, phiX);
    GLPoint exitOuter = exitRelease + Dir(2 * rb, phiX);
    const double phiN = thB - kPi / n + kPi / 2;
    GLPoint entryOuter = entryLock + Dir(2 * rb, phiN);
    GLPoint entryInner = entryRelease + Dir(rb, phiN);

    // With the wheel centre at the origin, dividing by s is a pure scaling that puts P at the real
    // shaft distance. rH, dB, dC and the points not listed here keep the working size and must not
    // be used below.
    for (GLPoint* p : {&H, &K, &entryLock, &entryRelease, &exitLock, &exitRelease, &entryOuter,
                       &entryInner, &exitInner, &exitOuter, &P, &Cb, &T})
        *p = *p / s;
    rb /= s;
    rr /= s;
    m_ptWheelCentre = GLPoint();
    m_ptPalletCentre = P;
    m_ptToothHeel = H;
    m_ptToothCorner = K;
    m_ptToothRoot = T;
    m_ptBackCentre = Cb;
    m_dBackRadius = rb;
    m_dRootRadius = rr;
    m_ptEntryLock = entryLock;
    m_ptEntryRelease = entryRelease;
    m_ptEntryOuter = entryOuter;
    m_ptEntryInner = entryInner;
    m_ptExitLock = exitLock;
    m_ptExitRelease = exitRelease;
    m_ptExitInner = exitInner;
    m_ptExitOuter = exitOuter;

    lines.clear();
    // The wheel: one tooth, then its copies turned clockwise by whole pitches.
    std::vector<GLPoint> wheel;
    const double phiH = Ang(H, Cb);
    // Points from the back circle's centre towards the wheel centre, where the back meets the root
    // circle. Taking off a turn keeps phi0 below phiH, as the loop climbs.
    double phi0 = std::atan2(-Cb.y, -Cb.x);
    if (phi0 > phiH) phi0 -= 2 * kPi;
    m_ptBackStart = Cb + Dir(rb, phi0);
    for (double phi = phi0;; phi += 0.01) {
        const bool last = phi >= phiH;
        wheel.push_back(Cb + Dir(rb, last ? phiH : phi));
        if (last) break;
    }
    wheel.push_back(K);
    wheel.push_back(T);
    const double phiT = Ang(T);
    // One pitch less the angle from T to the back's centre. The root arc thus ends at Ang(Cb) - 2
    // pi / n, where the next tooth's back begins, and the turned copies join without a gap.
    m_dRootSweep = 2 * kPi / n - (Ang(Cb) - phiT);
    for (double t = 0.01; t < m_dRootSweep; t += 0.01) wheel.push_back(Dir(rr, phiT - t));
    wheel.push_back(Dir(rr, phiT - m_dRootSweep));
    // Taken before copies are appended, since the loop grows the vector it reads. The point is
    // copied into q because Rotate changes it in place; its angle is in degrees.
    const size_t tooth = wheel.size();
    for (int k = 1; k < m_nTeeth; ++k) {
        const double turn = -k * (2 * kPi / n) * 180.0 / kPi;
        for (size_t i = 0; i < tooth; ++i) {
            GLPoint q = wheel[i];
            wheel.push_back(q.Rotate(turn, GLPoint()));
        }
    }
    lines.push_back(std::move(wheel));

    // The shaft holes.
    std::vector<GLPoint> hole1, hole2;
    for (double a = -0.1;;) {
        a += 0.1;
        const bool last = a >= 2 * kPi;
        if (last) a = 2 * kPi;
        hole1.push_back(Dir(m_dRatchetShaftDia / 2, a));
        hole2.push_back(P + Dir(m_dPalletShaftDia / 2, a));
        if (last) break;
    }
    lines.push_back(std::move(hole1));
    lines.push_back(std::move(hole2));

    // The pallet: both arms, bridged by arcs through the boss's bottom and top.
    if (!CircleCentre(entryInner, GLPoint(0.0, P.y - m_dBoss / 2), exitInner, m_ptInnerArcCentre) ||
        !CircleCentre(entryOuter, GLPoint(0.0, P.y + m_dBoss / 2), exitOuter, m_ptOuterArcCentre))
        return false;
    std::vector<GLPoint> pallet{entryOuter, entryLock, entryRelease, entryInner};
    {
        const GLPoint& ci = m_ptInnerArcCentre;
        // Entry lies left and exit right of the line of centres. An arc whose centre is above P
        // runs through its lowest point, left to right with rising angle; a centre below P
        // reverses that. The outer arc comes back from exit to entry, so its test is the opposite
        // one.
        const double a0 = Ang(entryInner, ci), a1 = Ang(exitInner, ci);
        AppendArcSteps(pallet, ci, Dist(entryInner, ci), a0, a1, !(P.y > ci.y),
                       std::fabs(a0 - a1) / 20);
    }
    for (const GLPoint& q : {exitInner, exitLock, exitRelease, exitOuter}) pallet.push_back(q);
    {
        const GLPoint& co = m_ptOuterArcCentre;
        const double a0 = Ang(exitOuter, co), a1 = Ang(entryOuter, co);
        AppendArcSteps(pallet, co, Dist(entryOuter, co), a0, a1, P.y > co.y,
                       std::fabs(a0 - a1) / 20);
    }
    lines.push_back(std::move(pallet));

    // Styles run parallel to the lines: 0 wheel, 1 wheel shaft hole, 2 pallet shaft hole, 3
    // pallet. The fork adds 4 to 8, and SimulationStep addresses them by these numbers, so the
    // order must stay.
    styles.assign({Style(GLPoint()), Style(GLPoint()), Style(P), Style(P)});
    if (m_bAddFork && !ConstructFork(lines, styles)) return false;
    for (const auto& line : lines)
        for (const GLPoint& q : line)
            if (!Finite(q)) return false;
    ComputePhaseAngles();
    for (double a : m_PhaseAngles)
        if (!std::isfinite(a)) return false;
    return true;
}

// Adds roller, impulse pin, safety roller, guard dart and lever, in that order. Needs the pallet
// centre and lift already set by Construct. The lever is laid out turned by one lift from straight
// down, so its centre line leaves P at lambda - pi / 2.
bool ClubFootEngine::ConstructFork(Lines& lines, std::vector<PreviewStyle>& styles)
{
    const GLPoint P = m_ptPalletCentre;
    const double lambda = m_dLift * kDeg, o = m_dOffsetAngle, drop = m_dDropAngle;
    const double dps = Dist(P, GLPoint());
    GLPoint B;
    B.y = dps - m_dDistancePct / 100.0 * dps;
    m_dRollerAngle = 28.0;
    const double omega = m_dRollerAngle / 2 * kDeg;
    const double dpb = Dist(P, B);
    const double gamma = kPi - omega - lambda;
    if (!(dpb > 0.0) || !(std::fabs(std::sin(gamma)) > 1e-12)) return false;
    // Triangle of P, B and the point where roller and fork meet, with lambda at P and omega at B.
    // For a lift of 5 degrees the angles are 5, 14 and 161, so f is 0.743 and rR 0.268 of the
    // distance from P to B.
    const double f = std::sin(omega) * dpb / std::sin(gamma);
    const double rR = std::sin(lambda) * dpb / std::sin(gamma);
    m_dRollerRadius = Dist(B + Dir(rR, kPi / 2 - omega), B);

    m_ptSlotMouthRight = P + Dir(f, 1.5 * lambda - kPi / 2);
    m_ptSlotBottomRight = P + Dir(0.9 * f, 1.5 * lambda - kPi / 2);
    m_ptSlotMouthLeft = P + Dir(f, 0.5 * lambda - kPi / 2);
    m_ptSlotBottomLeft = P + Dir(0.9 * f, 0.5 * lambda - kPi / 2);
    const GLPoint Q = P + Dir(f, 1.5 * lambda - kPi / 2 - 0.75 * o * kDeg);
    const double rh = m_dHornRadius = Dist(Q, B);
    if (!(rh > 0.0)) return false;

    const size_t first = lines.size();
    std::vector<GLPoint> roller;
    for (double a = 0.0; a <= 2 * kPi; a += 0.06283185307179587) roller.push_back(B + Dir(rR, a));
    lines.push_back(std::move(roller));

    // The impulse pin: half round, closed by its flat.
    const double beta = (m_dLift / 2 - m_dPinInset) * kDeg;
    const double etaArg = std::sin(beta) * dpb / rh;
    if (!InUnit(etaArg)) return false;
    const double eta = std::asin(etaArg);
    const double b = kPi - (kPi - eta) - beta;
    m_ptPinRight = B + Dir(rh, kPi / 2 - b);
    m_ptPinLeft = B + Dir(rh, kPi / 2 + b);
    m_ptPinCentre = B + Dir(rh, kPi / 2);
    m_dPinRadius = Dist(m_ptPinCentre, m_ptPinRight);
    std::vector<GLPoint> pin;
    {
        double a0 = Ang(m_ptPinRight, m_ptPinCentre);
        const double a1 = Ang(m_ptPinLeft, m_ptPinCentre);
        if (a1 > a0) a0 += 2 * kPi;
        for (; a0 > a1; a0 -= 0.01) pin.push_back(m_ptPinCentre + Dir(m_dPinRadius, a0));
        if (pin.empty()) return false;
        pin.push_back(pin.front());
    }
    lines.push_back(std::move(pin));

    // The safety roller and how far from P the guard reaches.
    const double rS = m_dSafetyRadius = 0.571428571 * rR;
    const double beta2 = (m_dLift - 0.85 * drop) * kDeg;
    const double q = std::fmod(std::sin(beta2) * dpb / rS, 1.0);
    if (!InUnit(q)) return false;
    const double eta2 = kPi - std::asin(q);
    const double tip = kPi - eta2 - beta2;
    if (!(std::fabs(std::sin(eta2)) > 1e-12)) return false;
    const double g = m_dGuardDist = std::sin(tip) / (std::sin(eta2) / dpb);
    m_ptGuardTip = P + Dir(g, lambda - kPi / 2);

    const double kappa = m_dCrescentAngle = (28.0 / 2 + 5) * kDeg;
    m_ptCrescentRight = B + Dir(rS, kPi / 2 - kappa);
    m_ptCrescentLeft = B + Dir(rS, kPi / 2 + kappa);
    m_ptCrescentCentre = B + Dir(rS, kPi / 2);
    const double rc = m_dCrescentRadius = Dist(m_ptCrescentLeft, m_ptCrescentCentre);
    std::vector<GLPoint> safety;
    {
        double a0 = Ang(m_ptCrescentRight, B);
        double a1 = Ang(m_ptCrescentLeft, B) - 2 * kPi;
        for (; a0 > a1; a0 -= 0.05) safety.push_back(B + Dir(rS, a0));
        a0 = Ang(m_ptCrescentLeft, m_ptCrescentCentre);
        a1 = Ang(m_ptCrescentRight, m_ptCrescentCentre);
        for (; a1 > a0; a0 += 0.05) safety.push_back(m_ptCrescentCentre + Dir(rc, a0));
    }
    lines.push_back(std::move(safety));

    // The guard dart.
    const double w2 = Dist(m_ptSlotBottomRight, m_ptSlotBottomLeft) / 2;
    const double phi1 = Ang(m_ptGuardTip, B), phi2 = Ang(P, m_ptGuardTip);
    m_ptGuardRight = m_ptGuardTip + Dir(w2, phi1);
    m_ptGuardLeft = m_ptGuardTip + Dir(w2, phi2 + (phi2 - phi1));
    const GLPoint v = Dir(2 * rS, phi2);
    m_ptGuardRightEnd = m_ptGuardRight + v;
    m_ptGuardLeftEnd = m_ptGuardLeft + v;
    lines.push_back({m_ptGuardTip, m_ptGuardLeft, m_ptGuardLeftEnd, m_ptGuardRightEnd,
                     m_ptGuardRight, m_ptGuardTip});

    // The horn tips: where the pin leaves the fork, mirrored about the lever.
    const double cjArg = (dpb * dpb + rS * rS - g * g) / (2 * dpb * rS);
    if (!InUnit(cjArg)) return false;
    const double cJ = std::acos(cjArg);
    const GLPoint Q2 = B + Dir(rh, kPi / 2 - (cJ + kappa));
    const double rho = Dist(Q2, P);
    m_ptHornTipRight = P + Dir(rho, Ang(Q2, P) + drop * kDeg);
    const double tau = lambda - kPi / 2;
    m_ptHornTipLeft = P + Dir(rho, tau - (Ang(m_ptHornTipRight, P) - tau));

    // Centre of the circle of radius rh through mouth and tip: from the chord's midpoint, l along
    // its perpendicular, with side choosing which way. For rh = 5 and a chord of 6, e is 3 and l
    // is 4. A chord longer than the diameter has no such circle.
    auto hornCentre = [rh](const GLPoint& mouth, const GLPoint& tipPt, double side,
                           GLPoint& centre) {
        const GLPoint h = (tipPt - mouth) / 2.0;
        const GLPoint m = mouth + h;
        const double e = std::hypot(h.x, h.y);
        const double l2 = rh * rh - e * e;
        if (!(e > 0.0) || !(l2 >= 0.0)) return false;
        const double l = std::sqrt(l2);
        centre = GLPoint(m.x + side * l * h.y / e, m.y - side * l * h.x / e);
        return true;
    };
    if (!hornCentre(m_ptSlotMouthRight, m_ptHornTipRight, 1.0, m_ptHornCentreRight) ||
        !hornCentre(m_ptSlotMouthLeft, m_ptHornTipLeft, -1.0, m_ptHornCentreLeft))
        return false;

    // The lever and fork.
    std::vector<GLPoint> lever{m_ptSlotMouthRight, m_ptSlotBottomRight, m_ptSlotBottomLeft,
                               m_ptSlotMouthLeft};
    auto hornArc = [&lever, rh](const GLPoint& centre, double a, double end) {
        for (int guard = 0; guard < 100000; ++guard) {
            const bool last = a > end;
            if (last) a = end;
            lever.push_back(centre + Dir(rh, a));
            if (last) break;
            a += 0.1;
        }
    };
    hornArc(m_ptHornCentreLeft, Ang(m_ptSlotMouthLeft, m_ptHornCentreLeft),
            Ang(m_ptHornTipLeft, m_ptHornCentreLeft));
    const double w = Dist(m_ptSlotBottomLeft, m_ptHornTipLeft);
    const double phiA = Ang(P, m_ptGuardTip);
    double a = Ang(m_ptHornTipLeft, m_ptSlotBottomLeft);
    if (phiA > a) a += 2 * kPi;
    for (;;) {
        a -= 5.5;
        const bool last = a <= phiA;
        if (last) a = phiA;
        lever.push_back(m_ptSlotBottomLeft + Dir(w, a));
        if (last) break;
    }
    m_ptLeverLeftLow = m_ptSlotBottomLeft + Dir(w, a);
    const double dl = Dist(m_ptLeverLeftLow, P);
    m_ptLeverLeftHigh = m_ptLeverLeftLow + Dir(dl, phiA);
    m_ptLeverRightHigh = m_ptLeverLeftHigh + (m_ptSlotBottomRight - m_ptSlotBottomLeft);
    m_ptLeverRightLow = m_ptLeverRightHigh + Dir(dl, phiA - kPi);
    lever.push_back(m_ptLeverLeftHigh);
    lever.push_back(m_ptLeverRightHigh);
    lever.push_back(m_ptLeverRightLow);
    a = Ang(m_ptLeverRightLow, m_ptSlotBottomRight);
    const double a1 = Ang(m_ptHornTipRight, m_ptSlotBottomRight);
    if (a1 > a) a += 2 * kPi;
    for (;;) {
        a -= 5.01;
        const bool last = a <= a1;
        if (last) a = a1;
        lever.push_back(m_ptSlotBottomRight + Dir(w, a));
        if (last) break;
    }
    hornArc(m_ptHornCentreRight, Ang(m_ptHornTipRight, m_ptHornCentreRight),
            Ang(m_ptSlotMouthRight, m_ptHornCentreRight));
    lines.push_back(std::move(lever));

    for (size_t i = first; i < lines.size(); ++i) styles.push_back(Style(P));
    // Small rotations leave the preview unturned. The other member points keep their unturned
    // places for WriteContours to turn, but the balance centre is stored already turned.
    if (std::fabs(m_dRotation) > 2.0)
        for (size_t i = first; i < lines.size(); ++i)
            for (GLPoint& pt : lines[i]) pt.Rotate(m_dRotation, P);
    B.Rotate(m_dRotation, P);
    m_ptBalanceCentre = B;
    return true;
}

void ClubFootEngine::ComputePhaseAngles()
{
    const GLPoint P = m_ptPalletCentre;
    const double m = P.Length();
    const double rhoK = m_ptToothCorner.Length(), rhoH = m_ptToothHeel.Length();
    // The angle at P between the wheel centre and q when q lies on the circle
    // of radius rho about the wheel centre; the nearest reachable one else.
    auto u = [&](const GLPoint& q, double rho) {
        const double h = Dist(q, P);
        const double arg = (h * h + m * m - rho * rho) / (2 * h * m);
        return std::acos(std::fmax(-1.0, std::fmin(1.0, arg)));
    };
    // The pallet turn, in radians, that brings a pallet corner onto the circle of the tooth corner
    // or heel: its polar angle about P at contact less its present one. Entry lies clockwise of
    // straight down, hence minus u, and exit plus u. Elements 0 to 2 belong to the entry arm and 3
    // to 6 to the exit arm, a split WheelAngleForPallet counts on.
    m_PhaseAngles = {
        -kPi / 2 - u(m_ptEntryLock, rhoK) - Ang(m_ptEntryLock, P),
        -kPi / 2 - u(m_ptEntryRelease, rhoK) - Ang(m_ptEntryRelease, P),
        -kPi / 2 - u(m_ptEntryRelease, rhoH) - Ang(m_ptEntryRelease, P),
        -kPi / 2 + u(m_ptExitLock, rhoK) - Ang(m_ptExitLock, P),
        -kPi / 2 + u(m_ptExitRelease, rhoK) - Ang(m_ptExitRelease, P),
        -kPi / 2 + u(m_ptExitLock, rhoH) - Ang(m_ptExitLock, P),
        -kPi / 2 + u(m_ptExitRelease, rhoH) - Ang(m_ptExitRelease, P),
    };
}

// Turns the pallet face a-b to pallet angle x and finds where its line crosses the circle that c
// travels on; the wheel turn is the angle from c to that crossing. The points come by value, so
// the members stay put, while m_Intersections is scratch shared with the other solver. No crossing
// gives 0.
double ClubFootEngine::SolvePalletFaceContact(GLPoint a, GLPoint b, GLPoint c, double x)
{
    const double degrees = x * 180.0 / kPi;
    a.Rotate(degrees, m_ptPalletCentre);
    b.Rotate(degrees, m_ptPalletCentre);
    LineCircleIntersections(m_Intersections, a, b, GLPoint(), c.Length());
    if (m_Intersections.GetSize() == 0) return 0.0;
    return Ang(m_Intersections[0]) - Ang(c);
}

// The reverse case: a pallet corner c rests on the tooth face a-b, and the wheel turn carries the
// face's point at c's radius to c. The tooth stands left of the wheel's top, so the crossing in
// that quadrant is the one taken.
double ClubFootEngine::SolveToothFaceContact(GLPoint a, GLPoint b, GLPoint c, double x)
{
    c.Rotate(x * 180.0 / kPi, m_ptPalletCentre);
    LineCircleIntersections(m_Intersections, a, b, GLPoint(), c.Length());
    if (m_Intersections.GetSize() == 0) return 0.0;
    GLPoint hit;
    for (int i = 0; i < m_Intersections.GetSize(); ++i)
        if (m_Intersections[i].x < 0.0 && m_Intersections[i].y > 0.0) {
            hit = m_Intersections[i];
            break;
        }
    return Ang(c) - Ang(hit);
}

// Chooses the contact from the pallet's direction and the number of phase angles not yet passed.
// The last angle is remembered between calls, so results depend on call order, and a repeated x
// counts as falling.
double ClubFootEngine::WheelAngleForPallet(double x)
{
    if (m_PhaseAngles.size() < 7) return 0.0;
    const bool rising = x > s_dLastPalletAngle;
    s_dLastPalletAngle = x;
    int k = 0;
    // As x falls, k climbs from 0 to 3: the tooth corner on the outer and then the lock-to-release
    // face of the entry arm, the release corner on the tooth face, then the exit arm. As x rises,
    // k drops from 4 to 0 through the exit arm's contacts.
    for (int i = rising ? 3 : 0; i < (rising ? 7 : 3); ++i) k += m_PhaseAngles[i] >= x;
    if (!rising) {
        switch (k) {
            case 0:
                return SolvePalletFaceContact(m_ptEntryOuter, m_ptEntryLock, m_ptToothCorner, x);
            case 1:
                return SolvePalletFaceContact(m_ptEntryLock, m_ptEntryRelease, m_ptToothCorner, x);
            case 2:
                return SolveToothFaceContact(m_ptToothHeel, m_ptToothCorner, m_ptEntryRelease, x);
            default:
                return SolvePalletFaceContact(m_ptExitInner, m_ptExitLock, m_ptToothCorner, x);
        }
    }
    switch (k) {
        case 0:
            return SolvePalletFaceContact(m_ptExitInner, m_ptExitLock, m_ptToothCorner, x);
        case 1:
            return SolvePalletFaceContact(m_ptExitLock, m_ptExitRelease, m_ptToothHeel, x);
        case 2:
            return SolveToothFaceContact(m_ptToothHeel, m_ptToothCorner, m_ptExitLock, x);
        case 3:
            return SolvePalletFaceContact(m_ptExitLock, m_ptExitRelease, m_ptToothCorner, x);
        default:
            return SolvePalletFaceContact(m_ptExitInner, m_ptExitLock, m_ptToothCorner, x);
    }
}

bool ClubFootEngine::SimulationStep(CDrawing& drawing)
{
    if (m_PhaseAngles.empty()) return false;
    s_dSpeedAccumulator += m_dSimSpeed;
    const double b = 2 * m_dLift * kPi / 180.0;
    // With the fork, a speed of 25 takes the accumulator through 25, 15 and 5 and adds 0.002.
    // Without it, 25 falls to -75 and adds 0.001, and the debt takes four more ticks to work off
    // before the next step.
    while (s_dSpeedAccumulator > 10.0) {
        s_dSpeedAccumulator -= m_bAddFork ? 10.0 : 100.0;
        m_dSimTime += 0.001;
    }
    // Folds time into a triangle wave from 0 to b and back: for a lift of 5 degrees it climbs to
    // 10 degrees and returns.
    double d = std::fmod(m_dSimTime, 2 * b);
    if (d > b) d = 2 * b - d;
    double e = d - m_dOffsetAngle * kDeg;
    auto& styles = drawing.m_PreviewStyles;
    if (m_bAddFork && drawing.m_PreviewLines.size() > 7 && styles.size() > 8) {
        double f = std::fmod(m_dSimTime, 2 * kPi);
        if (f > kPi) f = 2 * kPi - f;
        for (int i : {6, 5, 4}) {
            styles[i].angle = f - kPi / 2;
            styles[i].centre = m_ptBalanceCentre;
        }
        const double g = m_dRollerAngle * kDeg;
        // The lever moves while the roller is within 14 degrees of the middle, between f = 76 and
        // 104, and rests at 0 or b outside. At f = 90 the ratio is 14 / 28 and e is half of b.
        if (f < kPi / 2 - g / 2)
            e = 0.0;
        else if (f > kPi / 2 + g / 2)
            e = b;
        else
            e = b - std::min((kPi / 2 + g / 2 - f) / g, 1.0) * b;
    }
    if (styles.size() > 3) {
        styles[3].angle = -e;
        styles[3].centre = m_ptPalletCentre;
        // Called once per step, since the call itself records the angle that tells rising from
        // falling.
        styles[0].angle = WheelAngleForPallet(-e);
        if (m_bAddFork && styles.size() > 8)
            for (int i : {7, 8}) {
                styles[i].angle = -e;
                styles[i].centre = m_ptPalletCentre;
            }
    }
    return true;
}

int ClubFootEngine::WriteContours()
{
    CDrawing* drawing = DocumentDrawing();
    if (!m_bValid || !drawing) return 0;
    int written = 0;
    CScriptBuilder sb;
    auto finish = [&] {
        const int before = drawing->GetContourCount();
        sb.SetDrawing(drawing);
        sb.Finish();
        written += drawing->GetContourCount() - before;
    };
    const GLPoint O;
    sb.NewContour();
    sb.MoveTo(m_ptBackStart);
    GLPoint heel = m_ptToothHeel, back = m_ptBackCentre, corner = m_ptToothCorner,
            root = m_ptToothRoot;
    const double step = -360.0 / double(m_nTeeth);
    // Back arc, tip, face and root arc of one tooth; the last point is the start of the next.
    // Turning the four points by a pitch afterwards prepares that tooth, and after the last one
    // the outline is closed.
    for (int i = 0; i < m_nTeeth; ++i) {
        sb.ArcTo(heel, back, true);
        sb.LineTo(corner);
        sb.LineTo(root);
        const double phi = Ang(root) - m_dRootSweep;
        sb.ArcTo(GLPoint(m_dRootRadius * std::cos(phi), m_dRootRadius * std::sin(phi)), O, false);
        for (GLPoint* p : {&heel, &back, &corner, &root}) p->Rotate(step, O);
    }
    finish();
    sb.NewContour();
    sb.AddCircle(O, m_dRatchetShaftDia / 2);
    finish();
    sb.NewContour();
    sb.AddCircle(m_ptPalletCentre, m_dPalletShaftDia / 2);
    finish();
    sb.NewContour();
    const GLPoint P = m_ptPalletCentre;
    sb.MoveTo(m_ptEntryOuter);
    sb.LineTo(m_ptEntryLock);
    sb.LineTo(m_ptEntryRelease);
    sb.LineTo(m_ptEntryInner);
    sb.ArcTo(m_ptExitInner, m_ptInnerArcCentre, m_ptInnerArcCentre.y > P.y);
    sb.LineTo(m_ptExitLock);
    sb.LineTo(m_ptExitRelease);
    sb.LineTo(m_ptExitOuter);
    sb.ArcTo(m_ptEntryOuter, m_ptOuterArcCentre, P.y > m_ptOuterArcCentre.y);
    finish();
    if (!m_bAddFork) return written;

    const double a = std::fabs(m_dRotation) < 2.0 ? 0.0 : m_dRotation;
    // Rotate changes the member itself, so a point that returns to close its contour is passed
    // without T; a second T would turn it twice.
    auto T = [&](GLPoint& p) { return p.Rotate(a, P); };
    sb.NewContour();
    sb.MoveTo(T(m_ptGuardTip));
    sb.LineTo(T(m_ptGuardLeft));
    sb.LineTo(T(m_ptGuardLeftEnd));
    sb.LineTo(T(m_ptGuardRightEnd));
    sb.LineTo(T(m_ptGuardRight));
    sb.LineTo(m_ptGuardTip);
    finish();
    sb.NewContour();
    sb.AddCircle(m_ptBalanceCentre, m_dRollerRadius);
    finish();
    sb.NewContour();
    sb.MoveTo(T(m_ptPinRight));
    sb.ArcTo(T(m_ptPinLeft), T(m_ptPinCentre), false);
    sb.LineTo(m_ptPinRight);
    finish();
    sb.NewContour();
    sb.MoveTo(T(m_ptCrescentRight));
    sb.ArcTo(T(m_ptCrescentLeft), T(m_ptCrescentCentre), false);
    sb.ArcTo(m_ptCrescentRight, m_ptBalanceCentre, true);
    finish();
    sb.NewContour();
    // The balance shaft hole takes the pallet shaft's diameter and has no line in the preview.
    sb.AddCircle(m_ptBalanceCentre, m_dPalletShaftDia / 2);
    finish();
    sb.NewContour();
    sb.MoveTo(T(m_ptSlotMouthRight));
    sb.LineTo(T(m_ptSlotBottomRight));
    sb.LineTo(T(m_ptSlotBottomLeft));
    sb.LineTo(T(m_ptSlotMouthLeft));
    sb.ArcTo(T(m_ptHornTipLeft), T(m_ptHornCentreLeft), true);
    sb.LineTo(T(m_ptLeverLeftLow));
    sb.LineTo(T(m_ptLeverLeftHigh));
    sb.LineTo(T(m_ptLeverRightHigh));
    sb.LineTo(T(m_ptLeverRightLow));
    sb.LineTo(T(m_ptHornTipRight));
    sb.ArcTo(m_ptSlotMouthRight, T(m_ptHornCentreRight), true);
    finish();
    return written;
}

}  // namespace zarn
