// Validity of offset points against the input contour.
#include "older/pocket/PocketOffsetAssemble.h"

#include <cmath>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketLocate.h"
#include "older/pocket/PocketOffsetRaw.h"

namespace tessarina {

int PocketIsValidOffsetPoint(const PocketContour* c, double d, const PocketOffsetSpec* spec,
                             const PocketPoint* p)
{
    if (!c || !p) return 0;
    PocketNearest nearest;
    if (!PocketNearestOnContour(c, p, 1, &nearest, nullptr)) return 1;
    const PocketPoint& n = nearest.point;
    PocketPoint t = {0.0, 0.0};
    PocketEdgeTangentAt(nearest.edge, &nearest.param, &t);
    PocketNormalize(&t, &t);
    const double dist = PocketEdgeOffsetDistance(spec, nearest.edge, d);
    const PocketPoint q = {n.x + dist * t.y, n.y - dist * t.x};
    if (std::fabs(q.x - p->x) <= PocketEpsilon && std::fabs(q.y - p->y) <= PocketEpsilon) return 1;
    PocketPoint s, e;
    const PocketElement* el = nearest.edge->element;
    const bool atStart = PocketElementStartPoint(el, &s) && std::fabs(s.x - n.x) <= PocketEpsilon &&
                         std::fabs(s.y - n.y) <= PocketEpsilon;
    const bool atEnd = PocketElementEndPoint(el, &e) && std::fabs(e.x - n.x) <= PocketEpsilon &&
                       std::fabs(e.y - n.y) <= PocketEpsilon;
    if (!atStart && !atEnd) return 0;
    // At a vertex the offset runs round it: only the distance counts.
    const double r = std::hypot(p->x - n.x, p->y - n.y);
    return std::fabs(std::fabs(dist) - r) <= PocketScale ? 1 : 0;
}

}  // namespace tessarina
