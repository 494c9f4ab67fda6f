/*
 * Draws one case plate as a closed run of points, clockwise from the left-top corner.
 * BuildPlateOutline sets the corners, stores the current settings in the plate, decides which
 * edges carry joints and picks a builder by the plate's name. The three builders differ only in
 * the joint style they give to Walk, which appends the points using the tab width and thickness
 * from the shared settings, so those must be settled first.
 */
#include "older/dialogs/PlateOutline.h"

#include <cmath>

#include "older/engine/GearSolid.h"
#include "older/engine/Placement.h"
#include "older/engine/PlateSettings.h"
#include "older/engine/Services.h"

namespace tessarina {

namespace {

// Which way a joint's depth goes on each edge, as a signed multiple of the
// thickness along the edge's outward normal (-1 notch, +1 tab).
struct JointStyle {
    int top, right, bottom, left;
    // An edge of 10 with thickness 1 counts as 12, so at tab width 2 it gets 3 joints, not 2: as
    // many as a plain edge of 12.
    bool widenH, widenV;  // counts over the edge plus the two thicknesses
    bool roundTop;
};

// Centres the joints on the edge with gaps as wide as the joints. Length 10, w 2 and count 2 put
// them at 2 to 4 and 6 to 8.
void AddJoints(CArray<GLPoint>& out, const GLPoint& start, double dx, double dy, double nx,
               double ny, double length, int count, double w, double depth)
{
    for (int k = 0; k < count; ++k) {
        const double s = length / 2 - (count - 0.5) * w + 2.0 * k * w;
        const GLPoint a(start.x + dx * s, start.y + dy * s);
        const GLPoint b(start.x + dx * (s + w), start.y + dy * (s + w));
        out.Add(a);
        out.Add(GLPoint(a.x + nx * depth, a.y + ny * depth));
        out.Add(GLPoint(b.x + nx * depth, b.y + ny * depth));
        out.Add(b);
    }
}

// Joints only on edges that carry them: a tab width of 0 has no count.
int JointCount(bool on, double length, double w)
{
    if (!on || !(w > 0.0)) return 0;
    const double n = std::floor(length / (2.0 * w));
    // An edge shorter than two tab widths gives 0, and the upper bound keeps the cast in range.
    return n > 0.0 && n < 1e6 ? static_cast<int>(n) : 0;
}

void Walk(PlateRect& r, GearSolid& plate, const JointStyle& style)
{
    const PlateSettings& s = Plates();
    const double w = s.tabWidth, t = s.materialThickness;
    const double lh = std::hypot(r.P0.x - r.P1.x, r.P0.y - r.P1.y);
    const double lv = std::hypot(r.P0.x - r.P3.x, r.P0.y - r.P3.y);
    const double lhCount = style.widenH ? lh + 2 * t : lh;
    const double lvCount = style.widenV ? lv + 2 * t : lv;
    const int nh = JointCount(r.top || r.bottom, lhCount, w);
    const int nv = JointCount(r.right || r.left, lvCount, w);
    // Clears the caller's flags too, so an edge too short for a joint is drawn straight.
    if (nh == 0) r.top = r.bottom = 0;
    if (nv == 0) r.right = r.left = 0;

    CArray<GLPoint>& out = plate.m_outline;
    const int first = out.GetSize();
    out.Add(r.P1);
    if (r.top) {
        AddJoints(out, r.P1, 1, 0, 0, style.top, lh, nh, w, t);
        out.Add(GLPoint(r.P1.x + lh, r.P1.y));
    } else {
        out.Add(r.P0);
    }
    // The arch replaces the top edge just added, joints included. Its first point lies slightly
    // past P1, so the outline closes on that point instead of on P1.
    if (style.roundTop && s.clockFaced) {
        out.RemoveAt(first, out.GetSize() - first);
        const double radius = lh / 2, cx = r.P1.x + radius, cy = r.P1.y;
        for (double a = 3.110176727262; a > 0; a -= 0.05)
            out.Add(GLPoint(cx + radius * std::cos(a), cy + radius * std::sin(a)));
    }
    if (r.right) AddJoints(out, r.P0, 0, -1, style.right, 0, lv, nv, w, t);
    out.Add(r.P3);
    if (r.bottom) AddJoints(out, r.P3, -1, 0, 0, -style.bottom, lh, nh, w, t);
    out.Add(r.P2);
    if (r.left) AddJoints(out, r.P2, 0, 1, -style.left, 0, lv, nv, w, t);
    // Closed: the first point again.
    const GLPoint start = out[first];
    out.Add(start);
}

}  // namespace

void BuildPlateOutline(GearSolid& plate, double left, double right, double top, double bottom,
                       PlateRect& r)
{
    PlateSettings& s = Plates();
    r.P0 = GLPoint(right, top, 0, 0);
    r.P1 = GLPoint(left, top, 0, 0);
    r.P2 = GLPoint(left, bottom, 0, 0);
    r.P3 = GLPoint(right, bottom, 0, 0);
    PlateValues v = GetPlateValues(plate);
    v.tabbed = s.tabbed == 1 ? 1 : 0;
    v.topCut = s.clockFaced;
    v.tabWidth = s.tabWidth;
    v.boxHeight = s.height;
    v.boxWidth = s.width;
    v.boxDepth = s.depth;
    SetPlateValues(plate, v);
    const bool joints = s.tabbed == 1 && s.tabWidth != 0.0;
    // A tab is at least two thicknesses wide: thickness 3 raises a width of 5 to 6. The shared
    // setting itself changes, so later plates use it too.
    if (2 * s.materialThickness > s.tabWidth) {
        s.tabWidth = 2 * s.materialThickness;
        GetServices().RefreshPlateControls();
    }
    r.top = r.right = r.left = r.bottom = joints ? 1 : 0;
    const CString& name = plate.m_name;
    if (name == "Front" || name == "Back") {
        if (!s.top) r.top = 0;
        if (!s.right) r.right = 0;
        if (!s.left) r.left = 0;
        if (!s.bottom || s.plateFlag) r.bottom = 0;
        BuildFrontBackOutline(r, plate);
    } else if (name == "Left" || name == "Right") {
        // On a side plate the right edge meets the front and the left edge the back.
        if (!s.front) r.right = 0;
        if (!s.back) r.left = 0;
        if (!s.top) r.top = 0;
        if (!s.bottom || s.plateFlag) r.bottom = 0;
        BuildSideOutline(r, plate);
    } else if (name == "Top" || name == "Bottom") {
        if (!s.front) r.top = 0;
        if (!s.back) r.bottom = 0;
        if (!s.right) r.right = 0;
        if (!s.left) r.left = 0;
        BuildTopBottomOutline(r, plate);
    }
}

void BuildFrontBackOutline(PlateRect& r, GearSolid& plate)
{
    Walk(r, plate, {-1, -1, -1, -1, false, false, true});
}

void BuildSideOutline(PlateRect& r, GearSolid& plate)
{
    // The tabs on the upright edges match the notches that front and back have there.
    Walk(r, plate, {-1, 1, -1, 1, true, false, false});
}

void BuildTopBottomOutline(PlateRect& r, GearSolid& plate)
{
    Walk(r, plate, {1, 1, 1, 1, true, true, false});
}

}  // namespace tessarina
