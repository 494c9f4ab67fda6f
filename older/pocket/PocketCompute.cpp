// Entry points of the pocketing library: contours from loose elements,
// their release and orientation.
#include <algorithm>
#include <cmath>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketCleanup.h"
#include "older/pocket/PocketLocate.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

double Dist(const PocketPoint& a, const PocketPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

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
    const double t = std::max(g, PocketEpsilon);
    PocketEdge* edge = PocketNewEdge(c, first, 1);
    if (!edge || !PocketListAppend(c->edges, edge)) {
        // The element stays the caller's.
        if (edge) edge->element = nullptr;
        PocketFreeEdge(edge);
        PocketFreeContour(c);
        return nullptr;
    }
    PocketListRemoveNode(elements, firstNode);
    c->box = first->box;
    PocketPoint S, E;
    PocketElementStartPoint(first, &S);
    PocketElementEndPoint(first, &E);
    c->closed = Dist(S, E) <= t ? 1 : 0;
    while (Dist(S, E) > g && elements->count > 0) {
        PocketNode* bestNode = nullptr;
        int code = -1;
        double best = 0.0;
        for (PocketNode* n = elements->head; n; n = n->next) {
            const auto* e = static_cast<const PocketElement*>(n->item);
            PocketPoint s, en;
            if (!PocketElementStartPoint(e, &s) || !PocketElementEndPoint(e, &en)) continue;
            const double d[4] = {Dist(E, s), Dist(E, en), Dist(S, s), Dist(S, en)};
            const int codes[4] = {10, 11, 0, 1};
            for (int i = 0; i < 4; ++i) {
                if (!bestNode || d[i] < best) {
                    bestNode = n;
                    best = d[i];
                    code = codes[i];
                }
            }
        }
        if (!bestNode || best > g) break;
        auto* e = static_cast<PocketElement*>(bestNode->item);
        PocketPoint s, en;
        PocketElementStartPoint(e, &s);
        PocketElementEndPoint(e, &en);
        const bool atTail = code == 10 || code == 11;
        const int direction = code == 10 || code == 1 ? 1 : -1;
        PocketEdge* next = PocketNewEdge(c, e, direction);
        if (!next || !PocketListAdd(c->edges, next, atTail ? 0 : 1)) {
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
    if (!c->edges || c->edges->count == 0) {
        PocketFreeContour(c);
        return nullptr;
    }
    return c;
}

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

int PocketContourOrientation(const PocketContour* contour)
{
    if (!contour || !contour->closed) return 2;
    const double area = PocketContourArea(contour);
    if (std::fabs(area) <= PocketEpsilon) return 2;
    return area > 0 ? 0 : 1;
}

void PocketOrientContour(PocketContour* contour, int counterclockwise)
{
    if (!contour || !PocketContourUpdateClosed(contour)) return;
    const bool ccw = PocketContourArea(contour) > PocketEpsilon;
    if (ccw != (counterclockwise == 1)) PocketReverseContour(contour);
}

}  // namespace tessarina
