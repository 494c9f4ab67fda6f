// Tolerances, points and vectors, boxes and small numeric routines.
#include <cmath>

#include "older/pocket/PocketUtil.h"

namespace tessarina {

// The looser working tolerance, ten times PocketScale at the start. PocketSetScale preserves that
// ratio and PocketSetEpsilonFactor changes it.
double PocketEpsilon = 1e-11;
double PocketScale = 1e-12;
// Held at one hundredth of PocketScale by PocketSetScale; a new epsilon factor leaves it alone.
double PocketFineTolerance = 1e-14;
double PocketCleanupFactor = 100.0;
int PocketSampledInsideTest = 1;

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
}  // namespace

void PocketSetScale(double s)
{
    // The negated comparison also turns away NaN, which would otherwise spread into each
    // tolerance. A refused value leaves all of them unchanged.
    if (!(s > 0.0) || !std::isfinite(s)) return;
    // This must run before PocketScale is overwritten, because it carries over the old ratio.
    // Going from 1e-12 to 1e-10 moves an epsilon of 1e-11 to 1e-9.
    PocketEpsilon = s / PocketScale * PocketEpsilon;
    PocketScale = s;
    PocketFineTolerance = 0.01 * s;
}

void PocketSetEpsilonFactor(double f)
{
    if (!(f > 0.0) || !std::isfinite(f)) return;
    // Computed from the scale rather than from the previous epsilon, so repeated calls replace the
    // factor and do not compound.
    PocketEpsilon = f * PocketScale;
}

double PocketGetScale()
{
    return PocketScale;
}

double PocketGetEpsilonFactor()
{
    return PocketEpsilon / PocketScale;
}

double PocketGetCleanupFactor()
{
    return PocketCleanupFactor;
}

// ---- points -----------------------------------------------------------------------

void PocketZeroPoint(PocketPoint* p)
{
    if (p) *p = {0.0, 0.0};
}

PocketPoint* PocketMakePoint(double x, double y, PocketPoint* out)
{
    if (out) *out = {x, y};
    return out;
}

PocketPoint* PocketCopyPoint(const PocketPoint* src, PocketPoint* dst)
{
    if (!src || !dst) return nullptr;
    *dst = *src;
    return dst;
}

// The square suits comparisons, but the limit must then be squared as well. Null gives 0, which
// looks the same as coincident points.
double PocketDistanceSquared(const PocketPoint* a, const PocketPoint* b)
{
    if (!a || !b) return 0.0;
    const double dx = b->x - a->x, dy = b->y - a->y;
    return dx * dx + dy * dy;
}

int PocketNormalize(const PocketPoint* v, PocketPoint* out)
{
    if (!v || !out) return 0;
    const double l1 = std::fabs(v->x) + std::fabs(v->y);
    // Too short to have a reliable direction: out stays untouched, so callers must check the
    // answer before using it.
    if (l1 <= PocketScale) return 0;
    // Dividing by the taxicab length first keeps the squares in range.
    const double x = v->x / l1, y = v->y / l1;
    // After the division the squares sum to between 0.5 and 1, so the root cannot be zero and the
    // next division is well defined.
    const double len = std::sqrt(x * x + y * y);
    *out = {x / len, y / len};
    return 1;
}

int PocketNormalizeL1(const PocketPoint* v, PocketPoint* out)
{
    if (!v || !out) return 0;
    const double l1 = std::fabs(v->x) + std::fabs(v->y);
    // The limit here is PocketEpsilon, wider than the one in PocketNormalize, so a very short
    // vector can pass there and fail here. The result has |x| + |y| = 1: (3, -1) becomes (0.75,
    // -0.25).
    if (l1 <= PocketEpsilon) return 0;
    *out = {v->x / l1, v->y / l1};
    return 1;
}

int PocketIsParallel(const PocketPoint* a, const PocketPoint* b)
{
    if (!a || !b) return 0;
    // The cross product is weighed against both lengths, so the test measures angle, not size.
    // Opposite directions count as parallel, and so does a zero vector with anything, since 0 <= 0
    // holds.
    return std::fabs(a->x * b->y - a->y * b->x) <=
           (std::fabs(a->x) + std::fabs(a->y)) * (std::fabs(b->x) + std::fabs(b->y)) * PocketScale;
}

double PocketSinBetween(const PocketPoint* a, const PocketPoint* b)
{
    if (!a || !b) return 0.0;
    const double l = std::hypot(a->x, a->y) * std::hypot(b->x, b->y);
    // Positive when b lies counterclockwise from a. A zero-length input gives 0 here and in
    // PocketCosBetween too, a pair no real angle produces.
    return l > 0.0 ? (a->x * b->y - a->y * b->x) / l : 0.0;
}

double PocketCosBetween(const PocketPoint* a, const PocketPoint* b)
{
    if (!a || !b) return 0.0;
    const double l = std::hypot(a->x, a->y) * std::hypot(b->x, b->y);
    return l > 0.0 ? (a->x * b->x + a->y * b->y) / l : 0.0;
}

double PocketAngleBetween(const PocketPoint* a, const PocketPoint* b)
{
    if (!a || !b) return 0.0;
    // Cross and dot carry the same factor |a||b|, so their ratio alone fixes the counterclockwise
    // turn from a to b. For a = (1, 0) and b = (0, -1) they are -1 and 0, giving three quarters of
    // a turn.
    return PocketAngleOf(a->x * b->y - a->y * b->x, a->x * b->x + a->y * b->y);
}

double PocketVectorAngle(const PocketPoint* v)
{
    PocketPoint n;
    // Normalizing first matters because PocketAngleOf snaps by absolute size; a short but valid
    // vector would otherwise be taken for an axis direction or for zero.
    if (!PocketNormalize(v, &n)) return 0.0;
    return PocketAngleOf(n.y, n.x);
}

double PocketAngleOf(double y, double x)
{
    // Components within PocketEpsilon of zero snap to the exact axis angle, so noise around the
    // positive x axis gives 0 and not a value just under a full turn. When both are that small the
    // answer is 0.
    if (std::fabs(x) <= PocketEpsilon) {
        if (std::fabs(y) <= PocketEpsilon) return 0.0;
        return y > 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
    }
    if (std::fabs(y) <= PocketEpsilon) return x > 0.0 ? 0.0 : kPi;
    double r = std::atan2(y, x);
    // Moves atan2's negative half up by a full turn. A negative angle no larger than PocketScale
    // is kept, so results can sit a hair below 0 rather than jump to nearly 2 pi.
    if (r < -PocketScale) r += kTwoPi;
    return r;
}

PocketPoint* PocketRotateVector(const PocketPoint* v, double angle, PocketPoint* out)
{
    return PocketRotateVectorCS(v, std::cos(angle), std::sin(angle), out);
}

// Takes the cosine and sine ready-made, so many vectors can be turned by one angle without
// recomputing them. The turn is counterclockwise: (1, 0) with c = 0, s = 1 becomes (0, 1). The
// pair must satisfy c * c + s * s = 1, or the length changes too.
PocketPoint* PocketRotateVectorCS(const PocketPoint* v, double c, double s, PocketPoint* out)
{
    if (!v || !out) return nullptr;
    *out = {c * v->x - s * v->y, s * v->x + c * v->y};
    return out;
}

PocketPoint* PocketRotatePoint(const PocketPoint* p, const PocketPoint* centre, double angle,
                               PocketPoint* out)
{
    return PocketRotatePointCS(p, centre, std::cos(angle), std::sin(angle), out);
}

PocketPoint* PocketRotatePointCS(const PocketPoint* p, const PocketPoint* centre, double c,
                                 double s, PocketPoint* out)
{
    if (!p || !centre || !out) return nullptr;
    // Rotation acts about the origin, so the point is taken relative to the centre first and the
    // centre is added back afterwards.
    const double x = p->x - centre->x, y = p->y - centre->y;
    *out = {centre->x + c * x - s * y, centre->y + s * x + c * y};
    return out;
}

PocketPoint* PocketMirrorPoint(const PocketPoint* p, const PocketPoint* o, const PocketPoint* n,
                               PocketPoint* out)
{
    if (!p || !o || !n || !out) return nullptr;
    // Signed distance from the mirror line through o, valid only for a unit normal n. Going back
    // twice that distance lands on the other side: p = (3, 1), o = (0, 0), n = (1, 0) gives d = 3
    // and the image (-3, 1).
    const double d = (p->x - o->x) * n->x + (p->y - o->y) * n->y;
    *out = {p->x - 2.0 * d * n->x, p->y - 2.0 * d * n->y};
    return out;
}

PocketPoint* PocketMirrorVector(const PocketPoint* v, const PocketPoint* n, PocketPoint* out)
{
    if (!v || !n || !out) return nullptr;
    // A direction has no position, so no point on the mirror line is needed; n must still be a
    // unit vector.
    const double d = v->x * n->x + v->y * n->y;
    *out = {v->x - 2.0 * d * n->x, v->y - 2.0 * d * n->y};
    return out;
}

double PocketTwiceArea(const PocketPoint* a, const PocketPoint* b, const PocketPoint* c)
{
    if (!a || !b || !c) return 0.0;
    // Positive when a, b, c turn counterclockwise, negative when clockwise and 0 when collinear.
    // The points (0, 0), (1, 0), (0, 1) give 1, twice their area of 0.5.
    return (b->x - a->x) * (c->y - a->y) - (b->y - a->y) * (c->x - a->x);
}

// The parameter is not clamped, so the foot lies on the infinite line and may fall outside the
// segment. For a = (0, 0), b = (2, 0), p = (3, 1) it is 6 / 4 = 1.5 with foot (3, 0). Callers that
// need the segment itself must test for 0 to 1.
double PocketProjectOnSegment(const PocketPoint* a, const PocketPoint* b, const PocketPoint* p,
                              PocketPoint* out)
{
    if (!a || !b || !p) return 0.0;
    const double dx = b->x - a->x, dy = b->y - a->y;
    const double l2 = dx * dx + dy * dy;
    // A zero-length segment projects everything onto its start.
    const double t = l2 > 0.0 ? (dx * (p->x - a->x) + dy * (p->y - a->y)) / l2 : 0.0;
    if (out) *out = {a->x + t * dx, a->y + t * dy};
    return t;
}

int PocketSideOf(const PocketPoint* p, const PocketPoint* o, const PocketPoint* d)
{
    if (!p || !o || !d) return 0;
    // Positive to the right of d: from the origin looking along (0, 1), the point (1, 0) gives 1.
    // The value grows with the length of d, so the tolerance below is a distance only for a unit
    // d.
    const double h = (p->x - o->x) * d->y - (p->y - o->y) * d->x;
    if (h > PocketEpsilon) return 1;
    if (h < -PocketEpsilon) return -1;
    return 0;
}

int PocketSegmentCoords(const PocketPoint* p0, const PocketPoint* p1, const PocketPoint* p,
                        double* u, double* v)
{
    if (!p0 || !p1 || !p) return 0;
    const double dx = p1->x - p0->x, dy = p1->y - p0->y;
    const double wx = p->x - p0->x, wy = p->y - p0->y;
    const double l2 = dx * dx + dy * dy;
    // A degenerate segment is reported as a failure with u and v untouched, where
    // PocketProjectOnSegment answers 0 instead.
    if (!(l2 > 0.0)) return 0;
    if (u) *u = (dx * wx + dy * wy) / l2;
    // Both coordinates are in segment lengths, v being positive to the left. From (0, 0) to (2,
    // 0), the point (1, 1) has u = 2 / 4 = 0.5 and v = 2 / 4 = 0.5.
    if (v) *v = (dx * wy - dy * wx) / l2;
    return 1;
}

int PocketIsZeroEps(double x)
{
    return std::fabs(x) <= PocketEpsilon;
}

int PocketIsZeroScale(double x)
{
    return std::fabs(x) <= PocketScale;
}

// ---- vectors -------------------------------------------------------------------------

int PocketVectorIsZero(const PocketPoint* v)
{
    // Null is not a zero vector: the answer is 0, as for a vector with length.
    return v && std::fabs(v->x) <= PocketEpsilon && std::fabs(v->y) <= PocketEpsilon;
}

int PocketPointsEqual(const PocketPoint* a, const PocketPoint* b)
{
    return a && b && std::fabs(a->x - b->x) <= PocketEpsilon &&
           std::fabs(a->y - b->y) <= PocketEpsilon;
}

PocketPoint* PocketVectorAdd(const PocketPoint* u, const PocketPoint* v, PocketPoint* out)
{
    if (!u || !v || !out) return nullptr;
    *out = {u->x + v->x, u->y + v->y};
    return out;
}

PocketPoint* PocketVectorSub(const PocketPoint* u, const PocketPoint* v, PocketPoint* out)
{
    if (!u || !v || !out) return nullptr;
    *out = {u->x - v->x, u->y - v->y};
    return out;
}

PocketPoint* PocketVectorNegate(const PocketPoint* u, PocketPoint* out)
{
    if (!u || !out) return nullptr;
    *out = {-u->x, -u->y};
    return out;
}

PocketPoint* PocketVectorScale(const PocketPoint* u, double s, PocketPoint* out)
{
    if (!u || !out) return nullptr;
    *out = {s * u->x, s * u->y};
    return out;
}

PocketPoint* PocketPointPlusScaled(const PocketPoint* p, double s, const PocketPoint* v,
                                   PocketPoint* out)
{
    if (!p || !v || !out) return nullptr;
    *out = {p->x + s * v->x, p->y + s * v->y};
    return out;
}

PocketPoint* PocketVectorCombine(double a, const PocketPoint* u, double b, const PocketPoint* v,
                                 PocketPoint* out)
{
    if (!u || !v || !out) return nullptr;
    *out = {a * u->x + b * v->x, a * u->y + b * v->y};
    return out;
}

PocketPoint* PocketPointPlusCombination(const PocketPoint* p, double a, const PocketPoint* u,
                                        double b, const PocketPoint* v, PocketPoint* out)
{
    if (!p || !u || !v || !out) return nullptr;
    *out = {p->x + a * u->x + b * v->x, p->y + a * u->y + b * v->y};
    return out;
}

// Weighting both ends reproduces p and q exactly at s = 0 and s = 1 for finite input, which p + s
// * (q - p) can miss by rounding.
PocketPoint* PocketLerp(const PocketPoint* p, const PocketPoint* q, double s, PocketPoint* out)
{
    if (!p || !q || !out) return nullptr;
    *out = {(1.0 - s) * p->x + s * q->x, (1.0 - s) * p->y + s * q->y};
    return out;
}

PocketPoint* PocketPointPlusRight(const PocketPoint* p, double s, const PocketPoint* v,
                                  PocketPoint* out)
{
    // Adds s times (v.y, -v.x), the right-hand normal that PocketVectorRight gives. Travelling
    // along (1, 0), s = 2 moves the point by (0, -2).
    if (!p || !v || !out) return nullptr;
    *out = {p->x + s * v->y, p->y - s * v->x};
    return out;
}

PocketPoint* PocketVectorRight(const PocketPoint* v, PocketPoint* out)
{
    if (!v || !out) return nullptr;
    *out = {v->y, -v->x};
    return out;
}

PocketPoint* PocketMidPoint(const PocketPoint* p, const PocketPoint* q, PocketPoint* out)
{
    if (!p || !q || !out) return nullptr;
    *out = {(p->x + q->x) / 2.0, (p->y + q->y) / 2.0};
    return out;
}

double PocketVectorDot(const PocketPoint* u, const PocketPoint* v)
{
    return u && v ? u->x * v->x + u->y * v->y : 0.0;
}

double PocketVectorCross(const PocketPoint* u, const PocketPoint* v)
{
    return u && v ? u->x * v->y - u->y * v->x : 0.0;
}

double PocketVectorLength(const PocketPoint* v)
{
    // hypot avoids overflow in the intermediate squares, which PocketVectorLengthSquared does not.
    return v ? std::hypot(v->x, v->y) : 0.0;
}

double PocketVectorLengthSquared(const PocketPoint* v)
{
    return v ? v->x * v->x + v->y * v->y : 0.0;
}

double PocketVectorTaxicab(const PocketPoint* v)
{
    return v ? std::fabs(v->x) + std::fabs(v->y) : 0.0;
}

double PocketDistance(const PocketPoint* a, const PocketPoint* b)
{
    return a && b ? std::hypot(b->x - a->x, b->y - a->y) : 0.0;
}

double PocketTaxicabDistance(const PocketPoint* a, const PocketPoint* b)
{
    return a && b ? std::fabs(b->x - a->x) + std::fabs(b->y - a->y) : 0.0;
}

// ---- boxes -------------------------------------------------------------------------------

PocketBox* PocketBoxFromPoint(PocketBox* box, const PocketPoint* p)
{
    if (!box || !p) return nullptr;
    *box = {p->x, p->y, p->x, p->y};
    return box;
}

PocketBox* PocketBoxAddPoint(PocketBox* box, const PocketPoint* p)
{
    if (!box || !p) return nullptr;
    // fmin and fmax pass over a NaN when the other value is a number, so a NaN coordinate leaves
    // that side of the box as it was.
    box->xmin = std::fmin(box->xmin, p->x);
    box->ymin = std::fmin(box->ymin, p->y);
    box->xmax = std::fmax(box->xmax, p->x);
    box->ymax = std::fmax(box->ymax, p->y);
    return box;
}

PocketBox* PocketBoxAddBox(PocketBox* box, const PocketBox* other)
{
    if (!box || !other) return nullptr;
    box->xmin = std::fmin(box->xmin, other->xmin);
    box->ymin = std::fmin(box->ymin, other->ymin);
    box->xmax = std::fmax(box->xmax, other->xmax);
    box->ymax = std::fmax(box->ymax, other->ymax);
    return box;
}

PocketBox* PocketBoxCopy(const PocketBox* src, PocketBox* dst)
{
    if (!src || !dst) return nullptr;
    *dst = *src;
    return dst;
}

PocketBox* PocketBoxUnion(const PocketBox* a, const PocketBox* b, PocketBox* out)
{
    if (!a || !b || !out) return nullptr;
    // Built in a local first so that out may be a or b.
    const PocketBox u = {std::fmin(a->xmin, b->xmin), std::fmin(a->ymin, b->ymin),
                         std::fmax(a->xmax, b->xmax), std::fmax(a->ymax, b->ymax)};
    *out = u;
    return out;
}

// A negative margin shrinks the box; beyond half its width or height the minimum and maximum
// change places.
PocketBox* PocketBoxInflate(PocketBox* box, double margin)
{
    if (!box) return nullptr;
    box->xmin -= margin;
    box->ymin -= margin;
    box->xmax += margin;
    box->ymax += margin;
    return box;
}

PocketBox* PocketBoxOfPoints(const PocketPoint* points, int n, PocketBox* out)
{
    if (!points || n <= 0 || !out) return nullptr;
    // The first point seeds the box, so whatever out held before has no influence.
    PocketBoxFromPoint(out, &points[0]);
    for (int i = 1; i < n; ++i) PocketBoxAddPoint(out, &points[i]);
    return out;
}

PocketBox* PocketBoxAround(const PocketPoint* centre, double w, double h, PocketBox* out)
{
    if (!out) return nullptr;
    const double cx = centre ? centre->x : 0.0, cy = centre ? centre->y : 0.0;
    // Absolute sizes keep each minimum at or below its maximum even when w or h is negative.
    const double hw = std::fabs(w) / 2.0, hh = std::fabs(h) / 2.0;
    *out = {cx - hw, cy - hh, cx + hw, cy + hh};
    return out;
}

PocketPoint* PocketBoxCentre(const PocketBox* box, PocketPoint* out)
{
    if (!box || !out) return nullptr;
    *out = {(box->xmin + box->xmax) / 2.0, (box->ymin + box->ymax) / 2.0};
    return out;
}

double PocketBoxWidth(const PocketBox* box)
{
    return box ? std::fabs(box->xmax - box->xmin) : 0.0;
}

double PocketBoxHeight(const PocketBox* box)
{
    return box ? std::fabs(box->ymax - box->ymin) : 0.0;
}

double PocketBoxHalfPerimeter(const PocketBox* box)
{
    return box ? PocketBoxWidth(box) + PocketBoxHeight(box) : 0.0;
}

int PocketBoxContains(const PocketBox* box, const PocketPoint* p, double margin)
{
    if (!box || !p) return 0;
    // Borders count as inside. A negative margin asks for the point to lie at least that far
    // within.
    return box->xmin - margin <= p->x && p->x <= box->xmax + margin && box->ymin - margin <= p->y &&
           p->y <= box->ymax + margin;
}

int PocketBoxesOverlapWithin(const PocketBox* a, const PocketBox* b, double m)
{
    if (!a || !b) return 0;
    // The margin is the largest gap still accepted between the boxes, not one added to each.
    // Ranges 0 to 1 and 1.5 to 2 with m = 0.5 compare 1.0 > 1, which is false, so they overlap.
    if (b->xmin - m > a->xmax || a->xmin - m > b->xmax) return 0;
    if (b->ymin - m > a->ymax || a->ymin - m > b->ymax) return 0;
    return 1;
}

int PocketBoxesOverlap(const PocketBox* a, const PocketBox* b)
{
    return PocketBoxesOverlapWithin(a, b, PocketEpsilon);
}

int PocketBoxesOverlapMargin(const PocketBox* a, const PocketBox* b, double margin)
{
    // PocketEpsilon is added so that a gap equal to the margin still passes after rounding.
    return PocketBoxesOverlapWithin(a, b, margin + PocketEpsilon);
}

// ---- numeric -----------------------------------------------------------------------------

double* PocketBinomialRows(double* table, int n)
{
    if (!table || n <= 0) return nullptr;
    for (int i = 0; i < n; ++i) {
        double* row = table + static_cast<std::ptrdiff_t>(i) * n;
        row[0] = 1.0;
        // Pascal's rule: each inner entry adds the two above it, so rows must be filled in order.
        // With n = 4 the rows are 1; 1 1; 1 2 1; 1 3 3 1.
        for (int j = 1; j < i; ++j) row[j] = table[(i - 1) * n + j - 1] + table[(i - 1) * n + j];
        // Entries to the right of the diagonal are never written, so readers must stay at j <= i.
        // The table needs room for n * n values.
        if (i > 0) row[i] = 1.0;
    }
    // Answers the last row, the coefficients of power n - 1; for n = 4 that is table + 12.
    return table + static_cast<std::ptrdiff_t>(n - 1) * n;
}

int PocketRangesTouch(double a, double b, double c, double d)
{
    // Ranges that share just an end, or miss by no more than PocketEpsilon, still touch.
    if (c - PocketEpsilon > b || a - PocketEpsilon > d) return 0;
    return 1;
}

double* PocketCopyDoubles(const double* src, double* dst, int n)
{
    if (!src || !dst) return nullptr;
    // Copies upward from index 0, so overlapping arrays work only when dst does not start inside
    // src after its beginning.
    for (int i = 0; i < n; ++i) dst[i] = src[i];
    return dst;
}

double* PocketZeroDoubles(double* dst, int n)
{
    if (!dst) return nullptr;
    for (int i = 0; i < n; ++i) dst[i] = 0.0;
    return dst;
}

double PocketMaxAbs(const double* values, int n)
{
    // A missing array counts as magnitude 1, whereas an empty one gives 0; a caller that divides
    // by the result must handle the 0.
    if (!values) return 1.0;
    double m = 0.0;
    for (int i = 0; i < n; ++i) m = std::fmax(m, std::fabs(values[i]));
    return m;
}

}  // namespace tessarina
