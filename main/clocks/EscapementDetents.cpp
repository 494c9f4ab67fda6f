// The chronometer's detent, pivoted beside the roller: the blade with its
// locking stone and passing spring, and the discharging pin cut into the
// small roller. The recoil variant is the dead one mirrored in the line of
// centres, meeting the teeth from the other side.
#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/EscapementGeometry.h"
#include "main/clocks/EscapementMath.h"
#include "main/mechanism/3DObject.h"

using namespace tessarin::escmath;
namespace ef = tessarin::escfields;

namespace tessarin {

namespace {

// The sizes both variants share, from the carried roller radius r3.
struct DetentSizes {
    double r3, lever, pivotDistance, pinDiameter, pinRadius, pinHalfWidth, blade;

    DetentSizes(double roller, double shaft, double boss)
        : r3(roller),
          lever(roller * std::sin(k30Degrees) / std::sin(k4Degrees)),
          pivotDistance(std::cos(k4Degrees) * lever + std::cos(k30Degrees) * roller),
          pinDiameter(lever - (pivotDistance - roller)),
          pinRadius(pinDiameter / 2.0),
          pinHalfWidth(std::asin(pinRadius / roller)),
          blade(shaft * (boss / 5.0 + 1.1))
    {
    }
};

// The locking stone: a band of thirty steps over 20 degrees, its inner edge
// first (reversed) and its outer edge through the locking tooth's tip.
void LockingStone(CArray<GLPoint>& stone, double outer, double inner, double start, double sense)
{
    stone.RemoveAll();
    const double step = k20Degrees / 30.0;
    for (int i = 0; i < 30; ++i) {
        const double a = start + sense * i * step;
        stone.Add(Polar(outer, a));
        stone.InsertAt(0, Polar(inner, a));
    }
}

// The points of the pin circle within the small roller, turned by turn about
// the roller's centre.
void PinSection(CArray<GLPoint>& pin, const GLPoint& centre, const DetentSizes& s, double turn)
{
    for (int i = 0; i < 100; ++i) {
        const GLPoint pt = centre + Polar(s.pinRadius, i * kTwoPi / 100.0);
        if (Len(pt) <= s.r3) pin.Add(Turn(pt, turn));
    }
}

// The passing spring from top (relative to the pivot) towards the roller,
// the lever's length from the pivot; its end.
GLPoint PassingSpring(CArray<GLPoint>& spring, const GLPoint& top, const GLPoint& towards,
                      const DetentSizes& s)
{
    spring.RemoveAll();
    const GLPoint end = top + (s.lever - Len(top)) * Unit(towards);
    spring.Add(top);
    spring.Add(end);
    return end;
}

}  // namespace

void EscapementGeometry::BuildDeadDetent()
{
    C3DObject* w = m_pWheel;
    C3DObject* det = m_pThird;
    C3DObject* pal = m_pPallet;
    CArray<GLPoint>& cp = ef::ConstructionPoints(w);
    if (cp.GetSize() < 3) return;
    const DetentSizes s(ef::CarriedRollerRadius(det), m_In.palletShaft, m_In.decoration.bossRatio);
    const double leg = m_In.decoration.legRatio;
    const double wide = s.blade * (1.0 + tessarin::ObjectDecoration(*w).legRatio / 50.0);
    det->m_Outline.RemoveAll();
    det->m_SubType = 8;
    const GLPoint o = pal->m_Position;
    const GLPoint q = o + XY(0.0, -s.pivotDistance);
    det->m_Position = q;
    const double y2 = cp[2].y - o.y;

    // Points relative to the roller centre, stored relative to the pivot.
    const GLPoint shift = o - q;
    CArray<GLPoint>& out = det->m_Outline;
    out.Add(shift + XY(0.0, -1.01 * s.r3));
    out.Add(shift + XY(wide, -1.01 * s.r3));
    m_Scratch.AddArcPoints(GLPoint(), XY(wide, 0.0), XY(0.0, wide), det, true);
    out.Add(shift + XY(0.0, y2));
    out.Add(shift + XY(wide / 2.0, y2));
    out.Add(shift + XY(wide / 2.0, -s.r3 * (1.0 + leg / 50.0)));
    out.Add(shift + XY(0.0, -s.r3 * (1.0 + leg / 100.0)));

    ef::PinWidth(pal) = 2.0 * s.pinHalfWidth;
    ef::PinDiameter(pal) = s.pinDiameter;
    const GLPoint pc = Polar(s.r3 - s.pinRadius, -kHalfPi - s.pinHalfWidth);
    PinSection(*pal->m_Contours.GetPolyline(1), pc, s, 0.0);
    det->m_Position = o + XY(0.0, -s.pivotDistance);
    DecorateWithShaft(det, m_In.palletShaft);

    cp.Add(PassingSpring(*det->m_Contours.GetPolyline(0), XY(0.0, wide),
                         XY(0.0, -1.01 * s.r3) - XY(0.0, wide - s.pivotDistance), s));

    const GLPoint tooth = cp[2] - q;
    const double dT = Len(tooth);
    LockingStone(*det->m_Contours.GetPolyline(1), dT, dT - 0.25 * wide,
                 Ang(tooth) + m_In.lock * kDegree, -1.0);

    cp.Add(q);
    cp.Add(pc);
    ef::RollerDistance(w) = Len(o - w->m_Position);
    ef::DetentDistance(w) = Len(q - w->m_Position);
}

void EscapementGeometry::BuildRecoilDetent()
{
    C3DObject* w = m_pWheel;
    C3DObject* det = m_pThird;
    C3DObject* pal = m_pPallet;
    CArray<GLPoint>& cp = ef::ConstructionPoints(w);
    if (cp.GetSize() < 4) return;
    const double r = ef::OutsideRadius(w);
    const double p = kTwoPi / w->m_Teeth;

    // The locking tooth nearest the top of the wheel, and a further tip.
    double c = Ang(cp[1]);
    while (std::fabs(kHalfPi - c) > std::fabs(kHalfPi - (c + p))) c += p;
    cp[2] = Polar(r, c);
    while (std::fabs(kPi - c) > std::fabs(kPi - (c + p))) c += p;
    if (c > kPi) c -= p;
    c -= p;
    cp[3] = Polar(r, c);

    const DetentSizes s(ef::CarriedRollerRadius(det), m_In.palletShaft, m_In.decoration.bossRatio);
    const double leg = m_In.decoration.legRatio;
    const double hb = s.blade;
    det->m_Outline.RemoveAll();
    det->m_SubType = 8;
    const GLPoint o = pal->m_Position;
    const GLPoint q = o + XY(-s.pivotDistance, 0.0);
    det->m_Position = q;
    const double x2 = cp[2].x - o.x;

    const GLPoint shift = o - q;
    CArray<GLPoint>& out = det->m_Outline;
    out.Add(shift + XY(-1.01 * s.r3, 0.0));
    out.Add(shift + XY(-1.01 * s.r3, hb));
    m_Scratch.AddArcPoints(GLPoint(), XY(0.0, hb), XY(hb, 0.0), det, false);
    out.Add(shift + XY(x2 + hb / 2.0, 0.0));
    out.Add(shift + XY(x2 + hb / 2.0, hb / 2.0));
    out.Add(shift + XY(-s.r3 * (1.0 + leg / 50.0), hb / 2.0));
    out.Add(shift + XY(-s.r3 * (1.0 + leg / 100.0), 0.0));

    ef::PinWidth(pal) = 2.0 * s.pinHalfWidth;
    ef::PinDiameter(pal) = s.pinDiameter;
    const GLPoint pc = Polar(s.r3 - s.pinRadius, s.pinHalfWidth - kHalfPi);
    PinSection(*pal->m_Contours.GetPolyline(1), pc, s, Rad(-90.0));
    det->m_Position = o + Turn(XY(0.0, -s.pivotDistance), Rad(-90.0));
    DecorateWithShaft(det, m_In.palletShaft);

    cp.Add(PassingSpring(*det->m_Contours.GetPolyline(0), XY(hb, 0.0),
                         XY(-1.01 * s.r3, 0.0) - XY(hb - s.pivotDistance, 0.0), s));

    // The stone's inner edge at one radius, a closed band like the dead
    // detent's.
    const GLPoint tooth = cp[2] - det->m_Position;
    const double dT = Len(tooth);
    LockingStone(*det->m_Contours.GetPolyline(1), dT, dT - hb / 2.0,
                 Ang(tooth) - m_In.lock * kDegree, 1.0);

    const double turn = Rad((p * ef::RollerRatio(w) * 0.5) * 180.0 / kPi);
    for (GLPoint& pt : pal->m_Outline) pt = Turn(pt, turn);

    cp.Add(det->m_Position);
    cp.Add(Turn(pc, Rad(-90.0)));
    ef::RollerDistance(w) = Len(o - w->m_Position);
    ef::DetentDistance(w) = Len(det->m_Position - w->m_Position);
}

}  // namespace tessarin
