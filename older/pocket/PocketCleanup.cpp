// Contour repairs of the offset stage and of loose outlines.
#include "older/pocket/PocketCleanup.h"

#include <cmath>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketIntersect.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// Makes the neighbouring edges of a contour meet again, drops or merges edges that have become too
// short, orders loose edges into a chain and settles whether a contour is closed.
// PocketCleanContour runs the main path: the edge list is thinned first, then each pair of
// neighbours goes through PocketMeetEdges to the line and arc cases, which pick a meeting point
// and refit both elements to it. A refit holds the far end of its element and moves the end at the
// meeting. Edges carry a direction, so the helpers work in order of travel and translate back to
// element order only when geometry is rebuilt.
PocketPoint At(const PocketElement* e, const PocketParam& p)
{
    PocketPoint out = {0.0, 0.0};
    PocketElementPointAt(e, &p, &out);
    return out;
}

// The tangent points along the travel, so it is turned round when dir is not 1.
PocketPoint UnitTangent(const PocketElement* e, const PocketParam& p, int dir)
{
    PocketPoint t = {0.0, 0.0};
    if (PocketElementTangentAt(e, &p, &t) && PocketNormalize(&t, &t) && dir != 1) {
        t = {-t.x, -t.y};
    }
    return t;
}

// For unit vectors Cross is the sine of the angle from a to b and Dot its cosine; the parallel
// tests below rely on that.
double Cross(const PocketPoint& a, const PocketPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

double Dot(const PocketPoint& a, const PocketPoint& b)
{
    return a.x * b.x + a.y * b.y;
}

PocketPoint Mid(const PocketPoint& a, const PocketPoint& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double Dist(const PocketPoint& a, const PocketPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

const PocketArcGeom* ArcOf(const PocketElement* e)
{
    return e->kind == PocketKindArc ? static_cast<const PocketArcGeom*>(e->geometry) : nullptr;
}

void TravelParams(const PocketElement* e, int dir, PocketParam* from, PocketParam* to)
{
    *from = dir == 1 ? e->start : e->end;
    *to = dir == 1 ? e->end : e->start;
}

// A line through P at a and Q at b, keeping its parameters.
void RefitLine(PocketElement* e, double a, const PocketPoint& P, double b, const PocketPoint& Q)
{
    // Solves for the end points that put P at a and Q at b, whichever of the two is larger. With P
    // (0,0) at 0 and Q (5,0) at 0.5, p0 is (0,0) and p1 is (10,0). The division by b - a is why a
    // range near zero leaves the line unchanged.
    if (std::fabs(b - a) <= PocketScale) return;
    auto* g = static_cast<PocketLineGeom*>(e->geometry);
    g->p0 = {(b * P.x - a * Q.x) / (b - a), (b * P.y - a * Q.y) / (b - a)};
    g->p1 = {((1 - a) * Q.x - (1 - b) * P.x) / (b - a), ((1 - a) * Q.y - (1 - b) * P.y) / (b - a)};
    PocketElementUpdateBox(e);
}

// Moves made's geometry into e, which keeps its tag.
void TakeGeometry(PocketElement* e, PocketElement* made)
{
    if (!made) return;
    PocketReleaseElementGeometry(e);
    e->kind = made->kind;
    e->geometry = made->geometry;
    e->box = made->box;
    e->start = made->start;
    e->end = made->end;
    // The geometry now belongs to e, so made must let go of it before it is freed. Since e itself
    // is kept, edges pointing to it stay valid.
    made->geometry = nullptr;
    PocketFreeElement(made);
}

// An arc keeping the point and tangent at keep, its other travel end moved
// to X; keepAtStart says whether keep is the travel start.
void RefitArc(PocketElement* e, int dir, const PocketParam& keep, const PocketPoint& X,
              bool keepAtStart)
{
    // Point and tangent are read from the old geometry, so this has to come before the
    // replacement. If K and X coincide, or no arc can be built, the element stays as it is.
    const PocketPoint K = At(e, keep);
    PocketPoint T;
    if (!PocketElementTangentAt(e, &keep, &T) || PocketPointsEqual(&K, &X)) return;
    // The new arc is built in element order, so the edge's direction still holds: travelled
    // backwards, a kept travel start is the element's end, and the arc then runs from X to K.
    const bool elementStartsAtK = keepAtStart == (dir == 1);
    PocketElement* made = elementStartsAtK ? PocketNewArcStartTangent(&K, &T, &X)
                                           : PocketNewArcEndTangent(&X, &K, &T);
    if (!made) return;
    TakeGeometry(e, made);
    // The new arc ends exactly at K and X, so its full range is used and earlier parameters of e
    // are void.
    e->start = {0.0, 0};
    e->end = {1.0, 0};
    PocketElementUpdateBox(e);
}

// A keeps its travel start and B its travel end; only the common point X is chosen. Opposed lines
// take the middle of the gap, nearly parallel ones a point between the outer ends, and others the
// crossing of the two lines.
void MeetLines(PocketElement* A, int dirA, PocketElement* B, int dirB)
{
    PocketParam a0, a1, b0, b1;
    TravelParams(A, dirA, &a0, &a1);
    TravelParams(B, dirB, &b0, &b1);
    const PocketPoint A0 = At(A, a0), A1 = At(A, a1), B0 = At(B, b0), B1 = At(B, b1);
    PocketPoint u = {A1.x - A0.x, A1.y - A0.y}, v = {B1.x - B0.x, B1.y - B0.y};
    const double lA = std::hypot(u.x, u.y), lB = std::hypot(v.x, v.y);
    PocketNormalize(&u, &u);
    PocketNormalize(&v, &v);
    const double D = std::fabs(Cross(u, v));
    PocketPoint X;
    if (D <= PocketScale && Dot(u, v) < 0) {
        X = Mid(A1, B0);
    } else if (D <= 0.001 || lA + lB <= 0.0) {
        // A crossing of nearly parallel lines could lie far away, so X divides the stretch from A0
        // to B1 by the lengths instead: lengths 6 and 4 put it at 0.6 of the way.
        const double s = lA + lB > 0.0 ? lA / (lA + lB) : 0.5;
        X = {A0.x + s * (B1.x - A0.x), A0.y + s * (B1.y - A0.y)};
    } else {
        const PocketPoint w = {B0.x - A0.x, B0.y - A0.y};
        // For A from (0,0) to (9,0) and B from (10,1) to (10,5), w is (10,1) and s is 10, so X is
        // (10,0): A is lengthened by 1 and B reaches down by 1.
        const double s = Cross(w, v) / Cross(u, v);
        X = {A0.x + s * u.x, A0.y + s * u.y};
    }
    RefitLine(A, a0.t, A0, a1.t, X);
    RefitLine(B, b0.t, X, b1.t, B1);
}

// The line runs from F towards the meeting (unit u); the arc runs from the
// meeting N to G, with unit tangents Tn at N and Tg at G pointing away from
// the meeting.
bool LineArcPoint(const PocketLineGeom* line, const PocketPoint& F, const PocketPoint& u,
                  const PocketArcGeom* arc, const PocketPoint& N, const PocketPoint& G,
                  const PocketPoint& Tn, const PocketPoint& Tg, const PocketPoint& lineEnd,
                  PocketPoint* X, bool* arcOnly)
{
    *arcOnly = false;
    PocketRawHits raw;
    const int n = PocketLineArcHits(line, arc, &raw);
    const bool twice =
        n == 2 && raw.type[0] == PocketHitCrossing && raw.type[1] == PocketHitCrossing;
    PocketPoint cand[2];
    if (std::fabs(Cross(u, Tn)) <= PocketScale || !twice) {
        const double f = Dot(u, Tg);
        const PocketPoint gf = {G.x - F.x, G.y - F.y};
        const double h = Dot(u, gf), j = Dot(Tg, gf);
        // With Tg nearly parallel to the line one of the divisors below would be close to zero, so
        // the line keeps its end and only the arc is moved.
        if (std::fabs(f) >= 1 - PocketScale) {
            *X = lineEnd;
            *arcOnly = true;
            return true;
        }
        // These are the two places where an arc through G with its tangent along Tg can touch the
        // line, found from the chord making equal angles with both tangents. With F (0,0), u
        // (1,0), G (10,5) and Tg (0,1), s1 is 15 and s2 is 5; the point (5,0) gives a quarter
        // circle of radius 5.
        const double s1 = (h + j) / (1 + f), s2 = (h - j) / (1 - f);
        cand[0] = {F.x + s1 * u.x, F.y + s1 * u.y};
        cand[1] = {F.x + s2 * u.x, F.y + s2 * u.y};
    } else {
        cand[0] = raw.pt[0];
        cand[1] = raw.pt[1];
    }
    // Both candidates are valid in themselves; the one closer to the present ends changes the
    // contour less.
    auto cost = [&](const PocketPoint& c) { return Dist(c, N) + Dist(c, lineEnd); };
    *X = cost(cand[0]) <= cost(cand[1]) ? cand[0] : cand[1];
    return true;
}

void MeetLineArc(PocketElement* L, int dirL, PocketElement* R, int dirR, bool lineFirst)
{
    const auto* arc = ArcOf(R);
    if (!arc || arc->point) return;
    PocketParam l0, l1, r0, r1;
    TravelParams(L, dirL, &l0, &l1);
    TravelParams(R, dirR, &r0, &r1);
    // Seen from the meeting: the line's far and near params, the arc's near
    // and far params, with the travel reversed when the arc comes first.
    const PocketParam lFar = lineFirst ? l0 : l1, lNear = lineFirst ? l1 : l0;
    const PocketParam rNear = lineFirst ? r0 : r1, rFar = lineFirst ? r1 : r0;
    const int sense = lineFirst ? 1 : -1;
    const PocketPoint F = At(L, lFar), lineEnd = At(L, lNear);
    // With the arc first, sense turns the tangents round, so that u still points towards the
    // meeting and Tn and Tg away from it.
    PocketPoint u = UnitTangent(L, lFar, dirL * sense);
    const PocketPoint Tn = UnitTangent(R, rNear, dirR * sense);
    const PocketPoint Tg = UnitTangent(R, rFar, dirR * sense);
    PocketPoint X;
    bool arcOnly = false;
    LineArcPoint(static_cast<const PocketLineGeom*>(L->geometry), F, u, arc, At(R, rNear),
                 At(R, rFar), Tn, Tg, lineEnd, &X, &arcOnly);
    if (!arcOnly) RefitLine(L, lFar.t, F, lNear.t, X);
    // The arc's far end is its travel end when the line comes first and its travel start
    // otherwise, hence the negated flag.
    RefitArc(R, dirR, rFar, X, !lineFirst);
}

// Two true crossings give X directly, and tangents that oppose each other give the middle of the
// gap. Otherwise both arcs get new radii so that they touch while the outer ends keep their points
// and tangents.
void MeetArcs(PocketElement* A, int dirA, PocketElement* B, int dirB)
{
    const auto* ga = ArcOf(A);
    const auto* gb = ArcOf(B);
    if (ga->point || gb->point) return;
    PocketParam a0, a1, b0, b1;
    TravelParams(A, dirA, &a0, &a1);
    TravelParams(B, dirB, &b0, &b1);
    const PocketPoint A1 = At(A, a1), B0 = At(B, b0);
    const PocketPoint T1 = UnitTangent(A, a1, dirA), T2 = UnitTangent(B, b0, dirB);
    auto cost = [&](const PocketPoint& c) { return Dist(c, B0) + Dist(c, A1); };
    PocketPoint X;
    PocketRawHits raw;
    const int n = PocketArcArcHits(ga, gb, 0, &raw);
    if (std::fabs(Cross(T1, T2)) > PocketScale && n == 2 && raw.type[0] == PocketHitCrossing &&
        raw.type[1] == PocketHitCrossing) {
        X = cost(raw.pt[0]) <= cost(raw.pt[1]) ? raw.pt[0] : raw.pt[1];
    } else if (Dot(T1, T2) < 0) {
        X = Mid(A1, B0);
    } else {
        const PocketPoint P = At(A, a0), Q = At(B, b1);
        const PocketPoint ta = UnitTangent(A, a0, dirA), tb = UnitTangent(B, b1, dirB);
        PocketPoint na = {-ta.y, ta.x}, nb = {-tb.y, tb.x};
        if (ga->bulge < 0) na = {-na.x, -na.y};
        if (gb->bulge < 0) nb = {-nb.x, -nb.y};
        const PocketPoint c = {Q.x - P.x, Q.y - P.y};
        PocketPoint f = {T1.x + T2.x, T1.y + T2.y};
        PocketNormalize(&f, &f);
        double ra[2], rb[2];
        // The unknowns are the radii of arcs centred at P + ra * na and Q + rb * nb. The first
        // equation sets the distance between the centres to ra + rb, the second sets the line of
        // centres at right angles to the mean tangent f.
        const int k = PocketBlendRadii(1 + Dot(na, nb), Dot(na, c), -Dot(nb, c), -Dot(c, c) / 2,
                                       -Dot(na, f), Dot(nb, f), Dot(c, f), ra, rb);
        PocketPoint cands[2];
        for (int i = 0; i < k; ++i) {
            // The touching point divides the line of centres by the radii: with ra 2 and rb 6 it
            // lies a quarter of the way from the first centre to the second.
            const double s = ra[i] + rb[i];
            cands[i] = {(rb[i] * (P.x + ra[i] * na.x) + ra[i] * (Q.x + rb[i] * nb.x)) / s,
                        (rb[i] * (P.y + ra[i] * na.y) + ra[i] * (Q.y + rb[i] * nb.y)) / s};
        }
        if (k == 2) {
            X = cost(cands[0]) <= cost(cands[1]) ? cands[0] : cands[1];
        } else if (k == 1) {
            const PocketPoint m = Mid(A1, B0);
            X = cost(cands[0]) <= cost(m) ? cands[0] : m;
        } else {
            // Onto the circle of the larger arc.
            const PocketArcGeom* big =
                PocketArcComputeRadius(ga) >= PocketArcComputeRadius(gb) ? ga : gb;
            PocketPoint centre;
            const PocketPoint m = Mid(A1, B0);
            X = m;
            if (PocketArcComputeCentre(big, &centre)) {
                const double r = PocketArcComputeRadius(big);
                const double d = Dist(m, centre);
                if (d > 0.0) {
                    X = {centre.x + r * (m.x - centre.x) / d, centre.y + r * (m.y - centre.y) / d};
                }
            }
        }
    }
    // X and all the end points were worked out before this, since the first refit already replaces
    // geometry that they depend on.
    RefitArc(A, dirA, a0, X, true);
    RefitArc(B, dirB, b1, X, false);
}

}  // namespace

// Solves a*x*y + b*x + c*y + d = 0 together with e*x + f*y + g = 0 and answers the number of pairs
// kept, at most 2. For x*y = 6 and x + y = 5 the pairs are (3,2) and (2,3). With e and f both near
// zero the second equation fixes nothing, and the answer is 0.
int PocketBlendRadii(double a, double b, double c, double d, double e, double f, double g,
                     double xs[2], double ys[2])
{
    if (std::fabs(e) <= PocketScale && std::fabs(f) <= PocketScale) return 0;
    double roots[2];
    int mult[2];
    int n = 0;
    double cx[2], cy[2];
    // The unknown with the larger factor in the linear equation is eliminated, which keeps the
    // division away from a small number.
    if (std::fabs(e) < std::fabs(f)) {
        const int k =
            PocketSolveQuadratic(a * e, a * g - b * f + c * e, c * g - d * f, roots, mult);
        for (int i = 0; i < k && i < 2; ++i) {
            cx[n] = roots[i];
            cy[n] = -(g + e * roots[i]) / f;
            ++n;
        }
    } else {
        const int k =
            PocketSolveQuadratic(a * f, a * g + b * f - c * e, b * g - d * e, roots, mult);
        for (int i = 0; i < k && i < 2; ++i) {
            cy[n] = roots[i];
            cx[n] = -(g + f * roots[i]) / e;
            ++n;
        }
    }
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(cx[i]) || !std::isfinite(cy[i])) continue;
        // The results are radii: negative ones are dropped, and so are pairs where both are
        // practically zero, as MeetArcs divides by their sum.
        if (cx[i] < -PocketScale || cy[i] < -PocketScale) continue;
        if (cx[i] < PocketScale && cy[i] < PocketScale) continue;
        xs[kept] = cx[i];
        ys[kept] = cy[i];
        ++kept;
    }
    return kept;
}

// Only lines and arcs are handled, and other kinds pass unchanged. An arc followed by a line goes
// to the same function as the reverse, with the arguments swapped and lineFirst false.
void PocketMeetElements(PocketElement* a, int dirA, PocketElement* b, int dirB)
{
    if (!a || !b || !a->geometry || !b->geometry || a == b) return;
    const bool la = a->kind == PocketKindLine, lb = b->kind == PocketKindLine;
    const bool aa = a->kind == PocketKindArc, ab = b->kind == PocketKindArc;
    if (la && lb) {
        MeetLines(a, dirA, b, dirB);
    } else if (la && ab) {
        MeetLineArc(a, dirA, b, dirB, true);
    } else if (aa && lb) {
        MeetLineArc(b, dirB, a, dirA, false);
    } else if (aa && ab) {
        MeetArcs(a, dirA, b, dirB);
    }
}

// The gap is measured before the ends are moved, so the answer tells how far apart they were and
// not what remains.
double PocketMeetEdges(PocketEdge* e1, PocketEdge* e2)
{
    if (!e1 || !e2 || !e1->element || !e2->element) return 0.0;
    PocketPoint end, start;
    if (!PocketElementEnd(e1, &end) || !PocketElementStart(e2, &start)) return 0.0;
    const double gap = Dist(end, start);
    PocketMeetElements(e1->element, e1->direction, e2->element, e2->direction);
    return gap;
}

// Answers the number of points written, which can be 4 when 3 were asked for, so out needs room
// for 4 in either case.
int PocketArcControlPoints(const PocketElement* e, int n, PocketPoint* out)
{
    if (!e || !out || !e->geometry || e->kind != PocketKindArc || (n != 3 && n != 4)) return 0;
    const auto* arc = static_cast<const PocketArcGeom*>(e->geometry);
    const PocketPoint P0 = arc->p0, P3 = arc->p1;
    const double dx = P3.x - P0.x, dy = P3.y - P0.y, w = arc->bulge;
    // From a half circle on, the end tangents no longer cross on the arc's side, and at bulge 1
    // the divisor below would be zero.
    if (n == 3 && std::fabs(w) >= 1 - PocketScale) n = 4;
    out[0] = P0;
    if (n == 3) {
        // The middle point is where the end tangents cross. For (0,0) to (2,0) with bulge 0.4142,
        // a quarter circle, s is -0.5 and the point is (1,-1).
        const double s = -w / (1 - w * w);
        out[1] = {(P0.x + P3.x) / 2 + s * -dy, (P0.y + P3.y) / 2 + s * dx};
        out[2] = P3;
        return 3;
    }
    // The inner points lie on the end tangents, (1 + w * w) / 4 chord lengths from the ends: bulge
    // 1 over (0,0) to (2,0) gives (0,-1) and (2,-1).
    const double c = (1 - w * w) / 4;
    out[1] = {P0.x + c * dx + (w / 2) * dy, P0.y + c * dy + (w / 2) * -dx};
    out[2] = {P3.x - c * dx + (w / 2) * dy, P3.y - c * dy + (w / 2) * -dx};
    out[3] = P3;
    return 4;
}

int PocketCanMerge(const PocketEdge* e1, const PocketEdge* e2, double tol)
{
    if (!e1 || !e2 || !e1->element || !e2->element) return 0;
    if (e1->flags != e2->flags) return 0;
    // Two edges that are both longer than tol stay separate, even when they continue each other
    // exactly.
    if (PocketElementLength(e1->element) > tol && PocketElementLength(e2->element) > tol) return 0;
    const PocketElement* a = e1->element;
    const PocketElement* b = e2->element;
    if (a->kind == PocketKindArc && b->kind == PocketKindArc) {
        const auto* ga = ArcOf(a);
        const auto* gb = ArcOf(b);
        PocketPoint ca, cb;
        if (ga->point || gb->point || !PocketArcComputeCentre(ga, &ca) ||
            !PocketArcComputeCentre(gb, &cb)) {
            return 0;
        }
        if (Dist(ca, cb) >= tol ||
            std::fabs(PocketArcComputeRadius(ga) - PocketArcComputeRadius(gb)) >= tol) {
            return 0;
        }
    } else if (a->kind != PocketKindLine || b->kind != PocketKindLine) {
        return 0;
    }
    PocketPoint end, start, t1, t2;
    if (!PocketEdgeEndPointTangent(e1, &end, &t1) ||
        !PocketEdgeStartPointTangent(e2, &start, &t2)) {
        return 0;
    }
    if (Dist(end, start) >= tol) return 0;
    if (!PocketNormalize(&t1, &t1) || !PocketNormalize(&t2, &t2)) return 0;
    // The sine limit is the tighter one, about 0.01 degrees; the cosine test is needed to refuse
    // edges that turn straight back, whose sine is also zero.
    return 1 - Dot(t1, t2) < 1e-6 && std::fabs(Cross(t1, t2)) < 0.000174532925199433 ? 1 : 0;
}

// Stretches e1 to the end of e2, while e2 stays untouched for the caller to remove. Only the kind
// of e1 is looked at, so PocketCanMerge has to have agreed first.
int PocketMergeEdges(PocketEdge* e1, const PocketEdge* e2)
{
    if (!e1 || !e2 || !e1->element || !e2->element) return 0;
    PocketPoint s, e;
    if (!PocketElementStart(e1, &s) || !PocketElementEnd(e2, &e)) return 0;
    PocketElement* made = nullptr;
    if (e1->element->kind == PocketKindLine) {
        made = PocketNewLine(&s, &e);
    } else {
        // The new arc passes through the middle of the longer edge, which fixes the circle better
        // than the short one could.
        const PocketEdge* longer =
            PocketElementLength(e1->element) >= PocketElementLength(e2->element) ? e1 : e2;
        PocketPoint m;
        if (!PocketElementMidPoint(longer, &m)) return 0;
        made = PocketNewArcThreePoints(&s, &m, &e);
    }
    if (!made) return 0;
    made->tag = e1->element->tag;
    PocketFreeElement(e1->element);
    e1->element = made;
    // The new element was built in order of travel, so the edge runs forward whatever its
    // direction was before.
    e1->direction = 1;
    return 1;
}

// Answers 1 when the element can be dropped. The test may also change an arc, so it is not a mere
// query.
int PocketIsShort(PocketElement* e, double tol)
{
    if (!e || !e->geometry) return 0;
    if (e->kind == PocketKindLine) return PocketElementLength(e) <= tol ? 1 : 0;
    if (e->kind != PocketKindArc) return 0;
    auto* arc = static_cast<PocketArcGeom*>(e->geometry);
    if (arc->point) return 0;
    PocketPoint p0, p1;
    double ws = 0.0;
    if (!PocketArcSpanOf(arc, e->start.t, e->end.t, &p0, &p1, &ws)) return 0;
    const double c = Dist(p0, p1);
    if (c > tol) return 0;
    // A short chord alone is not enough, since an almost full circle has one too; the bulge has to
    // be small as well. The chord times the bulge is twice the arc's height.
    if (c * std::fabs(ws) <= (1 - ws * ws) * PocketEpsilon) return 1;
    if (c * std::fabs(ws) <= 2 * PocketEpsilon) {
        // Nearly straight: the used span becomes a straight arc.
        arc->p0 = p0;
        arc->p1 = p1;
        arc->bulge = 0.0;
        e->start = {0.0, 0};
        e->end = {1.0, 0};
        PocketElementUpdateBox(e);
    }
    return 0;
}

// The loop stops at the last node, so at least one edge is left, and the last edge is not compared
// with the first.
void PocketCleanEdgeList(PocketList* edges, double tol)
{
    if (!edges || edges->count < 2) return;
    PocketNode* node = edges->head;
    while (node && node->next) {
        auto* e = static_cast<PocketEdge*>(node->item);
        auto* next = static_cast<PocketEdge*>(node->next->item);
        if (PocketCanMerge(e, next, tol) && PocketMergeEdges(e, next)) {
            PocketListRemoveNode(edges, node->next);
            PocketFreeEdge(next);
            // The same edge is tried again with its new neighbour, so a run of tiny pieces is
            // taken up one by one.
            continue;
        }
        // The successor is fetched first, because node may be removed below.
        PocketNode* after = node->next;
        if (PocketIsShort(e->element, tol)) {
            PocketListRemoveNode(edges, node);
            PocketFreeEdge(e);
        }
        node = after;
    }
}

double PocketCleanContour(PocketContour* contour, double tol)
{
    if (!contour || (contour->flags & kPocketContourCleaned)) return 0.0;
    // The flag is set before the work, so a second call does nothing and answers 0.0.
    contour->flags |= kPocketContourCleaned;
    if (!contour->edges) return 0.0;
    // Removed edges leave gaps, so thinning has to come before the ends are made to meet.
    PocketCleanEdgeList(contour->edges, tol);
    double largest = 0.0;
    for (PocketNode* n = contour->edges->head; n && n->next; n = n->next) {
        const double gap = PocketMeetEdges(static_cast<PocketEdge*>(n->item),
                                           static_cast<PocketEdge*>(n->next->item));
        if (gap > largest) largest = gap;
    }
    if (contour->edges->count > 1) {
        auto* last = static_cast<PocketEdge*>(contour->edges->tail->item);
        auto* first = static_cast<PocketEdge*>(contour->edges->head->item);
        PocketPoint end, start;
        // Neighbours inside the list are joined whatever their gap, but the seam only within tol,
        // so an open contour is not pulled shut.
        if (PocketElementEnd(last, &end) && PocketElementStart(first, &start) &&
            Dist(end, start) <= tol) {
            const double gap = PocketMeetEdges(last, first);
            if (gap > largest) largest = gap;
        }
    }
    PocketContourUpdateClosed(contour);
    return largest;
}

// Answers 1 when loose has been used up. On 0 the edges placed so far are in out and the rest is
// still in loose. The first edge keeps its direction and sets that of the whole chain.
int PocketChainEdges(PocketList* loose, PocketList* out, double tol)
{
    if (!loose || !out) return 0;
    if (tol < PocketEpsilon) tol = PocketEpsilon;
    if (loose->count == 0) return 1;
    auto* first = static_cast<PocketEdge*>(PocketListRemoveHead(loose));
    if (!PocketListAppend(out, first)) {
        PocketListAdd(loose, first, 1);
        return 0;
    }
    PocketPoint S, E;
    PocketElementStart(first, &S);
    PocketElementEnd(first, &E);
    while (loose->count > 0) {
        PocketNode* bestNode = nullptr;
        int code = -1;
        double best = 0.0;
        for (PocketNode* n = loose->head; n; n = n->next) {
            const auto* e = static_cast<const PocketEdge*>(n->item);
            PocketPoint s, t;
            if (!PocketElementStart(e, &s) || !PocketElementEnd(e, &t)) continue;
            const double d[4] = {Dist(E, s), Dist(E, t), Dist(S, s), Dist(S, t)};
            // Codes 10 and 11 join at the tail, 0 and 1 at the head; 11 and 0 mean that the edge
            // has to be turned round.
            const int codes[4] = {10, 11, 0, 1};
            for (int i = 0; i < 4; ++i) {
                if (!bestNode || d[i] < best) {
                    bestNode = n;
                    best = d[i];
                    code = codes[i];
                }
            }
        }
        if (!bestNode || best > tol) return 0;
        auto* e = static_cast<PocketEdge*>(bestNode->item);
        PocketPoint s, t;
        PocketElementStart(e, &s);
        PocketElementEnd(e, &t);
        const bool atTail = code == 10 || code == 11;
        // The edge is added to out before it leaves loose, so a failed add does not lose it.
        if (!PocketListAdd(out, e, atTail ? 0 : 1)) return 0;
        PocketListRemoveNode(loose, bestNode);
        if (code == 11 || code == 0) e->direction = -e->direction;
        // s and t were read before the turn, so a turned edge at the tail hands over its old start
        // as the new end.
        if (code == 10) E = t;
        if (code == 11) E = s;
        if (code == 1) S = s;
        if (code == 0) S = t;
    }
    return 1;
}

// Ends within tol are not enough to close the contour: its last and first edges must also have a
// common point. An empty contour counts as closed, while a single edge that is not closed already
// answers 0.
int PocketCloseContour(PocketContour* contour, double tol)
{
    if (!contour || !contour->edges || contour->edges->count == 0) return 1;
    if (PocketContourUpdateClosed(contour)) return 1;
    PocketPoint S, E;
    PocketContourStart(contour, &S);
    PocketContourEnd(contour, &E);
    if (Dist(S, E) > tol) {
        contour->closed = 0;
        return 0;
    }
    auto* L = PocketContourLastEdge(contour);
    auto* F = PocketContourFirstEdge(contour);
    PocketList* hits = PocketNewList();
    bool hit = false;
    if (hits && L != F && PocketElementIntersect(L->element, F->element, hits) > 0) {
        PocketParam lFrom, lTo, fFrom, fTo;
        TravelParams(L->element, L->direction, &lFrom, &lTo);
        TravelParams(F->element, F->direction, &fFrom, &fTo);
        const PocketHit* best = nullptr;
        double bestCost = 0.0;
        for (PocketNode* n = hits->head; n; n = n->next) {
            const auto* h = static_cast<const PocketHit*>(n->item);
            // Among several hits the one nearest in parameter to the seam wins. With the last edge
            // ending at 1 and the first starting at 0, a hit at 0.98 and 0.05 costs 0.07, one at
            // 0.1 and 0.9 costs 1.8.
            const double cost = std::fabs(fFrom.t - h->t2.t) + std::fabs(lTo.t - h->t1.t);
            if (!best || cost < bestCost) {
                best = h;
                bestCost = cost;
            }
        }
        hit = best != nullptr;
        if (best && Dist(best->int_pt, S) <= tol && Dist(best->int_pt, E) <= tol) {
            const PocketParam lAt = best->t1, fAt = best->t2;
            // The last edge now ends and the first begins at the common point, which cuts off the
            // small overhangs beyond it.
            PocketEdgeSetParams(L, &lFrom, &lAt);
            PocketEdgeSetParams(F, &fAt, &fTo);
        }
    }
    PocketFreeList(hits, PocketFreeHit);
    contour->closed = hit ? 1 : 0;
    return hit ? 1 : 0;
}

}  // namespace tessarina
