/*
 * Turns a designer's data into a GearSolid and hands it to placement. The Add functions share one
 * path: allocate the part, copy the design block, run the dialog through Ask, copy outlines and
 * values, build the body, start placement. Ask and Failed delete the part when they return false,
 * so a caller returns at once and must not use the pointer again. The m_new fields of g_Mechanism
 * are read after Ask has succeeded. Some functions also write to the designer's own record, so its
 * values can differ after the call.
 */
#include "older/engine/AddGears.h"

#include <algorithm>
#include <cmath>

#include "older/engine/GearBuild.h"
#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Placement.h"
#include "older/engine/Services.h"
#include "platform/core/Prompt.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;

tessarina::Services& Svc()
{
    return tessarina::GetServices();
}

void Invalidate()
{
    Svc().UpdateAllViews();
}

double DocumentShaft()
{
    // Starts at zero so that the result is defined even if the service leaves d untouched.
    double d = 0.0;
    Svc().GetShaftDiameter(d);
    return d;
}

// Keeps what the target already holds; use Replace where old points must go.
void Append(CArray<GLPoint>& to, const CArray<GLPoint>& from)
{
    for (int i = 0; i < from.GetSize(); ++i) to.Add(from[i]);
}

void Replace(CArray<GLPoint>& to, const CArray<GLPoint>& from)
{
    // The two arrays must be different objects, since clearing the target first would empty a
    // shared source.
    to.RemoveAll();
    Append(to, from);
}

// The part goes; the user learns why, and the progress bar starts over.
bool Failed(GearSolid* part)
{
    // Always returns false, so callers can write "return Failed(part)" and leave without touching
    // the deleted part.
    Svc().SetStatusText("Solid Creation Failed.", true);
    delete part;
    Svc().ReportProgress(0, 1);
    Invalidate();
    return false;
}

// The creation dialog; on Cancel the part goes and nothing else changes.
bool Ask(GearSolid* part, int code)
{
    // Cleared before the dialog, so a true value afterwards was set while it ran; the involute
    // route reads it to decide whether to rebuild the outline.
    g_Mechanism.m_keepProfile = false;
    // In each Add function the code passed here equals the m_kind the part gets later.
    if (!AskCreateOptions(*part, code)) {
        Svc().SetStatusText("Operation Canceled.", true);
        delete part;
        return false;
    }
    Invalidate();
    return true;
}

bool BuildAndPlace(GearSolid* part)
{
    // Failed deletes the part, so placement is reached only with a body that was built.
    if (!part->Build()) return Failed(part);
    StartPartPlacement(part);
    UpdateMechanismExtents(g_Mechanism);
    Svc().ReportProgress(0, 1);
    Invalidate();
    return true;
}

void TakeNewValues(GearSolid& part)
{
    // The thickness lives in the design block, so this must run after the last CopyGearProfile
    // into the part, which would overwrite it.
    part.m_profile.m_thickness = g_Mechanism.m_newThickness;
    part.m_name = g_Mechanism.m_newName;
}

void TakeHelicalAndLink(GearSolid& part)
{
    part.m_helical = g_Mechanism.m_newHelical;
    part.m_helixAngle = g_Mechanism.m_newHelixAngle;
    part.m_helixHand = g_Mechanism.m_newHelixHand;
    part.m_hasLink = g_Mechanism.m_newHasLink;
}

// Decoration windows 0 .. count - 1 into the part's loops.
void TakeLoops(GearSolid& part, const CDecorate& decorate, int count)
{
    // A negative count gives no loops, and a count of 250 is cut to 200 or to kLoopCount,
    // whichever is smaller, so neither the part's loops nor the source windows are indexed beyond
    // that limit.
    const int n = std::clamp(count, 0, std::min<int>(GearSolid::kLoopCount, 200));
    for (int k = 0; k < n; ++k) Append(part.m_loops[k], decorate.m_outlines[k]);
}

// A ring gear: the bore follows its teeth, the ring circle is its outside.
void TakeInternalRoute(GearSolid& part, const GearProfile& profile, double spacing)
{
    // The bore is a thinned copy of the tooth outline, so it has fewer points than the teeth
    // themselves.
    tessarina::ThinOutline(profile.m_outline, spacing, part.m_boreOutline);
    Svc().ReportProgress(1, 3);
    Append(part.m_altOutline, profile.m_decorate.m_outlines[0]);
}

// Replaces the contents of out. The first point is not repeated at the end: a step of 0.01 gives
// 629 points and a step of 0.05 gives 126.
void Circle(CArray<GLPoint>& out, double r, double step, double z)
{
    out.RemoveAll();
    for (double a = 0.0; a < kTwoPi; a += step)
        out.Add(GLPoint(r * std::cos(a), r * std::sin(a), z, 0.0));
}

}  // namespace

namespace tessarina {
// Measures from the last point kept, not from the previous neighbour, so closely spaced points
// still add up to a step. With spacing 1 and points at 0, 0.6, 1.2, 1.8 and 2.4 on a line, 1.2 and
// 2.4 are written. The first point only serves as reference, and out is appended to, not cleared.
void ThinOutline(const CArray<GLPoint>& outline, double spacing, CArray<GLPoint>& out)
{
    if (outline.IsEmpty()) return;
    GLPoint reference = outline[0];
    for (int i = 1; i < outline.GetSize(); ++i)
        if (outline[i].Distance(reference) > spacing) {
            out.Add(outline[i]);
            reference = outline[i];
        }
}
}  // namespace tessarina

GearProfileBlock& CopyGearProfile(GearProfileBlock& destination, const GearProfile& source)
{
    // The cast selects the base-class part of the profile, so the assignment stops at the block.
    destination = static_cast<const GearProfileBlock&>(source);
    return destination;
}

bool AddInvoluteGearToProject(GearProfile& profile)
{
    auto* part = new GearSolid;
    CopyGearProfile(part->m_profile, profile);
    if (!Ask(part, 0)) return false;
    MechanismEngine& m = g_Mechanism;
    part->m_helical = m.m_newHelical;
    part->m_helixAngle = m.m_newHelixAngle;
    part->m_hasLink = m.m_newHasLink;
    // A helical gear needs its outline made again with the helix angle. The angle and bevel go
    // into the designer's profile because the rebuild works on that object and the outline copied
    // below is taken from it.
    if (part->m_helical) {
        profile.m_helixAngle = part->m_helixAngle;
        profile.m_bevel = part->m_profile.m_bevel;
        // Skipped when the dialog asked to keep the profile. The size argument is the module in
        // metric and the diametral pitch otherwise.
        if (!m.m_keepProfile)
            BuildGearProfile(profile.m_metric, &profile, false,
                             profile.m_metric ? profile.m_module : profile.m_diametralPitch,
                             profile.m_teeth, profile.m_pressureAngle);
        // The designer's own preview stays a spur gear.
        profile.m_helixAngle = 0.0;
        // Saved because the next copy overwrites the part's whole block, including the clearance
        // it had after the dialog.
        const double clearance = part->m_profile.m_clearance;
        // The profile's angle is already back at zero here, so the block receives zero and the
        // real angle stays in part->m_helixAngle.
        CopyGearProfile(part->m_profile, profile);
        part->m_profile.m_clearance = clearance;
    } else {
        part->m_helixAngle = 0.0;
    }
    TakeNewValues(*part);
    double shaft = DocumentShaft();
    // The shaft diameter is limited to the pitch radius, and the document's setting is lowered
    // with it. With a pitch diameter of 20, a shaft of 12 becomes 10 for the part and for the
    // project.
    if (part->m_profile.m_pitchDiameter / 2.0 < shaft) {
        shaft = part->m_profile.m_pitchDiameter / 2.0;
        Svc().SetShaftDiameter(shaft);
    }
    part->m_shaftDiameter = shaft;
    part->m_helixHand = m.m_newHelixHand;

    // A designer whose last build made no outline has nothing to give.
    if (profile.m_outline.IsEmpty()) return Failed(part);
    part->m_outline.RemoveAll();
    Svc().ReportProgress(0, 3);
    Append(part->m_outline, profile.m_outline);
    Svc().ReportProgress(1, 3);
    if (!profile.m_internal) {
        Append(part->m_boreOutline, profile.m_decorate.m_boreOutline);
    } else {
        // The spacing is a thousandth of the pitch circumference: a pitch diameter of 100 gives
        // about 0.314.
        TakeInternalRoute(*part, profile, part->m_profile.m_pitchDiameter * kPi / 1000.0);
        part->m_profile.m_reserved424[6] = 0.0;
        part->m_profile.m_isPinion = false;
    }
    Svc().ReportProgress(2, 3);
    TakeLoops(*part, profile.m_decorate, profile.m_decorationCount);
    Svc().ReportProgress(3, 3);
    // A crank link covers the body: no spoke windows.
    if (part->m_hasLink) part->m_profile.m_decorationCount = 0;
    part->m_kind = 0;
    Replace(part->m_extraOutline, profile.m_spaceOutline);
    // Taken from the copied array, so the stored count matches the points the part holds.
    part->m_profile.m_extraPointCount = part->m_extraOutline.GetSize();
    return BuildAndPlace(part);
}

bool AddEllipticalGearToProject(EllipticalPairRecord& pair, int gear)
{
    // The index selects one of exactly two gears and is checked before anything is allocated.
    if (gear != 0 && gear != 1) return false;
    const EllipticalPairRecord::Gear& g = pair.gears[gear];
    auto* part = new GearSolid;
    // Both gears share one design block, so the values that belong to a single gear are
    // overwritten further down.
    CopyGearProfile(part->m_profile, pair.profile);
    if (!Ask(part, 12)) return false;
    GearProfileBlock& b = part->m_profile;
    TakeNewValues(*part);
    b.m_internal = false;
    part->m_shaftDiameter = DocumentShaft();
    if (g.outline.IsEmpty()) return Failed(part);
    // The shared block carries both outside diameters, gear 0's in m_toothRemoval and gear 1's in
    // m_reserved424[0], whatever those names suggest.
    b.m_outsideDiameter = gear == 0 ? b.m_toothRemoval : b.m_reserved424[0];
    Svc().ReportProgress(0, 3);
    Append(part->m_outline, g.outline);
    Svc().ReportProgress(1, 3);
    b.m_decorationCount = pair.loopCount;
    TakeLoops(*part, g.decorate, pair.loopCount);
    Svc().ReportProgress(2, 3);

    // Only mode 1 can be internal; this also clears the flag in the caller's record.
    if (pair.mode != 1) pair.internal = false;
    if (pair.mode == 1 && gear == 0 && pair.internal) {
        tessarina::ThinOutline(g.outline, b.m_pitchDiameter * kPi / 1000.0, part->m_boreOutline);
        const CArray<GLPoint>& ring = g.decorate.m_outlines[0];
        Append(part->m_altOutline, ring);
        double far = 0.0;
        for (int i = 0; i < ring.GetSize(); ++i)
            far = std::max({far, std::fabs(ring[i].x), std::fabs(ring[i].y)});
        // far is the largest absolute x or y of the ring, not a radial distance. The radius adds a
        // tenth, so 50 becomes 55.
        b.m_outsideRadius = 1.1 * far;
        // Window 0 was the ring circle, already stored as m_altOutline, so the copy made by
        // TakeLoops is removed and the decoration count set to zero.
        part->m_loops[0].RemoveAll();
        b.m_internal = true;
        b.m_decorationCount = 0;
    } else if (pair.mode >= 1 && pair.mode <= 3) {
        // Mode 0 takes neither branch and gets no bore outline here.
        Append(part->m_boreOutline, g.decorate.m_boreOutline);
    }
    Svc().ReportProgress(3, 3);

    b.m_reserved1026[0] = pair.option;
    b.m_reserved1026[1] = gear == 1;
    if (pair.option) part->m_crankDistance = pair.linkValue;
    b.m_subStyle = static_cast<std::int16_t>(pair.mode);
    b.m_eccentricity = pair.values[0];
    b.m_coneDistance = pair.values[1];
    b.m_tipInvolute = pair.values[2];
    b.m_escapementCentre = g.centre;
    b.m_conjugateValue384 = pair.gears[0].lobes;
    b.m_reserved392[0] = pair.gears[1].lobes;
    part->m_lobes = g.lobes;
    // toothValue counts the teeth for one lobe of gear 1: with 20 and two lobes, gear 1 gets 40
    // teeth while gear 0 keeps 20.
    b.m_teeth = gear == 1 ? pair.toothValue * pair.gears[1].lobes : pair.toothValue;
    part->m_phase = 0.0;
    b.m_shaftDiameter = part->m_shaftDiameter;
    part->m_kind = 12;
    return BuildAndPlace(part);
}

bool AddEscapeWheelToProject(GearProfile& profile, double designerShaft)
{
    const int kind = profile.m_escapementKind;
    const bool escapement = kind == 1 || kind == 2;
    // AddPendulumToProject looks for the escapement in m_parts[0], which holds only if the wheel
    // is the first part placed.
    if (escapement && !g_Mechanism.m_parts.IsEmpty()) {
        platform::Prompts().Message(" An Escapement MUST be placed on an empty project screen.",
                                    "Tessarina", MB_OK);
        return false;
    }
    if (kind == 1) {
        // The Graham wheel starts with a tooth at its pallet.
        profile.m_escapeValues560[1] = kPi;
        // Only whole turns count, each moving the wheel by one angular pitch. A pawl rotation of
        // 13 radians is 2.07 turns, so 2; with a pitch of 0.2 radians that gives about 22.9
        // degrees before the offset is added.
        const double turns = std::trunc(profile.m_pawlRotation / kTwoPi);
        profile.m_rotation = turns * profile.m_angularPitch * 180.0 / kPi +
                             profile.m_escapeGeometry[1] * 180.0 / kPi;
    }
    auto* part = new GearSolid;
    CopyGearProfile(part->m_profile, profile);
    // AddPendulumToProject reads this slot as the diameter of the pendulum's hole.
    if (kind == 2) part->m_profile.m_escapeGeometry[9] = profile.m_grasshopperSizes[4];
    Append(part->m_footOutline, profile.m_palletOutline1);
    Append(part->m_clawOutline, profile.m_palletOutline2);
    Append(part->m_rockerOutline, profile.m_palletOutline3);
    // m_work is copied twice, here as pivots and after the dialog as the pawl outline. For kind 2
    // the pendulum hangs on the third of these points.
    Append(part->m_pivots, profile.m_work);
    if (!Ask(part, escapement ? 9 : 6)) return false;
    Append(part->m_pawlOutline, profile.m_work);
    if (profile.m_outline.IsEmpty()) return Failed(part);
    Replace(part->m_outline, profile.m_outline);
    part->m_profile.m_internal = false;
    TakeHelicalAndLink(*part);
    TakeNewValues(*part);
    part->m_profile.m_escapeGeometry[10] = g_Mechanism.m_newPalletThickness;
    Append(part->m_boreOutline, profile.m_decorate.m_boreOutline);
    TakeLoops(*part, profile.m_decorate, profile.m_decorationCount);
    part->m_shaftDiameter = designerShaft;
    part->m_kind = escapement ? 9 : 6;
    return BuildAndPlace(part);
}

bool AddVarPitchGearToProject(GearProfile& profile)
{
    auto* part = new GearSolid;
    CopyGearProfile(part->m_profile, profile);
    if (!Ask(part, 5)) return false;
    part->m_profile.m_internal = false;
    part->m_shaftDiameter = part->m_profile.m_shaftDiameter = DocumentShaft();
    Append(part->m_boreOutline, profile.m_decorate.m_boreOutline);
    TakeHelicalAndLink(*part);
    TakeNewValues(*part);
    if (profile.m_outline.IsEmpty()) return Failed(part);
    Append(part->m_outline, profile.m_outline);
    // The steps of BuildAndPlace are written out because m_kind changes between them: Build runs
    // with the kind the new part started with, and placement sees 5.
    if (!part->Build()) return Failed(part);
    part->m_kind = 5;
    StartPartPlacement(part);
    UpdateMechanismExtents(g_Mechanism);
    Svc().ReportProgress(0, 1);
    Invalidate();
    return true;
}

bool AddPinWheelToProject(const PinWheelSource& designer)
{
    // Checked before the allocation, so there is no part to delete.
    if (!designer.wheel) return false;
    const GearProfile& wheel = *designer.wheel;
    auto* part = new GearSolid;
    CopyGearProfile(part->m_profile, wheel);
    if (!Ask(part, 3)) return false;
    GearProfileBlock& b = part->m_profile;
    b.m_pawlRotation = 0.0;
    b.m_subStyle = designer.geneva;
    part->m_kind = 3;
    TakeNewValues(*part);
    part->m_shaftDiameter = DocumentShaft();
    b.m_endAngle = kPi;
    // Kept because b.m_thickness is reduced to a third for the disc, while the disc's depth still
    // depends on the full value.
    const double thickness = b.m_thickness;

    // The pins first: one pin outline, repeated round the wheel by the
    // designer's pin circles as holes.
    Circle(part->m_outline, b.m_pinDiameter / 2.0, 0.01, 0.0);
    // The bore outline stays in place for both builds, the pins and the disc.
    Replace(part->m_boreOutline, wheel.m_palletOutline2);
    part->m_pinShaftExtension = thickness / 3.0;
    if (!part->Build()) return Failed(part);
    // The part carries two bodies. The pins move to m_solid2 and m_solid is cleared, so the second
    // Build starts without a body and cannot replace the pins.
    part->m_solid2 = part->m_solid;
    part->m_solid = nullptr;

    // Then the disc that carries them, behind the pins.
    const double pitchRadius = b.m_pitchDiameter / 2.0;
    // Pitch radius 50, pin diameter 4 and a margin of 10 percent give 50 + 4 + 5 = 59.
    const double r = pitchRadius + b.m_pinDiameter + pitchRadius * designer.discMargin / 100.0;
    // The slot receives the radius r, not a diameter.
    b.m_baseDiameter = r;
    // Circle clears the pin outline first. For a thickness of 6 the disc is 2 thick and its
    // outline lies at z = -3 - 1 = -4.
    Circle(part->m_outline, r, 0.05, -0.5 * thickness - 0.5 * (thickness / 3.0));
    b.m_thickness = thickness / 3.0;
    part->m_kind = 3;
    part->m_position.z = 0.0;
    part->Build();
    StartPartPlacement(part);
    UpdateMechanismExtents(g_Mechanism);
    Svc().ReportProgress(0, 1);
    Invalidate();
    return true;
}

bool AddLanternPinionToProject(GearProfile& profile)
{
    auto* part = new GearSolid;
    CopyGearProfile(part->m_profile, profile);
    if (!Ask(part, 1)) return false;
    // The first 16 bits of the slot: the Geneva driver's mark.
    part->m_profile.m_subStyle = static_cast<std::int16_t>(profile.m_decorationMode & 0xFFFF);
    TakeNewValues(*part);
    double lantern = DocumentShaft();
    // Same limit as for the involute gear, but the document's setting stays as it is; the limited
    // value is kept in g_Mechanism instead.
    lantern = std::min(lantern, part->m_profile.m_pitchDiameter / 2.0);
    g_Mechanism.m_lanternShaftDiameter = lantern;
    part->m_shaftDiameter = lantern;
    if (profile.m_outline.IsEmpty()) return Failed(part);
    Svc().ReportProgress(0, 3);
    Append(part->m_outline, profile.m_outline);
    Svc().ReportProgress(1, 3);
    // The internal route uses twice the involute gear's spacing, so the bore has coarser steps.
    if (!profile.m_internal)
        Append(part->m_boreOutline, profile.m_decorate.m_boreOutline);
    else
        TakeInternalRoute(*part, profile, 2.0 * part->m_profile.m_pitchDiameter * kPi / 1000.0);
    TakeLoops(*part, profile.m_decorate, profile.m_decorationCount);
    part->m_kind = 1;
    return BuildAndPlace(part);
}

bool AddNonCircGearToProject(NonCircPairRecord& pair, int gear)
{
    if (gear != 0 && gear != 1) return false;
    const NonCircPairRecord::Gear& g = pair.gears[gear];
    auto* part = new GearSolid;
    CopyGearProfile(part->m_profile, pair.profile);
    if (!Ask(part, 2)) return false;
    GearProfileBlock& b = part->m_profile;
    TakeHelicalAndLink(*part);
    TakeNewValues(*part);
    part->m_shaftDiameter = DocumentShaft();
    const double smallest = b.m_reserved536[0];
    // The shaft radius may be at most 0.6 of the smallest value. With 10, a shaft of 14 has radius
    // 7, above 6, and shrinks to a diameter of 12.
    if (part->m_shaftDiameter / 2.0 > 0.6 * smallest) {
        part->m_shaftDiameter = 1.2 * smallest;
        Svc().SetStatusText("Shaft Diameter too large for Gear.. Shrunk to fit.", true);
    }
    b.m_internal = false;
    // Counts the filled loops from the front and stops at the first empty one, so a loop after a
    // gap would be ignored.
    int count = 0;
    while (count < NonCircPairRecord::kLoops && !g.loops[count].IsEmpty()) ++count;
    pair.profile.m_decorationCount = count;
    if (g.outline.IsEmpty()) return Failed(part);
    Svc().ReportProgress(0, 3);
    // Without the repeated first point.
    for (int i = 0; i + 1 < g.outline.GetSize(); ++i) part->m_outline.Add(g.outline[i]);
    Svc().ReportProgress(1, 3);
    // The block describes the pair from gear 0's side; gear 1 takes the mate's tooth count and the
    // second lobe value before m_lobes is read from the block.
    if (gear == 0) {
        b.m_teeth = b.m_teethCopy;
    } else {
        b.m_teeth = b.m_mateTeeth;
        b.m_conjugateValue384 = b.m_reserved392[0];
    }
    // Its own lobes, which a follower placed on it takes over.
    part->m_lobes = b.m_conjugateValue384;
    Append(part->m_boreOutline, g.bore);
    Svc().ReportProgress(2, 3);
    // The record can hold 250 loops, so the part's own limit is applied as well.
    for (int k = 0; k < std::min(count, GearSolid::kLoopCount); ++k)
        Append(part->m_loops[k], g.loops[k]);
    Svc().ReportProgress(3, 3);
    part->m_kind = 2;
    return BuildAndPlace(part);
}
