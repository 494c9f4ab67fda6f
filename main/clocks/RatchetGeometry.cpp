// The parts both drives share (the dispatch by kind, the whole wheel from one
// tooth, the emptying and the preview box) and the Geneva drive itself.
#include "main/clocks/RatchetGeometry.h"

#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/EscapementMath.h"
#include "main/clocks/GeometryChecks.h"
#include "main/gears/DecorateFields.h"
#include "main/geometry/GeomRoutines2D.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DObject.h"

using namespace tessarin::escmath;
namespace ef = tessarin::escfields;

namespace tessarin {

namespace {

// Builds a wheel and pinion pair from m_In into the attached objects and refuses results that are
// not numbers. Rebuild picks the drive, stamps type and tooth counts, and empties both objects if
// the check at the end fails. The Geneva drive is worked out with the cross at the origin and the
// driver at distance C on the x axis; one slot is drawn and replicated, and at the end the two
// parts change places. m_Scratch is shared by the replication and by the pin's detour round the
// decoration, so it has to be empty between those uses.
GLPoint Mirror(const GLPoint& p)
{
    return XY(p.x, -p.y);
}

}  // namespace

double& RatchetGeometry::Motion(C3DObject* o, int k)
{
    return o->m_MotionParams[k - 1];
}

GLPoint RatchetGeometry::TurnDegrees(const GLPoint& p, double degrees)
{
    // Positive angles turn counterclockwise: 90 degrees takes (1, 0) to (0, 1).
    const double t = DegreesToRadians(degrees);
    const double c = std::cos(t), s = std::sin(t);
    return GLPoint(p.x * c - p.y * s, p.x * s + p.y * c, p.z, p.w);
}

bool RatchetGeometry::Rebuild()
{
    // Written as a negation so that a tooth count that is not a number is refused too. At 2 teeth
    // the Geneva formulas would give Rw = 0 and divide by it.
    if (!(m_In.teeth >= 3.0)) return false;
    if (m_In.kind == 0) {
        BuildGeneva();
        m_pWheel->m_Type = m_pPinion->m_Type = 23;
        m_pWheel->m_Teeth = 1.0;
        m_pPinion->m_Teeth = m_In.teeth;
    } else {
        BuildGravityRatchet();
        m_pWheel->m_Type = m_pPinion->m_Type = 24;
        m_pWheel->m_Teeth = m_pPinion->m_Teeth = m_In.teeth;
    }
    if (GeometryFinite()) return true;
    // A pin circle of 0 or a pivot without size gives no shape: nothing of it
    // may reach a project.
    ClearObjectGeometry(m_pWheel);
    ClearObjectGeometry(m_pPinion);
    return false;
}

bool RatchetGeometry::GeometryFinite() const
{
    return ObjectGeometryFinite(m_pWheel) && ObjectGeometryFinite(m_pPinion);
}

void RatchetGeometry::ClearWorkingObjects()
{
    for (C3DObject* o : {m_pWheel, m_pPinion}) {
        o->m_Outline.RemoveAll();
        for (int i = 0; i < o->m_Contours.GetSize(); ++i) {
            CArray<GLPoint>* p = o->m_Contours.GetPolyline(i);
            // Contours are taken to be filled from the front; one behind an empty slot would keep
            // its points.
            if (p->IsEmpty()) break;
            p->RemoveAll();
        }
    }
}

void RatchetGeometry::ReplicateTooth(C3DObject* obj)
{
    // The fraction is dropped so that the copies close the circle: 4.9 gives 4 copies at 90
    // degrees. The scratch array must be empty on entry, or its old points would be repeated with
    // the tooth.
    const int n = static_cast<int>(m_In.teeth);
    obj->m_Teeth = n;
    const double step = 360.0 / n;
    m_LargestDiameter = 0.0;
    m_SmallestDiameter = 9999999.0;
    for (const GLPoint& p : obj->m_Outline) {
        const double r = SafeSqrt(p.x * p.x + p.y * p.y);
        if (r > m_LargestDiameter / 2.0) m_LargestDiameter = 2.0 * r;
        if (r < m_SmallestDiameter / 2.0) m_SmallestDiameter = 2.0 * r;
        m_Scratch.Add(p);
    }
    obj->m_Outline.RemoveAll();
    double angle = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = angle * kPi / 180.0;
        const double c = std::cos(t), s = std::sin(t);
        for (const GLPoint& p : m_Scratch)
            obj->m_Outline.Add(GLPoint(p.x * c - p.y * s, p.y * c + p.x * s, p.z, p.w));
        angle += step;
    }
    m_Scratch.RemoveAll();
}

void RatchetGeometry::ComputePreviewBox(GLPoint& min, GLPoint& max) const
{
    // With both outlines empty these start values remain, leaving min above max.
    min = GLPoint(999.0, 999.0, 999.0, 0.0);
    max = GLPoint(-999.0, -999.0, -999.0, 0.0);
    auto grow = [&](const GLPoint& p) {
        min.x = std::fmin(min.x, p.x);
        min.y = std::fmin(min.y, p.y);
        min.z = std::fmin(min.z, p.z);
        max.x = std::fmax(max.x, p.x);
        max.y = std::fmax(max.y, p.y);
        max.z = std::fmax(max.z, p.z);
    };
    const GLPoint at = m_pPinion->m_Position;
    for (const GLPoint& p : m_pPinion->m_Outline)
        grow(GLPoint(p.x + at.x, p.y + at.y, p.z + at.z, 0.0));
    for (const GLPoint& p : m_pWheel->m_Outline) grow(p);
}

// ---------------------------------------------------------------------------
// Geneva drive: the wheel object is the driver, the pinion object the cross.

void RatchetGeometry::BuildGeneva()
{
    C3DObject* driver = m_pWheel;
    C3DObject* cross = m_pPinion;
    ClearWorkingObjects();
    m_Scratch.RemoveAll();

    const double a = m_In.diameter / 2.0;
    const double pin = m_In.actuator;
    const double clr = m_In.clearance / 100.0 * pin;
    const double n = m_In.teeth;
    const double s = std::sin(kPi / n);
    // C is chosen so that the driver's radius to the pin stands square to the slot as the pin
    // enters, which makes Rw, a and C a right triangle. For 4 slots and a 75 pin circle, a = 37.5,
    // C = 53.03 and Rw = 37.5.
    const double C = a / s;
    const double Rw = std::sqrt(C * C - a * a);
    const double ov = Rw + a - C;
    // This equals C - a, the pin's nearest approach to the cross's centre, here 15.53.
    const double L = Rw - ov;
    const double t5 = a - 1.5 * pin - clr;
    const double t6 = t5 * Rw / a;
    // In the right triangle g comes to pi / n and h to the rest of the quarter turn; both are 45
    // degrees for 4 slots.
    const double g = std::acos((Rw * Rw + C * C - a * a) / (2.0 * Rw * C));
    const double h = std::acos((a * a + C * C - Rw * Rw) / (2.0 * a * C));
    const GLPoint u = XY(std::cos(g), std::sin(g));
    const GLPoint nrm = XY(std::cos(g - kHalfPi), std::sin(g - kHalfPi));
    const double w = pin / 2.0 + clr;
    const GLPoint centre = XY(C, 0.0);

    driver->m_Position = centre;
    cross->m_Position = GLPoint();

    // One slot and the locking arc up to the next one, built from the slot at
    // +g over the rim to the slot at -g, then stored the other way round.
    const GLPoint q = L * u;
    // The slot's round bottom has half the pin plus the clearance as its radius: 2.75 for a 5 pin
    // at 5 percent. p2, a quarter turn on, starts the straight wall that ends at m1.
    const GLPoint p1 = (L - pin / 2.0 - clr) * u;
    const GLPoint p2 = q + TurnDegrees(p1 - q, 90.0);
    m_Pair.AddArcPoints(q, p1, p2, cross, false);
    const GLPoint m1 = Rw * u + w * nrm;
    cross->m_Outline.Add(m1);
    // This point lies a - 1.5 pin = 30 from the driver's centre. The locking disc's radius t5 is
    // 29.75, so the gap between them is the clearance, 0.25.
    const GLPoint p3 = Rw * u + 1.5 * pin * nrm;
    m_Pair.AddArcPoints(centre, p3, Mirror(p3), cross, false);
    cross->m_Outline.Add(Mirror(m1));
    m_Pair.AddArcPoints(Mirror(q), Mirror(p2), Mirror(p1), cross, false);
    // ReplicateTooth lays its copies counterclockwise. Only in this order does the end of one slot
    // meet the start of the next.
    m_Pair.ReversePoints(cross->m_Outline);
    ReplicateTooth(cross);

    ef::OutsideRadius(cross) = m_LargestDiameter / 2.0;
    ef::RootRadius(cross) = m_SmallestDiameter / 2.0;
    ef::PitchRadius(cross) = m_SmallestDiameter / 2.0;
    SetObjectDecoration(*cross, m_In.decoration);
    if (!m_In.decoration.spokeEnable) decofields::SpokeCount(*cross) = 0;
    m_Decorate.DecorateObject(cross);

    // The pin where it enters a slot, relative to the driver's centre.
    driver->m_Position = centre;
    const GLPoint pc = Rw * u - centre;
    const GLPoint rim = pc + XY(pin / 2.0, 0.0);
    m_Pair.AddArcPoints(pc, rim, rim, driver, true);
    // The arc was drawn into the outline, so it is moved out before the locking disc is drawn
    // there.
    CArray<GLPoint>* pinCircle = driver->m_Contours.GetPolyline(0);
    pinCircle->Append(driver->m_Outline);
    driver->m_Outline.RemoveAll();

    for (C3DObject* o : {driver, cross}) {
        // Both parts carry the same centre distance, entry angle and crank radius; the last is the
        // one the hand-over reads for its disc.
        Motion(o, 2) = C;
        Motion(o, 3) = h;
        Motion(o, 4) = Len(pc);
    }
    driver->m_Teeth = 1.0;

    // The locking disc, cut back by the relief arc that lets the cross turn.
    const GLPoint z = XY(C - t5, 0.0);
    const GLPoint e = XY(C - t5, t6);
    const double alpha = std::atan2(-t6, t5);
    // Twice the angle at e between z and the driver's centre, so zr mirrors z and lies on the disc
    // again. With 4 slots it is 90 degrees: relative to the centre, z is (-29.75, 0) and zr is (0,
    // 29.75), with the pin midway at 135 degrees.
    const double ang = ((-kHalfPi - alpha) * 2.0 * -180.0) / kPi;
    const GLPoint zr = e + TurnDegrees(z - e, ang);
    m_Pair.AddArcPoints(e - centre, z - centre, zr - centre, driver, false);
    m_Pair.AddArcPoints(GLPoint(), zr - centre, z - centre, driver, true);

    ef::OutsideRadius(driver) = t5;
    ef::RootRadius(driver) = t5 / 5.0;
    ef::PitchRadius(driver) = t5 / 5.0;
    SetObjectDecoration(*driver, m_In.decoration);
    decofields::SpokeCount(*driver) = 0;

    // The decoration rebuilds the contours; the pin goes back in after it.
    m_Scratch.Copy(*driver->m_Contours.GetPolyline(0));
    m_Decorate.DecorateObject(driver);
    driver->m_Contours.GetPolyline(0)->Append(m_Scratch);
    m_Scratch.RemoveAll();

    cross->m_Position = centre;
    driver->m_Position = GLPoint();
    cross->m_Phase = 0.0;
    // The driver was drawn with the cross on its left. Now that the cross stands on its right,
    // half a turn makes the two face each other again.
    for (CArray<GLPoint>* pts :
         {&cross->m_Outline, &driver->m_Outline, driver->m_Contours.GetPolyline(0)})
        for (GLPoint& p : *pts) p = TurnDegrees(p, 180.0);

    driver->m_Partial = 0;
    cross->m_Partial = 1;
    driver->m_Thickness = cross->m_Thickness = m_In.thickness;
}

}  // namespace tessarin
