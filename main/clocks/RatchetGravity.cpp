// The gravity ratchet: the wheel object is the ratchet wheel, the pinion
// object the pawl hanging from its pivot beside the wheel. The two hands are
// mirror images.
#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/EscapementMath.h"
#include "main/clocks/RatchetGeometry.h"
#include "main/gears/DecorateFields.h"
#include "main/geometry/GeomRoutines2D.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DObject.h"

using namespace tessarin::escmath;
namespace ef = tessarin::escfields;

namespace tessarin {

namespace {

GLPoint Mid(const GLPoint& p, const GLPoint& q)
{
    return XY((p.x + q.x) / 2.0, (p.y + q.y) / 2.0);
}

// The centre at distance r from the chord p -> q's middle, off at angle
// offset to the chord's direction.
GLPoint OffChord(const GLPoint& p, const GLPoint& q, double r, double offset)
{
    const double phi = Ang(q - p) + offset;
    return Mid(p, q) + r * XY(std::cos(phi), std::sin(phi));
}

}  // namespace

void RatchetGeometry::BuildGravityRatchet()
{
    C3DObject* wheel = m_pWheel;
    C3DObject* pawl = m_pPinion;
    ClearWorkingObjects();
    m_Scratch.RemoveAll();

    const double R = m_In.diameter / 2.0;
    const double Rr = R - m_In.toothDepth * R / 100.0;
    const double n = m_In.teeth;
    const double pivot = m_In.actuator;
    const bool cw = m_In.clockwise;
    const double Pd = m_In.actuatorLength / 100.0 * R + R;
    const double xp = cw ? -Pd : Pd;
    const double yp = Pd;
    const GLPoint P = XY(xp, yp);
    const double b = m_In.decoration.bossRatio * pivot / 10.0 + pivot / 2.0;

    wheel->m_Partial = 0;
    pawl->m_Partial = 1;
    wheel->m_Thickness = pawl->m_Thickness = m_In.thickness;
    wheel->m_Hand = cw ? 1 : 0;

    // One tooth: the back is the arc through A0 and B0 whose centre lies R from
    // the chord's middle on its left; the face is the step to the next tooth.
    const GLPoint a0 = cw ? XY(Rr, 0.0) : XY(R, 0.0);
    const GLPoint b0 = TurnDegrees(cw ? XY(R, 0.0) : XY(Rr, 0.0), 360.0 / n);
    const GLPoint cc = OffChord(a0, b0, R, kHalfPi);
    const GLPoint ccTurned = TurnDegrees(cc, 90.0);
    m_Pair.AddArcPoints(ccTurned, TurnDegrees(a0, 90.0), TurnDegrees(b0, 90.0), wheel, false);
    ReplicateTooth(wheel);

    ef::PitchRadius(wheel) = R;
    ef::RootRadius(wheel) = Rr;
    ef::OutsideRadius(wheel) = Rr;
    SetObjectDecoration(*wheel, m_In.decoration);
    if (!m_In.decoration.spokeEnable) decofields::SpokeCount(*wheel) = 0;
    m_Decorate.DecorateObject(wheel);

    // The pawl, in the wheel's coordinates first: nose on the +y axis from
    // the root to the tip, an arm up to the boss round the pivot and back.
    CArray<GLPoint>& out = pawl->m_Outline;
    ef::ConstructionPoints(pawl).RemoveAll();
    const GLPoint t2 = XY(xp, yp + b);
    const GLPoint t1 = cw ? XY(xp + b, yp) : XY(xp - b, yp);
    if (!cw) {
        out.Add(XY(0.0, Rr));
        const GLPoint k = XY(0.0, R);
        out.Add(k);
        m_Pair.AddArcPoints(OffChord(k, t2, R, -kHalfPi), k, t2, pawl, true);
        const GLPoint t1r = RotAbout(P, t1, DegreesToRadians(22.5));
        m_Pair.AddArcPoints(P, t2, t1r, pawl, true);
        const GLPoint f = out[0];
        m_Pair.AddArcPoints(OffChord(f, t1r, R / 2.0, -kHalfPi), t1r, f, pawl, false);
    } else {
        // The nose's tip is the wheel's own last point, so both parts share it.
        out.Add(XY(0.0, Rr));
        out.Add(XY(0.0, R));
        if (!wheel->m_Outline.IsEmpty()) {
            out.InsertAt(0, wheel->m_Outline[wheel->m_Outline.GetSize() - 1]);
            out.RemoveAt(out.GetSize() - 1);
        }
        const GLPoint k = out[out.GetSize() - 1];
        const GLPoint t1r = RotAbout(P, t1, DegreesToRadians(-22.5));
        m_Pair.AddArcPoints(OffChord(k, t1r, R / 2.0, kHalfPi), k, t1r, pawl, false);
        m_Pair.AddArcPoints(P, t1r, t2, pawl, true);
        const GLPoint f = out[0];
        m_Pair.AddArcPoints(OffChord(f, t2, R, kHalfPi), t2, f, pawl, true);
    }

    for (GLPoint& p : out) p = GLPoint(p.x - xp, p.y - yp, p.z, p.w);
    DecorationSettings deco = m_In.decoration;
    deco.spokeCount = 0;
    SetObjectDecoration(*pawl, deco);
    pawl->m_Position = P;
    m_Decorate.DecorateObject(pawl);

    Motion(wheel, 1) = R;
    for (C3DObject* o : {wheel, pawl}) {
        Motion(o, 2) = std::atan2(Rr - yp, 0.0 - xp);
        Motion(o, 3) = std::atan2(yp, xp);
        Motion(o, 4) = SafeSqrt(yp * yp + xp * xp);
        Motion(o, 5) = 1.0;
    }

    CArray<GLPoint>& cp = ef::ConstructionPoints(pawl);
    for (const GLPoint& p : {ccTurned, P, XY(0.0, R), XY(0.0, Rr)}) cp.Add(p);

    wheel->m_Hand = pawl->m_Hand = cw ? 1 : 0;
    pawl->m_Partial = 1;
    wheel->m_OutputAngle = pawl->m_OutputAngle = 0.0;
}

}  // namespace tessarin
