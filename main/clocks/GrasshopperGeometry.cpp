// The grasshopper escapement's layout, its three outlines and its wheel.
#include "main/clocks/GrasshopperGeometry.h"

#include <algorithm>
#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/EscapementMath.h"
#include "main/clocks/GeometryChecks.h"
#include "main/gears/DecorateFields.h"
#include "main/geometry/GeomRoutines2D.h"
#include "main/mechanism/3DObject.h"

using namespace tessarin::escmath;
namespace ef = tessarin::escfields;

namespace tessarin {

namespace {

// Points c + r (cos a, sin a) for a = start, start + step, ... (steps + 1 of them).
void Arc(CArray<GLPoint>& out, const GLPoint& c, double r, double start, double step, int steps)
{
    for (int i = 0; i <= steps; ++i) {
        const double a = start + i * step;
        out.Add(XY(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
}

GLPoint Dir(double a)
{
    return XY(std::cos(a), std::sin(a));
}

// Needs at least one point in pts; the builders call it only after adding some.
GLPoint Last(const CArray<GLPoint>& pts)
{
    return pts[pts.GetSize() - 1];
}

void Shift(CArray<GLPoint>& pts, const GLPoint& by)
{
    for (GLPoint& p : pts) p = GLPoint(p.x - by.x, p.y - by.y, p.z - by.z, p.w);
}

double Len3(const GLPoint& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

double GrasshopperGeometry::Width() const
{
    return kPi * m_In.diameter / m_In.teeth * m_In.armScaling;
}

// The floor of Width() / 1.4 keeps the ratio in Gap() at 0.7 or less, so its arcsine exists. With
// the default inputs the shaft term wins, 5 * 2.1 / 2 = 5.25 against 4.86.
double GrasshopperGeometry::Boss() const
{
    const double b = 1.0 + m_In.bossRatio / 100.0;
    return std::max(m_In.palletShaft * (b + 1.0) / 2.0, Width() / 1.4);
}

// A band of the arm's width meets the boss circle this far either side of its centre line. The
// default 3.40 / 5.25 gives 0.705 radians, and the hub arcs stop short by multiples of it to leave
// room for the bands.
double GrasshopperGeometry::Gap() const
{
    return std::asin(Width() / 2.0 / Boss());
}

// The order is fixed: the layout writes the pivots, travels and construction points that the arms
// need, and the wheel takes its tooth depth and the right arm's offset from the earlier steps.
// Impossible values are not stopped on the way; an arcsine out of range becomes NaN, runs on into
// the points and is found by the checks at the end.
bool GrasshopperGeometry::Rebuild()
{
    m_bNegativeRadius = false;
    ComputeLayout(m_In.span, m_In.palletShaft, m_In.arc);
    BuildArmOutlines();
    BuildWheel();
    bool finite = ObjectGeometryFinite(m_pWheel);
    for (const CArray<GLPoint>* pts : {&m_Tooth, &m_LeftArm, &m_RightArm, &m_Frame})
        for (const GLPoint& p : *pts)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) finite = false;
    for (double v : {m_TravelL, m_TravelR, m_RightOffset})
        if (!std::isfinite(v)) finite = false;
    if (finite && !m_bNegativeRadius && !m_pWheel->m_Outline.IsEmpty()) return true;
    // A pendulum arc past the arms' reach, teeth of 0 or arms too wide for
    // their band give no escapement: nothing of it may reach a project.
    ClearObjectGeometry(m_pWheel);
    // OnAddToProject and the drawing test for empty outlines, so no stale arm may survive a failed
    // design.
    for (CArray<GLPoint>* pts : {&m_Tooth, &m_LeftArm, &m_RightArm, &m_Frame}) pts->RemoveAll();
    return false;
}

// Lays the escapement out with the left contact at (-R, 0), then turns it about the wheel's centre
// until the frame pivot stands straight above. Both arms work along tangents to the wheel at their
// contacts. The frame pivot lies at distance ell from both tangents, and the arm pivots are the
// feet of those perpendiculars.
void GrasshopperGeometry::ComputeLayout(double span, double /*palletShaft*/, double arc)
{
    const double n = m_In.teeth;
    const double R = m_In.diameter / 2.0;
    double engaged = std::trunc(span);
    // Half the wheel or more would make the two tangents parallel or send them apart, so the span
    // is held below that. The default 8.5 truncates to 8 teeth, an angle A of 96 degrees.
    if (engaged >= n / 2.0) engaged = n / 2.0 - 1.0;
    const double A = engaged * 360.0 / n;
    const double halfA = A / 2.0 * kPi / 180.0;

    // Chosen so that the whole arc moves a point at distance ell by half a tooth pitch: R 50, arc
    // 12 and 30 teeth give 25, and 25 * 0.2094 = 5.24, half of 10.47.
    double ell = (R * 180.0 / arc) / n;
    const double cap = R / std::cos(halfA);
    if (ell > cap) {
        ell = cap;
        // The shortened radius needs a wider arc to keep that half pitch; the travels below use
        // this arc, not the input.
        arc = R * 180.0 / (n * ell);
    }

    GLPoint cl = XY(-R, 0.0);
    GLPoint cr =
        XY(R * std::cos((180.0 - A) * kPi / 180.0), R * std::sin((180.0 - A) * kPi / 180.0));
    const GLPoint ul = Unit(XY(cl.y, -cl.x));
    const GLPoint ur = Unit(XY(-cr.y, cr.x));
    int kind = 0;
    GLPoint q;
    IntersectExplicitLines2D(cl, cl + 5.0 * ul, cr, cr + 5.0 * ur, &kind, &q);
    q = XY(q.x, q.y);
    // Distance from the tangents' crossing to either arm pivot. With ell 25 and a half angle of 48
    // degrees it is 22.5.
    const double k = ell / std::tan(halfA);
    GLPoint pl = q + k * ul;
    GLPoint pr = q - k * ur;
    const GLPoint up = XY(ur.y, -ur.x);
    GLPoint pf = pr + ell * up;

    const double rho = kHalfPi - Ang(pf);
    m_ContactL = Turn(cl, rho);
    m_PivotL = Turn(pl, rho);
    m_PivotF = Turn(pf, rho);
    m_PivotR = Turn(pr, rho);
    m_ContactR = Turn(cr, rho);

    // The order is left contact, left pivot, frame pivot, right pivot, right contact. An empty
    // list makes BuildArmOutlines return at once, and DrawPallets wants at least 3 points.
    CArray<GLPoint>& cp = ef::ConstructionPoints(m_pWheel);
    cp.RemoveAll();
    for (const GLPoint& p : {m_ContactL, m_PivotL, m_PivotF, m_PivotR, m_ContactR}) cp.Add(p);

    // Arm length times half the arc in radians. The default arms of 78.04 and 33.02 give 8.17 and
    // 3.46, and the larger one becomes the tooth depth.
    m_TravelL = Len(m_ContactL - m_PivotL) * (arc / 2.0) * kPi / 180.0;
    m_TravelR = Len(m_ContactR - m_PivotR) * (arc / 2.0) * kPi / 180.0;
    m_ToothDepth = std::max(m_TravelL, m_TravelR);
}

// The frame comes last because it reads m_TailL, m_HubEndL and m_HubEndR, left behind by the arm
// builders. Outlines are moved to their pivots only once all three are built; the saved points
// stay absolute.
void GrasshopperGeometry::BuildArmOutlines()
{
    if (ef::ConstructionPoints(m_pWheel).IsEmpty()) return;
    m_LeftArm.RemoveAll();
    BuildLeftArm();
    m_RightArm.RemoveAll();
    BuildRightArm();
    m_Frame.RemoveAll();
    BuildFrame();
    Shift(m_LeftArm, m_PivotL);
    Shift(m_RightArm, m_PivotR);
    Shift(m_Frame, m_PivotF);
}

// Traces the arm as one closed run of points, with alpha pointing from pivot to contact and beta
// the opposite way. It goes from the nib round one side of the hub, out to the tail disc, and back
// round the other side to the nib.
void GrasshopperGeometry::BuildLeftArm()
{
    CArray<GLPoint>& o = m_LeftArm;
    const double w = Width(), g = Boss(), eps = Gap();
    const GLPoint pl = m_PivotL, cl = m_ContactL;
    const double h = Len3(cl - pl);
    const double alpha = Ang(cl - pl);
    const double beta = Ang(pl - cl);
    // The ratio is half the arc in radians, so an arc above about 114.6 degrees has no arcsine and
    // Rebuild rejects the design.
    const double delta = std::asin(m_TravelL / h);

    // The path of the nib, then its face and the hub.
    Arc(o, pl, h, alpha, delta / 30.0, 30);
    o.Add(Last(o) - (w / 5.0) * Dir(alpha));
    o.Add(Last(o) + m_TravelL * Dir(alpha - kHalfPi));
    Arc(o, pl, g, alpha, (kPi - eps) / 30.0, 30);
    const GLPoint e = Last(o) + 4.0 * w * Dir(beta);
    o.Add(e);
    const GLPoint f = e + 2.0 * w * Dir(beta - kHalfPi);
    o.Add(f);
    // The tail disc.
    m_TailL = f + 3.0 * w * Dir(beta - kHalfPi) + (w / 2.0) * Dir(beta);
    Arc(o, m_TailL, 3.0 * w, Ang(f - m_TailL), (2.0 * kPi - std::asin(1.0 / 3.0)) / 30.0, 30);
    o.Add(Last(o) + 3.0 * w * Dir(beta + kHalfPi));
    Arc(o, pl, g, beta + eps, (kPi - 3.0 * eps) / 30.0, 30);
    m_HubEndL = Last(o);
    const GLPoint j = m_HubEndL + (Len(cl - pl) + w) * Dir(alpha);
    o.Add(j);
    o.Add(j + (w / 2.0) * Dir(beta - kHalfPi));
}

// Traces the right arm the other way round, clockwise, from a nib that reaches m_TravelR from the
// contact toward the wheel's centre.
void GrasshopperGeometry::BuildRightArm()
{
    CArray<GLPoint>& o = m_RightArm;
    const double w = Width(), g = Boss(), eps = Gap();
    const GLPoint pr = m_PivotR, cr = m_ContactR;
    const double t0 = Ang(cr - pr);
    const double phi = Ang(cr) - kPi;

    const GLPoint f1 = cr + m_TravelR * Dir(phi);
    o.Add(f1);
    o.Add(cr);
    // Thirty of these steps make half a turn clockwise, ending opposite the contact where the tail
    // loop starts.
    Arc(o, pr, g, t0, -0.10471975512666667, 30);
    const GLPoint q1 = Last(o) + (w / 2.0) * Dir(t0 + kPi);
    o.Add(q1);
    const GLPoint c2 = q1 + w * Dir(t0 + kPi) + (w / 2.0) * Dir(t0 + kHalfPi);
    Arc(o, c2, Len(q1 - c2), Ang(q1 - c2), -(2.0 * kPi - eps) / 30.0, 30);
    const double from = t0 + kPi - eps;
    Arc(o, pr, g, from, (t0 + eps - from) / 30.0, 30);
    m_HubEndR = Last(o);
    o.Add(m_HubEndR + (Len(f1 - m_HubEndR) + w / 2.0) * Dir(t0));
    o.Add(f1 + 0.1 * w * Dir(t0));
}

// Traces the frame in one pass: the right pivot's boss, the finger, the frame pivot's boss with
// its tail disc, the left pivot's boss and the curved band by the left arm's hub. Angles are
// absolute, so it depends on the turn made by ComputeLayout.
void GrasshopperGeometry::BuildFrame()
{
    CArray<GLPoint>& o = m_Frame;
    const double w = Width(), g = Boss(), eps = Gap();
    const double R = m_In.diameter / 2.0;
    const GLPoint pl = m_PivotL, pf = m_PivotF, pr = m_PivotR, cl = m_ContactL, cr = m_ContactR;

    // The right arm's offset: its pivot and contact carried by a swing of the
    // whole arc, against the rim half a pitch beyond the contact.
    const double swing = -m_In.arc * kPi / 180.0;
    const GLPoint prs = RotAbout(pf, pr, swing);
    const GLPoint crs = RotAbout(pf, cr, swing);
    const double l1 = Ang(crs - prs);
    const double wa = Ang(cr) + kPi / m_In.teeth;
    const GLPoint rim = R * Dir(wa);
    // How far the right arm must turn about its carried pivot to point at that rim spot. It
    // becomes the arm's starting angle in the motion values, and the finger is placed to suit it.
    m_RightOffset = Ang(rim - prs) - l1;
    m_FrameAngle = 0.0;
    m_LeftArmAngle = 0.0;

    const GLPoint un = Unit(pr - cr);
    const GLPoint uf = Unit(pf - pr);
    const GLPoint uc = Unit(cl - pl);
    const double gamma = Ang(uf);

    // The finger toward the right arm's hub.
    const double tau = std::min(Len(pr - cr) / 4.0, Len(pr - pf) / 2.0);
    const GLPoint sr = RotAbout(pr, m_HubEndR, m_RightOffset);
    const GLPoint v = Turn(un, m_RightOffset);
    const GLPoint x = sr - tau * v;
    const GLPoint y = x - (w / 2.0) * v;
    const double rx = Len3(x - pr), ry = Len3(y - pr);
    // Half angles that w / 2 spans at the finger's two radii; a radius below w / 2 yields NaN and
    // fails the design.
    const double zx = std::asin(w / 2.0 / rx), zy = std::asin(w / 2.0 / ry);

    const double al = Ang(uc), bl = al + kPi;
    const double H = Len(cl - pl) / 5.0;
    const GLPoint k = m_HubEndL + H * uc;
    // A negative radius still gives finite points, so the finite check would miss it and this flag
    // is needed. By default H is 15.6 and w 6.8; arms wider than 15.6, a scaling above about 1.49,
    // set it.
    if (H - w < 0.0) m_bNegativeRadius = true;

    Arc(o, pr, g, gamma + eps, (2.0 * kPi - 2.0 * eps) / 30.0, 30);
    Arc(o, pr, rx, gamma - zx, (Ang(x - pr) - (gamma - zx)) / 30.0, 30);
    o.Add(y);
    const double ya = Ang(y - pr);
    Arc(o, pr, ry, ya, (gamma - zy - ya) / 30.0, 30);
    Arc(o, pf, g, eps - kHalfPi, (kHalfPi - 2.0 * eps) / 20.0, 20);
    // The tail disc, kept clear of the left arm's tail.
    const GLPoint b5 = Last(o);
    // b5 lies w / 2 below the frame pivot because g * sin(eps) is w / 2, so adding w / 2 puts the
    // disc level with the pivot.
    const GLPoint t = XY(std::max(b5.x + 8.0 * w, m_TailL.x + 8.0 * w), b5.y + w / 2.0);
    const double s8 = std::asin(1.0 / 8.0);
    Arc(o, t, 4.0 * w, s8 - kPi, (2.0 * kPi - 2.0 * s8) / 50.0, 50);
    Arc(o, pf, g, eps, (kPi - 2.0 * eps) / 20.0, 20);
    double hubEnd = Ang(m_HubEndL - pl);
    // Without the added turn, a hub end at -170 degrees instead of 190 would make the arc run
    // backwards.
    if (hubEnd < 0.0) hubEnd += kTwoPi;
    Arc(o, pl, g, bl - eps, (hubEnd - (bl - eps)) / 30.0, 30);
    // The band to the left arm's hub.
    Arc(o, k, H, bl + 0.1, (kPi - 0.1) / 30.0, 30);
    Arc(o, k, H - w, al, -kPi / 30.0, 30);
    const GLPoint z = Last(o);
    const double rz = Len(z - pl);
    const double za = Ang(z - pl);
    Arc(o, pl, rz, za, (-2.0 * std::asin(w / 2.0 / rz) - za) / 30.0, 30);
    o.Add(pf + g * Dir(kPi + eps));
}

// Draws a single tooth into the wheel's outline, has BuildWheelFromTooth repeat it, then fills in
// the type and the motion values.
void GrasshopperGeometry::BuildWheel()
{
    C3DObject* wh = m_pWheel;
    const double n = m_In.teeth;
    const double R = m_In.diameter / 2.0;
    const double ht = m_ToothDepth;
    wh->m_Outline.RemoveAll();
    wh->m_Teeth = n;
    ef::PitchRadius(wh) = R;
    wh->m_ToothAngle = kTwoPi / n;
    wh->m_Angle = 0.0;
    wh->m_OutputAngle = 0.0;
    wh->m_Addendum = ht / 2.0;
    decofields::SetDedendum(*wh, ht / 2.0);
    ef::RootRadius(wh) = R - ht;

    const double b = m_In.back * kPi / 180.0;
    const double t = m_In.tipRelief * kPi / 180.0;
    const double f = m_In.forward * kPi / 180.0;
    m_Tooth.RemoveAll();
    m_Tooth.Add(XY(R - ht, 0.0));
    const GLPoint p2 = R * Dir(-b);
    m_Tooth.Add(p2);
    const double a2 = Ang(p2);
    double last = 0.0;
    // The tip land; a relief of 0 has none, and the root then follows angle 0.
    for (double tau = t / 5.0; tau < t; tau += t / 10.0) {
        // Points run from a fifth of the relief in steps of a tenth; for 0.5 degrees that is 0.1,
        // 0.15 and so on up to the relief.
        m_Tooth.Add(R * Dir(a2 + tau));
        last = a2 + tau;
    }
    m_Tooth.Add((R - ht) * Dir(last + f));
    // Turning by -a2 brings the first tip point to angle 0.
    for (const GLPoint& p : m_Tooth) wh->m_Outline.Add(Turn(p, -a2));
    BuildWheelFromTooth();

    ef::OutsideRadius(wh) = R;
    wh->m_Teeth = n;
    wh->m_Type = 9;
    wh->m_SubType = 2;
    double* mp = wh->m_MotionParams;
    mp[0] = 0.0;
    mp[13] = m_In.arc;
    mp[2] = m_In.arc * kPi / 180.0;
    // DrawPallets reads 14, 15 and 16 as the angles of frame, left arm and right arm, and half of
    // 2 to set the pendulum rod.
    mp[14] = m_FrameAngle;
    mp[15] = m_LeftArmAngle;
    mp[16] = m_RightOffset;
    mp[7] = m_RightOffset;
    mp[11] = 1.57;
}

// Expects the single tooth in the wheel's outline. It is copied to m_Tooth first, since the
// outline is then emptied and refilled with one turned copy per tooth.
void GrasshopperGeometry::BuildWheelFromTooth()
{
    C3DObject* w = m_pWheel;
    w->m_BoundsMin = GLPoint(1.0, 1.0, 0.0, 0.0);
    w->m_BoundsMax = GLPoint(-1.0, -1.0, 1.0, 0.0);
    m_Tooth.Copy(w->m_Outline);
    double smallest = 1e300, largest = 0.0;
    for (const GLPoint& p : m_Tooth) {
        smallest = std::min(smallest, Len(p));
        largest = std::max(largest, Len(p));
    }
    w->m_Outline.RemoveAll();
    const int n = static_cast<int>(m_In.teeth);
    for (int i = 0; i < n; ++i) {
        const double a = i * 360.0 / n * kDegree;
        for (const GLPoint& p : m_Tooth) {
            const GLPoint q = Turn(p, a);
            w->m_BoundsMin.x = std::min(w->m_BoundsMin.x, q.x);
            w->m_BoundsMin.y = std::min(w->m_BoundsMin.y, q.y);
            w->m_BoundsMax.x = std::max(w->m_BoundsMax.x, q.x);
            w->m_BoundsMax.y = std::max(w->m_BoundsMax.y, q.y);
            w->m_Outline.Add(q);
        }
    }
    m_Pair.ResampleClosedPolyline(w->m_Outline, 50.0 * m_In.teeth);
    // Both radii were measured on the tooth itself, before resampling could move any points.
    ef::RootRadius(w) = smallest;
    w->m_TipRadius = largest;
}

}  // namespace tessarin
