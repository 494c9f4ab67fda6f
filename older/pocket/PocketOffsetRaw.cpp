// The first half of the offset stage: from one contour to offset runs.
#include "older/pocket/PocketOffsetRaw.h"

#include <cmath>
#include <cstdint>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketCleanup.h"
#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketIntersect.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// Stream for the corner trace; while it is null, Trace returns at once. It is borrowed from the
// caller of PocketSetDebugStream, and nothing here closes it.
std::FILE* g_debugStream = nullptr;
// Reason code of the latest corner classified. It is shared by the whole file, so building runs
// overwrites it corner after corner; read it straight after the classification of interest.
int g_lastReason = 0;

// Indexed directly by the reason codes that PocketClassifyCorner assigns, so the order must follow
// those numbers. The upper bound in PocketCornerReasonText has to grow with the table.
const char* const kReasonTexts[] = {
    "Unknown reason",
    "Tangent because edges are zero arcs",
    "Edges are clearly convex",
    "Edges are convex for reason 0",
    "Edges are concave for reason 1",
    "Edges are concave for reason 2",
    "Edges are convex for reason 2",
    "Edges are convex for reason 3",
    "Edges are concave for reason 4",
    "Edges are convex for reason 4",
    "Edges are clearly concave",
    "Edges are clearly tangent",
};

double Cross(const PocketPoint& a, const PocketPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

double Dist(const PocketPoint& a, const PocketPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

void FreeEdgeItem(void* e)
{
    PocketFreeEdge(static_cast<PocketEdge*>(e));
}

// Curvatures within PocketEpsilon of zero count as straight, so rounding noise on a nearly flat
// curve can't tip the choice between convex and concave.
int SignOf(double k)
{
    if (std::fabs(k) <= PocketEpsilon) return 0;
    return k > 0 ? 1 : -1;
}

// Curvature in the edge's direction of travel. A reversed edge starts where its element ends, so
// both the parameter and the sign flip: asking for the end of an edge with direction -1 reads the
// element at start.t and negates the result. Elements other than arcs count as straight.
double EdgeCurvatureAt(const PocketEdge* e, bool atEnd)
{
    const PocketElement* el = e->element;
    if (el->kind != PocketKindArc) return 0.0;
    const bool elementEnd = atEnd == (e->direction == 1);
    double k = 0.0;
    PocketElementCurvature(el, elementEnd ? el->end.t : el->start.t, &k);
    return e->direction == 1 ? k : -k;
}

// Writes the inputs and the verdict of one classification. The values c1 and c2 arrive as -99 when
// the curvatures were not consulted, which tells that case apart from a real sign of 0.
void Trace(const PocketEdge* e1, const PocketEdge* e2, const PocketPoint& t1, const PocketPoint& t2,
           double s, double c, double k1, double k2, int c1, int c2, int type, int reason)
{
    std::FILE* f = g_debugStream;
    if (!f) return;
    PocketPoint p0 = {0, 0}, p1 = {0, 0};
    PocketElementStart(e1, &p0);
    PocketElementEnd(e1, &p1);
    std::fprintf(f, "\n");
    std::fprintf(f, "edge1: %8lx edge2: %8lx\n",
                 static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(e1)),
                 static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(e2)));
    std::fprintf(f, "p0: %.15lf %.15lf p1: %.15lf %.15lf\n", p0.x, p0.y, p1.x, p1.y);
    std::fprintf(f, "ttan1: %.15lf %.15lf\n", t1.x, t1.y);
    std::fprintf(f, "ttan2: %.15lf %.15lf\n", t2.x, t2.y);
    std::fprintf(f, "s: %.15lf c: %.15lf zero: %lf\n", s, c, kPocketTangentZero);
    std::fprintf(f, "k1: %.15lf k2: %.15lf\n", k1, k2);
    std::fprintf(f, "c1: %d c2: %d\n", c1, c2);
    std::fprintf(f, "convexity: %s\n",
                 type == PocketCornerConvex    ? "Convex"
                 : type == PocketCornerTangent ? "Tangent"
                                               : "Concave");
    std::fprintf(f, "reason: %s\n", PocketCornerReasonText(reason));
}

}  // namespace

void PocketSetDebugStream(std::FILE* stream)
{
    g_debugStream = stream;
}

std::FILE* PocketGetDebugStream()
{
    return g_debugStream;
}

int PocketLastCornerReason()
{
    return g_lastReason;
}

const char* PocketCornerReasonText(int reason)
{
    return reason >= 1 && reason <= 11 ? kReasonTexts[reason] : kReasonTexts[0];
}

// Decides the corner from the cross product s and dot product c of the unit tangents. Travel (1,0)
// followed by (0,1) gives s = 1, a left turn and so convex for an offset on the right; (0,-1)
// gives s = -1, concave. The verdict is also stored in e1->state, because an edge's state
// describes the corner at its end. With an edge or element absent it answers 0 and leaves the
// state and last reason alone.
int PocketClassifyCorner(PocketEdge* e1, PocketEdge* e2, PocketPoint* t1out, PocketPoint* t2out)
{
    if (!e1 || !e2 || !e1->element || !e2->element) return 0;
    PocketPoint t1 = {0, 0}, t2 = {0, 0};
    PocketEdgeEndTangent(e1, &t1);
    PocketEdgeStartTangent(e2, &t2);
    PocketNormalize(&t1, &t1);
    PocketNormalize(&t2, &t2);
    if (t1out) *t1out = t1;
    if (t2out) *t2out = t2;
    const double s = Cross(t1, t2), c = t1.x * t2.x + t1.y * t2.y;
    double k1 = 0.0, k2 = 0.0;
    int c1 = -99, c2 = -99, type = 0, reason = 0;
    // A corner element has no length and turns within itself, so its neighbours are taken as
    // tangent to it whatever the cross product says. This is also what keeps the end caps in the
    // same run as their neighbours when the distances agree.
    if (e1->element->kind == PocketKindCorner || e2->element->kind == PocketKindCorner) {
        type = PocketCornerTangent;
        reason = 1;
    } else if (s > kPocketTangentZero) {
        type = PocketCornerConvex;
        reason = 2;
    } else if (s < -kPocketTangentZero) {
        type = PocketCornerConcave;
        reason = 10;
    } else if (c >= 0) {
        type = PocketCornerTangent;
        reason = 11;
    } else {
        // Doubling back: the curvatures decide which side is outside.
        k1 = EdgeCurvatureAt(e1, true);
        k2 = EdgeCurvatureAt(e2, false);
        c1 = SignOf(k1);
        c2 = SignOf(k2);
        // Two straight edges doubling back have c1 = c2 = 0 and end up concave with reason 4. When
        // the signs are -1 and 1 the sizes decide: k1 = -0.5 with k2 = 0.25 is convex, with k2 = 1
        // concave. Equal sizes come out convex, here and in the branch where c2 is -1.
        if (c1 == -1) {
            if (c2 != 1) {
                type = PocketCornerConvex;
                reason = 7;
            } else if (std::fabs(k1) < std::fabs(k2)) {
                type = PocketCornerConcave;
                reason = 8;
            } else {
                type = PocketCornerConvex;
                reason = 9;
            }
        } else if (c2 != -1) {
            type = PocketCornerConcave;
            reason = 4;
        } else if (std::fabs(k1) > std::fabs(k2)) {
            type = PocketCornerConcave;
            reason = 5;
        } else {
            type = PocketCornerConvex;
            reason = 6;
        }
    }
    Trace(e1, e2, t1, t2, s, c, k1, k2, c1, c2, type, reason);
    g_lastReason = reason;
    e1->state = type;
    return type;
}

// Looks up the distance for an edge in the spec, falling back to x when there is no entry. The
// entry gives the size and x the sign: an entry of 3 with x = -2 answers -3. With x at zero there
// is no sign to take, so the entry is returned as stored.
double PocketEdgeOffsetDistance(const PocketOffsetSpec* spec, const PocketEdge* edge, double x)
{
    if (!spec || !spec->distances || !edge) return x;
    // Copies and offsets find their entry through their source.
    for (const PocketEdge* e = edge; e; e = e->source == e ? nullptr : e->source) {
        for (PocketNode* n = spec->distances->head; n; n = n->next) {
            const auto* entry = static_cast<const PocketEdgeDistance*>(n->item);
            if (!entry || entry->edge != e) continue;
            if (std::fabs(x) <= PocketEpsilon) return entry->distance;
            return x < 0 ? -std::fabs(entry->distance) : std::fabs(entry->distance);
        }
    }
    return x;
}

namespace {

// Box and closed flag over the contour's present edges, each edge owned by it.
void Refresh(PocketContour* r)
{
    PocketContour* fresh = PocketNewContour(nullptr, r->edges);
    if (fresh) {
        r->box = fresh->box;
        r->closed = fresh->closed;
        // The list still belongs to r; detaching it first keeps PocketFreeContour from freeing
        // edges that r goes on using.
        fresh->edges = nullptr;
        PocketFreeContour(fresh);
    }
    if (!r->edges) return;
    for (PocketNode* m = r->edges->head; m; m = m->next) {
        static_cast<PocketEdge*>(m->item)->owner = r;
    }
}

}  // namespace

// Reverses the travel in place: directions flip, the edge and mark lists turn round, and the
// corner data held at edge ends moves over by one edge.
void PocketReverseContour(PocketContour* contour)
{
    if (!contour || !contour->edges) return;
    PocketList* edges = contour->edges;
    const int n = edges->count;
    if (n > 0) {
        // The corner at the end of edge i sits, reversed, at the end of edge i + 1.
        auto* lastOld = static_cast<PocketEdge*>(edges->tail->item);
        int carryState = lastOld->state;
        double carryA = lastOld->a, carryB = lastOld->b;
        for (PocketNode* node = edges->head; node; node = node->next) {
            auto* e = static_cast<PocketEdge*>(node->item);
            const int state = e->state;
            const double a = e->a, b = e->b;
            // A left turn becomes a right turn when travelled backwards, so states 1 and 3 trade
            // places while other values stay as they are.
            e->state = carryState == 1 ? 3 : carryState == 3 ? 1 : carryState;
            e->a = carryA;
            e->b = carryB;
            carryState = state;
            carryA = a;
            carryB = b;
            e->direction = -e->direction;
        }
    }
    PocketListReverse(edges);
    PocketListReverse(contour->marks);
}

void PocketFreeRuns(PocketList* runs)
{
    PocketFreeList(runs, [](void* c) { PocketFreeContour(static_cast<PocketContour*>(c)); });
}

namespace {

// Builds a corner element at an open end, turning from tangent in to tangent out. The edge takes
// over the element; if the edge can't be made, the element is freed here.
PocketEdge* CapEdge(const PocketPoint& at, const PocketPoint& in, const PocketPoint& out,
                    const PocketEdge* neighbour)
{
    PocketElement* e = PocketNewCorner(&at, &in, &out);
    if (!e) return nullptr;
    PocketEdge* edge = PocketNewEdge(nullptr, e, 1);
    if (!edge) {
        PocketFreeElement(e);
        return nullptr;
    }
    edge->flags = kPocketEdgeCap;
    edge->state = PocketCornerTangent;
    // The cap takes its neighbour's distance.
    edge->source = neighbour->source ? neighbour->source : const_cast<PocketEdge*>(neighbour);
    return edge;
}

// An empty run that remembers the input contour as its source. Its box and closed flag mean
// nothing until Refresh runs over the filled edge list.
PocketContour* NewRun(PocketContour* c)
{
    PocketList* edges = PocketNewList();
    PocketContour* run = edges ? PocketNewContour(nullptr, edges) : nullptr;
    if (!run) {
        PocketDeleteList(edges);
        return nullptr;
    }
    run->source = c;
    return run;
}

// Makes the corner element that OffsetEdge later turns into the piece bridging a convex corner. It
// sits midway between the two edge ends, so a tiny mismatch between them is shared evenly.
PocketEdge* JoinPoint(PocketEdge* e1, PocketEdge* e2, const PocketPoint& t1, const PocketPoint& t2)
{
    PocketPoint p1, p2;
    PocketElementEnd(e1, &p1);
    PocketElementStart(e2, &p2);
    const PocketPoint m = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    PocketElement* corner = PocketNewCorner(&m, &t1, &t2);
    if (!corner) return nullptr;
    PocketEdge* join = PocketNewEdge(nullptr, corner, 1);
    if (!join) {
        PocketFreeElement(corner);
        return nullptr;
    }
    join->state = PocketCornerTangent;
    // Bit 1 needs both neighbours, while bit 2 needs just one: flags 1 and 1 give 1, flags 1 and 2
    // give 2. With flags 1 and 0 the join keeps the flags it was created with.
    if ((e1->flags & 1) && (e2->flags & 1)) {
        join->flags = 1;
    } else if ((e1->flags & 2) || (e2->flags & 2)) {
        join->flags = 2;
    }
    // Joins take the distance of the corner they sit on.
    join->source = e1->source ? e1->source : e1;
    return join;
}

// On success the run owns the edge; on failure it stays with the caller, who must free it.
bool AddToRun(PocketContour* run, PocketEdge* e)
{
    if (!PocketListAppend(run->edges, e)) return false;
    e->owner = run;
    return true;
}

}  // namespace

// Copies the contour's edges and splits them into runs. A tangent corner with equal distances
// continues the run, a convex one continues it through a join, and a concave corner or a change of
// distance starts a new run. Answers null for an empty contour or when a step fails.
PocketList* PocketOffsetBuildRuns(PocketContour* c, double x, const PocketOffsetSpec* spec)
{
    if (!c || !c->edges || c->edges->count == 0) return nullptr;
    const bool closed = PocketContourUpdateClosed(c) != 0;
    PocketList* raw = PocketNewList();
    PocketList* runs = PocketNewList();
    bool ok = raw && runs;
    for (PocketNode* n = c->edges->head; ok && n; n = n->next) {
        PocketEdge* copy = PocketCopyEdge(static_cast<PocketEdge*>(n->item));
        // The copy must not go on naming the input contour as its owner; AddToRun sets the new
        // owner later.
        if (copy) copy->owner = nullptr;
        ok = copy && PocketListAppend(raw, copy);
        if (!ok) PocketFreeEdge(copy);
    }
    if (ok && !closed) {
        PocketPoint s, t0, e, t1;
        PocketContourStartTangent(c, &s, &t0);
        PocketContourEndTangent(c, &e, &t1);
        PocketNormalize(&t0, &t0);
        PocketNormalize(&t1, &t1);
        // The caps are half turns. For a line travelling along (1,0), the head cap turns from
        // (-1,0) to (1,0) and the tail cap from (1,0) to (-1,0), so the offset can wrap round both
        // open ends.
        const PocketPoint n0 = {-t0.x, -t0.y}, n1 = {-t1.x, -t1.y};
        PocketEdge* first = static_cast<PocketEdge*>(raw->head->item);
        PocketEdge* last = static_cast<PocketEdge*>(raw->tail->item);
        PocketEdge* head = CapEdge(s, n0, t0, first);
        PocketEdge* tail = CapEdge(e, t1, n1, last);
        ok = head && tail && PocketListAdd(raw, head, 1) && PocketListAppend(raw, tail);
        if (!ok) {
            // A cap may already be in the list when the other fails. It has to come out before it
            // is freed here, or the release of raw at the end would free it a second time.
            if (PocketListFind(raw, head)) PocketListRemoveItem(raw, head);
            if (PocketListFind(raw, tail)) PocketListRemoveItem(raw, tail);
            PocketFreeEdge(head);
            PocketFreeEdge(tail);
        } else {
            last->state = PocketCornerTangent;
        }
    }
    PocketContour* run = ok ? NewRun(c) : nullptr;
    ok = ok && run && PocketListAppend(runs, run);
    if (!ok) PocketFreeContour(run);
    // The raw edges move into runs one by one; what is left is freed below.
    PocketEdge* prev = nullptr;
    while (ok && raw->count > 0) {
        auto* e2 = static_cast<PocketEdge*>(PocketListRemoveHead(raw));
        if (!prev) {
            ok = AddToRun(run, e2);
            if (!ok) PocketFreeEdge(e2);
            prev = e2;
            continue;
        }
        PocketPoint t1, t2;
        const int type = PocketClassifyCorner(prev, e2, &t1, &t2);
        // Distances are compared per edge, since one join can't link offsets that lie at different
        // distances from the corner.
        const bool same = std::fabs(PocketEdgeOffsetDistance(spec, prev, x) -
                                    PocketEdgeOffsetDistance(spec, e2, x)) <= PocketEpsilon;
        if (type == PocketCornerConvex && same) {
            PocketEdge* join = JoinPoint(prev, e2, t1, t2);
            ok = join && AddToRun(run, join);
            if (!ok) PocketFreeEdge(join);
            // The join now stands between prev and e2, and prev runs smoothly into it, so the
            // convex state just stored no longer describes prev's end.
            prev->state = PocketCornerTangent;
        }
        // A convex corner between different distances also breaks the run here, and gets no join.
        if (ok && (type == PocketCornerConcave || !same)) {
            run = NewRun(c);
            ok = run && PocketListAppend(runs, run);
            if (!ok) PocketFreeContour(run);
        }
        ok = ok && AddToRun(run, e2);
        if (!ok) PocketFreeEdge(e2);
        prev = e2;
    }
    // The loop above covers corners between consecutive edges; on a closed contour the corner from
    // the last edge back to the first remains. Its join goes at the end of the last run, and the
    // first and last runs stay separate even when that corner is smooth.
    if (ok && closed && runs->count > 0) {
        auto* lastRun = static_cast<PocketContour*>(runs->tail->item);
        auto* firstRun = static_cast<PocketContour*>(runs->head->item);
        auto* e1 = static_cast<PocketEdge*>(PocketListLastItem(lastRun->edges));
        auto* e2 = static_cast<PocketEdge*>(PocketListFirstItem(firstRun->edges));
        PocketPoint t1, t2;
        if (e1 && e2 && PocketClassifyCorner(e1, e2, &t1, &t2) == PocketCornerConvex &&
            std::fabs(PocketEdgeOffsetDistance(spec, e1, x) -
                      PocketEdgeOffsetDistance(spec, e2, x)) <= PocketEpsilon) {
            PocketEdge* join = JoinPoint(e1, e2, t1, t2);
            ok = join && AddToRun(lastRun, join);
            if (!ok) PocketFreeEdge(join);
            e1->state = PocketCornerTangent;
        }
    }
    PocketFreeList(raw, FreeEdgeItem);
    if (!ok) {
        PocketFreeRuns(runs);
        return nullptr;
    }
    // Waits until the runs are complete, because they were created around empty lists and the
    // boxes depend on the finished edges.
    for (PocketNode* n = runs->head; n; n = n->next) Refresh(static_cast<PocketContour*>(n->item));
    return runs;
}

namespace {

// Remakes the element between new ends given in travel order. An arc keeps its shape roughly by
// passing through its old midpoint; if no arc can be made, a straight line stands in.
PocketElement* Rebuilt(const PocketEdge* e, const PocketPoint& from, const PocketPoint& to)
{
    if (e->element->kind == PocketKindArc) {
        PocketPoint m;
        if (PocketElementMidPoint(e, &m)) {
            PocketElement* arc = PocketNewArcThreePoints(&from, &m, &to);
            if (arc) return arc;
        }
    }
    return PocketNewLine(&from, &to);
}

// Swaps in the new element, which the edge then owns. The tag is copied before the old element is
// freed, and direction becomes 1 because the rebuilt element already runs with the travel. A null
// element leaves the edge untouched.
void Replace(PocketEdge* e, PocketElement* made)
{
    if (!made) return;
    made->tag = e->element->tag;
    PocketFreeElement(e->element);
    e->element = made;
    e->direction = 1;
}

}  // namespace

// Closes a gap larger than 1e-6 and smaller than 1.1 * g by moving the end of e1, the start of e2
// or both. Answers 0 when it leaves the edges as they are. The far ends S1 and T2 are kept.
int PocketCloseGap(PocketEdge* e1, PocketEdge* e2, double g)
{
    // The equality test matters when the whole output is a single edge: the closing call from last
    // to first then passes that edge twice.
    if (!e1 || !e2 || !e1->element || !e2->element || e1 == e2) return 0;
    const double g2 = 1.1 * g;
    PocketPoint P1, P2, S1, T2;
    if (!PocketElementEnd(e1, &P1) || !PocketElementStart(e2, &P2)) return 0;
    PocketElementStart(e1, &S1);
    PocketElementEnd(e2, &T2);
    const double gap = Dist(P1, P2);
    if (gap >= g2 || gap <= 1e-6) return 0;
    const PocketPoint M = {(P1.x + P2.x) / 2, (P1.y + P2.y) / 2};
    const double L1 = PocketElementLength(e1->element), L2 = PocketElementLength(e2->element);
    PocketList* hits = PocketNewList();
    if (!hits) return 0;
    const int n = PocketElementIntersect(e1->element, e2->element, hits);
    // Without a crossing the edges meet at the middle M of the gap. A single crossing is used if
    // it lies within g2 of M, and two crossings are averaged if they are close together and near
    // M. Three or more give no clear meeting point.
    PocketPoint X = M;
    bool meet = true;
    if (n >= 3) {
        meet = false;
    } else if (n == 1) {
        X = static_cast<const PocketHit*>(hits->head->item)->int_pt;
        if (Dist(X, M) >= g2) meet = false;
    } else if (n == 2) {
        const PocketPoint a = static_cast<const PocketHit*>(hits->head->item)->int_pt;
        const PocketPoint b = static_cast<const PocketHit*>(hits->tail->item)->int_pt;
        X = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        meet = Dist(a, b) < g2 && Dist(X, M) < g2;
    }
    PocketFreeList(hits, PocketFreeHit);
    // Two crossings that are too far apart don't stop here: the unequal-length cases below don't
    // use X and may still close the gap.
    if (n >= 3 || (n == 1 && !meet)) return 0;
    // A much shorter neighbour moves whole; otherwise both meet.
    if (10 * L2 < L1) {
        Replace(e1, Rebuilt(e1, S1, P2));
        return 1;
    }
    if (L2 > 10 * L1) {
        Replace(e2, Rebuilt(e2, P1, T2));
        return 1;
    }
    if (!meet) return 0;
    Replace(e1, Rebuilt(e1, S1, X));
    Replace(e2, Rebuilt(e2, X, T2));
    return 1;
}

namespace {

// The offsets of one edge appended to out; false when the element offset
// failed.
bool OffsetEdge(PocketEdge* e, double dist, const PocketOffsetSpec* spec, PocketList* out)
{
    PocketList* made = PocketNewList();
    if (!made) return false;
    // The element offset works along the element's own direction, so a reversed edge needs the
    // opposite sign to land on the same side of the travel.
    const double x = e->direction == -1 ? -dist : dist;
    const int n = PocketElementOffset(e->element, x, made);
    bool ok = n > 0;
    for (PocketNode* m = made->head; m; m = m->next) {
        auto* el = static_cast<PocketElement*>(m->item);
        if (e->element->kind == PocketKindCorner && spec && spec->join != 0 &&
            el->kind == PocketKindArc) {
            // Corner styles: lines through the arc's control points.
            PocketPoint pts[4];
            // Style 1 asks for three points, giving two lines in place of the arc; other nonzero
            // styles ask for four, giving three lines. The arc is freed once its points are taken.
            const int k = PocketArcControlPoints(el, spec->join == 1 ? 3 : 4, pts);
            PocketFreeElement(el);
            el = nullptr;
            for (int i = 0; i + 1 < k; ++i) {
                PocketElement* line = PocketNewLine(&pts[i], &pts[i + 1]);
                PocketEdge* edge = line ? PocketNewEdge(nullptr, line, 1) : nullptr;
                if (!edge || !PocketListAppend(out, edge)) {
                    if (edge) {
                        PocketFreeEdge(edge);
                    } else {
                        PocketFreeElement(line);
                    }
                    ok = false;
                    continue;
                }
                edge->flags = e->flags;
                edge->source = e->source ? e->source : e;
            }
            continue;
        }
        PocketEdge* edge = PocketNewEdge(nullptr, el, e->direction);
        if (!edge || !PocketListAppend(out, edge)) {
            if (edge) {
                PocketFreeEdge(edge);
            } else {
                PocketFreeElement(el);
            }
            ok = false;
            continue;
        }
        edge->flags = e->flags;
        edge->source = e->source ? e->source : e;
    }
    // Drops just the list: its elements were either handed to edges in out or freed above.
    PocketDeleteList(made);
    // The state belongs to the corner after e, so it goes on the last piece made from it. On
    // failure the last edge in out gets 0, even if it came from an earlier edge.
    auto* last = static_cast<PocketEdge*>(PocketListLastItem(out));
    if (last) last->state = ok ? e->state : 0;
    return ok;
}

}  // namespace

// Consumes runs from the head and answers new contours holding their offsets. On failure the
// finished output is freed and answers null, while runs not yet reached stay in the caller's list.
PocketList* PocketOffsetRuns(PocketList* runs, double d, const PocketOffsetSpec* spec)
{
    if (!runs) return nullptr;
    PocketList* output = PocketNewList();
    if (!output) return nullptr;
    bool rebuild = false;
    bool ok = true;
    while (ok && runs->count > 0) {
        auto* run = static_cast<PocketContour*>(PocketListRemoveHead(runs));
        PocketList* made = PocketNewList();
        if (!made) {
            PocketFreeContour(run);
            ok = false;
            break;
        }
        bool broken = false;
        for (PocketNode* n = run->edges->head; n; n = n->next) {
            auto* e = static_cast<PocketEdge*>(n->item);
            const double dist = std::fabs(PocketEdgeOffsetDistance(spec, e, d));
            if (!OffsetEdge(e, dist, spec, made)) broken = true;
        }
        // Once one edge has failed, this stays set, so later runs are chained from their pieces
        // too, even when their own offsets succeeded.
        rebuild = rebuild || broken;
        if (!rebuild) {
            PocketFreeList(run->edges, FreeEdgeItem);
            // The edges are gone already; clearing the pointer stops PocketFreeContour from
            // freeing them again.
            run->edges = nullptr;
            PocketContour* fresh = PocketNewContour(nullptr, made);
            if (!fresh) {
                PocketFreeList(made, FreeEdgeItem);
                PocketFreeContour(run);
                ok = false;
                break;
            }
            fresh->source = run->source;
            PocketFreeContour(run);
            ok = PocketListAppend(output, fresh) != nullptr;
            if (!ok) PocketFreeContour(fresh);
            continue;
        }
        // Rebuilt from the pieces that exist, chain by chain.
        while (ok && made->count > 0) {
            PocketList* chain = PocketNewList();
            if (!chain) {
                ok = false;
                break;
            }
            // Moves connected edges from made into chain. The loop ends because made shrinks, so
            // each call has to take at least one edge.
            PocketChainEdges(made, chain, PocketEpsilon);
            PocketContour* piece = PocketNewContour(nullptr, chain);
            if (!piece) {
                PocketFreeList(chain, FreeEdgeItem);
                ok = false;
                break;
            }
            for (PocketNode* m = chain->head; m; m = m->next) {
                static_cast<PocketEdge*>(m->item)->owner = piece;
            }
            PocketCloseContour(piece, 10 * PocketEpsilon);
            // The run itself goes: its pieces name its source.
            piece->source = run->source;
            ok = PocketListAppend(output, piece) != nullptr;
            if (!ok) PocketFreeContour(piece);
        }
        PocketFreeList(made, FreeEdgeItem);
        PocketFreeContour(run);
    }
    if (!ok) {
        PocketFreeRuns(output);
        return nullptr;
    }
    // Close the small gaps the element offsets leave.
    const double g = d * kPocketTangentZero;
    PocketEdge* firstEdge = nullptr;
    PocketEdge* prevLast = nullptr;
    for (PocketNode* n = output->head; n; n = n->next) {
        auto* r = static_cast<PocketContour*>(n->item);
        for (PocketNode* m = r->edges->head; m && m->next; m = m->next) {
            PocketCloseGap(static_cast<PocketEdge*>(m->item),
                           static_cast<PocketEdge*>(m->next->item), g);
        }
        // Neighbouring runs are tried as well, not just edges inside one run. Ends at a real break
        // normally lie further apart than the tolerance and are left alone.
        if (prevLast && r->edges->head) {
            PocketCloseGap(prevLast, static_cast<PocketEdge*>(r->edges->head->item), g);
        }
        if (!firstEdge && r->edges->head)
            firstEdge = static_cast<PocketEdge*>(r->edges->head->item);
        if (r->edges->tail) prevLast = static_cast<PocketEdge*>(r->edges->tail->item);
    }
    if (prevLast && firstEdge) PocketCloseGap(prevLast, firstEdge, g);
    // Has to follow the gap closing, which replaces elements and shifts their ends; boxes computed
    // earlier would be out of date.
    for (PocketNode* n = output->head; n; n = n->next)
        Refresh(static_cast<PocketContour*>(n->item));
    return output;
}

}  // namespace tessarina
