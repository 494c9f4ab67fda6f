// Arc geometry in bulge form: the rational quadratic with weights 1, K, 1
// through p0 and p1, its measures, sub-arcs, box and transforms.
#include <cmath>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/PocketUtil.h"

namespace tessarina {

namespace {

// Computes points, derivatives, angles, lengths, boxes, parts and transforms of circular arcs
// stored as two end points and a bulge, the tangent of a quarter of the sweep. Parameters 0 to 1
// run along the stored arc, and 1 to 2 continue round the circle on its complement back to p0.
// Functions that accept the longer range turn a parameter past 1 into one on the complement and
// then use the same 0 to 1 formulas. A positive bulge runs counter-clockwise, and a nearly zero
// one counts as straight and has no complement. An arc whose point flag is set is treated as
// collapsed to its centre by much of the code, so the Compute functions work on the raw geometry
// and the Of wrappers check the flag first.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// For a semicircle with bulge 1, S is 1 and K is 0; for a straight arc S is 0 and K is 1. K turns
// negative once the sweep passes half a turn.
struct Chord {
    double cx, cy, L;
    double S;  // sine of half the included angle
    double K;  // its cosine
};

Chord ChordOf(const PocketArcGeom* arc)
{
    Chord c;
    c.cx = arc->p1.x - arc->p0.x;
    c.cy = arc->p1.y - arc->p0.y;
    c.L = std::hypot(c.cx, c.cy);
    const double w = arc->bulge;
    c.S = 2.0 * w / (w * w + 1.0);
    c.K = 1.0 - w * c.S;
    return c;
}

// Adds or removes whole turns one at a time, which suits angles only a few turns out of range.
double WrapAngle(double a)
{
    while (a >= kTwoPi) a -= kTwoPi;
    while (a < 0.0) a += kTwoPi;
    return a;
}

// Picks the stored arc or its complement for a parameter on 0..2 and maps
// the parameter onto it.
const PocketArcGeom* HalfFor(const PocketArcGeom* arc, double& t, PocketArcGeom& complement)
{
    // The parameter is changed in place: 1.25 becomes 0.25 on the complement, and values past 2
    // stop at its end.
    if (t < 0.0) t = 0.0;
    if (t <= 1.0) return arc;
    t = std::fmin(t, 2.0) - 1.0;
    // The result may point into the caller's complement, which must outlive it. A straight arc
    // gives null here, so it cannot be evaluated past 1.
    return PocketArcComplement(arc, &complement) ? &complement : nullptr;
}

double ComplementBulge(double w)
{
    // The two sweeps add up to a full turn, so their quarter angles add up to a right angle and
    // the tangents are reciprocal: a quarter circle has 0.41421, the remaining three quarters
    // 2.41421.
    return w != 0.0 ? 1.0 / w : 0.0;
}

double SubLength(const PocketArcGeom* arc, double a, double b)
{
    PocketArcGeom sub;
    if (!PocketArcSub(arc, a, b, &sub)) return 0.0;
    return PocketArcLength01(&sub);
}

}  // namespace

int PocketArcIsStraight(const PocketArcGeom* arc)
{
    // For small bulges 4 * bulge is the sweep itself, so the tolerance is in effect an angle.
    return arc && std::fabs(4.0 * arc->bulge) <= PocketScale;
}

// ---- plain numbers ---------------------------------------------------------------

double PocketBulgeAngle(double w)
{
    return 4.0 * std::atan(w);
}

double PocketHalfBulge(double w)
{
    // The half-angle formula for the tangent: bulge 1 gives 1 / (1.41421 + 1) = 0.41421. The
    // denominator is at least 2.
    return w / (std::sqrt(w * w + 1.0) + 1.0);
}

// The angle from the arc's middle to parameter t is 2 * atan((2t - 1) * w). The bulge of a part is
// the tangent of half the difference of two such arctangents, taken here without trigonometry. For
// w = 1, a = 0 and b = 0.5, d is -1 and g is 0, giving 1 / (1.41421 + 1) = 0.41421, a quarter
// circle.
double PocketSubArcBulge(double w, double a, double b)
{
    const double d = 2.0 * a - 1.0, g = 2.0 * b - 1.0, w2 = w * w;
    return w * (g - d) / (std::sqrt((d * d * w2 + 1.0) * (g * g * w2 + 1.0)) + d * g * w2 + 1.0);
}

// Maps parameter u of the part from c to d back to the whole arc. The map is not linear unless w
// is 0: for w = 1, c = 0, d = 0.5 and u = 0.5, G is 0.35355 and H is 0.5, which gives 0.29289 and
// not 0.25.
double PocketSubArcParam(double w, double c, double d, double u)
{
    const double w2 = w * w;
    const double G = (1.0 - u) / std::sqrt((2.0 * c - 1.0) * (2.0 * c - 1.0) * w2 + 1.0);
    const double H = u / std::sqrt((2.0 * d - 1.0) * (2.0 * d - 1.0) * w2 + 1.0);
    return (c * G + d * H) / (G + H);
}

double PocketBulgeAngleAtParam(double w, double t)
{
    const double e = 1.0 - 2.0 * t, f = w * w;
    const double g = (f + 1.0) * (f * e * e + 1.0);
    // The arguments are the sine and cosine of the angle turned since p0. For w = 1 and t = 0.5
    // they are 1 and 0, a quarter turn.
    return PocketAngleOf(4.0 * t * w * (e * f + 1.0) / g, 1.0 - 8.0 * t * t * f / g);
}

double PocketBulgeParamAtAngle(double w, double angle)
{
    // Adding a full turn to the angle flips the sign of both s and c, which cancels in the
    // quotient, so clockwise angles may be given as negative or counted down from 2 pi.
    const double s = std::sin(angle / 2.0), c = std::cos(angle / 2.0);
    const double den = 2.0 * w * (w * s + c);
    // Covers a zero bulge and the one angle that no finite parameter reaches.
    if (den == 0.0) return 0.0;
    return (w * w + 1.0) * s / den;
}

void PocketParamKnot(PocketParam* param)
{
    // The cast drops the fraction, so 2.7 gives knot 2.
    if (param) param->knot = static_cast<int>(param->t);
}

// ---- one arc on 0..1 --------------------------------------------------------------

int PocketArcPointAt01(const PocketArcGeom* arc, double t, PocketPoint* point, PocketPoint* d1)
{
    if (!arc) return 0;
    const Chord c = ChordOf(arc);
    const double u = (1.0 - t) * (1.0 - t), v = t * t, r = 2.0 * t * (1.0 - t);
    // This equals 1 - (1 - K) * r and is smallest at t = 0.5, where it is (1 + K) / 2.
    const double A = u + v + c.K * r;
    // Fails for a bulge so large that K rounds to -1 at the middle, and, through the negated test,
    // for NaN.
    if (!(A > 0.0)) return 0;
    if (point) {
        // The middle control point is used already multiplied by its weight K, so a semicircle
        // with K = 0 needs no special case. From (0, 0) to (2, 0) with bulge 1, t = 0.5 gives (1,
        // -1).
        point->x = (arc->p0.x * u + arc->p1.x * v +
                    r * (c.K * (arc->p0.x + arc->p1.x) + c.S * c.cy) / 2.0) /
                   A;
        point->y = (arc->p0.y * u + arc->p1.y * v +
                    r * (c.K * (arc->p0.y + arc->p1.y) - c.S * c.cx) / 2.0) /
                   A;
    }
    if (d1) {
        // The numerator blends the start direction, the chord and the end direction with weights
        // u, r and v; D gathers the part along the chord.
        const double D = r + c.K * (u + v);
        d1->x = (c.cx * D - c.S * c.cy * (v - u)) / (A * A);
        d1->y = (c.cy * D + c.S * c.cx * (v - u)) / (A * A);
    }
    return 1;
}

int PocketArcComputeCentre(const PocketArcGeom* arc, PocketPoint* out)
{
    if (!arc || !out) return 0;
    // A straight arc has no centre, so p1 is given and the call still succeeds; callers that need
    // a real centre test for straightness first.
    if (PocketArcIsStraight(arc)) {
        *out = arc->p1;
        return 1;
    }
    const double w = arc->bulge;
    const double cx = arc->p1.x - arc->p0.x, cy = arc->p1.y - arc->p0.y;
    // Signed distance from the chord's middle to the centre, in chord lengths, positive to the
    // left. From (0, 0) to (2, 0) with bulge 0.41421 it is 0.5, so the centre is (1, 1).
    const double f = (1.0 - w * w) / (4.0 * w);
    *out = {(arc->p0.x + arc->p1.x) / 2.0 - f * cy, (arc->p0.y + arc->p1.y) / 2.0 + f * cx};
    return 1;
}

double PocketArcComputeRadius(const PocketArcGeom* arc)
{
    if (!arc) return 0.0;
    // The negative value marks a straight arc, while 0 is the answer for null.
    if (PocketArcIsStraight(arc)) return -1.0;
    const double w = arc->bulge;
    // For a chord of 2 and bulge 1 this is 2 * 2 / 4 = 1.
    return std::hypot(arc->p1.x - arc->p0.x, arc->p1.y - arc->p0.y) * (w * w + 1.0) /
           (4.0 * std::fabs(w));
}

int PocketArcComputeSense(const PocketArcGeom* arc)
{
    if (!arc) return 0;
    // A bulge of exactly 0 answers -1.
    return arc->bulge > 0.0 ? 1 : -1;
}

double PocketArcComputeSweep(const PocketArcGeom* arc, double a, double b)
{
    if (!arc) return 0.0;
    const double w = arc->bulge, wc = ComplementBulge(w), s = PocketScale;
    // Ranges covering the stored arc or the full circle are answered directly, so rounding in the
    // part formula does not enter.
    if (std::fabs(a) <= s && std::fabs(b - 1.0) <= s) return std::fabs(4.0 * std::atan(w));
    if (std::fabs(a) <= s && std::fabs(b - 2.0) <= s) return kTwoPi;
    if (b <= 1.0 + s) return std::fabs(4.0 * std::atan(PocketSubArcBulge(w, a, b)));
    if (a >= 1.0 - s) return std::fabs(4.0 * std::atan(PocketSubArcBulge(wc, a - 1.0, b - 1.0)));
    // The range crosses p1. Both bulges have the same sign, so the two sweeps add up: for w = 1, a
    // = 0.5 and b = 1.5, each side gives a quarter turn, together pi.
    return std::fabs(4.0 * std::atan(PocketSubArcBulge(w, a, 1.0)) +
                     4.0 * std::atan(PocketSubArcBulge(wc, 0.0, b - 1.0)));
}

double PocketArcComputeAngleAt(const PocketArcGeom* arc, double t)
{
    if (!arc) return 0.0;
    const double w = arc->bulge;
    if (t <= 1.0) return PocketBulgeAngleAtParam(w, std::fmax(t, 0.0));
    // The second half turns on from where the first one ends.
    const double first = PocketBulgeAngleAtParam(w, 1.0);
    // For w = 1 and t = 1.5 this is pi / 2, added to a first half of pi.
    const double second = PocketBulgeAngleAtParam(ComplementBulge(w), std::fmin(t, 2.0) - 1.0);
    return WrapAngle(first + second);
}

double PocketArcComputeParamAt(const PocketArcGeom* arc, double angle, int fullCircle)
{
    if (!arc || PocketArcIsStraight(arc)) return 0.0;
    const double w = arc->bulge;
    // Without the full circle the formula of the stored arc is used for any angle, so the result
    // may lie outside 0 to 1.
    if (!fullCircle) return PocketBulgeParamAtAngle(w, angle);
    const double first = PocketBulgeAngleAtParam(w, 1.0);
    const double s = PocketScale;
    // Angles count counter-clockwise from p0: a clockwise first half covers
    // them from 2 pi down to its end.
    const bool onFirst = w > 0.0 ? angle <= first + s : (angle >= first - s || angle <= s);
    // The last part of the clockwise test keeps angle 0, the start itself, on the first half. For
    // w = 1 and an angle of 3 pi / 2 the first half ends at pi, and the line below returns 1 +
    // 0.5.
    if (onFirst) return PocketBulgeParamAtAngle(w, angle);
    return 1.0 + PocketBulgeParamAtAngle(ComplementBulge(w), WrapAngle(angle - first));
}

double PocketArcLength01(const PocketArcGeom* arc)
{
    if (!arc) return 0.0;
    const double L = std::hypot(arc->p1.x - arc->p0.x, arc->p1.y - arc->p0.y);
    const double w = arc->bulge;
    // Must come before the division by w.
    if (std::fabs(4.0 * w) <= PocketScale) return L;
    // Radius times sweep with the factors of 4 cancelled: a chord of 2 and bulge 1 give pi.
    return L * (1.0 + w * w) * std::atan(w) / w;
}

double PocketArcCurvature(const PocketArcGeom* arc)
{
    if (!arc) return 0.0;
    const double L = std::hypot(arc->p1.x - arc->p0.x, arc->p1.y - arc->p0.y);
    // Coinciding end points would divide by zero, so they count as having no curvature.
    if (L <= PocketEpsilon) return 0.0;
    const double w = arc->bulge;
    // The reciprocal of the radius, carrying the sign of the bulge.
    return 4.0 * w / ((1.0 + w * w) * L);
}

// The chord turned back by half the sweep. It keeps the chord's length, so it is not a unit
// vector, and it equals the first derivative at t = 0. For a chord of (2, 0) and bulge 1 it is (0,
// -2).
PocketPoint* PocketArcStartDirection(const PocketArcGeom* arc, PocketPoint* out)
{
    if (!arc || !out) return nullptr;
    const Chord c = ChordOf(arc);
    *out = {c.K * c.cx + c.S * c.cy, c.K * c.cy - c.S * c.cx};
    return out;
}

PocketPoint* PocketArcEndDirection(const PocketArcGeom* arc, PocketPoint* out)
{
    if (!arc || !out) return nullptr;
    // Same as the start direction, but turned forward by half the sweep.
    const Chord c = ChordOf(arc);
    *out = {c.K * c.cx - c.S * c.cy, c.K * c.cy + c.S * c.cx};
    return out;
}

// ---- the Of wrappers: a flagged arc answers 0 ----------------------------------------

int PocketArcCentreOf(const PocketArcGeom* arc, PocketPoint* out)
{
    // A flagged arc stands for its centre, so the centre stays defined.
    return PocketArcComputeCentre(arc, out);
}

double PocketArcRadiusOf(const PocketArcGeom* arc)
{
    // A flagged arc has radius 0, while a straight one without the flag still answers -1.
    if (!arc || arc->point) return 0.0;
    return PocketArcComputeRadius(arc);
}

double PocketArcEffectiveBulge(const PocketArcGeom* arc)
{
    if (!arc || arc->point) return 0.0;
    return arc->bulge;
}

double PocketArcGeomStartAngle(const PocketArcGeom* arc)
{
    PocketPoint c;
    // The straight test is needed because the centre routine also succeeds for straight arcs, with
    // p1 as its answer.
    if (!arc || PocketArcIsStraight(arc) || !PocketArcComputeCentre(arc, &c)) return 0.0;
    const PocketPoint v = {arc->p0.x - c.x, arc->p0.y - c.y};
    return PocketVectorAngle(&v);
}

int PocketArcDirectionOf(const PocketArcGeom* arc)
{
    if (!arc || arc->point) return 0;
    return PocketArcComputeSense(arc);
}

double PocketArcSweepOf(const PocketArcGeom* arc, double a, double b)
{
    if (!arc || arc->point) return 0.0;
    return PocketArcComputeSweep(arc, a, b);
}

double PocketArcAngleAtOf(const PocketArcGeom* arc, double t)
{
    if (!arc || arc->point) return 0.0;
    return PocketArcComputeAngleAt(arc, t);
}

double PocketArcParamAtOf(const PocketArcGeom* arc, double angle, int fullCircle)
{
    if (!arc || arc->point) return 0.0;
    return PocketArcComputeParamAt(arc, angle, fullCircle);
}

// ---- evaluation on 0..2 -----------------------------------------------------------------

int PocketArcEvaluate(const PocketArcGeom* arc, double t, PocketPoint* point, PocketPoint* d1)
{
    if (!arc) return 0;
    // PocketArcComplement does not write the point flag, so the local starts zeroed.
    PocketArcGeom complement{};
    const PocketArcGeom* half = HalfFor(arc, t, complement);
    if (!half) return 0;
    // The first derivative does not jump at t = 1: for the complement the chord and K change sign
    // while S stays, so its start direction is the arc's end direction.
    if (!PocketArcPointAt01(half, t, point, d1)) return 0;
    // Done last, because the evaluation has just written the position on the curve into point.
    if (arc->point && point) PocketArcComputeCentre(arc, point);
    return 1;
}

int PocketArcDerivatives(const PocketArcGeom* arc, double t, int count, PocketPoint* out)
{
    // The count is the highest order wanted, so out must hold count + 1 entries, with the position
    // first.
    if (!arc || !out || count < 0) return 0;
    if (arc->point) {
        PocketArcComputeCentre(arc, &out[0]);
        // A collapsed arc does not move, so its derivatives are zero.
        for (int i = 1; i <= count; ++i) out[i] = {0.0, 0.0};
        return 1;
    }
    PocketArcGeom complement{};
    const PocketArcGeom* half = HalfFor(arc, t, complement);
    if (!half) return 0;
    return PocketArcDerivatives01(half, t, count, out);
}

int PocketArcDerivatives01(const PocketArcGeom* arc, double t, int count, PocketPoint* out)
{
    if (!arc || !out || count < 0) return 0;
    // Position and first derivative have direct formulas; only higher orders need the general
    // recurrence.
    if (count == 0) return PocketArcPointAt01(arc, t, &out[0], nullptr);
    if (count == 1) return PocketArcPointAt01(arc, t, &out[0], &out[1]);
    return PocketArcHigherDerivatives(arc, t, count, out);
}

void PocketArcMiddleControl(const PocketArcGeom* arc, double out[3])
{
    if (!arc || !out) return;
    const Chord c = ChordOf(arc);
    // Stored multiplied by the weight. For a semicircle the weight is 0 and these two values are a
    // pure direction, so dividing by out[2] is not possible in general.
    out[0] = (c.K * (arc->p0.x + arc->p1.x) + c.S * c.cy) / 2.0;
    out[1] = (c.K * (arc->p0.y + arc->p1.y) - c.S * c.cx) / 2.0;
    out[2] = c.K;
}

// Rows are the start, middle and end control points; columns are x, y and weight.
void PocketArcHomogeneous(const PocketArcGeom* arc, double control[3][3])
{
    if (!arc || !control) return;
    control[0][0] = arc->p0.x;
    control[0][1] = arc->p0.y;
    control[0][2] = 1.0;
    PocketArcMiddleControl(arc, control[1]);
    control[2][0] = arc->p1.x;
    control[2][1] = arc->p1.y;
    control[2][2] = 1.0;
}

int PocketArcHigherDerivatives(const PocketArcGeom* arc, double t, int count, PocketPoint* out)
{
    if (!arc || !out || count < 0) return 0;
    double control[3][3];
    PocketArcHomogeneous(arc, control);
    // Derivatives of the numerators and the denominator: quadratics.
    auto derivative = [&](int coord, int k) {
        const double b0 = control[0][coord], b1 = control[1][coord], b2 = control[2][coord];
        // Power-basis coefficients of the quadratic with Bernstein coefficients b0, b1, b2.
        const double c0 = b0, c1 = 2.0 * (b1 - b0), c2 = b2 - 2.0 * b1 + b0;
        switch (k) {
            case 0:
                return c0 + t * (c1 + t * c2);
            case 1:
                return c1 + 2.0 * c2 * t;
            case 2:
                return 2.0 * c2;
            default:
                // A quadratic has no derivatives above the second, which is also why the loop
                // below stops at j = 2.
                return 0.0;
        }
    };
    const double A = derivative(2, 0);
    if (!(A > 0.0)) return 0;
    for (int k = 0; k <= count; ++k) {
        // Quotient rule: N^(k) = sum_j C(k, j) A^(j) C^(k - j).
        double x = derivative(0, k), y = derivative(1, k);
        double binom = 1.0;
        // Uses the lower orders already in out, so k has to rise. For k = 3 the factors are 3 and
        // 3.
        for (int j = 1; j <= k && j <= 2; ++j) {
            binom = binom * (k - j + 1) / j;
            const double a = derivative(2, j);
            x -= binom * a * out[k - j].x;
            y -= binom * a * out[k - j].y;
        }
        out[k] = {x / A, y / A};
    }
    return 1;
}

double PocketArcLength(const PocketArcGeom* arc, double a, double b)
{
    if (!arc || arc->point) return 0.0;
    const double e = PocketEpsilon;
    PocketArcGeom complement{};
    const bool hasComplement = PocketArcComplement(arc, &complement) != nullptr;
    if (std::fabs(a) <= e && std::fabs(b - 1.0) <= e) return PocketArcLength01(arc);
    if (std::fabs(a) <= e && std::fabs(b - 2.0) <= e) {
        return PocketArcLength01(arc) + (hasComplement ? PocketArcLength01(&complement) : 0.0);
    }
    if (b <= 1.0 + e) return SubLength(arc, a, b);
    // A straight arc has nothing beyond p1, so the end of the range is cut to 1.
    if (!hasComplement) return SubLength(arc, a, 1.0);
    if (a >= 1.0 - e) return SubLength(&complement, a - 1.0, b - 1.0);
    // The range crosses p1: the tail of the arc plus the head of the complement.
    return SubLength(arc, a, 1.0) + SubLength(&complement, 0.0, b - 1.0);
}

// ---- sub-arcs, reversal, complement -------------------------------------------------

PocketArcGeom* PocketArcSub(const PocketArcGeom* arc, double a, double b, PocketArcGeom* out)
{
    if (!arc || !out) return nullptr;
    PocketPoint p0, p1;
    // Both points and the bulge are computed before out is written, so out may be the arc itself.
    // The parameters may lie outside 0 to 1, which PocketArcExtend relies on.
    if (!PocketArcPointAt01(arc, a, &p0, nullptr) || !PocketArcPointAt01(arc, b, &p1, nullptr)) {
        return nullptr;
    }
    const double w = PocketSubArcBulge(arc->bulge, a, b);
    out->p0 = p0;
    out->p1 = p1;
    out->bulge = w;
    out->point = arc->point;
    return out;
}

int PocketArcSubSpan(const PocketArcGeom* arc, double a, double b, PocketPoint* p0, PocketPoint* p1,
                     double* bulge)
{
    PocketArcGeom sub;
    if (!PocketArcSub(arc, a, b, &sub)) return 0;
    if (p0) *p0 = sub.p0;
    if (p1) *p1 = sub.p1;
    if (bulge) *bulge = sub.bulge;
    return 1;
}

int PocketArcSpanOf(const PocketArcGeom* arc, double a, double b, PocketPoint* p0, PocketPoint* p1,
                    double* bulge)
{
    if (!arc || arc->point) return 0;
    if (b <= 1.0 + PocketScale) return PocketArcSubSpan(arc, a, b, p0, p1, bulge);
    // Past 1 the range covers part of the complement: one span from its end
    // points and its sweep, which a whole circle does not have.
    const double sweep = PocketArcComputeSweep(arc, a, b);
    // The end points of a whole circle coincide and tan(sweep / 4) grows without bound there, so
    // no single span can describe it.
    if (sweep >= kTwoPi - PocketScale) return 0;
    PocketPoint s, e;
    if (!PocketArcEvaluate(arc, a, &s, nullptr) || !PocketArcEvaluate(arc, b, &e, nullptr)) {
        return 0;
    }
    if (p0) *p0 = s;
    if (p1) *p1 = e;
    // The sweep is unsigned, so the direction is put back here. For w = 1 from 0.5 to 1.5 the
    // sweep is pi and the bulge 1 again.
    if (bulge) *bulge = PocketArcComputeSense(arc) * std::tan(sweep / 4.0);
    return 1;
}

PocketArcGeom* PocketArcExtend(const PocketArcGeom* arc, double a, double b, PocketArcGeom* out)
{
    if (!arc || !out || std::fabs(b - a) <= PocketScale) return nullptr;
    // The linear map that sends a to 0 and b to 1 is applied to 0 and 1. With a = 0.25 and b =
    // 0.75 the part runs from -0.5 to 1.5, so a straight arc from (0, 0) to (2, 0) grows to (-1,
    // 0) and (3, 0).
    return PocketArcSub(arc, -a / (b - a), (1.0 - a) / (b - a), out);
}

int PocketArcSplitHalves(const PocketArcGeom* arc, PocketArcGeom* first, PocketArcGeom* second)
{
    if (!arc) return 0;
    PocketPoint mid;
    if (!PocketArcPointAt01(arc, 0.5, &mid, nullptr)) return 0;
    // By symmetry t = 0.5 is the middle of the arc, so both halves share one bulge.
    const double h = PocketHalfBulge(arc->bulge);
    // The copy lets first or second be the same record as arc.
    const PocketArcGeom a = *arc;
    if (first) {
        first->p0 = a.p0;
        first->p1 = mid;
        first->bulge = h;
        first->point = a.point;
    }
    if (second) {
        second->p0 = mid;
        second->p1 = a.p1;
        second->bulge = h;
        second->point = a.point;
    }
    return 1;
}

PocketArcGeom* PocketArcReverseInto(const PocketArcGeom* arc, PocketArcGeom* out)
{
    if (!arc || !out) return nullptr;
    const PocketArcGeom a = *arc;
    out->p0 = a.p1;
    out->p1 = a.p0;
    // Swapped ends with a negated bulge trace the same curve backwards. The point flag is left to
    // the caller; PocketArcReverseCopy carries it over.
    out->bulge = -a.bulge;
    return out;
}

PocketArcGeom* PocketArcComplement(const PocketArcGeom* arc, PocketArcGeom* out)
{
    if (!arc || !out || PocketArcIsStraight(arc)) return nullptr;
    const PocketArcGeom a = *arc;
    out->p0 = a.p1;
    out->p1 = a.p0;
    // Runs on from p1 to p0 in the same direction, so the sign is kept. The straight test above
    // prevents a division by zero.
    out->bulge = 1.0 / a.bulge;
    return out;
}

PocketArcGeom* PocketArcFlip(PocketArcGeom* arc)
{
    if (!arc) return nullptr;
    // The ends stay in place, so the arc moves to the other side of its chord.
    arc->bulge = -arc->bulge;
    return arc;
}

PocketArcGeom* PocketArcFlipSense(PocketArcGeom* arc)
{
    return PocketArcFlip(arc);
}

PocketArcGeom* PocketArcReverseCopy(const PocketArcGeom* arc, PocketArcGeom* out)
{
    if (!PocketArcReverseInto(arc, out)) return nullptr;
    out->point = arc->point;
    return out;
}

PocketArcGeom* PocketArcComplementCopy(const PocketArcGeom* arc, PocketArcGeom* out)
{
    if (!PocketArcComplement(arc, out)) return nullptr;
    out->point = arc->point;
    return out;
}

// ---- boxes ---------------------------------------------------------------------------------

int PocketArcAxisRoots(const PocketArcGeom* arc, int axis, double roots[2])
{
    if (!arc || !roots) return 0;
    // The squared denominator of the derivative has no effect on where it is zero, so the
    // numerator is enough.
    const Chord c = ChordOf(arc);
    // The derivative's numerator in Bernstein form: the start direction, the
    // chord and the end direction.
    double a, b, e;
    if (axis == 0) {
        a = c.K * c.cx + c.S * c.cy;
        b = c.cx;
        e = c.K * c.cx - c.S * c.cy;
    } else {
        a = c.K * c.cy - c.S * c.cx;
        b = c.cy;
        e = c.K * c.cy + c.S * c.cx;
    }
    double found[2];
    const int n = PocketBernsteinRoots(a, b, e, found, nullptr);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        // The tolerance keeps an extreme that rounding has pushed just past an end. From (0, 0) to
        // (2, 0) with bulge 1 the y coefficients are -2, 0, 2, with a root at 0.5, the lowest
        // point.
        if (found[i] >= -PocketScale && found[i] <= 1.0 + PocketScale) roots[kept++] = found[i];
    }
    return kept;
}

void PocketArcGrowBoxByExtremes(const PocketArcGeom* arc, double a, double b, PocketBox* box)
{
    // The box must already hold a point, as this only enlarges it.
    if (!arc || !box) return;
    for (int axis = 0; axis < 2; ++axis) {
        double roots[2];
        const int n = PocketArcAxisRoots(arc, axis, roots);
        for (int i = 0; i < n; ++i) {
            if (roots[i] < a - PocketScale || roots[i] > b + PocketScale) continue;
            PocketPoint p;
            if (PocketArcPointAt01(arc, roots[i], &p, nullptr)) PocketBoxAddPoint(box, &p);
        }
    }
}

int PocketArcBoxOfRange(const PocketArcGeom* arc, double a, double b, PocketBox* out)
{
    if (!arc || !out) return 0;
    PocketPoint pa, pb;
    if (!PocketArcPointAt01(arc, a, &pa, nullptr) || !PocketArcPointAt01(arc, b, &pb, nullptr)) {
        return 0;
    }
    // Between neighbouring extremes each coordinate only rises or falls, so the two ends and the
    // extremes within the range fix the box.
    PocketBoxFromPoint(out, &pa);
    PocketBoxAddPoint(out, &pb);
    PocketArcGrowBoxByExtremes(arc, a, b, out);
    return 1;
}

int PocketArcRangeBox(const PocketArcGeom* arc, double a, double b, PocketBox* out)
{
    if (!arc || !out) return 0;
    PocketPoint c;
    if (arc->point) {
        PocketArcComputeCentre(arc, &c);
        PocketBoxFromPoint(out, &c);
        return 1;
    }
    // Past 1 the box of the whole circle is used, which contains the range but may be larger than
    // it. A straight arc has no circle and is boxed up to p1 instead.
    if (b > 1.0 + PocketScale) {
        if (PocketArcIsStraight(arc)) {
            PocketPoint pa, pb;
            PocketArcPointAt01(arc, std::fmin(a, 1.0), &pa, nullptr);
            PocketArcPointAt01(arc, 1.0, &pb, nullptr);
            PocketBoxFromPoint(out, &pa);
            PocketBoxAddPoint(out, &pb);
            return 1;
        }
        PocketArcComputeCentre(arc, &c);
        const double r = PocketArcComputeRadius(arc);
        *out = {c.x - r, c.y - r, c.x + r, c.y + r};
        return 1;
    }
    return PocketArcBoxOfRange(arc, a, b, out);
}

int PocketArcGeomInfo(const PocketArcGeom* arc, PocketPoint* end, PocketPoint* centre,
                      double* radius, double* startAngle, double* sweep, int* sense)
{
    if (!arc) return 0;
    // Written before the straight test, so the end point is delivered even when the result is 0.
    if (end) *end = arc->p1;
    if (PocketArcIsStraight(arc)) return 0;
    PocketPoint c;
    PocketArcComputeCentre(arc, &c);
    if (centre) *centre = c;
    const double r = PocketArcComputeRadius(arc);
    if (radius) {
        *radius = r;
        if (r < 0.0) return 0;
    }
    if (startAngle) {
        const PocketPoint v = {arc->p0.x - c.x, arc->p0.y - c.y};
        *startAngle = PocketVectorAngle(&v);
    }
    // Signed, negative for clockwise, unlike the result of PocketArcComputeSweep.
    if (sweep) *sweep = 4.0 * std::atan(arc->bulge);
    if (sense) *sense = PocketArcComputeSense(arc);
    return 1;
}

// ---- transforms ------------------------------------------------------------------------------

PocketArcGeom* PocketArcTranslate(PocketArcGeom* arc, const PocketPoint* v)
{
    if (!arc || !v) return nullptr;
    // The bulge depends only on the sweep, so moving, turning and uniform scaling leave it alone.
    PocketVectorAdd(&arc->p0, v, &arc->p0);
    PocketVectorAdd(&arc->p1, v, &arc->p1);
    return arc;
}

PocketArcGeom* PocketArcScale(PocketArcGeom* arc, double s, const PocketPoint* v)
{
    if (!arc || !v) return nullptr;
    // Scales about the origin and then adds v. A negative s also turns the arc by half a turn,
    // which keeps its direction, so the bulge still stands.
    arc->p0 = {s * arc->p0.x + v->x, s * arc->p0.y + v->y};
    arc->p1 = {s * arc->p1.x + v->x, s * arc->p1.y + v->y};
    return arc;
}

PocketArcGeom* PocketArcRotate(PocketArcGeom* arc, const PocketPoint* centre, double c, double s)
{
    if (!arc || !centre) return nullptr;
    PocketRotatePointCS(&arc->p0, centre, c, s, &arc->p0);
    PocketRotatePointCS(&arc->p1, centre, c, s, &arc->p1);
    return arc;
}

PocketArcGeom* PocketArcMirror(PocketArcGeom* arc, const PocketPoint* o, const PocketPoint* n)
{
    if (!arc || !o || !n) return nullptr;
    PocketMirrorPoint(&arc->p0, o, n, &arc->p0);
    PocketMirrorPoint(&arc->p1, o, n, &arc->p1);
    // A reflection swaps clockwise and counter-clockwise.
    arc->bulge = -arc->bulge;
    return arc;
}

PocketArcGeom* PocketArcTransform(PocketArcGeom* arc, const double m[6])
{
    if (!arc || !m) return nullptr;
    // Squared lengths of the matrix columns. A circle stays a circle only if they are equal and
    // the columns are perpendicular; scaling by 2 and 3 gives 4 and 9 and is refused.
    const double l1 = m[0] * m[0] + m[3] * m[3], l2 = m[1] * m[1] + m[4] * m[4];
    const double dot = m[0] * m[1] + m[3] * m[4];
    // Relative to the matrix's own size, so large and small scales are judged alike.
    const double tol = (l1 + l2) * PocketScale;
    const double det = m[0] * m[4] - m[1] * m[3];
    // All refusals come before the first write, so a rejected arc is unchanged.
    if (std::fabs(l1 - l2) > tol || std::fabs(dot) > tol || det == 0.0) return nullptr;
    auto map = [&](PocketPoint& p) {
        // Both coordinates are computed from the old point before it is assigned.
        p = {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
    };
    map(arc->p0);
    map(arc->p1);
    // A negative determinant means that the matrix includes a reflection.
    if (det < 0.0) arc->bulge = -arc->bulge;
    return arc;
}

}  // namespace tessarina
