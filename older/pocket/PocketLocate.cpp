// Point location on whole contours and line intersections for the offset
// stage.
#include "older/pocket/PocketLocate.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketMatrix.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// An element has its own sense from start to end; an edge with a direction other than 1 runs
// through it backwards, so the ends change places.
PocketParam TravelStart(const PocketEdge* e)
{
    return e->direction == 1 ? e->element->start : e->element->end;
}

PocketParam TravelEnd(const PocketEdge* e)
{
    return e->direction == 1 ? e->element->end : e->element->start;
}

// Positive when b lies counterclockwise of a. The signs of the areas and the intersection
// parameters below rest on this.
double Cross(const PocketPoint& a, const PocketPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

// The signed area between R and one arc span p0..p1 of bulge w: the
// triangle plus the circular segment between chord and arc.
double SpanArea(const PocketPoint& p0, const PocketPoint& p1, double w, const PocketPoint& r)
{
    // Taking both points relative to r makes the triangle term half the cross product, positive
    // when the chord runs counterclockwise round r.
    const PocketPoint u = {p0.x - r.x, p0.y - r.y}, v = {p1.x - r.x, p1.y - r.y};
    double area = Cross(u, v) / 2;
    if (w != 0.0) {
        const double c = std::hypot(p1.x - p0.x, p1.y - p0.y);
        // The bulge is the tangent of a quarter of the swept angle and carries its sign. For w = 1
        // and a chord of 2, theta is pi, the radius 1 and the segment (pi - 0) / 2, half a unit
        // disc. A negative w makes theta minus its sine negative, so the segment is subtracted.
        const double theta = 4 * std::atan(w);
        const double half = std::sin(theta / 2);
        if (std::fabs(half) > 0.0) {
            const double radius = c / (2 * half);
            area += radius * radius * (theta - std::sin(theta)) / 2;
        }
    }
    return area;
}

}  // namespace

// Answers 0 and leaves the outputs alone when no candidate is found. The edge in the result is the
// contour's own and is not a copy.
int PocketNearestOnContour(const PocketContour* contour, const PocketPoint* p, int withEnds,
                           PocketNearest* result, PocketPoint* point)
{
    if (!contour || !p || !contour->edges) return 0;
    bool found = false;
    double dB = 0.0, cB = 0.0;
    PocketNearest best = {nullptr, {0.0, 0}, {0.0, 0.0}};
    auto consider = [&](PocketEdge* edge, const PocketParam& param, const PocketPoint& n) {
        PocketPoint t;
        if (!PocketEdgeTangentAt(edge, &param, &t) || !PocketNormalize(&t, &t)) t = {0.0, 0.0};
        const double d = PocketDistance(p, &n);
        // The offset from the candidate to p measured along the unit tangent: near zero when p is
        // seen at a right angle. It settles a shared corner, where the ends of two edges are
        // equally far from p.
        const double c = (p->x - n.x) * t.x + (p->y - n.y) * t.y;
        if (found && d > dB + PocketEpsilon) return;
        // Of two equally near candidates the one seen more squarely wins.
        if (found && d >= dB - PocketEpsilon && std::fabs(c) >= std::fabs(cB)) return;
        found = true;
        dB = d;
        cB = c;
        best = {edge, param, n};
    };
    // Every candidate of an edge lies in its box: the nearest lies no farther
    // than the least far box corner, and a box beyond that or beyond the
    // best so far cannot win.
    auto nearSq = [&](const PocketBox& b) {
        // The gap to the box in each axis, zero where p lies within its extent, so a box that
        // contains p is not skipped.
        const double dx = std::max({b.xmin - p->x, 0.0, p->x - b.xmax});
        const double dy = std::max({b.ymin - p->y, 0.0, p->y - b.ymax});
        return dx * dx + dy * dy;
    };
    double bound = INFINITY;
    for (PocketNode* node = contour->edges->head; node; node = node->next) {
        const auto* edge = static_cast<const PocketEdge*>(node->item);
        if (!edge || !edge->element) continue;
        const PocketBox& b = edge->element->box;
        if (!(b.xmin <= b.xmax && b.ymin <= b.ymax)) {
            // A box with no proper extent gives no usable limit, so the bound is dropped for the
            // whole contour.
            bound = INFINITY;
            break;
        }
        // The far side in each axis gives the farthest corner. With p at the origin and a box over
        // x 3..4 at y 0 the bound is 16, so a box starting at x = 5 is passed over.
        const double dx = std::max(p->x - b.xmin, b.xmax - p->x);
        const double dy = std::max(p->y - b.ymin, b.ymax - p->y);
        bound = std::min(bound, dx * dx + dy * dy);
    }
    for (PocketNode* node = contour->edges->head; node; node = node->next) {
        auto* edge = static_cast<PocketEdge*>(node->item);
        if (!edge || !edge->element) continue;
        // The bound is a square and dB is a plain distance, hence the root. The extra margin
        // exceeds the tie tolerance of `consider`, so an edge that could still tie is not skipped.
        const double reach =
            (found ? std::min(dB, std::sqrt(bound)) : std::sqrt(bound)) + 2 * PocketEpsilon;
        if (nearSq(edge->element->box) > reach * reach) continue;
        PocketParam param;
        PocketPoint n;
        if (PocketElementProjectInRange(edge->element, p, &param, &n)) consider(edge, param, n);
        if (!withEnds) continue;
        // A projection may have no foot within the element's range, and then an end can be the
        // nearest point.
        for (const PocketParam& end : {TravelStart(edge), TravelEnd(edge)}) {
            if (PocketElementPointAt(edge->element, &end, &n)) consider(edge, end, n);
        }
    }
    if (!found) return 0;
    if (result) *result = best;
    if (point) *point = best.point;
    return 1;
}

// Signed area swept by the line from the reference to the element as the parameter goes from a to
// b in the element's own sense. Missing input, a point arc or a kind other than line and arc gives
// 0.
double PocketElementArea(const PocketElement* e, double a, double b, const PocketPoint* reference)
{
    if (!e || !e->geometry || !reference) return 0.0;
    const PocketPoint& r = *reference;
    if (e->kind == PocketKindLine) {
        const auto* g = static_cast<const PocketLineGeom*>(e->geometry);
        const PocketPoint u = {g->p0.x - r.x, g->p0.y - r.y}, v = {g->p1.x - r.x, g->p1.y - r.y};
        // The swept triangle grows evenly with the parameter, so the range 0.25..0.75 has half the
        // area of the full one.
        return (b - a) * Cross(u, v) / 2;
    }
    if (e->kind != PocketKindArc) return 0.0;
    const auto* arc = static_cast<const PocketArcGeom*>(e->geometry);
    if (arc->point) return 0.0;
    double area = 0.0;
    PocketPoint p0, p1;
    double w = 0.0;
    // Parameters 0..1 run on the arc itself and 1..2 on the arc that completes its circle. A range
    // 0.5..1.5 is thus split into 0.5..1 here and 0..0.5 of the complement below.
    if (a < 1.0) {
        if (PocketArcSubSpan(arc, a, std::min(b, 1.0), &p0, &p1, &w))
            area += SpanArea(p0, p1, w, r);
    }
    if (b > 1.0) {
        PocketArcGeom complement;
        if (PocketArcComplementCopy(arc, &complement) &&
            PocketArcSubSpan(&complement, std::max(a, 1.0) - 1.0, b - 1.0, &p0, &p1, &w)) {
            area += SpanArea(p0, p1, w, r);
        }
    }
    return area;
}

// Sums the swept areas, positive for a counterclockwise contour. On a closed contour the reference
// cancels out, and the box centre keeps the terms small; on an open one the sum depends on that
// centre.
double PocketContourArea(const PocketContour* contour)
{
    if (!contour || !contour->edges) return 0.0;
    PocketPoint r;
    PocketBoxCentre(&contour->box, &r);
    double area = 0.0;
    for (PocketNode* node = contour->edges->head; node; node = node->next) {
        const auto* edge = static_cast<const PocketEdge*>(node->item);
        if (!edge || !edge->element) continue;
        const double part =
            PocketElementArea(edge->element, edge->element->start.t, edge->element->end.t, &r);
        // The element was measured in its own sense, so an edge that runs against it counts with
        // the opposite sign.
        area += edge->direction == -1 ? -part : part;
    }
    return area;
}

namespace {

// At 2.1 degrees a turn, 172 turns make 361.2 degrees, just over a full circle.
constexpr double kRayTurn = 0.03665191429188093;  // 2.1 degrees
// Enough turns to come round once: past them no direction is clear.
constexpr int kRayTurns = 172;

// The ray runs from p towards greater x, so a box wholly to the left, above or below cannot be
// hit. This holds because SampledRaw turns the elements and not the ray.
bool ReachesRay(const PocketElement* e, const PocketPoint& p, double t10)
{
    return p.x - t10 <= e->box.xmax && p.y + t10 >= e->box.ymin && p.y - t10 <= e->box.ymax;
}

// One count along the ray: 0 clear, 1 ambiguous, 2 on the boundary.
int CountSampled(PocketElement* const* elements, int n, const PocketElement* ray,
                 const PocketPoint& p, int* count)
{
    const double t100 = 100 * PocketScale, t10 = 10 * PocketScale;
    *count = 0;
    for (int i = 0; i < n; ++i) {
        const PocketElement* e = elements[i];
        if (!ReachesRay(e, p, t10)) continue;
        PocketRawHits raw;
        // A negative count means the element lies along the ray's line, where crossings cannot be
        // counted; another angle is needed.
        if (PocketElementRawHits(e, ray, &raw) < 0) return 1;
        for (int k = 0; k < raw.count; ++k) {
            // Even codes are tangents and overlaps. They are looked for over the whole raw result
            // before any range test, so even one outside the element's used range causes another
            // turn.
            if (raw.type[k] % 2 == 0) return 1;
        }
        for (int k = 0; k < raw.count; ++k) {
            const double u = raw.t1[k];
            if (u < e->start.t - t100 || u > e->end.t + t100) continue;
            if (raw.pt[k].x < p.x - t10) continue;
            // Tested before the end check, so a point sitting on a corner is reported as boundary
            // and not as ambiguous.
            if (PocketDistance(&raw.pt[k], &p) <= t10) return 2;
            // A hit at an element's end may be found again on its neighbour, which would upset the
            // parity, so this direction is given up.
            if (std::fabs(u - e->start.t) <= t100 || std::fabs(u - e->end.t) <= t100) return 1;
            ++*count;
        }
    }
    return 0;
}

// Counts crossings along a ray and, while the count is ambiguous, turns the contour a little about
// p and tries again. An odd count answers left and an even one right, before PocketInsideTest
// allows for the contour's sense. Failed allocations and a full circle without a clear direction
// answer undecided.
int SampledRaw(const PocketContour* contour, const PocketPoint& p)
{
    const int n = PocketListCount(contour->edges);
    // Holds borrowed element pointers at first. They are replaced by copies when the first turn is
    // needed, so the contour is never rotated and the usual clear case costs no copying.
    auto** elements = static_cast<PocketElement**>(
        PocketAlloc(sizeof(PocketElement*) * static_cast<std::size_t>(std::max(n, 1))));
    if (!elements) return PocketInsideUndecided;
    int k = 0;
    for (PocketNode* node = contour->edges->head; node; node = node->next) {
        const auto* edge = static_cast<const PocketEdge*>(node->item);
        if (edge && edge->element) elements[k++] = edge->element;
    }
    const PocketPoint q = {p.x + 10.0, p.y};
    PocketElement* ray = PocketNewLine(&p, &q);
    bool copied = false;
    int answer = PocketInsideUndecided;
    for (int turn = 0; ray && turn <= kRayTurns; ++turn) {
        int count = 0;
        const int state = CountSampled(elements, k, ray, p, &count);
        if (state == 2) {
            answer = PocketInsideOnBoundary;
            break;
        }
        if (state == 0) {
            answer = count % 2 == 1 ? PocketInsideLeft : PocketInsideRight;
            break;
        }
        if (turn == kRayTurns) break;
        if (!copied) {
            int made = 0;
            for (; made < k; ++made) {
                PocketElement* copy = PocketCopyElement(elements[made]);
                if (!copy) break;
                elements[made] = copy;
            }
            copied = true;
            if (made < k) {
                // The originals past the failure stay the caller's.
                for (int i = 0; i < made; ++i) PocketFreeElement(elements[i]);
                // With k at zero the clean-up after the loop has nothing left to free, so the
                // copies released just above are not released twice and the originals are not
                // touched.
                k = 0;
                break;
            }
        }
        for (int i = 0; i < k; ++i) PocketElementRotate(elements[i], &p, kRayTurn);
    }
    if (copied) {
        for (int i = 0; i < k; ++i) PocketFreeElement(elements[i]);
    }
    PocketFreeElement(ray);
    PocketFreeBlock(elements);
    return answer;
}

// Counts with a single ray and no turning. The ray has length 1, so its parameter v is the
// distance from p along x, and negative values lie behind the point.
int ParityRaw(const PocketContour* contour, const PocketPoint& p)
{
    const double t100 = 100 * PocketScale;
    const PocketPoint q = {p.x + 1.0, p.y};
    PocketElement* ray = PocketNewLine(&p, &q);
    if (!ray) return PocketInsideUndecided;
    int total = 0;
    int answer = -1;
    for (PocketNode* node = contour->edges->head; node && answer < 0; node = node->next) {
        const auto* edge = static_cast<const PocketEdge*>(node->item);
        if (!edge || !edge->element) continue;
        const PocketElement* e = edge->element;
        PocketRawHits raw;
        if (PocketElementRawHits(e, ray, &raw) < 0) {
            PocketParam param;
            // The element lies along the ray's line, so a projection within its range means that p
            // is on it. Otherwise the element adds nothing to the count.
            if (PocketElementProjectInRange(e, &p, &param, nullptr)) answer = 2;
            continue;
        }
        for (int k = 0; k < raw.count; ++k) {
            const double u = raw.t1[k], v = raw.t2[k];
            if (u < e->start.t - t100 || u > e->end.t + t100) continue;
            if (std::fabs(v) <= t100) {
                answer = PocketInsideOnBoundary;
                break;
            }
            // A hit of even code counts twice and so leaves the parity as it was: one crossing and
            // one tangent give 3, still odd.
            if (v > t100) total += raw.type[k] % 2 == 0 ? 2 : 1;
        }
    }
    PocketFreeElement(ray);
    if (answer >= 0) return answer;
    return total % 2 == 1 ? PocketInsideLeft : PocketInsideRight;
}

}  // namespace

int PocketInsideTest(const PocketContour* contour, const PocketPoint* p)
{
    if (!contour || !p || !contour->edges) return PocketInsideUndecided;
    const int raw = PocketSampledInsideTest ? SampledRaw(contour, *p) : ParityRaw(contour, *p);
    // Boundary and undecided answers do not depend on the sense of the contour and pass through
    // unchanged.
    if (raw > PocketInsideRight) return raw;
    const bool ccw = contour->closed && PocketContourArea(contour) > PocketEpsilon;
    // An odd count reads as left for a closed contour of positive area. Otherwise the two sides
    // are exchanged: a point within a clockwise square has one crossing, starts as left and ends
    // as right. The subtraction relies on left and right being 0 and 1.
    return ccw ? raw : 1 - raw;
}

// Intersects the used ranges of two lines and writes up to two hits: one for a crossing or a
// touch, two for the ends of a shared stretch. A range may run either way. The codes follow
// PocketHit: 1 for a crossing, -2 and -1 for overlaps.
int PocketLineHits(const PocketLineGeom* a, double a0, double a1, const PocketLineGeom* b,
                   double b0, double b1, int concave, double t1[2], double t2[2],
                   PocketPoint points[2], int codes[2])
{
    if (!a || !b || !t1 || !t2 || !points || !codes) return 0;
    auto pointOf = [](const PocketLineGeom* g, double t) {
        return PocketPoint{g->p0.x + t * (g->p1.x - g->p0.x), g->p0.y + t * (g->p1.y - g->p0.y)};
    };
    auto near = [](double u, double v, double tol) { return std::fabs(u - v) <= tol; };
    int n = 0;
    auto push = [&](double u, double v, const PocketPoint& x, int code) {
        if (n >= 2) return;
        t1[n] = u;
        t2[n] = v;
        points[n] = x;
        codes[n] = code;
        ++n;
    };
    // Both lines have the same defining points, so their parameters compare directly. Ranges
    // 0..0.6 and 0.4..1 share 0.4..0.6. Ranges that just meet give one hit, and this is tested
    // before the gap test so that a tiny gap still counts as meeting.
    if (near(a->p0.x, b->p0.x, PocketEpsilon) && near(a->p0.y, b->p0.y, PocketEpsilon) &&
        near(a->p1.x, b->p1.x, PocketEpsilon) && near(a->p1.y, b->p1.y, PocketEpsilon)) {
        const double m = std::min(a0, a1), f = std::max(a0, a1);
        const double e = std::min(b0, b1), o = std::max(b0, b1);
        if (near(f, e, PocketScale)) {
            push(f, e, pointOf(b, e), -2);
        } else if (near(m, o, PocketScale)) {
            push(m, o, pointOf(a, m), -2);
        } else if (f < e || o < m) {
            return 0;
        } else {
            const double lo = std::max(m, e), hi = std::min(f, o);
            push(lo, lo, pointOf(a, lo), -2);
            push(hi, hi, pointOf(a, hi), -2);
        }
        return n;
    }
    const PocketPoint d1 = {a->p1.x - a->p0.x, a->p1.y - a->p0.y};
    const PocketPoint d2 = {b->p1.x - b->p0.x, b->p1.y - b->p0.y};
    const PocketPoint w = {b->p0.x - a->p0.x, b->p0.y - a->p0.y};
    const double L1 = std::hypot(d1.x, d1.y), L2 = std::hypot(d2.x, d2.y);
    const double u = Cross(d1, d2);
    bool collinear = false;
    // The cross product divided by L1 is how far b drifts away from a's direction over its own
    // length. Within PocketEpsilon the lines count as parallel, and the same measure on w tells
    // whether they coincide. The second test does this with the roles exchanged, for a short a. A
    // nonzero `concave` skips both, so nearly parallel lines still get a crossing.
    if (!concave && std::fabs(u) <= L1 * PocketEpsilon) {
        if (std::fabs(Cross(d1, w)) > L1 * PocketEpsilon) return 0;
        collinear = true;
    } else if (!concave && std::fabs(u) <= L2 * PocketEpsilon) {
        if (std::fabs(Cross(d2, w)) > L2 * PocketEpsilon) return 0;
        collinear = true;
    }
    if (!collinear) {
        if (u == 0.0) return 0;
        // Solves a.p0 + s1 * d1 = b.p0 + s2 * d2 by crossing with each direction. For a from (0,0)
        // to (2,0) and b from (1,-1) to (1,1), u is 4 and both products are 2, so both parameters
        // are 0.5 and the point is (1,0).
        const double s1 = Cross(w, d2) / u, s2 = Cross(w, d1) / u;
        if (s1 <= std::min(a0, a1) - PocketScale || s1 >= std::max(a0, a1) + PocketScale ||
            s2 <= std::min(b0, b1) - PocketScale || s2 >= std::max(b0, b1) + PocketScale) {
            return 0;
        }
        push(s1, s2, pointOf(a, s1), 1);
        return n;
    }
    // Collinear distinct lines: each used end inside the other's range.
    const double am = std::min(a0, a1), af = std::max(a0, a1);
    const double bm = std::min(b0, b1), bf = std::max(b0, b1);
    struct Cand {
        double ta, tb;
        PocketPoint x;
    } cands[4];
    int c = 0;
    auto inRange = [](double t, double lo, double hi) {
        return t >= lo - PocketScale && t <= hi + PocketScale;
    };
    // A range shrunk to one parameter has two equal ends; the loops then stop after the first one
    // that is accepted or tested, and a single hit is reported.
    const bool bPoint = near(bm, bf, PocketScale), aPoint = near(am, af, PocketScale);
    for (double tb : {b0, b1}) {
        const PocketPoint x = pointOf(b, tb);
        const double ta = PocketLineProject(a, &x, nullptr);
        if (inRange(ta, am, af)) cands[c++] = {ta, tb, x};
        if (bPoint) break;
    }
    for (double ta : {a0, a1}) {
        const PocketPoint x = pointOf(a, ta);
        const double tb = PocketLineProject(b, &x, nullptr);
        if (!inRange(tb, bm, bf)) continue;
        bool seen = false;
        // Where an end of a meets an end of b, both loops find the same place; the second find is
        // dropped.
        for (int i = 0; i < c; ++i) seen = seen || near(cands[i].ta, ta, PocketScale);
        if (!seen) cands[c++] = {ta, tb, x};
        if (aPoint) break;
    }
    if (c == 0) return 0;
    if (aPoint || bPoint) {
        push(cands[0].ta, cands[0].tb, cands[0].x, -2);
        return n;
    }
    // Sorted along a, the first and last candidates are the ends of the shared stretch. With a
    // from x 0 to 2 and b from 1 to 3, the candidates are 0.5 and 1 on a, which match 0 and 0.5 on
    // b.
    for (int i = 1; i < c; ++i) {
        for (int j = i; j > 0 && cands[j].ta < cands[j - 1].ta; --j)
            std::swap(cands[j], cands[j - 1]);
    }
    if (c == 1) {
        // One shared end only: the segments touch there.
        push(cands[0].ta, cands[0].tb, cands[0].x, -1);
        return n;
    }
    push(cands[0].ta, cands[0].tb, cands[0].x, -2);
    push(cands[c - 1].ta, cands[c - 1].tb, cands[c - 1].x, -2);
    return n;
}

// Appends the hits of two elements to `hits` and answers how many were added. Two lines go through
// PocketLineHits, which honours `concave`; other pairs go through PocketElementIntersect, which is
// not given that flag. The new hits belong to the list's owner.
int PocketEdgeHits(const PocketElement* a, const PocketElement* b, int adjacent, int concave,
                   PocketList* hits)
{
    (void)adjacent;
    if (!a || !b || !hits || !a->geometry || !b->geometry) return 0;
    if (a == b) return PocketElementSelfIntersect(a, hits);
    if (!PocketBoxesOverlapMargin(&a->box, &b->box, PocketEpsilon)) return 0;
    if (a->kind == PocketKindLine && b->kind == PocketKindLine) {
        double t1[2], t2[2];
        PocketPoint x[2];
        int codes[2];
        const int n = PocketLineHits(static_cast<const PocketLineGeom*>(a->geometry), a->start.t,
                                     a->end.t, static_cast<const PocketLineGeom*>(b->geometry),
                                     b->start.t, b->end.t, concave, t1, t2, x, codes);
        int added = 0;
        for (int i = 0; i < n; ++i) {
            PocketHit* hit = PocketNewHit();
            if (!hit) break;
            *hit = {x[i], 0.0, {t1[i], 1}, {t2[i], 1}, codes[i], 0};
            if (!PocketListAppend(hits, hit)) {
                // The list did not take the hit, so it is freed here; hits appended earlier stay
                // and are counted in the answer.
                PocketFreeHit(hit);
                break;
            }
            ++added;
        }
        return added;
    }
    // The list may already hold hits of other pairs. The count marks where the new ones begin,
    // which relies on their being added at the end, and those older hits must escape the filter
    // below.
    const int before = PocketListCount(hits);
    const int n = PocketElementIntersect(a, b, hits);
    if (n <= 0) return 0;
    if (a->kind == PocketKindArc && b->kind == PocketKindArc) {
        // Of two arcs only the hits of odd code count here.
        PocketNode* node = PocketListHead(hits);
        for (int i = 0; i < before && node; ++i) node = node->next;
        while (node) {
            PocketNode* next = node->next;
            auto* hit = static_cast<PocketHit*>(node->item);
            // Drops tangents (2) and overlap ends (-2) and keeps crossings (1) and meeting ends
            // (-1), for which the remainder is -1 and not zero.
            if (hit->type % 2 == 0) {
                PocketListRemoveNode(hits, node);
                PocketFreeHit(hit);
            }
            node = next;
        }
    }
    return PocketListCount(hits) - before;
}

// Gives the curvature in the element's own sense, as the edge's direction is not applied. A line
// answers 0 without looking at the parameter.
int PocketEdgeCurvature(const PocketEdge* edge, const PocketParam* param, double* out)
{
    if (!edge || !edge->element || !param || !out) return 0;
    if (edge->element->kind == PocketKindLine) {
        *out = 0.0;
        return 1;
    }
    return PocketElementCurvature(edge->element, param->t, out);
}

}  // namespace tessarina
