// Entry points of the pocketing library: contours from loose elements,
// their release and orientation, the options and the toolpath computation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketCleanup.h"
#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketLocate.h"
#include "older/pocket/PocketOffsetAssemble.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// The root is taken here because the result is compared with tolerances given as plain lengths.
double Dist(const PocketPoint& a, const PocketPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Orders as Dist does, without the root.
double Dist2(const PocketPoint& a, const PocketPoint& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

// Grows a chain greedily from one element, at both ends, and moves the elements it uses out of the
// caller's list and into the new contour. Each round takes the loose element with the end nearest
// to either end of the chain, until the chain closes, the list runs out or the nearest gap exceeds
// the tolerance. Elements that don't fit stay in the list. A null first means the list's first
// item; a first that isn't in the list gives null.
PocketContour* PocketBuildContour(void* owner, PocketList* elements, PocketElement* first,
                                  double tolerance)
{
    if (!elements || elements->count == 0) return nullptr;
    if (!first) first = static_cast<PocketElement*>(PocketListFirstItem(elements));
    PocketNode* firstNode = PocketListFind(elements, first);
    if (!firstNode) return nullptr;
    PocketList* edges = PocketNewList();
    PocketContour* c = edges ? PocketNewContour(owner, edges) : nullptr;
    if (!c) {
        PocketDeleteList(edges);
        return nullptr;
    }
    const double g = tolerance;
    // The closed flag uses at least PocketEpsilon, so a tolerance of zero still accepts rounding
    // noise as closed. The search for neighbours keeps the tolerance as given.
    const double t = std::max(g, PocketEpsilon);
    PocketEdge* edge = PocketNewEdge(c, first, 1);
    if (!edge || !PocketListAppend(c->edges, edge)) {
        // The element stays the caller's.
        if (edge) edge->element = nullptr;
        PocketFreeEdge(edge);
        PocketFreeContour(c);
        return nullptr;
    }
    // Done only after the edge is in the contour, so the failures above leave the caller's list as
    // it was.
    PocketListRemoveNode(elements, firstNode);
    c->box = first->box;
    PocketPoint S, E;
    PocketElementStartPoint(first, &S);
    PocketElementEndPoint(first, &E);
    c->closed = Dist(S, E) <= t ? 1 : 0;
    // S and E are the free ends of the chain. A first element that already ends where it starts,
    // such as a full circle, skips the loop.
    while (Dist(S, E) > g && elements->count > 0) {
        PocketNode* bestNode = nullptr;
        int code = -1;
        double best = 0.0;
        for (PocketNode* n = elements->head; n; n = n->next) {
            const auto* e = static_cast<const PocketElement*>(n->item);
            PocketPoint s, en;
            // An element without both end points can't be chained and stays in the list.
            if (!PocketElementStartPoint(e, &s) || !PocketElementEndPoint(e, &en)) continue;
            // Four ways to join: tail to start (10), tail to end (11), head to start (0), head to
            // end (1). On equal distances the earlier element wins, and within one element the
            // earlier entry, because the test below is strict.
            const double d[4] = {Dist2(E, s), Dist2(E, en), Dist2(S, s), Dist2(S, en)};
            const int codes[4] = {10, 11, 0, 1};
            for (int i = 0; i < 4; ++i) {
                if (!bestNode || d[i] < best) {
                    bestNode = n;
                    best = d[i];
                    code = codes[i];
                }
            }
        }
        if (!bestNode || std::sqrt(best) > g) break;
        auto* e = static_cast<PocketElement*>(bestNode->item);
        PocketPoint s, en;
        PocketElementStartPoint(e, &s);
        PocketElementEndPoint(e, &en);
        const bool atTail = code == 10 || code == 11;
        // An element met at its far end is travelled backwards. With E at (10,0) and a line from
        // (10,5) to (10,0), d is 25 for code 10 and 0 for code 11, so the line is appended with
        // direction -1 and E becomes (10,5).
        const int direction = code == 10 || code == 1 ? 1 : -1;
        PocketEdge* next = PocketNewEdge(c, e, direction);
        if (!next || !PocketListAdd(c->edges, next, atTail ? 0 : 1)) {
            // Detached first so that freeing the edge leaves the element alone; it is still in the
            // caller's list, and the chain built so far is kept.
            if (next) next->element = nullptr;
            PocketFreeEdge(next);
            break;
        }
        PocketListRemoveNode(elements, bestNode);
        if (code == 10) E = en;
        if (code == 11) E = s;
        if (code == 0) S = en;
        if (code == 1) S = s;
        PocketBoxAddBox(&c->box, &e->box);
        c->closed = Dist(S, E) <= t ? 1 : 0;
    }
    PocketCleanContour(c, g);
    // Cleaning can drop edges until none remain. Null is returned then too, although the elements
    // used have already left the caller's list.
    if (!c->edges || c->edges->count == 0) {
        PocketFreeContour(c);
        return nullptr;
    }
    return c;
}

// Hands the elements back to the list and frees the rest. An element's pointer is cleared only
// once the list has taken it; with a null list, or after a failed append, the element stays with
// its edge when the contour is freed.
void PocketReleaseContour(PocketContour* contour, PocketList* elements)
{
    if (!contour) return;
    if (contour->edges) {
        for (PocketNode* n = contour->edges->head; n; n = n->next) {
            auto* e = static_cast<PocketEdge*>(n->item);
            if (e && e->element) {
                if (elements && PocketListAppend(elements, e->element)) {
                    e->element = nullptr;
                }
            }
        }
    }
    PocketFreeContour(contour);
}

// Answers 0 for counterclockwise (positive area), 1 for clockwise, and 2 when there is no answer:
// no contour, an open one, or an area within PocketEpsilon of zero. It relies on the stored closed
// flag and does not refresh it, unlike PocketOrientContour.
int PocketContourOrientation(const PocketContour* contour)
{
    if (!contour || !contour->closed) return 2;
    const double area = PocketContourArea(contour);
    if (std::fabs(area) <= PocketEpsilon) return 2;
    return area > 0 ? 0 : 1;
}

// Only the value 1 asks for counterclockwise; other values ask for clockwise. Open contours are
// left as they are.
void PocketOrientContour(PocketContour* contour, int counterclockwise)
{
    if (!contour || !PocketContourUpdateClosed(contour)) return;
    const bool ccw = PocketContourArea(contour) > PocketEpsilon;
    if (ccw != (counterclockwise == 1)) PocketReverseContour(contour);
}

// Fields not set below stay zero, among them startAtPoint, so no start point applies by default.
// With side 1 and mode 1 the default offset of 0.1 becomes a signed offset of -0.1.
PocketOptions* PocketNewOptions()
{
    auto* o = static_cast<PocketOptions*>(PocketAlloc(sizeof(PocketOptions)));
    if (!o) return nullptr;
    *o = {};
    o->offset = 0.1;
    o->param2 = 0.1;
    o->param3 = 0.0;
    o->param4 = 0.0001;
    o->side = 1;
    o->param6 = 1;
    o->param7 = 1;
    o->leadRadius = 0.25;
    o->leadLength = 0.25;
    o->param13 = 0.25;
    o->param14 = 0.25;
    o->param5 = 0.0001;
    o->spare4 = 1;
    o->cornerStyle = 1;
    o->param16 = 1;
    o->reverseClosed = 1;
    o->mode = 1;
    o->leadStyle = 1;
    o->param12 = 1;
    return o;
}

void PocketFreeOptions(PocketOptions* options)
{
    PocketFreeBlock(options);
}

// Each setter ignores null options and stores the value as given. The sign of the offset has no
// effect later, since PocketCompute and PocketSignedOffset take its absolute value and get the
// sign from side and mode.
#define POCKET_SETTER(name, field, type)          \
    void name(PocketOptions* options, type value) \
    {                                             \
        if (options) options->field = value;      \
    }
POCKET_SETTER(PocketSetOffset, offset, double)
POCKET_SETTER(PocketSetParam2, param2, double)
POCKET_SETTER(PocketSetParam3, param3, double)
POCKET_SETTER(PocketSetParam5, param5, double)
POCKET_SETTER(PocketSetParam10, leadRadius, double)
POCKET_SETTER(PocketSetParam11, leadLength, double)
POCKET_SETTER(PocketSetParam13, param13, double)
POCKET_SETTER(PocketSetParam14, param14, double)
POCKET_SETTER(PocketSetSide, side, unsigned char)
POCKET_SETTER(PocketSetParam6, param6, unsigned char)
POCKET_SETTER(PocketSetMode, mode, unsigned char)
POCKET_SETTER(PocketSetParam7, param7, int)
POCKET_SETTER(PocketSetParam9, leadStyle, int)
POCKET_SETTER(PocketSetParam12, param12, int)
POCKET_SETTER(PocketSetCornerStyle, cornerStyle, int)
POCKET_SETTER(PocketSetParam16, param16, int)
#undef POCKET_SETTER

namespace {

// Changing either side or mode between its two cases flips the result: side 1 with mode 1 gives
// -1, side 1 with mode 2 gives 1, side 0 with mode 1 gives 1. Mode 4 has no case of its own, which
// is why PocketCompute turns it into 1 or 2 before calling this.
double Sign(const PocketOptions* o)
{
    if (o->side == 1) return o->mode == 1 ? -1.0 : 1.0;
    return o->mode == 1 ? 1.0 : -1.0;
}

// Positive when b points to the left of a. For unit tangents it is the sine of the turn, so the
// thresholds below bound an angle.
double Cross(const PocketPoint& a, const PocketPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

// The zero start value makes a tangent that isn't filled in give a cross product of 0, which
// counts as no corner.
PocketPoint EndTangent(const PocketEdge* e)
{
    PocketPoint t = {0.0, 0.0};
    PocketEdgeEndTangent(e, &t);
    return t;
}

PocketPoint StartTangent(const PocketEdge* e)
{
    PocketPoint t = {0.0, 0.0};
    PocketEdgeStartTangent(e, &t);
    return t;
}

void Own(PocketContour* r)
{
    for (PocketNode* n = r->edges->head; n; n = n->next)
        static_cast<PocketEdge*>(n->item)->owner = r;
}

// Lines through the control points in place of the corner arcs of radius
// |x| that turn with x.
void ReplaceCornerArcs(PocketContour* r, double x, int join)
{
    // Sense and direction together give the turn as travelled: a reversed edge on an arc of sense
    // -g also turns with g. Arcs turning the other way are kept even when their radius matches.
    const int g = x < 0 ? -1 : 1;
    for (PocketNode* n = r->edges->head; n;) {
        PocketNode* next = n->next;
        auto* e = static_cast<PocketEdge*>(n->item);
        double radius = 0.0;
        int sense = 0;
        if (e->element->kind != PocketKindArc || !PocketArcRadius(e->element, &radius) ||
            !PocketArcDirection(e->element, &sense) ||
            std::fabs(radius - std::fabs(x)) > PocketEpsilon ||
            !((sense == g && e->direction == 1) || (sense == -g && e->direction == -1))) {
            n = next;
            continue;
        }
        PocketPoint pts[4];
        // Three points give two lines meeting at one corner, four give three lines. An arc of half
        // a circle or more gets four even when three are asked for.
        const int k = PocketArcControlPoints(e->element, join == 1 ? 3 : 4, pts);
        std::vector<PocketEdge*> lines;
        bool ok = k >= 3;
        for (int i = 0; ok && i + 1 < k; ++i) {
            PocketElement* line = PocketNewLine(&pts[i], &pts[i + 1]);
            PocketEdge* edge = line ? PocketNewEdge(r, line, e->direction) : nullptr;
            if (!edge) {
                PocketFreeElement(line);
                ok = false;
                break;
            }
            edge->flags = e->flags;
            edge->source = e->source;
            lines.push_back(edge);
        }
        // The lines were made in the arc's own order, so a backward edge needs them reversed.
        // Points p0, p1, p2 then travel p2 to p1 to p0.
        if (ok && e->direction == -1) std::reverse(lines.begin(), lines.end());
        // All or nothing: if one insertion fails, the lines already inserted are taken out again
        // and the arc stays. Inserting before n also keeps the new lines out of the rest of the
        // walk.
        for (size_t i = 0; ok && i < lines.size(); ++i) {
            if (!PocketListInsertBefore(r->edges, n, lines[i])) {
                for (size_t j = 0; j < i; ++j) PocketListRemoveItem(r->edges, lines[j]);
                ok = false;
            }
        }
        if (ok) {
            // Only the last line ends where the arc ended, so it alone takes over the arc's state.
            static_cast<PocketEdge*>(lines.back())->state = e->state;
            PocketListRemoveNode(r->edges, n);
            PocketFreeEdge(e);
        } else {
            for (PocketEdge* l : lines) PocketFreeEdge(l);
        }
        n = next;
    }
}

// Moves the seam of a closed contour to a corner. MergeCollinearLines doesn't join the last edge
// to the first, so a straight run crossing the seam would otherwise stay in two pieces. The seam
// itself isn't tested: if it is the only corner, the order is already right.
void RotateToFirstCorner(PocketContour* r)
{
    for (PocketNode* n = r->edges->head; n && n->next; n = n->next) {
        const PocketPoint a = EndTangent(static_cast<PocketEdge*>(n->item));
        const PocketPoint b = StartTangent(static_cast<PocketEdge*>(n->next->item));
        if (std::fabs(Cross(a, b)) > PocketScale) {
            PocketListRotateTo(r->edges, n->next);
            return;
        }
    }
}

void MergeCollinearLines(PocketContour* r)
{
    for (PocketNode* n = r->edges->head; n && n->next;) {
        auto* e1 = static_cast<PocketEdge*>(n->item);
        auto* e2 = static_cast<PocketEdge*>(n->next->item);
        if (e1->element->kind != PocketKindLine || e2->element->kind != PocketKindLine ||
            std::fabs(Cross(EndTangent(e1), StartTangent(e2))) >= PocketScale * PocketScale) {
            n = n->next;
            continue;
        }
        // The ends are taken in travel order, so the new line always has direction 1. The state
        // comes from e2, whose end it now shares. n stays put, so the longer line is tried against
        // the next one: (0,0)-(1,0)-(2,0)-(3,0) becomes one line in two rounds.
        PocketPoint s, t;
        PocketElementStart(e1, &s);
        PocketElementEnd(e2, &t);
        PocketElement* line = PocketNewLine(&s, &t);
        if (!line) return;
        line->tag = e1->element->tag;
        PocketFreeElement(e1->element);
        e1->element = line;
        e1->direction = 1;
        e1->state = e2->state;
        PocketListRemoveNode(r->edges, n->next);
        PocketFreeEdge(e2);
    }
}

// The first edge split at its middle: the toolpath starts and ends there.
void SplitFirstEdge(PocketContour* r)
{
    auto* first = static_cast<PocketEdge*>(PocketListFirstItem(r->edges));
    const PocketElement* el = first->element;
    // The middle of the parameter range, which need not be the middle of the length.
    PocketParam mid = {el->start.t + (el->end.t - el->start.t) / 2,
                       (el->start.knot + el->end.knot) / 2};
    PocketElementNormalizeParam(el, &mid);
    const PocketParam from = first->direction == 1 ? el->start : el->end;
    const PocketParam to = first->direction == 1 ? el->end : el->start;
    // The first half must be copied before the edge is trimmed. A line from (0,0) to (10,0) leaves
    // (5,0)-(10,0) in front and puts (0,0)-(5,0) at the tail, so the closed contour starts and
    // ends at (5,0). If the append fails, the edge is still whole.
    PocketEdge* head = PocketCopyEdgeRange(first, &from, &mid);
    if (!head) return;
    head->owner = r;
    if (!PocketListAppend(r->edges, head)) {
        PocketFreeEdge(head);
        return;
    }
    PocketEdgeSetParams(first, &mid, &to);
}

// For closed contours only. Lead style 2 needs a corner turning to the side given by s and c; the
// other styles need a smooth seam, so a corner there is avoided by splitting the first edge.
void PlaceStart(PocketContour* r, PocketOptions* o, double s, double c)
{
    if (o->leadStyle == 2) {
        for (PocketNode* n = r->edges->head; n; n = n->next) {
            PocketNode* m = n->next ? n->next : r->edges->head;
            const double x = Cross(EndTangent(static_cast<PocketEdge*>(n->item)),
                                   StartTangent(static_cast<PocketEdge*>(m->item)));
            if (x * s * c > PocketScale * PocketScale) {
                PocketListRotateTo(r->edges, m);
                return;
            }
        }
        // No corner turns the right way for a tangent lead: an arc lead fits.
        o->leadStyle = 3;
    }
    const double x =
        Cross(StartTangent(PocketContourFirstEdge(r)), EndTangent(PocketContourLastEdge(r)));
    if (std::fabs(x) > PocketScale * PocketScale) SplitFirstEdge(r);
}

// Puts a lead in front of the first edge, ending at its start S. The lead-out comes from the same
// code, run on the reversed contour. Lead styles other than 1, 2 and 3 add nothing, and a failed
// allocation leaves the contour without the lead.
void AddLead(PocketContour* r, PocketOptions* o, double s, double c)
{
    PocketEdge* first = PocketContourFirstEdge(r);
    if (!first) return;
    PocketPoint S, T;
    PocketEdgeStartPointTangent(first, &S, &T);
    PocketNormalize(&T, &T);
    // With the default side and mode, s is -1 and c is 1, so k is 1 and the lead lies left of the
    // travel.
    const double k = r->closed ? -(s * c) : -c;
    const PocketPoint side = {-k * T.y, k * T.x};  // T turned by k x 90 degrees
    PocketElement* lead = nullptr;
    if (o->leadStyle == 1) {
        const PocketPoint a = {S.x + o->leadLength * side.x, S.y + o->leadLength * side.y};
        lead = PocketNewLine(&a, &S);
    } else if (o->leadStyle == 2) {
        const PocketPoint a = {S.x - o->leadLength * T.x, S.y - o->leadLength * T.y};
        lead = PocketNewLine(&a, &S);
    } else if (o->leadStyle == 3) {
        // A quarter circle about S + R * side. With S (0,0), T (1,0), R 0.25 and k 1, it runs from
        // (-0.25,0.25) to S and arrives along T.
        const double R = o->leadRadius;
        const PocketPoint a = {S.x - R * T.x + R * side.x, S.y - R * T.y + R * side.y};
        lead = PocketNewArcEndTangent(&a, &S, &T);
    } else {
        return;
    }
    PocketEdge* edge = lead ? PocketNewEdge(r, lead, 1) : nullptr;
    if (!edge || !PocketListAdd(r->edges, edge, 1)) {
        // Once the edge exists it holds the lead, so freeing the edge covers both.
        if (edge) {
            PocketFreeEdge(edge);
        } else {
            PocketFreeElement(lead);
        }
        return;
    }
    // A tangent lead continues a straight first edge backwards, so the two become one line.
    if (o->leadStyle == 2) MergeCollinearLines(r);
}

}  // namespace

double PocketSignedOffset(const PocketOptions* options)
{
    return options ? std::fabs(options->offset) * Sign(options) : 0.0;
}

// Answers 0 for missing input, -4 when no offset result could be made, and 1 otherwise. It may
// reverse the given contour and change mode, leadStyle and spec.join in the options.
int PocketCompute(PocketContour* contour, PocketOptions* o, PocketPathList* paths)
{
    if (!contour || !o || !paths || !contour->edges || contour->edges->count == 0) return 0;
    PocketContourUpdateClosed(contour);
    // An open contour can start only at one of its ends, so it is reversed if its end is nearer
    // the wanted point. This comes before mode 4 is resolved, because left and right depend on the
    // travel direction.
    if (!contour->closed && o->startAtPoint == 1) {
        PocketPoint s, e;
        if (PocketContourStart(contour, &s) && PocketContourEnd(contour, &e) &&
            PocketDistance(&e, &o->startPoint) < PocketDistance(&s, &o->startPoint))
            PocketReverseContour(contour);
    }
    if (o->mode == 4) {
        if (contour->closed) {
            const int inside = PocketInsideTest(contour, &o->modePoint);
            if (o->side == 1) {
                o->mode = inside == PocketInsideLeft ? 1 : 2;
            } else {
                o->mode = inside == PocketInsideRight ? 1 : 2;
            }
        } else {
            PocketNearest near;
            if (PocketNearestOnContour(contour, &o->modePoint, 1, &near, nullptr)) {
                PocketPoint t = {0.0, 0.0};
                PocketEdgeTangentAt(near.edge, &near.param, &t);
                const PocketPoint v = {o->modePoint.x - near.point.x,
                                       o->modePoint.y - near.point.y};
                // A negative cross product puts the point to the right of the travel: mode 2. Left
                // of it, or exactly in line, gives mode 1.
                o->mode = Cross(t, v) < 0 ? 2 : 1;
            }
        }
    }
    const double s = Sign(o);
    const double d = std::fabs(o->offset) * s;
    PocketList* results = nullptr;
    if (std::fabs(o->offset) > 10 * PocketScale) {
        // The offset is made with join 0 whatever the corner style. Styles 2 and 3 are applied
        // afterwards by ReplaceCornerArcs, so spec.join gets its other value only after this call.
        o->spec.join = 0;
        results = PocketOffsetContour(contour, d, &o->spec, nullptr);
    } else {
        results = PocketNewList();
        // A negligible offset works on a copy, since the steps below edit, give away or free their
        // contour.
        PocketContour* copy = results ? PocketCopyContour(contour, nullptr, nullptr) : nullptr;
        if (!copy || !PocketListAppend(results, copy)) {
            PocketFreeContour(copy);
            PocketDeleteList(results);
            results = nullptr;
        }
    }
    if (!results) return -4;
    if (o->cornerStyle == 1) o->spec.join = 0;
    if (o->cornerStyle == 2) o->spec.join = 2;
    if (o->cornerStyle == 3) o->spec.join = 1;
    double c = 1.0;
    while (results->count > 0) {
        auto* r = static_cast<PocketContour*>(PocketListRemoveHead(results));
        Own(r);
        PocketContourUpdateClosed(r);
        // Reversing also swaps the turn of the corner arcs and the side of the leads; c carries
        // that change to the helpers below.
        if (r->closed && o->side == 0 && o->reverseClosed == 1) {
            PocketReverseContour(r);
            c = -1.0;
        }
        if (!r->closed) c = s;
        if (o->cornerStyle != 1) ReplaceCornerArcs(r, std::fabs(d) * c, o->spec.join);
        if (r->closed) RotateToFirstCorner(r);
        MergeCollinearLines(r);
        if (r->closed) {
            if (o->startAtPoint == 1) {
                PocketNearest near;
                if (PocketNearestOnContour(r, &o->startPoint, 1, &near, nullptr)) {
                    // Done after merging, so the nearest edge is looked up among the final lines.
                    PocketListRotateTo(r->edges, PocketListFind(r->edges, near.edge));
                }
            }
            PlaceStart(r, o, s, c);
        }
        AddLead(r, o, s, c);
        // The lead-out is a lead-in on the reversed contour; -c keeps it on the same side, as the
        // tangent is reversed too. The second reversal restores the travel.
        PocketReverseContour(r);
        AddLead(r, o, s, -c);
        PocketReverseContour(r);
        // Read after the leads are added, so the link path runs to the start of the lead-in. The
        // first contour on an empty path list has no point to link from.
        PocketPoint from, start, end;
        PocketContourStart(r, &start);
        PocketContourEnd(r, &end);
        const bool hasFrom = PocketPathListLastPoint(paths, &from) != 0;
        if (!PocketAddLinkPath(paths, 0, hasFrom ? &from : nullptr, &start) ||
            !PocketAddStartPath(paths, 0, &start) || !PocketAddContourPath(paths, 0, r)) {
            PocketFreeContour(r);
            continue;
        }
        PocketAddEndPath(paths, 0, &end);
    }
    PocketDeleteList(results);
    return 1;
}

}  // namespace tessarina
