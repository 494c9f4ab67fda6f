// The Trim tool: the preview of the cuts around the cursor and their commit.
#include <algorithm>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/Trimmer.h"

namespace {
constexpr double kNear = 0.01;
// Walks give up past these many records: a runaway chain stays a preview.
constexpr size_t kForwardLimit = 500;
// Counts all records in the list, the picked element's and the forward walk's included.
constexpr size_t kBackwardLimit = 1000;

// An element without a contour or drawing, or a null one, falls back to the document's drawing, so
// the result still has to be tested for null.
CDrawing* DrawingOf(const VCadObject* e)
{
    if (e && e->owner && e->owner->drawing) return e->owner->drawing;
    return DocumentDrawing();
}

// Copies a record onto its element for the drawing pass. Without points, as for elements that go
// as a whole, the element keeps whatever trimPoints it had.
void Mark(const TrimRecord& r, bool withPoints)
{
    r.object->trimMarked = true;
    r.object->trimMode = r.mode;
    if (!withPoints) return;
    r.object->trimPoints[0] = r.points[0];
    r.object->trimPoints[1] = r.points[1];
}
}  // namespace

std::vector<ElementHit>& CTrimmer::CollectCandidates(VCadObject* element,
                                                     std::vector<ElementHit>& candidates)
{
    // Emptied first, so that every early return hands back an empty list and no hits from an
    // earlier element.
    candidates.clear();
    CDrawing* drawing = DrawingOf(element);
    if (!element || !drawing) return candidates;
    const double lower[2] = {element->box.min.x, element->box.min.y};
    const double upper[2] = {element->box.max.x, element->box.max.y};
    // The query covers only the element's box, since a crossing has to lie inside it. The element
    // itself may be among the hits; TrimFindIntersections skips it.
    candidates = drawing->QueryBox(aabb::AABB(lower, upper));
    return candidates;
}

void CTrimmer::TrimContour(RefNode node)
{
    // Each call starts afresh, so a cursor on nothing usable leaves no records and ApplyTrims then
    // answers false.
    records.clear();
    VCadObject* e = node.element;
    if (!e || e->kind == VCadObject::none || e->GetPointCount() == 0) return;
    if (e->owner && !e->owner->groups.empty()) return;
    CDrawing* drawing = DrawingOf(e);
    if (!drawing) return;
    std::vector<ElementHit> candidates;
    if (CollectCandidates(e, candidates).empty()) return;

    const GLPoint g = node.point;
    const int part = node.partIndex;
    // Each walk goes on only on the side where the picked element was not stopped by a crossing.
    bool walkForward = true, walkBackward = true;
    const VCadObject* lastWalked = nullptr;
    const VCadObject* lastForward = nullptr;

    bool ahead = false, behind = false;
    GLPoint f = TrimFindIntersections(e, candidates, g, ahead, true, part, -1.0);
    GLPoint b = TrimFindIntersections(e, candidates, g, behind, false, part, -1.0);
    // A circle's positions start at its seam: nothing found up to the seam
    // means looking on from the other side of it.
    if (e->kind == VCadObject::circle) {
        // Ahead the search restarts at position 0, behind at position 1, the two sides of the same
        // point of the circle.
        if (f == e->GetFirstPoint())
            f = TrimFindIntersections(e, candidates, g, ahead, true, part, 0.0);
        if (b == e->GetFirstPoint())
            b = TrimFindIntersections(e, candidates, g, behind, false, part, 1.0);
    }
    if (ViewLeftShiftDown()) {
        ahead = true;
        f = g;
    }
    if (ViewRightShiftDown()) {
        behind = true;
        b = g;
    }

    TrimRecord r;
    r.object = e;
    // Only a crossing ahead: everything from the element's start to f goes, or the whole element
    // when f is its end. The cut is finished on that side, so only the walk backward goes on.
    if (ahead && !behind) {
        r.mode = TrimRecord::moveStart;
        r.points[0] = g;
        r.points[1] = f;
        if (f.IsNear(e->GetLastPoint(), kNear)) r.mode = TrimRecord::remove;
        walkForward = false;
    } else if (behind && !ahead) {
        // The mirror case: the part from b to the element's end goes, and the walk continues
        // forward.
        r.mode = TrimRecord::moveEnd;
        r.points[0] = g;
        r.points[1] = b;
        if (b.IsNear(e->GetFirstPoint(), kNear)) r.mode = TrimRecord::remove;
        walkBackward = false;
    } else if (ahead && behind) {
        r.mode = TrimRecord::cutBetween;
        r.points[0] = b;
        r.points[1] = f;
        walkForward = walkBackward = false;
        // A cut that reaches an end becomes a move of that end. On a line from 0 to 10 crossed at
        // 3 and 7, a pick at 5 cuts out 3 to 7; with b at 0 instead, the start moves to 7, which
        // points[1] already holds.
        if (b.IsNear(e->GetFirstPoint(), kNear)) r.mode = TrimRecord::moveStart;
        if (f.IsNear(e->GetLastPoint(), kNear)) {
            if (r.mode == TrimRecord::moveStart) {
                r.mode = TrimRecord::remove;
            } else {
                r.mode = TrimRecord::moveEnd;
                // moveEnd reads its target from points[1], so the crossing behind has to be put
                // there in place of f.
                r.points[1] = b;
            }
        }
    } else {
        // No crossing on either side: the element goes whole and both walks run.
        r.mode = TrimRecord::remove;
    }
    records.push_back(r);
    Mark(r, ahead || behind);

    if (ViewCtrlDown()) walkForward = walkBackward = false;

    for (const VCadObject* current = e; walkForward;) {
        const GLPoint end = current->GetLastPoint();
        VCadObject* next = nullptr;
        int nextPart = -1;
        for (const RefNode& hit : drawing->FindNearestWithId(end, nodeStart, true)) {
            VCadObject* n = hit.element;
            // Meeting e again means the walk has gone round a closed contour. lastWalked is the
            // element just left, which must not follow itself.
            if (!n || n->owner != current->owner || n == e || n == lastWalked) continue;
            if (n->GetPointCount() == 0 || !n->GetFirstPoint().IsNear(end, kNear)) continue;
            next = n;
            nextPart = hit.partIndex;
            break;
        }
        if (!next) break;
        CollectCandidates(next, candidates);
        bool found = false;
        // The search starts at the neighbour's start, the joint just crossed, and looks towards
        // its end.
        const GLPoint c = TrimFindIntersections(next, candidates, next->GetFirstPoint(), found,
                                                true, nextPart, -1.0);
        TrimRecord w;
        w.object = next;
        // Noted even when the walk stops here, so that the backward walk does not take the same
        // element again.
        lastForward = next;
        if (!found) {
            w.mode = TrimRecord::remove;
            records.push_back(w);
            if (records.size() > kForwardLimit) {
                // Clearing drops the picked element's record too, while the marks already set on
                // the elements remain.
                records.clear();
                break;
            }
            Mark(w, false);
            current = next;
            lastWalked = next;
            continue;
        }
        // A crossing at the neighbour's far end leaves nothing of it, so it is removed instead of
        // shortened.
        w.mode = c.IsNear(next->GetLastPoint(), kNear) ? TrimRecord::remove : TrimRecord::moveStart;
        w.points[0] = next->GetFirstPoint();
        w.points[1] = c;
        records.push_back(w);
        if (records.size() <= kForwardLimit) Mark(w, true);
        break;
    }

    for (const VCadObject* current = e; walkBackward;) {
        const GLPoint start = current->GetFirstPoint();
        VCadObject* prev = nullptr;
        int prevPart = -1;
        // The same walk the other way: it looks for an element that ends where the current one
        // starts.
        for (const RefNode& hit : drawing->FindNearestWithId(start, nodeEnd, true)) {
            VCadObject* n = hit.element;
            if (!n || n->owner != current->owner || n->GetPointCount() == 0) continue;
            if (!n->GetLastPoint().IsNear(start, kNear)) continue;
            prev = n;
            prevPart = hit.partIndex;
            break;
        }
        // In a closed contour the two walks can meet; coming upon the picked element or the
        // forward walk's last one ends this walk.
        if (!prev || prev == e || prev == lastWalked || prev == lastForward) break;
        CollectCandidates(prev, candidates);
        bool found = false;
        const GLPoint d = TrimFindIntersections(prev, candidates, prev->GetLastPoint(), found,
                                                false, prevPart, -1.0);
        TrimRecord w;
        w.object = prev;
        if (!found) {
            const bool listed =
                std::any_of(records.begin(), records.end(),
                            [prev](const TrimRecord& k) { return k.object == prev; });
            // An element already on the list must not be recorded for removal twice, which also
            // stops a walk going in circles.
            if (listed) break;
            w.mode = TrimRecord::remove;
            records.push_back(w);
            if (records.size() > kBackwardLimit) break;
            Mark(w, false);
            current = prev;
            lastWalked = prev;
            continue;
        }
        // Mirrors the forward walk: the neighbour's end moves back to the crossing, or the element
        // goes whole when the crossing is at its start.
        w.mode = d.IsNear(prev->GetFirstPoint(), kNear) ? TrimRecord::remove : TrimRecord::moveEnd;
        w.points[0] = prev->GetLastPoint();
        w.points[1] = d;
        records.push_back(w);
        if (records.size() <= kBackwardLimit) Mark(w, true);
        break;
    }
}

bool CTrimmer::ApplyTrims()
{
    if (records.empty()) return false;
    // Taken from the first record before any cut is made, and used for all of them.
    CDrawing* drawing = DrawingOf(records.front().object);
    VCadContour* last = nullptr;
    for (const TrimRecord& r : records) {
        last = r.object ? r.object->owner : nullptr;
        // The record is read-only here, so the change of mode is made on a copy.
        TrimRecord copy = r;
        // Both ends on the cursor (both Shift keys): the whole element goes.
        if (copy.mode == TrimRecord::cutBetween && copy.points[0] == copy.points[1])
            copy.mode = TrimRecord::remove;
        if (drawing) drawing->SplitContourAtTrimPoint(copy);
    }
    // The cuts may have taken the contour out of the drawing, so it is looked up again before
    // being committed. Only the last record's contour is committed; the walks stay within one
    // contour, so the records share it at the start.
    if (last && drawing && drawing->IndexOfContour(last) != -1 && g_pPlumoDoc)
        g_pPlumoDoc->CommitContour(last);
    // The records point at elements the cuts may have changed or removed, so they must not be used
    // a second time.
    records.clear();
    // With the last contour gone there is nothing left to trim, and the tool mode is cleared.
    if (drawing && drawing->GetContourCount() == 0) ClearDocumentToolMode();
    return true;
}
