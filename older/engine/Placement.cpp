/*
 * Places a new part with the mouse, from the create dialog to its final fit on a shaft or against
 * another gear. The first part goes to the origin at once; a later one waits in the engine's list
 * until a picked target passes the mesh rules, then follows the mouse until a click fixes it. The
 * steps share the engine's state: m_mode is 1 while a part follows the mouse, 2 while a link's
 * phase is set and 4 while a length is drawn, and m_activePart and m_partnerPart name the moving
 * part and its target.
 */
#include "older/engine/Placement.h"

#include <cmath>

#include "older/engine/ClockParts.h"
#include "older/engine/Services.h"
#include "older/engine/Simulation.h"
#include "older/engine/Simplify.h"
#include "older/engine/VectorMath.h"
#include "platform/core/Prompt.h"
#include "platform/solid/Kinematic.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kDegree = 0.01745329252111111;
// Three degrees, the catch range round the quarter turns in SnapPlacementAngle.
constexpr double kSnap = 0.05235987756333334;

tessarina::Services& Svc()
{
    return tessarina::GetServices();
}

void Alert(const char* text)
{
    Svc().SetStatusText(text, true);
}

// Indices such as m_partnerPart are -1 when unset, and list entries can be null, so callers must
// test the result.
GearSolid* PartAt(MechanismEngine& engine, int index)
{
    return index >= 0 && index < engine.m_parts.GetSize() ? engine.m_parts[index] : nullptr;
}

bool IsRack(const GearSolid& p)
{
    return p.m_kind == 12 && p.m_profile.m_subStyle == 3;
}

bool IsEscapeWheel(const GearSolid& p, int escapementKind)
{
    return p.m_kind == 9 && p.m_profile.m_escapementKind == escapementKind;
}

GLPoint Unit(GLPoint v)
{
    // w is cleared first so that it cannot enter the length. A zero vector stays zero instead of
    // becoming NaN, and callers can test for that.
    v.w = 0;
    const double l = v.Length();
    return l > 0.0 ? GLPoint(v.x / l, v.y / l, v.z / l, 0) : GLPoint(0, 0, 0, 0);
}

GLPoint Scaled(const GLPoint& v, double s)
{
    return GLPoint(v.x * s, v.y * s, v.z * s, 0);
}

// v turned by angle (radians) about the unit axis k.
GLPoint TurnAbout(const GLPoint& v, const GLPoint& k, double angle)
{
    // The axis must have length 1, or the result is stretched. Turning (1, 0, 0) by 90 degrees
    // about (0, 0, 1) gives (0, 1, 0).
    const double c = std::cos(angle), s = std::sin(angle);
    const GLPoint kxv = Cross(k, v);
    const double kv = Dot(k, v);
    return GLPoint(v.x * c + kxv.x * s + k.x * kv * (1 - c),
                   v.y * c + kxv.y * s + k.y * kv * (1 - c),
                   v.z * c + kxv.z * s + k.z * kv * (1 - c), 0);
}

// The frame turn by the quaternion about (0, 0, -1) x normal; inverse turns back.
GLPoint FrameTurn(const GLPoint& v, const GLPoint& normal, bool inverse)
{
    // (0, 0, -1) is the axis given to the first part, so in the common case nothing is turned and
    // no rounding enters through the float quaternion below.
    if (normal == GLPoint(0, 0, -1, 0)) return v;
    const GLPoint n = Unit(normal);
    const GLPoint down(0, 0, -1, 0);
    const GLPoint axis = Cross(down, n);
    if (axis.Length() < 1e-7) {
        // The normal is (0, 0, 1): a half turn about y, its own inverse.
        return GLPoint(-v.x, v.y, -v.z, v.w);
    }
    // Rounding can push the product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    const double angle = std::acos(std::max(-1.0, std::min(1.0, Dot(down, n))));
    const unitquaternion q(static_cast<float>(inverse ? -angle : angle),
                           vector3(static_cast<float>(axis.x), static_cast<float>(axis.y),
                                   static_cast<float>(axis.z)));
    const matrix4 m = q.GetRotMatrix();
    return GLPoint(m.At(0, 0) * v.x + m.At(0, 1) * v.y + m.At(0, 2) * v.z,
                   m.At(1, 0) * v.x + m.At(1, 1) * v.y + m.At(1, 2) * v.z,
                   m.At(2, 0) * v.x + m.At(2, 1) * v.y + m.At(2, 2) * v.z, v.w);
}

bool Finite(const GLPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

// The mouse ray's two points; false without a view.
bool MouseRay(GLPoint& a, GLPoint& b)
{
    return Svc().GetPickRay(a, b);
}

// The point of the mouse ray nearest the line through p along axis.
GLPoint RayPointNearLine(const GLPoint& a, const GLPoint& b, const GLPoint& p, const GLPoint& axis)
{
    const GLPoint d1 = b - a, d2 = Unit(axis);
    const GLPoint r = a - p;
    const double aa = Dot(d1, d1), bb = Dot(d1, d2), ee = Dot(d2, r), cc = Dot(d1, r);
    // The general formula for the nearest points of two lines has Dot(d2, d2) as a factor here; it
    // is 1 because the axis was made a unit vector. den goes to 0 when ray and axis are parallel,
    // and the ray's first point is then returned.
    const double den = aa - bb * bb;
    if (!(aa > 0.0) || std::fabs(den) < 1e-12) return a;
    const double t = (bb * ee - cc) / den;
    return a + Scaled(d1, t);
}

}  // namespace

// Returns false if the dialog is cancelled, before anything in the part or the engine has been
// changed. On acceptance the answers go partly into the part's profile and partly into the
// engine's m_new fields.
bool AskCreateOptions(GearSolid& part, int code)
{
    tessarina::Services& services = Svc();
    GearProfileBlock& p = part.m_profile;
    const tessarina::Services::InvoluteChoices choices = services.GetInvoluteChoices();
    tessarina::Services::CreateRequest request;
    request.code = code;
    request.size = p.m_cycloidal ? p.m_module : 0.5;
    request.mode = 0;
    // Later tests override earlier ones, so the order is a ranking. A bevel gear with a clearance
    // ends up with mode 5, not 4.
    if (p.m_family == 2) {
        request.mode = 1;
        request.size = p.m_thickness;
        request.chain = true;
    }
    if (p.m_family == 1) request.mode = 2;
    if (p.m_cycloidal) request.mode = 3;
    if (p.m_clearance != 0.0) request.mode = 4;
    if (choices.gearType == 3 && code == 0) request.mode = 5;
    if (choices.gearType == 4 && code == 0) request.mode = 6;
    if (!services.RunCreateDialog(request)) return false;

    p.m_bevel = 0;
    if (choices.gearType == 3 && code == 0) {
        p.m_bevel = 1;
        p.m_spiral = choices.spiral;
        p.m_spiralHand = choices.spiralHand;
        p.m_shaftAngle = choices.shaftAngle;
        if (p.m_shaftAngle > 90.0) {
            p.m_shaftAngle = 90.0;
            Alert("Shaft max angle of 90 exceeded. Lowered to 90 degrees.");
        }
    }
    MechanismEngine& e = g_Mechanism;
    e.m_keepProfile = choices.keepProfile;
    e.m_newName = request.name;
    e.m_newThickness = request.faceWidth;
    e.m_newPalletThickness = request.palletThickness;
    // Angle and hand are set to 0 unless this part is helical, so the values of an earlier helical
    // gear do not carry over.
    e.m_newHelical = choices.gearType == 2 && code == 0;
    e.m_newHelixAngle = e.m_newHelical ? choices.helixAngle : 0.0;
    e.m_newHelixHand = e.m_newHelical ? choices.helixHand : 0;
    e.m_newHasLink = choices.gearType == 4 && code == 0;
    p.m_clearance = request.clearance;
    return true;
}

// Takes ownership of the part: it ends up in the engine's list or, if refused, is deleted here.
// The caller must not use the pointer afterwards without looking in the list.
void StartPartPlacement(GearSolid* part)
{
    if (!part) return;
    MechanismEngine& e = g_Mechanism;
    tessarina::Services& services = Svc();
    services.ClearExtraPick();
    part->m_profile.m_shaftNumber = -1;

    // Only one part may wait for a place, so an earlier one is given up. m_drawnPart is cleared
    // before the delete as it may point to the same object, and PartRemoved runs once the list has
    // closed up.
    if (e.m_unplacedPending && PartAt(e, e.m_unplacedPart)) {
        services.SetStatusText(" Released unplaced gear...", false);
        const int index = e.m_unplacedPart;
        GearSolid* old = e.m_parts[index];
        if (e.m_drawnPart == old) e.m_drawnPart = nullptr;
        delete old;
        e.m_parts.RemoveAt(index);
        e.PartRemoved(index, true);
        e.m_unplacedPart = -1;
    }
    e.m_unplacedPending = false;

    // Asked after the release above: if the waiting part was the only one, the list is empty again
    // and the new part becomes the master.
    const bool master = e.m_parts.IsEmpty();
    if (master) {
        const char* refusal = nullptr;
        if (part->m_kind == 3 && part->m_profile.m_subStyle != 0)
            refusal = "Geneva Driven Gears cannot be Masters.";
        if (part->m_kind == 7) refusal = "Indicators cannot be Masters.";
        if (part->m_kind == 8) refusal = "Handles cannot be Masters.";
        if (refusal) {
            Alert(refusal);
            delete part;
            return;
        }
        Alert("Master Gear Placed at 0,0,0");
        part->m_isMaster = true;
        part->m_position = GLPoint(0, 0, 0, 0);
        part->m_axis = GLPoint(0, 0, -1, 0);
        e.m_placementCount = 0;
        const int k = part->m_kind;
        if (k == 0 || k == 1 || k == 3 || k == 5 || k == 6)
            part->m_phase = part->m_profile.m_startAngle;
        // The list is still empty, so the part will get index 0 when it is added below. Escapement
        // kind 1 goes straight into mode 1 with itself as the active part, and the user still
        // chooses its angle with the mouse.
        if (IsEscapeWheel(*part, 1)) {
            e.m_mode = 1;
            e.m_activePart = 0;
            services.ResetViewOrientation();
        } else if (IsEscapeWheel(*part, 2) || k == 12) {
            e.m_mode = 0;
            if (k == 12) part->m_phase = 0;
            services.ResetViewOrientation();
        }
        part->m_profile.m_shaftNumber = CreateShaftFor(e, *part);
        // The simulation turns the master.
        e.m_driverPart = 0;
    } else if (IsRack(*part) || (e.m_parts[0] && IsRack(*e.m_parts[0]))) {
        AfxMessageBox("Racks mat be placed only 1 at a time alone on the screen for output only.");
        e.m_unplacedPending = false;
        e.m_unplacedPart = -1;
        delete part;
        return;
    } else {
        // CheckMeshRules finds the waiting part by m_placing, so the flag has to be set before a
        // target is picked.
        part->m_placing = true;
        services.SetAwaitingPick(true);
        if (part->m_kind == 7) {
            Alert("Select Shaft to place new indicator.");
        } else if (part->m_kind == 10) {
            services.SetStatusText(" Place Pendulum.", false);
            e.m_selectedPart = 0;
        } else {
            Alert("Select Gear or Shaft to place new gear.");
        }
    }

    e.m_parts.Add(part);
    if (master) {
        services.AddTreePart(*part);
        AttachToShaft(*part, e);
        UpdateMechanismExtents(e);
        return;
    }
    // Remembering the index lets the next call release this part if it is never placed.
    // CompletePlacement clears both fields at the end.
    e.m_unplacedPending = true;
    e.m_unplacedPart = e.m_parts.GetSize() - 1;
    if (part->m_kind == 10) {
        // A pendulum always hangs from the first part's shaft.
        part->m_selectState = 1;
        e.m_selectedPart = 0;
        // There is no click to wait for, so the pick is taken at once. This works only after the
        // part has been added above, since the check searches the list for it.
        TakeTargetPick(e);
    }
    UpdateMechanismExtents(e);
}

// Tests the waiting part against the selected target. On refusal m_mode becomes 0 and the part
// stays in the list, still waiting, so another target can be picked. On success mode 1 starts the
// mouse tracking.
bool CheckMeshRules(MechanismEngine& e)
{
    tessarina::Services& services = Svc();
    services.ReportProgress(0, 0);
    GearSolid* target = PartAt(e, e.m_selectedPart);
    if (!target) {
        Alert("No Gear Selected to mesh with.");
        e.m_mode = 0;
        return false;
    }
    int index = -1;
    // The first entry with m_placing set is taken.
    for (int i = 0; i < e.m_parts.GetSize(); ++i)
        if (e.m_parts[i] && e.m_parts[i]->m_placing) {
            index = i;
            break;
        }
    if (index < 0) {
        e.m_mode = 0;
        return false;
    }
    GearSolid& part = *e.m_parts[index];
    if (target == &part) {
        // The pick found the waiting part itself: nothing to mesh with.
        Alert("No Gear Selected to mesh with.");
        e.m_mode = 0;
        return false;
    }
    if (e.m_mode != 1) services.LookAlongAxis(target->m_axis, false);

    bool ok = true;
    // Does not stop the checks, so several messages can be raised for one pick. A null text
    // refuses without a message.
    auto refuse = [&ok](const char* text) {
        if (text) Alert(text);
        ok = false;
    };
    const GearProfileBlock& n = part.m_profile;
    const GearProfileBlock& t = target->m_profile;
    // m_selectState 1 on the target is treated as a hit on its shaft, where the tooth rules do not
    // apply. A pendulum takes this branch whatever was hit.
    if (target->m_selectState == 1 || part.m_kind == 10) {
        if (part.m_kind == 3 && n.m_subStyle != 0) {
            refuse("Geneva Driven Pinwheels can only be added to Geneva driver. ");
        } else if (part.m_hasLink) {
            refuse("Must connect to Involute gear directly. ");
        } else {
            services.LookAlongAxis(target->m_axis, true);
            e.m_shaftHit = true;
        }
    } else {
        if (part.m_kind == 1 && n.m_subStyle != 0)
            refuse("Geneva Driver Wheel must be Master or on shaft!");
        if (part.m_kind == 3 && n.m_subStyle != 0 && !(target->m_kind == 1 && t.m_subStyle != 0))
            refuse("Geneva Driven Wheel must be placed on Geneva Driver!");
        if (part.m_kind == 9) refuse("Escape must be the first gear placed!");
        if (part.m_kind == 8) refuse("Handles may only be placed on shaft!");
        if (part.m_kind == 7) refuse("Indicators may only be placed on shaft!");
        if (part.m_kind == 6) refuse("Ratchet may only be placed on shaft!");
        e.m_shaftHit = false;
        const bool bothInternal = n.m_internal && t.m_internal;
        switch (target->m_kind) {
            // A target of kind 6 is handled as a shaft hit even when the wheel itself was picked,
            // so the new part slides along its shaft.
            case 6:
                e.m_shaftHit = true;
                part.Build();
                if (e.m_mode != 1) services.LookAlongAxis(part.m_axis, true);
                break;
            case 0: {
                const bool helical = part.m_helical || target->m_helical;
                if (helical && n.m_knuckle != t.m_knuckle)
                    refuse("A Knuckle Must be meshed with another Knuckle.");
                if (helical && n.m_knuckle == 1 && t.m_knuckle == 1 &&
                    part.m_helixHand == target->m_helixHand)
                    refuse("A Knuckle must opposite handed to mesh with another Knuckle.");
                if (part.m_helical != target->m_helical)
                    refuse("A Helical cannot mesh with a non-helical.");
                if (n.m_bevel != t.m_bevel) refuse("Must be meshed to a bevel gear.");
                if (n.m_bevel && t.m_bevel && t.m_spiral && n.m_spiralHand == t.m_spiralHand)
                    refuse("Gears are wrong handed!");
                if (bothInternal) refuse("Two internals cannot mesh.");
                // Targets of kind 0 allow a difference of up to 0.25: modules 1.0 and 1.25 pass,
                // 1.0 and 1.5 do not. The cases for kinds 1, 2 and 3 ask for equal modules.
                if (std::fabs(n.m_module - t.m_module) > 0.25)
                    refuse("Differing Module on this gear.");
                if (!(n.m_cycloidal || t.m_cycloidal || part.m_kind == 0))
                    refuse("Wrong Gear Type");
                break;
            }
            case 1:
                if (part.m_kind != 3) refuse("Wrong Gear Type");
                if (bothInternal) refuse("Two internals cannot mesh.");
                if (n.m_module != t.m_module) refuse("Different Modules");
                break;
            case 2:
                if (n.m_module != t.m_module) refuse(nullptr);
                if (part.m_kind != 2) refuse("Wrong Type of Gear.");
                if (n.m_eccentricity != t.m_eccentricity) refuse("Differing Eccentricities");
                break;
            case 3:
                if (!(part.m_kind == 0 || part.m_kind == 1 || n.m_cycloidal))
                    refuse("Wrong Gear Type;.");
                if (bothInternal) refuse("Two internals cannot mesh.");
                if (n.m_module != t.m_module) refuse("Wrong Module on gear.");
                break;
            case 9:
                refuse(" Cannot Mesh with any gear type. Use Shaft");
                break;
            default:
                break;
        }
    }
    if (!ok) {
        e.m_mode = 0;
        return false;
    }
    e.m_mode = 1;
    UpdateMechanismExtents(e);
    // Only the moving part is recorded here; TakeTargetPick stores the partner. The part takes
    // over the target's axis, and CompletePlacement tilts it later for bevel and helical gears.
    e.m_activePart = index;
    part.m_axis = target->m_axis;
    return true;
}

bool TakeTargetPick(MechanismEngine& e)
{
    if (!CheckMeshRules(e)) return false;
    // The partner is copied before ClearSelection is called on the engine that holds the
    // selection. After a refusal the function has already returned, so the program goes on waiting
    // for a pick.
    e.m_partnerPart = e.m_selectedPart;
    Svc().SetAwaitingPick(false);
    e.ClearSelection();
    Svc().RefillTree();
    return true;
}

GLPoint IntersectRayPlane(const GLPoint& p1, const GLPoint& p2, const GLPoint& normal,
                          const GLPoint& planePoint)
{
    const GLPoint d = p2 - p1;
    const double den = Dot(d, normal);
    // A ray parallel to the plane has no crossing, and its first point is returned. Otherwise t
    // counts in lengths of p2 - p1 and may exceed 1: from z = 10 through z = 5 to the plane z = 0
    // it is 2.
    if (std::fabs(den) < 1e-7) return p1;
    const double t = Dot(planePoint - p1, normal) / den;
    return p1 + Scaled(d, t);
}

GLPoint ToPlaneFrame(const GLPoint& v, const GLPoint& normal)
{
    // Turns directions or offsets, not positions, so callers subtract the target's position first.
    // In the result the plane's normal is (0, 0, -1) and x and y lie in the plane; FromPlaneFrame
    // undoes it.
    return FrameTurn(v, normal, true);
}

GLPoint FromPlaneFrame(const GLPoint& v, const GLPoint& normal)
{
    return FrameTurn(v, normal, false);
}

double SnapPlacementAngle(double angle)
{
    // fmod keeps the sign, so the angle is cut towards zero to whole degrees: 10.7 becomes 10 and
    // -10.7 becomes -10. An angle within 0.00001 radians of a whole degree is left alone, or
    // 9.9999999 would drop to 9.
    const double rest = std::fmod(angle, kDegree);
    const double off = std::fabs(rest);
    if (!(off < 0.00001 || kDegree - off < 0.00001)) angle -= rest;
    // After the cut, angles near a quarter turn jump to it: 92.6 is cut to 92 and becomes 90. Both
    // sides of the half turn give +kPi, so -178 becomes 180.
    if (std::fabs(angle) < kSnap) return 0.0;
    if (std::fabs(angle + kPi / 2) < kSnap) return -kPi / 2;
    if (std::fabs(angle - kPi / 2) < kSnap) return kPi / 2;
    if (std::fabs(angle - kPi) < kSnap || std::fabs(angle + kPi) < kSnap) return kPi;
    return angle;
}

// Works out the belt length round two wheels at centre distance c, divided by twice the pitch. The
// count may be fractional, and teeth is left untouched when the result is false. The negated
// comparisons also turn away NaN.
bool BeltToothCount(double d1, double d2, double c, double pitch, double& teeth)
{
    const double dMax = std::max(d1, d2), dMin = std::min(d1, d2);
    if (!(c > 0.0) || !(pitch > 0.0)) return false;
    const double cosine = (dMin - dMax) / (2 * c);
    // Inside that range the smaller wheel would overlap the larger one.
    if (!(cosine >= -1.0 && cosine <= 1.0)) return false;
    // alpha is the angle over which the belt lies on the larger wheel, and the smaller one gets
    // the rest of the turn. For two wheels of 20, c = 50 and pitch 5, alpha is pi, the length 100
    // + 62.83, and the count 16.28.
    const double alpha = 2 * std::acos(cosine);
    const double count =
        (2 * c * std::sin(alpha / 2) + alpha * dMax / 2 + (kTwoPi - alpha) * dMin / 2) /
        (2 * pitch);
    if (!std::isfinite(count)) return false;
    teeth = count;
    return true;
}

// Moves the active part to the mouse. The mouse point is brought into the target's plane frame, a
// centre offset is chosen there by the kinds of the two parts, and the offset is turned back into
// space at the end.
void TrackPlacement(MechanismEngine& e, int partIndex)
{
    tessarina::g_checkpoint = 903;
    GearSolid* part = PartAt(e, partIndex);
    if (!part) return;
    if (e.m_shaftHit || part->m_kind == 7 || part->m_kind == 8 || part->m_kind == 10 ||
        e.m_mode == 4) {
        TrackShaftPlacement(partIndex, e);
        tessarina::g_checkpoint = 904;
        return;
    }
    GearSolid* target = PartAt(e, e.m_partnerPart);
    // The first part has no partner when it is an escape wheel being set, so it serves as its own
    // target.
    const bool selfPlacing = partIndex == 0 && (IsEscapeWheel(*part, 1) || IsEscapeWheel(*part, 2));
    if (selfPlacing) target = part;
    if (!target) {
        AfxMessageBox("DataBase Error!.");
        return;
    }
    target->m_selectState = 3;
    GLPoint a, b;
    if (!MouseRay(a, b)) return;
    const GLPoint mouse = IntersectRayPlane(a, b, target->m_axis, target->m_position);
    const GLPoint local = ToPlaneFrame(mouse - target->m_position, target->m_axis);
    const GLPoint flat = Unit(GLPoint(local.x, local.y, local.z, 0));
    // The snapped angle steers the gear cases below. The link and belt cases use the unsnapped
    // mouse point as their offset.
    e.m_placementAngle = SnapPlacementAngle(std::atan2(flat.y, flat.x));
    const GLPoint dir(std::cos(e.m_placementAngle), std::sin(e.m_placementAngle), 0, 0);

    const GearProfileBlock& n = part->m_profile;
    const GearProfileBlock& t = target->m_profile;
    const int tk = target->m_kind;
    const double rt = t.m_pitchDiameter / 2, rn = n.m_pitchDiameter / 2;
    const bool wheel = n.m_family == 1 || n.m_family == 2;
    GLPoint offset = dir;  // in the target's plane frame
    if (part->m_hasLink && e.m_mode == 1) {
        part->m_linkTarget = e.m_partnerPart;
        part->m_crankCentre = target->m_position;
        // The pins sit at 0.85 of each root radius. For equal pitch diameters the crank is made 5
        // percent shorter, so that the two arms differ.
        part->m_crankRadius = 0.85 * t.m_rootDiameter / 2;
        if (t.m_pitchDiameter == n.m_pitchDiameter) part->m_crankRadius *= 0.95;
        part->m_rockerRadius = 0.85 * n.m_rootDiameter / 2;
        part->m_crankDistance = mouse.Distance(target->m_position);
        // With root diameters 40 and 60 the arms are 17 and 25.5; at a distance of 100 the link is
        // 91.5 * 1.001 = 91.59 long.
        part->m_linkLength =
            (part->m_crankDistance + part->m_crankRadius - part->m_rockerRadius) * 1.001;
        e.m_linkPart = partIndex;
        e.m_linkCrankPart = e.m_partnerPart;
        e.m_linkPending = true;
        offset = local;
    } else if (wheel && e.m_mode == 1) {
        const double c = mouse.Distance(target->m_position);
        // The wheel diameters are built from twice the circular pitch, matching the division by 2
        // * pitch in BeltToothCount.
        const double d1 = 2 * t.m_circularPitch * t.m_teeth / kPi;
        const double d2 = 2 * n.m_circularPitch * n.m_teeth / kPi;
        double teeth = 0;
        if (BeltToothCount(d1, d2, c, n.m_circularPitch, teeth)) {
            // Both wheels store the same count for their common belt. If the wheels are too close,
            // both keep the last count that worked.
            part->m_profile.m_teethCopy = teeth;
            target->m_profile.m_teethCopy = teeth;
        }
        offset = local;
    } else if (e.m_mode == 2) {
        e.m_linkPending = false;
        if (part->m_pawlSolid) {
            sgCObject::DeleteObject(part->m_pawlSolid);
            part->m_pawlSolid = nullptr;
        }
        // The target's present turn is taken off the mouse angle, so that the sum passed to
        // LinkageAngle below equals the mouse angle again. The part keeps its position; only its
        // angle changes in this mode.
        part->m_crankPhase =
            std::atan2(flat.y, flat.x) - target->m_angle - target->m_phase - target->m_angleOffset;
        ScanRockerRange(*target, *part);
        part->m_angle = LinkageAngle(*part, target->m_phase + target->m_angle +
                                                target->m_angleOffset + part->m_crankPhase);
        return;
    } else if (tk == 0 || tk == 1 || tk == 3 || tk == 5 || tk == 6 || tk == 9) {
        // Outside each other the radii add up; with an internal gear the smaller one sits inside.
        // For radii 40 and 20 and a clearance of 0.5 the distance is 60.5, or 19.5 when the larger
        // gear is internal.
        double distance = rt + rn + n.m_clearance;
        if (t.m_internal) {
            distance = rt - (rn + n.m_clearance);
        } else if (n.m_internal) {
            distance = rn - (rt + n.m_clearance);
        }
        part->m_rangeMin = target->m_rangeMin;
        part->m_rangeMax = part->m_rangeSum = kTwoPi;
        offset = Scaled(dir, distance);
    } else if (tk == 2) {
        part->m_rangeMax = kTwoPi;
        part->m_rangeMin = target->m_rangeMin;
        part->m_rangeSum = target->m_rangeMax - target->m_rangeMin;
        // The new part meets the target's lobe tip with its own phase angle.
        const double own = n.m_conjugateValue384 != 0 ? n.m_conjugateValue384 : target->m_lobes;
        // An odd lobe number gives pi, an even one pi divided by the number: 3 gives pi, 4 gives
        // pi / 4, and 0 gives 0. The limit of 1e15 keeps the conversion to an integer in range,
        // and NaN fails the test and counts as 0.
        const double at = static_cast<long long>(std::fabs(own) < 1e15 ? own : 0) % 2 != 0
                              ? kPi
                              : (own != 0 ? kPi / own : 0.0);
        const double distance = part->LobeRadius(own, at, part->PitchLawSize()) +
                                target->LobeRadius(target->m_lobes, 0.0, target->PitchLawSize());
        part->m_profile.m_escapementCentre = distance;
        part->m_lobes = target->m_lobes;
        // If no finite distance comes out, the offset keeps the unit direction, so no infinite
        // position reaches the part.
        if (std::isfinite(distance)) offset = Scaled(dir, distance);
    } else if (tk == 12) {
        const double distance = ComputePairCentreDistance(*part, *target) + n.m_clearance;
        if (std::isfinite(distance)) offset = Scaled(dir, distance);
    }
    // Other targets take the unit direction.

    if (selfPlacing && IsEscapeWheel(*part, 1) && e.m_mode == 1) {
        part->m_profile.m_escapeValues560[1] = e.m_placementAngle;
        // One escapement step without advance puts the wheel against its pallet.
        GrahamEscapementStep(*part, 0.0, e);
        AttachToShaft(*part, e);
    } else if (!selfPlacing) {
        // The follower angle is worked out in the target's plane frame.
        part->m_position = target->m_position + offset;
        tessarina::g_checkpoint = 906;
        GearSolid::UpdateFollowerAngle(*part, *target);
        tessarina::g_checkpoint = 907;
        // Replaces the provisional position set before the angle was worked out. Swapping the two
        // steps would give UpdateFollowerAngle an offset already turned into space.
        part->m_position = target->m_position + FromPlaneFrame(offset, target->m_axis);
        part->m_position.w = 0;
        UpdateMechanismExtents(e);
    }
    tessarina::g_checkpoint = 904;
}

// Handles two cases: in mode 4 the mouse draws the length and direction of the part, otherwise the
// part slides along the shaft of its partner.
void TrackShaftPlacement(int partIndex, MechanismEngine& e)
{
    GearSolid* part = PartAt(e, partIndex);
    if (!part) return;
    GLPoint a, b;
    if (e.m_mode == 4) {
        if (!MouseRay(a, b)) return;
        const GLPoint mouse = IntersectRayPlane(a, b, part->m_axis, part->m_position);
        const GLPoint local = ToPlaneFrame(mouse - part->m_position, part->m_axis);
        const double length = std::hypot(local.x, local.y);
        // The length is held at three shaft diameters or more, so a shaft of 4 gives at least 12
        // even with the mouse on the centre.
        part->m_profile.m_outsideRadius = std::max(length, 3 * part->m_shaftDiameter);
        part->m_profile.m_shaftDiameter = part->m_shaftDiameter;
        if (part->m_kind == 7) {
            RebuildPointerOutline(*part, true);
        } else if (part->m_lists[0] != 0) {
            // A handle's list follows the new arm at the next draw.
            Svc().DeleteDisplayList(part->m_lists[0]);
            part->m_lists[0] = 0;
        }
        part->m_angle = 0;
        // With the angle at 0, the phase alone carries the direction to the mouse.
        part->m_phase = std::atan2(local.y, local.x);
        return;
    }
    GearSolid* target = PartAt(e, e.m_partnerPart);
    // A pendulum falls back on the first part when no partner is set, and below it looks for shaft
    // number 1 whatever the target's own shaft is.
    if (part->m_kind == 10 && !target) target = PartAt(e, 0);
    if (!target) {
        e.m_mode = 0;
        return;
    }
    GearSolid* shaft =
        FindShaftByNumber(e, part->m_kind == 10 ? 1 : target->m_profile.m_shaftNumber);
    if (!shaft) return;
    if (part->m_kind == 10 && IsEscapeWheel(*target, 1)) {
        const double p = target->m_profile.m_escapeValues560[1],
                     r = target->m_profile.m_escapementCentre;
        // Moves the shaft itself, not just the pendulum: it goes to the angle and centre distance
        // stored in the wheel. The slide below starts from this new position.
        shaft->m_position = GLPoint(std::cos(p) * r, std::sin(p) * r, 0, 0);
        shaft->m_profile.m_escapementKind = 1;
    } else if (part->m_kind == 10 && IsEscapeWheel(*target, 2) && target->m_pivots.GetSize() > 2) {
        shaft->m_position = target->m_pivots[2];
        shaft->m_position.w = 0;
        shaft->m_profile.m_escapementKind = 2;
    }
    const GLPoint axis = Unit(shaft->m_axis);
    double s = 0;
    if (MouseRay(a, b)) {
        const GLPoint eye = RayPointNearLine(a, b, shaft->m_position, axis);
        const GLPoint onAxis = AxisPointNearRay(eye, shaft->m_position, axis);
        s = shaft->m_position.Distance(onAxis);
        const GLPoint behind = shaft->m_position - Scaled(axis, 999),
                      ahead = shaft->m_position + Scaled(axis, 999);
        // Distance gives no sign, so the side is found by comparing two points 999 away on the
        // axis. For a mouse point at -5 they are 994 and 1004 away, the one behind is nearer, and
        // s becomes -5.
        if (behind.Distance(eye) < ahead.Distance(eye)) s = -s;
    }
    // Without a mouse ray s is still 0 and the part sits at the shaft's own position.
    part->m_position = shaft->m_position + Scaled(axis, s);
    part->m_position.w = 0;
    part->m_axis = shaft->m_axis;
}

// Handles the click that ends a step. All paths return true, also when the place is refused and
// the part stays with the mouse. A part with a link needs two clicks: the first fixes its
// position, the second its phase.
bool CompletePlacement(MechanismEngine& e)
{
    tessarina::Services& services = Svc();
    services.ClearExtraPick();
    GearSolid* target = PartAt(e, e.m_partnerPart);
    GearSolid* part = PartAt(e, e.m_activePart);
    if (!part) {
        e.EndPlacement();
        return true;
    }
    // A part that followed the mouse into a place no number can hold stays
    // with the mouse.
    if (!Finite(part->m_position) || !Finite(part->m_axis) || !std::isfinite(part->m_angle) ||
        !std::isfinite(part->m_profile.m_teethCopy)) {
        Alert("Cannot place the part here.");
        return true;
    }
    if (IsEscapeWheel(*part, 1) && part->m_isMaster) {
        part->m_placing = false;
        e.m_partnerPart = e.m_activePart = -1;
        // Leaving the step as well: otherwise every later click would land here.
        e.m_mode = 0;
        AttachToShaft(*part, e);
        return true;
    }
    if (e.m_mode == 4) {
        e.m_mode = 0;
        part->m_placing = false;
        e.m_partnerPart = e.m_activePart = -1;
        return true;
    }
    part->m_placing = false;
    if (part->m_hasLink && e.m_mode == 1) {
        // Mode 2 makes TrackPlacement set the crank phase from now on. m_placing goes back on
        // because the part is not finished.
        e.m_mode = 2;
        e.m_phasePart = e.m_activePart;
        if (target) e.m_phaseAnchor = target->m_position;
        part->m_placing = true;
        return true;
    }
    e.m_mode = 0;
    if (target) part->m_masterName = target->m_name;
    if (e.m_shaftHit) {
        part->m_onMasterShaft = 1;
        if (target) part->m_profile.m_shaftNumber = target->m_profile.m_shaftNumber;
        if (part->m_kind == 10) part->m_profile.m_shaftNumber = 1;
    } else {
        part->m_onMasterShaft = 0;
    }
    part->m_selectState = 0;
    if (target && !e.m_shaftHit && part->m_profile.m_bevel == 1) {
        const GLPoint nAxis = Unit(target->m_axis);
        const double rt = target->m_profile.m_pitchDiameter / 2,
                     rn = part->m_profile.m_pitchDiameter / 2;
        const double sigma = part->m_profile.m_shaftAngle * kDegree;
        const GLPoint u = Unit(part->m_position - target->m_position);
        // The new centre leaves the target's plane by the shaft angle. At 90 degrees with radii 20
        // and 10 it lies 20 out from the target's centre and 10 along its axis.
        part->m_position = target->m_position + Scaled(u, rt + rn * std::cos(sigma)) +
                           Scaled(nAxis, rn * std::sin(sigma));
        part->m_position.w = 0;
        const double cone = target->m_profile.m_coneDistance;
        // The apex where both pitch cones meet lies on the target's axis. With cone distance 22.36
        // and radius 20 its height is 10, level with the new centre in the example above, so the
        // new axis points straight at the target's axis. The clamp covers a cone distance smaller
        // than the radius.
        const GLPoint apex =
            target->m_position + Scaled(nAxis, std::sqrt(std::max(0.0, cone * cone - rt * rt)));
        part->m_axis = Unit(apex - part->m_position);
    }
    if (target && part->m_helical) {
        const double sn = part->m_helixHand == 0 ? 1 : -1, st = target->m_helixHand == 0 ? 1 : -1;
        // Hands count as signs. Equal angles of opposite hand cancel and the shafts stay parallel,
        // while two gears of 45 degrees and the same hand cross at 90. The turn is about the line
        // between the centres and is left out when they coincide.
        const double beta = sn * part->m_helixAngle + st * target->m_helixAngle;
        const GLPoint line = Unit(target->m_position - part->m_position);
        if (beta != 0.0 && line.Length() > 0.0)
            part->m_axis = TurnAbout(part->m_axis, line, -beta * kDegree);
    }
    const bool refused = !services.AddTreePart(*part);
    // A refused part gets a shaft of its own and is then offered to the tree again. A part whose
    // shaft number is not found also gets a new shaft.
    if (refused || !FindShaftByNumber(e, part->m_profile.m_shaftNumber)) {
        part->m_profile.m_shaftNumber = CreateShaftFor(e, *part);
        if (refused) services.AddTreePart(*part);
    }
    // Runs once the shaft number, position and axis are final.
    AttachToShaft(*part, e);
    UpdateMechanismExtents(e);
    e.m_partnerPart = e.m_activePart = -1;
    e.ClearSelection();
    // The part no longer counts as waiting. If this stayed set, the next StartPartPlacement would
    // delete the placed gear.
    e.m_unplacedPending = false;
    e.m_unplacedPart = -1;
    ++e.m_placementCount;
    services.StepMechanism(0.0);
    services.UpdateAllViews();
    services.ReportProgress(0, 0);
    return true;
}

// Sends the view a box round the wheels; pointers, handles and pendulums are passed over. The
// radius is applied along x and y and half the thickness along z, whatever way the part's axis
// points.
void UpdateMechanismExtents(MechanismEngine& e)
{
    if (e.m_parts.IsEmpty()) return;
    bool any = false;
    GLPoint lo(0, 0, 0, 0), hi(0, 0, 0, 0);
    for (GearSolid* p : e.m_parts) {
        if (!p) continue;
        const int k = p->m_kind;
        double r;
        if (k == 0 || k == 1 || k == 2 || k == 3 || k == 5 || k == 6 || k == 12) {
            r = p->m_profile.m_outsideRadius;
        } else if (k == 9) {
            r = p->m_profile.m_escapementCentre;
        } else {
            continue;
        }
        const GLPoint& c = p->m_position;
        const double h = p->m_profile.m_thickness / 2;
        const GLPoint a(c.x - r, c.y - r, c.z - h, 0), b(c.x + r, c.y + r, c.z + h, 0);
        // The first wheel sets the box outright. Starting from the zero points would pull the
        // origin into it even with all wheels far away.
        if (!any) {
            lo = a, hi = b;
            any = true;
        } else {
            lo = GLPoint(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z), 0);
            hi = GLPoint(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z), 0);
        }
    }
    Svc().SetMechanismExtents(lo, hi, e.m_mode != 1);
    Svc().UpdateAllViews();
}
