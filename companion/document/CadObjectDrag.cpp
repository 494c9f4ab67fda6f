// Key points of a selected element dragged in the editing view. The view
// rebuilds the element after each step; neighbours of the contour follow
// the moved ends.
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/PlumoServices.h"

namespace {
constexpr double kNear = 0.01;

// Ends may not come closer than five screen pixels.
double MinimumLength()
{
    return 5.0 * ViewUnitsPerPixel();
}

double PlaneAngle(const GLPoint& v)
{
    return std::atan2(v.y, v.x);
}

// h turned by da about the centre and pushed out by dl.
GLPoint TurnAbout(const GLPoint& centre, const GLPoint& h, double dl, double da)
{
    const double r = h.Distance2D(centre) + dl;
    const double a = PlaneAngle(h - centre) + da;
    return GLPoint(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
}
}  // namespace

void VCadObject::DragLineNode(GLPoint d, RefNode node)
{
    if (GetPointCount() < 2) return;
    if (node.point.IsNear(GetFirstPoint(), kNear)) {
        if ((d - GetLastPoint()).Length() > MinimumLength()) SetPoint(0, d);
        if (owner) owner->MatchNeighbourEnd(this, false);
    }
    if (node.point.IsNear(GetLastPoint(), kNear)) {
        if ((d - GetFirstPoint()).Length() > MinimumLength()) SetPoint(1, d);
        if (owner) owner->MatchNeighbourEnd(this, true);
    }
}

void VCadObject::DragArcNode(GLPoint d, RefNode node)
{
    if (GetPointCount() < 3) return;
    // The sweep and direction stay; the centre follows the ends.
    if (node.point.IsNear(GetFirstPoint(), kNear) &&
        (d - GetLastPoint()).Length() > MinimumLength()) {
        SetStartPoint(d);
        if (owner) owner->MatchNeighbourEnd(this, false);
    }
    if (node.point.IsNear(GetLastPoint(), kNear) &&
        (d - GetFirstPoint()).Length() > MinimumLength()) {
        SetEndPoint(d);
        if (owner) owner->MatchNeighbourEnd(this, true);
    }
}

void VCadObject::DragHandle(GLPoint d, RefNode node)
{
    switch (node.type) {
        case nodeHandle:
            MoveBezierHandle(node, d);
            break;
        case nodeJoint:
            MoveBezierJoint(node, d);
            break;
        case nodeSplineNode:
            TurnBezierNode(node, d);
            break;
        default:
            break;
    }
}

void VCadObject::MoveBezierHandle(const RefNode& node, const GLPoint& d)
{
    // Point 0 is an end, never a handle.
    for (int i = 1; i < GetPointCount(); ++i) {
        if (!GetPoint(i).IsNear(node.point, kNear)) continue;
        SetPoint(i, d);
        SyncSpline();
        InvalidateView();
        return;
    }
}

void VCadObject::MoveBezierJoint(const RefNode& node, const GLPoint& d)
{
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        if (!GetPoint(i).IsNear(node.point, kNear)) continue;
        const GLPoint delta = d - GetPoint(i);
        SetPoint(i, d);
        if (i > 0) points[static_cast<size_t>(i - 1)].point += delta;
        if (i < count - 1) points[static_cast<size_t>(i + 1)].point += delta;
        if (owner && i == 0) owner->MatchNeighbourEnd(this, false);
        if (owner && i == count - 1) owner->MatchNeighbourEnd(this, true);
        SyncSpline();
        InvalidateView();
        return;
    }
}

void VCadObject::TurnBezierNode(const RefNode& node, const GLPoint& d)
{
    int k = -1;
    for (int i = 0; i < spline.GetNodeCount() && k < 0; ++i)
        if (spline.GetNode(i).m_Marker.IsNear(node.point, kNear)) k = i;
    // Turning is measured from the nodes as the drag found them.
    if (k < 0 || k >= spline.GetSavedNodeCount()) return;
    const BezierNode s = spline.GetSavedNode(k);
    if (s.m_nNext >= GetPointCount()) return;
    const GLPoint a = GetPoint(spline.GetNode(k).m_nIndex);
    const double da = PlaneAngle(d - a) - PlaneAngle(s.m_Marker - a);
    const double dl = (d - a).Length() - s.m_dHandleLength;
    SetPoint(s.m_nPrev, TurnAbout(a, s.m_PrevHandle, dl, da));
    SetPoint(s.m_nNext, TurnAbout(a, s.m_NextHandle, dl, da));
    spline.SetNodeMarker(k, d);
    if (ViewCtrlDown()) RotateHandles(k, dl, da);
    SyncSpline();
    spline.SetNodeMarker(k, d);
    InvalidateView();
}

void VCadObject::RotateHandles(int skip, double dl, double da)
{
    for (int i = 0; i < spline.GetSavedNodeCount(); ++i) {
        if (i == skip) continue;
        const BezierNode s = spline.GetSavedNode(i);
        // Saved before points were taken away: those handles are gone.
        if (s.m_nNext >= GetPointCount()) continue;
        SetPoint(s.m_nPrev, TurnAbout(s.m_Marker, s.m_PrevHandle, dl, da));
        SetPoint(s.m_nNext, TurnAbout(s.m_Marker, s.m_NextHandle, dl, da));
    }
}
