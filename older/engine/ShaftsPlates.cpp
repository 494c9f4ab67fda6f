/*
 * Fits shafts to the parts of a mechanism and keeps the six plates of its case in step with them.
 * CreateShaftFor makes a shaft and returns its number; AttachToShaft later stretches that shaft
 * over the parts carrying the number and ends in RebuildPlates. RebuildPlates lays out the chosen
 * sides from the shared Plates() settings and has DrillPlate choose the holes for the front and
 * back, which BuildPlateHoles turns into contours. Settings and plates mirror each other: a
 * rebuild writes the settings into the plates, and RestorePlateSettings reads them back before it
 * rebuilds.
 */
#include <algorithm>
#include <cmath>

#include "older/engine/Placement.h"
#include "older/engine/Services.h"
#include "platform/core/Prompt.h"
#include "platform/solid/Kinematic.h"

namespace tessarina {

// One record serves the whole process. Callers may write through the reference, but a change
// reaches the plates only with the next RebuildPlates.
PlateSettings& Plates()
{
    static PlateSettings settings;
    return settings;
}

// The plate values ride in unused slots of the plate's stored design block,
// so a saved project brings its case back.
PlateValues GetPlateValues(const GearSolid& plate)
{
    // The slot order must match SetPlateValues and the member order of PlateValues; moving a slot
    // on one side alone would misread projects already saved.
    const GearProfileBlock& b = plate.m_profile;
    return {b.m_reserved976[0],  b.m_reserved976[1],  b.m_reserved976[2],  b.m_reserved976[3],
            b.m_reserved1028[0], b.m_reserved1028[1], b.m_reserved1028[2], b.m_reserved1028[3]};
}

void SetPlateValues(GearSolid& plate, const PlateValues& v)
{
    GearProfileBlock& b = plate.m_profile;
    b.m_reserved976[0] = v.boxWidth;
    b.m_reserved976[1] = v.boxHeight;
    b.m_reserved976[2] = v.boxDepth;
    b.m_reserved976[3] = v.tabWidth;
    b.m_reserved1028[0] = v.tabbed;
    b.m_reserved1028[1] = v.topCut;
    b.m_reserved1028[2] = v.plateFlag;
    b.m_reserved1028[3] = v.plateValue;
}

}  // namespace tessarina

namespace {

constexpr double kTwoPi = 6.2831853076;
constexpr const char* kSides[6] = {"Front", "Back", "Left", "Right", "Top", "Bottom"};

// The escapement kind alone is not enough, because CreateShaftFor copies it to the arbor's shaft
// as well; the part itself must also be of kind 9.
bool IsEscapeWheel(const GearSolid& p, int escapementKind)
{
    return p.m_kind == 9 && p.m_profile.m_escapementKind == escapementKind;
}

// Where the pallet arbor (Graham) or the rocker pivot (grasshopper) of an
// escape wheel stands.
GLPoint ArborPoint(const GearSolid& wheel)
{
    // Kind 2 keeps this pivot as its third stored point; with fewer points the wheel's own
    // position stands in.
    if (IsEscapeWheel(wheel, 2)) {
        if (wheel.m_pivots.GetSize() > 2) {
            GLPoint p = wheel.m_pivots[2];
            p.w = 0;
            return p;
        }
        return wheel.m_position;
    }
    // Polar form about the origin, not about the wheel's position: angle 0 with a centre distance
    // of 50 gives (50, 0).
    const double a = wheel.m_profile.m_escapeValues560[1];
    const double e = wheel.m_profile.m_escapementCentre;
    return GLPoint(std::cos(a) * e, std::sin(a) * e, 0, 0);
}

// The hole a shaft wants in a plate; a value no hole can have means the
// shaft's own diameter.
double HoleDiameter(const GearSolid& shaft)
{
    // NaN fails the comparison too, so it also falls back to the shaft diameter.
    const double d = shaft.m_profile.m_baseDiameter;
    return d > 0.0 && d <= 1000.0 ? d : shaft.m_shaftDiameter;
}

void ClearPlateHoles(GearSolid& plate)
{
    // Each slot is nulled once its contour is deleted, so clearing twice cannot free the same
    // contour again.
    for (sgCContour*& hole : plate.m_holes) {
        sgCObject::DeleteObject(hole);
        hole = nullptr;
    }
    plate.m_holeCount = 0;
}

void ResetPlate(GearSolid& plate, int position)
{
    plate.m_kind = 11;
    plate.m_name = kSides[position];
    plate.m_outline.RemoveAll();
    plate.m_pivots.RemoveAll();
    plate.m_axis = position < 2   ? GLPoint(0, 0, -1, 0)
                   : position < 4 ? GLPoint(1, 0, 0, 0)
                                  : GLPoint(0, 1, 0, 0);
}

void SetRectangle(GearSolid& plate, double x1, double x2, double y1, double y2)
{
    plate.m_outline.RemoveAll();
    plate.m_outline.Add(GLPoint(x1, y1, 0, 0));
    plate.m_outline.Add(GLPoint(x2, y1, 0, 0));
    plate.m_outline.Add(GLPoint(x2, y2, 0, 0));
    plate.m_outline.Add(GLPoint(x1, y2, 0, 0));
}

}  // namespace

GearSolid* FindShaftByNumber(MechanismEngine& engine, int number)
{
    // Shafts are looked up by name, so this format must stay the same as the one CreateShaftFor
    // uses.
    CString name;
    name.Format("Shaft -%d", number);
    return FindSolidInList(name, engine.m_shafts);
}

// Returns the number of the part's own shaft and leaves storing it in the part to the caller. An
// escape wheel makes two shafts: if the next number is 7, the arbor gets 7 and the wheel gets 8,
// which is returned.
int CreateShaftFor(MechanismEngine& engine, GearSolid& part)
{
    if (IsEscapeWheel(part, 1) || IsEscapeWheel(part, 2)) {
        // The pallet arbor (or rocker pivot) gets its shaft first.
        GearSolid pawl;
        // This temporary part carries just what a shaft is derived from. Its kind is not copied
        // from the wheel, so the nested call takes the plain path and does not recurse again.
        pawl.m_name = "Pawl";
        pawl.m_profile = part.m_profile;
        pawl.m_position = ArborPoint(part);
        pawl.m_axis = part.m_axis;
        pawl.m_shaftDiameter = part.m_profile.m_escapeGeometry[9] > 0.0
                                   ? part.m_profile.m_escapeGeometry[9]
                                   : part.m_shaftDiameter;
        // Running first puts the arbor's shaft ahead of the wheel's in m_shafts; AttachToShaft
        // expects to find it at index 0.
        const int number = CreateShaftFor(engine, pawl);
        if (GearSolid* arbor = FindShaftByNumber(engine, number))
            arbor->m_profile.m_escapementKind = part.m_profile.m_escapementKind;
    }
    auto* shaft = new GearSolid;
    const int number = g_nextShaftNumber++;
    shaft->m_profile.m_shaftNumber = number;
    shaft->m_name.Format("Shaft -%d", number);
    shaft->m_selectState = 0;
    const double t = part.m_profile.m_thickness;
    const double z = part.m_position.z;
    const bool bevel = part.m_profile.m_bevel == 1;
    shaft->m_position = part.m_position;
    shaft->m_position.w = 0;
    // A part 6 thick at z = 10 gets a shaft from 7 to 13, with its position at 13.01, just beyond
    // the face.
    if (!bevel) shaft->m_position.z += t / 2 + 0.01;
    shaft->m_newShaft = true;
    shaft->m_shaftDiameter = part.m_shaftDiameter;
    shaft->m_shaftStart = z - t / 2;
    shaft->m_shaftEnd = z + t / 2;
    // A bevel gear stores its shaft ends as offsets from its position, and these replace the
    // half-thickness ends.
    if (bevel) {
        shaft->m_shaftEnd = z + part.m_profile.m_bevelShaftEnd;
        shaft->m_shaftStart = z + part.m_profile.m_bevelShaftStart;
    }
    // Kind 3 has its shaft on one side only: at z = 10 with thickness 6 and an extension of 20 it
    // runs from -13 to 7.
    if (part.m_kind == 3) {
        shaft->m_shaftStart = z - t / 2 - part.m_pinShaftExtension;
        shaft->m_shaftEnd = shaft->m_position.z = z - t / 2;
    }
    shaft->m_axis = part.m_axis;
    shaft->m_kind = 4;
    shaft->m_profile.m_pitchDiameter = shaft->m_shaftDiameter;
    shaft->m_profile.m_baseDiameter = shaft->m_shaftDiameter;
    // The length must be taken after the bevel and kind 3 cases have settled both ends.
    shaft->m_profile.m_thickness = shaft->m_shaftEnd - shaft->m_shaftStart;
    const double r = shaft->m_shaftDiameter / 2;
    // Fifty steps of a fiftieth of a turn go once round; the first point is not repeated at the
    // end.
    for (int i = 0; i < 50; ++i) {
        const double a = i * 0.125663706152;
        shaft->m_outline.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0, 0));
    }
    shaft->m_profile.m_internal = part.m_profile.m_internal;
    shaft->Build();
    engine.m_shafts.Add(shaft);
    tessarina::GetServices().AddTreePart(*shaft);
    return number;
}

// Moves and resizes an existing shaft to span the parts that share its number, then rebuilds the
// plates because their holes follow the shafts. The part must already hold its shaft number.
void AttachToShaft(GearSolid& part, MechanismEngine& engine)
{
    if (part.m_kind == 12 && part.m_profile.m_subStyle == 3) return;
    GearSolid* shaft = FindShaftByNumber(engine, part.m_profile.m_shaftNumber);
    if (!shaft) {
        AfxMessageBox("Missing shaft.Contact Tobin.");
        return;
    }
    // Parts are ranked by their distance from a point 999 units back along the axis, so the
    // smallest distance marks the start of the shaft and the largest its end.
    const GLPoint f = shaft->m_position + shaft->m_axis * -999.0f;
    const GearSolid* nearest = nullptr;
    const GearSolid* farthest = nullptr;
    GLPoint nearPoint, farPoint;
    double nearDistance = 9999, farDistance = -9999;
    auto consider = [&](const GearSolid* p, const GLPoint& at) {
        const double d = at.Distance(f);
        if (d < nearDistance) {
            nearDistance = d;
            nearest = p;
            nearPoint = at;
        }
        if (d > farDistance) {
            farDistance = d;
            farthest = p;
            farPoint = at;
        }
    };
    // The first shaft in the list counts as the escapement's arbor. Its number differs from the
    // wheel's, so the loop matches the wheel to it by this flag and measures to the arbor point
    // instead of the wheel's centre.
    const bool arborShaft = !engine.m_shafts.IsEmpty() && engine.m_shafts[0] == shaft;
    for (GearSolid* p : engine.m_parts) {
        if (!p) continue;
        const bool graham = IsEscapeWheel(*p, 1), grasshopper = IsEscapeWheel(*p, 2);
        if (graham && !engine.m_shafts.IsEmpty() && engine.m_parts[0]) {
            GearSolid* arbor = engine.m_shafts[0];
            const GLPoint a = ArborPoint(*engine.m_parts[0]);
            arbor->m_position.x = a.x;
            arbor->m_position.y = a.y;
        }
        if (p->m_profile.m_shaftNumber == part.m_profile.m_shaftNumber)
            consider(p, p->m_position);
        else if ((graham || grasshopper) && arborShaft && engine.m_parts[0])
            consider(engine.m_parts[0], ArborPoint(*p));
    }
    // No separate check of farthest is needed: a distance that sets nearest also beats the initial
    // -9999.
    if (!nearest) {
        AfxMessageBox("No Shaft found for gear. Notify Tobin!");
        return;
    }
    GLPoint axis = shaft->m_axis;
    shaft->m_position = nearPoint;
    shaft->m_position.w = 0;
    // The start moves from the centre of the nearest part to its face, or to the stored shaft
    // start of a bevel gear.
    if (nearest->m_profile.m_bevel == 1) {
        shaft->m_position =
            shaft->m_position - axis * static_cast<float>(nearest->m_profile.m_bevelShaftStart);
    } else {
        shaft->m_position =
            shaft->m_position - axis * static_cast<float>(nearest->m_profile.m_thickness / 2);
    }
    // With thickness 6 and an extension of 10, the start goes from 3 before the centre to 13
    // beyond it.
    if (nearest->m_kind == 3)
        shaft->m_position =
            shaft->m_position + axis * static_cast<float>(nearest->m_profile.m_thickness +
                                                          nearest->m_pinShaftExtension);
    // Two gears 6 thick with centres 20 apart give 23 from the start to the far centre, plus 3 to
    // its outer face, so 26.
    double length = shaft->m_position.Distance(farPoint);
    if (farthest->m_profile.m_bevel == 1) {
        length -= farthest->m_profile.m_bevelShaftEnd;
    } else {
        length += farthest->m_profile.m_thickness / 2;
    }
    shaft->m_profile.m_thickness = length;
    if (farthest->m_kind != 10) shaft->m_axis = farthest->m_axis;
    // Two end parts fix the direction by the line between their points. With a single part that
    // difference would be a zero vector, so the axis chosen above stays.
    if (nearest != farthest && !IsEscapeWheel(part, 1) && !IsEscapeWheel(part, 2))
        shaft->m_axis = farPoint - nearPoint;
    shaft->m_axis.w = 0;
    shaft->m_axis.Normalize();
    shaft->Build();
    RebuildPlates(engine);
}

// Returns the point of the axis line that is as far from the distant point q as the eye is, which
// comes close to the foot of the perpendicular. For a shaft at the origin along z and an eye at
// (100, 0, 50) it gives z of about 44.7, where the exact foot is 50.
GLPoint AxisPointNearRay(const GLPoint& eye, const GLPoint& shaftPosition, const GLPoint& shaftAxis)
{
    const GLPoint q = shaftPosition + shaftAxis * 999.0f;
    const double toPosition = shaftPosition.Distance(q);
    // A zero axis or a NaN distance would spoil the ratio, so the shaft position is the answer
    // then.
    if (!(toPosition > 0.0)) return shaftPosition;
    const float ratio = static_cast<float>(eye.Distance(q) / toPosition);
    return q + (shaftPosition - q) * ratio;
}

void RebuildPlates(MechanismEngine& engine)
{
    tessarina::Services& services = tessarina::GetServices();
    const tessarina::PlateSettings& s = tessarina::Plates();
    // A project may bring fewer than six plates: the missing ones join at
    // their positions, so every side has its plate.
    for (int i = engine.m_plates.GetSize(); i < 6; ++i) {
        auto* plate = new GearSolid;
        ResetPlate(*plate, i);
        engine.m_plates.Add(plate);
    }
    for (GearSolid* plate : engine.m_plates) {
        // Old display lists go before new shapes are built, and each plate starts hidden, so an
        // unchosen side stays out of view.
        for (unsigned& list : plate->m_lists) {
            if (list != 0) services.DeleteDisplayList(list);
            list = 0;
        }
        plate->m_visible = false;
    }
    const double w = s.width, h = s.height, d = s.depth, t = s.materialThickness;
    // A box no number can size (a damaged project) builds no plates.
    const bool sized = w != 0.0 && h != 0.0 && d != 0.0 && std::isfinite(w) && std::isfinite(h) &&
                       std::isfinite(d) && std::isfinite(t);
    if (sized) {
        struct Side {
            int on;
            GLPoint position;
            double x1, x2, y1, y2;
        };
        // Front and back cover the edges of the others, left and right fit between them, and top
        // and bottom fit inside all four. With width 200 and material 6 the front runs from -106
        // to 106, the left plate is centred at x = -103 and the top runs from -100 to 100.
        const Side sides[6] = {
            {s.front, {0, 0, d / 2 + t / 2}, -(w / 2 + t), w / 2 + t, h / 2 + t, -(h / 2 + t)},
            {s.back, {0, 0, -d / 2 - t / 2}, -(w / 2 + t), w / 2 + t, h / 2 + t, -(h / 2 + t)},
            {s.left, {-w / 2 - t / 2, 0, 0}, -d / 2, d / 2, h / 2 + t, -(h / 2 + t)},
            {s.right, {w / 2 + t / 2, 0, 0}, -d / 2, d / 2, h / 2 + t, -(h / 2 + t)},
            {s.top, {0, h / 2 + t / 2, 0}, -w / 2, w / 2, d / 2, -d / 2},
            {s.bottom, {0, -h / 2 - t / 2, 0}, -w / 2, w / 2, d / 2, -d / 2},
        };
        for (int i = 0; i < 6; ++i) {
            GearSolid& plate = *engine.m_plates[i];
            // Every plate carries the case, so a loaded project finds it on any.
            tessarina::SetPlateValues(
                plate, {w, h, d, s.tabWidth, s.tabbed, s.clockFaced, s.plateFlag, s.plateValue});
            plate.m_profile.m_thickness = t;
            if (!sides[i].on) {
                // An unchosen side keeps no shape: a shape marks a chosen side in a saved project.
                plate.m_outline.RemoveAll();
                continue;
            }
            plate.m_kind = 11;
            plate.m_visible = true;
            plate.m_name = kSides[i];
            plate.m_position = sides[i].position;
            plate.m_outline.RemoveAll();
            if (!services.BuildPlateOutline(plate, sides[i].x1, sides[i].x2, sides[i].y1,
                                            sides[i].y2))
                SetRectangle(plate, sides[i].x1, sides[i].x2, sides[i].y1, sides[i].y2);
            plate.m_profile.m_metric = services.IsMetric();
            // Drilling reads the plate's stored values, position and outline, so it has to come
            // after those are set and before Build.
            if (i < 2) DrillPlate(i, engine, plate);
            plate.Build();
        }
    }
    services.RefillTree();
    services.UpdateAllViews();
}

void DrillPlate(int /*plateIndex*/, MechanismEngine& engine, GearSolid& plate)
{
    ClearPlateHoles(plate);
    // During a drag the contours are gone but m_pivots is kept; a rebuild after the drag chooses
    // the holes afresh.
    if (tessarina::GetServices().IsDraggingPlates()) return;
    plate.m_pivots.RemoveAll();
    if (plate.m_outline.IsEmpty()) return;
    double minX = plate.m_outline[0].x, maxX = minX, minY = plate.m_outline[0].y, maxY = minY;
    for (const GLPoint& p : plate.m_outline) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // m_escapePoint serves as the plate's shift, the value MovePlates changes.
    const double cx = plate.m_position.x + plate.m_profile.m_escapePoint.x;
    const double cy = plate.m_position.y + plate.m_profile.m_escapePoint.y;
    const double halfW = (maxX - minX) / 2, halfH = (maxY - minY) / 2;
    const bool topCut = tessarina::GetPlateValues(plate).topCut != 0;
    for (GearSolid* shaft : engine.m_shafts) {
        if (!shaft) continue;
        const GLPoint& a = shaft->m_axis;
        // Only a shaft lying exactly along z gets a hole; a tilted one is passed over.
        if (!(a == GLPoint(0, 0, -1, 0) || a == GLPoint(0, 0, 1, 0))) continue;
        const double r = HoleDiameter(*shaft) / 2;
        const double x = shaft->m_position.x, y = shaft->m_position.y;
        bool room = true;
        // Earlier shafts win. Two holes of radius 5 need centres at least 10.1 apart, so the
        // contours cannot touch or overlap.
        for (const GLPoint& hole : plate.m_pivots)
            if (std::hypot(hole.x - x, hole.y - y) < 1.01 * (hole.z + r)) room = false;
        const double dx = x - cx, dy = y - cy;
        if (std::fabs(dx) > halfW - r) room = false;
        // With topCut the space above halfH is bounded by an arc about (0, halfH). For halfW 100,
        // halfH 150 and r 5, a shaft up there must lie within 95 of that point; without topCut dy
        // stops at 145.
        if (topCut && dy > halfH && std::hypot(dx, dy - halfH) > halfW - r) room = false;
        if (dy < -halfH + r || (!topCut && dy > halfH - r)) room = false;
        // The pivot holds the centre in mechanism coordinates and the radius in z, which is how
        // BuildPlateHoles reads it.
        if (room) plate.m_pivots.Add(GLPoint(x, y, r, 0));
    }
    BuildPlateHoles(plate);
}

void BuildPlateHoles(GearSolid& plate)
{
    ClearPlateHoles(plate);
    const double cx = plate.m_position.x + plate.m_profile.m_escapePoint.x;
    const double cy = plate.m_position.y + plate.m_profile.m_escapePoint.y;
    const double z = plate.m_profile.m_thickness / 2;
    int count = 0;
    for (int i = 0; i < plate.m_pivots.GetSize() && count < GearSolid::kHoleCount; ++i) {
        const GLPoint& hole = plate.m_pivots[i];
        // Holes past the last loop share it, so it ends up holding the latest of them.
        CArray<GLPoint>& loop = plate.m_loops[std::min(i, GearSolid::kLoopCount - 1)];
        loop.RemoveAll();
        plate.m_work.RemoveAll();
        // This gives 79 points, the last at 6.24, and leaves the circle open.
        for (double a = 0; a < kTwoPi; a += 0.08) {
            const GLPoint p(hole.x - cx + hole.z * std::cos(a), hole.y - cy + hole.z * std::sin(a),
                            z, 0);
            plate.m_work.Add(p);
            loop.Add(p);
        }
        // A hole without a contour leaves no gap, so the first m_holeCount entries of m_holes are
        // non-null.
        if (sgCContour* c = plate.MakeOutlineContour(0.05)) plate.m_holes[count++] = c;
    }
    plate.m_work.RemoveAll();
    plate.m_holeCount = count;
}

void MovePlates(const GLPoint& offset)
{
    tessarina::Services& services = tessarina::GetServices();
    for (GearSolid* plate : g_Mechanism.m_plates) {
        plate->m_profile.m_escapePoint.x -= offset.x;
        plate->m_profile.m_escapePoint.y -= offset.y;
        services.UpdateAllViews();
    }
    // Hole positions are relative to the shifted plate, so they must be chosen again after a move;
    // while dragging only the shift is stored.
    if (!services.IsDraggingPlates()) RebuildPlates(g_Mechanism);
}

void RestorePlateSettings(MechanismEngine& engine)
{
    tessarina::PlateSettings& s = tessarina::Plates();
    int* boxes[6] = {&s.front, &s.back, &s.left, &s.right, &s.top, &s.bottom};
    for (GearSolid* plate : engine.m_plates) {
        if (!plate) continue;
        int side = -1;
        for (int i = 0; i < 6; ++i)
            if (plate->m_name == kSides[i]) side = i;
        if (side < 0) continue;
        // Sides are only switched on here. A box that was already set stays set, so the earlier
        // choice has to be cleared beforehand.
        if (!plate->m_outline.IsEmpty()) *boxes[side] = 1;
        const tessarina::PlateValues v = tessarina::GetPlateValues(*plate);
        // A non-finite width, height or depth becomes 0, which RebuildPlates takes as no box at
        // all.
        const auto size = [](double value) { return std::isfinite(value) ? value : 0.0; };
        s.materialThickness = size(plate->m_profile.m_thickness);
        s.tabbed = v.tabbed;
        s.clockFaced = v.topCut;
        s.tabWidth = size(v.tabWidth);
        s.plateFlag = v.plateFlag;
        s.plateValue = v.plateValue;
        s.width = size(v.boxWidth);
        s.height = size(v.boxHeight);
        s.depth = size(v.boxDepth);
        const double hole = plate->m_profile.m_baseDiameter;
        if (!(hole > 0.0 && hole <= 1000.0))
            plate->m_profile.m_baseDiameter = plate->m_shaftDiameter;
    }
    // A clock-faced case goes without the top plate, and the controls and plates must both see
    // that.
    if (s.clockFaced) s.top = 0;
    tessarina::GetServices().RefreshPlateControls();
    // This comes last because it overwrites the values stored in the plates with the settings just
    // read from them.
    RebuildPlates(engine);
}
