// Intersections of lines and arcs: circle form for ordinary arcs, bulge form
// (a quadratic in the arc parameter) for flagged or single arcs; overlaps,
// merging, snapping and projection.
#include "older/pocket/PocketIntersect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketPolyline.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// The line/line parallel test is relative and does not follow the scale.
constexpr double kParallel = 0.0001;
// Hits further outside a range than this many PocketScale are dropped.
constexpr double kFarOutside = 300.0;

void Clear(PocketRawHits* out)
{
    // Only the count is reset; the arrays keep stale entries, so nothing at or past count may be
    // read.
    out->count = 0;
}

// Once kPocketMaxRawHits entries are stored, a further hit is refused and the arrays stay as they
// are.
bool Push(PocketRawHits* out, double t1, double t2, const PocketPoint& p, int type, int nearTan)
{
    if (out->count >= kPocketMaxRawHits) return false;
    const int i = out->count++;
    out->t1[i] = t1;
    out->t2[i] = t2;
    out->pt[i] = p;
    out->type[i] = type;
    out->near_tan[i] = static_cast<unsigned char>(nearTan ? 1 : 0);
    return true;
}

// Later entries move down by one, so their order survives but their indices change. A loop that
// removes has to run from the back.
void Remove(PocketRawHits* out, int i)
{
    for (int j = i + 1; j < out->count; ++j) {
        out->t1[j - 1] = out->t1[j];
        out->t2[j - 1] = out->t2[j];
        out->pt[j - 1] = out->pt[j];
        out->type[j - 1] = out->type[j];
        out->near_tan[j - 1] = out->near_tan[j];
    }
    --out->count;
}

// The five arrays are parallel, so an exchange has to touch all of them or a hit would mix data
// from two places.
void SwapEntries(PocketRawHits* out, int i, int j)
{
    std::swap(out->t1[i], out->t1[j]);
    std::swap(out->t2[i], out->t2[j]);
    std::swap(out->pt[i], out->pt[j]);
    std::swap(out->type[i], out->type[j]);
    std::swap(out->near_tan[i], out->near_tan[j]);
}

// Turns hits computed as (b, a) into hits for (a, b). Points and types do not depend on the order
// and stay.
void SwapSides(PocketRawHits* out)
{
    for (int i = 0; i < out->count; ++i) std::swap(out->t1[i], out->t2[i]);
}

bool Same(const PocketPoint& a, const PocketPoint& b)
{
    return PocketPointsEqual(&a, &b) != 0;
}

PocketPoint Mid(const PocketPoint& a, const PocketPoint& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

PocketPoint LinePoint(const PocketLineGeom* line, double t)
{
    PocketPoint p;
    PocketLerp(&line->p0, &line->p1, t, &p);
    return p;
}

// Both ends are widened by PocketScale, so a hit that rounding pushed just past an end still
// counts.
bool InWindow(double t, double a, double b)
{
    return t >= a - PocketScale && t <= b + PocketScale;
}

PocketParam ParamFor(const PocketElement* e, double t)
{
    PocketParam p = {t, 0};
    PocketElementNormalizeParam(e, &p);
    return p;
}

const PocketLineGeom* LineOf(const PocketElement* e)
{
    return e && e->kind == PocketKindLine ? static_cast<const PocketLineGeom*>(e->geometry)
                                          : nullptr;
}

const PocketArcGeom* ArcOf(const PocketElement* e)
{
    return e && e->kind == PocketKindArc ? static_cast<const PocketArcGeom*>(e->geometry) : nullptr;
}

// The last count nodes of a list, head to tail.
PocketNode* LastNodes(const PocketList* list, int count)
{
    // Starts at the tail and steps back count - 1 times; the result is null when the list holds
    // fewer nodes than that. Callers can then walk forward over the newest hits.
    PocketNode* n = PocketListTail(list);
    for (int i = 1; i < count && n; ++i) n = n->prev;
    return n;
}

}  // namespace

// The caller owns the record until a list takes it and releases it with PocketFreeHit.
PocketHit* PocketNewHit()
{
    return static_cast<PocketHit*>(PocketAlloc(sizeof(PocketHit)));
}

void PocketFreeHit(void* hit)
{
    PocketFreeBlock(hit);
}

// ---- projection ---------------------------------------------------------------------

double PocketLineProject(const PocketLineGeom* line, const PocketPoint* p, PocketPoint* foot)
{
    if (!line || !p) return 0.0;
    const PocketPoint d = {line->p1.x - line->p0.x, line->p1.y - line->p0.y};
    double t = 0.0;
    if (!(std::fabs(d.x) <= PocketEpsilon && std::fabs(d.y) <= PocketEpsilon)) {
        t = ((p->x - line->p0.x) * d.x + (p->y - line->p0.y) * d.y) / (d.x * d.x + d.y * d.y);
    }
    if (foot) *foot = {line->p0.x + t * d.x, line->p0.y + t * d.y};
    return t;
}

int PocketArcClosestParam01(const PocketArcGeom* arc, const PocketPoint* p, double* t,
                            PocketPoint* foot)
{
    if (!arc || !p) return 0;
    double u = 0.0, v = 0.0;
    if (!PocketSegmentCoords(&arc->p0, &arc->p1, p, &u, &v)) return 0;
    const double w = arc->bulge;
    // S and K are the sine and cosine of half the arc's sweep when the bulge is the tangent of a
    // quarter of it. A half circle with bulge 1 has S 1 and K 0, a straight arc S 0 and K 1.
    const double S = 2.0 * w / (w * w + 1.0), K = 1.0 - w * S;
    const double d = K * u - S * v, f = u - 0.5;
    // With K between -1 and 1 this cannot be negative except by rounding, so small values are
    // taken as zero. For a straight arc it is always 0.25, which makes den 1 and the result simply
    // u.
    const double e = d * d - 2.0 * K * d * f + f * f;
    if (e < -PocketScale) return 0;
    const double s = e > PocketScale ? std::sqrt(e) : 0.0;
    // d - f + s; near the arc's end s and f nearly cancel, so their
    // difference comes from e - f^2 instead.
    const double den = s > 0.0 && f > 0.0 ? d + (d * d - 2.0 * K * d * f) / (s + f) : d - f + s;
    double result;
    if (std::fabs(den) <= PocketScale) {
        PocketPoint c;
        PocketArcComputeCentre(arc, &c);
        // With den at zero and d not, the quotient has no finite value; at the centre every arc
        // point is equally near. Both report 0, yet t is set to 0.5 and foot is left alone.
        if (std::fabs(d) > PocketScale || PocketPointsEqual(p, &c)) {
            if (t) *t = 0.5;
            return 0;
        }
        // The limit of d / den as d goes to zero with f positive. On a half circle K is 0, so the
        // arc's own end gets parameter 1.
        result = 1.0 / (1.0 - K);
    } else {
        result = d / den;
    }
    // Written ahead of the range test, so a caller may see a parameter outside 0 to 1 together
    // with a result of 0. The foot is written only on success.
    if (t) *t = result;
    if (result < -PocketScale || result > 1.0 + PocketScale) return 0;
    if (foot) PocketArcPointAt01(arc, result, foot, nullptr);
    return 1;
}

int PocketArcClosestParam(const PocketArcGeom* arc, double wa, double wb, const PocketPoint* p,
                          double* t, PocketPoint* foot)
{
    if (!arc || !p) return 0;
    bool found = false;
    double best = 0.0;
    PocketPoint bestPoint = {0.0, 0.0};
    // Parameters up to 1 lie on the stored arc, and those above 1 on its complement, shifted by
    // one. A window ending by 1 therefore needs no complement.
    if (wb <= 1.0) {
        double s;
        PocketPoint q;
        if (PocketArcClosestParam01(arc, p, &s, &q) && InWindow(s, wa, wb)) {
            found = true;
            best = s;
            bestPoint = q;
        }
    } else {
        double s0 = 0.0, s1 = 0.0;
        PocketPoint q0, q1;
        const bool on0 =
            wa < 1.0 && PocketArcClosestParam01(arc, p, &s0, &q0) && InWindow(s0, wa, wb);
        PocketArcGeom comp{};
        // The complement's last point is the arc's first one again, so a parameter within
        // PocketScale of its end is dropped here and the point is not counted twice.
        const bool on1 = PocketArcComplement(arc, &comp) &&
                         PocketArcClosestParam01(&comp, p, &s1, &q1) &&
                         InWindow(s1 + 1.0, wa, wb) && s1 <= 1.0 - PocketScale;
        if (on0 && on1) {
            found = true;
            // With a candidate on both parts the nearer foot wins, and a tie goes to the stored
            // arc.
            const bool first = PocketDistanceSquared(&q0, p) <= PocketDistanceSquared(&q1, p);
            best = first ? s0 : s1 + 1.0;
            bestPoint = first ? q0 : q1;
        } else if (on0 || on1) {
            found = true;
            best = on0 ? s0 : s1 + 1.0;
            bestPoint = on0 ? q0 : q1;
        }
    }
    if (!found) {
        // The centre is equally near every point: the middle of the window.
        PocketPoint c;
        PocketArcComputeCentre(arc, &c);
        // A point with no candidate fails unless it is the centre. For a window of 0 to 2 the
        // centre gets parameter 1.
        if (!PocketPointsEqual(p, &c)) return 0;
        best = (wa + wb) / 2.0;
        PocketArcEvaluate(arc, best, &bestPoint, nullptr);
    }
    if (t) *t = best;
    if (foot) *foot = bestPoint;
    return 1;
}

int PocketArcNearPoint(const PocketArcGeom* arc, const PocketPoint* p, double limit, double* t,
                       PocketPoint* foot, double* distance)
{
    if (!arc || !p) return 0;
    PocketPoint q;
    double s = 0.5;
    // A flagged arc is compared by its centre and gets the fixed parameter 0.5.
    if (arc->point) {
        PocketArcComputeCentre(arc, &q);
    } else if (!PocketArcClosestParam01(arc, p, &s, &q)) {
        return 0;
    }
    // The limit applies to the taxicab distance, while the distance handed back is the straight
    // one. An offset of (3,4) counts as 7 against the limit but is returned as 5.
    if (PocketTaxicabDistance(&q, p) > limit) return 0;
    if (t) *t = s;
    if (foot) *foot = q;
    if (distance) *distance = PocketDistance(&q, p);
    return 1;
}

// Tries the stored arc first and the complement only when the window reaches past 1. A near point
// outside the window may already have filled foot and distance, so read them only after a result
// of 1. For a flagged arc the window is not consulted.
int PocketArcNearPointInRange(const PocketArcGeom* arc, double wa, double wb, const PocketPoint* p,
                              double limit, double* t, PocketPoint* foot, double* distance)
{
    if (!arc || !p) return 0;
    if (arc->point) return PocketArcNearPoint(arc, p, limit, t, foot, distance);
    double s;
    if (PocketArcNearPoint(arc, p, limit, &s, foot, distance) && InWindow(s, wa, wb)) {
        if (t) *t = s;
        return 1;
    }
    PocketArcGeom comp{};
    if (wb > 1.0 + PocketScale && PocketArcComplement(arc, &comp) &&
        PocketArcNearPoint(&comp, p, limit, &s, foot, distance) && InWindow(s + 1.0, wa, wb)) {
        if (t) *t = s + 1.0;
        return 1;
    }
    return 0;
}

// For a line, param and foot are filled in even when the result is 0, so the caller can see where
// outside the range the projection fell.
int PocketElementProjectInRange(const PocketElement* e, const PocketPoint* p, PocketParam* param,
                                PocketPoint* foot)
{
    if (!e || !p) return 0;
    if (const PocketLineGeom* line = LineOf(e)) {
        const double t = PocketLineProject(line, p, foot);
        if (param) *param = {t, 1};
        return t >= e->start.t - PocketScale && t <= e->end.t + PocketScale;
    }
    if (const PocketArcGeom* arc = ArcOf(e)) {
        double t = 0.0;
        if (!PocketArcClosestParam(arc, e->start.t, e->end.t, p, &t, foot)) return 0;
        if (param) *param = ParamFor(e, t);
        // The search accepts parameters within PocketScale of the range, but this test is exact,
        // so a parameter just past an end returns 0 with param and foot set.
        return t >= e->start.t && t <= e->end.t;
    }
    if (e->kind == PocketKindPolyline && e->geometry) {
        double t = 0.0;
        if (!PocketPolylineGeomProject(static_cast<const PocketPolylineGeom*>(e->geometry),
                                       e->start.t, e->end.t, p, &t, foot)) {
            return 0;
        }
        if (param) *param = ParamFor(e, t);
        return 1;
    }
    return 0;
}

// Differs from the range version in that a line accepts a parameter anywhere on its extension and
// an arc keeps a result just past its ends. Polylines take the same path in both.
int PocketElementProject(const PocketElement* e, const PocketPoint* p, PocketParam* param,
                         PocketPoint* foot)
{
    if (!e || !p) return 0;
    if (const PocketLineGeom* line = LineOf(e)) {
        const double t = PocketLineProject(line, p, foot);
        if (param) *param = {t, 1};
        return 1;
    }
    if (const PocketArcGeom* arc = ArcOf(e)) {
        double t = 0.0;
        if (!PocketArcClosestParam(arc, e->start.t, e->end.t, p, &t, foot)) return 0;
        if (param) *param = ParamFor(e, t);
        return 1;
    }
    return PocketElementProjectInRange(e, p, param, foot);
}

// ---- raw hits ----------------------------------------------------------------------

int PocketLineLineHits(const PocketLineGeom* a, const PocketLineGeom* b, PocketRawHits* out)
{
    if (!a || !b || !out) return 0;
    Clear(out);
    const PocketPoint d1 = {a->p1.x - a->p0.x, a->p1.y - a->p0.y};
    const PocketPoint d2 = {b->p1.x - b->p0.x, b->p1.y - b->p0.y};
    const PocketPoint w = {b->p0.x - a->p0.x, b->p0.y - a->p0.y};
    const double g = d1.x * d2.y - d1.y * d2.x;
    const double l1 = std::fabs(d1.x) + std::fabs(d1.y), l2 = std::fabs(d2.x) + std::fabs(d2.y);
    // Comparing the cross product with both lengths makes this a test of angle, whatever the size
    // of the lines. A zero-length line also ends up here.
    if (std::fabs(g) <= l2 * l1 * kParallel) {
        // Parallel lines give -1 when b starts on line a, which tells the caller to look for an
        // overlap, and 0 when they run side by side.
        return std::fabs(d1.y * w.x - d1.x * w.y) <= l1 * PocketEpsilon ? -1 : 0;
    }
    // For (0,0) to (10,0) against (5,-5) to (5,5), g is 100 and both parameters come out as 50 /
    // 100 = 0.5. Neither is limited to the segments here.
    const double t1 = (d2.y * w.x - d2.x * w.y) / g;
    const double t2 = (d1.y * w.x - d1.x * w.y) / g;
    Push(out, t1, t2, {a->p0.x + t1 * d1.x, a->p0.y + t1 * d1.y}, PocketHitCrossing, 0);
    return out->count;
}

namespace {

int KeepInWindows(PocketRawHits* out, double wa, double wb, double wc, double wd)
{
    // Runs backward because Remove shifts the later entries down.
    for (int i = out->count - 1; i >= 0; --i) {
        if (!InWindow(out->t1[i], wa, wb) || !InWindow(out->t2[i], wc, wd)) Remove(out, i);
    }
    return out->count;
}

}  // namespace

int PocketLineLineHitsInRange(const PocketLineGeom* a, double wa, double wb,
                              const PocketLineGeom* b, double wc, double wd, PocketRawHits* out)
{
    const int n = PocketLineLineHits(a, b, out);
    return n < 0 ? n : KeepInWindows(out, wa, wb, wc, wd);
}

// Meets the extended line with the whole circle, so arc parameters run from 0 to 2 and the caller
// does the trimming.
int PocketLineArcHits(const PocketLineGeom* line, const PocketArcGeom* arc, PocketRawHits* out)
{
    if (!line || !arc || !out) return 0;
    Clear(out);
    // A flagged arc is a point and a straight one has no circle.
    if (arc->point || PocketArcIsStraight(arc)) return 0;
    const PocketPoint d = {line->p1.x - line->p0.x, line->p1.y - line->p0.y};
    const double dl = std::hypot(d.x, d.y);
    if (std::fabs(d.x) <= PocketEpsilon && std::fabs(d.y) <= PocketEpsilon) return 0;
    PocketPoint c, f;
    PocketArcComputeCentre(arc, &c);
    const double r = PocketArcComputeRadius(arc);
    PocketLineProject(line, &c, &f);
    const double fc = PocketDistance(&f, &c);
    // How far the line reaches inside the circle. Down to -PocketEpsilon it still counts as
    // touching, and k is then 0.
    const double h = r - fc;
    if (h < -PocketEpsilon) return 0;
    // Half the chord in units of the line's parameter. With r 5 and the line (0,3) to (10,3) past
    // a centre at (0,0), fc is 3 and k is 4 / 10, which gives (4,3) and (-4,3).
    const double k = h > 0.0 ? std::sqrt(r * r - fc * fc) / dl : 0.0;
    const PocketPoint x1 = {f.x + k * d.x, f.y + k * d.y}, x2 = {f.x - k * d.x, f.y - k * d.y};
    PocketPoint points[2];
    int types[2], n;
    bool nearTan = false;
    if (PocketDistance(&x1, &x2) <= PocketEpsilon) {
        points[0] = Mid(x1, x2);
        types[0] = PocketHitTangent;
        n = 1;
    } else {
        points[0] = x1;
        points[1] = x2;
        types[0] = types[1] = PocketHitCrossing;
        // Half the chord grows with the square root of h, so a line less than PocketEpsilon inside
        // the circle can still give two clearly separate points. The flag marks such pairs.
        nearTan = h < PocketEpsilon;
        n = 2;
    }
    for (int i = 0; i < n; ++i) {
        const double tl = PocketLineProject(line, &points[i], nullptr);
        double ta = 0.0;
        if (!PocketArcClosestParam(arc, 0.0, 2.0, &points[i], &ta, nullptr)) continue;
        Push(out, tl, ta, points[i], types[i], nearTan);
    }
    return out->count;
}

int PocketLineArcHitsInRange(const PocketLineGeom* line, double wa, double wb,
                             const PocketArcGeom* arc, double wc, double wd, PocketRawHits* out)
{
    if (!line || !arc || !out) return 0;
    // A range within the stored arc allows the quadratic, which needs no centre or radius. It
    // takes the arc first, so the sides are swapped back afterwards.
    if (wc >= -PocketScale && wd <= 1.0 + PocketScale) {
        const int n = PocketArcLineHitsBulge(arc, line, out);
        if (n < 0) return n;
        SwapSides(out);
    } else {
        PocketLineArcHits(line, arc, out);
    }
    return KeepInWindows(out, wa, wb, wc, wd);
}

int PocketArcArcHits(const PocketArcGeom* a, const PocketArcGeom* b, int wantNearTan,
                     PocketRawHits* out)
{
    if (!a || !b || !out) return 0;
    Clear(out);
    if (a->point || b->point) {
        // Bulge form on every pair of halves.
        PocketRawHits part;
        const int n = PocketArcArcHitsBulge(a, b, &part);
        if (n < 0) return -1;
        for (int i = 0; i < part.count; ++i) {
            Push(out, part.t1[i], part.t2[i], part.pt[i], part.type[i], 0);
        }
        PocketArcGeom ca{}, cb{};
        const bool hasA = PocketArcComplement(a, &ca) != nullptr;
        const bool hasB = PocketArcComplement(b, &cb) != nullptr;
        // The ends of a complement are also the ends of its stored arc, which the other pairings
        // test. Leaving them out here stops a shared end from being reported again under a second
        // parameter.
        auto inside = [](double t) { return t > PocketScale && t < 1.0 - PocketScale; };
        if (hasA && PocketArcArcHitsBulge(&ca, b, &part) > 0) {
            for (int i = 0; i < part.count; ++i) {
                if (inside(part.t1[i])) {
                    Push(out, part.t1[i] + 1.0, part.t2[i], part.pt[i], part.type[i], 0);
                }
            }
        }
        if (hasB && PocketArcArcHitsBulge(a, &cb, &part) > 0) {
            for (int i = 0; i < part.count; ++i) {
                if (inside(part.t2[i])) {
                    Push(out, part.t1[i], part.t2[i] + 1.0, part.pt[i], part.type[i], 0);
                }
            }
        }
        if (hasA && hasB && PocketArcArcHitsBulge(&ca, &cb, &part) > 0) {
            for (int i = 0; i < part.count; ++i) {
                if (inside(part.t1[i]) && inside(part.t2[i])) {
                    Push(out, part.t1[i] + 1.0, part.t2[i] + 1.0, part.pt[i], part.type[i], 0);
                }
            }
        }
        return out->count;
    }
    if (PocketArcIsStraight(a) || PocketArcIsStraight(b)) return 0;
    PocketPoint c1, c2;
    PocketArcComputeCentre(a, &c1);
    PocketArcComputeCentre(b, &c2);
    const double r1 = PocketArcComputeRadius(a), r2 = PocketArcComputeRadius(b);
    const PocketPoint D = {c2.x - c1.x, c2.y - c1.y};
    // Circles with a common centre either coincide, reported as -1 for the overlap search, or
    // never meet. Returning here also keeps dd from being zero in the divisions below.
    if (std::fabs(D.x) <= PocketEpsilon && std::fabs(D.y) <= PocketEpsilon) {
        return std::fabs(r1 - r2) <= PocketEpsilon ? -1 : 0;
    }
    const double dd = D.x * D.x + D.y * D.y;
    const double v = r1 * r1 / dd, u = r2 * r2 / dd;
    // am is the foot of the common chord as a fraction of the centre line and q the squared half
    // chord in the same units. Radii of 5 with centres (0,0) and (6,0) give am 0.5, q 0.444 and k
    // 0.667, so the points are (3,4) and (3,-4).
    const double am = (v + 1.0 - u) / 2.0, q = v - am * am;
    // Circles that miss each other get a q below zero and so one trial point for both signs. The
    // comparison of the two nearest points below then decides whether they still touch within
    // tolerance.
    const double k = q > 0.0 ? std::sqrt(q) : 0.0;
    const PocketPoint m = {c1.x + am * D.x, c1.y + am * D.y};
    for (double sign : {1.0, -1.0}) {
        const PocketPoint x = {m.x - sign * k * D.y, m.y + sign * k * D.x};
        double t1 = 0.0, t2 = 0.0;
        PocketPoint p1, p2;
        if (PocketArcClosestParam(a, 0.0, 2.0, &x, &t1, &p1) &&
            PocketArcClosestParam(b, 0.0, 2.0, &x, &t2, &p2) && Same(p1, p2)) {
            Push(out, t1, t2, Mid(p1, p2), PocketHitCrossing, 0);
        }
    }
    if (out->count == 2 && Same(out->pt[0], out->pt[1])) {
        // Two coincident crossings are one tangency; its params are taken
        // across the circles' seams.
        auto across = [](double first, double second) {
            // Plain averaging fails across the seam: 1.99 and 0.01 would give 1.0, on the far side
            // of the circle. The small parameter is returned instead, here 0.01.
            if (second < 0.5 && first > 1.5) return second;
            if (first < 0.5 && second > 1.5) return first;
            return (first + second) / 2.0;
        };
        const double t1 = across(out->t1[0], out->t1[1]);
        const double t2 = across(out->t2[0], out->t2[1]);
        const PocketPoint p = Mid(out->pt[0], out->pt[1]);
        Clear(out);
        Push(out, t1, t2, p, PocketHitTangent, 0);
    } else if (out->count == 2 && wantNearTan) {
        const double l = std::sqrt(dd);
        // Two separate hits count as nearly tangent when the centre distance is within
        // PocketEpsilon of the sum of the radii or of their difference, outside or inside contact.
        const bool nearTan = std::fabs(l - r1 - r2) <= PocketEpsilon ||
                             std::fabs(l - r1 + r2) <= PocketEpsilon ||
                             std::fabs(l + r1 - r2) <= PocketEpsilon;
        out->near_tan[0] = out->near_tan[1] = nearTan ? 1 : 0;
    }
    return out->count;
}

int PocketArcArcHitsInRange(const PocketArcGeom* a, double wa, double wb, const PocketArcGeom* b,
                            double wc, double wd, PocketRawHits* out)
{
    if (!a || !b || !out) return 0;
    const int n = wc >= -PocketScale && wd <= 1.0 + PocketScale ? PocketArcArcHitsBulge(a, b, out)
                                                                : PocketArcArcHits(a, b, 1, out);
    return n < 0 ? n : KeepInWindows(out, wa, wb, wc, wd);
}

int PocketArcArcHitsBulge(const PocketArcGeom* a, const PocketArcGeom* b, PocketRawHits* out)
{
    if (!a || !b || !out) return 0;
    const double la = std::fabs(a->p1.x - a->p0.x) + std::fabs(a->p1.y - a->p0.y);
    const double lb = std::fabs(b->p1.x - b->p0.x) + std::fabs(b->p1.y - b->p0.y);
    // The arc with the longer chord is the one whose parameter is solved for; the other one only
    // receives projections. When the roles are reversed, the hits are swapped back to the caller's
    // order.
    if (la > lb) return PocketArcArcHitsQuadratic(a, b, out);
    const int n = PocketArcArcHitsQuadratic(b, a, out);
    if (n > 0) SwapSides(out);
    return n;
}

// Puts the point of a at parameter t into the circle equation of b, which leaves a quadratic in t.
// Each root in range gives a point on a, and its parameter on b comes from projection.
int PocketArcArcHitsQuadratic(const PocketArcGeom* a, const PocketArcGeom* b, PocketRawHits* out)
{
    if (!a || !b || !out) return 0;
    Clear(out);
    auto sk = [](const PocketArcGeom* arc, double& S, double& K) {
        const double w = arc->bulge;
        S = 2.0 * w / (w * w + 1.0);
        K = 1.0 - w * S;
    };
    double SA, KA, SB, KB;
    sk(a, SA, KA);
    sk(b, SB, KB);
    const double ax = a->p1.x - a->p0.x, ay = a->p1.y - a->p0.y;
    PocketPoint o = {a->p0.x - b->p0.x, a->p0.y - b->p0.y};
    PocketPoint e = {a->p1.x - b->p0.x, a->p1.y - b->p0.y};
    PocketPoint p = {b->p1.x - b->p0.x, b->p1.y - b->p0.y};
    const double norm = std::hypot(std::fabs(ax) + std::fabs(ay), std::fabs(p.x) + std::fabs(p.y));
    // Both chords together have no usable length, so the division by norm below would blow up.
    if (norm <= PocketEpsilon) return 0;
    // Moving the origin to b's start and dividing by the common size gives coefficients without
    // units, so the root finder's tolerances suit large and small arcs alike.
    for (PocketPoint* v : {&o, &e, &p}) PocketVectorScale(v, 1.0 / norm, v);
    const double D = PocketVectorDot(&o, &o), G = PocketVectorDot(&o, &e);
    const double I = PocketVectorCross(&o, &e), J = PocketVectorDot(&e, &e);
    const double Kp = PocketVectorDot(&o, &p), L = PocketVectorCross(&o, &p);
    const double M = PocketVectorDot(&e, &p), N = PocketVectorCross(&e, &p);
    // The value of b's circle equation at the start of a, zero when that point lies on the circle;
    // c2 is the same expression for the end of a. For a straight b, SB is 0 and only the side of
    // the chord line remains.
    const double c0 = SB * (D - Kp) + KB * L;
    const double c1 = SB * (2.0 * (KA * G + SA * I) - KA * (Kp + M) + SA * (N - L)) +
                      KB * (KA * (L + N) + SA * (M - Kp));
    const double c2 = SB * (J - M) + KB * N;
    double roots[2];
    int mult[2];
    // The quadratic is in Bernstein form, c0(1-t)^2 + c1 t(1-t) + c2 t^2, whose middle coefficient
    // is half of c1.
    const int n = PocketBernsteinRoots(c0, c1 / 2.0, c2, roots, mult);
    if (n < 0) {
        PocketPoint ca, cb;
        PocketArcComputeCentre(a, &ca);
        PocketArcComputeCentre(b, &cb);
        // The root finder found no separate roots. Only arcs with the same centre and radius are
        // reported as an overlap.
        const bool same =
            PocketPointsEqual(&ca, &cb) &&
            std::fabs(PocketArcComputeRadius(a) - PocketArcComputeRadius(b)) <= PocketEpsilon;
        return same ? -1 : 0;
    }
    for (int i = 0; i < n; ++i) {
        const double t = roots[i];
        if (t < -PocketScale || t > 1.0 + PocketScale) continue;
        PocketPoint x;
        double tb = 0.0;
        if (!PocketArcPointAt01(a, t, &x, nullptr)) continue;
        // A root says that the point is on b's circle, not on b itself. The projection fails for a
        // point beyond b's ends, and the hit is dropped.
        if (!PocketArcClosestParam01(b, &x, &tb, nullptr)) continue;
        Push(out, t, tb, x, mult[i] >= 2 ? PocketHitTangent : PocketHitCrossing, 0);
    }
    return out->count;
}

int PocketArcLineHitsBulge(const PocketArcGeom* arc, const PocketLineGeom* line, PocketRawHits* out)
{
    if (!arc || !line || !out) return 0;
    Clear(out);
    PocketPoint d;
    const PocketPoint dir = {line->p1.x - line->p0.x, line->p1.y - line->p0.y};
    if (!PocketNormalizeL1(&dir, &d)) return 0;
    const double w = arc->bulge;
    const double S = 2.0 * w / (w * w + 1.0), K = 1.0 - w * S;
    const PocketPoint o = {arc->p0.x - line->p0.x, arc->p0.y - line->p0.y};
    const PocketPoint e = {arc->p1.x - line->p0.x, arc->p1.y - line->p0.y};
    const PocketPoint chord = {arc->p1.x - arc->p0.x, arc->p1.y - arc->p0.y};
    // c0 and c2 tell on which side of the line the arc starts and ends. For a half circle from
    // (0,0) to (2,0) with bulge 1 and the upward line x = 1, they are -1 and 1 and c1 is 0, so the
    // root is 0.5.
    const double c0 = PocketVectorCross(&o, &d), c2 = PocketVectorCross(&e, &d);
    const double c1 = K * (c0 + c2) + S * PocketVectorDot(&d, &chord);
    double roots[2];
    int mult[2];
    const int n = PocketBernsteinRoots(c0, c1 / 2.0, c2, roots, mult);
    if (n < 0) {
        // The arc lies on the line: its chord overlaps it.
        const PocketLineGeom asLine = {arc->p0, arc->p1};
        return PocketLineOverlapHits(&asLine, 0.0, 1.0, line, 0.0, 1.0, out);
    }
    for (int i = 0; i < n; ++i) {
        const double t = roots[i];
        if (t < -PocketScale || t > 1.0 + PocketScale) continue;
        PocketPoint x;
        if (!PocketArcPointAt01(arc, t, &x, nullptr)) continue;
        // The line's parameter is not limited, so hits on its extension are included. A double
        // root marks a tangency.
        Push(out, t, PocketLineProject(line, &x, nullptr), x,
             mult[i] >= 2 ? PocketHitTangent : PocketHitCrossing, 0);
    }
    return out->count;
}

// ---- overlaps -----------------------------------------------------------------------

int PocketOverlapIsNew(const PocketRawHits* hits, double t1, double t2)
{
    if (!hits) return 1;
    for (int i = 0; i < hits->count; ++i) {
        if (std::fabs(hits->t1[i] - t1) <= PocketScale &&
            std::fabs(hits->t2[i] - t2) <= PocketScale) {
            return 0;
        }
    }
    return 1;
}

// Also refuses a hit whose point is already stored, even if its parameters differ, as they do on
// either side of a seam.
int PocketOverlapIsNew2(const PocketRawHits* hits, double t1, double t2, const PocketPoint* p)
{
    if (!PocketOverlapIsNew(hits, t1, t2)) return 0;
    if (!hits || !p) return 1;
    for (int i = 0; i < hits->count; ++i) {
        if (std::fabs(hits->pt[i].x - p->x) <= PocketEpsilon &&
            std::fabs(hits->pt[i].y - p->y) <= PocketEpsilon) {
            return 0;
        }
    }
    return 1;
}

void PocketSortHits(PocketRawHits* hits)
{
    if (!hits) return;
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int i = 0; i + 1 < hits->count; ++i) {
            // Equal parameters are not exchanged, so ties keep their order and the loop ends.
            // Whole entries move, which keeps points and types with their parameters.
            if (hits->t1[i] > hits->t1[i + 1]) {
                SwapEntries(hits, i, i + 1);
                exchanged = true;
            }
        }
    }
}

// Expects both lines to lie on one common line, since the tests only look at projected parameters
// and not at the distance. Up to two hits bound the shared stretch.
int PocketLineOverlapHits(const PocketLineGeom* a, double wa, double wb, const PocketLineGeom* b,
                          double wc, double wd, PocketRawHits* out)
{
    if (!a || !b || !out) return 0;
    Clear(out);
    const PocketPoint P = LinePoint(a, wa), Q = LinePoint(a, wb);
    const PocketPoint R = LinePoint(b, wc), S = LinePoint(b, wd);
    // The longer axis gives the direction a reliable sign even for lines that are almost upright
    // or almost flat.
    const bool alongX = std::fabs(Q.x - P.x) >= std::fabs(Q.y - P.y);
    const double da = alongX ? Q.x - P.x : Q.y - P.y;
    const double db = alongX ? S.x - R.x : S.y - R.y;
    const bool sameWay = (da > 0.0) == (db > 0.0);
    auto onB = [&](const PocketPoint& x, double& t) {
        t = PocketLineProject(b, &x, nullptr);
        return InWindow(t, wc, wd);
    };
    auto onA = [&](const PocketPoint& x, double& t) {
        t = PocketLineProject(a, &x, nullptr);
        return InWindow(t, wa, wb);
    };
    double t;
    // A zero-length stretch can give at most one hit, so it is settled before the direction logic,
    // which would have no direction to compare.
    if (Same(P, Q)) {
        if (Same(R, S)) {
            if (Same(P, R)) Push(out, wa, wc, P, PocketHitOverlapEnd, 0);
        } else if (onB(P, t)) {
            Push(out, wa, t, P, PocketHitOverlapEnd, 0);
        }
        return out->count;
    }
    if (Same(R, S)) {
        if (onA(R, t)) Push(out, t, wc, R, PocketHitOverlapEnd, 0);
        return out->count;
    }
    // With a from 0 to 10 and b from 5 to 15 on the x axis, only a's end lies on b, giving (1,
    // 0.5). The start of b then adds (0.5, 0), and sorting puts that first.
    if (onB(P, t)) Push(out, wa, t, P, PocketHitOverlapEnd, 0);
    if (onB(Q, t)) Push(out, wb, t, Q, PocketHitOverlapEnd, 0);
    // The second line's ends, while the first line's gave fewer than two;
    // a second hit on the first's parameter is a meeting of end points.
    auto fromB = [&](const PocketPoint& x, double t2, double meetEnd) {
        if (out->count >= 2 || !onA(x, t)) return false;
        // With a from 0 to 10 and b from 10 to 20, a's end gives (1, 0) and b's start projects to
        // 1 on a as well. That equals meetEnd for lines running the same way, so the single hit
        // becomes a meeting and not an overlap.
        if (out->count == 1 && std::fabs(t - out->t1[0]) <= PocketScale) {
            if (std::fabs(out->t1[0] - meetEnd) <= PocketScale) {
                out->type[0] = PocketHitOverlapMeet;
                return true;
            }
            return false;
        }
        Push(out, t, t2, x, PocketHitOverlapEnd, 0);
        return false;
    };
    if (fromB(R, wc, sameWay ? wb : wa)) return out->count;
    const bool ranS = out->count < 2;
    if (fromB(S, wd, sameWay ? wa : wb)) return out->count;
    if (ranS && out->count == 1 && sameWay) out->type[0] = PocketHitOverlapMeet;
    PocketSortHits(out);
    return out->count;
}

// Expects both arcs on the same circle. The ends of each arc are projected onto the other, and the
// ones that land inside its range become hits.
int PocketArcOverlapHits(const PocketArcGeom* a, double wa, double wb, const PocketArcGeom* b,
                         double wc, double wd, PocketRawHits* out)
{
    if (!a || !b || !out) return 0;
    Clear(out);
    const bool fullA = std::fabs(wa) <= PocketScale && std::fabs(wb - 2.0) <= PocketScale;
    const bool fullB = std::fabs(wc) <= PocketScale && std::fabs(wd - 2.0) <= PocketScale;
    const bool anyFull = fullA || fullB;
    auto add = [&](double t1, double t2, const PocketPoint& p, int type) {
        // Where two ends meet, both loops find the same pair, so meetings are checked for repeats
        // before they are stored.
        if (type == PocketHitOverlapMeet && !PocketOverlapIsNew(out, t1, t2)) return;
        Push(out, t1, t2, p, type, 0);
    };
    auto at = [](double t, double x, double y) {
        return std::fabs(t - x) <= PocketScale || std::fabs(t - y) <= PocketScale;
    };
    for (double s : {wa, wb}) {
        PocketPoint x;
        double t;
        if (!PocketArcEvaluate(a, s, &x, nullptr)) continue;
        if (!PocketArcClosestParam(b, wc, wd, &x, &t, nullptr)) continue;
        // A full circle has no real ends, so with one present a hit at a range limit is an overlap
        // end and never a meeting.
        add(s, t, x, !anyFull && at(t, wc, wd) ? PocketHitOverlapMeet : PocketHitOverlapEnd);
    }
    auto is = [&](int i, double t1, double t2) {
        return out->type[i] == PocketHitOverlapMeet && std::fabs(out->t1[i] - t1) <= PocketScale &&
               std::fabs(out->t2[i] - t2) <= PocketScale;
    };
    if (fullA && fullB && out->count == 2 && is(0, wa, wc) && is(1, wb, wc)) {
        out->t2[1] = wd;
        out->type[0] = out->type[1] = PocketHitOverlapEnd;
    } else {
        for (double s : {wc, wd}) {
            PocketPoint x;
            double t;
            if (!PocketArcEvaluate(b, s, &x, nullptr)) continue;
            if (!PocketArcClosestParam(a, wa, wb, &x, &t, nullptr)) continue;
            add(t, s, x, !anyFull && at(t, wa, wb) ? PocketHitOverlapMeet : PocketHitOverlapEnd);
        }
        // Meetings at both start and end, with matching parameters, mean the arcs cover the same
        // range, which is an overlap over their full length.
        if (out->count == 2 && is(0, wa, wc) && is(1, wb, wd)) {
            out->type[0] = out->type[1] = PocketHitOverlapEnd;
        }
    }
    PocketSortHits(out);
    return out->count;
}

// Works on the stored arcs alone, over 0 to 1, for two arcs of one circle. The ends of b are tried
// only when those of a gave fewer than two hits.
int PocketSingleArcOverlapHits(const PocketArcGeom* a, const PocketArcGeom* b, PocketRawHits* out)
{
    if (!a || !b || !out) return 0;
    Clear(out);
    auto at01 = [](double t) {
        return std::fabs(t) <= PocketScale || std::fabs(t - 1.0) <= PocketScale;
    };
    auto add = [&](double t1, double t2, const PocketPoint& p, int type) {
        if (type == PocketHitOverlapMeet && !PocketOverlapIsNew(out, t1, t2)) return;
        Push(out, t1, t2, p, type, 0);
    };
    auto is = [&](int i, double t1, double t2) {
        return out->type[i] == PocketHitOverlapMeet && std::fabs(out->t1[i] - t1) <= PocketScale &&
               std::fabs(out->t2[i] - t2) <= PocketScale;
    };
    const PocketPoint endsA[2] = {a->p0, a->p1};
    for (int i = 0; i < 2; ++i) {
        double t;
        if (PocketArcClosestParam01(b, &endsA[i], &t, nullptr) && InWindow(t, 0.0, 1.0)) {
            add(i, t, endsA[i], at01(t) ? PocketHitOverlapMeet : PocketHitOverlapEnd);
        }
    }
    // Both ends of a landed on b's start, so b's start and end coincide there. Moving the second
    // hit to 1 makes the pair span all of b.
    if (out->count == 2 && is(0, 0, 0) && is(1, 1, 0)) {
        out->t2[1] = 1.0;
        out->type[0] = out->type[1] = PocketHitOverlapEnd;
    } else if (out->count < 2) {
        const PocketPoint endsB[2] = {b->p0, b->p1};
        for (int i = 0; i < 2; ++i) {
            double t;
            if (PocketArcClosestParam01(a, &endsB[i], &t, nullptr) && InWindow(t, 0.0, 1.0)) {
                add(t, i, endsB[i], at01(t) ? PocketHitOverlapMeet : PocketHitOverlapEnd);
            }
        }
    }
    if (out->count == 2 && is(0, 0, 0) && is(1, 1, 1)) {
        out->type[0] = out->type[1] = PocketHitOverlapEnd;
    }
    PocketSortHits(out);
    return out->count;
}

// ---- hit lists ---------------------------------------------------------------------------

int PocketAddHit(PocketList* hits, const PocketParam* a, const PocketParam* b,
                 const PocketPoint* point, double dist, int type, int nearTan)
{
    if (!hits || !a || !b || !point) return 0;
    for (PocketNode* n = hits->head; n; n = n->next) {
        auto* h = static_cast<PocketHit*>(n->item);
        const int d = std::max(type, static_cast<int>(h->type));
        // Higher contact types get a wider tolerance, because their parameters are less exact. For
        // type 2 it is the square root of PocketScale, so 0.000001 would become 0.001.
        const double e = d <= 1 ? PocketScale : std::pow(PocketScale, 1.0 / d);
        if (std::fabs(h->t1.t - a->t) > e || std::fabs(h->t2.t - b->t) > e) continue;
        // A duplicate: an overlap end wins over a crossing.
        if ((type < 0 && h->type > 0) || h->dist > dist) {
            h->t1 = *a;
            h->t2 = *b;
            h->int_pt = *point;
            h->dist = dist;
            h->type = type;
        }
        // A replaced hit adds no node, so it counts as 0. Callers add up these results to know how
        // many nodes at the tail are theirs.
        return 0;
    }
    PocketHit* h = PocketNewHit();
    if (!h) return 0;
    *h = {*point,
          dist,
          *a,
          *b,
          static_cast<std::int32_t>(type),
          static_cast<unsigned char>(nearTan ? 1 : 0)};
    // The list did not take the record, so it still belongs to this function and has to be freed
    // here.
    if (!PocketListAppend(hits, h)) {
        PocketFreeHit(h);
        return 0;
    }
    return 1;
}

void PocketSwapHitParams(PocketList* hits, int count)
{
    // Only the newest count hits are touched; earlier ones in the list belong to other calls.
    for (PocketNode* n = LastNodes(hits, count); n && count > 0; n = n->next) {
        auto* h = static_cast<PocketHit*>(n->item);
        std::swap(h->t1, h->t2);
    }
}

// On a closed element the end is the start again, so a hit there would be listed under both
// parameters. The copy at the end is removed and the number removed returned, which callers
// subtract from their count.
int PocketDropSeamHits(const PocketParam* end, int which, PocketList* hits, int count)
{
    if (!end || !hits || count <= 0) return 0;
    int removed = 0;
    for (PocketNode* n = LastNodes(hits, count); n;) {
        // Read before the node can be removed.
        PocketNode* next = n->next;
        auto* h = static_cast<PocketHit*>(n->item);
        const PocketParam& p = which == 1 ? h->t1 : h->t2;
        // Overlap hits have a negative type and stay, because they bound a stretch and losing one
        // would leave it open.
        if (h->type > 0 && p.knot == end->knot && std::fabs(p.t - end->t) <= PocketScale) {
            PocketListRemoveNode(hits, n);
            PocketFreeHit(h);
            ++removed;
        }
        n = next;
    }
    return removed;
}

int PocketElementSelfIntersect(const PocketElement* e, PocketList* hits)
{
    // Only polylines cross themselves; lines and arcs never do.
    if (!e || !hits || e->kind != PocketKindPolyline || !e->geometry) return 0;
    const auto* p = static_cast<const PocketPolylineGeom*>(e->geometry);
    const int n = PocketPolylineGeomSelfHits(p, hits);
    if (n <= 0 || !PocketPolylineGeomIsClosed(p)) return n;
    // The later parameter of a self-crossing is the one that can sit on the seam.
    return n - PocketDropSeamHits(&e->end, 2, hits, n);
}

int PocketLineLineOverlapHits(const PocketElement* a, const PocketElement* b, PocketList* hits)
{
    const PocketLineGeom* la = LineOf(a);
    const PocketLineGeom* lb = LineOf(b);
    if (!la || !lb || !hits) return 0;
    PocketRawHits raw;
    PocketLineOverlapHits(la, a->start.t, a->end.t, lb, b->start.t, b->end.t, &raw);
    int added = 0;
    for (int i = 0; i < raw.count; ++i) {
        // Overlap parameters are stored with knot 1 and the raw value; the ordinary hits below go
        // through ParamFor instead.
        const PocketParam p1 = {raw.t1[i], 1}, p2 = {raw.t2[i], 1};
        added += PocketAddHit(hits, &p1, &p2, &raw.pt[i], 0.0, raw.type[i], 0);
    }
    return added;
}

int PocketArcArcOverlapHits(const PocketElement* a, const PocketElement* b, PocketList* hits)
{
    const PocketArcGeom* aa = ArcOf(a);
    const PocketArcGeom* ab = ArcOf(b);
    if (!aa || !ab || !hits) return 0;
    PocketRawHits raw;
    PocketArcOverlapHits(aa, a->start.t, a->end.t, ab, b->start.t, b->end.t, &raw);
    int added = 0;
    for (int i = 0; i < raw.count; ++i) {
        const PocketParam p1 = {raw.t1[i], 1}, p2 = {raw.t2[i], 1};
        added += PocketAddHit(hits, &p1, &p2, &raw.pt[i], 0.0, raw.type[i], 0);
    }
    return added;
}

int PocketOverlapHits(const PocketElement* a, const PocketElement* b, PocketList* hits)
{
    if (LineOf(a) && LineOf(b)) return PocketLineLineOverlapHits(a, b, hits);
    if (ArcOf(a) && ArcOf(b)) return PocketArcArcOverlapHits(a, b, hits);
    return 0;
}

// Appends unfiltered hits and returns how many, or -1 when lines or arcs coincide and the overlap
// functions have to take over. Lines and circles are met beyond their element ranges, so the
// caller still needs PocketFilterHits.
int PocketElementHits(const PocketElement* a, const PocketElement* b, PocketList* hits)
{
    if (!a || !b || !hits || !a->geometry || !b->geometry) return 0;
    if (a->kind == PocketKindPolyline || b->kind == PocketKindPolyline) {
        // Polyline first; a polyline in second place has its params swapped
        // back, and a closed one loses the hits at its seam.
        const bool first = a->kind == PocketKindPolyline;
        const PocketElement* poly = first ? a : b;
        const PocketElement* other = first ? b : a;
        const auto* pg = static_cast<const PocketPolylineGeom*>(poly->geometry);
        int n;
        if (other->kind == PocketKindPolyline) {
            n = PocketPolylineGeomHits(static_cast<const PocketPolylineGeom*>(a->geometry),
                                       static_cast<const PocketPolylineGeom*>(b->geometry), hits);
            for (int which = 1; which <= 2 && n > 0; ++which) {
                const PocketElement* e = which == 1 ? a : b;
                if (PocketPolylineGeomIsClosed(
                        static_cast<const PocketPolylineGeom*>(e->geometry))) {
                    // The second pass has to use the reduced count, since the hits are found by
                    // counting back from the tail.
                    n -= PocketDropSeamHits(&e->end, which, hits, n);
                }
            }
            return n;
        }
        if (LineOf(other)) {
            n = PocketPolylineGeomLineHits(pg, LineOf(other), hits);
        } else if (ArcOf(other)) {
            // The flag tells the polyline code that the arc's range goes on into its complement.
            n = PocketPolylineGeomArcHits(pg, ArcOf(other), other->end.t > 1.0 + PocketScale, hits);
        } else {
            return 0;
        }
        if (!first && n > 0) {
            // After the swap the polyline's parameter is the second one, which is why the seam
            // test looks at side 2.
            PocketSwapHitParams(hits, n);
            if (PocketPolylineGeomIsClosed(pg)) n -= PocketDropSeamHits(&poly->end, 2, hits, n);
        }
        return n;
    }
    PocketRawHits raw;
    int n;
    if (LineOf(a) && LineOf(b)) {
        n = PocketLineLineHits(LineOf(a), LineOf(b), &raw);
    } else if (LineOf(a) && ArcOf(b)) {
        n = PocketLineArcHits(LineOf(a), ArcOf(b), &raw);
    } else if (ArcOf(a) && LineOf(b)) {
        n = PocketLineArcHits(LineOf(b), ArcOf(a), &raw);
        SwapSides(&raw);
    } else if (ArcOf(a) && ArcOf(b)) {
        n = PocketArcArcHits(ArcOf(a), ArcOf(b), 1, &raw);
    } else {
        return 0;
    }
    if (n < 0) return -1;
    // A hit at 0 of a circle whose range starts later is its point at 2.
    auto seam = [](const PocketElement* e, double* t, int count) {
        // For an arc range of 0.5 to 2, a hit at 0 would fall outside and be filtered away,
        // although it is the range's end point. Changing it to 2 keeps it.
        if (e->kind != PocketKindArc || !(e->start.t > PocketScale) ||
            !(e->end.t >= 2.0 - PocketScale)) {
            return;
        }
        for (int i = 0; i < count && i < 2; ++i) {
            if (std::fabs(t[i]) <= PocketEpsilon) t[i] = 2.0;
        }
    };
    seam(a, raw.t1, raw.count);
    seam(b, raw.t2, raw.count);
    // Puts two hits in order along the first arc. This follows the seam change, which can turn the
    // smallest parameter into the largest.
    if (a->kind == PocketKindArc && raw.count == 2 && raw.t1[0] > raw.t1[1])
        SwapEntries(&raw, 0, 1);
    // A separate list limits the duplicate check to this pair of elements. Added straight to hits,
    // a crossing could be merged with one of another pair that has similar parameters.
    PocketList* scratch = PocketNewList();
    if (!scratch) return 0;
    int added = 0;
    for (int i = 0; i < raw.count; ++i) {
        const PocketParam p1 = ParamFor(a, raw.t1[i]), p2 = ParamFor(b, raw.t2[i]);
        added += PocketAddHit(scratch, &p1, &p2, &raw.pt[i], 0.0, raw.type[i], raw.near_tan[i]);
    }
    // The hits have to be handed over before the scratch list is deleted.
    PocketListConcat(hits, scratch);
    PocketDeleteList(scratch);
    return added;
}

// Looks at the newest count hits, walking back from the tail, and returns how many remain. A hit
// inside both ranges stays, a hit far outside is removed, and one in between gets a chance to snap
// to an end point.
int PocketFilterHits(const PocketElement* a, const PocketElement* b, int count, PocketList* hits)
{
    if (!a || !b || !hits || count <= 0) return 0;
    const double s0 = a->start.t, s1 = a->end.t, u0 = b->start.t, u1 = b->end.t;
    const double sc = PocketScale;
    PocketPoint ends[2][2];
    const bool haveEnds =
        PocketElementStartPoint(a, &ends[0][0]) && PocketElementEndPoint(a, &ends[0][1]) &&
        PocketElementStartPoint(b, &ends[1][0]) && PocketElementEndPoint(b, &ends[1][1]);
    int left = 0;
    PocketNode* n = PocketListTail(hits);
    for (int i = 0; i < count && n; ++i) {
        // Saved first, because the node may be removed below.
        PocketNode* prev = n->prev;
        auto* h = static_cast<PocketHit*>(n->item);
        const double t1 = h->t1.t, t2 = h->t2.t;
        bool keep = t1 > s0 - sc && t1 < s1 + sc && t2 > u0 - sc && t2 < u1 + sc;
        // For a range of 0 to 1, a hit 5 PocketScale past the end may still snap, while one 400
        // past it is dropped at once.
        const bool far = t1 < s0 - kFarOutside * sc || t1 > s1 + kFarOutside * sc ||
                         t2 < u0 - kFarOutside * sc || t2 > u1 + kFarOutside * sc;
        if (!keep && !far && haveEnds) {
            // Snap to an end point that lies on the other element.
            for (int k = 0; k < 4 && !keep; ++k) {
                const bool onA = k < 2;
                const PocketElement* other = onA ? b : a;
                const PocketPoint& p = ends[onA ? 0 : 1][k % 2];
                PocketParam q;
                PocketPoint foot;
                if (!PocketElementProjectInRange(other, &p, &q, &foot)) continue;
                const double lo = onA ? u0 : s0, hi = onA ? u1 : s1;
                // A projection just past the other element's range is measured from that element's
                // end point, so snapping cannot rely on its extension.
                if (q.t < lo) foot = ends[onA ? 1 : 0][0];
                if (q.t > hi) foot = ends[onA ? 1 : 0][1];
                // The end point has to be within PocketScale of the other element; being near the
                // old hit is not enough.
                if (PocketDistanceSquared(&p, &foot) >= sc * sc) continue;
                if (onA) {
                    h->t1.t = k == 0 ? s0 : s1;
                    h->t2.t = q.t;
                } else {
                    h->t1.t = q.t;
                    h->t2.t = k == 2 ? u0 : u1;
                }
                h->int_pt = p;
                keep = true;
            }
        }
        if (keep) {
            ++left;
        } else {
            PocketListRemoveNode(hits, n);
            PocketFreeHit(h);
        }
        n = prev;
    }
    return left;
}

int PocketElementIntersect(const PocketElement* a, const PocketElement* b, PocketList* hits)
{
    if (!a || !b || !hits) return 0;
    if (a == b) return PocketElementSelfIntersect(a, hits);
    // Elements whose boxes do not overlap cannot meet, so the costlier calculations are skipped.
    if (!PocketBoxesOverlap(&a->box, &b->box)) return 0;
    const int n = PocketElementHits(a, b, hits);
    // Overlap hits need no filter, because those functions already work within the element ranges.
    // For other kinds the -1 goes back to the caller.
    if (n < 0) {
        if (LineOf(a) && LineOf(b)) return PocketLineLineOverlapHits(a, b, hits);
        if (ArcOf(a) && ArcOf(b)) return PocketArcArcOverlapHits(a, b, hits);
        return n;
    }
    return PocketFilterHits(a, b, n, hits);
}

}  // namespace tessarina
