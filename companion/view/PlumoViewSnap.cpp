// Cursor picking and snapping: the raw drawing point under the cursor turned
// into the point the tools use, the node or element the press acts on, and
// the cursor that says which.
#include <algorithm>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"

namespace {

constexpr int kTrimTool = 3;
constexpr int kFilletTool = 13;
constexpr double kNodePixels = 10.0;
constexpr double kPickPixels = 20.0;
constexpr double kIntersectionPixels = 4.0;
constexpr double kTangentPixels = 3.0;

// Accepts null, and counts an element without an owning contour as not selected, so callers need
// no checks of their own.
bool ContourSelected(const VCadObject* e)
{
    return e && e->owner && e->owner->selection != 0;
}

}  // namespace

int CPlumoView::ToolMode() const
{
    return DocumentToolMode();
}

// The remainder of fmod has the sign of its first argument, so subtracting it moves each
// coordinate towards zero onto a grid line: on a 0.25 grid 0.45 becomes 0.25. Without an active
// tool, or with index 0, the point stays as it is.
void CPlumoView::SnapToGrid(GLPoint& p) const
{
    if (gridSnapIndex <= 0 || gridSnapIndex > 4 || ToolMode() == 0) return;
    const double step = g_bPlumoMetric ? SnapsMM[gridSnapIndex] : SnapsIN[gridSnapIndex];
    // Written as a negation so that a NaN step is refused along with zero and negative ones; fmod
    // by zero would turn the point into NaN.
    if (!(step > 0.0)) return;
    // In single precision, as the stored steps are meant: -0.3 on a 0.25
    // grid gives -0.25, 0.3 gives 0.25.
    const float s = static_cast<float>(step);
    p.x -= std::fmod(static_cast<float>(p.x), s);
    p.y -= std::fmod(static_cast<float>(p.y), s);
}

// Clears the pick flags, looks for a node, then for an element, and refines the find. What it
// leaves in nodePicked and pickedNode is read afterwards by UpdateCursor and ToolPress. The last
// argument is the point that typed dimensions are measured from.
GLPoint CPlumoView::ResolveCursorPoint(const GLPoint& raw, const GLPoint& last)
{
    nodePicked = false;
    intersectionSnapped = false;
    tangentSnapped = false;
    const int mode = ToolMode();
    GLPoint p = raw;
    bool grid = true;
    if (mode == kTrimTool) {
        PickNearestElement(p);
        if (nodePicked)
            trimmer.TrimContour(pickedNode);
        else
            trimmer.ClearRecords();
    } else if (mode == kFilletTool) {
        PickNearestElement(p);
        if (nodePicked) nodePicked = PickFilletCorner(p);
    } else {
        // Typed values are applied before the search, so nodes and elements are looked for around
        // the constrained point and not around the raw cursor.
        p = dimensionTips.ApplyTypedDimension(last, p);
        // Nodes come first: a node within 10 pixels wins even when an element lies closer.
        // Elements are tried when no node was taken and the selection box is not active.
        double best = SnapToNearestNode(p);
        if (!nodePicked && !selectionBoxActive) best = PickNearestElement(p);
        // The values returned when nothing was found, 999999 and 9999999, lie beyond this limit.
        if (best < 1000.0 && nodePicked) {
            VCadObject* e = pickedNode.element;
            if (e && e->GetPointCount() == 0) {
                // A stale entry of the index: nothing to snap to.
                nodePicked = false;
            } else if (e) {
                VCadContour* contour = e->owner;
                if (contour && pickedNode.type != nodeOrigin && contour->selection != 0 &&
                    e->kind == VCadObject::bezier &&
                    (pickedNode.type == nodeStart || pickedNode.type == nodeEnd) && nodeEditing)
                    pickedNode.type = nodeJoint;
                // The order counts: TangentSnap measures from the point IntersectionSnap may just
                // have moved, so a tangent point within its reach has the last word.
                if (pickedNode.type == nodeNearest) {
                    IntersectionSnap();
                    TangentSnap();
                }
                // While the selection box holds the contour the cursor stays free.
                if (!(selectionBoxActive && ContourSelected(e))) p = pickedNode.point;
                // A snapped point is exact; rounding it to the grid afterwards would pull it off
                // the node or element again.
                grid = false;
            } else if (pickedNode.type == nodeOrigin || pickedNode.type == nodeRefPoint) {
                p = pickedNode.point;
                grid = false;
            }
            // Repeated after the snaps above, because they may have moved the picked point since
            // it was first stored.
            if (nodePicked) hoverPoint = pickedNode.point;
        }
    }
    if (grid) SnapToGrid(p);
    return p;
}

// Takes the first node that is not skipped, so it relies on FindNearest listing the nearest first.
// The distance is returned even when it is too large for a pick. The old pickedNode is then left
// in place, so nodePicked must be tested before it is used.
double CPlumoView::SnapToNearestNode(const GLPoint& p)
{
    std::vector<RefNode> nodes;
    if (g_pPlumoDoc) nodes = g_pPlumoDoc->m_Drawing.FindNearest(p);
    // While a node is dragged its own element's nodes and the handles do
    // not attract it.
    const VCadObject* dragged = nodeDragging ? pickedNode.element : nullptr;
    auto skip = [&](const RefNode& n) {
        return nodeDragging && (n.type == nodeSplineNode || n.type == nodeHandle ||
                                (dragged && n.element == dragged));
    };
    auto it = std::find_if_not(nodes.begin(), nodes.end(), skip);
    if (it == nodes.end()) {
        nodePicked = false;
        return 999999.0;
    }
    const RefNode n = *it;
    // The first test keeps the division away from a zero scale, as before the view has a size.
    if (unitsPerPixelX > 0.0 && n.distance / unitsPerPixelX < kNodePixels) {
        nodePicked = true;
        pickedNode = n;
        hoverPoint = n.point;
    } else {
        nodePicked = false;
    }
    return n.distance;
}

double CPlumoView::PickNearestElement(const GLPoint& p)
{
    if (!g_pPlumoDoc) return 9999999.0;
    // The fillet tool searches as far as its own radius, since the corner it wants may lie that
    // far from the cursor; the other modes use 20 pixels.
    const double radius =
        ToolMode() == kFilletTool ? ViewFilletRadius() : kPickPixels * unitsPerPixelX;
    const double lower[2] = {p.x - radius, p.y - radius}, upper[2] = {p.x + radius, p.y + radius};
    // The query covers a square whose corners lie about 1.41 times the radius away, so
    // PickNearestAmong tests the true distance again.
    return PickNearestAmong(g_pPlumoDoc->m_Drawing.QueryBox(aabb::AABB(lower, upper)), p, radius);
}

// Sets nodePicked on success but does not clear it on failure, so the caller has to have cleared
// it. The distance comes back even if it exceeds the radius.
double CPlumoView::PickNearestAmong(const std::vector<ElementHit>& candidates, const GLPoint& p,
                                    double radius)
{
    double best = 9999999.0;
    VCadObject* picked = nullptr;
    int part = -1;
    GLPoint nearest;
    for (const ElementHit& hit : candidates) {
        VCadObject* e = hit.first;
        if (!e || e->GetPointCount() == 0) continue;
        GLPoint q;
        const double d = e->DistanceTo(p, &q, hit.second);
        // On equal distances the earlier candidate stays. The negated form also drops a NaN
        // distance.
        if (!(d < best)) continue;
        best = d;
        picked = e;
        part = hit.second;
        nearest = q;
    }
    if (picked && best < radius) {
        RefNode n(nearest, nodeNearest);
        n.element = picked;
        n.contourIndex = picked->contourIndex;
        n.elementIndex = picked->elementIndex;
        n.partIndex = part;
        n.distance = best;
        n.onElement = true;
        pickedNode = n;
        picked->hovered = true;
        nodePicked = true;
        hoverPoint = nearest;
    }
    return best;
}

// Expects intersectionSnapped to be false on entry, as ResolveCursorPoint leaves it; otherwise the
// empty snapped point would be stored.
bool CPlumoView::IntersectionSnap()
{
    VCadObject* e = pickedNode.element;
    if (!snapToIntersections || !nodePicked || pickedNode.type != nodeNearest || !e) return false;
    std::vector<ElementHit> candidates;
    trimmer.CollectCandidates(e, candidates);
    const GLPoint pick = pickedNode.point;
    const double limit = kIntersectionPixels * unitsPerPixelX;
    double best = limit;
    GLPoint snapped;
    // Searches both ways along the element from the pick. Since best shrinks with each find, the
    // closer crossing wins, provided it is under 4 pixels away.
    for (bool forward : {true, false}) {
        bool found = false;
        const GLPoint x = trimmer.TrimFindIntersections(e, candidates, pick, found, forward,
                                                        pickedNode.partIndex, -1.0);
        const double d = x.Distance2D(pick);
        if (found && d < best) {
            best = d;
            snapped = x;
            intersectionSnapped = true;
        }
    }
    if (intersectionSnapped) pickedNode.point = snapped;
    return intersectionSnapped;
}

// Moves the pick on an arc to the point where a line from the tool's first point touches the arc's
// circle. It needs a line under construction and an arc with its centre at point 1.
bool CPlumoView::TangentSnap()
{
    VCadObject* e = pickedNode.element;
    VCadObject* tool = g_pPlumoDoc ? g_pPlumoDoc->m_pToolObject : nullptr;
    if (!nodePicked || pickedNode.type != nodeNearest || !e || !tool) return false;
    if (e->kind != VCadObject::arcKind || e->GetPointCount() < 2) return false;
    if (tool->kind != VCadObject::line || tool->GetPointCount() < 1) return false;
    const GLPoint s = tool->GetFirstPoint();
    const GLPoint c = e->GetPoint(1);
    const double r = e->GetPoint(0).Distance2D(c);
    const double d = c.Distance2D(s);
    // From inside the circle there is no tangent.
    if (!(d > r) || !(r > 0.0)) return false;
    // Alpha is the direction from the line's start to the centre, beta the angle between that and
    // a tangent. With the start at (0,0), centre (5,0) and radius 3, beta has sine 0.6 and the
    // points are (3.2,-2.4) and (3.2,2.4), each 4 from the start.
    const double alpha = std::atan2(c.y - s.y, c.x - s.x);
    const double beta = std::asin(r / d);
    const GLPoint t1(c.x + r * std::sin(alpha - beta), c.y - r * std::cos(alpha - beta), 0.0, 0.0);
    const GLPoint t2(c.x - r * std::sin(alpha + beta), c.y + r * std::cos(alpha + beta), 0.0, 0.0);
    const double limit = kTangentPixels * unitsPerPixelX;
    for (const GLPoint& t : {t1, t2}) {
        if (t.Distance2D(pickedNode.point) < limit) {
            pickedNode.point = t;
            tangentSnapped = true;
            return true;
        }
    }
    return false;
}

void CPlumoView::UpdateCursor()
{
    const bool tool = ToolMode() != 0;
    // Starting from the present cursor means that the cases below which choose nothing, such as a
    // midpoint without a tool, leave it as it was.
    int shape = currentCursor;
    if (!nodePicked) {
        shape = kArrowCursor;
    } else {
        VCadObject* e = pickedNode.element;
        switch (pickedNode.type) {
            case nodeStart:
            case nodeEnd:
            case 10:
                if (e && ContourSelected(e) && nodeEditing)
                    shape = 5;
                else if (!(e && !e->owner))
                    shape = kCrossCursor;
                break;
            case nodeHandle:
            case nodeJoint:
            case nodeSplineNode:
                // Handles, joints and spline nodes count in node editing of a selected contour.
                // Elsewhere the pick is withdrawn here, which also keeps a following ToolPress
                // from landing on them.
                if (ContourSelected(e) && nodeEditing)
                    shape = 5;
                else
                    nodePicked = false;
                break;
            case nodeCentre:
                shape = 0;
                break;
            case nodeMid:
                if (tool) shape = 1;
                break;
            case nodeOrigin:
            case nodeRefPoint:
                shape = kCrossCursor;
                break;
            case nodeNearest:
                if (tool || ctrlDown)
                    shape = intersectionSnapped ? 6 : tangentSnapped ? 7 : 2;
                else
                    shape = kArrowCursor;
                break;
            case nodeQuarter:
                if (tool) shape = 8;
                break;
            default:
                break;
        }
    }
    currentCursor = shape;
    if (m_pHost) m_pHost->SetCursorShape(shape);
}
