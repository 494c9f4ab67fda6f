// Arc construction, arc offset and the polynomial root finders.
#include <cmath>
#include <utility>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The multiplicity array is optional in the solvers. Clearing it first means that an early return
// with no roots still leaves zeros instead of old counts.
void ClearMult(int* mult, int n)
{
    if (mult) {
        for (int i = 0; i < n; ++i) mult[i] = 0;
    }
}

void SetMult(int* mult, int i, int value)
{
    if (mult) mult[i] = value;
}

// Common exit for refused geometry. The bulge is zeroed so the record does not keep a stale curve,
// but the ends may be old or already overwritten, so only the null return tells the caller that
// nothing was built.
PocketArcGeom* Fail(PocketArcGeom* out)
{
    if (out) out->bulge = 0.0;
    return nullptr;
}

// Takes a pool record for a builder into a given record; gives it back when
// the geometry fails.
template <typename Build>
PocketArcGeom* FromPool(unsigned char flag, Build build)
{
    PocketArcGeom* arc = PocketAllocArc();
    if (!arc) return nullptr;
    // The flag is set before the builder runs, so a builder that decides it for itself, such as
    // PocketCircleHalf, has the last word.
    arc->point = flag;
    if (!build(arc)) {
        // On failure the record goes back to the pool here, so callers own a record only when they
        // receive a non-null pointer.
        PocketFreeArc(arc);
        return nullptr;
    }
    return arc;
}

}  // namespace

// ---- root finders ---------------------------------------------------------------------------

int PocketSolveLinear(double a, double b, double* root, int* mult)
{
    ClearMult(mult, 1);
    // With no slope left, a zero constant means that every value is a solution, reported as -1,
    // while any other constant means none, reported as 0. Callers must not treat -1 as a root
    // count.
    if (std::fabs(a) <= PocketEpsilon) return std::fabs(b) <= PocketEpsilon ? -1 : 0;
    if (root) *root = -b / a;
    SetMult(mult, 0, 1);
    return 1;
}

// Solves a x^2 + b x + c = 0 and returns the number of distinct roots in ascending order, or -1
// when all coefficients vanish. A double root is returned once with multiplicity 2.
int PocketSolveQuadratic(double a, double b, double c, double roots[2], int mult[2])
{
    ClearMult(mult, 2);
    if (!roots) return 0;
    const double s = std::fabs(a) + std::fabs(b) + std::fabs(c);
    if (std::fabs(s) <= PocketEpsilon) return -1;
    // Dividing by the coefficient sum leaves the roots unchanged and makes the tolerances below
    // relative to the size of the equation.
    a /= s;
    b /= s;
    c /= s;
    if (std::fabs(a) <= PocketScale) return PocketSolveLinear(b, c, &roots[0], mult);
    // Without a linear term the roots are symmetric about zero. For x^2 - 4 the scaled
    // coefficients are 0.2, 0 and -0.8, which gives -2 and 2.
    if (std::fabs(b) <= PocketScale) {
        if (std::fabs(c) <= PocketScale) {
            roots[0] = 0.0;
            SetMult(mult, 0, 2);
            return 1;
        }
        // Equal signs would put a negative number under the root. The zero case of c has already
        // been dealt with above.
        if ((c > 0.0) == (a > 0.0)) return 0;
        const double r = std::sqrt(-c / a);
        roots[0] = -r;
        roots[1] = r;
        SetMult(mult, 0, 1);
        SetMult(mult, 1, 1);
        return 2;
    }
    const double h = b / 2.0, D = h * h - a * c;
    // This has to come before the sign test: a discriminant that rounding pushed slightly below
    // zero still counts as a touching double root instead of no root. D is a quarter of the usual
    // discriminant because h is half of b.
    if (std::fabs(a) * 0.5 * PocketScale > std::fabs(D)) {
        roots[0] = -h / a;
        SetMult(mult, 0, 2);
        return 1;
    }
    if (D < 0.0) return 0;
    const double w = std::sqrt(D);
    double r0 = (-h - w) / a, r1 = (-h + w) / a;
    // Dividing by a negative a reverses the order of the two values, so they are sorted again.
    if (r0 > r1) std::swap(r0, r1);
    roots[0] = r0;
    roots[1] = r1;
    SetMult(mult, 0, 1);
    SetMult(mult, 1, 1);
    return 2;
}

// Variant for callers that prefer a nearest answer to none. The tolerances here act on the raw
// coefficients, which are not scaled first.
int PocketSolveQuadraticClamped(double a, double b, double c, double roots[2])
{
    if (!roots) return 0;
    if (std::fabs(a) + std::fabs(b) + std::fabs(c) <= PocketEpsilon) return -1;
    if (std::fabs(a) <= PocketEpsilon) return PocketSolveLinear(b, c, &roots[0], nullptr);
    const double h = b / 2.0, D = h * h - a * c;
    // A negative discriminant is treated as zero, so both results land on the vertex and the count
    // is still 2. For x^2 + 1 both roots come out as 0.
    const double w = D > 0.0 ? std::sqrt(D) : 0.0;
    double r0 = (-h - w) / a, r1 = (-h + w) / a;
    if (r0 > r1) std::swap(r0, r1);
    roots[0] = r0;
    roots[1] = r1;
    return 2;
}

// Finds the roots of a(1-t)^2 + 2b t(1-t) + c t^2. The roots are not limited to 0..1. Vanishing
// end coefficients are handled apart, so that a root at an end comes out as exactly 0 or 1 rather
// than with rounding error.
int PocketBernsteinRoots(double a, double b, double c, double roots[2], int mult[2])
{
    ClearMult(mult, 2);
    if (!roots) return 0;
    const double s = std::fabs(a) + std::fabs(b) + std::fabs(c);
    if (std::fabs(s) <= PocketEpsilon) return -1;
    a /= s;
    b /= s;
    c /= s;
    const double z = 10.0 * PocketScale;
    auto two = [&](double r0, double r1) {
        if (r0 > r1) std::swap(r0, r1);
        roots[0] = r0;
        roots[1] = r1;
        SetMult(mult, 0, 1);
        SetMult(mult, 1, 1);
        return 2;
    };
    // With a gone, t factors out and leaves 2b(1-t) + c t. If b is gone too, only c t^2 remains
    // and the root at 0 is double.
    if (std::fabs(a) <= z) {
        if (std::fabs(b) <= z) {
            roots[0] = 0.0;
            SetMult(mult, 0, 2);
            return 1;
        }
        const double e = 2.0 * b - c;
        if (std::fabs(e) <= z) {
            roots[0] = 0.0;
            SetMult(mult, 0, 1);
            return 1;
        }
        // Second factor solved for t: with a = 0, b = 1, c = -2 this gives 2 / 4 = 0.5.
        return two(0.0, 2.0 * b / e);
    }
    // Mirror case of the one above: (1-t) factors out and leaves a(1-t) + 2b t, whose root is a /
    // (a - 2b).
    if (std::fabs(c) <= z) {
        if (std::fabs(b) <= z) {
            roots[0] = 1.0;
            SetMult(mult, 0, 2);
            return 1;
        }
        const double e = a - 2.0 * b;
        if (std::fabs(e) <= z) {
            roots[0] = 1.0;
            SetMult(mult, 0, 1);
            return 1;
        }
        return two(a / e, 1.0);
    }
    // Neither end is a root here, so the form is expanded into ordinary powers of t.
    return PocketSolveQuadratic(a - 2.0 * b + c, 2.0 * (b - a), a, roots, mult);
}

int PocketRationalStationary(double a, double b, double c, double d, double e, double f,
                             double roots[2], int mult[2])
{
    const double s1 = std::fabs(a) + std::fabs(b) + std::fabs(c);
    const double s2 = std::fabs(d) + std::fabs(e) + std::fabs(f);
    // Numerator and denominator are scaled separately. That changes the ratio only by a constant
    // factor and does not move its stationary points.
    if (s1 > 0.0) {
        a /= s1;
        b /= s1;
        c /= s1;
    }
    if (s2 > 0.0) {
        d /= s2;
        e /= s2;
        f /= s2;
    }
    // These are the coefficients of the derivative's numerator with the sign reversed, which keeps
    // the same roots; the cubic terms cancel. A constant ratio makes them all vanish and returns
    // -1.
    return PocketSolveQuadratic(b * d - a * e, 2.0 * (c * d - a * f), c * e - b * f, roots, mult);
}

int PocketRationalMin(double a, double b, double c, double d, double e, double f, double* t)
{
    double roots[2];
    // A count of -1 or 0 skips the loop, so a constant ratio reports nothing found. The interval
    // ends are not evaluated either, and a caller wanting the minimum over 0..1 has to compare
    // them itself.
    const int n = PocketRationalStationary(a, b, c, d, e, f, roots, nullptr);
    bool found = false;
    double best = 0.0;
    for (int i = 0; i < n; ++i) {
        const double r = roots[i];
        // Roots just outside the interval are accepted within the tolerance and are not clamped,
        // so *t can lie slightly below 0 or above 1.
        if (r < -PocketScale || r > 1.0 + PocketScale) continue;
        const double den = f + r * (e + d * r);
        if (den == 0.0) continue;
        const double value = (c + r * (b + a * r)) / den;
        // Candidates are compared by value, without a second-derivative test, so a lone stationary
        // maximum is also returned. For (t^2 - t + 1) / 1 the only candidate is t = 0.5 with value
        // 0.75.
        if (!found || value < best) {
            best = value;
            found = true;
            if (t) *t = r;
        }
    }
    return found ? 1 : 0;
}

void PocketMinMax(double a, double b, double* lower, double* upper)
{
    if (lower) *lower = a < b ? a : b;
    if (upper) *upper = a < b ? b : a;
}

void PocketSwapDoubles(double* a, double* b, int n)
{
    if (!a || !b) return;
    for (int i = 0; i < n; ++i) std::swap(a[i], b[i]);
}

// Tangent of half the angle of the vector (x, y), found without trigonometric calls: (0, 1) stands
// at 90 degrees and gives (1 - 0) / 1 = 1. The length of the vector cancels out.
double PocketHalfAngleTan(double x, double y)
{
    // This avoids dividing by zero. It also answers 0 when x is negative, so a result of 0 does
    // not tell forwards from backwards.
    if (std::fabs(y) <= PocketEpsilon) return 0.0;
    const double r = std::sqrt(x * x + y * y);
    if (r <= PocketEpsilon) return 1.0;
    return (r - x) / y;
}

// ---- arc queries ------------------------------------------------------------------------------

double PocketArcSagitta(const PocketArcGeom* arc)
{
    if (!arc) return 0.0;
    // The arc's height over its chord is half the chord times the bulge: a half circle of radius 1
    // has chord 2 and bulge 1, hence height 1.
    return PocketDistance(&arc->p0, &arc->p1) / 2.0 * std::fabs(arc->bulge);
}

int PocketArcBulgeVector(const PocketArcGeom* arc, PocketPoint* out)
{
    if (!arc || !out) return 0;
    const PocketPoint n = {arc->p0.y - arc->p1.y, arc->p1.x - arc->p0.x};
    if (!PocketNormalize(&n, out)) return 0;
    // The normal points left of the chord, but a counter-clockwise arc swells to the right, hence
    // the minus sign.
    PocketVectorScale(out, -arc->bulge, out);
    return 1;
}

int PocketArcGetSpan(const PocketArcGeom* arc, PocketPoint* start, PocketPoint* end, double* bulge)
{
    if (!arc) return 0;
    if (start) *start = arc->p0;
    if (end) *end = arc->p1;
    if (bulge) *bulge = arc->bulge;
    return 1;
}

double PocketArcBulgeOf(const PocketArcGeom* arc)
{
    return arc ? arc->bulge : 0.0;
}

int PocketArcIsPoint(const PocketArcGeom* arc)
{
    return arc ? arc->point : 0;
}

int PocketArcGeomCurvature(const PocketArcGeom* arc, double* out)
{
    if (!arc || arc->point || !out) return 0;
    *out = PocketArcCurvature(arc);
    return 1;
}

// ---- builders into a given record
// ------------------------------------------------------------------

PocketArcGeom* PocketArcGeomFromAngles(const PocketPoint* centre, double r, double a, double s,
                                       int sense, PocketArcGeom* out)
{
    if (!centre || !out) return nullptr;
    // Only the value 1 means counter-clockwise; any other sense runs clockwise. The sweep itself
    // is given as a positive amount and must stay clear of a full turn, where the tangent below
    // has no finite value.
    const double e = sense == 1 ? a + s : a - s;
    out->p0 = {centre->x + r * std::cos(a), centre->y + r * std::sin(a)};
    out->p1 = {centre->x + r * std::cos(e), centre->y + r * std::sin(e)};
    out->bulge = sense == 1 ? std::tan(s / 4.0) : -std::tan(s / 4.0);
    return out;
}

PocketArcGeom* PocketArcGeomThrough(const PocketPoint* start, const PocketPoint* through,
                                    const PocketPoint* end, PocketArcGeom* out)
{
    if (!start || !through || !end || !out) return nullptr;
    const PocketPoint p0 = *start, p1 = *end;
    double u = 0.0, v = 0.0;
    // The through point is expressed in the chord's own frame, u along it and v across it. If the
    // frame cannot be built, the record's ends are left as they were.
    if (!PocketSegmentCoords(&p0, &p1, through, &u, &v)) return Fail(out);
    out->p0 = p0;
    out->p1 = p1;
    if (std::fabs(v) <= PocketScale) {
        out->bulge = 0.0;
        return out;
    }
    // The angle under which the chord is seen from the through point fixes the arc: g and -v are
    // proportional to the cosine and sine of half the included angle, and the quotient below is
    // the tangent of half of that. With u = 0.5 and v = -0.5, g is 0 and the bulge is 0.5 / 0.5 =
    // 1.
    const double g = u * (1.0 - u) - v * v;
    out->bulge = -v / (std::sqrt(g * g + v * v) + g);
    return out;
}

PocketArcGeom* PocketArcGeomStartTangent(const PocketPoint* start, const PocketPoint* tangent,
                                         const PocketPoint* end, PocketArcGeom* out)
{
    if (!start || !tangent || !end || !out) return nullptr;
    const PocketPoint p0 = *start, p1 = *end, t = *tangent;
    out->p0 = p0;
    out->p1 = p1;
    const double cx = p1.x - p0.x, cy = p1.y - p0.y;
    const double e = PocketEpsilon;
    if ((std::fabs(cx) <= e && std::fabs(cy) <= e) ||
        (std::fabs(t.x) <= e && std::fabs(t.y) <= e)) {
        return Fail(out);
    }
    const double tl = std::hypot(t.x, t.y), L = std::hypot(cx, cy);
    const double den = tl * L + (cx * t.x + cy * t.y);
    // A tangent pointing straight back along the chord asks for a full circle.
    if (den <= tl * L * PocketScale) return Fail(out);
    // The angle between start tangent and chord is half the included angle, and sine over one plus
    // cosine halves it again. From (1, 0) to (-1, 0) with tangent (0, 1) this is 2 / 2 = 1, a half
    // circle.
    out->bulge = -(cx * t.y - cy * t.x) / den;
    return out;
}

PocketArcGeom* PocketArcGeomTwoTangents(const PocketPoint* start, const PocketPoint* startTangent,
                                        const PocketPoint* end, const PocketPoint* endTangent,
                                        PocketArcGeom* out)
{
    if (!start || !startTangent || !end || !endTangent || !out) return nullptr;
    const PocketPoint p0 = *start, p1 = *end;
    out->p0 = p0;
    out->p1 = p1;
    const PocketPoint c = {p1.x - p0.x, p1.y - p0.y};
    PocketPoint t1, t2;
    if (PocketVectorIsZero(&c) || !PocketNormalizeL1(startTangent, &t1) ||
        !PocketNormalizeL1(endTangent, &t2)) {
        return Fail(out);
    }
    // On a true arc the turn from start tangent to chord equals the turn from chord to end
    // tangent, and each half-angle tangent is then the bulge.
    const double h1 = PocketHalfAngleTan(PocketVectorDot(&t1, &c), PocketVectorCross(&t1, &c));
    const double h2 = PocketHalfAngleTan(PocketVectorDot(&c, &t2), PocketVectorCross(&c, &t2));
    // A tangent lying along the chord, forwards or backwards, yields 0 and is refused, so a
    // straight run returns null here.
    if (std::fabs(h1) <= PocketScale || std::fabs(h2) <= PocketScale) return Fail(out);
    // Tangents that do not belong to one circle are averaged: 0.5 and 0.3 give 0.4, and the arc
    // then matches neither direction exactly.
    out->bulge = (h1 + h2) / 2.0;
    return out;
}

PocketArcGeom* PocketArcGeomAroundCentre(const PocketPoint* start, const PocketPoint* end,
                                         const PocketPoint* centre, int sense, PocketArcGeom* out)
{
    if (!start || !end || !centre || !out) return nullptr;
    const PocketPoint p = *start, q = *end, c = *centre;
    const PocketPoint a = {p.x - c.x, p.y - c.y}, b = {q.x - c.x, q.y - c.y};
    const double ra = PocketVectorLengthSquared(&a), rb = PocketVectorLengthSquared(&b);
    // The start radius turned by 90 degrees in the travel sense, which is the direction of travel
    // at the start.
    const PocketPoint turned = sense == 1 ? PocketPoint{-a.y, a.x} : PocketPoint{a.y, -a.x};
    // The centre is not equally far from both ends, so no arc around it can meet them. The ends
    // win, and the centre only supplies the start tangent. The comparison is between squared
    // radii.
    if (std::fabs(ra - rb) > PocketEpsilon) {
        PocketPoint t;
        if (!PocketNormalizeL1(&turned, &t)) return Fail(out);
        return PocketArcGeomStartTangent(&p, &t, &q, out);
    }
    const double k = PocketVectorDot(&a, &b);
    PocketPoint middle;
    if (std::fabs(ra + k) > PocketScale * ra) {
        // Scales a + b to the length of the radius, which puts the middle point on the circle: for
        // a = (1, 0) and b = (0, 1), f is about 0.7071 and the point is (0.7071, 0.7071).
        double f = std::sqrt(ra * 0.5 / (ra + k));
        // The sum points into the shorter arc. When the requested sense takes the longer way
        // round, the middle lies on the opposite side.
        if ((sense == 1) != (PocketVectorCross(&a, &b) > 0.0)) f = -f;
        middle = {c.x + f * (a.x + b.x), c.y + f * (a.y + b.y)};
    } else {
        // Opposite ends make a + b vanish, so the quarter-turned radius serves as the middle of
        // the half circle.
        middle = {c.x + turned.x, c.y + turned.y};
    }
    return PocketArcGeomThrough(&p, &middle, &q, out);
}

namespace {

// Tangent of a quarter of the turn from u to v (unit vectors).
double QuarterTurnTan(double k, double m)
{
    // With k the cosine and m the sine of the turn, this is sin(h) / (1 + cos(h)) for half the
    // turn h. A right angle has k = 0 and m = 1 and gives 1 / 2.4142, about 0.4142.
    return m / (std::sqrt(2.0 * (1.0 + k)) + 1.0 + k);
}

}  // namespace

PocketArcGeom* PocketCornerArc(const PocketPoint* corner, double r, const PocketPoint* incoming,
                               const PocketPoint* outgoing, PocketArcGeom* out)
{
    if (!corner || !incoming || !outgoing || !out) return nullptr;
    PocketPoint u, v;
    if (!PocketNormalize(incoming, &u) || !PocketNormalize(outgoing, &v)) return Fail(out);
    const PocketPoint c = *corner;
    // Each end lies at distance r to the right of its direction, or to the left when r is
    // negative, so the arc is centred on the corner.
    out->p0 = {c.x + r * u.y, c.y - r * u.x};
    out->p1 = {c.x + r * v.y, c.y - r * v.x};
    const double k = PocketVectorDot(&u, &v), m = PocketVectorCross(&u, &v);
    if (k >= 0.0) {
        out->bulge = QuarterTurnTan(k, m);
    } else {
        const double g = m < 0.0 ? -1.0 : 1.0;
        // Same tangent rearranged to divide by 1 - k, because the other form becomes 0 / 0 at a
        // full reversal. There k = -1 and m = 0 give (2 - 0) / 2 = 1, so an exact reversal is
        // rounded counter-clockwise.
        out->bulge = (g * std::sqrt(2.0 * (1.0 - k)) - m) / (1.0 - k);
    }
    return out;
}

PocketArcGeom* PocketTangentPointsArc(const PocketPoint* start, const PocketPoint* end,
                                      const PocketPoint* startDirection,
                                      const PocketPoint* endDirection, double r, PocketArcGeom* out)
{
    if (!start || !end || !startDirection || !endDirection || !out) return nullptr;
    PocketPoint u, v;
    if (!PocketNormalize(startDirection, &u) || !PocketNormalize(endDirection, &v)) {
        return Fail(out);
    }
    const PocketPoint s = *start, e = *end;
    out->p0 = {s.x + r * u.y, s.y - r * u.x};
    out->p1 = {e.x + r * v.y, e.y - r * v.x};
    // The bulge comes from the two directions alone; the distance between the shifted ends does
    // not enter.
    out->bulge = QuarterTurnTan(PocketVectorDot(&u, &v), PocketVectorCross(&u, &v));
    return out;
}

PocketArcGeom* PocketHalfCircle(const PocketPoint* centre, double r, PocketArcGeom* out)
{
    if (!centre || !out) return nullptr;
    const PocketPoint c = *centre;
    out->p0 = {c.x + r, c.y};
    out->p1 = {c.x - r, c.y};
    out->bulge = 1.0;
    return out;
}

PocketArcGeom* PocketHalfCircleThrough(const PocketPoint* centre, const PocketPoint* p,
                                       PocketArcGeom* out)
{
    if (!centre || !p || !out) return nullptr;
    const PocketPoint c = *centre, q = *p;
    out->p0 = q;
    // The far end is the given point reflected through the centre, which keeps the radius without
    // computing it.
    out->p1 = {2.0 * c.x - q.x, 2.0 * c.y - q.y};
    out->bulge = 1.0;
    return out;
}

PocketArcGeom* PocketStraightArc(const PocketPoint* start, const PocketPoint* end,
                                 PocketArcGeom* out)
{
    return PocketArcSet(start, end, 0.0, out);
}

PocketArcGeom* PocketArcSet(const PocketPoint* start, const PocketPoint* end, double bulge,
                            PocketArcGeom* out)
{
    // The point flag is left untouched, so a record that is being reused keeps its old flag;
    // PocketArcSetUnflagged clears it.
    if (!start || !end || !out) return nullptr;
    out->p0 = *start;
    out->p1 = *end;
    out->bulge = bulge;
    return out;
}

PocketArcGeom* PocketArcSetUnflagged(const PocketPoint* start, const PocketPoint* end, double bulge,
                                     PocketArcGeom* out)
{
    if (!PocketArcSet(start, end, bulge, out)) return nullptr;
    out->point = 0;
    return out;
}

PocketArcGeom* PocketArcCopyInto(const PocketArcGeom* arc, PocketArcGeom* out)
{
    if (!arc || !out) return nullptr;
    out->p0 = arc->p0;
    out->bulge = arc->bulge;
    out->p1 = arc->p1;
    return out;
}

PocketArcGeom* PocketArcCopyWithFlag(const PocketArcGeom* arc, PocketArcGeom* out)
{
    if (!arc || !out) return nullptr;
    *out = *arc;
    return out;
}

PocketArcGeom* PocketArcGeomConcentric(const PocketArcGeom* arc, double x, PocketArcGeom* out)
{
    if (!arc || !out) return nullptr;
    PocketPoint c;
    const double r = PocketArcComputeRadius(arc);
    // The negated comparison also rejects a radius that is not a number. A straight arc fails here
    // as well, having no centre to scale about.
    if (!(r > 0.0) || !PocketArcComputeCentre(arc, &c)) return Fail(out);
    // x is the new radius, not a distance to add: radius 2 with x = 3 scales both ends by 1.5
    // about the centre. The angle stays the same, so the bulge is kept. A negative x puts the ends
    // on the opposite side.
    const double k = x / r;
    const PocketArcGeom a = *arc;
    out->bulge = a.bulge;
    out->p0 = {(1.0 - k) * c.x + k * a.p0.x, (1.0 - k) * c.y + k * a.p0.y};
    out->p1 = {(1.0 - k) * c.x + k * a.p1.x, (1.0 - k) * c.y + k * a.p1.y};
    return out;
}

// ---- builders with point handling ---------------------------------------------------------------

double PocketArcFromCentre(const PocketPoint* centre, double r, double startAngle, double sweep,
                           int sense, PocketArcGeom* out)
{
    if (!centre || !out) return 0.0;
    out->point = std::fabs(r) <= PocketEpsilon;
    if (out->point) {
        r = PocketGetEpsilonFactor() * 0.05 / std::fmax(std::fabs(std::sin(sweep / 2.0)), 0.01);
    }
    if (sweep < kTwoPi - PocketScale) {
        PocketArcGeomFromAngles(centre, r, startAngle, sweep, sense, out);
        return 1.0;
    }
    // A full turn has no finite bulge, so the first half is stored and the return value 2 tells
    // the caller to let the parameter run over 0..2. Ignoring that value would leave half a
    // circle.
    PocketArcGeomFromAngles(centre, r, startAngle, kTwoPi / 2.0, sense, out);
    return 2.0;
}

PocketArcGeom* PocketNewArcFromCentre(const PocketPoint* centre, double r, double startAngle,
                                      double sweep, int sense, double* paramLength)
{
    if (!centre) return nullptr;
    PocketArcGeom* arc = PocketAllocArc();
    if (!arc) return nullptr;
    // The builder sets the point flag itself, and its result is a parameter length rather than a
    // pointer, so FromPool does not fit here.
    const double length = PocketArcFromCentre(centre, r, startAngle, sweep, sense, arc);
    if (paramLength) *paramLength = length;
    return arc;
}

PocketArcGeom* PocketCircleHalf(const PocketPoint* centre, double r, PocketArcGeom* out)
{
    if (!centre || !out) return nullptr;
    out->point = std::fabs(r) <= PocketEpsilon;
    if (out->point) r = PocketGetEpsilonFactor() * 0.1;
    return PocketHalfCircle(centre, r, out);
}

PocketArcGeom* PocketNewCircleHalf(const PocketPoint* centre, double r)
{
    if (!centre) return nullptr;
    return FromPool(0, [&](PocketArcGeom* arc) { return PocketCircleHalf(centre, r, arc); });
}

PocketArcGeom* PocketCircleThroughHalf(const PocketPoint* centre, const PocketPoint* p,
                                       PocketArcGeom* out)
{
    if (!centre || !p || !out) return nullptr;
    // With the point on the centre there is no direction to start from, so this becomes a flagged
    // circle of radius zero.
    if (PocketPointsEqual(centre, p)) return PocketCircleHalf(centre, 0.0, out);
    out->point = 0;
    return PocketHalfCircleThrough(centre, p, out);
}

PocketArcGeom* PocketNewCircleThroughHalf(const PocketPoint* centre, const PocketPoint* p)
{
    if (!centre || !p) return nullptr;
    return FromPool(0, [&](PocketArcGeom* arc) { return PocketCircleThroughHalf(centre, p, arc); });
}

PocketArcGeom* PocketNewArcGeomThrough(const PocketPoint* start, const PocketPoint* through,
                                       const PocketPoint* end)
{
    if (!start || !through || !end) return nullptr;
    return FromPool(
        0, [&](PocketArcGeom* arc) { return PocketArcGeomThrough(start, through, end, arc); });
}

PocketArcGeom* PocketNewArcGeomAroundCentre(const PocketPoint* centre, const PocketPoint* start,
                                            const PocketPoint* end, int sense)
{
    if (!centre || !start || !end) return nullptr;
    return FromPool(0, [&](PocketArcGeom* arc) {
        return PocketArcGeomAroundCentre(start, end, centre, sense, arc);
    });
}

PocketArcGeom* PocketNewCornerArcGeom(const PocketPoint* corner, double r,
                                      const PocketPoint* incoming, const PocketPoint* outgoing)
{
    if (!corner || !incoming || !outgoing) return nullptr;
    const bool point = std::fabs(r) <= PocketScale;
    // The small radius keeps the two ends apart so that the corner's turn survives in the record,
    // while the flag tells later code to use only the centre.
    if (point) r = PocketGetEpsilonFactor() * 0.1;
    return FromPool(point ? 1 : 0, [&](PocketArcGeom* arc) {
        return PocketCornerArc(corner, r, incoming, outgoing, arc);
    });
}

PocketArcGeom* PocketNewTangentPointsArc(const PocketPoint* start, const PocketPoint* end,
                                         const PocketPoint* startDirection,
                                         const PocketPoint* endDirection, double r)
{
    if (!start || !end || !startDirection || !endDirection) return nullptr;
    // The record is flagged as a point whatever r is, so PocketArcOffsetSafe will give it a new
    // radius about its centre instead of adding to the present one.
    return FromPool(1, [&](PocketArcGeom* arc) {
        return PocketTangentPointsArc(start, end, startDirection, endDirection, r, arc);
    });
}

PocketArcGeom* PocketNewArcGeomStartTangent(const PocketPoint* start, const PocketPoint* tangent,
                                            const PocketPoint* end)
{
    if (!start || !tangent || !end) return nullptr;
    return FromPool(
        0, [&](PocketArcGeom* arc) { return PocketArcGeomStartTangent(start, tangent, end, arc); });
}

PocketArcGeom* PocketNewArcGeomEndTangent(const PocketPoint* start, const PocketPoint* end,
                                          const PocketPoint* endTangent)
{
    if (!start || !end || !endTangent) return nullptr;
    // Solved backwards: the arc leaves the end against the end tangent and reaches the start, and
    // reversing it in place restores the asked direction.
    const PocketPoint back = {-endTangent->x, -endTangent->y};
    PocketArcGeom* arc = PocketNewArcGeomStartTangent(end, &back, start);
    return arc ? PocketArcReverseInto(arc, arc) : nullptr;
}

PocketArcGeom* PocketNewArcGeomTwoTangents(const PocketPoint* start,
                                           const PocketPoint* startTangent, const PocketPoint* end,
                                           const PocketPoint* endTangent)
{
    if (!start || !startTangent || !end || !endTangent) return nullptr;
    return FromPool(0, [&](PocketArcGeom* arc) {
        return PocketArcGeomTwoTangents(start, startTangent, end, endTangent, arc);
    });
}

PocketArcGeom* PocketArcCopy(const PocketArcGeom* arc)
{
    if (!arc) return nullptr;
    return FromPool(arc->point,
                    [&](PocketArcGeom* copy) { return PocketArcCopyWithFlag(arc, copy); });
}

// ---- corner points
// -------------------------------------------------------------------------------

PocketCornerGeom* PocketNewCornerGeom(const PocketPoint* point, const PocketPoint* incoming,
                                      const PocketPoint* outgoing)
{
    if (!point || !incoming || !outgoing) return nullptr;
    auto* corner = static_cast<PocketCornerGeom*>(PocketAlloc(sizeof(PocketCornerGeom)));
    // The vectors are copied, so the caller's points need not outlive the record. A failed
    // allocation is passed on as null.
    if (corner) *corner = {*point, *incoming, *outgoing};
    return corner;
}

PocketCornerGeom* PocketNewCornerGeomFrom(const PocketPoint vectors[3])
{
    if (!vectors) return nullptr;
    return PocketNewCornerGeom(&vectors[0], &vectors[1], &vectors[2]);
}

int PocketCornerGeomToArc(const PocketCornerGeom* corner, double r, PocketArcGeom* out)
{
    // A vanishing radius is refused here rather than replaced by a small one, and the caller has
    // to handle the bare corner.
    if (!corner || !out || std::fabs(r) <= PocketEpsilon) return 0;
    if (!PocketCornerArc(&corner->point, r, &corner->incoming, &corner->outgoing, out)) return 0;
    out->point = 0;
    return 1;
}

// ---- offset
// ------------------------------------------------------------------------------------------

int PocketArcOffsetInto(const PocketArcGeom* arc, double d, PocketArcGeom* out)
{
    if (!arc || !out) return 0;
    // Working from a copy lets the result overwrite its own source.
    const PocketArcGeom a = *arc;
    const double cx = a.p1.x - a.p0.x, cy = a.p1.y - a.p0.y;
    if (std::fabs(cx) <= PocketEpsilon && std::fabs(cy) <= PocketEpsilon) return 0;
    const double L = std::hypot(cx, cy), w = a.bulge;
    // Sine and cosine of half the included angle, taken from the bulge without trigonometric
    // calls. A half circle has S = 1 and K = 0.
    const double S = 2.0 * w / (w * w + 1.0), K = 1.0 - w * S;
    const double f = d / L, Kf = K * f, Sf = S * f;
    // Each end moves by d along its own normal, to the right of travel when d is positive, so a
    // counter-clockwise arc grows and a clockwise one shrinks. The half circle from (1, 0) to (-1,
    // 0) with d = 0.5 has f = 0.25 and now starts at (1.5, 0).
    out->p0 = {a.p0.x + Kf * cy - Sf * cx, a.p0.y - Kf * cx - Sf * cy};
    out->p1 = {a.p1.x + Kf * cy + Sf * cx, a.p1.y - Kf * cx + Sf * cy};
    out->bulge = w;
    // The new chord is the old one times 1 + 2 Sf, so at Sf = -0.5 the arc has shrunk to its
    // centre and beyond that it is turned inside out. Zero reports this, although the record has
    // already been written.
    return Sf > PocketScale - 0.5;
}

int PocketArcOffsetPointArc(const PocketArcGeom* arc, double d, PocketArcGeom* out)
{
    if (!arc || !out) return 0;
    const double x = arc->bulge > 0.0 ? d : -d;
    if (!PocketArcGeomConcentric(arc, x, out)) return 0;
    return x > 0.0;
}

int PocketArcOffsetSafe(const PocketArcGeom* arc, double d, PocketArcGeom* out)
{
    if (!arc || !out) return 0;
    if (arc->point) {
        const PocketArcGeom source = *arc;
        out->point = 0;
        return PocketArcOffsetPointArc(&source, d, out);
    }
    // The copy is needed again after a failed offset, because by then the target, which may be the
    // source itself, has been overwritten.
    const PocketArcGeom source = *arc;
    if (PocketArcOffsetInto(&source, d, out)) {
        const double r = PocketArcComputeRadius(out);
        // A straight arc keeps its radius of -1 and stays a line.
        if (r > PocketEpsilon || PocketArcIsStraight(out)) {
            out->point = 0;
            return 1;
        }
    }
    *out = source;
    // When the arc would shrink away, its former shape is kept with the flag set and success is
    // returned. The sequence therefore keeps an element there, and a later offset uses only its
    // centre and angles.
    out->point = 1;
    return 1;
}

}  // namespace tessarina
