#include "older/engine/CycloidalTooth.h"

#include <cmath>

#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kStep = 0.01;
// A tooth ends long before the pitch circles have rolled a whole turn; a
// roll that gets there has met none of its end tests.
constexpr int kMaxSteps = static_cast<int>(kTwoPi / kStep) + 1;

double Len(const GLPoint& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

double Len(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

GLPoint Turned(GLPoint p, double radians)
{
    return p.Rotate(radians * 180.0 / kPi, GLPoint());
}

double DocumentShaft(const GearProfile& p)
{
    double d = p.m_shaftDiameter;
    tessarina::GetServices().GetShaftDiameter(d);
    return d;
}

bool UsableRadius(double r)
{
    return std::isfinite(r) && r > 0.0;
}

// Written so that t = 0 gives exactly (R, 0): the tooth's flank starts on
// the pitch circle, not a rounding error inside it.
GLPoint Epicycloid(double R, double g, double t)
{
    const double k = (R + g) / g;
    return GLPoint(R * std::cos(t) + g * (std::cos(t) - std::cos(k * t)),
                   R * std::sin(t) + g * (std::sin(t) - std::sin(k * t)), 0.0, 0.0);
}

// The pin centre's path as the mate's pitch circle rolls on the wheel's.
GLPoint PinCentre(double R, double r, bool mateInternal, double t)
{
    if (mateInternal) {
        const double k = (R - r) / r;
        return GLPoint(R * std::cos(t) + r * (std::cos(k * t) - std::cos(t)),
                       R * std::sin(t) - r * (std::sin(t) + std::sin(k * t)), 0.0, 0.0);
    }
    const double k = (R + r) / r;
    return GLPoint(R * std::cos(t) + r * (std::cos(t) - std::cos(k * t)),
                   R * std::sin(t) + r * (std::sin(t) - std::sin(k * t)), 0.0, 0.0);
}

// The point of the pin circle about c nearest to the pitch point p.
GLPoint NearContact(const GLPoint& p, const GLPoint& c, double dist, double rho)
{
    if (dist == 0.0) return p;
    const double phi = std::atan((p.y - c.y) / (p.x - c.x));
    return GLPoint(p.x + (dist - rho) * std::cos(phi), p.y + (dist - rho) * std::sin(phi), 0.0,
                   0.0);
}

}  // namespace

double CycloidalToothAllowance(double n)
{
    if (n <= 8.0) return 1.71;
    if (n <= 16.0) return 1.61;
    return 2.76;
}

void BuildCycloidalTooth(GearProfile& p)
{
    p.m_outline.RemoveAll();
    const double N = p.m_teeth;
    const double b = CycloidalToothAllowance(N);
    p.m_angularPitch = kTwoPi / (N + b);
    p.m_toothThickness = p.m_pitchDiameter / (N + b) * kPi * p.m_thicknessFactor;
    const double A = kPi / (N + b);
    p.m_rotation = 0.0;
    p.m_startAngle = 0.0;
    p.m_endAngle = kPi;
    const double R = p.m_pitchDiameter / 2.0;
    const double g = p.m_mateRadius / 2.0;
    if (!UsableRadius(g) || !UsableRadius(R)) return;

    // The epicycloid of the generating circle up to the tooth's middle.
    GLPoint last;
    bool any = false, ended = false;
    int k = 0;
    for (; k <= kMaxSteps; ++k) {
        const double t = k * kStep;
        const GLPoint q = Epicycloid(R, g, t);
        if (std::atan(q.y / q.x) > A / 2.0) {
            ended = true;
            break;
        }
        last = q;
        any = true;
        p.m_lastRollAngle = t;
        if (Len(q) >= R) p.m_outline.Add(q);
    }
    if (!ended) {
        p.m_outline.RemoveAll();
        return;
    }
    --k;
    const double tip = any ? Len(last) : 0.0;
    p.m_outsideRadius = tip;
    p.m_addendum = tip - R;
    p.m_dedendum = 1.05 * p.m_addendum;

    // The mirrored flank, turned to the tooth's far side.
    for (; k >= 0; --k) {
        const double t = k * kStep;
        GLPoint q = Epicycloid(R, g, t);
        q.y = -q.y;
        p.m_lastRollAngle = t;
        if (Len(q) >= R) p.m_outline.Add(Turned(q, A));
    }

    // Radial flanks down to the root on both sides.
    const double rr = R - p.m_dedendum;
    p.m_rootDiameter = 2.0 * rr;
    p.m_outline.Add(GLPoint(rr * std::cos(A), rr * std::sin(A), 0.0, 0.0));
    p.m_outline.InsertAt(0, GLPoint(rr, 0.0, 0.0, 0.0));
    ReplicateTooth(p);
    SimplifyOutline(p.m_outline, p.m_metric);
}

void BuildPinWheel(GearProfile& p)
{
    p.m_outline.RemoveAll();
    if (p.m_internal) {
        BuildInternalPinWheel(p);
        return;
    }
    const double N = p.m_teeth;
    const double pitch = kTwoPi / N;
    p.m_angularPitch = pitch;
    p.m_rotation = 0.0;
    p.m_startAngle = 0.0;
    p.m_endAngle = kPi;
    const double R = p.m_pitchDiameter / 2.0;
    const double r = p.m_mateRadius;
    const double rho = p.m_pinDiameter / 2.0;
    if (!UsableRadius(r) || !UsableRadius(R) || !(rho >= 0.0)) return;
    const bool mi = p.m_mateInternal;
    double dmin = 99999.0;
    const GLPoint seat(R, 0.0, 0.0, 0.0);

    // The first flank: the envelope of the pin on its way out of the seat.
    GLPoint last;
    bool any = false, ended = false;
    int k = 0;
    for (; k <= kMaxSteps; ++k) {
        const double t = k * kStep;
        const GLPoint P(R * std::cos(t), R * std::sin(t), 0.0, 0.0);
        const GLPoint C = PinCentre(R, r, mi, t);
        const double dist = Len(P.x - C.x, P.y - C.y);
        if (dist < rho) continue;  // the pin still covers the pitch point
        const GLPoint Q = NearContact(P, C, dist, rho);
        if (std::atan(Q.y / Q.x) > kPi / N) {
            ended = true;
            break;
        }
        last = Q;
        any = true;
        p.m_lastRollAngle = t;
        if (Q.Distance2D(seat) >= rho) {
            dmin = std::fmin(dmin, Len(Q));
            p.m_outline.Add(Q);
        }
    }
    if (!ended) {
        p.m_outline.RemoveAll();
        return;
    }
    --k;
    p.m_outsideRadius = any ? Len(last) : 0.0;

    // The second flank, mirrored and turned onto the next seat.
    const GLPoint nextSeat = Turned(seat, pitch);
    for (; k >= 0; --k) {
        const double t = k * kStep;
        const GLPoint P2(R * std::cos(t), -R * std::sin(t), 0.0, 0.0);
        GLPoint C2 = PinCentre(R, r, mi, t);
        C2.y = -C2.y;
        const double dist2 = Len(P2.x - C2.x, P2.y - C2.y);
        if (dist2 < rho) break;
        const GLPoint Q2 = Turned(NearContact(P2, C2, dist2, rho), pitch);
        p.m_lastRollAngle = t;
        // The next tooth starts on that pitch point.
        if (rho == 0.0 && k == 0) break;
        if (Q2.Distance2D(nextSeat) >= rho) {
            dmin = std::fmin(dmin, Len(Q2));
            p.m_outline.Add(Q2);
        }
    }

    // Half seats at both ends, never above the flanks' lowest point. A pin
    // of no size has the pitch point for its seat, where the first flank
    // starts already.
    for (double s = -1.5707963269; rho > 0.0 && s > -kPi; s -= 0.015) {
        const GLPoint q =
            Turned(GLPoint(R + rho * std::cos(s), rho * std::sin(s), 0.0, 0.0), pitch);
        if (Len(q) <= dmin) p.m_outline.Add(q);
    }
    for (double s = 1.5707963269; rho > 0.0 && s < kPi; s += 0.015) {
        const GLPoint q(R + rho * std::cos(s), rho * std::sin(s), 0.0, 0.0);
        if (Len(q) <= dmin) p.m_outline.InsertAt(0, q);
    }

    ReplicateTooth(p);
    p.m_decorate.BuildOutlines(p.m_spokeCount, p.m_spokeType, false, p.m_decorationMode,
                               p.m_rootDiameter / 2.0, DocumentShaft(p));
    p.m_decorationCount = p.m_spokeCount;
    SimplifyOutline(p.m_outline, p.m_metric);
}

void BuildInternalPinWheel(GearProfile& p)
{
    const double R = p.m_pitchDiameter / 2.0;
    const double r = p.m_mateRadius;
    const double rho = p.m_pinDiameter / 2.0;
    if (!(R > r)) return;
    const double N = p.m_teeth;
    const double pitch = kTwoPi / N;
    p.m_angularPitch = pitch;
    p.m_rotation = p.m_startAngle = p.m_endAngle = 0.0;
    if (!UsableRadius(r) || !std::isfinite(R) || !(rho >= 0.0)) return;
    const double q = (R - r) / r;
    const double s = std::fmax(q, 1.0);
    const double M = q > 1.0 ? 1.0 : -1.0;
    double dmax = -9999.0;
    const GLPoint seat(R, 0.0, 0.0, 0.0);
    auto centre = [&](double t, double m) {
        return GLPoint((R - r) * std::cos(t) + r * std::cos(q * t),
                       m * ((R - r) * std::sin(t) - r * std::sin(q * t)), 0.0, 0.0);
    };

    // The first flank: the far side of the pin from the pitch point.
    bool ended = false;
    int k = 0;
    for (; k <= kMaxSteps; ++k) {
        const double t = k * kStep;
        const GLPoint C = centre(t, M);
        const GLPoint P(R * std::cos(-s * t), R * std::sin(-s * t), 0.0, 0.0);
        const double dist = Len(P.x - C.x, P.y - C.y);
        if (dist < rho) continue;
        const double dx = C.x - P.x, dy = C.y - P.y;
        const double phi = dist == 0.0 ? 0.0 : std::atan(dx / dy);
        const GLPoint Q(P.x + (dist + rho) * std::sin(phi), P.y + (dist + rho) * std::cos(phi), 0.0,
                        0.0);
        if (std::fabs(std::atan(Q.y / Q.x)) > kPi / N) {
            ended = true;
            break;
        }
        p.m_lastRollAngle = t;
        if (Q.Distance2D(seat) >= rho) {
            dmax = std::fmax(dmax, Len(Q));
            p.m_outline.Add(Q);
        }
    }
    if (!ended) {
        p.m_outline.RemoveAll();
        return;
    }
    --k;

    const GLPoint nextSeat = Turned(seat, pitch);
    for (; k >= 0; --k) {
        const double t = k * kStep;
        const GLPoint C2 = centre(t, -M);
        const GLPoint P2(R * std::cos(s * t), R * std::sin(s * t), 0.0, 0.0);
        const double dist2 = Len(P2.x - C2.x, P2.y - C2.y);
        if (dist2 < rho) break;
        const double dx = C2.x - P2.x, dy = C2.y - P2.y;
        const double phi2 = dist2 == 0.0 ? 0.0 : std::atan(dx / dy);
        const GLPoint Q2 = Turned(GLPoint(P2.x - (dist2 + rho) * std::sin(phi2),
                                          P2.y - (dist2 + rho) * std::cos(phi2), 0.0, 0.0),
                                  pitch);
        p.m_lastRollAngle = t;
        if (Q2.Distance2D(nextSeat) >= rho) {
            dmax = std::fmax(dmax, Len(Q2));
            p.m_outline.Add(Q2);
        }
    }

    // The seat's outer half, never inside the flanks' highest point.
    for (double a = -1.5707963269; a > -4.7123889807; a -= 0.015) {
        const GLPoint q =
            Turned(GLPoint(R - rho * std::cos(a), rho * std::sin(a), 0.0, 0.0), pitch);
        if (Len(q) >= dmax) p.m_outline.Add(q);
    }

    ReplicateTooth(p);
    p.m_spokeCount = 0;
    p.m_decorate.BuildOutlines(p.m_spokeCount, p.m_spokeType, true, p.m_decorationMode,
                               p.m_outsideRadius, DocumentShaft(p));
}
