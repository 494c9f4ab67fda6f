// Element constructors over the arc builders, element offsets, offset curve
// derivatives, curvature and axis extremes.
#include "older/pocket/PocketConstruct.h"

#include <cmath>
#include <initializer_list>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketIntersect.h"
#include "older/pocket/PocketPolyline.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// Wraps a builder's arc (null when it refused) into a finished element whose
// range ends at endT.
PocketElement* Wrap(PocketArcGeom* arc, double endT)
{
    // The builder's result passes straight through, so a constructor can hand over its arc
    // untested and a refusal comes out as a null element.
    if (!arc) return nullptr;
    PocketElement* e = PocketNewArcElement();
    if (!e) {
        // From the call on, the arc belongs to this function. When no element can be had, the arc
        // is released here, and callers have nothing to clean up.
        PocketFreeArc(arc);
        return nullptr;
    }
    // Geometry and end.t must be in place before the finishing call, which frees an element
    // without geometry and derives the end knot from end.t.
    e->geometry = arc;
    e->end.t = endT;
    PocketFinishArcElement(&e);
    return e;
}

// A copy of the source's fields and geometry into a fresh record.
bool CopyInto(const PocketElement* s, PocketElement* d)
{
    PocketElement* copy = PocketCopyElement(s);
    if (!copy) return false;
    *d = *copy;
    // The struct assignment left both records pointing at one geometry. Clearing the pointer in
    // the temporary hands sole ownership to d, so freeing the temporary leaves the geometry alive.
    copy->geometry = nullptr;
    PocketFreeElement(copy);
    return true;
}

}  // namespace

PocketElement* PocketNewArcElement()
{
    PocketElement* e = PocketNewElement();
    if (e) e->kind = PocketKindArc;
    return e;
}

void PocketFinishArcElement(PocketElement** slot)
{
    if (!slot || !*slot) return;
    PocketElement* e = *slot;
    if (!e->geometry) {
        PocketFreeElement(e);
        *slot = nullptr;
        return;
    }
    // The range begins at 0 for each arc. The end knot tells whether it reaches past the stored
    // arc: an end of 1.0 gives knot 0, a full circle's 2.0 gives knot 1. The PocketScale margin
    // keeps an end that is 1.0 plus rounding noise in knot 0.
    e->start = {0.0, 0};
    e->end.knot = e->end.t > 1.0 + PocketScale ? 1 : 0;
    PocketElementUpdateBox(e);
}

PocketElement* PocketNewArcBulge(const PocketPoint* start, const PocketPoint* end, double bulge)
{
    if (!start || !end) return nullptr;
    PocketArcGeom* arc = PocketAllocArc();
    if (arc) PocketArcSetUnflagged(start, end, bulge, arc);
    return Wrap(arc, 1.0);
}

PocketElement* PocketNewArcThreePoints(const PocketPoint* start, const PocketPoint* middle,
                                       const PocketPoint* end)
{
    return Wrap(PocketNewArcGeomThrough(start, middle, end), 1.0);
}

PocketElement* PocketNewArcStartTangent(const PocketPoint* start, const PocketPoint* tangent,
                                        const PocketPoint* end)
{
    // Coinciding end points or a zero tangent are turned away before the builder runs, since they
    // do not determine an arc.
    if (!start || !tangent || !end || PocketPointsEqual(start, end) ||
        PocketVectorIsZero(tangent)) {
        return nullptr;
    }
    return Wrap(PocketNewArcGeomStartTangent(start, tangent, end), 1.0);
}

PocketElement* PocketNewArcEndTangent(const PocketPoint* start, const PocketPoint* end,
                                      const PocketPoint* tangent)
{
    return Wrap(PocketNewArcGeomEndTangent(start, end, tangent), 1.0);
}

PocketElement* PocketNewArcTwoTangents(const PocketPoint* start, const PocketPoint* startTangent,
                                       const PocketPoint* end, const PocketPoint* endTangent)
{
    // Equal end points are refused here, unlike in PocketNewArcCentre, where they stand for a full
    // circle.
    if (!start || !end || PocketPointsEqual(start, end)) return nullptr;
    return Wrap(PocketNewArcGeomTwoTangents(start, startTangent, end, endTangent), 1.0);
}

PocketElement* PocketNewArcCentre(const PocketPoint* centre, const PocketPoint* start,
                                  const PocketPoint* end, int sense)
{
    if (!centre || !start || !end) return nullptr;
    // A start equal to the end is read as a whole turn, not as an empty arc: the result is a
    // circle through that point, running in the given sense with a range of 0 to 2.
    if (PocketPointsEqual(start, end)) return PocketNewCircleThroughSense(centre, start, sense);
    return Wrap(PocketNewArcGeomAroundCentre(centre, start, end, sense), 1.0);
}

PocketElement* PocketNewArcAngles(const PocketPoint* centre, double radius, double startAngle,
                                  double sweep, int sense)
{
    // The builder reports through length where the parameter range ends, so this element's end is
    // not fixed at 1.0 as for most arcs here. If it exceeds 1 by more than PocketScale, the
    // finishing step sets the end knot to 1. A refused arc leaves length unused.
    double length = 0.0;
    PocketArcGeom* arc = PocketNewArcFromCentre(centre, radius, startAngle, sweep, sense, &length);
    return Wrap(arc, length);
}

PocketElement* PocketNewCornerArc(const PocketPoint* corner, double x, const PocketPoint* incoming,
                                  const PocketPoint* outgoing)
{
    return Wrap(PocketNewCornerArcGeom(corner, x, incoming, outgoing), 1.0);
}

PocketElement* PocketNewArcTangentPoints(const PocketPoint* start, const PocketPoint* end,
                                         const PocketPoint* startDirection,
                                         const PocketPoint* endDirection, double x)
{
    return Wrap(PocketNewTangentPointsArc(start, end, startDirection, endDirection, x), 1.0);
}

PocketElement* PocketNewCircle(const PocketPoint* centre, double radius)
{
    // A circle is held as one half arc with a range of 0 to 2: up to 1 the parameter is on the
    // stored half, past 1 on its complement.
    return Wrap(PocketNewCircleHalf(centre, radius), 2.0);
}

PocketElement* PocketNewCircleThrough(const PocketPoint* centre, const PocketPoint* point)
{
    return Wrap(PocketNewCircleThroughHalf(centre, point), 2.0);
}

PocketElement* PocketNewCircleThroughSense(const PocketPoint* centre, const PocketPoint* point,
                                           int sense)
{
    PocketArcGeom* arc = PocketNewCircleThroughHalf(centre, point);
    // Sense 1 keeps the half as built, and any other value flips it. The flip comes before
    // wrapping so that the element's box is taken from the final geometry.
    if (arc && sense != 1) PocketArcFlip(arc);
    return Wrap(arc, 2.0);
}

PocketElement* PocketNewComplementArc(const PocketElement* e)
{
    // The kind is tested before the cast, because the geometry pointer is untyped and would
    // otherwise be read as the wrong record.
    if (!e || e->kind != PocketKindArc || !e->geometry) return nullptr;
    PocketArcGeom* arc = PocketAllocArc();
    if (!arc) return nullptr;
    if (!PocketArcComplementCopy(static_cast<const PocketArcGeom*>(e->geometry), arc)) {
        // The arc has not been handed to Wrap yet, so this path has to free it itself.
        PocketFreeArc(arc);
        return nullptr;
    }
    // The new element spans 0 to 1 of the complement, whatever part of the source arc its own
    // range covered.
    return Wrap(arc, 1.0);
}

PocketElement* PocketNewCorner(const PocketPoint* point, const PocketPoint* incoming,
                               const PocketPoint* outgoing)
{
    if (!point || !incoming || !outgoing) return nullptr;
    PocketElement* e = PocketNewElement();
    if (!e) return nullptr;
    e->geometry = PocketNewCornerGeom(point, incoming, outgoing);
    if (!e->geometry) {
        PocketFreeElement(e);
        return nullptr;
    }
    e->kind = PocketKindCorner;
    e->start = {0.0, 0};
    e->end = {1.0, 0};
    // A corner has no extent of its own, so its box is the single point. The range is set by hand
    // because the arc finishing step is not used for this kind.
    PocketBoxFromPoint(&e->box, point);
    return e;
}

// ---- offsets --------------------------------------------------------------------------

PocketLineGeom* PocketLineOffset(const PocketLineGeom* line, double x, PocketLineGeom* target)
{
    if (!line || !target) return nullptr;
    const PocketPoint d = {line->p1.x - line->p0.x, line->p1.y - line->p0.y};
    PocketPoint n;
    // A line whose direction cannot be normalised has no side to move to, so the target stays
    // untouched and null is returned.
    if (!PocketNormalize(&d, &n)) return nullptr;
    // The end points are read from a local copy because target may be the same record as line,
    // which is how PocketElementOffsetInto calls this.
    const PocketLineGeom l = *line;
    // (n.y, -n.x) is the unit direction turned to the right. For a line from (0,0) to (10,0) and x
    // = 2, n is (1,0), and the result runs from (0,-2) to (10,-2).
    target->p0 = {l.p0.x + x * n.y, l.p0.y - x * n.x};
    target->p1 = {l.p1.x + x * n.y, l.p1.y - x * n.x};
    return target;
}

int PocketElementOffsetInto(const PocketElement* s, double x, PocketElement* d)
{
    // Source and target must differ, since the target's geometry pointer is cleared before the
    // source is read. Returns 1 for a usable offset and 0 otherwise. After a 0 the target may
    // already own geometry, which the caller has to free.
    if (!s || !d || !s->geometry || s == d) return 0;
    // Cleared first so that a return before any geometry is made leaves a null pointer, not an
    // undefined one, for the caller's cleanup.
    d->geometry = nullptr;
    switch (s->kind) {
        case PocketKindLine: {
            if (!CopyInto(s, d)) return 0;
            auto* line = static_cast<PocketLineGeom*>(d->geometry);
            if (!PocketLineOffset(line, x, line)) return 0;
            PocketElementUpdateBox(d);
            return 1;
        }
        case PocketKindArc: {
            if (!CopyInto(s, d)) return 0;
            auto* arc = static_cast<PocketArcGeom*>(d->geometry);
            // The offset is computed from the source's arc and written over the copy, so input and
            // output are separate records here, unlike in the line case.
            const bool made =
                PocketArcOffsetSafe(static_cast<const PocketArcGeom*>(s->geometry), x, arc);
            PocketElementUpdateBox(d);
            if (!made) return 0;
            // An arc flagged as a point has collapsed and counts as no offset, though d still
            // holds it.
            return arc->point ? 0 : 1;
        }
        case PocketKindCorner: {
            // The offset of a corner is an arc, so the kind changes and CopyInto cannot be used.
            // Tag, kind and a full range of 0 to 1 are written one by one.
            d->tag = s->tag;
            d->kind = PocketKindArc;
            d->start = {0.0, 0};
            d->end = {1.0, 0};
            PocketArcGeom* arc = PocketAllocArc();
            if (!arc) return 0;
            d->geometry = arc;
            if (!PocketCornerGeomToArc(static_cast<const PocketCornerGeom*>(s->geometry), x, arc)) {
                arc->point = 1;
                return 0;
            }
            PocketElementUpdateBox(d);
            return arc->point ? 0 : 1;
        }
        default:
            return 0;
    }
}

int PocketPolylineOffset(const PocketElement* e, double x, PocketList* list)
{
    if (!e || !list || e->kind != PocketKindPolyline || !e->geometry) return 0;
    // An offset within PocketEpsilon of zero is treated as none: a plain copy of the element is
    // appended and the count is 1.
    if (std::fabs(x) <= PocketEpsilon) {
        PocketElement* copy = PocketCopyElement(e);
        if (copy && PocketListAppend(list, copy)) return 1;
        PocketFreeElement(copy);
        return 0;
    }
    PocketList* offsets =
        PocketPolylineGeomOffset(static_cast<const PocketPolylineGeom*>(e->geometry), x);
    if (!offsets) return 0;
    int added = 0;
    while (PocketListCount(offsets) > 0) {
        // Removing the head passes ownership of that geometry to this loop. It goes to the new
        // element, or is freed if the element cannot be made or appended.
        auto* g = static_cast<PocketPolylineGeom*>(PocketListRemoveHead(offsets));
        PocketElement* d = PocketNewElement();
        if (!d || !PocketListAppend(list, d)) {
            PocketFreeElement(d);
            PocketPolylineGeomFree(g);
            break;
        }
        const int n = PocketPolylineGeomVertexTotal(g);
        d->kind = PocketKindPolyline;
        d->geometry = g;
        d->tag = e->tag;
        d->start = {0.0, 0};
        // The parameter advances by 1 per span. With n = 4 vertices there are 3 spans, so the end
        // is t = 3 in span 2, the last one.
        d->end = {n - 1.0, n - 2};
        PocketElementUpdateBox(d);
        ++added;
    }
    // After an early break the unused runs are still in this list, so it is freed with a deleter
    // for its items. Elements already appended stay with the caller and are counted in the result.
    PocketFreeList(offsets,
                   [](void* g) { PocketPolylineGeomFree(static_cast<PocketPolylineGeom*>(g)); });
    return added;
}

PocketElement* PocketElementOffsetCopy(const PocketElement* e, double x)
{
    if (!e) return nullptr;
    if (e->kind == PocketKindPolyline) {
        PocketList* scratch = PocketNewList();
        if (!scratch) return nullptr;
        PocketElement* single = nullptr;
        // A single element can be returned only if the offset gives exactly one run. If it falls
        // apart into several or vanishes, the result is null, and the runs left in the scratch
        // list are freed with it.
        if (PocketPolylineOffset(e, x, scratch) == 1) {
            single = static_cast<PocketElement*>(PocketListRemoveHead(scratch));
        }
        PocketFreeList(scratch, [](void* d) { PocketFreeElement(static_cast<PocketElement*>(d)); });
        return single;
    }
    PocketElement* d = PocketAllocElement();
    if (!d) return nullptr;
    d->geometry = nullptr;
    d->kind = e->kind;
    d->tag = e->tag;
    // On failure d may hold a rejected arc or line, and freeing the element takes care of both.
    if (!PocketElementOffsetInto(e, x, d)) {
        PocketFreeElement(d);
        return nullptr;
    }
    return d;
}

int PocketElementOffset(const PocketElement* e, double x, PocketList* list)
{
    if (!e || !list) return 0;
    if (e->kind == PocketKindPolyline) return PocketPolylineOffset(e, x, list);
    PocketElement* d = PocketElementOffsetCopy(e, x);
    if (!d) return 0;
    // The list did not take the element, so it still belongs to this function.
    if (!PocketListAppend(list, d)) {
        PocketFreeElement(d);
        return 0;
    }
    return 1;
}

int PocketElementOffsetDerivatives(const PocketElement* e, const PocketParam* param, int count,
                                   double x, PocketPoint* out)
{
    // Fills out[0] to out[count], where out[0] is the offset point and out[i] its i-th derivative,
    // so the caller needs room for count + 1 points. On failure out is not written.
    if (!e || !param || !out || count < 0) return 0;
    // The normal's derivatives need the curve's up to count + 1.
    const int n = count + 2;
    auto* d = static_cast<PocketPoint*>(PocketAlloc(sizeof(PocketPoint) * n));
    auto* len = static_cast<double*>(PocketAlloc(sizeof(double) * n));
    auto* normal = static_cast<PocketPoint*>(PocketAlloc(sizeof(PocketPoint) * n));
    auto* binom = static_cast<double*>(PocketAlloc(sizeof(double) * n * n));
    int ok = d && len && normal && binom && PocketElementDerivatives(e, param, count + 1, d);
    if (ok) {
        PocketBinomialRows(binom, n);
        auto C = [&](int i, int j) { return binom[i * n + j]; };
        // d[0] is the position and d[1] the tangent t, so len[k] becomes the k-th derivative of
        // |t|. A zero tangent has no normal, and len[0] is the divisor in both recurrences, hence
        // the refusal.
        len[0] = PocketVectorLength(&d[1]);
        ok = len[0] > 0.0;
        // |t|^2 = t . t, differentiated: sum C(k, j) len_j len_(k-j) = sum C(k, j) t_j . t_(k-j).
        for (int k = 1; ok && k <= count; ++k) {
            double s = 0.0;
            for (int j = 0; j <= k; ++j) s += C(k, j) * PocketVectorDot(&d[j + 1], &d[k - j + 1]);
            // The terms j = 0 and j = k both contain the unknown len[k], as 2 len[0] len[k]. The
            // others are known and move to the left. For k = 1 none remain, and len[1] = t . t' /
            // |t|.
            for (int j = 1; j < k; ++j) s -= C(k, j) * len[j] * len[k - j];
            len[k] = s / (2.0 * len[0]);
        }
        // N |t| = (t.y, -t.x), differentiated.
        for (int i = 0; ok && i <= count; ++i) {
            // The product rule gives the sum of C(i, j) N_j len_(i-j). Taking away the terms with
            // j < i leaves N_i len[0]. They need the lower normals, so i has to ascend.
            PocketPoint r = {d[i + 1].y, -d[i + 1].x};
            for (int j = 0; j < i; ++j) {
                r.x -= C(i, j) * normal[j].x * len[i - j];
                r.y -= C(i, j) * normal[j].y * len[i - j];
            }
            normal[i] = {r.x / len[0], r.y / len[0]};
            // (t.y, -t.x) points to the right of the tangent, which gives x the same sign as in
            // PocketLineOffset.
            out[i] = {d[i].x + x * normal[i].x, d[i].y + x * normal[i].y};
        }
    }
    PocketFreeBlock(d);
    PocketFreeBlock(len);
    PocketFreeBlock(normal);
    PocketFreeBlock(binom);
    return ok ? 1 : 0;
}

int PocketElementOffsetPointAt(const PocketElement* e, const PocketParam* param, double x,
                               PocketPoint* out)
{
    // A count of 0 asks for the point alone, so out needs room for one entry. It still fails where
    // the tangent is zero.
    return PocketElementOffsetDerivatives(e, param, 0, x, out);
}

int PocketElementCurvature(const PocketElement* e, double t, double* out)
{
    if (!e || !out || !e->geometry) return 0;
    if (e->kind == PocketKindLine) {
        *out = 0.0;
        return 1;
    }
    // t matters for a polyline alone, where the curvature depends on the span; a line or an arc
    // has one value throughout. Kinds not handled here return 0 and leave out unset.
    if (e->kind == PocketKindArc) {
        return PocketArcGeomCurvature(static_cast<const PocketArcGeom*>(e->geometry), out);
    }
    if (e->kind == PocketKindPolyline) {
        *out = PocketPolylineGeomCurvature(static_cast<const PocketPolylineGeom*>(e->geometry), t);
        return 1;
    }
    return 0;
}

int PocketArcAxisExtremes(const PocketArcGeom* arc, double a, double b, int axis, PocketList* list)
{
    // Returns how many records were appended, or -1 when memory runs out. Records appended before
    // a -1 stay in the list. A straight arc has no turning point and gives 0.
    if (!arc || !list || PocketArcIsStraight(arc)) return 0;
    PocketPoint c;
    PocketArcComputeCentre(arc, &c);
    const double r = PocketArcComputeRadius(arc);
    int added = 0;
    for (int sign : {1, -1}) {
        // The candidates are the two points of the full circle furthest along the axis. With
        // centre (5,5), r = 2 and axis 0 they are (7,5) with sign 1 and (3,5) with sign -1. A
        // candidate without a parameter between a and b is skipped.
        const PocketPoint x = {c.x + (axis == 0 ? sign * r : 0.0),
                               c.y + (axis == 0 ? 0.0 : sign * r)};
        double t = 0.0;
        if (!PocketArcClosestParam(arc, a, b, &x, &t, nullptr)) continue;
        auto* extreme = static_cast<PocketExtreme*>(PocketAlloc(sizeof(PocketExtreme)));
        if (!extreme) return -1;
        *extreme = {t, t > 1.0 ? 1 : 0, axis == 0 ? x.x : x.y, sign};
        if (!PocketListAppend(list, extreme)) {
            PocketFreeBlock(extreme);
            return -1;
        }
        ++added;
    }
    return added;
}

int PocketElementAxisExtremes(const PocketElement* e, int axis, PocketList* list)
{
    if (!e || !list || !e->geometry) return 0;
    if (e->kind == PocketKindArc) {
        return PocketArcAxisExtremes(static_cast<const PocketArcGeom*>(e->geometry), e->start.t,
                                     e->end.t, axis, list);
    }
    if (e->kind == PocketKindPolyline) {
        const auto* polyline = static_cast<const PocketPolylineGeom*>(e->geometry);
        PocketList* raw = PocketNewList();
        if (!raw) return -1;
        // The polyline routine reports span, parameter and value but no sign, so its records go
        // into a scratch list and are converted below.
        int added = PocketPolylineGeomAxisExtremes(polyline, e->start.t, e->end.t, axis, raw);
        if (added < 0) {
            PocketFreeList(raw, [](void* x) { PocketFreeBlock(x); });
            return -1;
        }
        // The counter is reused: from here it counts converted records, or turns -1 if one cannot
        // be stored. Either way the scratch list is freed after the loop.
        added = 0;
        for (PocketNode* n = raw->head; n; n = n->next) {
            const auto* r = static_cast<const PocketPolylineExtreme*>(n->item);
            // A stationary point inside a span lies beyond both its ends: above
            // their mean it is a maximum, below a minimum.
            PocketPoint s0, s1;
            double bulge = 0.0;
            int sign = 1;
            if (PocketPolylineGeomSpan(polyline, r->span, &s0, &s1, &bulge)) {
                const double mean = axis == 0 ? (s0.x + s1.x) / 2 : (s0.y + s1.y) / 2;
                sign = r->value >= mean ? 1 : -1;
            }
            auto* extreme = static_cast<PocketExtreme*>(PocketAlloc(sizeof(PocketExtreme)));
            if (!extreme || !PocketListAppend(list, extreme)) {
                PocketFreeBlock(extreme);
                added = -1;
                break;
            }
            *extreme = {r->t, r->t > 1.0 ? 1 : 0, r->value, sign};
            ++added;
        }
        PocketFreeList(raw, [](void* x) { PocketFreeBlock(x); });
        return added;
    }
    return 0;
}

int PocketElementExtent(const PocketElement* e, int axis, int sign, double* out)
{
    // Finds the largest coordinate on the axis for a positive sign and the smallest otherwise.
    // Inner turning points and both end points compete, because either can be the outermost.
    if (!e || !out) return 0;
    bool found = false;
    double best = 0.0;
    // The first value is taken as it is, so the initial 0.0 in best does not compete with real
    // coordinates.
    auto consider = [&](double v) {
        if (!found || (sign > 0 ? v > best : v < best)) best = v;
        found = true;
    };
    PocketList* extremes = PocketNewList();
    if (extremes) {
        PocketElementAxisExtremes(e, axis, extremes);
        for (PocketNode* n = extremes->head; n; n = n->next) {
            const auto* x = static_cast<const PocketExtreme*>(n->item);
            if ((sign > 0) == (x->sign > 0)) consider(x->value);
        }
        PocketFreeList(extremes, [](void* x) { PocketFreeBlock(x); });
    }
    PocketPoint p;
    // A line has no inner extremes and depends on these two. Running from x = 1 to x = 4, it gives
    // 4 for sign 1 and 1 for sign -1.
    if (PocketElementStartPoint(e, &p)) consider(axis == 0 ? p.x : p.y);
    if (PocketElementEndPoint(e, &p)) consider(axis == 0 ? p.x : p.y);
    if (found) *out = best;
    return found ? 1 : 0;
}

}  // namespace tessarina
