/*
 * Computes the outlines of two arms and an anchor from five points in m_work and the sizes in
 * m_grasshopperSizes. The order is fixed: the arm builders store the points m_grasshopperPoint2, 3
 * and 4, which the anchor builder reads to fit its stops and ring. All three work in the
 * coordinates of m_work, and the finished outlines are then moved so that each has its own pivot
 * at the origin. The stored points are not moved with them.
 */
#include "older/engine/Grasshopper.h"

#include <algorithm>
#include <cmath>

#include "older/engine/GearProfile.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

GLPoint Dir(double a)
{
    return GLPoint(std::cos(a), std::sin(a), 0.0, 0.0);
}

double Angle(const GLPoint& v)
{
    return std::atan2(v.y, v.x);
}

double Len(const GLPoint& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// asin of a ratio that a squeezed design can push past 1.
double SafeAsin(double v)
{
    return std::asin(std::clamp(v, -1.0, 1.0));
}

// Appends the n + 1 points of the arc about z from phi0 to phi1.
void Arc(CArray<GLPoint>& out, const GLPoint& z, double rho, double phi0, double phi1, int n)
{
    // A phi1 below phi0 runs clockwise: H to H - kPi with n = 30 goes in steps of -6 degrees.
    for (int k = 0; k <= n; ++k) {
        const double phi = phi0 + k * (phi1 - phi0) / n;
        out.Add(GLPoint(z.x + rho * std::cos(phi), z.y + rho * std::sin(phi), 0.0, 0.0));
    }
}

const GLPoint& Last(const CArray<GLPoint>& a)
{
    return a[a.GetUpperBound()];
}

// A unit vector with the program's thresholds: near zero becomes zero and
// tiny components snap to 0.
GLPoint Unit(const GLPoint& v)
{
    const double s = v.x * v.x + v.y * v.y;
    if (s < 1e-7) return GLPoint();
    const double l = std::sqrt(s);
    if (l < 1e-7) return GLPoint();
    GLPoint u(v.x / l, v.y / l, 0.0, 0.0);
    if (std::fabs(u.x) < 1e-8) u.x = 0.0;
    if (std::fabs(u.y) < 1e-8) u.y = 0.0;
    return u;
}

GLPoint Turn(const GLPoint& v, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return GLPoint(c * v.x - s * v.y, s * v.x + c * v.y, 0.0, 0.0);
}

struct Sizes {
    double c, e, h, beta;
};

// h is half the width c, and beta is the angle at which a circle of radius e lies h away from its
// axis. The floor on e keeps h / e at 0.7 or less for a positive c: c = 7 gives e of at least 5, h
// = 3.5 and beta of at most 0.775.
Sizes CommonSizes(const GearProfile& p)
{
    const double* S = p.m_grasshopperSizes;
    Sizes z;
    z.c = p.m_outsideRadius * kTwoPi / p.m_teeth * S[3];
    z.e = std::max(S[4] * (1.0 + S[2]) / 2.0, z.c / 1.4);
    z.h = z.c / 2.0;
    z.beta = SafeAsin(z.h / z.e);
    return z;
}

void Shift(CArray<GLPoint>& outline, const GLPoint& pivot)
{
    for (int i = 0; i < outline.GetSize(); ++i) {
        outline[i].x -= pivot.x;
        outline[i].y -= pivot.y;
    }
}

}  // namespace

void BuildGrasshopperParts(GearProfile& p)
{
    p.m_palletOutline1.RemoveAll();
    p.m_palletOutline2.RemoveAll();
    p.m_palletOutline3.RemoveAll();
    if (p.m_work.GetSize() < 5) return;
    BuildGrasshopperArm1(p);
    BuildGrasshopperArm2(p);
    BuildGrasshopperAnchor(p);
    Shift(p.m_palletOutline1, p.m_work[1]);
    Shift(p.m_palletOutline2, p.m_work[3]);
    Shift(p.m_palletOutline3, p.m_work[2]);
}

bool EnsureGrasshopperParts(GearProfile& p)
{
    // True means that a build was tried; with fewer than five points in m_work the outlines are
    // still empty, and the next call tries again.
    if (!p.m_palletOutline1.IsEmpty()) return false;
    BuildGrasshopperParts(p);
    return true;
}

void BuildGrasshopperArm1(GearProfile& p)
{
    CArray<GLPoint>& out = p.m_palletOutline1;
    const double* S = p.m_grasshopperSizes;
    const Sizes z = CommonSizes(p);
    const double c = z.c, e = z.e;
    const GLPoint P = p.m_work[1], Q = p.m_work[0];
    const double m = Len(Q - P);
    const double v = Angle(Q - P);

    // The outer edge out to the pallet, then the nib.
    Arc(out, P, m, v, v + SafeAsin(S[0] / m), 30);
    const GLPoint nib = Last(out) + (c / 5.0) * Dir(v + kPi);
    out.Add(nib);
    out.Add(nib + S[0] * Dir(v - kPi / 2.0));
    // The inner edge round the pivot's boss.
    Arc(out, P, e, v, v + (kPi - SafeAsin(c / 2.0 / e)), 30);
    // The root of the arm behind the pivot and its back.
    const GLPoint end = Last(out);
    const double back = v + kPi;
    out.Add(end + (4.0 * c) * Dir(back));
    out.Add(end + (2.0 * c) * Dir(back - kPi / 2.0) + (4.0 * c) * Dir(back));
    const GLPoint toLast = Last(out) - P;
    p.m_grasshopperPoint4 = P + (3.0 * c) * Dir(Angle(toLast));
    out.Add(p.m_grasshopperPoint4);
    const double rho = Len(p.m_grasshopperPoint4 - P) + c;
    // Angle gives -pi to pi, so a0 is raised to v or more to make the arc run forward: v = 3.0 and
    // a0 = -2.5 give 3.78 to 9.28.
    double a0 = Angle(p.m_grasshopperPoint4 - P);
    while (a0 < v) a0 += kTwoPi;
    Arc(out, P, rho, a0, v + kTwoPi, 30);
    p.m_grasshopperPoint2 = Last(out);
}

void BuildGrasshopperArm2(GearProfile& p)
{
    CArray<GLPoint>& out = p.m_palletOutline2;
    const double* S = p.m_grasshopperSizes;
    const Sizes z = CommonSizes(p);
    const double c = z.c, e = z.e, h = z.h, beta = z.beta;
    const GLPoint P = p.m_work[3], Q = p.m_work[4];

    const double mu = std::atan2(Q.y, Q.x) - kPi;
    const GLPoint n0 = Q + S[1] * Dir(mu);
    out.Add(n0);
    out.Add(Q);
    const double H = Angle(Q - P);
    Arc(out, P, e, H, H - kPi, 30);
    const GLPoint l1 = Last(out);
    const GLPoint O = l1 + h * Dir(H + kPi);
    out.Add(O);
    // Centre of the tail's circle, which passes through O. Its arc sits between the two arcs about
    // P, which pass the pivot on opposite sides.
    const GLPoint K = O + c * Dir(H + kPi) + h * Dir(H + kPi / 2.0);
    const double k0 = Angle(O - K);
    Arc(out, K, Len(O - K), k0, k0 - (kTwoPi - beta), 30);
    Arc(out, P, e, H + kPi - beta, H + beta, 30);
    const GLPoint l2 = Last(out);
    p.m_grasshopperPoint3 = l2;
    out.Add(l2 + (Len(n0 - l2) + h) * Dir(H));
    out.Add(n0 + (0.1 * c) * Dir(H));
    p.m_grasshopperPoint1 = n0;
}

void BuildGrasshopperAnchor(GearProfile& p)
{
    CArray<GLPoint>& out = p.m_palletOutline3;
    const Sizes z = CommonSizes(p);
    const double c = z.c, e = z.e, h = z.h, beta = z.beta;
    const GLPoint W0 = p.m_work[0], W1 = p.m_work[1], W2 = p.m_work[2], W3 = p.m_work[3],
                  W4 = p.m_work[4];

    p.m_palletAngles[0] = p.m_palletAngles[1] = 0.0;
    // The anchor at one end of its swing.
    GLPoint w3 = W3, w4 = W4;
    w3.Rotate(-p.m_palletAngles[3], W2);
    w4.Rotate(-p.m_palletAngles[3], W2);
    const double F = Angle(w4 - w3);
    const double a0 = std::atan2(W4.y, W4.x) + p.m_angularPitch / 2.0;
    const GLPoint T = p.m_outsideRadius * Dir(a0);
    // The turn that points the second arm, in its swung position, at T, half a pitch on from W4.
    // It needs m_palletAngles[3] set beforehand and places the stop below.
    p.m_palletAngles[2] = p.m_escapeGeometry[1] = Angle(T - w3) - F;

    const GLPoint u = Unit(W4 - W3), v = Unit(W2 - W3), g = Unit(W0 - W1);
    const double L = Angle(v);
    // The ring round the second arm's pivot.
    Arc(out, W3, e, L + beta, L + kTwoPi - beta, 30);

    const double k = std::min(Len(W3 - W4) / 4.0, Len(W3 - W2) / 2.0);
    const double gamma = p.m_palletAngles[2];
    const GLPoint cp = W3 + Turn(p.m_grasshopperPoint3 - W3, gamma);
    const GLPoint cq = cp + Turn(k * u, gamma);
    const double rho1 = Len(cq - W3);
    Arc(out, W3, rho1, L - SafeAsin(h / rho1), Angle(cq - W3), 30);
    const GLPoint b1 = Last(out);
    const GLPoint b1n = b1 + Turn((c / 2.0) * u, gamma);
    out.Add(b1n);
    const double rho2 = Len(b1n - W3);
    Arc(out, W3, rho2, Angle(b1n - W3), L - SafeAsin(h / rho2), 30);

    Arc(out, W2, e, beta - kPi / 2.0, -beta, 20);
    const GLPoint b2 = Last(out);
    const double delta = SafeAsin(1.0 / 8.0);
    // b2 lies h below W2, so adding c / 2 puts the ring level with W2. With radius 4c, delta =
    // asin(1/8) leaves a gap 2 * 4c / 8 = c wide, matching the bar.
    const GLPoint ring(std::max(b2.x, p.m_grasshopperPoint4.x) + 8.0 * c, b2.y + c / 2.0, 0.0, 0.0);
    Arc(out, ring, 4.0 * c, delta - kPi, kPi - delta, 50);
    Arc(out, W2, e, beta, kPi - beta, 20);

    const double U = Angle(W0 - W1) + kPi;
    double psi = Angle(p.m_grasshopperPoint2 - W1);
    if (psi < 0.0) psi += kTwoPi;
    Arc(out, W1, e, U - beta, psi, 30);

    const double a = 0.2 * Len(W0 - W1);
    const GLPoint ca = p.m_grasshopperPoint2 + a * g;
    Arc(out, ca, a, U + 0.1, U + kPi, 30);
    const double w01 = Angle(W0 - W1);
    // Runs back along the outer arc's half circle, c further in, which gives the hook its width.
    Arc(out, ca, a - c, w01, w01 - kPi, 30);
    const GLPoint b3 = Last(out);
    const double rho3 = Len(b3 - W1);
    // b3 lies 5c from W1, since m_grasshopperPoint2 is 4c out and the hook adds c. So h / rho3 is
    // 0.1 and the arc ends at about -0.2 radians.
    Arc(out, W1, rho3, Angle(b3 - W1), -2.0 * SafeAsin(h / rho3), 30);

    out.Add(W2 + e * Dir(beta + kPi));
    p.m_palletAngles[1] = 0.0;
}
