// Greedy chaining: each step places the remaining piece whose end lies
// nearest to the chain's start or end.
#include "older/pocket/PocketChain.h"

#include <cmath>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketPolyline.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

// Orders pieces by nearest ends, and builds, cuts and takes apart polyline elements. The chaining
// sees its pieces only through two callbacks that answer a start and an end point, and it moves
// list nodes while the items themselves stay untouched. A polyline element pairs a vertex geometry
// with a parameter range and a box, so an append changes the geometry first and then lets Grown
// extend the other two. PocketChainToPolyline and PocketChainToPolylines use both parts: they
// reorder the caller's list in place, then append its elements in that order.
PocketList* PocketChainNearest(PocketList* list, PocketEndFunction start, PocketEndFunction end,
                               int forwardOnly, PocketList* out, double* widestGap, void** before,
                               void** after)
{
    if (widestGap) *widestGap = 0.0;
    if (before) *before = nullptr;
    if (after) *after = nullptr;
    if (!list || !start || !end) return nullptr;
    const bool madeOut = out == nullptr;
    if (madeOut) out = PocketNewList();
    if (!out) return nullptr;
    PocketList* work = list;
    // When the result is wanted in the input list itself, the nodes are parked in a work list
    // first, so the chain can be built up in the emptied original.
    const bool madeWork = out == list;
    if (madeWork) {
        work = PocketNewList();
        if (!work) return nullptr;
        PocketListConcat(work, list);
    }
    if (work->head) {
        // The nodes move from the work list to the output: nothing to allocate.
        void* first = work->head->item;
        PocketListMoveRange(work, work->head, work->head->next, out);
        PocketPoint S, E;
        // The first piece seeds the chain in its given direction; from here on S and E are the
        // chain's two open ends.
        start(first, &S);
        end(first, &E);
        void* previous = first;
        double widest = 0.0;
        while (work->head) {
            PocketNode* best = nullptr;
            double bestDistance = 0.0;
            bool append = true;
            PocketPoint next = {0.0, 0.0};
            for (PocketNode* n = work->head; n; n = n->next) {
                PocketPoint s, e;
                start(n->item, &s);
                end(n->item, &e);
                struct Try {
                    double d;
                    bool append;
                    PocketPoint next;
                };
                // The first two tries keep the piece's direction, the last two need it turned,
                // which is why forwardOnly stops after two. With S (0,0), E (10,0) and a piece
                // from (20,0) to (11,0) the distances are 10, 11, 1 and 20: the piece goes behind
                // E turned round, and E becomes (20,0). The turn is not recorded anywhere, so the
                // caller has to find it from the points.
                const Try tries[4] = {{PocketDistance(&E, &s), true, e},
                                      {PocketDistance(&S, &e), false, s},
                                      {PocketDistance(&E, &e), true, s},
                                      {PocketDistance(&S, &s), false, e}};
                for (int k = 0; k < (forwardOnly ? 2 : 4); ++k) {
                    // The comparison is strict, so on equal distances the earlier node and the
                    // earlier try win.
                    if (!best || tries[k].d < bestDistance) {
                        best = n;
                        bestDistance = tries[k].d;
                        append = tries[k].append;
                        next = tries[k].next;
                    }
                }
            }
            void* item = best->item;
            PocketListMoveRange(work, best, best->next, out);
            if (append) {
                E = next;
            } else {
                // The move above put the node at the tail of out, so a piece for the front is
                // shifted from there.
                PocketListMoveToHead(out, out->tail);
                S = next;
            }
            // The widest gap starts at 0 and must be exceeded, so before and after stay null when
            // all pieces touch exactly.
            if (bestDistance > widest) {
                widest = bestDistance;
                if (before) *before = previous;
                if (after) *after = item;
            }
            previous = item;
        }
        if (widestGap) *widestGap = widest;
    }
    if (madeWork) PocketDeleteList(work);
    return out;
}

PocketList* PocketChain(PocketList* list, PocketEndFunction start, PocketEndFunction end,
                        int forwardOnly, PocketList* out)
{
    return PocketChainNearest(list, start, end, forwardOnly, out, nullptr, nullptr, nullptr);
}

// Chains a shallow copy with turning allowed, so the caller's list keeps its order while before
// and after still point to its own items.
double PocketChainWidestGap(const PocketList* list, PocketEndFunction start, PocketEndFunction end,
                            void** before, void** after)
{
    PocketList* copy = PocketListShallowCopy(list);
    if (!copy) return 0.0;
    double gap = 0.0;
    // On success the chain is the copy itself; on failure the copy is intact.
    PocketChainNearest(copy, start, end, 0, copy, &gap, before, after);
    PocketDeleteList(copy);
    return gap;
}

}  // namespace tessarina

// ---- polyline elements -------------------------------------------------------------------

namespace tessarina {

namespace {

// Null stands for a missing element as well as for another kind; the append functions hand the
// result on to the geometry call without a test of their own.
PocketPolylineGeom* GeomOf(const PocketElement* e)
{
    return e && e->kind == PocketKindPolyline ? static_cast<PocketPolylineGeom*>(e->geometry)
                                              : nullptr;
}

// The end knot is the index of the last span: 4 vertices give an end of 3.0 in knot 2. A single
// vertex gives 0.0 and knot -1, which marks that there is no span yet.
void SetCount(PocketElement* e, int n)
{
    e->start = {0.0, 0};
    e->end = {n - 1.0, n - 2};
}

// After an append: one vertex more, and the box grows by the new span.
PocketElement* Grown(PocketElement* e, bool byPoint)
{
    // The end is stepped rather than recounted, so it must have stood on the last vertex before
    // the append.
    e->end.t += 1.0;
    e->end.knot += 1;
    PocketPolylineGeom* g = GeomOf(e);
    if (byPoint) {
        PocketPoint p;
        if (PocketPolylineGeomLastPoint(g, &p)) PocketBoxAddPoint(&e->box, &p);
    } else {
        // An arc can reach beyond its two end points, so the box has to take in the whole span and
        // not just the new vertex.
        PocketPolylineGeomLastSpanBox(g, &e->box);
    }
    return e;
}

// Fits the element call to PocketEndFunction; the cast holds only for lists whose items are
// elements.
void StartOfElement(void* item, PocketPoint* out)
{
    PocketElementStartPoint(static_cast<PocketElement*>(item), out);
}

void EndOfElement(void* item, PocketPoint* out)
{
    PocketElementEndPoint(static_cast<PocketElement*>(item), out);
}

}  // namespace

// The range follows the count the geometry reports. The box is not set here, so the caller sets it
// once the vertices have their positions, as PocketPolylineStartAt does.
PocketElement* PocketNewPolylineElement(int capacity, int count)
{
    PocketElement* e = PocketNewElement();
    if (!e) return nullptr;
    PocketPolylineGeom* g = PocketPolylineGeomNew(capacity, count);
    if (!g) {
        PocketFreeElement(e);
        return nullptr;
    }
    e->kind = PocketKindPolyline;
    e->geometry = g;
    SetCount(e, g->main.count);
    return e;
}

PocketElement* PocketPolylineFromPoints(const PocketPoint* points, int n)
{
    if (!points || n <= 0) return nullptr;
    PocketElement* e = PocketNewElement();
    if (!e) return nullptr;
    PocketPolylineGeom* g = PocketPolylineGeomFromPoints(points, n);
    if (!g) {
        PocketFreeElement(e);
        return nullptr;
    }
    e->kind = PocketKindPolyline;
    e->geometry = g;
    SetCount(e, n);
    // One point has no span to take a box from, so the box is made from the point itself.
    if (n == 1) {
        PocketBoxFromPoint(&e->box, &points[0]);
    } else {
        PocketElementUpdateBox(e);
    }
    return e;
}

PocketElement* PocketPolylineStartAt(const PocketPoint* point, int capacity)
{
    if (!point) return nullptr;
    // The first vertex is stored at once, so the capacity is raised to at least 1.
    PocketElement* e = PocketNewPolylineElement(capacity < 1 ? 1 : capacity, 1);
    if (!e) return nullptr;
    PocketPolylineGeomSetFirstPoint(GeomOf(e), point);
    PocketBoxFromPoint(&e->box, point);
    return e;
}

PocketElement* PocketPolylineStart(const PocketPoint* point)
{
    return PocketPolylineStartAt(point, 10);
}

// Like the other appends, this answers e itself, not a new element. A null means the geometry
// refused; range and box are then unchanged, and e still belongs to the caller.
PocketElement* PocketPolylineAppendThrough(PocketElement* e, const PocketPoint* through,
                                           const PocketPoint* end)
{
    return PocketPolylineGeomArcThrough(GeomOf(e), through, end) ? Grown(e, false) : nullptr;
}

PocketElement* PocketPolylineAppendAround(PocketElement* e, const PocketPoint* centre,
                                          const PocketPoint* end)
{
    return PocketPolylineGeomArcAround(GeomOf(e), centre, end) ? Grown(e, false) : nullptr;
}

PocketElement* PocketPolylineAppendTangentArc(PocketElement* e, const PocketPoint* end)
{
    return PocketPolylineGeomTangentArcTo(GeomOf(e), end) ? Grown(e, false) : nullptr;
}

PocketElement* PocketPolylineAppendWithTangent(PocketElement* e, const PocketPoint* end,
                                               const PocketPoint* tangent)
{
    return PocketPolylineGeomArcWithTangent(GeomOf(e), end, tangent) ? Grown(e, false) : nullptr;
}

PocketElement* PocketPolylineAppendLine(PocketElement* e, const PocketPoint* point)
{
    return PocketPolylineGeomLineTo(GeomOf(e), point) ? Grown(e, true) : nullptr;
}

PocketElement* PocketPolylineAppendTangentLine(PocketElement* e, const PocketPoint* point)
{
    return PocketPolylineGeomExtendTo(GeomOf(e), point) ? Grown(e, false) : nullptr;
}

// The range shrinks by one vertex even when the geometry call answers null, so a null does not
// prove that e is unchanged. The box is not reduced and may be larger than the remaining spans
// need.
PocketElement* PocketPolylineRemoveLast(PocketElement* e)
{
    PocketPolylineGeom* g = GeomOf(e);
    if (!g || PocketPolylineGeomVertexTotal(g) == 0) return nullptr;
    const bool left = PocketPolylineGeomRemoveLast(g) != nullptr;
    e->end.t -= 1.0;
    e->end.knot -= 1;
    return left ? e : nullptr;
}

// The closing line joins two vertices that are already inside the box, so only the range grows.
PocketElement* PocketPolylineCloseElement(PocketElement* e)
{
    PocketPolylineGeom* g = GeomOf(e);
    if (!g || !PocketPolylineGeomCloseWithLine(g)) return nullptr;
    e->end.t += 1.0;
    e->end.knot += 1;
    return e;
}

PocketElement* PocketPolylineAppendSpan(PocketElement* e, const PocketPoint* start,
                                        const PocketPoint* end, double bulge, double tolerance)
{
    return PocketPolylineGeomConnect(GeomOf(e), start, end, bulge, tolerance) ? Grown(e, false)
                                                                              : nullptr;
}

// Only the element's span is read: the element stays with the caller, and its tag is not carried
// over.
PocketElement* PocketPolylineAppendElement(PocketElement* e, const PocketElement* element,
                                           double tolerance)
{
    PocketPoint s, t;
    double w = 0.0;
    if (!GeomOf(e) || !PocketElementSpan(element, &s, &t, &w)) return nullptr;
    return PocketPolylineAppendSpan(e, &s, &t, w, tolerance);
}

int PocketPolylineVertexCount(const PocketElement* e)
{
    return PocketPolylineGeomVertexTotal(GeomOf(e));
}

int PocketPolylineSpanAt(const PocketElement* e, int i, PocketPoint* start, PocketPoint* end,
                         double* bulge)
{
    return PocketPolylineGeomSpan(GeomOf(e), i, start, end, bulge);
}

// Two answers are kept apart: the return value says whether span i exists, and ok passes on what
// PocketArcGeomInfo answered for it. The index counts from the first vertex, so 4 vertices allow 0
// to 2 whatever the element's start is.
int PocketPolylineSpanInfo(const PocketElement* e, int i, int* ok, PocketPoint* centre,
                           PocketPoint* end, double* radius, double* startAngle, double* sweep,
                           int* sense)
{
    PocketPolylineGeom* g = GeomOf(e);
    PocketArcGeom span = {};
    if (!g || i < 0 || i > PocketPolylineGeomVertexTotal(g) - 2 ||
        !PocketPolylineGeomSpan(g, i, &span.p0, &span.p1, &span.bulge)) {
        return 0;
    }
    const int info = PocketArcGeomInfo(&span, end, centre, radius, startAngle, sweep, sense);
    if (ok) *ok = info;
    return 1;
}

// A null from or to means the element's present start or end.
PocketElement* PocketPolylineTrimToRange(PocketElement* e, const double* from, const double* to)
{
    PocketPolylineGeom* g = GeomOf(e);
    if (!g) return nullptr;
    PocketPolylineGeom* cut =
        PocketPolylineGeomRange(g, from ? *from : e->start.t, to ? *to : e->end.t);
    if (!cut) return nullptr;
    // The old geometry goes only after the cut has succeeded, so a failure leaves e as it was. The
    // range then starts again at 0, and parameters taken before the trim no longer fit.
    PocketPolylineGeomFree(g);
    e->geometry = cut;
    SetCount(e, PocketPolylineGeomVertexTotal(cut));
    return e;
}

PocketElement* PocketPolylineSpanElement(const PocketElement* e, int i)
{
    PocketPolylineGeom* g = GeomOf(e);
    if (!g || i < 0) return nullptr;
    // Here i counts from the span that holds the element's start, unlike in
    // PocketPolylineSpanInfo. With start knot 1 and end knot 3, i may be 0 to 2; a lone vertex
    // with end knot -1 gives null at once.
    const int k = e->start.knot + i;
    if (k > e->end.knot) return nullptr;
    PocketPoint s, t;
    double w = 0.0;
    if (!PocketPolylineGeomSpan(g, k, &s, &t, &w)) return nullptr;
    const bool line = std::fabs(w) <= PocketScale;
    PocketElement* out = line ? PocketNewLine(&s, &t) : PocketNewArcBulge(&s, &t, w);
    if (!out) return nullptr;
    // Only the used part of the first and last span; the box stays the span's.
    if (k == e->start.knot) out->start.t = e->start.t - e->start.knot;
    // An end at 3.25 in knot 3 becomes 0.25 on the last span; a whole polyline ending at 3.0 in
    // knot 2 gives 1.
    if (k == e->end.knot) {
        out->end.t = e->end.t - e->end.knot;
        if (line && out->end.t < 1.0 - PocketScale) out->end.knot = 1;
    }
    return out;
}

// Appends new elements and leaves e unchanged. The loop has no count: it ends at the first index
// that gives no span, and an append failure also ends it with the spans gathered so far.
PocketList* PocketPolylineExplode(const PocketElement* e, PocketList* list)
{
    if (!GeomOf(e)) return list;
    if (!list) list = PocketNewList();
    if (!list) return nullptr;
    for (int i = 0;; ++i) {
        PocketElement* span = PocketPolylineSpanElement(e, i);
        if (!span) break;
        if (!PocketListAppend(list, span)) {
            PocketFreeElement(span);
            break;
        }
    }
    return list;
}

// The chaining runs forward only, because each element is appended from its own start to its own
// end. The elements stay in the caller's list, now reordered.
PocketElement* PocketChainToPolyline(PocketList* elements, double tolerance)
{
    if (!elements || !elements->head) return nullptr;
    if (!PocketChain(elements, StartOfElement, EndOfElement, 1, elements)) return nullptr;
    PocketPoint first;
    if (!PocketElementStartPoint(static_cast<PocketElement*>(elements->head->item), &first)) {
        return nullptr;
    }
    PocketElement* polyline = PocketPolylineStart(&first);
    if (!polyline) return nullptr;
    for (PocketNode* n = elements->head; n; n = n->next) {
        if (!PocketPolylineAppendElement(polyline, static_cast<PocketElement*>(n->item),
                                         tolerance)) {
            break;
        }
    }
    return polyline;
}

PocketList* PocketChainToPolylines(PocketList* elements, double tolerance, PocketList* result)
{
    if (!elements) return result;
    if (!result) result = PocketNewList();
    if (!result || !elements->head) return result;
    if (!PocketChain(elements, StartOfElement, EndOfElement, 1, elements)) return result;
    PocketElement* current = nullptr;
    for (PocketNode* n = elements->head; n; n = n->next) {
        auto* e = static_cast<PocketElement*>(n->item);
        // With A and B touching and C lying apart, A and B share the first polyline and C is
        // refused here, so it opens a second one.
        if (current && PocketPolylineAppendElement(current, e, tolerance)) continue;
        // Until the result list has taken it, current belongs to this function and must be freed
        // on failure.
        if (current && !PocketListAppend(result, current)) {
            PocketFreeElement(current);
            return result;
        }
        // A break in the chain: the refused element starts a new polyline.
        PocketPoint start;
        current = PocketElementStartPoint(e, &start) ? PocketPolylineStart(&start) : nullptr;
        if (!current) return result;
        PocketPolylineAppendElement(current, e, tolerance);
    }
    if (current && !PocketListAppend(result, current)) PocketFreeElement(current);
    return result;
}

}  // namespace tessarina
