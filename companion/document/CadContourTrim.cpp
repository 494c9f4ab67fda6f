// The Trim tool's cuts carried out on the contour that owns the element.
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/PositionAlongObject.h"

namespace {
constexpr double kTwoPi = 2.0 * 3.141592653589793;
// A piece shorter than this is no piece.
constexpr double kShortest = 0.0001;

double PlaneLength(const VCadObject& line)
{
    return line.GetFirstPoint().Distance2D(line.GetLastPoint());
}
}  // namespace

void VCadContour::ApplyTrim(TrimRecord r, VCadObject*& first, VCadObject*& second)
{
    // The split methods hand back a new piece through this field, so it is cleared first: a cut
    // that makes none must not report the piece of an earlier trim.
    splitPiece = nullptr;
    first = r.object;
    second = nullptr;
    if (!first) return;
    // A circle has no end to move, so both end cuts go the way of cutBetween and use points[0] as
    // well as points[1].
    const bool circle = first->kind == VCadObject::circle;
    switch (r.mode) {
        case TrimRecord::cutBetween:
            SplitAt(r);
            break;
        case TrimRecord::moveStart:
        case TrimRecord::moveEnd:
            if (circle)
                SplitAt(r);
            else
                CutSpan(r, r.mode == TrimRecord::moveEnd);
            break;
        case TrimRecord::remove:
            RemoveObject(first);
            // RemoveObject has deleted the element; the null keeps the steps below from rebuilding
            // and filing it.
            first = nullptr;
            break;
        default:
            break;
    }
    CDrawing* d = drawing ? drawing : DocumentDrawing();
    if (first) {
        first->Rebuild();
        if (d) d->m_Intersector.AddObject(first);
    }
    second = splitPiece;
    if (second) {
        second->Rebuild();
        if (d) d->m_Intersector.AddObject(second);
    }
}

void VCadContour::SplitAt(const TrimRecord& r)
{
    switch (r.object->kind) {
        case VCadObject::line:
            SplitLine(r);
            break;
        case VCadObject::bezier:
            SplitBezier(r);
            break;
        case VCadObject::circle:
            SplitCircle(r);
            break;
        case VCadObject::arcKind:
            SplitArc(r);
            break;
        default:
            break;
    }
}

void VCadContour::SplitLine(const TrimRecord& r)
{
    VCadObject* l = r.object;
    // Saved before SetPoint overwrites it, because it becomes the end of the second piece. A line
    // from x 0 to 10 cut between 3 and 7 leaves 0 to 3 in l and 7 to 10 in n.
    const GLPoint end = l->GetLastPoint();
    l->SetPoint(1, r.points[0]);
    if (PlaneLength(*l) < kShortest) return;
    auto* n = new VCadObject;
    n->SetLine(r.points[1], end);
    // The cut reaches the old end, so l alone is left. The new line is not in the chain yet and
    // can be deleted directly; splitPiece stays null.
    if (PlaneLength(*n) < kShortest) {
        delete n;
        return;
    }
    InsertObjectAfter(n, l);
    CDrawing* d = drawing ? drawing : DocumentDrawing();
    if (d) {
        d->m_Intersector.AddObject(n);
        d->m_Intersector.AddObject(l);
    }
    splitPiece = n;
}

void VCadContour::SplitBezier(const TrimRecord& r)
{
    VCadObject* b = r.object;
    VCadObject* n = b->SplitBezierCopy(r.points[0], r.points[1]);
    InsertObjectAfter(n, b);
    splitPiece = n;
}

void VCadContour::SplitCircle(const TrimRecord& r)
{
    VCadObject* e = r.object;
    const GLPoint c = e->GetPoint(1);
    const double radius = e->arc.radius;
    // The position is a fraction of the full turn, so 0.25 becomes 90 degrees. Both angles are
    // taken while e is still a circle, which is why its kind changes last.
    const double a1 = kTwoPi * PositionAlongObject(r.points[0], *e);
    const double a2 = kTwoPi * PositionAlongObject(r.points[1], *e);
    const GLPoint p1(c.x + radius * std::cos(a1), c.y + radius * std::sin(a1));
    const GLPoint p2(c.x + radius * std::cos(a2), c.y + radius * std::sin(a2));
    // What is left runs from Q round to P: the part counter-clockwise from P
    // to Q is the one cut out.
    if (a2 > a1) {
        // With P at 90 and Q at 180 degrees, 360 - 180 + 90 leaves 270, run clockwise from P to Q.
        // In the other branch, P at 270 and Q at 90 leave 180, run counter-clockwise from Q to P.
        e->arc.sweep = kTwoPi - a2 + a1;
        e->SetPoint(0, p1);
        e->SetPoint(2, p2);
        e->arc.ccw = false;
    } else {
        e->arc.sweep = a1 - a2;
        e->SetPoint(0, p2);
        e->SetPoint(2, p1);
        e->arc.ccw = true;
    }
    e->kind = VCadObject::arcKind;
}

void VCadContour::SplitArc(const TrimRecord& r)
{
    VCadObject* a = r.object;
    auto* n = new VCadObject;
    n->kind = VCadObject::arcKind;
    n->keep = true;
    // Copied while the old arc still has its full extent: n needs the original end, which the
    // first MoveArcEnd below replaces in a.
    n->CopyPointsFrom(*a);
    n->owner = this;
    TrimRecord before = r;
    // MoveArcEnd reads only points[1], so the near side of the cut is put there for a, while n
    // starts at the record's own points[1]. An arc from 0 to 90 degrees cut between 30 and 60
    // leaves 0 to 30 and 60 to 90.
    before.points[1] = r.points[0];
    before.object = a;
    MoveArcEnd(before, true);
    TrimRecord after = r;
    after.object = n;
    MoveArcEnd(after, false);
    InsertObjectAfter(n, a);
    splitPiece = n;
}

// Only points[1] matters here; points[0] is ignored. Circles don't arrive from ApplyTrim, which
// sends them to SplitAt, and other kinds are left unchanged.
void VCadContour::CutSpan(const TrimRecord& r, bool atEnd)
{
    switch (r.object->kind) {
        case VCadObject::line:
            MoveLineEnd(r, atEnd);
            break;
        case VCadObject::bezier:
            if (atEnd)
                r.object->TrimBezierEnd(r.points[1]);
            else
                r.object->TrimBezierStart(r.points[1]);
            break;
        case VCadObject::arcKind:
            MoveArcEnd(r, atEnd);
            break;
        default:
            break;
    }
}

void VCadContour::MoveLineEnd(const TrimRecord& r, bool atEnd)
{
    r.object->SetPoint(atEnd ? 1 : 0, r.points[1]);
    r.object->Rebuild();
}

void VCadContour::MoveArcEnd(const TrimRecord& r, bool atEnd)
{
    VCadObject* a = r.object;
    // An arc's end is point 2, since point 1 is its centre. The sweep is worked out after the
    // point has moved and before the rebuild, so that neither uses the old end.
    a->SetPoint(atEnd ? 2 : 0, r.points[1]);
    a->arc.sweep = a->CalcSweep();
    a->Rebuild();
}
