// Fillet solver: Newton steps move both contact parameters until the target
// centre lies on both normals at distance r.
#include "older/pocket/PocketFillet.h"

#include <cmath>

#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// Finds the circle of radius r that touches two elements, starting from a parameter on each or, at
// the corner entry point, from the elements alone. The corner routine works out start parameters
// and hands them to PocketFillet, which runs the solver on copies. Each solver round builds one
// target centre from both contact frames and then moves both contacts toward it, so a frame must
// match its parameter when a round begins. A solve that fails returns 0 and leaves the caller's
// parameters as they were.
constexpr int kIterations = 20;
constexpr double kMaxStep = 0.2;

// Fills the frame only on success, so a failed evaluation leaves the caller's old frame intact.
bool Evaluate(const PocketElement* e, const PocketParam* param, PocketFilletFrame* f)
{
    PocketPoint d[3];
    if (!PocketElementDerivatives(e, param, 2, d)) return false;
    *f = {d[0], d[1], d[2]};
    return true;
}

// Corner points have no second derivative to steer by.
bool Solvable(const PocketElement* e)
{
    return e && e->kind != PocketKindCorner;
}

PocketParam ParamAt(const PocketElement* e, double t)
{
    PocketParam p = {t, 0};
    PocketElementNormalizeParam(e, &p);
    return p;
}

}  // namespace

// The line meant here is the normal at f->p, so the distance is the part of w along the tangent.
// With p (0,0), d (2,0) and x (3,4) it is 6 / 2 = 3. Without a tangent the plain distance to p
// stands in.
double PocketDistanceToLine(const PocketPoint* x, const PocketFilletFrame* f)
{
    if (!x || !f) return 0.0;
    const PocketPoint w = {x->x - f->p.x, x->y - f->p.y};
    const double len = PocketVectorLength(&f->d);
    if (!(len > 0.0)) return PocketVectorLength(&w);
    return std::fabs(PocketVectorDot(&w, &f->d) / len);
}

double PocketFilletError(const PocketPoint* x, const PocketFilletFrame* f1,
                         const PocketFilletFrame* f2)
{
    const double a = PocketDistanceToLine(x, f1), b = PocketDistanceToLine(x, f2);
    if (a <= PocketEpsilon && b <= PocketEpsilon) return 0.0;
    return std::hypot(a, b);
}

int PocketCircleCentreTangent(const PocketPoint* p, const PocketPoint* t, const PocketPoint* q,
                              PocketPoint* centre)
{
    if (!p || !t || !q || !centre) return 0;
    if (PocketPointsEqual(p, q) || PocketVectorIsZero(t)) return 0;
    const PocketPoint v = {q->x - p->x, q->y - p->y};
    const double vv = PocketVectorLengthSquared(&v), tt = PocketVectorLengthSquared(t);
    const double vt = PocketVectorDot(&v, t);
    // The bracket equals the squared cross product of v and t, so this rejects a q on the tangent
    // line before s divides by that cross product.
    if (std::fabs(2.0 * (vv * tt - vt * vt)) <= PocketScale) return 0;
    // On the normal at p, equally far from p and q.
    const double s = vv / (2.0 * PocketVectorCross(t, &v));
    *centre = {p->x - s * t->y, p->y + s * t->x};
    return 1;
}

int PocketCircleCentreTangentOf(const PocketPoint* p, const PocketPoint* t, const PocketPoint* q,
                                PocketPoint* centre)
{
    return PocketCircleCentreTangent(p, t, q, centre);
}

double PocketWrapParam(const PocketElement* e, double t)
{
    if (!e || !PocketElementIsClosed(e)) return t;
    const double span = e->end.t - e->start.t;
    if (t < e->start.t) return t + span;
    if (t > e->end.t) return t - span;
    return t;
}

// A zero curve flag means this contact is held still, and it counts as converged. On -1 neither
// param nor frame has changed.
int PocketFilletStep(const PocketElement* e, PocketParam* param, int curve,
                     const PocketPoint* target, PocketFilletFrame* frame)
{
    if (!curve) return 1;
    if (!e || !param || !target || !frame) return -1;
    const PocketPoint w = {frame->p.x - target->x, frame->p.y - target->y};
    const PocketPoint d = frame->d;
    const double b = PocketVectorDot(&w, &d);
    // Newton step on w.d = 0, the condition for the target to lie on the normal. On a line from
    // (0,0) to (10,0) at t 0.3 with target (5,2), b is -20 and the denominator 100, so the step is
    // 0.2 and t becomes 0.5.
    double step = -b / (PocketVectorDot(&d, &d) + PocketVectorDot(&w, &frame->dd));
    // A zero-length element or a vanishing denominator gives no direction.
    if (!std::isfinite(step)) return -1;
    // Clamping has to follow the finite test, because fmin and fmax drop a NaN and would turn it
    // into a full step.
    step = std::fmax(-kMaxStep, std::fmin(kMaxStep, step));
    const double before = param->t;
    const PocketParam next = ParamAt(e, PocketWrapParam(e, before + step));
    PocketFilletFrame f;
    if (!Evaluate(e, &next, &f)) return -1;
    *frame = f;
    *param = next;
    const double scale = (std::fabs(d.x) + std::fabs(d.y)) * (std::fabs(w.x) + std::fabs(w.y));
    const double residual = scale > 0.0 ? std::fabs(b) / scale : 0.0;
    // The residual belongs to the point before the move, so both a tiny move and a right angle at
    // the old point are needed. A step across the seam differs by almost a span and so asks for
    // another round.
    return std::fabs(before - next.t) <= PocketFineTolerance && residual <= PocketScale ? 1 : 0;
}

// The output pointers may be null and are written only on success. Both curve flags must be set
// here.
int PocketFilletSolve(const PocketElement* e1, const PocketParam* param1, int curve1,
                      const PocketElement* e2, const PocketParam* param2, int curve2, double r,
                      PocketPoint* point1, PocketParam* out1, PocketPoint* point2,
                      PocketParam* out2, PocketPoint* centre)
{
    if (!curve1 || !curve2 || !Solvable(e1) || !Solvable(e2) || !param1 || !param2) return 0;
    if (!(r > 0.0) || !std::isfinite(r)) return 0;
    PocketParam q1 = *param1, q2 = *param2;
    PocketFilletFrame f1, f2;
    if (!Evaluate(e1, &q1, &f1) || !Evaluate(e2, &q2, &f2)) return 0;

    if (PocketPointsEqual(&f1.p, &f2.p)) {
        // A corner: both params at element ends, moved in by the tangent length.
        const PocketElement* es[2] = {e1, e2};
        PocketParam* qs[2] = {&q1, &q2};
        PocketPoint dirs[2] = {f1.d, f2.d};
        double signs[2];
        for (int i = 0; i < 2; ++i) {
            // Directions must point into the elements, so a tangent at an end is reversed and its
            // sign makes the later parameter move go backward.
            if (std::fabs(qs[i]->t - es[i]->end.t) <= PocketScale) {
                PocketVectorNegate(&dirs[i], &dirs[i]);
                signs[i] = -1.0;
            } else if (std::fabs(qs[i]->t - es[i]->start.t) <= PocketScale) {
                signs[i] = 1.0;
            } else {
                return 0;
            }
        }
        const double l1 = PocketVectorLength(&dirs[0]), l2 = PocketVectorLength(&dirs[1]);
        if (!(l1 > 0.0) || !(l2 > 0.0)) return 0;
        const double c = PocketVectorDot(&dirs[0], &dirs[1]) / (l1 * l2);
        if (std::fabs(1.0 - c) <= PocketScale) return 0;
        // This is r times the cotangent of half the angle between the directions: at a right angle
        // c is 0 and s equals r. Dividing by l1 or l2 below turns the length into a parameter
        // change.
        const double s = r * std::sqrt((1.0 + c) / (1.0 - c));
        q1 = ParamAt(e1, q1.t + signs[0] * s / l1);
        q2 = ParamAt(e2, q2.t + signs[1] * s / l2);
        if (!Evaluate(e1, &q1, &f1) || !Evaluate(e2, &q2, &f2)) return 0;
    }

    for (int iteration = 0; iteration < kIterations; ++iteration) {
        const PocketPoint c = {f2.p.x - f1.p.x, f2.p.y - f1.p.y};
        const PocketPoint d = {c.x / r, c.y / r};
        if (std::fabs(d.x) <= PocketScale && std::fabs(d.y) <= PocketScale) return 0;
        // The squared distance from chord middle to centre, in units of the squared chord.
        // Contacts 6 apart with r 5 give 25/36 - 0.25 = 0.444, so h is 0.667 and the centre lies 4
        // off the chord.
        const double o = 1.0 / PocketVectorDot(&d, &d) - 0.25;
        PocketPoint target;
        if (std::fabs(o) <= PocketScale) {
            // A diameter apart: aim at the centre the two tangents suggest.
            PocketPoint a, b;
            const bool hasA = PocketCircleCentreTangent(&f1.p, &f1.d, &f2.p, &a);
            const bool hasB = PocketCircleCentreTangent(&f2.p, &f2.d, &f1.p, &b);
            if (hasA && hasB) {
                PocketMidPoint(&a, &b, &target);
            } else if (hasA || hasB) {
                target = hasA ? a : b;
            } else {
                PocketMidPoint(&f1.p, &f2.p, &target);
            }
            if (PocketFilletStep(e1, &q1, curve1, &target, &f1) < 0 ||
                PocketFilletStep(e2, &q2, curve2, &target, &f2) < 0) {
                return 0;
            }
            if (point1) *point1 = f1.p;
            if (point2) *point2 = f2.p;
            if (out1) *out1 = q1;
            if (out2) *out2 = q2;
            if (centre) PocketMidPoint(&f1.p, &f2.p, centre);
            return 1;
        }
        if (o < 0.0) {
            // More than 2r apart: the point r from both tangent lines on the
            // sides that face the other contact.
            PocketPoint u1, u2;
            if (!PocketNormalize(&f1.d, &u1) || !PocketNormalize(&f2.d, &u2)) return 0;
            const double J = PocketVectorDot(&u1, &u2), K = PocketVectorCross(&u1, &u2);
            if (std::fabs(K) <= PocketScale) return 0;
            const double m1 = u1.y * c.x - u1.x * c.y, m2 = u2.y * c.x - u2.x * c.y;
            // R and Q are signed offsets to the left of each tangent. With tangents (1,0) at (0,0)
            // and (0,1) at (10,10) and r 1, R and Q are 1, S is 9 and the target is (9,1).
            const double R = m1 > 0.0 ? -r : r;
            const double Q = m2 > 0.0 ? r : -r;
            const double S = (m2 + R * J - Q) / K;
            target = {f1.p.x + S * u1.x - R * u1.y, f1.p.y + S * u1.y + R * u1.x};
        } else {
            const double h = std::sqrt(o);
            const PocketPoint m = {(f1.p.x + f2.p.x) / 2.0, (f1.p.y + f2.p.y) / 2.0};
            const PocketPoint a = {m.x + h * c.y, m.y - h * c.x};
            const PocketPoint b = {m.x - h * c.y, m.y + h * c.x};
            // Both candidates are r from both contacts; the one nearer the two normals fits the
            // tangents better.
            target = PocketFilletError(&a, &f1, &f2) < PocketFilletError(&b, &f1, &f2) ? a : b;
        }
        // Both steps aim at the same target, and both have to report convergence in the same
        // round.
        const int s1 = PocketFilletStep(e1, &q1, curve1, &target, &f1);
        const int s2 = PocketFilletStep(e2, &q2, curve2, &target, &f2);
        if (s1 < 0 || s2 < 0) return 0;
        if (s1 == 1 && s2 == 1) {
            if (point1) *point1 = f1.p;
            if (point2) *point2 = f2.p;
            if (out1) *out1 = q1;
            if (out2) *out2 = q2;
            if (centre) *centre = target;
            return 1;
        }
    }
    return 0;
}

int PocketFillet(const PocketElement* e1, PocketParam* param1, const PocketElement* e2,
                 PocketParam* param2, double r, PocketPoint* point1, PocketPoint* point2,
                 PocketPoint* centre)
{
    if (!param1 || !param2) return 0;
    // Separate results keep the caller's start parameters unchanged when the solve fails.
    PocketParam q1, q2;
    if (!PocketFilletSolve(e1, param1, 1, e2, param2, 1, r, point1, &q1, point2, &q2, centre)) {
        return 0;
    }
    *param1 = q1;
    *param2 = q2;
    return 1;
}

int PocketFilletAtCorner(const PocketElement* e1, const PocketElement* e2, double r,
                         PocketParam* param1, PocketParam* param2, PocketPoint* point1,
                         PocketPoint* point2, PocketPoint* centre)
{
    if (!Solvable(e1) || !Solvable(e2)) return 0;
    PocketPoint ends[2][2];
    if (!PocketElementStartPoint(e1, &ends[0][0]) || !PocketElementEndPoint(e1, &ends[0][1]) ||
        !PocketElementStartPoint(e2, &ends[1][0]) || !PocketElementEndPoint(e2, &ends[1][1])) {
        return 0;
    }
    // (start, start), (end, start), (start, end), (end, end); a later pair
    // wins only when strictly closer.
    int at1 = 0, at2 = 0;
    // A negative best marks that no pair has been measured yet.
    double best = -1.0;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const double d = PocketDistanceSquared(&ends[0][i], &ends[1][j]);
            if (best < 0.0 || d < best) {
                best = d;
                at1 = i;
                at2 = j;
            }
        }
    }
    PocketParam q1 = at1 ? e1->end : e1->start;
    PocketParam q2 = at2 ? e2->end : e2->start;
    PocketPoint t1, t2;
    if (!PocketElementTangentAt(e1, &q1, &t1) || !PocketElementTangentAt(e2, &q2, &t2)) return 0;
    if (at1) PocketVectorNegate(&t1, &t1);
    if (at2) PocketVectorNegate(&t2, &t2);
    const PocketPoint c = {ends[1][at2].x - ends[0][at1].x, ends[1][at2].y - ends[0][at1].y};
    const double l1 = PocketVectorLength(&t1), l2 = PocketVectorLength(&t2);
    const double k = PocketVectorCross(&t1, &t2);
    // The test is relative to the tangent lengths and also catches a zero tangent, before the
    // divisions by l1, l2 and k.
    if (std::fabs(k) <= PocketScale * l1 * l2) return 0;
    double B = (l1 * l2 - PocketVectorDot(&t1, &t2)) * r;
    if (k < 0.0) B = -B;
    const double d1 = (PocketVectorCross(&c, &t2) + B / l1) / k;
    const double d2 = (PocketVectorCross(&c, &t1) + B / l2) / k;
    // A tangent at an end was reversed, so moving into that element lowers its parameter.
    q1 = ParamAt(e1, q1.t + (at1 ? -d1 : d1));
    q2 = ParamAt(e2, q2.t + (at2 ? -d2 : d2));
    if (!PocketFillet(e1, &q1, e2, &q2, r, point1, point2, centre)) return 0;
    if (param1) *param1 = q1;
    if (param2) *param2 = q2;
    return 1;
}

}  // namespace tessarina
