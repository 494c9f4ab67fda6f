// Line elements, edges, contours and the result path list.
#include <cmath>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketCleanup.h"
#include "older/pocket/PocketInternal.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

// ---- lines ---------------------------------------------------------------------------

PocketElement* PocketNewLine(const PocketPoint* p0, const PocketPoint* p1)
{
    if (!p0 || !p1) return nullptr;
    PocketElement* e = PocketNewElement();
    if (!e) return nullptr;
    PocketLineGeom* line = PocketNewLineGeom(p0, p1);
    if (!line) {
        // The element has no geometry yet, so the empty record is all there is to release.
        PocketFreeElement(e);
        return nullptr;
    }
    e->kind = PocketKindLine;
    e->geometry = line;
    // A line covers 0 to 1 like most arcs, but its end knots are 1 and 2, where
    // PocketFinishArcElement would set 0. The box is refreshed after geometry and range are in
    // place.
    e->start = {0.0, 1};
    e->end = {1.0, 2};
    e->tag = 0;
    PocketElementUpdateBox(e);
    return e;
}

PocketElement* PocketNewLineBy(const PocketPoint* p, const PocketPoint* v)
{
    if (!p || !v) return nullptr;
    // The vector's length is kept, so it decides how long the line is: p = (1,2) and v = (3,0) end
    // at (4,2).
    const PocketPoint q = {p->x + v->x, p->y + v->y};
    return PocketNewLine(p, &q);
}

PocketElement* PocketNewLineAtAngle(const PocketPoint* p, double angle)
{
    if (!p) return nullptr;
    // The angle is in radians. The caller chooses start and direction only, while the length is
    // whatever PocketGetEpsilonFactor returns.
    const double len = PocketGetEpsilonFactor();
    const PocketPoint v = {len * std::cos(angle), len * std::sin(angle)};
    return PocketNewLineBy(p, &v);
}

// ---- edges -------------------------------------------------------------------------------

namespace {

// An edge with direction 1 runs along its element, any other value runs against it. A reversed
// edge therefore starts at the element's end parameter. The start and end queries below go through
// this pair of helpers.
const PocketParam* EdgeStartParam(const PocketEdge* edge)
{
    return edge->direction == 1 ? &edge->element->start : &edge->element->end;
}

const PocketParam* EdgeEndParam(const PocketEdge* edge)
{
    return edge->direction == 1 ? &edge->element->end : &edge->element->start;
}

bool Usable(const PocketEdge* edge)
{
    return edge && edge->element;
}

// Evaluates the element and turns the tangent into the edge's travel direction. The callers that
// need no point pass null for it, and the tangent is tested before it is negated.
int PointTangentAlong(const PocketEdge* edge, const PocketParam* param, PocketPoint* point,
                      PocketPoint* tangent)
{
    if (!Usable(edge) || !param) return 0;
    if (!PocketElementEvaluate(edge->element, param, point, tangent)) return 0;
    // The element's tangent follows increasing parameter. On a reversed edge it has to be negated,
    // or neighbouring edges of a contour would seem to run towards each other.
    if (tangent && edge->direction != 1) PocketVectorNegate(tangent, tangent);
    return 1;
}

// Finds the list node by searching the owner's edges, so each step to a neighbour costs a pass
// over the contour. An edge without an owner has no neighbours.
PocketNode* NodeOf(const PocketEdge* edge)
{
    if (!edge || !edge->owner) return nullptr;
    return PocketListFind(edge->owner->edges, edge);
}

// Compares each axis on its own, with the tolerance included, so two points may be slightly
// further apart than PocketEpsilon along a diagonal.
bool SameWithinEpsilon(const PocketPoint& a, const PocketPoint& b)
{
    return std::fabs(a.x - b.x) <= PocketEpsilon && std::fabs(a.y - b.y) <= PocketEpsilon;
}

}  // namespace

// Takes an edge despite its name and honours the edge's direction: on a reversed edge this is the
// element's end point. An edge that is null or has no element gives 0, which the contour functions
// below rely on.
int PocketElementStart(const PocketEdge* edge, PocketPoint* out)
{
    return Usable(edge) && out ? PocketElementPointAt(edge->element, EdgeStartParam(edge), out) : 0;
}

int PocketElementEnd(const PocketEdge* edge, PocketPoint* out)
{
    return Usable(edge) && out ? PocketElementPointAt(edge->element, EdgeEndParam(edge), out) : 0;
}

// No direction is needed here, as the middle is the same from both ends.
int PocketElementMidPoint(const PocketEdge* edge, PocketPoint* out)
{
    return Usable(edge) && out ? PocketElementPointAtMid(edge->element, out) : 0;
}

int PocketEdgeStartTangent(const PocketEdge* edge, PocketPoint* out)
{
    return Usable(edge) && out ? PointTangentAlong(edge, EdgeStartParam(edge), nullptr, out) : 0;
}

// The tangent points the way the edge travels, so at the end it leads out of the edge and not back
// into it.
int PocketEdgeEndTangent(const PocketEdge* edge, PocketPoint* out)
{
    return Usable(edge) && out ? PointTangentAlong(edge, EdgeEndParam(edge), nullptr, out) : 0;
}

int PocketEdgeStartPointTangent(const PocketEdge* edge, PocketPoint* point, PocketPoint* tangent)
{
    return Usable(edge) ? PointTangentAlong(edge, EdgeStartParam(edge), point, tangent) : 0;
}

int PocketEdgeEndPointTangent(const PocketEdge* edge, PocketPoint* point, PocketPoint* tangent)
{
    return Usable(edge) ? PointTangentAlong(edge, EdgeEndParam(edge), point, tangent) : 0;
}

int PocketEdgePointAt(const PocketEdge* edge, const PocketParam* param, PocketPoint* out)
{
    return Usable(edge) ? PocketElementPointAt(edge->element, param, out) : 0;
}

// The parameter is the element's own and is not mirrored for a reversed edge; just the tangent's
// sign depends on the direction.
int PocketEdgeTangentAt(const PocketEdge* edge, const PocketParam* param, PocketPoint* out)
{
    return out ? PointTangentAlong(edge, param, nullptr, out) : 0;
}

int PocketEdgePointTangentAt(const PocketEdge* edge, const PocketParam* param, PocketPoint* point,
                             PocketPoint* tangent)
{
    return PointTangentAlong(edge, param, point, tangent);
}

// The answer is whether the element is closed by PocketElementIsClosed, not a test of its length
// made here.
int PocketEdgeIsDegenerate(const PocketEdge* edge)
{
    return Usable(edge) ? PocketElementIsClosed(edge->element) : 0;
}

int PocketEdgeSetParams(PocketEdge* edge, const PocketParam* from, const PocketParam* to)
{
    if (!Usable(edge) || !from || !to) return 0;
    // from and to are given in the edge's travel order. For a reversed edge they are stored
    // crosswise: from 0.8 to 0.2 gives the element a start of 0.2 and an end of 0.8.
    if (edge->direction == 1) {
        edge->element->start = *from;
        edge->element->end = *to;
    } else {
        edge->element->end = *from;
        edge->element->start = *to;
    }
    // The range has changed, so the element's box has to be brought up to date. The box of the
    // owning contour is not touched.
    PocketElementUpdateBox(edge->element);
    return 1;
}

PocketEdge* PocketEdgePrev(const PocketEdge* edge)
{
    PocketNode* node = NodeOf(edge);
    if (!node) return nullptr;
    if (node->prev) return static_cast<PocketEdge*>(node->prev->item);
    // The first edge has a predecessor only in a closed contour, where the search wraps to the
    // last edge. Closure is worked out afresh and stored in the owner, so even this query writes
    // to the contour. In a closed contour of one edge the result is the edge itself.
    if (!PocketContourUpdateClosed(edge->owner)) return nullptr;
    return static_cast<PocketEdge*>(edge->owner->edges->tail->item);
}

PocketEdge* PocketEdgeNext(const PocketEdge* edge)
{
    PocketNode* node = NodeOf(edge);
    if (!node) return nullptr;
    if (node->next) return static_cast<PocketEdge*>(node->next->item);
    // Mirror of PocketEdgePrev: the last edge wraps to the first if the end points meet, and
    // otherwise has no successor.
    if (!PocketContourUpdateClosed(edge->owner)) return nullptr;
    return static_cast<PocketEdge*>(edge->owner->edges->head->item);
}

PocketEdge* PocketNewEdge(PocketContour* owner, PocketElement* element, int direction)
{
    // The owner is merely recorded; the edge is not put into its list. When null comes back, the
    // element still belongs to the caller.
    PocketEdge* edge = PocketAllocEdgeRecord();
    if (!edge) return nullptr;
    *edge = {owner, element, nullptr, nullptr, direction, 0u, 0, 0.0, 0.0};
    return edge;
}

PocketEdge* PocketCopyEdge(const PocketEdge* edge)
{
    if (!Usable(edge)) return nullptr;
    PocketElement* element = PocketCopyElement(edge->element);
    if (!element) return nullptr;
    // The copy gets its own element but no owner until a contour takes it in. PocketNewContour
    // sets the owner for the edges it is given.
    PocketEdge* copy = PocketNewEdge(nullptr, element, edge->direction);
    if (!copy) {
        PocketFreeElement(element);
        return nullptr;
    }
    // A copy of a copy refers to the first original, not to the one in between: if B came from A,
    // a copy of B has A as its source. The pointer is borrowed, and PocketFreeEdge does not
    // release it.
    copy->source = edge->source ? edge->source : const_cast<PocketEdge*>(edge);
    copy->flags = edge->flags;
    copy->state = edge->state;
    copy->a = edge->a;
    copy->b = edge->b;
    return copy;
}

PocketEdge* PocketCopyEdgeRange(const PocketEdge* edge, const PocketParam* from,
                                const PocketParam* to)
{
    if (!Usable(edge) || !from || !to) return nullptr;
    // A range no longer than PocketScale is refused, so no vanishing edges are made. The order of
    // from and to follows the edge's direction, as in PocketEdgeSetParams.
    if (std::fabs(from->t - to->t) <= PocketScale) return nullptr;
    PocketEdge* copy = PocketCopyEdge(edge);
    if (copy) PocketEdgeSetParams(copy, from, to);
    return copy;
}

// The edge owns its element, so both go together. The edge is not unlinked from its contour's
// list, so it must not be left in one.
void PocketFreeEdge(PocketEdge* edge)
{
    if (!edge) return;
    PocketFreeElement(edge->element);
    edge->element = nullptr;
    PocketFreeEdgeRecord(edge);
}

// ---- contours --------------------------------------------------------------------------------

PocketEdge* PocketContourFirstEdge(const PocketContour* contour)
{
    return contour ? static_cast<PocketEdge*>(PocketListFirstItem(contour->edges)) : nullptr;
}

PocketEdge* PocketContourLastEdge(const PocketContour* contour)
{
    return contour ? static_cast<PocketEdge*>(PocketListLastItem(contour->edges)) : nullptr;
}

PocketEdge* PocketContourFirstEdgeWithout(const PocketContour* contour, unsigned int mask)
{
    if (!contour || !contour->edges) return nullptr;
    for (PocketNode* n = contour->edges->head; n; n = n->next) {
        auto* edge = static_cast<PocketEdge*>(n->item);
        // One shared bit is enough to skip an edge: with mask 3 an edge with flags 2 is passed
        // over and one with flags 4 is returned.
        if (edge && !(edge->flags & mask)) return edge;
    }
    return nullptr;
}

PocketEdge* PocketContourLastEdgeWithout(const PocketContour* contour, unsigned int mask)
{
    if (!contour || !contour->edges) return nullptr;
    for (PocketNode* n = contour->edges->tail; n; n = n->prev) {
        auto* edge = static_cast<PocketEdge*>(n->item);
        if (edge && !(edge->flags & mask)) return edge;
    }
    return nullptr;
}

int PocketContourStart(const PocketContour* contour, PocketPoint* out)
{
    // An empty contour yields a null edge, which PocketElementStart answers with 0, so no test is
    // needed here.
    return PocketElementStart(PocketContourFirstEdge(contour), out);
}

int PocketContourEnd(const PocketContour* contour, PocketPoint* out)
{
    return PocketElementEnd(PocketContourLastEdge(contour), out);
}

int PocketContourStartTangent(const PocketContour* contour, PocketPoint* point,
                              PocketPoint* tangent)
{
    return PocketEdgeStartPointTangent(PocketContourFirstEdge(contour), point, tangent);
}

int PocketContourEndTangent(const PocketContour* contour, PocketPoint* point, PocketPoint* tangent)
{
    return PocketEdgeEndPointTangent(PocketContourLastEdge(contour), point, tangent);
}

// Recomputes the flag from the current end points and stores it. A contour whose start or end
// cannot be found, such as an empty one, counts as open.
int PocketContourUpdateClosed(PocketContour* contour)
{
    if (!contour) return 0;
    PocketPoint a, b;
    contour->closed =
        PocketContourStart(contour, &a) && PocketContourEnd(contour, &b) && SameWithinEpsilon(a, b);
    return contour->closed;
}

PocketContour* PocketNewContour(void* owner, PocketList* edges)
{
    auto* contour = static_cast<PocketContour*>(PocketAlloc(sizeof(PocketContour)));
    if (!contour) return nullptr;
    *contour = {owner, edges, nullptr, nullptr, {0.0, 0.0, 0.0, 0.0}, 0, 0u};
    // Without a list the contour stays empty, with a zero box and the open state.
    if (!edges) return contour;
    for (PocketNode* n = edges->head; n; n = n->next) {
        // The contour adopts the edges. The back pointer is what PocketEdgePrev and PocketEdgeNext
        // use to find their list.
        if (n->item) static_cast<PocketEdge*>(n->item)->owner = contour;
    }
    PocketPoint start;
    if (PocketContourStart(contour, &start)) {
        // The box starts from a real point of the contour. Growing the zero box instead would pull
        // the origin into the result. The element boxes are taken as they stand and must be
        // current.
        PocketBoxFromPoint(&contour->box, &start);
        for (PocketNode* n = edges->head; n; n = n->next) {
            auto* edge = static_cast<PocketEdge*>(n->item);
            if (edge && edge->element) PocketBoxAddBox(&contour->box, &edge->element->box);
        }
    }
    PocketContourUpdateClosed(contour);
    return contour;
}

PocketContour* PocketCopyContour(const PocketContour* contour, const PocketEdge* first,
                                 const PocketEdge* last)
{
    // Copies the edges from first to last, both included; a null first means the head and a null
    // last the tail. From A, B, C, D with first B and last C, the result holds copies of B and C.
    // If last does not come after first, copying runs to the end.
    if (!contour) return nullptr;
    PocketList* edges = PocketNewList();
    if (!edges) return nullptr;
    PocketNode* node = contour->edges ? contour->edges->head : nullptr;
    if (first) {
        while (node && node->item != first) node = node->next;
        // A first edge that is not in this contour is an error. The new list is still empty, so
        // dropping the list itself is enough.
        if (!node) {
            PocketDeleteList(edges);
            return nullptr;
        }
    }
    bool failed = false;
    for (; node; node = node->next) {
        auto* edge = static_cast<const PocketEdge*>(node->item);
        PocketEdge* copy = PocketCopyEdge(edge);
        if (!copy || !PocketListAppend(edges, copy)) {
            // This copy did not get into the list, so the cleanup below would miss it.
            PocketFreeEdge(copy);
            failed = true;
            break;
        }
        if (last && edge == last) break;
    }
    PocketContour* result = failed ? nullptr : PocketNewContour(contour->owner, edges);
    if (!result) {
        // PocketNewContour returns null before it touches the list, so in both failure cases the
        // copies made so far are still owned here.
        PocketFreeList(edges, [](void* e) { PocketFreeEdge(static_cast<PocketEdge*>(e)); });
        return nullptr;
    }
    result->flags = contour->flags;
    // As with edges, the source leads back to the first original through any chain of copies.
    result->source = contour->source ? contour->source : const_cast<PocketContour*>(contour);
    return result;
}

PocketContour* PocketContourJoin(PocketContour* a, PocketContour* b)
{
    // Appends b's edges behind a's and returns a. A missing partner or the same contour twice
    // leaves a as it is. The record b is not freed and stays with the caller.
    if (!a || !b || a == b) return a;
    const bool aHas = a->edges && a->edges->count > 0;
    const bool bHas = b->edges && b->edges->count > 0;
    if (aHas && bHas) {
        // The joint lies between a's last and b's first edge. They are brought together while the
        // two lists are still apart and those edges sit at tail and head.
        PocketMeetEdges(static_cast<PocketEdge*>(a->edges->tail->item),
                        static_cast<PocketEdge*>(b->edges->head->item));
    }
    if (b->edges) {
        for (PocketNode* n = b->edges->head; n; n = n->next) {
            // The owner has to follow the edges; with the old one, neighbour searches would look
            // in b's list and find nothing.
            static_cast<PocketEdge*>(n->item)->owner = a;
        }
    }
    if (!a->edges) {
        // a takes b's whole list; b is left with an empty one.
        a->edges = b->edges;
        b->edges = PocketNewList();
        a->box = b->box;
    } else {
        if (bHas) {
            if (aHas) {
                PocketBoxAddBox(&a->box, &b->box);
            } else {
                // With no edges, a has a box that describes nothing, so b's box replaces it and is
                // not merged with it.
                a->box = b->box;
            }
        }
        PocketListConcat(a->edges, b->edges);
    }
    // The new end comes from b, so the earlier closed state of a no longer applies.
    PocketContourUpdateClosed(a);
    return a;
}

void PocketFreeContour(PocketContour* contour)
{
    if (!contour) return;
    // The contour owns its edges and marks. Its owner and source pointers are borrowed and stay
    // alone.
    PocketFreeList(contour->edges, [](void* e) { PocketFreeEdge(static_cast<PocketEdge*>(e)); });
    PocketFreeList(contour->marks, [](void* m) { PocketFreeBlock(m); });
    PocketFreeBlock(contour);
}

// ---- path lists ------------------------------------------------------------------------------

PocketPathList* PocketNewPathList()
{
    auto* list = static_cast<PocketPathList*>(PocketAlloc(sizeof(PocketPathList)));
    if (!list) return nullptr;
    PocketList* paths = PocketNewList();
    if (!paths) {
        PocketFreeBlock(list);
        return nullptr;
    }
    *list = {paths, 0, nullptr};
    return list;
}

void PocketFreePath(PocketPath* path)
{
    if (!path) return;
    // The kind decides how data is released, so it has to match what data really points to.
    const int k = path->kind;
    if (k == PocketPathContour) {
        PocketFreeContour(static_cast<PocketContour*>(path->data));
    } else if (k == PocketPathHolder) {
        auto* holder = static_cast<PocketPathHolderData*>(path->data);
        if (holder) {
            // A holder may bring its own function for the payload; without one the payload is
            // freed as a plain block. The holder record goes last, because both are read from it.
            if (holder->release) {
                holder->release(holder->payload);
            } else {
                PocketFreeBlock(holder->payload);
            }
            PocketFreeBlock(holder);
        }
    } else if ((k >= 0 && k <= 5) || k == 7 || k == 8 || (k >= 13 && k <= 17)) {
        // These kinds carry one flat block without inner pointers to follow. For a kind outside
        // the listed ones, just the path record is freed.
        PocketFreeBlock(path->data);
    }
    PocketFreeBlock(path);
}

void PocketFreePathList(PocketPathList* list)
{
    if (!list) return;
    PocketFreeList(list->paths, [](void* p) { PocketFreePath(static_cast<PocketPath*>(p)); });
    // The release callback runs after the paths are gone, and only for a value other than 0.
    if (list->value != 0 && list->release) list->release(list->value);
    PocketFreeBlock(list);
}

namespace {

// Adds a path around data that it owns from then on; on failure the path
// record is freed and the data left to the caller.
PocketPath* AddPath(PocketPathList* list, int atHead, int kind, void* data)
{
    auto* path = static_cast<PocketPath*>(PocketAlloc(sizeof(PocketPath)));
    if (!path) return nullptr;
    *path = {kind, data};
    // The record is complete before it enters the list. A failed insertion frees the record but
    // not data, so each caller can clean up what it allocated itself.
    if (!PocketListAdd(list->paths, path, atHead)) {
        PocketFreeBlock(path);
        return nullptr;
    }
    return path;
}

PocketPath* AddPointPath(PocketPathList* list, int atHead, int kind, const PocketPoint* point)
{
    // A missing point is allowed: the path then stores (0,0) with set at 0, and
    // PocketPathLastPoint does not report it as a position.
    if (!list || !list->paths) return nullptr;
    auto* data = static_cast<PocketPathPoint*>(PocketAlloc(sizeof(PocketPathPoint)));
    if (!data) return nullptr;
    *data = {point ? *point : PocketPoint{0.0, 0.0}, static_cast<unsigned char>(point ? 1 : 0)};
    PocketPath* path = AddPath(list, atHead, kind, data);
    if (!path) PocketFreeBlock(data);
    return path;
}

}  // namespace

PocketPath* PocketAddStartPath(PocketPathList* list, int atHead, const PocketPoint* point)
{
    return AddPointPath(list, atHead, PocketPathStart, point);
}

PocketPath* PocketAddEndPath(PocketPathList* list, int atHead, const PocketPoint* point)
{
    return AddPointPath(list, atHead, PocketPathEnd, point);
}

PocketPath* PocketAddContourPath(PocketPathList* list, int atHead, PocketContour* contour)
{
    if (!list || !list->paths || !contour) return nullptr;
    // On success the contour belongs to the path and is freed with it. On null the caller keeps
    // it.
    return AddPath(list, atHead, PocketPathContour, contour);
}

PocketPath* PocketAddLinkPath(PocketPathList* list, int atHead, const PocketPoint* from,
                              const PocketPoint* to)
{
    // Either end may be missing. Each has its own flag, since the (0,0) stored in its place could
    // also be a real position.
    if (!list || !list->paths) return nullptr;
    auto* data = static_cast<PocketPathLinkData*>(PocketAlloc(sizeof(PocketPathLinkData)));
    if (!data) return nullptr;
    *data = {from ? *from : PocketPoint{0.0, 0.0}, to ? *to : PocketPoint{0.0, 0.0},
             static_cast<unsigned char>(from ? 1 : 0), static_cast<unsigned char>(to ? 1 : 0)};
    PocketPath* path = AddPath(list, atHead, PocketPathLink, data);
    if (!path) PocketFreeBlock(data);
    return path;
}

int PocketPathLastPoint(const PocketPath* path, PocketPoint* out)
{
    // Returns 1 and fills out if the path ends at a known point; otherwise it returns 0 and leaves
    // the choice of another path to the caller.
    if (!path || !out || !path->data) return 0;
    switch (path->kind) {
        case 0:
        case 1: {
            const auto* p = static_cast<const PocketPathPoint*>(path->data);
            if (!p->set) return 0;
            *out = p->point;
            return 1;
        }
        case 2:
        case 4:
        case 5:
        case 7:
        case 8:
        case 13: {
            const auto* l = static_cast<const PocketPathLinkData*>(path->data);
            // The target end is preferred, and the origin serves if no target was given: with from
            // = (1,1) and no to, the result is (1,1).
            if (l->toSet) {
                *out = l->to;
                return 1;
            }
            if (l->fromSet) {
                *out = l->from;
                return 1;
            }
            return 0;
        }
        case 6:
            // The contour's end follows the direction of its last edge, and an empty contour gives
            // 0.
            return PocketContourEnd(static_cast<const PocketContour*>(path->data), out);
        default:
            return 0;
    }
}

int PocketPathListLastPoint(const PocketPathList* list, PocketPoint* out)
{
    if (!list || !list->paths) return 0;
    // Walks back from the tail until a path knows its last point. If a link with neither end set
    // follows a contour, the contour's end is the answer.
    for (PocketNode* n = list->paths->tail; n; n = n->prev) {
        if (PocketPathLastPoint(static_cast<const PocketPath*>(n->item), out)) return 1;
    }
    return 0;
}

}  // namespace tessarina
