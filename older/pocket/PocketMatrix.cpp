// Affine matrices and the element operations that dispatch on kind.
#include "older/pocket/PocketMatrix.h"

#include <cmath>
#include <utility>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketPolyline.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

// The matrix starts as the identity, so it can be applied or multiplied at once. A failed
// allocation gives null, and PocketFreeMatrix releases what this returns.
PocketMatrix* PocketNewMatrix()
{
    auto* m = static_cast<PocketMatrix*>(PocketAlloc(sizeof(PocketMatrix)));
    return m ? PocketMatrixIdentity(m) : nullptr;
}

void PocketFreeMatrix(PocketMatrix* matrix)
{
    PocketFreeBlock(matrix);
}

// Answers the pointer it was given, or null for null, which lets PocketMatrixTranslate use it as
// both null check and reset.
PocketMatrix* PocketMatrixIdentity(PocketMatrix* matrix)
{
    if (!matrix) return nullptr;
    *matrix = {{1, 0, 0, 0, 1, 0}};
    return matrix;
}

PocketMatrix* PocketMatrixCopy(const PocketMatrix* from, PocketMatrix* to)
{
    if (!from || !to) return nullptr;
    *to = *from;
    return to;
}

// Both coordinates are worked out before out is written, so out may be p itself, as
// PocketElementTransform needs when it maps vertices in place.
PocketPoint* PocketMatrixApply(const PocketPoint* p, const PocketMatrix* matrix, PocketPoint* out)
{
    if (!p || !matrix || !out) return nullptr;
    const double* m = matrix->m;
    *out = {m[0] * p->x + m[1] * p->y + m[2], m[3] * p->x + m[4] * p->y + m[5]};
    return out;
}

// Leaves out m[2] and m[5], so a direction or a difference of points is turned and scaled but not
// shifted. Using PocketMatrixApply on a direction would add the translation to it.
PocketPoint* PocketMatrixApplyLinear(const PocketPoint* v, const PocketMatrix* matrix,
                                     PocketPoint* out)
{
    if (!v || !matrix || !out) return nullptr;
    const double* m = matrix->m;
    *out = {m[0] * v->x + m[1] * v->y, m[3] * v->x + m[4] * v->y};
    return out;
}

PocketPoint* PocketMatrixTranslation(const PocketMatrix* matrix, PocketPoint* out)
{
    if (!matrix || !out) return nullptr;
    *out = {matrix->m[2], matrix->m[5]};
    return out;
}

// Signed area factor of the linear part: negative when the matrix mirrors, zero when it flattens
// the plane. A null matrix also gives 0, so it counts as not preserving orientation.
double PocketMatrixDeterminant(const PocketMatrix* matrix)
{
    if (!matrix) return 0.0;
    return matrix->m[0] * matrix->m[4] - matrix->m[1] * matrix->m[3];
}

int PocketMatrixIsSimilarity(const PocketMatrix* matrix)
{
    if (!matrix) return 0;
    const double* m = matrix->m;
    // a and b are the squared lengths of the images of the x and y axes. A similarity needs them
    // equal and, in the second test, perpendicular. Both tolerances grow with a + b, so the
    // verdict does not depend on the overall scale. A mirror passes too;
    // PocketMatrixPreservesOrientation tells it apart.
    const double a = m[0] * m[0] + m[3] * m[3], b = m[1] * m[1] + m[4] * m[4];
    return std::fabs(a - b) <= (a + b) * PocketScale &&
           std::fabs(m[0] * m[1] + m[3] * m[4]) <= (a + b) * PocketScale;
}

int PocketMatrixPreservesOrientation(const PocketMatrix* matrix)
{
    return PocketMatrixDeterminant(matrix) > 0.0;
}

PocketMatrix* PocketMatrixMultiply(const PocketMatrix* a, const PocketMatrix* b, PocketMatrix* out)
{
    if (!a || !b || !out) return nullptr;
    const double* A = a->m;
    const double* B = b->m;
    // The product B·A is built in a local first, because out may be a or b and each entry still
    // needs the old values. The offset of a passes through b's linear part before b's own offset
    // is added: moving by (1, 0) and then scaling by 2 about the origin gives an offset of (2, 0).
    const PocketMatrix r = {{B[0] * A[0] + B[1] * A[3], B[0] * A[1] + B[1] * A[4],
                             B[0] * A[2] + B[1] * A[5] + B[2], B[3] * A[0] + B[4] * A[3],
                             B[3] * A[1] + B[4] * A[4], B[3] * A[2] + B[4] * A[5] + B[5]}};
    *out = r;
    return out;
}

PocketMatrix* PocketMatrixTranslate(const PocketPoint* v, PocketMatrix* out)
{
    if (!v || !PocketMatrixIdentity(out)) return nullptr;
    out->m[2] = v->x;
    out->m[5] = v->y;
    return out;
}

// The angle is in radians and turns counter-clockwise with y up; the null checks are left to
// PocketMatrixRotationCS.
PocketMatrix* PocketMatrixRotation(const PocketPoint* centre, double angle, PocketMatrix* out)
{
    return PocketMatrixRotationCS(centre, std::cos(angle), std::sin(angle), out);
}

// The offset is c minus the rotated c, which keeps the centre fixed. cs and sn must belong to one
// angle, since they are not normalised here; otherwise the result also scales.
PocketMatrix* PocketMatrixRotationCS(const PocketPoint* c, double cs, double sn, PocketMatrix* out)
{
    if (!c || !out) return nullptr;
    *out = {{cs, -sn, c->x - cs * c->x + sn * c->y, sn, cs, c->y - sn * c->x - cs * c->y}};
    return out;
}

// The offset (1 - s) * c holds the centre in place: with c->x = 10 and sx = 3 it is -20, and x =
// 10 maps to 30 - 20 = 10. Unequal factors give a matrix that is not a similarity.
PocketMatrix* PocketMatrixScaling(const PocketPoint* c, double sx, double sy, PocketMatrix* out)
{
    if (!c || !out) return nullptr;
    *out = {{sx, 0, (1 - sx) * c->x, 0, sy, (1 - sy) * c->y}};
    return out;
}

// Reflects across the line through p with normal n. n must have unit length, because the entries
// use its products without dividing by its squared length. d is the line's signed distance from
// the origin along n: for p = (3, 0) and n = (1, 0) the offset is 6, so x = 1 maps to 5.
PocketMatrix* PocketMatrixMirror(const PocketPoint* p, const PocketPoint* n, PocketMatrix* out)
{
    if (!p || !n || !out) return nullptr;
    const double d = n->x * p->x + n->y * p->y;
    *out = {{1 - 2 * n->x * n->x, -2 * n->x * n->y, 2 * d * n->x, -2 * n->x * n->y,
             1 - 2 * n->y * n->y, 2 * d * n->y}};
    return out;
}

PocketMatrix* PocketMatrixMirrorLine(const double line[4], PocketMatrix* out)
{
    if (!line || !out) return nullptr;
    // line holds two points as x0, y0, x1, y1. The normal is the direction between them turned by
    // a quarter; its sign does not matter, since n enters the mirror only in pairs. Two equal
    // points give no direction, and the normalisation is what guards against them.
    const PocketPoint raw = {line[3] - line[1], line[0] - line[2]}, p = {line[0], line[1]};
    PocketPoint n;
    if (!PocketNormalize(&raw, &n)) return nullptr;
    return PocketMatrixMirror(&p, &n, out);
}

// Gives coordinates in the frame with origin o and axes u and v: o maps to (0, 0), o + u to (1, 0)
// and o + v to (0, 1). The axes need not be perpendicular or of unit length.
PocketMatrix* PocketMatrixToFrame(const PocketPoint* o, const PocketPoint* u, const PocketPoint* v,
                                  PocketMatrix* out)
{
    if (!o || !u || !v || !out || PocketVectorIsZero(u) || PocketVectorIsZero(v)) return nullptr;
    const double D = u->x * v->y - u->y * v->x;
    // D is compared with the size of the two axes, so short axes are accepted as long as they are
    // not nearly parallel. The division by D below depends on this test.
    if ((std::fabs(u->x) + std::fabs(u->y)) * (std::fabs(v->x) + std::fabs(v->y)) * PocketScale >=
        std::fabs(D)) {
        return nullptr;
    }
    *out = {{v->y / D, -v->x / D, (v->x * o->y - v->y * o->x) / D, -u->y / D, u->x / D,
             (u->y * o->x - u->x * o->y) / D}};
    return out;
}

PocketMatrix* PocketMatrixInverse(const PocketMatrix* matrix, PocketMatrix* out)
{
    if (!matrix || !out) return nullptr;
    const double det = PocketMatrixDeterminant(matrix);
    // Unlike the test in PocketMatrixToFrame, this limit is absolute: a matrix that shrinks
    // strongly is refused along with a singular one, and out is then left unchanged.
    if (std::fabs(det) <= PocketScale) return nullptr;
    const double* m = matrix->m;
    const double a = m[4] / det, b = -m[1] / det, c = -m[3] / det, d = m[0] / det;
    // The new offset is minus the inverted linear part applied to the old offset. Building it in a
    // local lets out be the same matrix as the input.
    const PocketMatrix r = {{a, b, -(a * m[2] + b * m[5]), c, d, -(c * m[2] + d * m[5])}};
    *out = r;
    return out;
}

// Cramer's rule: each unknown is the determinant with its column replaced by rhs, divided by the
// determinant of the system. out must not overlap s or rhs, because out[0] is written before they
// are read again. A determinant near zero answers 0 and writes nothing.
int PocketSolve3x3(const double s[9], const double rhs[3], double out[3])
{
    if (!s || !rhs || !out) return 0;
    auto det = [](const double* c0, const double* c1, const double* c2) {
        return c0[0] * (c1[1] * c2[2] - c2[1] * c1[2]) - c1[0] * (c0[1] * c2[2] - c2[1] * c0[2]) +
               c2[0] * (c0[1] * c1[2] - c1[1] * c0[2]);
    };
    const double d = det(s, s + 3, s + 6);
    if (std::fabs(d) <= PocketEpsilon) return 0;
    out[0] = det(rhs, s + 3, s + 6) / d;
    out[1] = det(s, rhs, s + 6) / d;
    out[2] = det(s, s + 3, rhs) / d;
    return 1;
}

// Least-squares affine fit that carries a[i] onto b[(i + shift) mod n], summing the normal
// equations in one pass. Points on one line, or fewer than three distinct ones, leave the system
// singular, and the fit answers 0 with out unchanged.
int PocketMatrixFit(const PocketPoint* a, const PocketPoint* b, int n, int shift, PocketMatrix* out)
{
    if (!a || !b || !out || n <= 0) return 0;
    double xx = 0, xy = 0, yy = 0, x = 0, y = 0, xbx = 0, ybx = 0, xby = 0, yby = 0, bx = 0, by = 0;
    // The % operator keeps the sign of shift, so n is added and the remainder taken again: shift =
    // -1 with n = 4 gives 3, pairing a[0] with b[3].
    int j = ((shift % n) + n) % n;
    for (int i = 0; i < n; ++i, j = (j + 1) % n) {
        const PocketPoint& p = a[i];
        const PocketPoint& q = b[j];
        xx += p.x * p.x;
        xy += p.x * p.y;
        yy += p.y * p.y;
        x += p.x;
        y += p.y;
        xbx += p.x * q.x;
        ybx += p.y * q.x;
        xby += p.x * q.y;
        yby += p.y * q.y;
        bx += q.x;
        by += q.y;
    }
    // The x and y outputs share this matrix and differ only in their right-hand sides, so it is
    // solved twice, once for each matrix row. It is symmetric, so reading it by columns or by rows
    // is the same.
    const double system[9] = {xx, xy, x, xy, yy, y, x, y, static_cast<double>(n)};
    const double r1[3] = {xbx, ybx, bx}, r2[3] = {xby, yby, by};
    double first[3], second[3];
    if (!PocketSolve3x3(system, r1, first) || !PocketSolve3x3(system, r2, second)) return 0;
    *out = {{first[0], first[1], first[2], second[0], second[1], second[2]}};
    return 1;
}

// ---- element operations ------------------------------------------------------------

namespace {

// Answers null for a null element or another kind, so the operations below can try each kind in
// turn and only the matching one acts.
PocketLineGeom* LineOf(PocketElement* e)
{
    return e && e->kind == PocketKindLine ? static_cast<PocketLineGeom*>(e->geometry) : nullptr;
}

PocketArcGeom* ArcOf(PocketElement* e)
{
    return e && e->kind == PocketKindArc ? static_cast<PocketArcGeom*>(e->geometry) : nullptr;
}

// Ends each transform by rebuilding the box from the changed geometry. PocketElementHitsInRange
// discards pairs by their boxes, so a stale one would lose hits.
PocketElement* Done(PocketElement* e)
{
    PocketElementUpdateBox(e);
    return e;
}

// Maps every vertex of a polyline element; negate flips every span's bulge.
template <typename Map>
void EachVertex(PocketElement* e, bool negate, Map map)
{
    if (!e || e->kind != PocketKindPolyline || !e->geometry) return;
    auto* polyline = static_cast<PocketPolylineGeom*>(e->geometry);
    auto visit = [&](PocketPolylinePiece* piece) {
        for (int i = 0; i < piece->count; ++i) {
            // Each vertex takes three doubles: x, y and the bulge of the span that starts there.
            double* v = piece->vertices + 3 * i;
            PocketPoint p = {v[0], v[1]};
            map(p);
            v[0] = p.x;
            v[1] = p.y;
            // The last vertex of a piece starts no span within it, so its third value is left
            // alone.
            if (negate && i + 1 < piece->count) v[2] = -v[2];
        }
    };
    visit(&polyline->main);
    // Vertices are held in the main piece and in a list of further pieces; both must be mapped or
    // the polyline would come apart.
    for (PocketNode* n = PocketListHead(polyline->pieces); n; n = n->next) {
        visit(static_cast<PocketPolylinePiece*>(n->item));
    }
}

}  // namespace

PocketElement* PocketElementTranslate(PocketElement* e, const PocketPoint* v)
{
    if (!e || !v) return nullptr;
    if (PocketLineGeom* l = LineOf(e)) PocketLineTranslate(l, v);
    if (PocketArcGeom* a = ArcOf(e)) PocketArcTranslate(a, v);
    EachVertex(e, false, [&](PocketPoint& p) { PocketVectorAdd(&p, v, &p); });
    return Done(e);
}

PocketElement* PocketElementRotate(PocketElement* e, const PocketPoint* centre, double angle)
{
    return PocketElementRotateCS(e, centre, std::cos(angle), std::sin(angle));
}

PocketElement* PocketElementRotateCS(PocketElement* e, const PocketPoint* centre, double c,
                                     double s)
{
    if (!e || !centre) return nullptr;
    if (PocketLineGeom* l = LineOf(e)) PocketLineRotate(l, centre, c, s);
    if (PocketArcGeom* a = ArcOf(e)) PocketArcRotate(a, centre, c, s);
    EachVertex(e, false, [&](PocketPoint& p) { PocketRotatePointCS(&p, centre, c, s, &p); });
    return Done(e);
}

PocketElement* PocketElementScale(PocketElement* e, const PocketPoint* centre, double s)
{
    if (!e || !centre) return nullptr;
    // The map is s * p + v, with v chosen to keep the centre fixed. With centre (10, 0) and s = 2,
    // v is (-10, 0) and (12, 0) goes to (14, 0).
    const PocketPoint v = {(1 - s) * centre->x, (1 - s) * centre->y};
    if (PocketLineGeom* l = LineOf(e)) PocketLineScale(l, s, &v);
    if (PocketArcGeom* a = ArcOf(e)) PocketArcScale(a, s, &v);
    // Bulges keep their sign even for a negative s, because scaling both axes by s has determinant
    // s * s and is no mirror; s = -1 is a half turn.
    EachVertex(e, false, [&](PocketPoint& p) { p = {s * p.x + v.x, s * p.y + v.y}; });
    return Done(e);
}

PocketElement* PocketElementMirrorLine(PocketElement* e, const double line[4])
{
    if (!e || !line) return nullptr;
    const PocketPoint raw = {line[3] - line[1], line[0] - line[2]}, p = {line[0], line[1]};
    PocketPoint n;
    if (!PocketNormalize(&raw, &n)) return nullptr;
    return PocketElementMirror(e, &p, &n);
}

PocketElement* PocketElementMirror(PocketElement* e, const PocketPoint* p, const PocketPoint* n)
{
    if (!e || !p || !n) return nullptr;
    if (PocketLineGeom* l = LineOf(e)) PocketLineMirror(l, p, n);
    if (PocketArcGeom* a = ArcOf(e)) PocketArcMirror(a, p, n);
    // A reflection reverses the sense of turning, so the bulges must change sign or arcs would
    // bend to the other side.
    EachVertex(e, true, [&](PocketPoint& q) { PocketMirrorPoint(&q, p, n, &q); });
    return Done(e);
}

PocketElement* PocketElementTransform(PocketElement* e, const PocketMatrix* matrix)
{
    if (!e || !matrix) return nullptr;
    if (PocketLineGeom* l = LineOf(e)) PocketLineTransform(l, matrix->m);
    if (PocketArcGeom* a = ArcOf(e)) {
        // An arc that cannot take the matrix makes the whole call answer null, before the box is
        // refreshed. The element still belongs to the caller.
        if (!PocketArcTransform(a, matrix->m)) return nullptr;
    }
    EachVertex(e, PocketMatrixDeterminant(matrix) <= 0.0,
               [&](PocketPoint& p) { PocketMatrixApply(&p, matrix, &p); });
    return Done(e);
}

// Answers 1 when p lies within tolerance of the element's used range, with the parameter and
// distance in the optional outputs. Lines are handled here, while arcs and polylines go to their
// own searches.
int PocketElementNearest(const PocketElement* e, const PocketPoint* p, double tolerance,
                         PocketParam* param, double* distance)
{
    if (!e || !p || !e->geometry) return 0;
    if (e->kind == PocketKindLine) {
        const auto* l = static_cast<const PocketLineGeom*>(e->geometry);
        const PocketPoint d = {l->p1.x - l->p0.x, l->p1.y - l->p0.y};
        const double dd = d.x * d.x + d.y * d.y;
        // Written as a negated comparison so that a NaN length is rejected together with a zero
        // one, before the division.
        if (!(dd > 0.0)) return 0;
        const double s = ((p->x - l->p0.x) * d.x + (p->y - l->p0.y) * d.y) / dd;
        const double dk = std::fabs(d.x) > std::fabs(d.y) ? d.x : d.y;
        // Turns the tolerance into a parameter step by the larger component, which is never zero
        // here. For a line from (0, 0) to (10, 0) with range 0 to 1 and tolerance 0.1, h is 0.01:
        // p = (10.05, 0) gives s = 1.005 and is accepted, (10.2, 0) gives 1.02 and is not. The
        // parameter is not clamped, so it can lie slightly outside the range.
        const double h = tolerance / std::fabs(dk);
        if (s < e->start.t - h || s > e->end.t + h) return 0;
        const PocketPoint foot = {l->p0.x + s * d.x, l->p0.y + s * d.y};
        const double dist = PocketDistance(&foot, p);
        if (dist > tolerance) return 0;
        if (param) *param = {s, 1};
        if (distance) *distance = dist;
        return 1;
    }
    if (e->kind == PocketKindArc) {
        double t = 0.0, dist = 0.0;
        if (!PocketArcNearPointInRange(static_cast<const PocketArcGeom*>(e->geometry), e->start.t,
                                       e->end.t, p, tolerance, &t, nullptr, &dist)) {
            return 0;
        }
        if (param) *param = {t, static_cast<int>(t)};
        if (distance) *distance = dist;
        return 1;
    }
    if (e->kind == PocketKindPolyline) {
        double t = 0.0;
        if (!PocketPolylineGeomNearest(static_cast<const PocketPolylineGeom*>(e->geometry),
                                       e->start.t, e->end.t, p, tolerance, &t, distance)) {
            return 0;
        }
        if (param) *param = {t, static_cast<int>(t)};
        return 1;
    }
    return 0;
}

// Fills caller-owned storage with a copy. Whatever out held before is overwritten without being
// released. The same element on both sides is refused.
int PocketElementCopyInto(const PocketElement* e, PocketElement* out)
{
    if (!e || !out || e == out) return 0;
    PocketElement* copy = PocketCopyElement(e);
    if (!copy) return 0;
    *out = *copy;
    // The geometry now belongs to out, so it is detached before the temporary element is freed;
    // otherwise out could be left pointing at released memory.
    copy->geometry = nullptr;
    PocketFreeElement(copy);
    return 1;
}

PocketElement* PocketElementCopyWithStart(const PocketElement* e, const PocketParam* start)
{
    // Checked before copying, so a missing start allocates nothing.
    if (!start) return nullptr;
    return PocketElementSetStart(PocketCopyElement(e), start);
}

PocketElement* PocketElementCopyWithEnd(const PocketElement* e, const PocketParam* end)
{
    if (!end) return nullptr;
    return PocketElementSetEnd(PocketCopyElement(e), end);
}

PocketElement* PocketElementCopyWithRange(const PocketElement* e, const PocketParam* start,
                                          const PocketParam* end)
{
    // Ranges of no usable length are turned away before anything is allocated. A null start or end
    // leaves that bound of the copy as it is in e.
    if (!e || PocketElementLengthBetween(e, start, end) <= PocketEpsilon) return nullptr;
    PocketElement* copy = PocketCopyElement(e);
    if (!copy) return nullptr;
    if (start) copy->start = *start;
    if (end) copy->end = *end;
    return Done(copy);
}

PocketElement* PocketElementCopyWithStartT(const PocketElement* e, double t)
{
    return PocketElementSetStartT(PocketCopyElement(e), t);
}

PocketElement* PocketElementCopyWithEndT(const PocketElement* e, double t)
{
    return PocketElementSetEndT(PocketCopyElement(e), t);
}

PocketElement* PocketElementCopyWithRangeT(const PocketElement* e, double a, double b)
{
    PocketElement* copy = PocketCopyElement(e);
    // A refused range frees the copy here, so the caller gets either a complete element to own or
    // null.
    if (copy && !PocketElementSetRangeT(copy, a, b)) {
        PocketFreeElement(copy);
        return nullptr;
    }
    return copy;
}

int PocketElementRawHits(const PocketElement* a, const PocketElement* b, PocketRawHits* out)
{
    if (!a || !b || !out || !a->geometry || !b->geometry) return 0;
    // Cleared before the kinds are examined, so the negative codes for one element or unsupported
    // kinds come with an empty result.
    out->count = 0;
    if (a == b) return kPocketSameElement;
    const auto* la =
        a->kind == PocketKindLine ? static_cast<const PocketLineGeom*>(a->geometry) : nullptr;
    const auto* lb =
        b->kind == PocketKindLine ? static_cast<const PocketLineGeom*>(b->geometry) : nullptr;
    const auto* aa =
        a->kind == PocketKindArc ? static_cast<const PocketArcGeom*>(a->geometry) : nullptr;
    const auto* ab =
        b->kind == PocketKindArc ? static_cast<const PocketArcGeom*>(b->geometry) : nullptr;
    if (la && lb) return PocketLineLineHits(la, lb, out);
    if (la && ab) return PocketLineArcHits(la, ab, out);
    if (aa && lb) {
        // The line must come first in this call, so the arguments are exchanged and the parameters
        // swapped back afterwards; t1 then belongs to a, the arc, again. Points and types need no
        // exchange here.
        const int n = PocketLineArcHits(lb, aa, out);
        for (int i = 0; i < out->count; ++i) std::swap(out->t1[i], out->t2[i]);
        return n;
    }
    if (aa && ab) return PocketArcArcHits(aa, ab, 1, out);
    return kPocketUnsupportedKinds;
}

int PocketElementHitsInRange(const PocketElement* a, const PocketElement* b, PocketRawHits* out)
{
    if (!a || !b || !out) return 0;
    // Cleared here as well, since the box test can return before PocketElementRawHits runs.
    out->count = 0;
    if (!PocketBoxesOverlap(&a->box, &b->box)) return 0;
    const int n = PocketElementRawHits(a, b, out);
    // A negative number is a code, not a count, and is passed on unfiltered.
    if (n < 0) return n;
    auto inside = [](const PocketElement* e, double t) {
        // The slack is in parameter units, so a hit at an end is not lost to rounding.
        return t >= e->start.t - PocketScale && t <= e->end.t + PocketScale;
    };
    // Each kept hit moves with all its fields, its flag included.
    int kept = 0;
    // Compacts in place: kept never runs ahead of i, so no unread hit is overwritten. If t1 is
    // -0.2 and 0.5 over a range of 0 to 1, and both t2 fit, the second hit moves to slot 0 and the
    // count becomes 1.
    for (int i = 0; i < out->count; ++i) {
        if (!inside(a, out->t1[i]) || !inside(b, out->t2[i])) continue;
        out->t1[kept] = out->t1[i];
        out->t2[kept] = out->t2[i];
        out->pt[kept] = out->pt[i];
        out->type[kept] = out->type[i];
        out->near_tan[kept] = out->near_tan[i];
        ++kept;
    }
    out->count = kept;
    return kept;
}

}  // namespace tessarina
