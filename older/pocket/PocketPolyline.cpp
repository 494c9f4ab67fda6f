// Bulge polyline records: every span is evaluated, measured and cut as the
// one arc it stands for.
#include "older/pocket/PocketPolyline.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketIntersect.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// Ties a vertex record to its place in the polyline's global parameter. A record of n vertices
// covers n - 1 units, one per span, and the next record starts where it ends: a main record of 4
// vertices covers 0 to 3, and a piece of 3 vertices behind it covers 3 to 5. The pointer borrows
// from the polyline, so a Record must not outlive it or a change to its list of pieces.
struct Record {
    const PocketPolylinePiece* piece;
    double offset;
};

// The main record and the pieces, each with its parameter offset.
std::vector<Record> Records(const PocketPolylineGeom* polyline)
{
    // The main record comes first even when it is empty, so index 0 is the main record and the
    // pieces start at index 1; the range cut relies on this.
    std::vector<Record> out;
    if (!polyline) return out;
    double offset = 0.0;
    out.push_back({&polyline->main, 0.0});
    // An empty record must add 0 here, since count - 1 would shift the pieces behind it by -1.
    offset += polyline->main.count > 0 ? polyline->main.count - 1 : 0;
    for (PocketNode* n = PocketListHead(polyline->pieces); n; n = n->next) {
        const auto* piece = static_cast<const PocketPolylinePiece*>(n->item);
        out.push_back({piece, offset});
        offset += piece->count > 0 ? piece->count - 1 : 0;
    }
    return out;
}

// The record that building calls append to: the last one that holds a vertex. When none does, the
// empty main record is returned, so the first append on a fresh polyline lands there.
PocketPolylinePiece* LastWithVertices(PocketPolylineGeom* polyline)
{
    if (!polyline) return nullptr;
    PocketPolylinePiece* last = polyline->main.count > 0 ? &polyline->main : nullptr;
    for (PocketNode* n = PocketListHead(polyline->pieces); n; n = n->next) {
        auto* piece = static_cast<PocketPolylinePiece*>(n->item);
        if (piece->count > 0) last = piece;
    }
    return last ? last : &polyline->main;
}

// Vertices are stored as triples x, y, bulge, and the bulge belongs to the span that leaves the
// vertex. A span therefore reads five values, its own triple and the next vertex's x and y, and k
// may be at most count - 2.
void SpanOf(const PocketPolylinePiece* piece, int k, PocketArcGeom* out)
{
    const double* v = piece->vertices + 3 * k;
    *out = {{v[0], v[1]}, v[2], {v[3], v[4]}, 0};
}

PocketPoint VertexOf(const PocketPolylinePiece* piece, int i)
{
    return {piece->vertices[3 * i], piece->vertices[3 * i + 1]};
}

// The span holding local parameter t and t on it; false beyond the end.
bool Locate(const PocketPolylinePiece* piece, double t, int* k, double* s)
{
    const int n = piece->count;
    if (n < 2) return false;
    // Taking PocketScale off first gives a parameter on a joint to the span that ends there: t = 2
    // becomes span 1 with s = 1, not span 2 with s = 0.
    int i = static_cast<int>(t - PocketScale);
    if (i < 0 || t < 0.0) {
        i = 0;
        t = std::fmax(t, 0.0);
    }
    // Past the last span, a parameter within PocketScale of the end is still accepted and moved to
    // the last span, where s may then lie a trace above 1. Anything farther out fails.
    if (i >= n - 1) {
        if (t - (n - 2) > 1.0 + PocketScale) return false;
        i = n - 2;
    }
    *k = i;
    *s = t - i;
    return true;
}

// The record and span of a global parameter.
bool Find(const PocketPolylineGeom* polyline, double t, const PocketPolylinePiece** piece, int* k,
          double* s)
{
    const std::vector<Record> records = Records(polyline);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const Record& rec = records[r];
        const int n = rec.piece->count;
        const bool last = r + 1 == records.size();
        if (n < 2) continue;
        // A parameter on the joint of two records goes to the earlier one, as with joints between
        // spans. The last record is tried whatever t is, which leaves it to Locate to reject a
        // parameter beyond the end.
        if (t - rec.offset <= n - 1 + PocketScale || last) {
            if (!Locate(rec.piece, t - rec.offset, k, s)) return false;
            *piece = rec.piece;
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- records ---------------------------------------------------------------------------

PocketPolylinePiece* PocketPieceInit(PocketPolylinePiece* piece, int capacity, int count)
{
    // The old vertices pointer is overwritten without being released, so a piece that still owns
    // an array has to go through PocketPieceFreeArray first. The fields are cleared before the
    // allocation, which leaves a valid empty piece when it fails.
    if (!piece) return nullptr;
    piece->vertices = nullptr;
    piece->count = 0;
    piece->capacity = 0;
    if (capacity > 0) {
        piece->vertices = static_cast<double*>(
            PocketAlloc(sizeof(double) * 3 * static_cast<std::size_t>(capacity)));
        if (!piece->vertices) return nullptr;
        std::memset(piece->vertices, 0, sizeof(double) * 3 * static_cast<std::size_t>(capacity));
        piece->capacity = capacity;
    }
    // The count is clamped to 0..capacity, so a request for 5 vertices with a capacity of 3 gives
    // 3. The vertices it exposes are zero from the memset.
    piece->count = count < 0 ? 0 : (count > piece->capacity ? piece->capacity : count);
    return piece;
}

PocketPolylinePiece* PocketPieceNew(PocketPolylinePiece* piece, int capacity)
{
    // Null asks for a piece on the heap; otherwise the caller's own piece is set up in place.
    // Remembering which it was keeps a failed init from freeing memory that belongs to the caller.
    const bool made = piece == nullptr;
    if (made) piece = static_cast<PocketPolylinePiece*>(PocketAlloc(sizeof(PocketPolylinePiece)));
    if (!piece) return nullptr;
    if (!PocketPieceInit(piece, capacity, 0)) {
        if (made) PocketFreeBlock(piece);
        return nullptr;
    }
    return piece;
}

// Releases the array but not the piece itself, which is what the main record needs: it is embedded
// in the polyline and has no block of its own.
void PocketPieceFreeArray(PocketPolylinePiece* piece)
{
    if (!piece) return;
    PocketFreeBlock(piece->vertices);
    piece->vertices = nullptr;
    piece->count = piece->capacity = 0;
}

void PocketPieceFree(PocketPolylinePiece* piece)
{
    PocketPieceFreeArray(piece);
    PocketFreeBlock(piece);
}

// Makes a deep copy whose capacity is just the source's count. The target is set up afresh through
// PocketPieceInit, so it must not own an array when it comes in.
int PocketPieceCopyInto(const PocketPolylinePiece* from, PocketPolylinePiece* to)
{
    if (!from || !to || from == to) return 0;
    if (!PocketPieceInit(to, from->count, 0)) return 0;
    if (from->count > 0) {
        // One value less than 3 * count is copied: the bulge of the last vertex has no span behind
        // it, and it stays at the zero that PocketPieceInit wrote.
        std::memcpy(to->vertices, from->vertices,
                    sizeof(double) * (3 * static_cast<std::size_t>(from->count) - 1));
    }
    to->count = from->count;
    return 1;
}

PocketPolylineGeom* PocketPolylineGeomNew(int capacity, int count)
{
    auto* p = static_cast<PocketPolylineGeom*>(PocketAlloc(sizeof(PocketPolylineGeom)));
    if (!p) return nullptr;
    // Must be set before anything can walk or free the polyline. The list is made when the first
    // piece is added, so null stands for no pieces.
    p->pieces = nullptr;
    if (!PocketPieceInit(&p->main, capacity, count)) {
        PocketFreeBlock(p);
        return nullptr;
    }
    return p;
}

// Joins the points by straight spans, all bulges being 0. With n = 0 the result is an empty
// polyline, not null.
PocketPolylineGeom* PocketPolylineGeomFromPoints(const PocketPoint* points, int n)
{
    if (!points || n < 0) return nullptr;
    PocketPolylineGeom* p = PocketPolylineGeomNew(n, n);
    if (!p) return nullptr;
    for (int i = 0; i < n; ++i) {
        p->main.vertices[3 * i] = points[i].x;
        p->main.vertices[3 * i + 1] = points[i].y;
        p->main.vertices[3 * i + 2] = 0.0;
    }
    return p;
}

void PocketPolylineGeomFree(PocketPolylineGeom* polyline)
{
    if (!polyline) return;
    PocketPieceFreeArray(&polyline->main);
    // The pieces are heap blocks, so the list's callback frees their arrays and the blocks, unlike
    // the main record above.
    PocketFreeList(polyline->pieces,
                   [](void* piece) { PocketPieceFree(static_cast<PocketPolylinePiece*>(piece)); });
    PocketFreeBlock(polyline);
}

PocketPolylineGeom* PocketPolylineGeomCopy(const PocketPolylineGeom* polyline)
{
    if (!polyline) return nullptr;
    PocketPolylineGeom* copy = PocketPolylineGeomNew(0, 0);
    if (!copy) return nullptr;
    if (polyline->main.count > 0 && !PocketPieceCopyInto(&polyline->main, &copy->main)) {
        PocketPolylineGeomFree(copy);
        return nullptr;
    }
    for (PocketNode* n = PocketListHead(polyline->pieces); n; n = n->next) {
        if (!copy->pieces) copy->pieces = PocketNewList();
        PocketPolylinePiece* piece = PocketPieceNew(nullptr, 0);
        if (!copy->pieces || !piece ||
            !PocketPieceCopyInto(static_cast<const PocketPolylinePiece*>(n->item), piece) ||
            !PocketListAppend(copy->pieces, piece)) {
            // A piece that did not get into the list is not reached by freeing the copy, so it has
            // to be freed on its own first.
            PocketPieceFree(piece);
            PocketPolylineGeomFree(copy);
            return nullptr;
        }
    }
    return copy;
}

// ---- access ------------------------------------------------------------------------------

int PocketPolylineGeomCount(const PocketPolylineGeom* polyline)
{
    return polyline ? polyline->main.count : 0;
}

int PocketPolylineGeomCapacity(const PocketPolylineGeom* polyline)
{
    return polyline ? polyline->main.capacity : 0;
}

// Changes the count without touching the vertices: raising it exposes whatever the slots hold, so
// they should be filled by then. It does not grow the array; a count above the capacity is
// refused.
int PocketPieceSetCount(PocketPolylinePiece* piece, int count)
{
    if (!piece || count < 0 || count > piece->capacity) return 0;
    piece->count = count;
    return 1;
}

// Sets the capacity exactly, up or down, while PocketPieceGrow goes up and adds spare room.
// Shrinking below the count drops the vertices at the end, and 0 releases the array. A failed
// reallocation leaves the piece as it was.
int PocketPieceSetCapacity(PocketPolylinePiece* piece, int capacity)
{
    if (!piece || capacity < 0) return 0;
    if (capacity == 0) {
        PocketFreeBlock(piece->vertices);
        piece->vertices = nullptr;
    } else {
        auto* v = static_cast<double*>(PocketRealloc(
            piece->vertices, sizeof(double) * 3 * static_cast<std::size_t>(capacity)));
        if (!v) return 0;
        piece->vertices = v;
    }
    piece->capacity = capacity;
    if (piece->count > capacity) piece->count = capacity;
    return 1;
}

int PocketPolylineGeomVertexTotal(const PocketPolylineGeom* polyline)
{
    if (!polyline) return 0;
    int total = polyline->main.count;
    for (PocketNode* n = PocketListHead(polyline->pieces); n; n = n->next) {
        const int c = static_cast<const PocketPolylinePiece*>(n->item)->count;
        // The first vertex of a piece stands for the same point as the end of the record before
        // it, so it is not counted again: 4 vertices in the main record and 3 in a piece make 6.
        if (c > 0) total += c - 1;
    }
    return total;
}

int PocketPolylineGeomFirstPoint(const PocketPolylineGeom* polyline, PocketPoint* out)
{
    if (!out) return 0;
    // Leading records without vertices are skipped, because a range cut can leave the main record
    // empty while the pieces are filled.
    for (const Record& r : Records(polyline)) {
        if (r.piece->count > 0) {
            *out = VertexOf(r.piece, 0);
            return 1;
        }
    }
    return 0;
}

int PocketPolylineGeomLastPoint(const PocketPolylineGeom* polyline, PocketPoint* out)
{
    if (!out) return 0;
    const std::vector<Record> records = Records(polyline);
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        if (r->piece->count > 0) {
            *out = VertexOf(r->piece, r->piece->count - 1);
            return 1;
        }
    }
    return 0;
}

// Moves the first vertex and leaves its bulge alone, so a curved first span keeps its bulge over
// the new chord. The last vertex does not follow: on a closed polyline the caller has to move that
// end too.
int PocketPolylineGeomSetFirstPoint(PocketPolylineGeom* polyline, const PocketPoint* p)
{
    if (!p) return 0;
    for (const Record& r : Records(polyline)) {
        if (r.piece->count > 0) {
            r.piece->vertices[0] = p->x;
            r.piece->vertices[1] = p->y;
            return 1;
        }
    }
    return 0;
}

// Compares the end points by position; no flag is stored. A polyline of one vertex compares that
// vertex with itself and so counts as closed, while an empty one does not.
int PocketPolylineGeomIsClosed(const PocketPolylineGeom* polyline)
{
    PocketPoint a, b;
    return PocketPolylineGeomFirstPoint(polyline, &a) &&
           PocketPolylineGeomLastPoint(polyline, &b) && PocketPointsEqual(&a, &b);
}

int PocketPointsClosed(const PocketPoint* points, int n)
{
    return points && n > 0 && PocketPointsEqual(&points[0], &points[n - 1]);
}

int PocketPolylineGeomSpan(const PocketPolylineGeom* polyline, int span, PocketPoint* start,
                           PocketPoint* end, double* bulge)
{
    if (span < 0) return 0;
    for (const Record& r : Records(polyline)) {
        const int spans = r.piece->count - 1;
        if (spans <= 0) continue;
        // Offsets are sums of whole span counts, so the cast is exact. With 4 vertices in the main
        // record and 3 in a piece, span 4 is local span 4 - 3 = 1 of the piece.
        const int local = span - static_cast<int>(r.offset);
        if (local >= 0 && local < spans) {
            PocketArcGeom arc;
            SpanOf(r.piece, local, &arc);
            if (start) *start = arc.p0;
            if (end) *end = arc.p1;
            if (bulge) *bulge = arc.bulge;
            return 1;
        }
    }
    return 0;
}

int PocketPolylineGeomSpanInfo(const PocketPolylineGeom* polyline, int span, PocketPoint* centre,
                               double* radius, double* startAngle, double* sweep, int* sense)
{
    PocketArcGeom arc = {};
    if (!PocketPolylineGeomSpan(polyline, span, &arc.p0, &arc.p1, &arc.bulge)) return 0;
    return PocketArcGeomInfo(&arc, nullptr, centre, radius, startAngle, sweep, sense);
}

// Looks for the last record with at least two vertices, so a record of a single vertex at the end
// is passed over. LastWithVertices would pick that record, and the two can therefore disagree on
// which one is last.
int PocketPolylineGeomLastSpan(const PocketPolylineGeom* polyline, PocketArcGeom* out)
{
    if (!out) return 0;
    const std::vector<Record> records = Records(polyline);
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        if (r->piece->count >= 2) {
            SpanOf(r->piece, r->piece->count - 2, out);
            return 1;
        }
    }
    return 0;
}

// ---- evaluation and measures -----------------------------------------------------------------

int PocketPolylineGeomEvaluate(const PocketPolylineGeom* polyline, double t, PocketPoint* point,
                               PocketPoint* tangent)
{
    if (!polyline) return 0;
    // A negative parameter is evaluated at the start, and point and tangent are filled in, yet the
    // answer is 0. A caller can thus use the clamped point and still learn that t was out of
    // range.
    const bool negative = t < 0.0;
    const PocketPolylinePiece* piece = nullptr;
    int k = 0;
    double s = 0.0;
    if (!Find(polyline, negative ? 0.0 : t, &piece, &k, &s)) return 0;
    PocketArcGeom span;
    SpanOf(piece, k, &span);
    if (!PocketArcPointAt01(&span, s, point, tangent)) return 0;
    return negative ? 0 : 1;
}

int PocketPolylineGeomDerivatives(const PocketPolylineGeom* polyline, double t, int order,
                                  PocketPoint* out)
{
    if (!polyline || !out || order < 0) return 0;
    // A lone vertex has no span to differentiate, so it is treated as a constant: the point
    // itself, then zeros up to the order. The out array needs order + 1 entries.
    if (polyline->main.count == 1 && !polyline->pieces) {
        out[0] = VertexOf(&polyline->main, 0);
        for (int i = 1; i <= order; ++i) out[i] = {0.0, 0.0};
        return 1;
    }
    const bool negative = t < 0.0;
    const PocketPolylinePiece* piece = nullptr;
    int k = 0;
    double s = 0.0;
    if (!Find(polyline, negative ? 0.0 : t, &piece, &k, &s)) return 0;
    PocketArcGeom span;
    SpanOf(piece, k, &span);
    // Within a span the global parameter is s plus a whole number, so derivatives by s are also
    // derivatives by t and need no scaling.
    if (!PocketArcDerivatives01(&span, s, order, out)) return 0;
    return negative ? 0 : 1;
}

// The curvature belongs to the whole span, so the local s is not used. A parameter that cannot be
// found gives 0, the same answer as a straight span.
double PocketPolylineGeomCurvature(const PocketPolylineGeom* polyline, double t)
{
    const PocketPolylinePiece* piece = nullptr;
    int k = 0;
    double s = 0.0;
    if (!polyline || t < 0.0 || !Find(polyline, t, &piece, &k, &s)) return 0.0;
    PocketArcGeom span;
    SpanOf(piece, k, &span);
    return PocketArcCurvature(&span);
}

namespace {

// Calls visit(span, s0, s1, globalSpanIndex) for the part of every span
// between the global parameters a and b.
template <typename Visit>
void EachSpanPart(const PocketPolylineGeom* polyline, double a, double b, Visit visit)
{
    for (const Record& r : Records(polyline)) {
        const int n = r.piece->count;
        if (n < 2) continue;
        // The range is moved into the record's own parameters and clipped to it. A record outside
        // the range, or a range with a above b, ends up with lo above hi and is skipped.
        const double lo = std::fmax(a - r.offset, 0.0), hi = std::fmin(b - r.offset, n - 1.0);
        if (lo > hi) continue;
        // For a = 0.5 and b = 2.5 on 4 vertices, k0 is 0 and k1 is 2, and the parts are span 0
        // from 0.5 to 1, span 1 from 0 to 1 and span 2 from 0 to 0.5. When hi is the record's end,
        // k1 is n - 1, one past the last span; the loop stops before it and the last span gets s1
        // = 1.
        int k0 = static_cast<int>(lo), k1 = static_cast<int>(hi);
        // A range that starts at the very end of the record belongs to the last span with s0 = 1,
        // since there is no span n - 1.
        if (k0 > n - 2) k0 = n - 2;
        for (int k = k0; k <= k1 && k <= n - 2; ++k) {
            const double s0 = k == k0 ? lo - k : 0.0;
            const double s1 = k == k1 ? hi - k : 1.0;
            // A range ending on a joint would add an empty part of the next span, and that is
            // dropped. The first part is kept even when empty, so a range with a equal to b still
            // visits one point.
            if (k > k0 && s1 <= PocketScale) continue;
            PocketArcGeom span;
            SpanOf(r.piece, k, &span);
            visit(span, s0, s1, static_cast<int>(r.offset) + k);
        }
    }
}

}  // namespace

// Adds up the arc lengths of the span parts between a and b. Parts outside the polyline add
// nothing, and a above b gives 0, not a negative length.
double PocketPolylineGeomLength(const PocketPolylineGeom* polyline, double a, double b)
{
    double length = 0.0;
    EachSpanPart(polyline, a, b, [&](const PocketArcGeom& span, double s0, double s1, int) {
        length += PocketArcLength(&span, s0, s1);
    });
    return length;
}

int PocketPolylineGeomBox(const PocketPolylineGeom* polyline, double a, double b, PocketBox* out)
{
    if (!out) return 0;
    bool any = false;
    EachSpanPart(polyline, a, b, [&](const PocketArcGeom& span, double s0, double s1, int) {
        PocketBox part;
        if (!PocketArcBoxOfRange(&span, s0, s1, &part)) return;
        // The first part overwrites the box and later ones are merged into it, so the caller need
        // not initialise it. When no part gives a box, it is left untouched and the answer is 0.
        if (any) {
            PocketBoxAddBox(out, &part);
        } else {
            *out = part;
            any = true;
        }
    });
    return any ? 1 : 0;
}

// Collects the parameters at which the curve turns back along the axis, span by span from
// PocketArcAxisRoots. Answers the number added, or -1 when memory runs out; extremes appended
// before that stay in the list.
int PocketPolylineGeomAxisExtremes(const PocketPolylineGeom* polyline, double a, double b, int axis,
                                   PocketList* list)
{
    if (!polyline || !list) return 0;
    int added = 0;
    for (const Record& r : Records(polyline)) {
        for (int k = 0; k + 1 < r.piece->count; ++k) {
            PocketArcGeom span;
            SpanOf(r.piece, k, &span);
            double roots[2];
            const int n = PocketArcAxisRoots(&span, axis, roots);
            for (int i = 0; i < n; ++i) {
                const double T = r.offset + k + roots[i];
                if (T < a - PocketScale || T > b + PocketScale) continue;
                const auto* last =
                    static_cast<const PocketPolylineExtreme*>(PocketListLastItem(list));
                // An extreme on a joint turns up twice, as root 1 of one span and root 0 of the
                // next, both with the same T. Comparing with the list's last item is enough
                // because spans are walked in rising order; an item left there by an earlier call
                // is compared as well.
                if (last && std::fabs(last->t - T) <= PocketEpsilon) continue;
                PocketPoint p;
                PocketArcPointAt01(&span, roots[i], &p, nullptr);
                auto* x =
                    static_cast<PocketPolylineExtreme*>(PocketAlloc(sizeof(PocketPolylineExtreme)));
                if (!x) return -1;
                *x = {T, static_cast<int>(r.offset) + k, axis == 0 ? p.x : p.y, 1};
                if (!PocketListAppend(list, x)) {
                    PocketFreeBlock(x);
                    return -1;
                }
                ++added;
            }
        }
    }
    return added;
}

// The nearest point of the range within the tolerance. Passing null for distance changes the
// search: the first span that accepts the point answers at once, which need not be the closest
// one.
int PocketPolylineGeomNearest(const PocketPolylineGeom* polyline, double a, double b,
                              const PocketPoint* p, double tolerance, double* t, double* distance)
{
    if (!polyline || !p) return 0;
    bool found = false;
    double bestT = 0.0, bestD = 0.0;
    for (const Record& r : Records(polyline)) {
        for (int k = 0; k + 1 < r.piece->count; ++k) {
            PocketArcGeom span;
            SpanOf(r.piece, k, &span);
            double s = 0.0, d = 0.0;
            if (!PocketArcNearPoint(&span, p, tolerance, &s, nullptr, &d)) continue;
            const double T = r.offset + k + s;
            // A near point outside the range is dropped, not moved to a or b.
            if (T < a - PocketScale || T > b + PocketScale) continue;
            if (!distance) {
                if (t) *t = T;
                return 1;
            }
            if (!found || d < bestD) {
                found = true;
                bestT = T;
                bestD = d;
            }
        }
    }
    if (!found || bestD > tolerance) return 0;
    if (t) *t = bestT;
    *distance = bestD;
    return 1;
}

// Projects the point onto all spans and keeps the closest foot, with no limit on its distance. As
// in PocketPolylineGeomNearest, a foot outside the range is dropped, so the answer can be 0
// although the polyline has spans.
int PocketPolylineGeomProject(const PocketPolylineGeom* polyline, double a, double b,
                              const PocketPoint* p, double* t, PocketPoint* foot)
{
    if (!polyline || !p) return 0;
    bool found = false;
    double bestT = 0.0, bestD = 0.0;
    PocketPoint bestFoot = {0.0, 0.0};
    for (const Record& r : Records(polyline)) {
        for (int k = 0; k + 1 < r.piece->count; ++k) {
            PocketArcGeom span;
            SpanOf(r.piece, k, &span);
            double s = 0.0;
            PocketPoint q;
            if (!PocketArcClosestParam01(&span, p, &s, &q)) continue;
            const double T = r.offset + k + s;
            if (T < a - PocketScale || T > b + PocketScale) continue;
            const double d = PocketDistance(&q, p);
            if (!found || d < bestD) {
                found = true;
                bestT = T;
                bestD = d;
                bestFoot = q;
            }
        }
    }
    if (!found) return 0;
    if (t) *t = bestT;
    if (foot) *foot = bestFoot;
    return 1;
}

// ---- building ------------------------------------------------------------------------------

PocketPolylinePiece* PocketPieceGrow(PocketPolylinePiece* piece, int extra)
{
    if (!piece || extra < 0) return nullptr;
    if (piece->capacity >= piece->count + extra) return piece;
    // Ten spare vertices keep a run of single appends from reallocating each time: a full piece of
    // 5 that needs 1 more gets room for 16.
    const int capacity = piece->count + extra + 10;
    auto* v = static_cast<double*>(
        PocketRealloc(piece->vertices, sizeof(double) * 3 * static_cast<std::size_t>(capacity)));
    // The vertices made so far stay: a failed growth appends nothing.
    if (!v) return nullptr;
    piece->vertices = v;
    piece->capacity = capacity;
    return piece;
}

// Adds a vertex and the span that leads to it. On an empty piece there is no such span, so the
// bulge is ignored; that is how a run of spans is begun. Null means that nothing was added.
PocketPolylinePiece* PocketPieceAppendVertex(PocketPolylinePiece* piece, const PocketPoint* p,
                                             double bulge)
{
    if (!piece || !p || !PocketPieceGrow(piece, 1)) return nullptr;
    double* v = piece->vertices;
    // The bulge goes on the vertex where the new span starts, not on the new one, whose own bulge
    // stays 0 until another vertex follows.
    if (piece->count > 0) v[3 * (piece->count - 1) + 2] = bulge;
    v[3 * piece->count] = p->x;
    v[3 * piece->count + 1] = p->y;
    v[3 * piece->count + 2] = 0.0;
    ++piece->count;
    return piece;
}

// Takes over the end point and the bulge of the arc. Its start is not compared with the last
// vertex, so the caller has to make sure that they agree; otherwise the span has the same bulge
// over a different chord.
PocketPolylinePiece* PocketPieceAppendArc(PocketPolylinePiece* piece, const PocketArcGeom* arc)
{
    if (!arc) return nullptr;
    return PocketPieceAppendVertex(piece, &arc->p1, arc->bulge);
}

PocketPolylinePiece* PocketPieceAppendArcIf(PocketPolylinePiece* piece, const PocketArcGeom* arc,
                                            int flag)
{
    if (flag == 1) return PocketPieceAppendArc(piece, arc);
    if (!piece || piece->count == 0) return nullptr;
    // Any flag but 1 repeats the last vertex, which adds a straight span of zero length. The
    // vertex count thus goes up by one in both cases.
    const PocketPoint last = VertexOf(piece, piece->count - 1);
    return PocketPieceAppendVertex(piece, &last, 0.0);
}

// Attaches the span from p to q to the end of the polyline, whichever of its ends touches there.
// Null when neither is within the tolerance of the last vertex.
PocketPolylineGeom* PocketPolylineGeomConnect(PocketPolylineGeom* polyline, const PocketPoint* p,
                                              const PocketPoint* q, double bulge, double tolerance)
{
    if (!polyline || !p || !q) return nullptr;
    PocketPolylinePiece* piece = LastWithVertices(polyline);
    if (piece->count == 0) return nullptr;
    // A record with a single span has no settled direction yet, so it may be turned round to bring
    // its start to the growing end: vertices A, B joined by a span A to C become B, A, C. The
    // bulge changes sign because the arc is now run backwards.
    if (piece->count == 2) {
        const PocketPoint first = VertexOf(piece, 0);
        if (PocketDistance(&first, p) <= tolerance || PocketDistance(&first, q) <= tolerance) {
            double* v = piece->vertices;
            std::swap(v[0], v[3]);
            std::swap(v[1], v[4]);
            v[2] = -v[2];
        }
    }
    const PocketPoint last = VertexOf(piece, piece->count - 1);
    if (PocketDistance(&last, p) <= tolerance) {
        return PocketPieceAppendVertex(piece, q, bulge) ? polyline : nullptr;
    }
    if (PocketDistance(&last, q) <= tolerance) {
        // The new span touches with its far end, so it is run from q to p and its bulge is
        // negated.
        return PocketPieceAppendVertex(piece, p, -bulge) ? polyline : nullptr;
    }
    return nullptr;
}

// Adds a straight span to p. On an empty polyline it just places the first vertex.
PocketPolylineGeom* PocketPolylineGeomLineTo(PocketPolylineGeom* polyline, const PocketPoint* p)
{
    if (!polyline) return nullptr;
    return PocketPieceAppendVertex(LastWithVertices(polyline), p, 0.0) ? polyline : nullptr;
}

namespace {

bool LastVertex(PocketPolylineGeom* polyline, PocketPoint* out)
{
    PocketPolylinePiece* piece = LastWithVertices(polyline);
    if (!piece || piece->count == 0) return false;
    *out = VertexOf(piece, piece->count - 1);
    return true;
}

PocketPolylineGeom* Append(PocketPolylineGeom* polyline, const PocketArcGeom* arc)
{
    return PocketPieceAppendArc(LastWithVertices(polyline), arc) ? polyline : nullptr;
}

}  // namespace

PocketPolylineGeom* PocketPolylineGeomArcThrough(PocketPolylineGeom* polyline,
                                                 const PocketPoint* through, const PocketPoint* end)
{
    PocketPoint last;
    PocketArcGeom arc;
    if (!polyline || !LastVertex(polyline, &last) ||
        !PocketArcGeomThrough(&last, through, end, &arc)) {
        return nullptr;
    }
    return Append(polyline, &arc);
}

PocketPolylineGeom* PocketPolylineGeomArcAround(PocketPolylineGeom* polyline,
                                                const PocketPoint* centre, const PocketPoint* end)
{
    PocketPoint last;
    if (!polyline || !centre || !end || !LastVertex(polyline, &last)) return nullptr;
    PocketArcGeom ccw, cw, previous;
    const bool hasCcw = PocketArcGeomAroundCentre(&last, end, centre, 1, &ccw) != nullptr;
    const bool hasCw = PocketArcGeomAroundCentre(&last, end, centre, -1, &cw) != nullptr;
    if (!hasCcw && !hasCw) return nullptr;
    // Without a previous span to compare with, the clockwise arc is preferred and the other one is
    // used when it alone exists.
    const PocketArcGeom* chosen = hasCw ? &cw : &ccw;
    if (hasCcw && hasCw && PocketPolylineGeomLastSpan(polyline, &previous)) {
        PocketPoint dir, a, b, u, v;
        PocketArcEndDirection(&previous, &dir);
        PocketArcStartDirection(&ccw, &a);
        PocketArcStartDirection(&cw, &b);
        // Both start directions are brought to unit length so that the dot products compare
        // angles. The length of dir is left as it is, because it scales both products alike.
        const bool okA = PocketNormalize(&a, &u), okB = PocketNormalize(&b, &v);
        // The clockwise one on a tie.
        if (okA && (!okB || PocketVectorDot(&u, &dir) > PocketVectorDot(&v, &dir))) chosen = &ccw;
    }
    return Append(polyline, chosen);
}

PocketPolylineGeom* PocketPolylineGeomArcWithTangent(PocketPolylineGeom* polyline,
                                                     const PocketPoint* end,
                                                     const PocketPoint* direction)
{
    PocketPoint last;
    PocketArcGeom arc;
    if (!polyline || !LastVertex(polyline, &last) ||
        !PocketArcGeomStartTangent(&last, direction, end, &arc)) {
        return nullptr;
    }
    return Append(polyline, &arc);
}

// Continues the last span without a kink: its end direction becomes the start tangent of the new
// arc. It needs an existing span, so a polyline with one vertex gets null.
PocketPolylineGeom* PocketPolylineGeomTangentArcTo(PocketPolylineGeom* polyline,
                                                   const PocketPoint* end)
{
    PocketArcGeom previous;
    PocketPoint dir;
    if (!PocketPolylineGeomLastSpan(polyline, &previous)) return nullptr;
    PocketArcEndDirection(&previous, &dir);
    return PocketPolylineGeomArcWithTangent(polyline, end, &dir);
}

// Lengthens the polyline along its end tangent: the new vertex is the foot of p on the line
// through the last point and one tangent vector further on. The span added is straight, even after
// an arc.
PocketPolylineGeom* PocketPolylineGeomExtendTo(PocketPolylineGeom* polyline, const PocketPoint* p)
{
    PocketArcGeom previous;
    PocketPoint dir;
    if (!p || !PocketPolylineGeomLastSpan(polyline, &previous)) return nullptr;
    PocketArcEndDirection(&previous, &dir);
    const PocketPoint far = {previous.p1.x + dir.x, previous.p1.y + dir.y};
    PocketPoint foot;
    PocketProjectOnSegment(&previous.p1, &far, p, &foot);
    return PocketPolylineGeomLineTo(polyline, &foot);
}

PocketPolylineGeom* PocketPolylineGeomRemoveLast(PocketPolylineGeom* polyline)
{
    if (!polyline) return nullptr;
    PocketPolylinePiece* piece = LastWithVertices(polyline);
    if (piece->count == 0) return nullptr;
    --piece->count;
    // The span that left the new last vertex is gone, so its bulge goes back to the 0 that the
    // last vertex of a record carries.
    if (piece->count > 0) piece->vertices[3 * (piece->count - 1) + 2] = 0.0;
    // Null here can also mean that the last vertex was just removed. The polyline is not freed in
    // that case and still belongs to the caller.
    return PocketPolylineGeomVertexTotal(polyline) > 0 ? polyline : nullptr;
}

// Appends the first point as a straight span without testing whether the polyline is closed
// already; if it is, the span has zero length.
PocketPolylineGeom* PocketPolylineGeomCloseWithLine(PocketPolylineGeom* polyline)
{
    PocketPoint first;
    if (!PocketPolylineGeomFirstPoint(polyline, &first)) return nullptr;
    return PocketPolylineGeomLineTo(polyline, &first);
}

// ---- range cut -------------------------------------------------------------------------------

PocketPolylinePiece* PocketPieceRange(const PocketPolylinePiece* piece, double a, double b,
                                      double offset, PocketPolylinePiece* into)
{
    if (!piece || piece->count < 2) return nullptr;
    const int n = piece->count;
    a = std::fmax(a - offset, 0.0);
    b = std::fmin(b - offset, n - 1.0);
    if (a >= n - 1 || b <= 0.0 || a >= b) return nullptr;
    // The tolerance is added at the start and taken off at the end, so a cut on a joint leaves no
    // sliver: from 1 to 3 gives m = 1 and e = 2, two whole spans.
    int m = static_cast<int>(a + PocketScale), e = static_cast<int>(b - PocketScale);
    if (m > n - 2) m = n - 2;
    if (e < m) e = m;
    // Spans m to e are e - m + 1 spans and need one vertex more. For a = 0.5 and b = 2.5 that is 0
    // to 2, hence 4 vertices. The appends below fit into this room and need no growth.
    PocketPolylinePiece* out = PocketPieceNew(into, e - m + 2);
    if (!out) return nullptr;
    PocketArcGeom span, sub;
    SpanOf(piece, m, &span);
    // Both cuts fall into one span, so it has to be trimmed at both ends in a single step.
    if (m == e) {
        PocketArcSub(&span, a - m, b - e, &sub);
        PocketPieceAppendVertex(out, &sub.p0, 0.0);
        PocketPieceAppendArc(out, &sub);
        return out;
    }
    PocketArcSub(&span, a - m, 1.0, &sub);
    // Only the start point is placed here; the bulge of the first cut span is written by the
    // append that follows.
    PocketPieceAppendVertex(out, &sub.p0, 0.0);
    PocketPieceAppendArc(out, &sub);
    for (int i = m + 1; i < e; ++i) {
        PocketArcGeom whole;
        SpanOf(piece, i, &whole);
        PocketPieceAppendArc(out, &whole);
    }
    SpanOf(piece, e, &span);
    PocketArcSub(&span, 0.0, b - e, &sub);
    PocketPieceAppendArc(out, &sub);
    return out;
}

PocketPolylineGeom* PocketPolylineGeomRange(const PocketPolylineGeom* polyline, double a, double b)
{
    if (!polyline) return nullptr;
    PocketPolylineGeom* out = PocketPolylineGeomNew(0, 0);
    if (!out) return nullptr;
    // A range that misses the main record is not a failure: the record stays empty and the cut may
    // lie in the pieces alone. The parameters of the result start at 0 again, whatever a was.
    if (!PocketPieceRange(&polyline->main, a, b, 0.0, &out->main))
        PocketPieceInit(&out->main, 0, 0);
    const std::vector<Record> records = Records(polyline);
    for (std::size_t r = 1; r < records.size(); ++r) {
        PocketPolylinePiece* piece =
            PocketPieceRange(records[r].piece, a, b, records[r].offset, nullptr);
        if (!piece) continue;
        if (!out->pieces) out->pieces = PocketNewList();
        if (!out->pieces || !PocketListAppend(out->pieces, piece)) {
            PocketPieceFree(piece);
            PocketPolylineGeomFree(out);
            return nullptr;
        }
    }
    return out;
}

}  // namespace tessarina

namespace tessarina {

// ---- intersections ------------------------------------------------------------------------

int PocketAddHitUnique(PocketList* hits, int count, const PocketParam* t1, const PocketParam* t2,
                       const PocketPoint* point, int type)
{
    if (!hits || !t1 || !t2 || !point) return 0;
    // The search runs backwards over the newest count hits. Callers pass the number they have
    // added so far, so hits that were in the list before the call are not compared.
    PocketNode* n = PocketListTail(hits);
    for (int i = 0; i < count && n; ++i, n = n->prev) {
        auto* h = static_cast<PocketHit*>(n->item);
        // Agreement in either parameter is enough to treat two hits as one. A crossing on a joint
        // is found by both neighbouring spans, as 1 on one and 0 on the next, which give the same
        // global parameter.
        if (std::fabs(h->t1.t - t1->t) <= PocketEpsilon ||
            std::fabs(h->t2.t - t2->t) <= PocketEpsilon) {
            // A negative type replaces the type of the hit already stored, so the order in which
            // the two finds arrive does not matter.
            if (type < 0) h->type = type;
            return 0;
        }
    }
    PocketHit* h = PocketNewHit();
    if (!h) return 0;
    *h = {*point, 0.0, *t1, *t2, static_cast<std::int32_t>(type), 0};
    if (!PocketListAppend(hits, h)) {
        PocketFreeHit(h);
        return 0;
    }
    return 1;
}

namespace {

// Hits of two single spans in their own parameters, overlaps resolved.
int SpanSpanHits(const PocketArcGeom& a, const PocketArcGeom& b, PocketRawHits* raw)
{
    const bool lineA = PocketArcIsStraight(&a), lineB = PocketArcIsStraight(&b);
    if (lineA && lineB) {
        const PocketLineGeom la = {a.p0, a.p1}, lb = {b.p0, b.p1};
        const int n = PocketLineLineHitsInRange(&la, 0.0, 1.0, &lb, 0.0, 1.0, raw);
        // A negative count from the crossing routine stands for an overlap; the second routine
        // then supplies the hits for it. The arcs below follow the same scheme.
        return n < 0 ? PocketLineOverlapHits(&la, 0.0, 1.0, &lb, 0.0, 1.0, raw) : n;
    }
    const int n = PocketArcArcHitsBulge(&a, &b, raw);
    return n < 0 ? PocketSingleArcOverlapHits(&a, &b, raw) : n;
}

struct GlobalSpan {
    PocketArcGeom arc;
    int index;  // global span index: its parameter offset
};

// Flattens the main record and the pieces into one list, so that the hit routines can pair spans
// without caring about record borders. Records with fewer than two vertices add nothing.
std::vector<GlobalSpan> Spans(const PocketPolylineGeom* p)
{
    std::vector<GlobalSpan> out;
    for (const Record& r : Records(p)) {
        for (int k = 0; k + 1 < r.piece->count; ++k) {
            GlobalSpan s;
            SpanOf(r.piece, k, &s.arc);
            s.index = static_cast<int>(r.offset) + k;
            out.push_back(s);
        }
    }
    return out;
}

}  // namespace

// Tests each span of one polyline against each of the other, so the work grows with the product of
// their span counts. Local parameters become global by adding the span index: 0.25 on span 3 is
// 3.25.
int PocketPolylineGeomHits(const PocketPolylineGeom* a, const PocketPolylineGeom* b,
                           PocketList* hits)
{
    if (!a || !b || !hits) return 0;
    int added = 0;
    const std::vector<GlobalSpan> sa = Spans(a), sb = Spans(b);
    for (const GlobalSpan& x : sa) {
        for (const GlobalSpan& y : sb) {
            PocketRawHits raw;
            SpanSpanHits(x.arc, y.arc, &raw);
            for (int i = 0; i < raw.count; ++i) {
                const PocketParam t1 = {raw.t1[i] + x.index, x.index};
                const PocketParam t2 = {raw.t2[i] + y.index, y.index};
                added += PocketAddHitUnique(hits, added, &t1, &t2, &raw.pt[i], raw.type[i]);
            }
        }
    }
    return added;
}

// Compares each pair of different spans once; a span is not tested against itself.
int PocketPolylineGeomSelfHits(const PocketPolylineGeom* a, PocketList* hits)
{
    if (!a || !hits) return 0;
    int added = 0;
    const std::vector<GlobalSpan> spans = Spans(a);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        for (std::size_t j = i + 1; j < spans.size(); ++j) {
            PocketRawHits raw;
            SpanSpanHits(spans[i].arc, spans[j].arc, &raw);
            for (int k = 0; k < raw.count; ++k) {
                const PocketParam t1 = {raw.t1[k] + spans[i].index, spans[i].index};
                const PocketParam t2 = {raw.t2[k] + spans[j].index, spans[j].index};
                // Neighbouring spans meet at their joint with equal global parameters, which is no
                // real crossing. The closing point of a closed polyline is not filtered here,
                // since its parameters differ: 0 and 4 on four spans.
                if (std::fabs(t1.t - t2.t) <= PocketEpsilon) continue;
                added += PocketAddHitUnique(hits, added, &t1, &t2, &raw.pt[k], raw.type[k]);
            }
        }
    }
    return added;
}

int PocketPolylineGeomLineHits(const PocketPolylineGeom* a, const PocketLineGeom* line,
                               PocketList* hits)
{
    if (!a || !line || !hits) return 0;
    int added = 0;
    for (const GlobalSpan& s : Spans(a)) {
        PocketRawHits raw;
        PocketArcLineHitsBulge(&s.arc, line, &raw);
        for (int i = 0; i < raw.count; ++i) {
            const PocketParam t1 = {raw.t1[i] + s.index, s.index}, t2 = {raw.t2[i], 1};
            added += PocketAddHitUnique(hits, added, &t1, &t2, &raw.pt[i], raw.type[i]);
        }
    }
    return added;
}

int PocketPolylineGeomArcHits(const PocketPolylineGeom* a, const PocketArcGeom* arc, int fullCircle,
                              PocketList* hits)
{
    if (!a || !arc || !hits) return 0;
    PocketArcGeom complement{};
    // For a full circle the rest of the arc is tested as a second half. Parameters on the given
    // arc run from 0 to 1 and on the complement from 1 to 2, and the index tells the halves apart.
    // Without a complement the given arc alone is tested.
    const bool hasComplement = fullCircle && PocketArcComplement(arc, &complement);
    int added = 0;
    for (const GlobalSpan& s : Spans(a)) {
        for (int half = 0; half < (hasComplement ? 2 : 1); ++half) {
            PocketRawHits raw;
            SpanSpanHits(s.arc, half ? complement : *arc, &raw);
            for (int i = 0; i < raw.count; ++i) {
                const PocketParam t1 = {raw.t1[i] + s.index, s.index};
                const PocketParam t2 = {raw.t2[i] + half, half};
                added += PocketAddHitUnique(hits, added, &t1, &t2, &raw.pt[i], raw.type[i]);
            }
        }
    }
    return added;
}

}  // namespace tessarina

namespace tessarina {

// ---- offset ---------------------------------------------------------------------------------

int PocketSpanOffsetStart(const PocketArcGeom* span, double d, PocketPoint* out)
{
    if (!span || !out) return 0;
    PocketPoint t, n;
    PocketArcStartDirection(span, &t);
    if (!PocketNormalize(&t, &n)) return 0;
    *out = {span->p0.x + d * n.y, span->p0.y - d * n.x};
    return 1;
}

// Cuts two spans at their crossing, so that a ends where b begins. Answers 1 when both were cut,
// -3 without a crossing, -1 when it lies at the start of a, -2 when it lies at the end of b, and 0
// when two crossings give no clear choice. The spans change on 1 alone.
int PocketTrimSpans(PocketArcGeom* a, PocketArcGeom* b)
{
    if (!a || !b) return -3;
    PocketRawHits raw;
    const int n = SpanSpanHits(*a, *b, &raw);
    if (n <= 0) return -3;
    int pick = 0;
    if (n >= 2) {
        const int larger = raw.t1[1] > raw.t1[0] ? 1 : 0;
        const int other = 1 - larger;
        // Of two crossings, the one later on a must also be the earlier on b; that keeps the most
        // of both spans. If the order does not fit, none is chosen.
        if (!(raw.t2[larger] < raw.t2[other])) return 0;
        pick = larger;
    }
    const double ta = raw.t1[pick], tb = raw.t2[pick];
    if (ta <= PocketScale) return -1;
    if (tb >= 1.0 - PocketScale) return -2;
    // With a from (0, 0) to (4, 0) and b from (3, -1) to (3, 3), ta is 0.75 and tb is 0.25, and
    // both cut ends are (3, 0).
    PocketArcGeom subA, subB;
    PocketArcSub(a, 0.0, ta, &subA);
    PocketArcSub(b, tb, 1.0, &subB);
    *a = subA;
    *b = subB;
    return 1;
}

namespace {

PocketPoint LastOf(const PocketPolylinePiece* p)
{
    return VertexOf(p, p->count - 1);
}

// Replaces the output's last span by a trimmed copy of it.
void SetLastSpan(PocketPolylinePiece* p, const PocketArcGeom& span)
{
    // Trimming keeps the start of the span, so the bulge and the end point are all that has to be
    // rewritten. The record needs at least two vertices.
    double* v = p->vertices + 3 * (p->count - 2);
    v[2] = span.bulge;
    v[3] = span.p1.x;
    v[4] = span.p1.y;
}

bool AppendSpan(PocketPolylineGeom* out, const PocketArcGeom& span)
{
    return PocketPieceAppendArc(&out->main, &span) != nullptr;
}

// The previous offset ends at right angles to its normal, and both ends of the gap lie at distance
// |d| from the corner, so the tangent arc is the one around that corner.
bool RoundJoin(PocketPolylineGeom* out, const PocketPoint& to)
{
    return PocketPolylineGeomTangentArcTo(out, &to) != nullptr;
}

// One offset run over vertices first..last of a record into out; answers
// the vertices consumed.
int OffsetRun(const PocketPolylinePiece* piece, int first, double d, PocketPolylineGeom* out)
{
    const int m = piece->count - first;
    if (m < 2) return m;
    PocketArcGeom span;
    SpanOf(piece, first, &span);
    PocketPoint start;
    // A first span without a usable direction cannot be offset; consuming one vertex lets the next
    // run begin behind it.
    if (!PocketSpanOffsetStart(&span, d, &start)) return 1;
    if (!PocketPieceAppendVertex(&out->main, &start, 0.0)) return 0;
    const double dd = d * d;
    for (int i = 0; i + 1 < m; ++i) {
        SpanOf(piece, first + i, &span);
        PocketArcGeom off{};
        // A span that has no offset at this distance adds nothing, and the next one is joined to
        // the last point made.
        if (!PocketArcOffsetInto(&span, d, &off)) continue;
        if (i == 0) {
            if (!AppendSpan(out, off)) return i;
            continue;
        }
        const PocketPoint v = VertexOf(piece, first + i);
        const PocketPoint last = LastOf(&out->main);
        const PocketPoint a = {last.x - v.x, last.y - v.y}, b = {off.p0.x - v.x, off.p0.y - v.y};
        // Both vectors run from the corner to offset points at distance |d|, so dividing by d * d
        // leaves the sine of the turn between them; this presumes a nonzero d. With d = 1, travel
        // along +x and then +y gives a = (0, -1), b = (1, 0) and r = 1.
        const double r = PocketVectorCross(&a, &b) / dd;
        // The offset opens a gap when the turn leads away from its side, which is when r and d
        // have the same sign. Otherwise the two offsets run into each other and must be trimmed.
        const bool outer = (r > 0.0) == (d > 0.0);
        // No turn and normals on the same side: the offsets already meet, so the span is appended
        // without a join. The dot product tells this from a full reversal, where the sine is 0 as
        // well.
        if (std::fabs(r) <= PocketScale && PocketVectorDot(&a, &b) > 0.0) {
            if (!AppendSpan(out, off)) return i;
            continue;
        }
        if (std::fabs(r) > PocketScale && outer) {
            if (!RoundJoin(out, off.p0) || !AppendSpan(out, off)) return i + 1;
            continue;
        }
        PocketArcGeom previous;
        SpanOf(&out->main, out->main.count - 2, &previous);
        const int trim = out->main.count >= 2 ? PocketTrimSpans(&previous, &off) : -3;
        if (std::fabs(r) > PocketScale) {
            // The run ends here, and the value returned decides where the next one begins. With i
            // + 1 the current span is given up and the next run starts behind it; with i it starts
            // afresh with the current span, unconnected to what was made so far.
            if (trim == 0 || trim == -2) return i + 1;
            if (trim == -1 || trim == -3) return i;
            SetLastSpan(&out->main, previous);
            if (!AppendSpan(out, off)) return i + 1;
            continue;
        }
        // Opposite normals: trimmed when they cross, else joined round.
        if (trim < 1) {
            if (!RoundJoin(out, off.p0) || !AppendSpan(out, off)) return i + 1;
        } else {
            SetLastSpan(&out->main, previous);
            if (!AppendSpan(out, off)) return i + 1;
        }
    }
    const PocketPoint v0 = VertexOf(piece, first), vm = VertexOf(piece, piece->count - 1);
    // The first and last offsets of a closed record meet at its shared vertex, a corner that the
    // loop above did not treat. It takes at least two output spans to join them.
    if (PocketPointsEqual(&v0, &vm) && out->main.count >= 3) {
        const PocketPoint last = LastOf(&out->main), head = VertexOf(&out->main, 0);
        const PocketPoint a = {last.x - v0.x, last.y - v0.y}, b = {head.x - v0.x, head.y - v0.y};
        const double r = PocketVectorCross(&a, &b) / dd;
        if (std::fabs(r) > PocketScale) {
            // The same sign test as in the loop: a gap is filled with an arc around the shared
            // vertex that ends on the first output point, and an inner corner is trimmed.
            if ((r > 0.0) == (d > 0.0)) {
                PocketPolylineGeomArcAround(out, &v0, &head);
            } else {
                PocketArcGeom lastSpan, firstSpan;
                SpanOf(&out->main, out->main.count - 2, &lastSpan);
                SpanOf(&out->main, 0, &firstSpan);
                // Both the end and the start of the output are moved to the crossing. When the two
                // spans cannot be trimmed, the output keeps its open ends.
                if (PocketTrimSpans(&lastSpan, &firstSpan) == 1) {
                    SetLastSpan(&out->main, lastSpan);
                    double* f = out->main.vertices;
                    f[0] = firstSpan.p0.x;
                    f[1] = firstSpan.p0.y;
                    f[2] = firstSpan.bulge;
                }
            }
        }
    }
    return m;
}

}  // namespace

// Offsets the records one after another and starts a new output polyline wherever a run breaks
// off, so one input can give several results. No join is made between records. On lack of memory
// the list holds what was finished until then.
PocketList* PocketPolylineGeomOffset(const PocketPolylineGeom* polyline, double d)
{
    if (!polyline) return nullptr;
    PocketList* result = PocketNewList();
    if (!result) return nullptr;
    for (const Record& r : Records(polyline)) {
        const int n = r.piece->count;
        for (int s = 0; s < n;) {
            // The room is an estimate that allows for some joining arcs: 4 vertices give 8. A run
            // that needs more grows through the appends.
            PocketPolylineGeom* out = PocketPolylineGeomNew((n - s) * 3 / 2 + 2, 0);
            if (!out) return result;
            const int consumed = OffsetRun(r.piece, s, d, out);
            // A run with fewer than two vertices has no span and is dropped; the others pass to
            // the result list.
            if (out->main.count >= 2 && !PocketListAppend(result, out)) {
                PocketPolylineGeomFree(out);
                return result;
            }
            if (out->main.count < 2) PocketPolylineGeomFree(out);
            // A run that consumed nothing would start again where it
            // stood, for ever: the offset ends with what it has.
            if (consumed <= 0) return result;
            s += consumed;
        }
    }
    return result;
}

}  // namespace tessarina

namespace tessarina {

// ---- derivative series ----------------------------------------------------------------

int PocketRationalDerivatives(const double (*h)[3], int k, PocketPoint* out)
{
    if (!h || !out || k < 0 || std::fabs(h[0][2]) <= PocketScale) return 0;
    for (int j = 0; j <= k; ++j) {
        double x = h[j][0], y = h[j][1], binom = 1.0;
        for (int i = 0; i < j; ++i) {
            // C(j, i) for i = 0..j-1, built up as i grows.
            if (i > 0) binom = binom * (j - i + 1) / i;
            x -= binom * h[j - i][2] * out[i].x;
            y -= binom * h[j - i][2] * out[i].y;
        }
        out[j] = {x / h[0][2], y / h[0][2]};
    }
    return 1;
}

// Evaluates three quadratics and their derivatives, with coefficients in rising powers of t. For
// 1, 2, 3 at t = 2 the value is 1 + 2 * (2 + 6) = 17, the first derivative 14 and the second 6;
// higher orders are 0.
void PocketQuadraticDerivatives(const double (*c)[3], double t, int k, double (*out)[3])
{
    if (!c || !out) return;
    for (int j = 0; j <= k; ++j) {
        for (int q = 0; q < 3; ++q) {
            switch (j) {
                case 0:
                    out[j][q] = c[q][0] + t * (c[q][1] + t * c[q][2]);
                    break;
                case 1:
                    out[j][q] = c[q][1] + 2.0 * t * c[q][2];
                    break;
                case 2:
                    out[j][q] = 2.0 * c[q][2];
                    break;
                default:
                    out[j][q] = 0.0;
                    break;
            }
        }
    }
}

// Gives the length of the vector d[0] and its derivatives up to order k. The binomials come as a
// square table with rows of k + 1 entries. A length of almost 0 is refused, because each order
// divides by it.
int PocketSpeedDerivatives(const PocketPoint* d, const double* binomial, int k, double* s)
{
    if (!d || !binomial || !s || k < 0) return 0;
    s[0] = PocketVectorLength(&d[0]);
    if (s[0] <= PocketScale) return 0;
    const int n = k + 1;
    auto C = [&](int j, int i) { return binomial[j * n + i]; };
    // s^2 = D . D, differentiated j times.
    for (int j = 1; j <= k; ++j) {
        double v = 0.0;
        for (int i = 0; i <= j; ++i) v += C(j, i) * PocketVectorDot(&d[i], &d[j - i]);
        // The terms i = 0 and i = j both contain the wanted s[j] and make 2 * s[0] * s[j]; the
        // other terms go to the right-hand side. For d[0] = (3, 4) and d[1] = (1, 0), s[0] is 5
        // and s[1] is 6 / 10 = 0.6.
        for (int i = 1; i < j; ++i) v -= C(j, i) * s[i] * s[j - i];
        s[j] = v / (2.0 * s[0]);
    }
    return 1;
}

// Derivatives of the unit normal to the right of the curve, the same side as in
// PocketSpanOffsetStart. The normal loses one order to the tangent, so p must hold the point and k
// + 1 derivatives, k + 2 entries in all.
int PocketNormalDerivatives(const PocketPoint* p, int k, PocketPoint* out)
{
    if (!p || !out || k < 0) return 0;
    const int n = k + 1;
    auto* binom = static_cast<double*>(PocketAlloc(sizeof(double) * n * n));
    auto* s = static_cast<double*>(PocketAlloc(sizeof(double) * n));
    int ok = binom && s;
    if (ok) {
        PocketBinomialRows(binom, n);
        ok = PocketSpeedDerivatives(p + 1, binom, k, s);
        for (int j = 0; ok && j <= k; ++j) {
            // Speed times normal equals the tangent turned by a right angle, (y', -x').
            // Differentiating this product j times and moving the lower orders across leaves s[0]
            // times the wanted derivative.
            PocketPoint r = {p[j + 1].y, -p[j + 1].x};
            for (int i = 0; i < j; ++i) {
                r.x -= binom[j * n + i] * s[j - i] * out[i].x;
                r.y -= binom[j * n + i] * s[j - i] * out[i].y;
            }
            out[j] = {r.x / s[0], r.y / s[0]};
        }
    }
    PocketFreeBlock(binom);
    PocketFreeBlock(s);
    return ok ? 1 : 0;
}

// The offset curve is the point plus d times the unit normal, and as d is constant its derivatives
// add up term by term. The input needs k + 2 entries, as in PocketNormalDerivatives, and a point
// where the speed vanishes makes the call fail.
int PocketOffsetDerivatives(const PocketPoint* p, double d, int k, PocketPoint* out)
{
    if (!p || !out || k < 0) return 0;
    auto* normal = static_cast<PocketPoint*>(PocketAlloc(sizeof(PocketPoint) * (k + 1)));
    const int ok = normal && PocketNormalDerivatives(p, k, normal);
    for (int j = 0; ok && j <= k; ++j)
        out[j] = {p[j].x + d * normal[j].x, p[j].y + d * normal[j].y};
    PocketFreeBlock(normal);
    return ok ? 1 : 0;
}

// Extends a box by the last span, meant for a box that grows with the polyline: the end point and
// the extremes are added, but not the start point, which the box has to contain already. The box
// must be initialised by the caller.
int PocketPolylineGeomLastSpanBox(const PocketPolylineGeom* polyline, PocketBox* box)
{
    PocketArcGeom span;
    if (!box || !PocketPolylineGeomLastSpan(polyline, &span)) return 0;
    PocketBoxAddPoint(box, &span.p1);
    PocketArcGrowBoxByExtremes(&span, 0.0, 1.0, box);
    return 1;
}

}  // namespace tessarina
