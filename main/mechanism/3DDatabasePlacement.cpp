// Tracking of placements and moves, run by DrawObjects in the view's modes 2
// and 6: the pending or moving object is put where the mouse says, already in
// mesh with its partner.
#include <cmath>

#include "main/geometry/GeomRoutines2D.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/PlacementServices.h"

namespace {

// Turns a pick into a direction and distance in the partner's frame, then sets position, axis and
// phase by the pair's types before DriveSlave turns the object to match. TrackMove reuses
// TrackPlacement by lending it objects through the pending and target pointers, after which
// RepositionSlave rebuilds the candidates from their stored phases and parameters. Centres have to
// be settled before angles are passed on, because the drive rules read the distances between them.
const double kPi = 3.1415926538;
const double k2Pi = 6.2831853076;
const double kHalfPi = 1.5707963269;

// Shifts an angle by whole turns until it lies between -pi and pi, so 3.5 comes out as about
// -2.78.
double Wrap(double a)
{
    while (a > kPi) a -= k2Pi;
    while (a < -kPi) a += k2Pi;
    return a;
}

// Leaves w out of the product, since an axis may carry a value there that is no part of its
// direction.
double Dot3(const GLPoint& a, const GLPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Rodrigues' turn of v about the unit axis k by angle (radians).
GLPoint TurnAbout(const GLPoint& v, const GLPoint& k, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    GLPoint kxv = Cross(k, v);
    const double kv = Dot3(k, v);
    return GLPoint(v.x * c + kxv.x * s + k.x * kv * (1 - c),
                   v.y * c + kxv.y * s + k.y * kv * (1 - c),
                   v.z * c + kxv.z * s + k.z * kv * (1 - c), 0.0);
}

bool IsRack(const C3DObject* o)
{
    return o->m_Type == 17;
}
bool IsInvolute(const C3DObject* o)
{
    return o->m_Type == 0;
}

void DrawIfShown(C3DObject* o)
{
    if (tessarin::DbServices().ViewReady()) o->Draw(false);
}

}  // namespace

// Meets the pick ray with the plane through the object's position, square to its axis. With the
// far point 10 above that plane and D = (0, 0, -1) along a z axis, denom is -1 and t is -10, so F
// - t * D drops 10 and lands in the plane.
GLPoint& PickRayOnPlane(GLPoint& out, const C3DObject* obj)
{
    const tessarin::ViewState& view = tessarin::View();
    const GLPoint& F = view.pickRayFar;
    const GLPoint& D = view.pickRayDir;
    const double denom = Dot3(D, obj->m_Axis);
    // A ray almost parallel to the plane has no usable hit and would divide by nearly zero, so the
    // object's own centre stands in.
    if (std::fabs(denom) < 0.0000001) {
        out = obj->m_Position;
        return out;
    }
    const double t = Dot3(F - obj->m_Position, obj->m_Axis) / denom;
    out = F - t * D;
    return out;
}

// Finds the point on the line through b along c that is as far from a remote point x as a is. With
// x 999 units out this comes close to the foot of the perpendicular: b at the origin, c = (0, 0,
// 1) and a = (3, 0, 5) give z of about 4.995. A zero c makes x equal b, and the length test then
// yields b.
GLPoint& PointAlongLine(GLPoint& out, const GLPoint& a, const GLPoint& b, const GLPoint& c)
{
    GLPoint x = b + 999.0 * c;
    const double bx = (b - x).Length();
    out = x + (b - x) * (bx > 0 ? (a - x).Length() / bx : 0.0);
    return out;
}

// With useStored the saved distance and direction replace the mouse hit, but the angle snap still
// applies to them. m_TrackInvalid is cleared on entry and raised when a cone distance gives no
// finite apex.
void C3DDatabase::TrackPlacement(bool useStored)
{
    C3DObject* P = m_pPending;
    C3DObject* T = m_pPlaceTarget;
    if (!P || !T) return;
    m_TrackInvalid = false;
    // ShaftSlide shifts the group itself, so the return keeps the shift at the end of this method
    // from being added as well.
    if (T->m_Type == 4) {
        T->m_Phase = 0.0;
        ShaftSlide();
        return;
    }
    const GLPoint saved = P->m_Position;
    GLPoint hit;
    PickRayOnPlane(hit, T);
    GLPoint L = WorldToObject(T, hit);
    L.w = 0.0;
    double dist = L.Length();
    GLPoint u = L;
    u.Normalize();
    if (useStored) {
        dist = m_StoredDistance;
        u = m_StoredDirection;
    }
    double ang = std::atan2(u.y, u.x);
    if (ang < 0) ang += k2Pi;
    const double s = DegreesToRadians(tessarin::Tracking().snapDegrees);
    // Snaps an angle that lies just past a multiple of the step. For 15 degrees s is 0.2618 and
    // the window is 0.06: 0.81 is 0.025 past 0.7854 and snaps to it, while 0.87 stays. A zero step
    // turns snapping off before fmod can divide by it.
    if (s > 0 && std::fmod(ang, s) < std::min(s / 2.0, 0.06)) ang = std::round(ang / s) * s;
    u = GLPoint(std::cos(ang), std::sin(ang), 0.0, 0.0);
    if (P->m_Type == 9) return;

    const bool moving = tessarin::View().mode == 6;
    auto place = [&](const GLPoint& local) { P->m_Position = ObjectToWorld(T, local); };
    // During a move the angles wait for TrackMove, which drives the links once the other centres
    // are in place. DriveSlave reads the slave's phase and position, so both are set before this
    // is called.
    auto mesh = [&]() {
        if (moving) return;
        DriveSlave(T, P);
        DrawIfShown(P);
    };
    auto along = [&](double d) { return u * static_cast<float>(d); };
    // Takes the contact point at radius rT on T, looks at it from P and sets the offset that lines
    // the two up there. Seen from an external P the contact lies half a turn from ang, hence the
    // flip: at ang 0 it is seen at pi, and a becomes 0. P's position and axis must be final first,
    // as the conversion goes through P's frame.
    auto phase = [&](double rT, bool alwaysFlip) {
        GLPoint c = ObjectToWorld(T, along(rT));
        GLPoint inP = WorldToObject(P, c);
        double a = std::atan2(inP.y, inP.x);
        if (alwaysFlip || (!T->m_Internal && !P->m_Internal)) a += a > 0 ? -kPi : kPi;
        P->m_AngleOffset = -(T->m_AngleOffset * T->m_Teeth / P->m_Teeth + (ang - a));
    };
    // Radii 30 and 10 give 40 for two external parts, but 20 when the larger one is internal.
    auto meshDistance = [&]() {
        double d = P->m_PitchRadius + T->m_PitchRadius;
        if (P->m_Internal)
            d = P->m_PitchRadius - T->m_PitchRadius;
        else if (T->m_Internal)
            d = T->m_PitchRadius - P->m_PitchRadius;
        return useStored ? m_StoredDistance : d;
    };
    const double rP = P->m_PitchRadius;
    const double rT = T->m_PitchRadius;
    const int tP = P->m_Type, tT = T->m_Type;

    if (tP == 13 || tP == 14) {
        P->m_Axis = T->m_Axis;
        // A non-zero first parameter fixes the centre distance, while zero lets the mouse choose
        // it.
        const double d = P->m_MotionParams[0] != 0 ? P->m_MotionParams[0] : dist;
        place(along(d));
        P->m_Phase = ang;
        mesh();
        const double R = std::max(rP, rT), r = std::min(rP, rT);
        GLPoint between = P->m_Position - T->m_Position;
        between.w = 0.0;
        const double D = between.Length();
        double length;
        // Equal radii would make beta a right angle, where the tangent blows up, so the two
        // straight runs and two half circles are added directly.
        if (R == r) {
            length = 2 * D + k2Pi * R;
        } else {
            // beta is the angle between the centre line and the radius to the tangent point. R =
            // 2, r = 1 and D = 2 give beta = 1.047 and a length of about 13.94: arcs of 8.38 and
            // 2.09 plus two straights of 1.73.
            const double beta = std::acos((R - r) / D);
            length = 2 * R * (kPi - beta + std::tan(beta)) + 2 * r * (beta - std::tan(beta));
        }
        P->m_BeltLength = length;
        // A flat belt has no pitch: no teeth to count.
        P->m_CurveScale = P->m_BeltPitch != 0 ? length / P->m_BeltPitch : 0.0;
    }
    if (IsInvolute(P) && IsRack(T)) {
        P->m_Axis = T->m_Axis;
        const double aT = T->m_AngleOffset;
        const double d = Wrap(aT - ang);
        // Projects the mouse onto the rack's line. The clamp below keeps the gear's centre within
        // half the rack's length on either side of its middle.
        double t = std::cos(d) * dist;
        t = std::max(-T->m_TipRadius, std::min(T->m_TipRadius, t));
        place(GLPoint(std::cos(aT) * t + std::cos(aT + kHalfPi) * rP,
                      std::sin(aT) * t + std::sin(aT + kHalfPi) * rP, 0.0, 0.0));
        P->m_Phase = kHalfPi - aT;
        // Rolling without slip: a gear of radius 10 that is 5 along the rack has turned by 0.5.
        // The travel t is also kept in parameter 2, from which RepositionSlave restores it.
        P->m_AngleOffset = -(t / rP) - P->m_Phase;
        P->m_MotionParams[1] = T->m_MotionParams[3];
        P->m_MotionParams[2] = t;
        if (!moving) DrawIfShown(P);
    }
    if (IsRack(P) && IsInvolute(T)) {
        P->m_Axis = T->m_Axis;
        GLPoint local = along(rT);
        P->m_Phase = ang;
        P->m_Angle = 0.0;
        P->m_AngleOffset = P->m_Phase + kHalfPi;
        // Reduces the gear's turn to a part of one tooth pitch, since whole pitches look the same.
        // An odd rack tooth count adds half a pitch: with 20 gear teeth that is 0.157, or 1.57 of
        // slide at radius 10. The slide then runs along the tangent at ang.
        double k = std::fmod(ang - T->m_Angle - T->m_AngleOffset, k2Pi / T->m_Teeth);
        if (static_cast<int>(P->m_Teeth) % 2 != 0) k += kPi / T->m_Teeth;
        P->m_MotionParams[0] = rT * k;
        P->m_MotionParams[1] = T->m_Angle;
        local.x += std::cos(P->m_Phase + kPi + kHalfPi) * P->m_MotionParams[0];
        local.y += std::sin(P->m_Phase + kPi + kHalfPi) * P->m_MotionParams[0];
        place(local);
        if (!moving) DrawIfShown(P);
    }
    if (IsRack(P) && IsRack(T)) {
        P->m_Axis = T->m_Axis;
        P->m_Phase = T->m_Phase;
        P->m_AngleOffset = P->m_Phase + kHalfPi;
        const double L2 = P->m_TipRadius + T->m_TipRadius;
        // Racks are joined end to end, half a length from each, at the end nearer the mouse. With
        // T's phase at 0 its line points to 90 degrees, so a mouse at 100 picks side 1. The choice
        // is kept in m_Hand for RepositionSlave.
        const double side = std::fabs(Wrap(ang - (T->m_Phase + kHalfPi))) <= kHalfPi ? 1.0 : -1.0;
        place(GLPoint(std::cos(P->m_Phase + side * kHalfPi) * L2,
                      std::sin(P->m_Phase + side * kHalfPi) * L2, 0.0, 0.0));
        P->m_Hand = side > 0 ? 1 : 0;
        if (!moving) DrawIfShown(P);
    }
    if (tP == 12 || tT == 12) {
        P->m_Axis = T->m_Axis;
        place(along(m_Motion.CentreDistance(T, P)));
        phase(rT, false);
        P->m_Phase = ang;
        mesh();
    }
    auto lobed = [](int t) { return t == 1 || t == 3 || t == 31; };
    if (lobed(tP) || lobed(tT)) {
        P->m_Axis = T->m_Axis;
        place(along(meshDistance()));
        // Half of both thicknesses puts the parts face to face along the axis: 4 and 6 give a
        // shift of 5.
        const double back = (P->m_Thickness + T->m_Thickness) / 2.0;
        if (tP == 1) P->m_Position = P->m_Position - P->m_Axis * back;
        if (tP == 3) P->m_Position = P->m_Position + P->m_Axis * back;
        phase(rT, false);
        P->m_Phase = ang;
        mesh();
    }
    if ((IsInvolute(P) || IsInvolute(T)) && !IsRack(P) && !IsRack(T)) {
        P->m_Axis = T->m_Axis;
        place(along(meshDistance()));
        GLPoint line = P->m_Position - T->m_Position;
        line.w = 0.0;
        line.Normalize();
        if (P->m_GearStyle == 1) {
            // Angles of 45 with the same hand add up to crossed axes at 90, while opposite hands
            // with equal angles cancel and leave the axes parallel. The tilt is about the centre
            // line, so the centre distance is kept.
            double h = P->m_Hand != T->m_Hand ? T->m_HelixAngle - P->m_HelixAngle
                                              : T->m_HelixAngle + P->m_HelixAngle;
            if (h != 0) {
                if (P->m_Hand) h = -h;
                P->m_Axis = TurnAbout(P->m_Axis, line, DegreesToRadians(h));
                P->m_Axis.Normalize();
            }
        }
        if (P->m_GearStyle == 4) {
            const GLPoint A = T->m_Axis;
            // Distance along the axis from T's centre to the common cone apex: cone distance 5 and
            // radius 3 give 4. P's axis is then drawn from that apex through its centre, so both
            // axes meet there.
            const double c = std::sqrt(T->m_ConeDistance * T->m_ConeDistance - rT * rT);
            if (!std::isfinite(c)) m_TrackInvalid = true;
            const double g = DegreesToRadians(P->m_ConeAngle);
            P->m_Position = T->m_Position + line * static_cast<float>(std::cos(g) * rP + rT) -
                            A * static_cast<float>(std::sin(g) * rP);
            GLPoint apex = T->m_Position - A * c;
            GLPoint axis = P->m_Position - apex;
            axis.w = 0.0;
            axis.Normalize();
            P->m_Axis = axis;
        }
        phase(rT, false);
        P->m_Phase = ang;
        mesh();
    }
    if (tP == 23 || tT == 23) {
        P->m_Axis = T->m_Axis;
        place(along(P->m_MotionParams[1]));
        phase(T->m_TipRadius, true);
        P->m_Phase = ang;
        mesh();
    }

    // Group members keep their places relative to P, so they take its displacement and not its
    // position.
    GLPoint shift = P->m_Position - saved;
    for (C3DObject* c : m_Group) {
        c->m_Position += shift;
        c->m_Axis = P->m_Axis;
    }
}

void C3DDatabase::ShaftSlide()
{
    C3DObject* P = m_pPending;
    C3DObject* T = m_pPlaceTarget;
    if (!P || !T) return;
    GLPoint A = T->m_Axis;
    A.Normalize();
    const GLPoint E1 = T->m_Position + 1000.0 * A;
    const GLPoint E2 = T->m_Position - 1000.0 * A;
    const GLPoint& pick = tessarin::Tracking().pickPoint;
    GLPoint Q;
    PointAlongLine(Q, pick, T->m_Position, A);
    double s = (Q - T->m_Position).Length();
    // Length has lost the sign of the slide, so the nearer of two far points on the axis tells
    // which side of T the pick is on.
    if ((pick - E1).Length() > (pick - E2).Length()) s = -s;
    const GLPoint saved = P->m_Position;
    P->m_Position = T->m_Position + s * A;
    P->m_Axis = A;
    DrawIfShown(P);
    GLPoint shift = P->m_Position - saved;
    for (C3DObject* c : m_Group) {
        c->m_Position += shift;
        c->m_Axis = P->m_Axis;
        DrawIfShown(c);
    }
}

void C3DDatabase::TrackMove()
{
    C3DObject* X = m_pMoveTarget;
    if (!X) return;
    const GLPoint& pick = tessarin::Tracking().pickPoint;
    if (X->m_Type == 7) {
        // Chosen so that angle plus offset plus a quarter turn equals the direction to the mouse.
        X->m_AngleOffset =
            std::atan2(pick.y - X->m_Position.y, pick.x - X->m_Position.x) - X->m_Angle - kHalfPi;
        RedrawView(false);
        return;
    }
    if (X->m_Type == 9) {
        // The saved positions are by index: an object added or removed since the
        // move started would take another object's place.
        if (m_SavedPositions.GetSize() != m_Objects.GetSize()) return;
        // One sixteenth of a turn. A direction of 0.80 is 0.015 past two steps and snaps to
        // 0.7854.
        const double step = 0.392699081725;
        double a = std::atan2(pick.y - X->m_Position.y, pick.x - X->m_Position.x);
        if (a < 0) a += k2Pi;
        const int n = static_cast<int>(std::lround(a / step)) % 16;
        if (std::fmod(a, step) < 0.06) a = n * step;
        a -= kHalfPi;
        const double c = std::cos(a), s = std::sin(a);
        for (int i = 0; i < m_Objects.GetSize(); ++i) {
            // Turns about the origin start from the saved position, not the current one, so
            // repeated mouse moves do not add up.
            const GLPoint& p = m_SavedPositions[i];
            C3DObject* o = m_Objects[i];
            o->m_Position = GLPoint(p.x * c - p.y * s, p.x * s + p.y * c, p.z, p.w);
            o->m_AngleOffset = a;
            o->m_Phase = a + kHalfPi;
        }
        RedrawView(false);
        return;
    }
    // TrackPlacement reads its two objects from these members, so they are lent for the call and
    // cleared afterwards.
    m_pPlaceTarget = X;
    m_pPending = m_pMoving;
    TrackPlacement(false);
    m_pPlaceTarget = nullptr;
    m_pPending = nullptr;
    for (int i = 0; i < m_Candidates.GetSize(); ++i) RepositionSlave(m_Candidates[i]);
    // A zero step adds no turn but drives the slaves again from their new centres. It returns
    // early when nothing is selected, so the redraw below is still needed.
    RotateSelected(0.0);
    RedrawView(false);
}

// Puts a slave back beside its master after a move, using the slave's phase in place of a mouse
// direction. Without a master it stays where it is.
void C3DDatabase::RepositionSlave(C3DObject* S)
{
    if (!S) return;
    C3DObject* M = FindMasterOf(S);
    if (!M) return;
    const double phi = S->m_Phase;
    const double rS = S->m_PitchRadius, rM = M->m_PitchRadius;
    // Keeps the slave's height along the master's axis, so parts set side by side stay in their
    // own planes.
    auto inM = [&](double d) {
        GLPoint local = WorldToObject(M, S->m_Position);
        GLPoint p = ObjectToWorld(M, GLPoint(d * std::cos(phi), d * std::sin(phi), local.z, 0.0));
        S->m_Axis = M->m_Axis;
        S->m_Position = p;
    };
    if (IsRack(M) && IsRack(S)) {
        S->m_Phase = M->m_Phase;
        S->m_AngleOffset = M->m_Phase + kHalfPi;
        const double L2 = S->m_TipRadius + M->m_TipRadius;
        const double side = S->m_Hand ? kHalfPi : -kHalfPi;
        S->m_Position = ObjectToWorld(
            M, GLPoint(std::cos(S->m_Phase + side) * L2, std::sin(S->m_Phase + side) * L2, 0, 0));
        S->m_Axis = M->m_Axis;
        return;
    }
    if (IsRack(M) && IsInvolute(S)) {
        const double t = S->m_MotionParams[2];
        const double aM = M->m_AngleOffset;
        S->m_Position =
            ObjectToWorld(M, GLPoint(std::cos(aM + kHalfPi) * rS + std::cos(aM) * t,
                                     std::sin(aM + kHalfPi) * rS + std::sin(aM) * t, 0.0, 0.0));
        S->m_Phase = kHalfPi - aM;
        S->m_AngleOffset = -(t / rS) - S->m_Phase;
        S->m_MotionParams[1] = M->m_MotionParams[3];
        S->m_Axis = M->m_Axis;
        return;
    }
    if (IsInvolute(M) && IsRack(S)) {
        GLPoint local(rM * std::cos(phi), rM * std::sin(phi), 0.0, 0.0);
        S->m_AngleOffset = phi + kHalfPi;
        double k = std::fmod(phi - M->m_Angle - S->m_AngleOffset, k2Pi / M->m_Teeth);
        if (static_cast<int>(S->m_Teeth) % 2 != 0) k += kPi / M->m_Teeth;
        S->m_MotionParams[0] = rM * k;
        S->m_MotionParams[1] = M->m_Angle;
        local.x += std::cos(phi + kPi + kHalfPi) * S->m_MotionParams[0];
        local.y += std::sin(phi + kPi + kHalfPi) * S->m_MotionParams[0];
        S->m_Position = ObjectToWorld(M, local);
        S->m_Axis = M->m_Axis;
        return;
    }
    // The offset belongs to the partner of the type 4 object and is applied with opposite signs in
    // these two branches: a part at height 0 with distance 5 puts the shaft at 5, and the shaft at
    // 5 puts the part back at 0. Both come before the involute test, which would otherwise claim a
    // type 0 partner.
    if (S->m_Type == 4) {
        S->m_Position = M->m_Position + M->m_Axis * static_cast<float>(M->m_MoveDistance);
        S->m_Axis = M->m_Axis;
        return;
    }
    if (M->m_Type == 4) {
        S->m_Axis = M->m_Axis;
        S->m_Position = M->m_Position - S->m_Axis * S->m_MoveDistance;
        return;
    }
    if (M->m_Type == 12 || S->m_Type == 12) {
        inM(m_Motion.CentreDistance(M, S));
        return;
    }
    if (IsInvolute(M) || IsInvolute(S)) {
        double d = rM + rS;
        if (M->m_Internal)
            d = rM - rS;
        else if (S->m_Internal)
            d = rS - rM;
        inM(d);
        GLPoint line = S->m_Position - M->m_Position;
        line.w = 0.0;
        line.Normalize();
        if (S->m_GearStyle == 1) {
            double h = S->m_Hand != M->m_Hand ? M->m_HelixAngle - S->m_HelixAngle
                                              : M->m_HelixAngle + S->m_HelixAngle;
            if (h != 0) {
                if (S->m_Hand) h = -h;
                S->m_Axis = TurnAbout(S->m_Axis, line, DegreesToRadians(h));
                S->m_Axis.Normalize();
            }
        }
        if (S->m_GearStyle == 4) {
            const GLPoint A = M->m_Axis;
            const double c = std::sqrt(M->m_ConeDistance * M->m_ConeDistance - rM * rM);
            const double g = DegreesToRadians(S->m_ConeAngle);
            S->m_Position = M->m_Position + line * static_cast<float>(std::cos(g) * rS + rM) -
                            A * static_cast<float>(std::sin(g) * rS);
            GLPoint axis = S->m_Position - (M->m_Position - A * c);
            axis.w = 0.0;
            axis.Normalize();
            S->m_Axis = axis;
        }
    }
}
