// The recoil escapement: pallets whose faces are turned by one face width, a
// wheel tooth with a radial back and a curved front, and the anchor of the
// dead-beat's construction with a smaller hub.
#include <algorithm>
#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/EscapementGeometry.h"
#include "main/clocks/EscapementMath.h"
#include "main/mechanism/3DObject.h"

using namespace tessarin::escmath;
namespace ef = tessarin::escfields;

namespace tessarin {

void EscapementGeometry::BuildRecoil()
{
    C3DObject* w = m_pWheel;
    const double n = m_In.teeth;
    const double r = m_In.diameter / 2.0;
    const LeverLayout lay(n, m_In.span, r, m_In.drop + m_In.tipRelief);
    const GLPoint &p = lay.p, &xa = lay.xa, &xb = lay.xb, &ea = lay.ea, &eb = lay.eb;
    const double half = lay.half;
    const double face = Rad(2.0 * half * 180.0 / kPi);
    const GLPoint xt = RotAbout(p, lay.x, face);
    const GLPoint et = RotAbout(p, lay.e, face);
    const GLPoint k1 = p + Len(ea - p) * Polar(1.0, Ang(et - p));
    const GLPoint k2 = p + Len(xb - p) * Polar(1.0, Ang(xt - p));

    // The faces' far ends: K2 reflected through Xa, Eb through K1.
    StartLeverWheel("Recoil", 0.85 * Len(k2),
                    {p, xa, k2 + 2.0 * Len(xa - k2) * Unit(xa - k2), k2,
                     eb + 2.0 * Len(k1 - eb) * Unit(k1 - eb), eb});

    BuildRecoilTooth();
    BuildWheelFromTooth();
    w->m_SubType = 4;
    ef::Swing(w) = half;
    SetLeverAngles();
    BuildRecoilPallet();
}

void EscapementGeometry::BuildRecoilTooth()
{
    C3DObject* w = m_pWheel;
    const CArray<GLPoint>& cp = ef::ConstructionPoints(w);
    if (cp.GetSize() < 2) return;
    const double ro = ef::OutsideRadius(w);
    const double ri = ef::PitchRadius(w);
    CArray<GLPoint>& out = w->m_Outline;
    out.RemoveAll();
    const GLPoint t0 = cp[1];
    out.Add(t0);
    const double a1 = Ang(t0) + m_In.tipRelief * kDegree;
    const GLPoint t2 = Polar(ri, a1);
    out.Add(Polar(ro, a1));
    out.Add(t2);
    const GLPoint t4 = Turn(t0, Rad(360.0 / w->m_Teeth));
    const double rho = 2.0 * (ro - ri);
    const double chord = Len(t4 - t2);
    // A chord longer than the arc's diameter has no centre at that radius:
    // the centre then sits on the chord.
    const double q = std::sqrt(std::max(0.0, rho * rho - chord * chord / 4.0));
    const GLPoint c = ChordArcCentre(t2, t4, q);
    const double a2 = Ang(t2 - c);
    const double step = (Ang(t4 - c) - a2) / 20.0;
    for (int j = 1; j <= 19; ++j) out.Add(c + Polar(rho, a2 + j * step));
}

void EscapementGeometry::BuildRecoilPallet()
{
    const CArray<GLPoint>& cp = ef::ConstructionPoints(m_pWheel);
    if (cp.GetSize() < 6) return;
    AnchorCorners c;
    c.outerLeft = cp[2];
    c.innerLeft = cp[3];
    c.innerRight = cp[4];
    c.outerRight = cp[5];
    c.hubDiameter = m_In.palletShaft * (1.0 + m_In.decoration.bossRatio / 10.0);
    c.rightArmLength = Len(cp[5] - cp[0]);
    c.recoil = true;
    BuildAnchor(c);
}

}  // namespace tessarin
