// The fillet tool: the corner between two lines of an ungrouped contour,
// picked at the hovered line's nearer end, rounded by an arc of the view's
// fillet radius.
#include <cmath>
#include <numbers>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Corners this close to a straight line are left alone.
constexpr double kStraight = kPi - 0.05;

// Compares addresses, not shapes. The -1 for an element outside the contour must be caught before
// it is used as an index.
int IndexIn(const VCadContour* c, const VCadObject* e)
{
    for (int i = 0; i < c->GetCount(); ++i)
        if (c->GetObject(i) == e) return i;
    return -1;
}

// The angle between the legs at s, in [0, pi].
double CornerAngle(const GLPoint& p0, const GLPoint& s, const GLPoint& p2)
{
    // The difference of two atan2 values can fall outside the range, so it is folded back:
    // directions of 170 and -170 degrees differ by 340, which becomes 20.
    double a = std::atan2(p0.y - s.y, p0.x - s.x) - std::atan2(p2.y - s.y, p2.x - s.x);
    if (a < 0.0) a += 2.0 * kPi;
    if (a > kPi) a = 2.0 * kPi - a;
    return a;
}

// Unit vector from a to b, scaled in single precision.
GLPoint Towards(const GLPoint& a, const GLPoint& b, double t)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Coinciding points have no direction; returning a avoids a division by zero. A negative t
    // moves away from b, which MakeFillet uses to find the centre.
    if (len == 0.0) return a;
    const float ux = static_cast<float>(dx / len), uy = static_cast<float>(dy / len);
    const float ft = static_cast<float>(t);
    return GLPoint(a.x + static_cast<double>(ux * ft), a.y + static_cast<double>(uy * ft), 0.0,
                   0.0);
}

}  // namespace

bool CPlumoView::PickFilletCorner(const GLPoint& p)
{
    // Cleared first, so every refusal below leaves no corner for MakeFillet to use.
    filletFirst = filletSecond = nullptr;
    if (!nodePicked) return false;
    VCadObject* e = pickedNode.element;
    if (!e || e->kind != VCadObject::line || !e->owner || !e->owner->groups.empty()) return false;
    VCadContour* c = e->owner;
    const int i = IndexIn(c, e);
    const int n = c->GetCount();
    if (i < 0 || n < 2) return false;
    VCadObject* first = e;
    VCadObject* second = e;
    // The nearer end chooses the neighbour, so first always runs into the corner and second out of
    // it. The index wraps: with four elements, the one before 0 is (0 + 3) % 4 = 3.
    if (p.Distance2D(e->GetPoint(0)) < p.Distance2D(e->GetPoint(1)))
        first = c->GetObject((i + n - 1) % n);
    else
        second = c->GetObject((i + 1) % n);
    if (first == second || first->kind != VCadObject::line || second->kind != VCadObject::line)
        return false;
    // Consecutive lines meet only where the contour is joined.
    if (!first->GetPoint(1).IsNear(second->GetPoint(0), 0.01)) return false;
    first->lineLength = first->GetPoint(0).Distance2D(first->GetPoint(1));
    second->lineLength = second->GetPoint(0).Distance2D(second->GetPoint(1));
    const double angle = CornerAngle(first->GetPoint(0), first->GetPoint(1), second->GetPoint(1));
    if (angle > kStraight) return false;
    // Distance from the corner to where the arc touches each line: radius 5 at a right angle gives
    // 5 / tan(45°) = 5. Both lines must be longer than that.
    const double t = filletRadius / std::fabs(std::tan(angle / 2.0));
    if (!(t < first->lineLength && t < second->lineLength)) return false;
    filletFirst = first;
    filletSecond = second;
    return true;
}

bool CPlumoView::MakeFillet()
{
    VCadObject* first = filletFirst;
    VCadObject* second = filletSecond;
    if (!first || !second || !first->owner || first->owner != second->owner) return false;
    VCadContour* c = first->owner;
    const int i = IndexIn(c, first), j = IndexIn(c, second);
    // The contour may have changed since the corner was picked, so the lines must still follow one
    // another.
    if (i < 0 || j != (i + 1) % c->GetCount()) return false;
    const GLPoint p0 = first->GetPoint(0), s = first->GetPoint(1), p2 = second->GetPoint(1);
    const double angle = CornerAngle(p0, s, p2);
    if (angle > kStraight) return false;
    const double r = filletRadius;
    const double t = r / std::fabs(std::tan(angle / 2.0));
    const double h = std::sqrt(r * r + t * t);
    const GLPoint t1 = Towards(s, p0, t), t2 = Towards(s, p2, t);
    auto sq = [](const GLPoint& a, const GLPoint& b) {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    };
    if (!(sq(s, p0) > sq(t1, s)) || !(sq(s, p2) > sq(t2, s))) return false;
    // Mid points away from the inside of the corner, hence the negative distance. With s (0,0), t1
    // (5,0) and t2 (0,5), mid is (-5,-5), h is 7.07 and the centre lands on (5,5).
    const GLPoint mid(2.0 * s.x - t1.x - t2.x, 2.0 * s.y - t1.y - t2.y, 0.0, 0.0);
    const GLPoint centre = Towards(s, GLPoint(s.x + mid.x, s.y + mid.y, 0.0, 0.0), -h);
    const double sweep = CornerAngle(t1, centre, t2);
    const double start = std::atan2(t1.y - centre.y, t1.x - centre.x);
    // CornerAngle has no sign, so a counterclockwise turn is tried. In the example above it ends
    // at (10,5) instead of (0,5), so the arc runs clockwise.
    const GLPoint end(centre.x + r * std::cos(start + sweep),
                      centre.y + r * std::sin(start + sweep), 0.0, 0.0);
    const bool ccw = end.IsNear(t2, 0.01);
    // One undo step per fillet, so that Undo takes back just this corner.
    if (g_pPlumoDoc) g_pPlumoDoc->SaveUndoState();
    auto* arc = new VCadObject;
    arc->SetArc(t1, centre, t2, sweep, ccw);
    // Both lines are cut back to the touching points before the arc goes between them, so the
    // contour stays joined.
    first->SetEndPoint(t1);
    second->SetStartPoint(t2);
    c->InsertObjectAfter(arc, first);
    c->Rebuild(true);
    filletFirst = filletSecond = nullptr;
    InvalidateOnce(true);
    return true;
}
