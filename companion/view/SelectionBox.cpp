/*
 * Puts a frame with grips around the selected contours and turns mouse drags or nudges into a
 * move, a scaling or a rotation. Update measures the selection and builds the grips. A press
 * chooses the action, mouse moves change just the box or angle for the preview, and the release
 * has ApplyTransform change the contours once and measure again. Publish copies the state into the
 * view's drawState, so it has to follow a change that should be seen. The grips' order in m_grips
 * is their index throughout, and m_pivot.z other than 0 marks a pivot not yet placed.
 */
#include "companion/view/SelectionBox.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <unordered_set>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Marks a drag without a start angle. The differences of atan2 values used here stay within two pi
// of zero, so no real angle equals it.
constexpr double kNoAngle = -999.0;

// The z of 0 matters for the pivot: a point made here counts as placed for BuildGrips.
GLPoint XY(double x, double y)
{
    return GLPoint(x, y, 0.0, 0.0);
}

// Gives the last group in the contour's list, or null for a contour in no group. Pivots, solids
// and bounds are handled on this group.
VCadGroup* Outermost(const VCadContour* c)
{
    return c->groups.empty() ? nullptr : c->groups.back();
}

bool ShowsExtrudedSolid(const VCadGroup* g)
{
    return g->hasOutline && g->solid.solidMode == 0;
}

}  // namespace

// Converts screen pixels to drawing units at the present zoom; without a view one pixel counts as
// one unit.
double CSelectionBox::PxX(double px) const
{
    return px * (m_view ? m_view->unitsPerPixelX : 1.0);
}
double CSelectionBox::PxY(double px) const
{
    return px * (m_view ? m_view->unitsPerPixelY : 1.0);
}

// Without an active pivot the middle of the starting box is used, not that of m_box, so the centre
// stays put during a drag.
GLPoint CSelectionBox::RotationCentre() const
{
    return m_pivotOn ? m_pivot : m_origBox.Center();
}

// Starts afresh from the current selection. If nothing is selected it returns 0 and leaves box,
// grips and flags as they were. With keepPivot false a pivot that belongs to no common group is
// dropped.
int CSelectionBox::Update(bool keepPivot)
{
    CDrawing* d = DocumentDrawing();
    if (!d || d->CountSelectedContours() == 0) return 0;
    m_box = d->GetSelectionBox();
    m_scale = GLPoint(1.0, 1.0, 0.0, 0.0);
    // Small boxes are widened about their middle so that the grips do not pile up. At 0.1 units
    // per pixel a width under 5 becomes 5 and a height under 2 becomes 5, while a height of 3
    // stays. This also keeps ScaleDrag from dividing by the zero height of a level line.
    const double minW = PxX(50.0), minH = PxY(20.0), setH = PxY(50.0);
    if (m_box.Width() < minW) {
        const double cx = (m_box.min.x + m_box.max.x) / 2.0;
        m_box.min.x = cx - minW / 2.0;
        m_box.max.x = cx + minW / 2.0;
    }
    if (m_box.Height() < minH) {
        const double cy = (m_box.min.y + m_box.max.y) / 2.0;
        m_box.min.y = cy - setH / 2.0;
        m_box.max.y = cy + setH / 2.0;
    }
    // Copied after the widening, so that start and current box agree and the first factors come
    // out as 1.
    m_origBox = m_box;
    m_pressed = false;
    m_rotating = false;
    if (VCadGroup* g = GetCommonGroup()) {
        m_singleGroup = true;
        m_pivotOn = g->pivotSet;
        m_pivot = g->pivot;
    } else {
        m_singleGroup = false;
        if (!keepPivot) {
            // The -1 tells BuildGrips to choose a default position.
            m_pivot.z = -1.0;
            m_pivotOn = false;
        }
    }
    m_rotation = 0.0;
    m_pivotDrag = false;
    BuildGrips(m_box);
    Publish();
    return 1;
}

// Returns the outermost group of the first selected contour, or null when the selection is empty,
// that contour has no group, or another one belongs to a different group.
VCadGroup* CSelectionBox::GetCommonGroup() const
{
    CDrawing* d = DocumentDrawing();
    if (!d) return nullptr;
    const std::vector<VCadContour*> sel = d->GetSelectedContours(1);
    if (sel.empty() || sel.front()->groups.empty()) return nullptr;
    VCadGroup* candidate = Outermost(sel.front());
    for (const VCadContour* c : sel) {
        VCadGroup* g = Outermost(c);
        if (g && g != candidate) return nullptr;
    }
    return candidate;
}

// Fills the list clockwise from the top left corner, then centre, pivot and rotation grip. Corners
// therefore have even indexes and edges odd ones, which ScaleDrag relies on.
void CSelectionBox::BuildGrips(const GLBounds& b)
{
    m_grips.clear();
    const GLPoint c = b.Center();
    m_grips.push_back(XY(b.min.x, b.max.y));
    m_grips.push_back(XY(c.x, b.max.y));
    m_grips.push_back(XY(b.max.x, b.max.y));
    m_grips.push_back(XY(b.max.x, c.y));
    m_grips.push_back(XY(b.max.x, b.min.y));
    m_grips.push_back(XY(c.x, b.min.y));
    m_grips.push_back(XY(b.min.x, b.min.y));
    m_grips.push_back(XY(b.min.x, c.y));
    m_centre = c;
    m_grips.push_back(c);
    // An unplaced pivot goes a quarter of the height above the centre: with height 40 and centre y
    // 20 it lands at y 30. XY sets z to 0, so later rebuilds keep it there.
    if (m_pivot.z != 0.0) m_pivot = XY(c.x, c.y + b.Height() / 4.0);
    m_grips.push_back(m_pivot);
    m_grips.push_back(XY(b.max.x + PxX(20.0), c.y));
}

// Returns the grip within 10 pixels of the point, or -1, and sets the cursor for a hit. The pivot
// is preferred whenever it is in reach, even if another grip is nearer; otherwise it could not be
// grabbed on a small box.
int CSelectionBox::HitTest(const GLPoint& pt)
{
    if (m_grips.size() != kGripCount) return -1;
    double nearest = 1e300;
    for (const GLPoint& g : m_grips) nearest = std::min(nearest, g.Distance2D(pt));
    const double radius = PxX(10.0);
    if (nearest >= radius) return -1;
    int hit = -1;
    if (m_grips[kPivot].Distance2D(pt) < radius) {
        hit = kPivot;
    } else {
        // Grips that coincide (a box of one line) go to the lowest index.
        for (int i = 0; i < kGripCount; ++i)
            if (std::fabs(m_grips[i].Distance2D(pt) - nearest) < 1e-9) {
                hit = i;
                break;
            }
    }
    if (hit >= 0) SetGripCursor(hit);
    return hit;
}

int CSelectionBox::GripCursor(int index)
{
    switch (index) {
        case kTopLeft:
        case kBottomRight:
            return CPlumoView::kSizeNWSECursor;
        case kTop:
        case kBottom:
            return CPlumoView::kSizeNSCursor;
        case kTopRight:
        case kBottomLeft:
            return CPlumoView::kSizeNESWCursor;
        case kRight:
        case kLeft:
            return CPlumoView::kSizeWECursor;
        case kMove:
            return CPlumoView::kSizeAllCursor;
        case kPivot:
        case kRotate:
            return CPlumoView::kHandCursor;
        default:
            return CPlumoView::kArrowCursor;
    }
}

void CSelectionBox::SetGripCursor(int index)
{
    if (!m_view) return;
    // The view's own cursor state is kept in step, because UpdateCursor starts from it.
    m_view->currentCursor = GripCursor(index);
    if (m_view->Host()) m_view->Host()->SetCursorShape(m_view->currentCursor);
}

bool CSelectionBox::OnLButtonDown(const GLPoint& pt)
{
    const int hit = HitTest(pt);
    m_pressPoint = pt;
    // Makes the first RotateDrag of this press take the pointer's angle as its start.
    m_accumAngle = kNoAngle;
    m_pressed = true;
    if (hit < 0) return false;
    // Moving shares the path of the eight scaling grips: it is a scaling by 1 with a shifted box.
    if (hit <= kMove) {
        m_scalePending = true;
        m_activeGrip = hit;
    } else if (hit == kPivot) {
        m_pivotDrag = true;
    } else {
        m_rotating = true;
    }
    Publish();
    return true;
}

void CSelectionBox::OnMouseMove(const GLPoint& pt)
{
    HitTest(pt);
    if (m_scalePending) {
        ScaleDrag(pt);
    } else if (m_pivotDrag) {
        m_pivot = XY(pt.x, pt.y);
        // XY gave the pivot a z of 0, so the rebuild keeps the dragged position and just moves its
        // grip.
        BuildGrips(m_box);
    } else if (m_rotating) {
        RotateDrag(pt);
    }
    Publish();
}

// Moves the edges that belong to the active grip. An edge is not allowed past the opposite edge of
// the starting box, so the box cannot turn inside out; a refused coordinate leaves the edge at its
// last accepted place.
void CSelectionBox::ScaleDrag(const GLPoint& pt)
{
    const GLBounds& o = m_origBox;
    GLBounds& b = m_box;
    switch (m_activeGrip) {
        case kTopLeft:
            if (pt.x <= o.max.x) b.min.x = pt.x;
            if (pt.y >= o.min.y) b.max.y = pt.y;
            break;
        case kTop:
            if (pt.y >= o.min.y) b.max.y = pt.y;
            break;
        case kTopRight:
            if (pt.x > o.min.x) b.max.x = pt.x;
            if (pt.y > o.min.y) b.max.y = pt.y;
            break;
        case kRight:
            if (pt.x >= o.min.x) b.max.x = pt.x;
            break;
        case kBottomRight:
            if (pt.x > o.min.x) b.max.x = pt.x;
            if (pt.y < o.max.y) b.min.y = pt.y;
            break;
        case kBottom:
            if (pt.y <= o.max.y) b.min.y = pt.y;
            break;
        case kBottomLeft:
            if (pt.x < o.max.x) b.min.x = pt.x;
            if (pt.y < o.max.y) b.min.y = pt.y;
            break;
        case kLeft:
            if (pt.x <= o.max.x) b.min.x = pt.x;
            break;
        case kMove: {
            const GLPoint d = pt - m_pressPoint;
            // Starting from the original box at each move applies the whole offset since the
            // press, so offsets do not add up from event to event.
            b = o;
            b.min.x += d.x;
            b.max.x += d.x;
            b.min.y += d.y;
            b.max.y += d.y;
            break;
        }
        default:
            break;
    }
    // A box squeezed to nothing would scale by zero (and arcs of radius 0
    // have no centre): each factor keeps at least one pixel of the box.
    double sx = std::max(b.Width() / o.Width(), PxX(1.0) / o.Width());
    // For a starting height of 100 at 0.1 units per pixel the factor stops at 0.001.
    double sy = std::max(b.Height() / o.Height(), PxY(1.0) / o.Height());
    if (m_activeGrip == kMove) {
        // Set exactly, since the shifted edges may round to a ratio slightly off 1.
        sx = sy = 1.0;
    } else if (m_activeGrip % 2 == 0) {
        // Corner grips keep the proportions and use the smaller factor: 1.5 and 1.2 give 1.2 both
        // ways.
        sx = sy = std::min(sx, sy);
    }
    m_scale.x = sx;
    m_scale.y = sy;
    BuildGrips(m_box);
}

void CSelectionBox::RotateDrag(const GLPoint& pt)
{
    const GLPoint c = RotationCentre();
    double a = std::atan2(pt.y - c.y, pt.x - c.x);
    // Counts the angle from where the rotation grip lies as seen from the pivot. Without a pivot
    // that grip is level with the box centre, at angle 0, so there is nothing to subtract.
    if (m_pivotOn) a -= std::atan2(m_grips[kRotate].y - m_pivot.y, m_grips[kRotate].x - m_pivot.x);
    if (m_accumAngle == kNoAngle) m_accumAngle = a;
    // The step since the last move is wrapped to half a turn either way before it is added, so the
    // total runs on through the jump of atan2: from 170 to -170 degrees the step is -340, wrapped
    // to 20, and the total becomes 190.
    double d = a - m_accumAngle;
    while (d > kPi) d -= 2.0 * kPi;
    while (d < -kPi) d += 2.0 * kPi;
    m_accumAngle += d;
    if (m_view && m_view->gridSnapIndex >= 1 && m_view->angleSnap > 0.0) {
        const double step = m_view->angleSnap * kPi / 180.0;
        const double r = std::fmod(std::fabs(m_accumAngle), step);
        // An angle up to about 3 degrees (0.052 radians) beyond a multiple of the step drops back
        // to it: with 5 degree steps 47 becomes 45, but 49 stays. Changing m_accumAngle loses
        // nothing, as the next move adds the difference to the pointer's actual angle.
        if (std::fabs(r) < 0.052) m_accumAngle += m_accumAngle < 0.0 ? r : -r;
    }
    m_rotation = m_accumAngle;
}

void CSelectionBox::OnLButtonUp(const GLPoint& pt)
{
    m_pressed = false;
    if (m_scalePending || m_rotating) {
        // ApplyTransform reads the two flags to know what to do, so they must still be set here.
        ApplyTransform();
        m_scalePending = false;
        m_rotating = false;
        Update(true);
    }
    if (m_pivotDrag) {
        m_pivotDrag = false;
        // A press and release within 2 pixels is a click and switches the pivot on or off; a
        // longer drag places it and switches it on.
        if (pt.Distance2D(m_pressPoint) < PxX(2.0)) {
            m_pivotOn = !m_pivotOn;
        } else {
            m_pivot = XY(pt.x, pt.y);
            m_pivotOn = true;
        }
        if (VCadGroup* g = GetCommonGroup()) {
            // Update takes the pivot of a common group from the group itself, so a change not
            // stored here would be lost at the next Update.
            g->pivotSet = m_pivotOn;
            g->pivot = m_pivot;
        }
        BuildGrips(m_box);
    }
    Publish();
}

// Carries the pending scaling or rotation over to the selected contours, their groups and linked
// groups, then measures the selection again. Holding Ctrl discards the drag: Update takes the box
// from the unchanged contours.
void CSelectionBox::ApplyTransform()
{
    if (ViewCtrlDown()) {
        m_scalePending = false;
        m_rotating = false;
        Update(true);
        SetFrameProgress(0, 0);
        return;
    }
    CDrawing* d = DocumentDrawing();
    if (!d || !g_pPlumoDoc) return;
    // Has to come before the first contour is changed, so that the undo state holds the old shape.
    if (m_scalePending || m_rotating) g_pPlumoDoc->SaveUndoState();
    const std::vector<VCadContour*> sel = d->GetSelectedContours(1);
    const bool bulk = sel.size() > 10;
    const BYTE savedBulk = g_bBulkEdit;
    if (bulk) g_bBulkEdit = 1;
    m_transformed.clear();
    // Several selected contours can share a group. This list lets its pivot be handled once
    // instead of once for each contour.
    auto transformed = [&](VCadGroup* g) {
        return std::find(m_transformed.begin(), m_transformed.end(), g) != m_transformed.end();
    };
    std::vector<VCadGroup*> rebuild;
    auto markRebuild = [&](VCadGroup* g) {
        if (std::find(rebuild.begin(), rebuild.end(), g) == rebuild.end()) rebuild.push_back(g);
    };
    const GLBounds o = m_origBox;
    const int range = static_cast<int>(sel.size());
    bool rotated = false;
    if (m_scalePending) {
        m_scalePending = false;
        // Takes a point from the starting box to the new one. If a box from x 10 to 20 has its
        // left edge dragged to 0, the factor is 2 and 10, 15 and 20 become 0, 10 and 20.
        auto map = [&](const GLPoint& p) {
            return XY((p.x - o.min.x) * m_scale.x + m_box.min.x,
                      (p.y - o.min.y) * m_scale.y + m_box.min.y);
        };
        const GLPoint pivot = map(m_pivot);
        // Just x and y are taken over, because z still says whether the pivot has been placed.
        m_pivot.x = pivot.x;
        m_pivot.y = pivot.y;
        const GLPoint factors(m_scale.x, m_scale.y, 1.0, 0.0);
        // Each group's bounds once its contours are all scaled, not once per
        // contour: a group of many contours made that quadratic.
        std::vector<VCadGroup*> touched;
        // The set answers quickly whether a group is known; the vector beside it keeps the order
        // of first contact.
        std::unordered_set<VCadGroup*> touchedSet;
        for (int i = 0; i < range; ++i) {
            SetFrameProgress(i, range);
            VCadContour* c = sel[i];
            c->Scale(o.min, m_box.min, factors, true, false);
            if (VCadGroup* g = Outermost(c)) {
                if (ShowsExtrudedSolid(g) && !g->photo) markRebuild(g);
                if (touchedSet.insert(g).second) touched.push_back(g);
            }
        }
        for (VCadGroup* g : touched) g->UpdateBounds();
        for (VCadContour* c : sel) {
            VCadGroup* g = Outermost(c);
            if (!g || transformed(g)) continue;
            m_transformed.push_back(g);
            const GLPoint p = map(g->pivot);
            g->pivot.x = p.x;
            g->pivot.y = p.y;
        }
    }
    if (m_rotating) {
        m_rotating = false;
        // Fixed before the loop, so all contours turn about the same point.
        const GLPoint centre = RotationCentre();
        for (int i = 0; i < range; ++i) {
            SetFrameProgress(i, range);
            VCadContour* c = sel[i];
            VCadGroup* g = Outermost(c);
            // Contours whose outermost group has its photo flag set are left out of the rotation.
            if (g && g->photo) continue;
            if (g && !transformed(g)) {
                m_transformed.push_back(g);
                // Stored before the pivot turns: PropagateLinkedRotation needs the old position to
                // work out how far linked groups are carried.
                m_previousPivot[g] = g->pivot;
                if (!g->pivot.IsNear(centre, 0.01))
                    g->pivot.Rotate(m_rotation * 180.0 / kPi, centre);
            }
            // The contour takes radians, whereas GLPoint::Rotate above is given degrees.
            c->Rotate(m_rotation, centre);
            if (m_rotation != 0.0) {
                rotated = true;
                if (g && ShowsExtrudedSolid(g)) markRebuild(g);
            }
        }
        if (m_singleGroup && rotated && !sel.empty()) {
            VCadGroup* g = Outermost(sel.front());
            if (g && !g->links.empty() && g->pivotSet) {
                // The loop above entered this group in the list, and PropagateLinkedRotation
                // returns at once for a group it finds there.
                m_transformed.clear();
                PropagateLinkedRotation(g, m_rotation, GLPoint(0.0, 0.0, 0.0, 0.0));
            }
        }
    }
    if (bulk) {
        // The indexes are made again outside the bulk edit: inside it they
        // took nothing in, and the turned contours could no longer be picked.
        g_bBulkEdit = savedBulk;
        // If the flag was already set on entry, a wider bulk edit is still going on and the reset
        // is not done here.
        if (!g_bBulkEdit) g_pPlumoDoc->OnResetAll();
    }
    Update(true);
    for (VCadGroup* g : d->GetSelectedGroups(1))
        if (std::find(rebuild.begin(), rebuild.end(), g) != rebuild.end()) g->RebuildSolid();
    SetFrameProgress(0, 0);
}

// Passes a rotation on to the groups linked to this one, and from them to their own links. The
// turn is in radians, and carry is the shift this group itself received. Groups entered in
// m_transformed are not visited again, so links that form a ring come to an end.
void CSelectionBox::PropagateLinkedRotation(VCadGroup* group, double turn, const GLPoint& carry)
{
    auto transformed = [&](VCadGroup* g) {
        return std::find(m_transformed.begin(), m_transformed.end(), g) != m_transformed.end();
    };
    if (group->links.empty() || transformed(group) || !g_pPlumoDoc) return;
    m_transformed.push_back(group);
    const auto prev = m_previousPivot.find(group);
    const GLPoint groupPrev = prev != m_previousPivot.end() ? prev->second : group->pivot;
    for (const GroupLink& link : group->links) {
        VCadGroup* t = g_pPlumoDoc->FindGroupByNameCrc(link.nameCrc);
        // Selected groups are passed over, as ApplyTransform has dealt with the selection itself.
        if (!t || t == group || t->selected || !t->pivotSet || transformed(t)) continue;
        if (!t->contours.empty() && t->contours.front()->selection == 1) continue;
        // The ratio works like a gear: a turn of 0.2 over a ratio of -0.5 turns the target by
        // -0.1.
        const double turnT = link.ratio * turn;
        GLPoint d(0.0, 0.0, 0.0, 0.0);
        if (link.pivotFlag) {
            // The target's pivot swings round the old pivot of this group. An offset of (10,0)
            // turned by 90 degrees becomes (0,10), so the shift is (-10,10) plus carry.
            const GLPoint v = XY(t->pivot.x - groupPrev.x, t->pivot.y - groupPrev.y);
            GLPoint r = v;
            r.Rotate(turn * 180.0 / kPi, GLPoint(0.0, 0.0, 0.0, 0.0));
            d = XY(r.x - v.x + carry.x, r.y - v.y + carry.y);
        }
        m_previousPivot[t] = t->pivot;
        t->pivot.x += d.x;
        t->pivot.y += d.y;
        for (VCadContour* c : t->contours) {
            // Scaling by 1 with a new origin is a plain shift. It must precede the rotation, which
            // uses the pivot already moved.
            if (link.pivotFlag)
                c->Scale(GLPoint(0.0, 0.0, 0.0, 0.0), d, GLPoint(1.0, 1.0, 1.0, 0.0), false, false);
            c->Rotate(turnT, t->pivot);
        }
        t->UpdateBounds();
        PropagateLinkedRotation(t, turnT, d);
    }
}

// Performs a keyboard-sized move, rotation or both by setting the state a drag would leave and
// calling ApplyTransform for each part.
void CSelectionBox::Nudge(const GLPoint& delta, bool rotateOnly, int steps)
{
    if (!rotateOnly) {
        m_box.min.x += delta.x;
        m_box.max.x += delta.x;
        m_box.min.y += delta.y;
        m_box.max.y += delta.y;
        BuildGrips(m_box);
        m_scalePending = true;
        m_activeGrip = kMove;
        m_scale = GLPoint(1.0, 1.0, 0.0, 0.0);
        ApplyTransform();
        m_scalePending = false;
        // With nothing selected Update leaves both boxes alone, so they are brought into step
        // here.
        m_origBox = m_box;
        InvalidateView();
        std::this_thread::yield();
    }
    if (steps != 0) {
        m_rotating = true;
        // Half the diagonal is the distance from centre to corner, so each step moves a corner by
        // about 5 pixels. For a 60 by 80 box it is 50; at 0.1 units per pixel a step is 0.5 /
        // 50.0005, about 0.01 radians. The small addend prevents a division by zero.
        const double r = m_origBox.Center().Distance2D(m_origBox.min);
        m_rotation = PxX(5.0) / (r + 0.0005) * steps;
        ApplyTransform();
        InvalidateView();
        std::this_thread::yield();
    }
    Publish();
}

// Toggles what lies inside the rectangle between press and cursor, drawn in either direction. An
// ungrouped contour needs one element fully inside, a group the boxes of all its contours.
void CSelectionBox::SelectInRect()
{
    CDrawing* d = DocumentDrawing();
    if (!d || !m_view) return;
    GLBounds r;
    const GLPoint a = m_view->pressPoint, b = m_view->cursorPoint;
    r.min = XY(std::min(a.x, b.x), std::min(a.y, b.y));
    r.max = XY(std::max(a.x, b.x), std::max(a.y, b.y));
    const double lo[2] = {r.min.x, r.min.y}, hi[2] = {r.max.x, r.max.y};
    const aabb::AABB q(lo, hi);
    const std::vector<ElementHit> hits = d->QueryBox(q);
    if (d->GetContourCount() > 0) {
        // A contour usually yields several hits; without this list a second one would undo the
        // first toggle.
        std::vector<VCadContour*> visited;
        auto seen = [&](VCadContour* c) {
            return std::find(visited.begin(), visited.end(), c) != visited.end();
        };
        for (const ElementHit& h : hits) {
            VCadObject* e = h.first;
            if (!e || !e->owner) continue;
            VCadContour* c = e->owner;
            if (seen(c) || !r.ContainsBox(e->box)) continue;
            if (VCadGroup* g = Outermost(c)) {
                const bool inside =
                    std::all_of(g->contours.begin(), g->contours.end(),
                                [&](VCadContour* m) { return r.ContainsBox(m->box); });
                if (!inside) continue;
                // The contour that was hit decides the new state for the whole group, so a partly
                // selected group becomes uniform.
                const int state = c->selection == 1 ? 0 : 1;
                g->selected = state;
                for (VCadContour* m : g->contours) {
                    m->selection = state;
                    visited.push_back(m);
                }
                if (!m_view->firstGroupSelected) {
                    m_view->firstGroupSelected = state != 0;
                    m_view->firstSelectedGroup = g;
                }
            } else {
                c->selection = c->selection == 1 ? 0 : 1;
                visited.push_back(c);
                if (c->selection == 0) {
                    m_view->lastDeselectedContour = c;
                } else if (!m_view->firstContourSelected) {
                    m_view->firstSelectedContour = c;
                    m_view->firstContourSelected = true;
                }
            }
        }
        for (CDrawing::refpnt& p : d->m_RefPoints)
            if (r.Contains(p.point)) p.selected = !p.selected;
    }
    m_box = r;
}

void CSelectionBox::PlacePivot(const GLPoint& pivot)
{
    m_pivot = XY(pivot.x, pivot.y);
    Update(true);
    // Set a second time because Update replaces it with the stored pivot when the selection has a
    // common group.
    m_pivot = XY(pivot.x, pivot.y);
    BuildGrips(m_box);
    Publish();
}

void CSelectionBox::Publish()
{
    if (!m_view) return;
    ViewDrawState& s = m_view->drawState;
    s.scaling = m_scalePending;
    s.rotating = m_rotating;
    s.rotationAngle = m_rotation;
    s.pivot = RotationCentre();
    s.pivotSet = m_pivotOn;
    s.startBox = m_origBox;
    s.currentBox = m_box;
    s.scaleFactors = GLPoint(m_scale.x, m_scale.y, 1.0, 0.0);
}

void CSelectionBox::Draw()
{
    if (m_grips.size() != kGripCount) return;
    // While turning, the square grips would still show the unturned box, so just the pivot and the
    // swept angle are drawn.
    if (m_rotating) {
        if (m_pivotOn) DrawRoundGrip(m_pivot, true, false);
        DrawRotationFeedback();
        return;
    }
    for (int i = 0; i <= kMove; ++i) DrawSquareGrip(m_grips[i]);
    DrawRoundGrip(m_grips[kPivot], m_pivotOn, false);
    DrawRoundGrip(m_grips[kRotate], true, true);
}

// Half sizes of 5 pixels give a 10 pixel square at each zoom. The pushed attributes bring the
// caller's colour and lighting back.
void CSelectionBox::DrawSquareGrip(const GLPoint& p)
{
    glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    const double hx = PxX(5.0), hy = PxY(5.0);
    glColor4d(0.1, 0.1, 0.2, 0.5);
    glBegin(GL_QUADS);
    glVertex2d(p.x - hx, p.y - hy);
    glVertex2d(p.x + hx, p.y - hy);
    glVertex2d(p.x + hx, p.y + hy);
    glVertex2d(p.x - hx, p.y + hy);
    glEnd();
    glColor4d(0.0, 0.0, 0.0, 0.5);
    glBegin(GL_LINE_LOOP);
    glVertex2d(p.x - hx, p.y - hy);
    glVertex2d(p.x + hx, p.y - hy);
    glVertex2d(p.x + hx, p.y + hy);
    glVertex2d(p.x - hx, p.y + hy);
    glEnd();
    glPopAttrib();
}

// Draws a ring from 2 to 8 pixels. Active takes precedence over selected: the rotation grip is
// blue, the pivot green when on and grey when off.
void CSelectionBox::DrawRoundGrip(const GLPoint& p, bool selected, bool active)
{
    GLUquadric* q = ViewQuadric();
    if (!q) return;
    if (active)
        glColor4d(0.2, 0.2, 0.9, 0.5);
    else if (selected)
        glColor4d(0.2, 0.8, 0.2, 0.8);
    else
        glColor4d(0.2, 0.2, 0.2, 0.5);
    glPushMatrix();
    glTranslated(p.x, p.y, 0.0);
    gluDisk(q, PxX(2.0), PxX(8.0), 20, 20);
    glPopMatrix();
}

void CSelectionBox::DrawRotationFeedback()
{
    const GLPoint c = RotationCentre();
    const GLPoint h = m_grips[kRotate];
    const double r = c.Distance2D(h);
    const double a0 = std::atan2(h.y - c.y, h.x - c.x);
    if (GLUquadric* q = ViewQuadric()) {
        glColor4d(1.0, 1.0, 0.0, 0.5);
        glPushMatrix();
        glTranslated(c.x, c.y, 0.0);
        // GLU measures disk angles clockwise from the y axis, hence 90 minus the start and the
        // negated sweep. A grip at angle 0 starts at 90, and a rotation of 30 degrees sweeps -30,
        // which is anticlockwise.
        gluPartialDisk(q, 0.75 * r, r, 20, 20, 90.0 - a0 * 180.0 / kPi, -m_rotation * 180.0 / kPi);
        glPopMatrix();
    }
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x1C47);
    glColor4d(0.0, 0.0, 0.0, 0.5);
    glBegin(GL_LINES);
    glVertex2d(c.x, c.y);
    // The dashed line ends where the rotation grip would be after the turn; the grip itself stays
    // at its starting place in m_grips.
    glVertex2d(c.x + r * std::cos(a0 + m_rotation), c.y + r * std::sin(a0 + m_rotation));
    glEnd();
    glPopAttrib();
}
