// The chronometer's escape wheel with its hooked teeth and the impulse roller
// the balance carries, the roller's centre on the 45-degree line where a
// tooth tip touches it.
#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/EscapementGeometry.h"
#include "main/clocks/EscapementMath.h"
#include "main/mechanism/3DObject.h"

using namespace tessarin::escmath;
namespace ef = tessarin::escfields;

namespace tessarin {

// Lays the design out along the x axis, then turns it by 45 degrees. The tooth tip stands at angle
// a off the line of centres, and the roller turns by b for the same arc length. With 15 teeth, 2
// degrees of tip relief, r = 50 and a 50 percent roller, rr is 25, a is 11 and b 22 degrees, and
// centre about 72.26.
void EscapementGeometry::BuildChronometer()
{
    C3DObject* w = m_pWheel;
    const double n = m_In.teeth;
    const double r = m_In.diameter / 2.0;
    w->m_Teeth = n;
    ef::OutsideRadius(w) = r;
    const double rr = m_In.chronoPercent * r / 100.0;
    const double a = (180.0 / n - m_In.tipRelief * 0.5) * kDegree;
    const double b = (r / rr) * a;
    const GLPoint t = Polar(r, a);
    const double centre = rr * std::cos(b) + r * std::cos(a);

    CArray<GLPoint>& cp = ef::ConstructionPoints(w);
    cp.RemoveAll();
    // The roots lie twice the circles' overlap inside the tips, but no further out than 0.8 r. In
    // the example above the overlap is 2.74, which gives 44.5, so the cap of 40 applies.
    double pitchRadius = r - 2.0 * (r + rr - centre);
    if (pitchRadius > 0.8 * r) pitchRadius = 0.8 * r;
    ef::PitchRadius(w) = pitchRadius;
    cp.Add(Turn(XY(centre, 0.0), Rad(45.0)));
    const GLPoint contact = Turn(t, Rad(45.0));
    cp.Add(contact);
    const double phi0 = Ang(contact);
    const double p = kTwoPi / n;

    // The tooth tip nearest the angle 0, one pitch further down when it lies
    // beyond twice the forward angle.
    double c = phi0;
    while (c > std::fabs(c - p)) c -= p;
    const double fwd = m_In.forward * kDegree;
    // With 15 teeth and the contact at 56 degrees, steps of 24 reach 8. A forward angle of 3 makes
    // 8 exceed twice that, so c drops to -16.
    if (c + kPi - fwd > fwd + kPi) c -= p;
    cp.Add(Polar(r, c));
    while (std::fabs(-kHalfPi - c) > std::fabs(-kHalfPi - (c - p))) c -= p;
    if (c < -kHalfPi) c += p;
    // From -16 the steps towards -90 end at -88, so the tip stored here is the one a pitch back,
    // at -64.
    cp.Add(Polar(r, c + p));

    BuildChronoTooth();
    BuildWheelFromTooth();
    w->m_SubType = m_In.type == 2 ? 5 : 6;
    ef::Swing(w) = b;
    ef::DropAngle(w) = m_In.drop * kDegree;
    ef::TipReliefAngle(w) = m_In.tipRelief * kDegree;
    ef::LockAngle(w) = m_In.lock * kDegree;
    ef::CentreDistance(w) = centre;
    ef::RollerRatio(w) = r / rr;
    ef::ContactAngle(w) = phi0;
    ef::QuarterTurn(w) = 0.78539816345;

    // This has to precede the detent: both detent builders read the pallet's position and the
    // carried roller radius that this call stores on the third object.
    BuildImpulseRoller();
    if (m_In.type == 2)
        BuildDeadDetent();
    else
        BuildRecoilDetent();
}

void EscapementGeometry::BuildChronoTooth()
{
    C3DObject* w = m_pWheel;
    const CArray<GLPoint>& cp = ef::ConstructionPoints(w);
    if (cp.GetSize() < 2) return;
    const double ro = ef::OutsideRadius(w);
    const double ri = ef::PitchRadius(w);
    CArray<GLPoint>& out = w->m_Outline;
    out.RemoveAll();
    const GLPoint t = cp[1];
    const GLPoint u = Polar(ri, Ang(t));
    const GLPoint tip = Turn(t, Rad(m_In.tipRelief));
    // The root lies a whole pitch plus the forward angle beyond the contact point, so the tooth
    // reaches over to where its next turned copy starts.
    const GLPoint root = Turn(u, Rad(m_In.forward + (kTwoPi / w->m_Teeth) * 180.0 / kPi));
    const double rho = 4.0 * (ro - ri);
    const double chord = Len(root - tip);
    // No centre (a chord beyond the arc's diameter) gives no number here: the
    // regeneration refuses such a design as a whole.
    const double q = std::sqrt(rho * rho - chord * chord / 4.0);
    const GLPoint k = ChordArcCentre(tip, root, q);
    const double a1 = Ang(tip - k);
    double a2 = Ang(root - k);
    // Keeps the end angle below the start, so the steps are negative and the arc runs clockwise
    // from tip to root.
    if (a2 > a1) a2 -= kTwoPi;
    const double step = (a2 - a1) / 20.0;
    out.Add(t);
    out.Add(tip);
    for (int j = 0; j <= 20; ++j) out.Add(k + Polar(rho, a1 + j * step));
}

void EscapementGeometry::BuildImpulseRoller()
{
    C3DObject* pal = m_pPallet;
    C3DObject* w = m_pWheel;
    pal->m_SubType = 7;
    pal->m_Outline.RemoveAll();
    pal->m_Contours.GetPolyline(0)->RemoveAll();
    pal->m_Contours.GetPolyline(1)->RemoveAll();
    const CArray<GLPoint>& cp = ef::ConstructionPoints(w);
    if (cp.GetSize() < 2) return;
    const GLPoint o = cp[0];
    pal->m_Position = o;
    const double rr = Len(cp[1] - o);
    const double phiV = Ang(cp[1] - o);
    // The hub takes a quarter of rr plus half the boss percentage: a ratio of 20 gives 0.35 rr,
    // and from 50 on the cap of 0.5 rr holds.
    double hub = rr * 0.5 * m_In.decoration.bossRatio / 100.0 + rr * 0.25;
    if (hub > 0.5 * rr) hub = 0.5 * rr;
    ef::RootRadius(pal) = hub;
    ef::OutsideRadius(pal) = rr;
    const double r3 = 1.5 * hub;
    ef::SetCarriedRollerRadius(m_pThird, r3);

    const double ro = ef::OutsideRadius(w);
    const double m = ro + rr - 0.9 * Len(o);
    const GLPoint p1 = Polar(rr - m, phiV);
    const GLPoint p2 = Polar(0.99 * rr, phiV);
    // The rim leaves a gap of one and a half wheel pitches, scaled to the roller: 15 teeth and a 2
    // to 1 radius ratio give 72 degrees.
    const GLPoint p3 = Polar(0.99 * rr, phiV - 1.5 * (kTwoPi / w->m_Teeth) * (ro / rr));
    ef::LockAngle(w) = m_In.lock * kDegree;
    pal->m_Outline.Add(p1);
    m_Scratch.AddArcPoints(GLPoint(), p2, p3, pal, false);

    pal->m_Contours.GetPolyline(0)->RemoveAll();
    DecorateWithShaft(pal, m_In.palletShaft);
    // Whatever decoration put in contour 0 gives way to the small roller's disc, which
    // AddChronometerParts later makes the trigger's outline.
    CArray<GLPoint>& disc = *pal->m_Contours.GetPolyline(0);
    disc.RemoveAll();
    for (int i = 0; i < 100; ++i) disc.Add(Polar(1.1 * r3, i * 0.062831853076));
}

}  // namespace tessarin
