// The second half of the offset stage: crossings of the offset runs as marks,
// their validity against the input contour, and the assembly of the valid
// stretches into result contours.
#include "older/pocket/PocketOffsetAssemble.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketCleanup.h"
#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketIntersect.h"
#include "older/pocket/PocketLocate.h"
#include "older/pocket/PocketOffsetRaw.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

// Turns the raw offset runs of a contour into finished result contours. PocketOffsetContour drives
// it: runs are built, bridged where edge distances differ, marked at their crossings, and the
// valid stretches between marks are copied and chained. Marking and assembly work through a Runs
// index that is a snapshot, so a run's edge list must not change while an index is in use. Marks
// hang on their run in travel order, and their flags say which side is kept.
// PocketIsValidOffsetPoint settles the sides that a crossing's own geometry leaves open, by
// comparing a sample point with the input contour.
int PocketIsValidOffsetPoint(const PocketContour* c, double d, const PocketOffsetSpec* spec,
                             const PocketPoint* p)
{
    if (!c || !p) return 0;
    PocketNearest nearest;
    // Without a nearest point there is nothing to contradict the offset, so the point counts as
    // valid.
    if (!PocketNearestOnContour(c, p, 1, &nearest, nullptr)) return 1;
    const PocketPoint& n = nearest.point;
    PocketPoint t = {0.0, 0.0};
    PocketEdgeTangentAt(nearest.edge, &nearest.param, &t);
    PocketNormalize(&t, &t);
    // The expected point lies to the right of travel: for a tangent of (1, 0) and a distance of 2
    // it is (n.x, n.y - 2), and a negative distance puts it on the left. The distance is asked for
    // the nearest edge, so an edge with its own distance is judged by that one.
    const double dist = PocketEdgeOffsetDistance(spec, nearest.edge, d);
    const PocketPoint q = {n.x + dist * t.y, n.y - dist * t.x};
    if (std::fabs(q.x - p->x) <= PocketEpsilon && std::fabs(q.y - p->y) <= PocketEpsilon) return 1;
    PocketPoint s, e;
    const PocketElement* el = nearest.edge->element;
    const bool atStart = PocketElementStartPoint(el, &s) && std::fabs(s.x - n.x) <= PocketEpsilon &&
                         std::fabs(s.y - n.y) <= PocketEpsilon;
    const bool atEnd = PocketElementEndPoint(el, &e) && std::fabs(e.x - n.x) <= PocketEpsilon &&
                       std::fabs(e.y - n.y) <= PocketEpsilon;
    // Inside an element the normal is definite, so a mismatch above is final. This also rejects a
    // point at the right distance on the wrong side.
    if (!atStart && !atEnd) return 0;
    // At a vertex the offset runs round it: only the distance counts.
    const double r = std::hypot(p->x - n.x, p->y - n.y);
    return std::fabs(std::fabs(dist) - r) <= PocketScale ? 1 : 0;
}

namespace {

double Dist(const PocketPoint& a, const PocketPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Positive when b points to the left of a: (1, 0) and (0, 1) give 1. For unit tangents it is the
// sine of the turn from a to b, so values near zero mean parallel or opposed.
double Cross(const PocketPoint& a, const PocketPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

double Dot(const PocketPoint& a, const PocketPoint& b)
{
    return a.x * b.x + a.y * b.y;
}

// Params follow the element's own direction, not the edge's. An edge of direction 1 is entered at
// the element's start, and a reversed one at the element's end; To mirrors this.
PocketParam From(const PocketEdge* e)
{
    return e->direction == 1 ? e->element->start : e->element->end;
}

PocketParam To(const PocketEdge* e)
{
    return e->direction == 1 ? e->element->end : e->element->start;
}

// The parameter in the travel direction, for ordering.
double Along(const PocketEdge* e, const PocketParam& p)
{
    // On a reversed edge t falls along the travel. A mark at 0.8 is reached before one at 0.3, and
    // negated they sort that way: -0.8 < -0.3.
    return e->direction == -1 ? -p.t : p.t;
}

PocketPoint PointAt(const PocketEdge* e, const PocketParam& p)
{
    PocketPoint out = {0.0, 0.0};
    PocketElementPointAt(e->element, &p, &out);
    return out;
}

PocketPoint StartOf(const PocketEdge* e)
{
    PocketPoint p = {0.0, 0.0};
    PocketElementStart(e, &p);
    return p;
}

PocketPoint EndOf(const PocketEdge* e)
{
    PocketPoint p = {0.0, 0.0};
    PocketElementEnd(e, &p);
    return p;
}

// The values t and knot are averaged separately, so the pair need not name a proper position on
// the element until it has been normalized.
PocketParam Middle(const PocketEdge* e, const PocketParam& a, const PocketParam& b)
{
    PocketParam m = {(a.t + b.t) / 2.0, (a.knot + b.knot) / 2};
    PocketElementNormalizeParam(e->element, &m);
    return m;
}

bool Near(const PocketPoint& a, const PocketPoint& b, double tol)
{
    return Dist(a, b) <= tol;
}

// Where each edge sits: its run and its place in the run.
struct Place {
    int run;
    int index;
};

// Edge lookup for one stage. It borrows the contours and edges and owns neither. An edge added to
// a run after construction has no entry, and the at() lookups throw for it. Run numbers follow
// list order, which Crossings relies on to recognise neighbouring runs.
struct Runs {
    std::vector<PocketContour*> runs;
    std::vector<std::vector<PocketEdge*>> edges;
    std::unordered_map<const PocketEdge*, Place> places;
    const PocketContour* input = nullptr;
    double d = 0.0;
    const PocketOffsetSpec* spec = nullptr;

    explicit Runs(PocketList* list)
    {
        for (PocketNode* n = list ? list->head : nullptr; n; n = n->next) {
            auto* run = static_cast<PocketContour*>(n->item);
            const int r = static_cast<int>(runs.size());
            runs.push_back(run);
            edges.emplace_back();
            for (PocketNode* m = run->edges ? run->edges->head : nullptr; m; m = m->next) {
                auto* e = static_cast<PocketEdge*>(m->item);
                // The size before the push is this edge's index, so the two lines must keep their
                // order.
                places[e] = {r, static_cast<int>(edges.back().size())};
                edges.back().push_back(e);
            }
        }
    }

    int Index(const PocketEdge* e) const { return places.at(e).index; }
    const std::vector<PocketEdge*>& Of(const PocketEdge* e) const
    {
        return edges[static_cast<size_t>(places.at(e).run)];
    }
    bool First(const PocketEdge* e) const { return Index(e) == 0; }
    bool Last(const PocketEdge* e) const { return Index(e) == static_cast<int>(Of(e).size()) - 1; }
    // Null at the first edge even when the run is closed, and Next is likewise null at the last.
    // Code that needs to step across the seam does so itself, as the samplers do.
    PocketEdge* Prev(const PocketEdge* e) const
    {
        const int i = Index(e);
        return i > 0 ? Of(e)[static_cast<size_t>(i - 1)] : nullptr;
    }
    PocketEdge* Next(const PocketEdge* e) const
    {
        const int i = Index(e);
        const auto& v = Of(e);
        return i + 1 < static_cast<int>(v.size()) ? v[static_cast<size_t>(i + 1)] : nullptr;
    }
    bool Closed(const PocketEdge* e) const
    {
        return runs[static_cast<size_t>(places.at(e).run)]->closed != 0;
    }
};

// Either test is enough, by param or by point. On an edge shorter than PocketEpsilon a mark can
// therefore be at the start and at the end at once.
bool AtStart(const PocketMark* m)
{
    return std::fabs(m->param.t - From(m->edge).t) <= PocketScale ||
           Near(m->point, StartOf(m->edge), PocketEpsilon);
}

bool AtEnd(const PocketMark* m)
{
    return std::fabs(m->param.t - To(m->edge).t) <= PocketScale ||
           Near(m->point, EndOf(m->edge), PocketEpsilon);
}

// Two marks share a position on one edge when their params agree, or across a joint when one ends
// its edge and the other starts the next. Equal coordinates alone do not count: where a run
// crosses itself, the two marks coincide as points but lie far apart along the run. The seam of a
// closed run is not treated as a joint either.
bool SamePosition(const Runs& R, const PocketMark* a, const PocketMark* b)
{
    if (a->edge == b->edge) return std::fabs(a->param.t - b->param.t) <= PocketScale;
    if (!Near(a->point, b->point, PocketEpsilon)) return false;
    if (R.Next(a->edge) == b->edge) return AtEnd(a) && AtStart(b);
    if (R.Next(b->edge) == a->edge) return AtEnd(b) && AtStart(a);
    return false;
}

// Order along a single run, so both edges must belong to the same one; only indices within a run
// are compared. Marks at one position precede each other in neither direction, which makes Insert
// place the newer one behind the older.
bool Precedes(const Runs& R, const PocketMark* a, const PocketMark* b)
{
    if (SamePosition(R, a, b)) return false;
    const int ia = R.Index(a->edge), ib = R.Index(b->edge);
    if (ia != ib) return ia < ib;
    return Along(a->edge, a->param) < Along(b->edge, b->param);
}

PocketList* MarksOf(PocketContour* run)
{
    if (!run->marks) run->marks = PocketNewList();
    return run->marks;
}

// Keeps a run's marks sorted by travel. Duplicates, the samplers and PocketAssembleRuns take list
// neighbours for neighbours along the run and give wrong stretches if this order is lost. On
// failure the mark still belongs to the caller.
bool Insert(const Runs& R, PocketContour* run, PocketMark* m)
{
    PocketList* marks = MarksOf(run);
    if (!marks) return false;
    for (PocketNode* n = marks->head; n; n = n->next) {
        if (Precedes(R, m, static_cast<PocketMark*>(n->item))) {
            return PocketListInsertBefore(marks, n, m) != nullptr;
        }
    }
    return PocketListAppend(marks, m) != nullptr;
}

// A mark starts without a partner. AddCrossing links its two marks, those added by RunEnds stay
// single, and Purge can leave a survivor alone, so users of partner must allow for null.
PocketMark* NewMark(const PocketPoint& p, PocketEdge* e, const PocketParam& q, int flags)
{
    auto* m = static_cast<PocketMark*>(PocketAlloc(sizeof(PocketMark)));
    if (!m) return nullptr;
    *m = {p, nullptr, e, q, flags, -1};
    return m;
}

// Translates a crossing type into the flags of the mark on the first edge and of its partner on
// the second. Types 4 and 8 keep the first edge up to the crossing and the second from there on; 2
// and 16 do the reverse. Touch types give both marks the same flag, the opposed types give them
// opposite ones, and a type not listed leaves both to be sampled in Validity.
void TypeFlags(int type, int* mark, int* partner)
{
    switch (type) {
        case 2:
        case 16:
            *mark = PocketMarkInvalidBefore | PocketMarkValidAfter;
            *partner = PocketMarkValidBefore | PocketMarkInvalidAfter;
            break;
        case 4:
        case 8:
            *mark = PocketMarkValidBefore | PocketMarkInvalidAfter;
            *partner = PocketMarkInvalidBefore | PocketMarkValidAfter;
            break;
        case 32:
            *mark = *partner = PocketMarkTouchA;
            break;
        case 64:
            *mark = *partner = PocketMarkTouchB;
            break;
        case 128:
            *mark = PocketMarkOpposeA;
            *partner = PocketMarkOpposeB;
            break;
        case 256:
            *mark = PocketMarkOpposeB;
            *partner = PocketMarkOpposeA;
            break;
        default:
            *mark = *partner = PocketMarkUndecided;
    }
}

// A crossing's two marks; false on allocation failure.
bool AddCrossing(const Runs& R, const PocketPoint& p, PocketEdge* e1, const PocketParam& u,
                 PocketEdge* e2, const PocketParam& v, int type)
{
    int f1 = 0, f2 = 0;
    TypeFlags(type, &f1, &f2);
    PocketMark* a = NewMark(p, e1, u, f1);
    PocketMark* b = NewMark(p, e2, v, f2);
    if (!a || !b) {
        PocketFreeBlock(a);
        PocketFreeBlock(b);
        return false;
    }
    // The link goes both ways, and Purge depends on that to clear the survivor's pointer when one
    // mark is freed.
    a->partner = b;
    b->partner = a;
    PocketContour* ra = R.runs[static_cast<size_t>(R.places.at(e1).run)];
    PocketContour* rb = R.runs[static_cast<size_t>(R.places.at(e2).run)];
    if (!Insert(R, ra, a)) {
        PocketFreeBlock(a);
        PocketFreeBlock(b);
        return false;
    }
    if (!Insert(R, rb, b)) {
        // The first mark stays, alone: the run is freed with it on failure.
        a->partner = nullptr;
        PocketFreeBlock(b);
        return false;
    }
    return true;
}

PocketPoint UnitTangent(const PocketEdge* e, const PocketParam& p)
{
    PocketPoint t = {0.0, 0.0};
    PocketEdgeTangentAt(e, &p, &t);
    PocketNormalize(&t, &t);
    return t;
}

// Marks of one edge pair. False on allocation failure.
bool MarkPair(const Runs& R, bool sameRun, int flags, PocketEdge* e1, PocketEdge* e2)
{
    // Bit 1 of flags says that e2's run follows e1's, bit 2 that e1's run follows e2's round the
    // seam. Only the edges that actually meet there count as adjacent: the last of one run and the
    // first of the next.
    const bool adj1 = (flags & 1) && R.Last(e1) && R.First(e2);
    const bool adj2 = (flags & 2) && R.First(e1) && R.Last(e2);
    const int concave =
        (adj1 && e1->state == PocketCornerConcave) || (adj2 && e2->state == PocketCornerConcave);
    PocketList* hits = PocketNewList();
    if (!hits) return false;
    PocketEdgeHits(e1->element, e2->element, adj1 || adj2, concave, hits);
    // These pointers refer to items of hits, so the list may be freed only after the loop.
    std::vector<const PocketHit*> hs;
    for (PocketNode* n = hits->head; n; n = n->next) hs.push_back(static_cast<PocketHit*>(n->item));
    const PocketPoint s1 = StartOf(e1), t1end = EndOf(e1), s2 = StartOf(e2), t2end = EndOf(e2);
    // True when one edge directly continues the other in the same run, including across the seam
    // of a closed run. Such a pair always shares a point, which must not become a mark.
    const bool follows =
        sameRun && (R.Next(e1) == e2 || R.Next(e2) == e1 ||
                    (R.Closed(e1) && ((R.Last(e1) && R.First(e2)) || (R.Last(e2) && R.First(e1)))));
    bool ok = true;
    int r = 0;
    for (size_t i = 0; ok && i < hs.size(); ++i) {
        const PocketHit* h = hs[i];
        if (h->type == PocketHitOverlapEnd && i + 1 < hs.size() &&
            hs[i + 1]->type == PocketHitOverlapEnd) {
            // Two overlap ends in a row bound one shared stretch. Whatever e1's direction, the end
            // it reaches first gets 128 and the other 256: on a forward edge with hits at t 0.2
            // and 0.6, 0.2 gets 128, and on a reversed edge 0.6 does. On e1 that reads OpposeA
            // then OpposeB, which IsPiece does not join by those flags alone, so the overlap drops
            // out.
            const PocketHit* h2 = hs[i + 1];
            const bool f = h->t1.t < h2->t1.t;
            const int first = (e1->direction <= 0 ? f : !f) ? 256 : 128;
            const int second = first == 256 ? 128 : 256;
            ok = AddCrossing(R, h->int_pt, e1, h->t1, e2, h->t2, first) &&
                 AddCrossing(R, h2->int_pt, e1, h2->t1, e2, h2->t2, second);
            ++i;
            r = 0;
            continue;
        }
        const PocketPoint& P = h->int_pt;
        if (follows) {
            // The joint itself is no crossing.
            const double lim = 50 * PocketScale;
            // The joint is at e1's end when e2 comes next, otherwise at e1's start. The hit must
            // be near both edges' ends there, so a real crossing elsewhere on the same two edges
            // is kept.
            const bool joint12 = R.Next(e1) == e2 || (R.Last(e1) && R.First(e2));
            const PocketPoint& a = joint12 ? t1end : s1;
            const PocketPoint& b = joint12 ? s2 : t2end;
            if (Near(P, a, lim) && Near(P, b, lim)) continue;
        }
        if (h->t2.t < -e2->element->start.t - PocketScale) continue;
        const bool atE1End = Near(P, t1end, PocketEpsilon), atE1Start = Near(P, s1, PocketEpsilon);
        const bool atE2End = Near(P, t2end, PocketEpsilon), atE2Start = Near(P, s2, PocketEpsilon);
        int type = 1;
        int nextR = 0;
        if (h->type <= 0 && h->type != PocketHitOverlapMeet) {
            // Where neighbouring runs merely touch at their joint, the run order decides: with
            // adj1 the first edge is kept up to the point and the second after it, with adj2 the
            // other way round.
            if (adj1 && (atE1End || atE2Start)) {
                type = 8;
            } else if (adj2 && (atE1Start || atE2End)) {
                type = 2;
            } else {
                // Successive hits of this kind are taken as the two ends of a shared stretch, with
                // r telling which end this is. A forward e1 gets the low type first and the high
                // one second, a reversed e1 the opposite. Edges running the same way become TouchA
                // and TouchB, opposed ones OpposeA and OpposeB.
                const bool high =
                    (e1->direction == -1 && r == 0) || (e1->direction != -1 && r == 1);
                const double dot = Dot(UnitTangent(e1, h->t1), UnitTangent(e2, h->t2));
                type = dot > 0 ? (high ? 64 : 32) : (high ? 256 : 128);
                nextR = r == 0 ? 1 : 0;
            }
        } else if (h->type == PocketHitOverlapMeet) {
            // The meeting point of an overlap says nothing about which side survives, so both
            // marks stay undecided until they are sampled.
            type = 1;
        } else {
            const bool atEnds = atE1End || atE1Start || atE2End || atE2Start;
            const bool ends = (R.First(e1) || R.Last(e1)) && (R.First(e2) || R.Last(e2));
            if (atEnds && ends && adj1 && (atE1End || atE2Start)) {
                type = 4;
            } else if (atEnds && ends && adj2 && (atE1Start || atE2End)) {
                type = 16;
            } else if (h->type == PocketHitCrossing && !h->near_tan) {
                // At a clear crossing the turn alone settles both marks, and no sampling is
                // needed. With e1 along (1, 0) and e2 along (0, 1) the cross product is 1 and the
                // type 16: the path comes up e2 and leaves along e1, a right turn. With a negative
                // product it comes along e1 and leaves on e2, again turning right. Within
                // PocketScale of zero the type stays undecided.
                PocketPoint a = {0, 0}, b = {0, 0};
                PocketEdgeTangentAt(e1, &h->t1, &a);
                PocketEdgeTangentAt(e2, &h->t2, &b);
                PocketNormalizeL1(&a, &a);
                PocketNormalizeL1(&b, &b);
                const double cr = Cross(a, b);
                if (cr > PocketScale) type = 16;
                if (cr < -PocketScale) type = 8;
            }
        }
        r = nextR;
        ok = AddCrossing(R, P, e1, h->t1, e2, h->t2, type);
    }
    PocketFreeList(hits, PocketFreeHit);
    return ok;
}

// Tries each pair of runs once, a run with itself included, and each pair of edges within them.
// The box tests are widened by the cleanup tolerance, so that edges which only nearly touch still
// reach MarkPair.
bool Crossings(const Runs& R, bool inputClosed)
{
    const size_t n = R.runs.size();
    for (size_t ia = 0; ia < n; ++ia) {
        for (size_t ib = ia; ib < n; ++ib) {
            PocketContour* A = R.runs[ia];
            PocketContour* B = R.runs[ib];
            int flags = ib == ia + 1 ? 1 : 0;
            // The first and last run are neighbours as well if the input is closed or their ends
            // coincide. With two runs both bits can be set, and with a single run this pairs its
            // first edge with its last.
            if (ia == 0 && ib == n - 1) {
                PocketPoint s, e;
                const bool meet = PocketContourStart(R.runs[0], &s) &&
                                  PocketContourEnd(R.runs[n - 1], &e) && Near(s, e, PocketEpsilon);
                if (inputClosed || meet) flags |= 2;
            }
            if (!PocketBoxesOverlapMargin(&A->box, &B->box, PocketCleanupFactor * PocketEpsilon))
                continue;
            const auto& ea = R.edges[ia];
            const auto& eb = R.edges[ib];
            for (size_t i = 0; i < ea.size(); ++i) {
                // Within one run the second edge starts at the first one's index; starting at 0
                // would record the crossings between two different edges twice.
                for (size_t j = ia == ib ? i : 0; j < eb.size(); ++j) {
                    if (!PocketBoxesOverlapMargin(&ea[i]->element->box, &eb[j]->element->box,
                                                  PocketCleanupFactor * PocketEpsilon))
                        continue;
                    if (!MarkPair(R, ia == ib, flags, ea[i], eb[j])) return false;
                }
            }
        }
    }
    return true;
}

// Only flags the mark. Vectors from Live and partner pointers may still refer to it, so the memory
// is released later, in Purge.
void Delete(PocketMark* m, bool withPartner)
{
    m->flags |= PocketMarkDeleted;
    if (withPartner && m->partner) m->partner->flags |= PocketMarkDeleted;
}

int Purge(const Runs& R)
{
    int removed = 0;
    for (PocketContour* run : R.runs) {
        if (!run->marks) continue;
        for (PocketNode* n = run->marks->head; n;) {
            // The successor is read first because the node may be removed below.
            PocketNode* next = n->next;
            auto* m = static_cast<PocketMark*>(n->item);
            if (m->flags & PocketMarkDeleted) {
                // The partner may survive, or be freed later in this same pass, and must not keep
                // a pointer to this mark.
                if (m->partner) m->partner->partner = nullptr;
                PocketListRemoveNode(run->marks, n);
                PocketFreeBlock(m);
                ++removed;
            }
            n = next;
        }
    }
    return removed;
}

std::vector<PocketMark*> Live(const PocketContour* run)
{
    std::vector<PocketMark*> out;
    for (PocketNode* n = run->marks ? run->marks->head : nullptr; n; n = n->next) {
        auto* m = static_cast<PocketMark*>(n->item);
        if (!(m->flags & PocketMarkDeleted)) out.push_back(m);
    }
    return out;
}

// Reduces the marks that one meeting produced several times to a single one. Removing a mark
// creates new neighbours, so the passes repeat until Purge finds nothing; a round either removes a
// mark or ends the loop, so it terminates.
void Duplicates(const Runs& R)
{
    constexpr double kParallel = 0.005729577951308231;
    for (;;) {
        for (PocketContour* run : R.runs) {
            std::vector<PocketMark*> ms = Live(run);
            for (size_t i = 0; i + 1 < ms.size(); ++i) {
                PocketMark* m1 = ms[i];
                PocketMark* m2 = ms[i + 1];
                if (m1->flags & PocketMarkDeleted) continue;
                const bool next12 = R.Next(m1->edge) == m2->edge;
                const bool next21 = R.Next(m2->edge) == m1->edge;
                const double lim = 10 * PocketScale;
                // A crossing close to a joint can be found once on each of the two edges. If the
                // mark lies at the joint, or the edges continue almost straight, the first is
                // dropped with its partner, since the second mark stands for the same crossing
                // with a partner of its own.
                if ((next12 || next21) && Dist(m1->point, m2->point) < lim) {
                    const PocketPoint shared = next12 ? EndOf(m1->edge) : StartOf(m1->edge);
                    const PocketPoint a = UnitTangent(m1->edge, m1->param);
                    const PocketPoint b = UnitTangent(m2->edge, m2->param);
                    if (Dist(m1->point, shared) < lim ||
                        (Dot(a, b) > 0 && std::fabs(Cross(a, b)) < kParallel)) {
                        Delete(m1, true);
                    }
                }
            }
            // Taken again so that marks flagged in the first pass are not compared as neighbours.
            ms = Live(run);
            for (size_t i = 0; i + 1 < ms.size(); ++i) {
                PocketMark* m1 = ms[i];
                PocketMark* m2 = ms[i + 1];
                if ((m1->flags & PocketMarkDeleted) || (m2->flags & PocketMarkDeleted)) continue;
                if (!Near(m1->point, m2->point, PocketEpsilon)) continue;
                if (m1->edge != m2->edge && R.Next(m1->edge) != m2->edge) continue;
                const bool u1 = m1->flags & PocketMarkUndecided;
                const bool u2 = m2->flags & PocketMarkUndecided;
                // Of two marks at one point, the one whose flags are already settled wins over the
                // undecided one. Two settled marks are both kept. The loser's partner stays and
                // becomes single.
                if (u1 != u2) {
                    Delete(u1 ? m1 : m2, false);
                } else if (u1 && u2) {
                    const PocketEdge* pe = m1->partner ? m1->partner->edge : nullptr;
                    // Between two undecided marks the second normally goes. The first goes instead
                    // when its pair links the first edge of a run with the last edge of a run,
                    // which is how the meeting of two run ends looks.
                    const bool firstLast = R.First(m1->edge) && pe && R.Last(pe);
                    const bool lastFirst = R.Last(m1->edge) && pe && R.First(pe);
                    Delete(firstLast || lastFirst ? m1 : m2, false);
                }
            }
        }
        if (Purge(R) == 0) break;
    }
}

// A point in the middle of the stretch before (or after) the mark; false when
// the stretch has no sample.
bool SampleBefore(const Runs& R, const PocketContour* run, const std::vector<PocketMark*>& ms,
                  size_t i, PocketPoint* out)
{
    const PocketMark* m = ms[i];
    PocketEdge* E = m->edge;
    const PocketMark* prev = nullptr;
    // Marks at the same position bound no stretch, so the search goes back to the first one that
    // lies elsewhere.
    for (size_t k = i; k-- > 0;) {
        if (!SamePosition(R, ms[k], m)) {
            prev = ms[k];
            break;
        }
    }
    if (prev) {
        PocketEdge* e = E;
        PocketParam q = m->param;
        // A mark on a joint belongs to two edges. Both ends are moved onto the edge that the
        // stretch really covers, this one back to the previous edge's end and the earlier mark
        // forward to the next edge's start. Marks at t 0.2 and 0.6 of one edge then give a sample
        // at 0.4. If the two still lie on different edges, the joint at E's start is used.
        if (AtStart(m) && R.Prev(E)) {
            e = R.Prev(E);
            q = To(e);
        }
        PocketEdge* e2 = prev->edge;
        PocketParam q2 = prev->param;
        if (AtEnd(prev) && R.Next(e2)) {
            e2 = R.Next(e2);
            q2 = From(e2);
        }
        if (e == e2) {
            *out = PointAt(e, Middle(e, q2, q));
        } else {
            *out = StartOf(E);
        }
        return true;
    }
    const bool atStart = AtStart(m);
    if (R.First(E)) {
        if (!atStart) {
            *out = PointAt(E, Middle(E, From(E), m->param));
            return true;
        }
        // In front of an open run's first point there is nothing to sample. In a closed run the
        // stretch reaches back over the seam, so the sample comes from the last edge: behind the
        // last mark if that sits there, otherwise halfway along the edge.
        if (!run->closed || ms.empty()) return false;
        const PocketMark* last = ms.back();
        PocketEdge* L = R.Of(E).back();
        if (last->edge == L) {
            *out = PointAt(L, Middle(L, last->param, To(L)));
        } else {
            *out = PointAt(L, Middle(L, From(L), To(L)));
        }
        return true;
    }
    if (atStart) {
        PocketEdge* p = R.Prev(E);
        *out = PointAt(p, Middle(p, From(p), To(p)));
    } else {
        *out = PointAt(E, Middle(E, From(E), m->param));
    }
    return true;
}

// Mirror image of SampleBefore, looking forward. When the stretch spans several edges it uses the
// joint at E's end, and at the end of a closed run it continues on the first edge.
bool SampleAfter(const Runs& R, const PocketContour* run, const std::vector<PocketMark*>& ms,
                 size_t i, PocketPoint* out)
{
    const PocketMark* m = ms[i];
    PocketEdge* E = m->edge;
    const PocketMark* next = nullptr;
    for (size_t k = i + 1; k < ms.size(); ++k) {
        if (!SamePosition(R, ms[k], m)) {
            next = ms[k];
            break;
        }
    }
    if (next) {
        PocketEdge* e = E;
        PocketParam q = m->param;
        if (AtEnd(m) && R.Next(E)) {
            e = R.Next(E);
            q = From(e);
        }
        PocketEdge* e2 = next->edge;
        PocketParam q2 = next->param;
        if (AtStart(next) && R.Prev(e2)) {
            e2 = R.Prev(e2);
            q2 = To(e2);
        }
        if (e == e2) {
            *out = PointAt(e, Middle(e, q, q2));
        } else {
            *out = EndOf(E);
        }
        return true;
    }
    const bool atEnd = AtEnd(m);
    if (R.Last(E)) {
        if (!atEnd) {
            *out = PointAt(E, Middle(E, m->param, To(E)));
            return true;
        }
        if (!run->closed || ms.empty()) return false;
        const PocketMark* first = ms.front();
        PocketEdge* F = R.Of(E).front();
        if (first->edge == F) {
            *out = PointAt(F, Middle(F, From(F), first->param));
        } else {
            *out = PointAt(F, Middle(F, From(F), To(F)));
        }
        return true;
    }
    if (atEnd) {
        PocketEdge* n = R.Next(E);
        *out = PointAt(n, Middle(n, From(n), To(n)));
    } else {
        *out = PointAt(E, Middle(E, m->param, To(E)));
    }
    return true;
}

// 1 valid, 0 invalid, -1 undecided; the result is recorded on the mark.
int TestStretch(const Runs& R, const PocketContour* run, const std::vector<PocketMark*>& ms,
                size_t i, bool before)
{
    PocketMark* m = ms[i];
    const int invalid = before ? PocketMarkInvalidBefore : PocketMarkInvalidAfter;
    const int valid = before ? PocketMarkValidBefore : PocketMarkValidAfter;
    // Flags set by the crossing type or by an earlier test are taken as they are, so only open
    // sides cost a nearest-point search.
    if (m->flags & valid) return 1;
    if (m->flags & invalid) return 0;
    int result = -1;
    // A mark at the start of its edge has the previous edge in front of it, so that edge's cap
    // flag counts too. Stretches on caps are accepted without a test, as cap points do not have to
    // lie at the offset distance from the contour.
    const PocketEdge* prev = before && AtStart(m) ? R.Prev(m->edge) : nullptr;
    if ((m->edge->flags & kPocketEdgeCap) || (prev && (prev->flags & kPocketEdgeCap))) {
        result = 1;
    } else {
        PocketPoint p;
        const bool sampled =
            before ? SampleBefore(R, run, ms, i, &p) : SampleAfter(R, run, ms, i, &p);
        if (sampled) result = PocketIsValidOffsetPoint(R.input, R.d, R.spec, &p) ? 1 : 0;
    }
    if (result >= 0) {
        // One known side is enough to clear the undecided flag. With no sample the flags stay as
        // they were.
        m->flags &= ~PocketMarkUndecided;
        m->flags |= result ? valid : invalid;
    }
    return result;
}

// Settles which sides of the marks are kept and discards marks that separate nothing. Marks are
// only flagged inside the loop, because ms and the partners in other runs still point at them; the
// Purge at the end frees them.
void Validity(const Runs& R)
{
    for (PocketContour* run : R.runs) {
        std::vector<PocketMark*> ms = Live(run);
        for (size_t i = 0; i < ms.size(); ++i) {
            PocketMark* m = ms[i];
            if (m->flags & PocketMarkDeleted) continue;
            if (m->flags & PocketMarkTouchA) {
                // Edges that run together in the same direction would deliver their overlap twice.
                // The mark reached first keeps its touch flag, and its partner is turned into an
                // oppose mark, so only one of the two runs supplies the shared stretch. The
                // assignment replaces the partner's touch flag, so the partner takes the oppose
                // branch when its turn comes.
                if (m->partner) m->partner->flags = PocketMarkOpposeA;
                continue;
            }
            if (m->flags & PocketMarkTouchB) {
                if (m->partner) m->partner->flags = PocketMarkOpposeB;
                continue;
            }
            // Only the side facing away from the overlap is tested: before the mark for OpposeA,
            // after it for OpposeB.
            if (m->flags & PocketMarkOpposeA) {
                TestStretch(R, run, ms, i, true);
                continue;
            }
            if (m->flags & PocketMarkOpposeB) {
                TestStretch(R, run, ms, i, false);
                continue;
            }
            // On a closed run a single mark has the same loop in front and behind, so it cuts
            // nothing off. The partner stays, as it may still divide its own run.
            if (run->closed && ms.size() == 1) {
                Delete(m, false);
                continue;
            }
            const int b = TestStretch(R, run, ms, i, true);
            const int a = TestStretch(R, run, ms, i, false);
            // If both sides are valid, or both invalid, the run does not change state here and the
            // crossing is dropped on both runs. An unknown side, -1, keeps the mark.
            if (a >= 0 && b >= 0 && a == b) Delete(m, true);
        }
    }
    Purge(R);
}

// Ensures that a run has a mark at the start of its first edge that is no cap and at the end of
// its last such edge. Pieces are cut only between two marks, so without these a run with no
// crossings would yield nothing. A run made of caps alone is skipped.
bool RunEnds(const Runs& R)
{
    for (PocketContour* run : R.runs) {
        PocketEdge* F = PocketContourFirstEdgeWithout(run, kPocketEdgeCap);
        PocketEdge* L = PocketContourLastEdgeWithout(run, kPocketEdgeCap);
        if (!F || !L) continue;
        std::vector<PocketMark*> ms = Live(run);
        const PocketPoint S = StartOf(F);
        bool has = false;
        for (PocketMark* m : ms) {
            const bool onF = m->edge == F && AtStart(m);
            const bool onPrev =
                m->edge == R.Prev(F) && AtEnd(m) && Near(m->point, S, PocketEpsilon);
            if (onF || onPrev) {
                // A mark at the end of the cap just before F is the same place. It is moved onto
                // F, so that a piece starting here does not refer to the cap.
                if (onPrev) {
                    m->edge = F;
                    m->param = From(F);
                }
                has = true;
            }
        }
        if (!has) {
            // A valid start gets 16, kept after the mark, and so opens a piece. An invalid one
            // gets 8, and the next piece begins at a later mark.
            const int type = PocketIsValidOffsetPoint(R.input, R.d, R.spec, &S) ? 16 : 8;
            int f = 0, unused = 0;
            TypeFlags(type, &f, &unused);
            PocketMark* m = NewMark(S, F, From(F), f);
            if (!m || !Insert(R, run, m)) {
                PocketFreeBlock(m);
                return false;
            }
        }
        const PocketPoint E = EndOf(L);
        has = false;
        for (PocketMark* m : Live(run)) {
            const bool onL = m->edge == L && AtEnd(m);
            const bool onNext =
                m->edge == R.Next(L) && AtStart(m) && Near(m->point, E, PocketEpsilon);
            if (onL || onNext) {
                if (onNext) {
                    m->edge = L;
                    m->param = To(L);
                }
                has = true;
            }
        }
        if (!has) {
            // Here 4 means kept up to the end, closing the last piece, and 2 means the stretch
            // before the end is not kept.
            const int type = PocketIsValidOffsetPoint(R.input, R.d, R.spec, &E) ? 4 : 2;
            int f = 0, unused = 0;
            TypeFlags(type, &f, &unused);
            PocketMark* m = NewMark(E, L, To(L), f);
            if (!m || !Insert(R, run, m)) {
                PocketFreeBlock(m);
                return false;
            }
        }
    }
    Purge(R);
    return true;
}

// Quick filter for marks that can open a piece. IsPiece makes the full decision and accepts no
// start that this rejects, so a new pair there may need its flag added here.
bool Starts(int f)
{
    return f & (PocketMarkValidAfter | PocketMarkTouchA | PocketMarkTouchB | PocketMarkOpposeB);
}

// Takes the flags of two neighbouring marks. In the plain case both ends must agree: valid after s
// but invalid before r gives no piece. A touch or oppose flag can stand in for the validity of one
// end, and TouchA followed by TouchB is the shared overlap itself, taken without a sample.
bool IsPiece(int s, int r)
{
    return ((s & PocketMarkValidAfter) && (r & PocketMarkValidBefore)) ||
           ((s & PocketMarkValidAfter) && (r & PocketMarkTouchA)) ||
           ((s & PocketMarkTouchB) && (r & PocketMarkValidBefore)) ||
           ((s & PocketMarkValidAfter) && (r & PocketMarkOpposeA)) ||
           ((s & PocketMarkOpposeB) && (r & PocketMarkValidBefore)) ||
           ((s & PocketMarkTouchA) && (r & PocketMarkTouchB));
}

struct Stretch {
    PocketPiece piece;
    bool used;
};

// Appends copies of the piece's edges to out; false on allocation failure.
bool CopyPiece(const Runs& R, const PocketPiece& p, PocketList* out)
{
    const auto& edges = R.Of(p.fromEdge);
    const int n = static_cast<int>(edges.size());
    const int i1 = R.Index(p.fromEdge), i2 = R.Index(p.toEdge);
    const bool sameEdge = i1 == i2;
    const double a1 = Along(p.fromEdge, p.fromParam), a2 = Along(p.toEdge, p.toParam);
    // An empty piece is no failure. Nothing is appended, and the caller recognises this by the
    // empty list.
    if (sameEdge && std::fabs(p.fromParam.t - p.toParam.t) <= PocketScale &&
        !PocketElementIsClosed(p.fromEdge->element))
        return true;
    const bool wraps = i2 < i1 || (sameEdge && a2 < a1);
    // Counts the edge changes, going round the end of the run if needed. With 5 edges, from index
    // 3 to index 1 gives (1 - 3 + 5) % 5 = 3 steps over edges 3, 4, 0 and 1. If a piece ends on
    // its starting edge but before its start, a whole round of n steps is added, and that edge is
    // copied in two parts.
    const int steps = wraps ? (i2 - i1 + n) % n + (sameEdge ? n : 0) : i2 - i1;
    for (int k = 0; k <= steps; ++k) {
        PocketEdge* e = edges[static_cast<size_t>((i1 + k) % n)];
        const PocketParam from = k == 0 ? p.fromParam : From(e);
        const PocketParam to = k == steps ? p.toParam : To(e);
        // A piece may begin exactly at the end of an edge or stop at the start of one; this avoids
        // copies of zero length.
        if (std::fabs(from.t - to.t) <= PocketScale) continue;
        PocketEdge* copy = PocketCopyEdgeRange(e, &from, &to);
        if (!copy) return false;
        // The copy has no contour yet. Finish sets the owner once the whole chain has been built.
        copy->owner = nullptr;
        if (!PocketListAppend(out, copy)) {
            PocketFreeEdge(copy);
            return false;
        }
    }
    return true;
}

// The list becomes the contour's edge list. If no contour can be made the list remains the
// caller's, which then has to free the edges as well.
PocketContour* Finish(PocketList* edges)
{
    PocketContour* c = PocketNewContour(nullptr, edges);
    if (!c) return nullptr;
    for (PocketNode* n = edges->head; n; n = n->next) static_cast<PocketEdge*>(n->item)->owner = c;
    return c;
}

void FreeEdgeItem(void* e)
{
    PocketFreeEdge(static_cast<PocketEdge*>(e));
}

PocketEdge* LineEdge(PocketContour* owner, const PocketPoint& a, const PocketPoint& b)
{
    PocketElement* line = PocketNewLine(&a, &b);
    PocketEdge* e = line ? PocketNewEdge(owner, line, 1) : nullptr;
    // The edge takes over the line only if it could be created; otherwise the line is released
    // here.
    if (!e) PocketFreeElement(line);
    return e;
}

// Needed after edges were added or runs joined: it points the edges at r, rebuilds the box from
// their boxes and updates the closed state. Crossings skips pairs by these boxes, so a stale one
// would hide crossings.
void RefreshBox(PocketContour* r)
{
    bool first = true;
    for (PocketNode* n = r->edges ? r->edges->head : nullptr; n; n = n->next) {
        auto* e = static_cast<PocketEdge*>(n->item);
        e->owner = r;
        if (first) {
            r->box = e->element->box;
            first = false;
        } else {
            PocketBoxAddBox(&r->box, &e->element->box);
        }
    }
    PocketContourUpdateClosed(r);
}

// The edges that bridge A's end to B's start; false on allocation failure.
bool Bridge(PocketContour* A, PocketContour* B, double x, const PocketOffsetSpec* spec)
{
    PocketEdge* ea = PocketContourLastEdge(A);
    PocketEdge* eb = PocketContourFirstEdge(B);
    if (!ea || !eb) return true;
    // The distance belongs to the input edge, so the source is asked wherever there is one.
    const double dA = PocketEdgeOffsetDistance(spec, ea->source ? ea->source : ea, x);
    const double dB = PocketEdgeOffsetDistance(spec, eb->source ? eb->source : eb, x);
    // Equal distances leave no step between the runs, so there is nothing to bridge. This and the
    // exits below return true because the joint is simply left as it is; false is reserved for
    // allocation failure.
    if (std::fabs(dA - dB) <= PocketEpsilon) return true;
    PocketPoint PA, t1, PB, t2;
    if (!PocketContourEndTangent(A, &PA, &t1) || !PocketContourStartTangent(B, &PB, &t2))
        return true;
    if (Near(PA, PB, PocketEpsilon)) return true;
    PocketNormalize(&t1, &t1);
    PocketNormalize(&t2, &t2);
    const double cr = Cross(t1, t2);
    if (std::fabs(cr) <= PocketScale) return true;
    // F and G are the lengths by which A runs on and B starts earlier, so that an arc with the
    // smaller distance as radius fits between them. For tangents (1, 0) and (0, 1) with distances
    // 1 and 3, F = 2 and G = 0. Measured from the corner, A ends at (0, -1) and is extended to (2,
    // -1), B starts at (3, 0), and a quarter arc of radius 1 joins them.
    const double m = std::fmin(dA, dB), v = Dot(t1, t2), w = 1.0 / cr;
    const double F = w * (dB - m + (m - dA) * v);
    const double G = -w * ((m - dA) + v * (m - dB));
    // A negative length would mean cutting a run back instead of extending it, and that is not
    // done here.
    if (F < -PocketScale || G < -PocketScale) return true;
    const PocketPoint QA = {PA.x + F * t1.x, PA.y + F * t1.y};
    const PocketPoint QB = {PB.x - G * t2.x, PB.y - G * t2.y};
    std::vector<PocketEdge*> tail;
    bool ok = true;
    if (F > PocketScale) {
        PocketEdge* e = LineEdge(A, PA, QA);
        ok = e != nullptr;
        if (e) tail.push_back(e);
    }
    if (ok && !Near(QA, QB, PocketEpsilon)) {
        // The arc takes its tangent from the run with the smaller distance.
        PocketElement* arc = std::fabs(dA) < std::fabs(dB) ? PocketNewArcStartTangent(&QA, &t1, &QB)
                                                           : PocketNewArcEndTangent(&QA, &QB, &t2);
        ok = arc != nullptr;
        if (arc && spec && spec->join) {
            PocketPoint pts[4];
            // With a join style set, the arc only supplies the corner points for a chain of
            // straight lines: 3 points are requested for join 1, giving two lines, and otherwise
            // 4. The arc itself is not kept.
            const int k = PocketArcControlPoints(arc, spec->join == 1 ? 3 : 4, pts);
            PocketFreeElement(arc);
            for (int i = 0; ok && i + 1 < k; ++i) {
                PocketEdge* e = LineEdge(A, pts[i], pts[i + 1]);
                ok = e != nullptr;
                if (e) tail.push_back(e);
            }
        } else if (arc) {
            PocketEdge* e = PocketNewEdge(A, arc, 1);
            if (!e) PocketFreeElement(arc);
            ok = e != nullptr;
            if (e) tail.push_back(e);
        }
    }
    PocketEdge* head = nullptr;
    if (ok && G > PocketScale) {
        head = LineEdge(B, QB, PB);
        ok = head != nullptr;
    }
    for (PocketEdge* e : tail) {
        // The new edges inherit the source of the edge they extend, so later distance lookups lead
        // back to an input edge.
        e->source = ea->source ? ea->source : ea;
        if (ok && !PocketListAppend(A->edges, e)) ok = false;
    }
    if (ok && head) {
        head->source = eb->source ? eb->source : eb;
        ok = PocketListAdd(B->edges, head, 1) != nullptr;
    }
    // Undoes the whole bridge, so that neither run keeps part of it. The edges are taken out of
    // the lists before they are freed.
    if (!ok) {
        for (PocketEdge* e : tail) {
            PocketListRemoveItem(A->edges, e);
            PocketFreeEdge(e);
        }
        if (head) PocketListRemoveItem(B->edges, head);
        PocketFreeEdge(head);
    }
    return ok;
}

}  // namespace

// Closes the steps between consecutive runs whose edges have different distances, then joins runs
// that touch. It must run before PocketMarkRuns, since it changes the edge lists that the index
// records. The boxes are refreshed even after a failure.
int PocketBridgeDistances(PocketList* runs, int closed, double x, const PocketOffsetSpec* spec)
{
    if (!runs || runs->count == 0) return 0;
    bool ok = true;
    for (PocketNode* n = runs->head; ok && n && n->next; n = n->next) {
        ok = Bridge(static_cast<PocketContour*>(n->item),
                    static_cast<PocketContour*>(n->next->item), x, spec);
    }
    if (ok && closed && runs->count > 1) {
        ok = Bridge(static_cast<PocketContour*>(runs->tail->item),
                    static_cast<PocketContour*>(runs->head->item), x, spec);
    }
    for (PocketNode* n = runs->head; n; n = n->next)
        RefreshBox(static_cast<PocketContour*>(n->item));
    // Runs that now meet become one.
    for (PocketNode* n = runs->head; n && n->next;) {
        auto* a = static_cast<PocketContour*>(n->item);
        auto* b = static_cast<PocketContour*>(n->next->item);
        PocketPoint e, s;
        if (PocketContourEnd(a, &e) && PocketContourStart(b, &s) && Near(e, s, PocketEpsilon)) {
            // The node is not advanced after a join, so a can take in several following runs, one
            // after the other.
            PocketContourJoin(a, b);
            PocketListRemoveNode(runs, n->next);
            PocketFreeContour(b);
            RefreshBox(a);
            continue;
        }
        n = n->next;
    }
    // For a closed input the last run may meet the first. The last one absorbs it and the head is
    // removed; the count test stops a single run from being joined to itself.
    if (closed && runs->count > 1) {
        auto* a = static_cast<PocketContour*>(runs->tail->item);
        auto* b = static_cast<PocketContour*>(runs->head->item);
        PocketPoint e, s;
        if (PocketContourEnd(a, &e) && PocketContourStart(b, &s) && Near(e, s, PocketEpsilon)) {
            PocketContourJoin(a, b);
            PocketListRemoveHead(runs);
            PocketFreeContour(b);
            RefreshBox(a);
        }
    }
    return ok ? 1 : 0;
}

// The order of the steps matters. Duplicates must go before Validity, which samples between
// neighbouring marks. The end marks come last, because Validity recognises a closed run with one
// crossing by its single mark, and extra marks at the ends would defeat that test.
int PocketMarkRuns(PocketList* runs, const PocketContour* c, double d, const PocketOffsetSpec* spec)
{
    if (!runs || !c) return 0;
    Runs R(runs);
    R.input = c;
    R.d = d;
    R.spec = spec;
    if (!Crossings(R, c->closed != 0)) return 0;
    Duplicates(R);
    Validity(R);
    return RunEnds(R) ? 1 : 0;
}

// Cuts the runs into pieces between neighbouring marks and chains them by their end points. It
// returns how many contours were appended to results; one merged into its predecessor is not
// counted. The marks must already have been set by PocketMarkRuns.
int PocketAssembleRuns(PocketList* runs, PocketList* results)
{
    if (!runs || !results) return 0;
    Runs R(runs);
    std::vector<Stretch> pieces;
    for (PocketContour* run : R.runs) {
        std::vector<PocketMark*> ms = Live(run);
        for (size_t i = 0; i + 1 < ms.size(); ++i) {
            PocketMark* s = ms[i];
            PocketMark* r = ms[i + 1];
            if (SamePosition(R, s, r) || !Starts(s->flags) || !IsPiece(s->flags, r->flags))
                continue;
            pieces.push_back({{s->edge, s->param, r->edge, r->param, s->point, r->point}, false});
        }
    }
    const double closeTol = PocketCleanupFactor * PocketEpsilon;
    int added = 0;
    std::vector<PocketContour*> made;
    // The vector must not grow from here on, since cur and next point into it.
    for (size_t first = 0; first < pieces.size(); ++first) {
        if (pieces[first].used) continue;
        PocketList* edges = PocketNewList();
        if (!edges) break;
        Stretch* cur = &pieces[first];
        bool ok = true;
        bool closed = false;
        while (cur) {
            cur->used = true;
            ok = CopyPiece(R, cur->piece, edges);
            if (!ok || edges->count == 0) break;
            PocketPoint end = EndOf(static_cast<PocketEdge*>(edges->tail->item));
            // Tested before looking for a successor, so a loop closes as soon as it is back at its
            // first point and does not run on into another piece starting there.
            if (Near(end, pieces[first].piece.fromPoint, closeTol)) {
                closed = true;
                break;
            }
            Stretch* next = nullptr;
            // A nearly exact match is taken first, in list order. Only if there is none does the
            // wider search below pick the nearest unused start within closeTol, and if that fails
            // too the chain stays open.
            for (Stretch& s : pieces) {
                if (!s.used && Near(s.piece.fromPoint, end, 0.1 * PocketEpsilon)) {
                    next = &s;
                    break;
                }
            }
            if (!next) {
                double best = closeTol;
                for (Stretch& s : pieces) {
                    const double dd = Dist(s.piece.fromPoint, end);
                    if (!s.used && dd <= best) {
                        best = dd;
                        next = &s;
                    }
                }
            }
            cur = next;
        }
        if (edges->count == 0) {
            PocketDeleteList(edges);
            if (!ok) break;
            continue;
        }
        PocketContour* c = Finish(edges);
        if (!c) {
            PocketFreeList(edges, FreeEdgeItem);
            break;
        }
        if (closed) PocketCloseContour(c, closeTol);
        PocketContourUpdateClosed(c);
        // A closed result with practically no area is a collapsed loop and is dropped.
        if (c->closed && std::fabs(PocketContourArea(c)) <= PocketEpsilon) {
            PocketFreeContour(c);
            if (!ok) break;
            continue;
        }
        // Open results that continue each other smoothly become one.
        PocketContour* prev = made.empty() ? nullptr : made.back();
        if (prev && !prev->closed && !c->closed) {
            PocketPoint pe, te, ps, ts;
            const double tol = 10 * PocketCleanupFactor * PocketEpsilon;
            if (PocketContourEndTangent(prev, &pe, &te) && PocketContourStartTangent(c, &ps, &ts)) {
                PocketNormalize(&te, &te);
                PocketNormalize(&ts, &ts);
                if (Dist(pe, ps) <= tol && std::fabs(Cross(te, ts)) <= tol) {
                    // The previous contour is already in results, so extending it is enough and c
                    // is not appended.
                    PocketContourJoin(prev, c);
                    PocketFreeContour(c);
                    if (!ok) break;
                    continue;
                }
            }
        }
        if (!PocketListAppend(results, c)) {
            PocketFreeContour(c);
            break;
        }
        made.push_back(c);
        ++added;
        if (!ok) break;
    }
    return added;
}

// Offsets c by x and returns the list holding the results: the caller's list if one was given,
// otherwise a new one. Null means the input was empty or a step failed, and the caller's list is
// then unchanged, because the results are collected in made first. The input is cleaned in place.
PocketList* PocketOffsetContour(PocketContour* c, double x, PocketOffsetSpec* spec,
                                PocketList* results)
{
    if (!c || !c->edges || c->edges->count == 0) return nullptr;
    PocketCleanContour(c, PocketCleanupFactor * PocketEpsilon);
    double b = x;
    if (spec && spec->distances) {
        double big = x;
        for (PocketNode* n = spec->distances->head; n; n = n->next) {
            const double v = static_cast<const PocketEdgeDistance*>(n->item)->distance;
            if (std::fabs(v) > std::fabs(big)) big = v;
        }
        // The largest magnitude among x and the edge distances decides whether there is an offset
        // at all and to which side. The sign comes from x unless x is practically zero: x = -2
        // with a distance of 3 gives -3, while x = 0 with -4 keeps -4.
        b = std::fabs(x) > PocketEpsilon ? (x < 0 ? -std::fabs(big) : std::fabs(big)) : big;
    }
    PocketList* made = PocketNewList();
    if (!made) return nullptr;
    auto fail = [&]() -> PocketList* {
        PocketFreeRuns(made);
        return nullptr;
    };
    // No distance differs from zero, so the result is a plain copy.
    if (std::fabs(b) <= PocketEpsilon) {
        PocketContour* copy = PocketCopyContour(c, nullptr, nullptr);
        if (!copy || !PocketListAppend(made, copy)) {
            PocketFreeContour(copy);
            return fail();
        }
    } else {
        // A negative offset is built as a positive one on the reversed contour, so the later
        // stages work with d = |x|. The contour is turned back below before the failure test, so
        // the caller gets its direction back either way.
        if (b < 0) PocketReverseContour(c);
        const double d = std::fabs(x);
        PocketList* runs = PocketOffsetBuildRuns(c, d, spec);
        PocketList* offset = runs ? PocketOffsetRuns(runs, d, spec) : nullptr;
        PocketFreeRuns(runs);
        bool bridged = true;
        if (offset && spec && spec->distances && b > 0)
            bridged = PocketBridgeDistances(offset, c->closed, d, spec) != 0;
        const bool marked = offset && bridged && PocketMarkRuns(offset, c, d, spec);
        if (marked) PocketAssembleRuns(offset, made);
        PocketFreeRuns(offset);
        if (b < 0) PocketReverseContour(c);
        if (!marked) return fail();
        PocketContourUpdateClosed(c);
        for (PocketNode* n = made->head; n;) {
            PocketNode* next = n->next;
            auto* r = static_cast<PocketContour*>(n->item);
            PocketContourUpdateClosed(r);
            PocketPoint s;
            // A closed input yields only closed results, so open remains are dropped. The start
            // point is tested once more against c in its original direction, hence with the signed
            // x and not d.
            const bool keep = !(c->closed && !r->closed) && PocketContourStart(r, &s) &&
                              PocketIsValidOffsetPoint(c, x, spec, &s);
            if (!keep) {
                PocketListRemoveNode(made, n);
                PocketFreeContour(r);
            } else {
                PocketCleanContour(r, PocketCleanupFactor * PocketEpsilon);
                // Results refer to the first contour of a chain of offsets, not to an intermediate
                // one.
                r->source = c->source ? c->source : c;
                r->flags = c->flags;
                // Undoes the effect of the reversed input, so that the result travels as c does.
                if (b < 0) PocketReverseContour(r);
            }
            n = next;
        }
    }
    PocketList* out = results ? results : PocketNewList();
    if (!out) return fail();
    PocketListConcat(out, made);
    // The contours have moved to out, so only the empty list is deleted; PocketFreeRuns is for the
    // failure path, where they still belong to made.
    PocketDeleteList(made);
    return out;
}

}  // namespace tessarina
