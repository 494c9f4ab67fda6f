/*
 * Computes the pallets in the wheel's own frame, with its centre at the origin, and leaves each
 * outline in the wheel's m_work. The Graham path derives both pallet faces from two contact
 * points, adds the boss and arm points, has BuildGrahamPalletOutline string them together and only
 * then moves the outline to the arbor's frame. The record's points stay in the construction frame,
 * which the engagement angles computed afterwards rely on. The grasshopper path solves its arms as
 * a kite of points and turns it upright.
 */
#include "older/dialogs/PalletBuilders.h"

#include <cmath>

#include "older/engine/GearProfile.h"
#include "platform/core/LineCircle2D.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.570796327;
constexpr double kStep = 0.01;

double Angle(const GLPoint& v)
{
    return std::atan2(v.y, v.x);
}

double Length(const GLPoint& v)
{
    return std::hypot(v.x, v.y);
}

GLPoint Along(const GLPoint& from, double r, double radians)
{
    return GLPoint(from.x + r * std::cos(radians), from.y + r * std::sin(radians), 0.0, 0.0);
}

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// Points about centre from one step past start while below end.
void ArcUp(CArray<GLPoint>& out, const GLPoint& centre, double r, double start, double end)
{
    // Neither end point is added, so callers add the corners themselves. An end at or below start
    // yields nothing, which is why angles are unwrapped before the call.
    for (double a = start + kStep; a < end; a += kStep) out.Add(Along(centre, r, a));
}

void ArcDown(CArray<GLPoint>& out, const GLPoint& centre, double r, double start, double end)
{
    for (double a = start - kStep; a > end; a -= kStep) out.Add(Along(centre, r, a));
}

double Positive(double a)
{
    return a < 0.0 ? a + kTwoPi : a;
}

}  // namespace

GrahamPalletRecord::GrahamPalletRecord()
    : pivotDistance(0.0),
      shaftDiameter(0.0),
      bossRatio(0.0),
      bossRadius(0.0),
      bossAngle(0.0),
      fixedAngle(0.0),
      unused(0.0),
      xMax(0.0),
      yMax(0.0),
      yMin(0.0)
{
}

GrasshopperRecord::GrasshopperRecord()
    : span(0.0),
      halfSpan(0.0),
      armLength(0.0),
      pivotDistance(0.0),
      pivotDistance2(0.0),
      rTan2a(0.0),
      rTan2b(0.0),
      lOverSin(0.0),
      lOverTan1(0.0),
      lOverTan2(0.0),
      diagonal(0.0),
      arcUsed(0.0),
      spanUsed(0.0),
      xMax(0.0),
      yMax(0.0),
      yMin(0.0),
      xMin(0.0),
      turn(0.0),
      travel1(0.0),
      travel2(0.0)
{
}

bool IntersectCircles(const GLPoint& c1, double r1, const GLPoint& c2, double r2, GLPoint& point)
{
    const double dx = c2.x - c1.x, dy = c2.y - c1.y;
    const double d = std::hypot(dx, dy);
    // Concentric circles have no single meeting point either.
    if (!(d <= r1 + r2) || d < std::fabs(r1 - r2) || d == 0.0) return false;
    // a runs from centre 1 to the foot of the common chord and h is half the chord. Radii 5 and 5
    // with centres (0, 0) and (6, 0) give a = 3, h = 4 and the point (3, -4).
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
    // Where the circles just touch, rounding can leave a slightly above r1; the clamp keeps the
    // root real.
    const double h = std::sqrt(std::fmax(r1 * r1 - a * a, 0.0));
    point = GLPoint(c1.x + a * dx / d + h * dy / d, c1.y + a * dy / d - h * dx / d, 0.0, 0.0);
    return true;
}

void BuildGrahamPallet(GearProfile& wheel, double span, double shaftDiameter, double dropLock,
                       double bossRatio, GrahamPalletRecord& rec)
{
    const double N = wheel.m_teeth;
    const double R = wheel.m_outsideRadius;
    const double w = wheel.m_ratchetFace * wheel.m_angularPitch;
    rec.bossRatio = bossRatio;
    rec.shaftDiameter = shaftDiameter;

    double phi = span / N * kPi;
    // Near a quarter turn the cosine nears 0 and the arbor runs off. Span 15 of 30 teeth gives
    // 1.571, so it drops to 14, which gives 1.466 and a distance of about 9.6 R.
    if (phi > 1.53) {
        span -= 1.0;
        phi = span / N * kPi;
    }
    const double D = R / std::cos(phi);
    rec.pivotDistance = D;
    rec.P = GLPoint(0.0, D, 0.0, 0.0);
    const GLPoint& P = rec.P;
    rec.E1 = Along(GLPoint(), 0.99 * R, kHalfPi - phi);
    rec.E2 = Along(GLPoint(), 0.99 * R, kHalfPi + phi);

    // Half a tooth pitch less two tooth faces and half of dropLock, doubled. With 30 teeth, faces
    // of 0.6 degrees and a dropLock of 1 this is 2 * (6 - 1.2 - 0.5) = 8.6 degrees.
    const double impulse = 2.0 * (kTwoPi / N / 2.0 - 2.0 * w - Radians(dropLock / 2.0));
    const double t = std::tan(impulse) * R / 2.0;
    const double u = std::tan(impulse) * R;

    // Each face halves the angle between the wheel's radius and the line to the arbor.
    const double h = Angle(rec.E2) - kHalfPi;
    // With phi at 45 degrees the radius points to 135 and the arbor's line to about 225, so the
    // exit face lies near 180.
    const double m = h + (Angle(rec.E2 - P) - kHalfPi + kTwoPi - h) / 2.0;
    const double dB = m + kHalfPi;
    rec.B1 = Along(rec.E2, t, dB);
    rec.B2 = Along(rec.E2, t, dB + kPi);

    double o = Angle(rec.E1) - kHalfPi + kTwoPi;
    // The entry face turns away from the arbor's line by the half angle: radius at 45 degrees,
    // line at about -45, face near 90.
    o = o + (o - (Angle(rec.E1 - P) - kHalfPi + kTwoPi)) / 2.0;
    if (o > kTwoPi) o -= kTwoPi;
    const double dA = o + kHalfPi;
    rec.A1 = Along(rec.E1, t, dA);
    rec.A2 = Along(rec.E1, t, dA + kPi);

    const double a1 = Angle(rec.A1 - P), a2 = Angle(rec.A2 - P);
    // Degrees below the horizontal at which the arms leave the boss: a1 = -40 and a2 = -50 give 40
    // - 30 = 10.
    rec.bossAngle = (std::fabs(a1) - 3.0 * (a1 - a2)) * 57.29577950924861;
    rec.fixedAngle = 45.0;
    const double tb = rec.bossAngle;

    double g = shaftDiameter / 2.0 * (1.0 + bossRatio);
    if (g > D - R) g = D - R;
    rec.bossRadius = g;
    rec.C1 = Along(P, g, 0.78539816345);
    rec.C2 = Along(P, g, Radians(135.0));
    rec.C3 = Along(P, g, Radians(-tb));
    rec.C4 = Along(P, g, Radians(180.0 + tb));

    const double rB2 = Length(rec.B2 - P), rB1 = Length(rec.B1 - P);
    const double beta = std::atan(u / rB1);
    rec.S1 = Along(P, rB2, Radians(180.0 + tb));
    rec.S2 = Along(P, rB2, Radians(-tb));
    rec.S3 = Along(P, rB1, Radians(180.0 + tb) - beta);
    rec.S4 = Along(P, rB1, Radians(-tb) + beta);

    BuildGrahamPalletOutline(wheel, rec);

    // Pivot to the origin, the wheel's centre to (-D, 0).
    rec.xMax = 0.0;
    rec.yMax = 0.0;
    rec.yMin = 999.0;
    const double c = std::cos(-1.5707963267948966), s = std::sin(-1.5707963267948966);
    for (GLPoint& q : wheel.m_work) {
        const GLPoint r(c * q.x - s * q.y, s * q.x + c * q.y, 0.0, 0.0);
        // Extents are taken before the shift by D, so xMax counts from the wheel's centre.
        if (r.x > rec.xMax) rec.xMax = r.x;
        if (r.y > rec.yMax) rec.yMax = r.y;
        if (r.y < rec.yMin) rec.yMin = r.y;
        q = GLPoint(r.x - D, r.y, 0.0, 0.0);
    }

    // Engagement angles, in the construction frame.
    double* out = wheel.m_escapeGeometry;
    const double root = wheel.m_rootDiameter / 2.0;
    GLPoint I;
    IntersectCircles(GLPoint(), root, P, Length(P - rec.A2), I);
    wheel.m_escapeValues560[2] = std::fabs(Angle(P - rec.A2) - Angle(P - I));
    const GLPoint* ends[4] = {&rec.B1, &rec.B2, &rec.A1, &rec.A2};
    for (int k = 0; k < 4; ++k) {
        const GLPoint& X = *ends[k];
        // IntersectCircles answers on the entry side of the line to the arbor, so the exit face's
        // points are mirrored.
        if (IntersectCircles(GLPoint(), R, P, Length(P - X), I) && k < 2) I.x = -I.x;
        out[2 * k] = Angle(I - P) - Angle(X - P);
        out[2 * k + 1] = Angle(I);
    }
    out[tessarina::kSpanUsedSlot] = span;
}

// Walks counter-clockwise: entry face, outer edge of its arm, top of the boss, exit arm out and
// back, underside of the boss, inner edge home. The order of the calls is the order of the points,
// and the repeated A1 closes the outline.
void BuildGrahamPalletOutline(GearProfile& wheel, GrahamPalletRecord& rec)
{
    CArray<GLPoint>& out = wheel.m_work;
    out.RemoveAll();
    const GLPoint& P = rec.P;
    const double g = rec.bossRadius;
    auto at = [&](const GLPoint& q) { return Angle(q - P); };
    out.Add(rec.A1);
    out.Add(rec.A2);
    ArcUp(out, P, Length(rec.A2 - P), at(rec.A2), at(rec.S4));
    ArcUp(out, P, g, at(rec.C1), Positive(at(rec.C2)));
    ArcUp(out, P, Length(rec.S3 - P), Positive(at(rec.S3)), Positive(at(rec.B1)));
    out.Add(rec.B1);
    out.Add(rec.B2);
    ArcDown(out, P, Length(rec.B2 - P), Positive(at(rec.B2)), Positive(at(rec.S1)));
    double c4 = at(rec.C4);
    // The arc must start below C3's angle to pass under the arbor. A bossAngle of -10 puts C4 at
    // 170 degrees, which becomes -190.
    if (c4 > 0.0) c4 -= kTwoPi;
    ArcUp(out, P, g, c4, at(rec.C3));
    ArcDown(out, P, Length(rec.S2 - P), at(rec.S2), at(rec.A1));
    out.Add(rec.A1);
}

void BuildGrasshopperEscapement(GearProfile& wheel, double span, double pendulumArc,
                                GrasshopperRecord& rec)
{
    const double N = wheel.m_teeth;
    const double R = wheel.m_outsideRadius;
    double c = std::trunc(span);
    if (c >= N / 2.0) c = N / 2.0 - 1.0;
    const double e = 360.0 * c / N;
    const double half = Radians(e / 2.0);
    rec.spanUsed = c;
    rec.span = e;
    rec.halfSpan = e / 2.0;

    double L = 180.0 * R / (pendulumArc * N);
    const double D = R / std::cos(half);
    rec.arcUsed = pendulumArc;
    // An arm longer than the arbor distance is cut to it, and the arc is solved back from the same
    // relation between L, R and N.
    if (D < L) {
        L = D;
        rec.arcUsed = 180.0 * R / (D * N);
    }
    rec.armLength = L;
    rec.pivotDistance = rec.pivotDistance2 = D;
    rec.rTan2a = rec.rTan2b = R * std::tan(half) * std::tan(half);
    rec.lOverSin = L / std::sin(half);
    rec.lOverTan1 = rec.lOverTan2 = L / std::tan(half);
    // P, S, T and V form a kite with right angles at S and V, and PT stands square to the line
    // from the wheel's centre to P. The root is therefore the centre's distance to T: L 30, R 100
    // and a span of 51 degrees give 130.9.
    rec.diagonal = std::sqrt(D * D + rec.lOverSin * rec.lOverSin);
    wheel.m_escapeGeometry[tessarina::kDiagonalSlot] = rec.diagonal;

    const double ge = kPi - Radians(e);
    rec.C = GLPoint(-R, 0.0, 0.0, 0.0);
    rec.G = GLPoint(R * std::cos(ge), R * std::sin(ge), 0.0, 0.0);
    const GLPoint k(-std::sin(ge), std::cos(ge), 0.0, 0.0);  // the tangent at G
    int flag = 0;
    GLPoint pivot;
    platform::IntersectExplicitLines2D(rec.C, GLPoint(rec.C.x, rec.C.y + 5.0, 0.0, 0.0), rec.G,
                                       GLPoint(rec.G.x + 5.0 * k.x, rec.G.y + 5.0 * k.y, 0.0, 0.0),
                                       &flag, &pivot);
    rec.P = GLPoint(pivot.x, pivot.y, 0.0, 0.0);
    const double lt = rec.lOverTan1;
    rec.S = GLPoint(rec.P.x, rec.P.y + lt, 0.0, 0.0);
    rec.V = GLPoint(rec.P.x - lt * k.x, rec.P.y - lt * k.y, 0.0, 0.0);
    rec.T = Along(rec.V, L, ge);

    // Brings T onto the positive Y axis. P is not in the list and keeps its unturned place.
    rec.turn = 1.5707963269 - Angle(rec.T);
    const GLPoint origin;
    for (GLPoint* q : {&rec.C, &rec.S, &rec.T, &rec.V, &rec.G})
        q->Rotate(rec.turn * 180.0 / kPi, origin);

    rec.travel1 = pendulumArc / 2.0 * Length(rec.C - rec.S) * kPi / 180.0;
    rec.travel2 = pendulumArc / 2.0 * Length(rec.G - rec.V) * kPi / 180.0;

    CArray<GLPoint>& out = wheel.m_work;
    out.RemoveAll();
    rec.xMax = rec.yMax = 0.0;
    rec.yMin = rec.xMin = 999.0;
    for (const GLPoint* q : {&rec.C, &rec.S, &rec.T, &rec.V, &rec.G}) {
        out.Add(*q);
        rec.xMax = std::fmax(rec.xMax, q->x);
        rec.yMax = std::fmax(rec.yMax, q->y);
        rec.yMin = std::fmin(rec.yMin, q->y);
        rec.xMin = std::fmin(rec.xMin, q->x);
    }
}
