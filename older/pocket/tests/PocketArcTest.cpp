// Line and arc geometry against closed forms, and the element operations.
#include <algorithm>
#include <cmath>
#include <vector>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

constexpr double kPi = 3.141592653589793;

// The cast is unchecked, so pass it only elements whose geometry is an arc.
const PocketArcGeom* Geom(const PocketElement* e)
{
    return static_cast<const PocketArcGeom*>(e->geometry);
}

// A failed evaluation is recorded with its t but does not stop the caller, which then goes on with
// a NaN point that fails its own comparisons.
PocketPoint At(const PocketArcGeom* arc, double t)
{
    PocketPoint p = {NAN, NAN};
    EXPECT_EQ(PocketArcEvaluate(arc, t, &p, nullptr), 1) << t;
    return p;
}

void ExpectPoint(const PocketPoint& p, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

struct Case {
    PocketPoint p0, p1;
    double w;
};

// Twelve bulges over three pairs of ends give 36 arcs. They cover both senses, sweeps below and
// above a half turn (|w| above 1), and nearly straight arcs down to 1e-6, where the circle becomes
// very large.
std::vector<Case> Cases()
{
    const double bulges[] = {-3, -1, -0.5, -1e-3, -1e-6, 1e-6, 1e-3, 0.3, 0.5, 1, 2, 3};
    const PocketPoint ends[][2] = {{{1, 0}, {-1, 0}}, {{0, 0}, {3, 1}}, {{-2, 5}, {7, -4}}};
    std::vector<Case> out;
    for (double w : bulges) {
        for (const auto& e : ends) out.push_back({e[0], e[1], w});
    }
    return out;
}

// The tests multiply their tolerances by the chord so that the long and short cases are held to
// the same relative accuracy.
double Chord(const Case& c)
{
    return std::hypot(c.p1.x - c.p0.x, c.p1.y - c.p0.y);
}

class PocketArcTest : public PocketTest {};

TEST_F(PocketArcTest, PointsLieOnTheCircleOfTheCentreAndRadius)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << "w " << c.w << " from " << c.p0.x << "," << c.p0.y);
        PocketArcGeom arc = {c.p0, c.w, c.p1, 0};
        PocketPoint centre;
        ASSERT_EQ(PocketArcCentreOf(&arc, &centre), 1);
        const double r = PocketArcRadiusOf(&arc);
        const double L = Chord(c);
        // The radius follows from chord and bulge alone: chord 2 with w = 1 gives 2 * 2 / 4 = 1,
        // and with w = 0.5 it gives 2 * 1.25 / 2 = 1.25.
        EXPECT_NEAR(r, L * (c.w * c.w + 1) / (4 * std::fabs(c.w)), 1e-12 * r);
        for (int i = 0; i <= 20; ++i) {
            const PocketPoint p = At(&arc, i / 20.0);
            // For w = 1e-6 and chord 2 the radius is about 500000, so rounding in the distance to
            // the centre grows with it. The tolerance follows the radius but does not fall below
            // 1e-12 for small circles.
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), r, 1e-12 * std::max(r, 1.0));
        }
        ExpectPoint(At(&arc, 0), c.p0.x, c.p0.y);
        ExpectPoint(At(&arc, 1), c.p1.x, c.p1.y);
        // The middle stands the sagitta off the chord, on the right for a
        // counter-clockwise arc.
        const PocketPoint mid = At(&arc, 0.5);
        const PocketPoint chordMid = {(c.p0.x + c.p1.x) / 2, (c.p0.y + c.p1.y) / 2};
        const PocketPoint d = {c.p1.x - c.p0.x, c.p1.y - c.p0.y};
        // Twice the triangle's area divided by the chord is the signed height of the middle point
        // over the chord. It is negative on the right, so w = 1 with chord 2 must give -1.
        const double side = PocketTwiceArea(&c.p0, &c.p1, &mid) / L;
        EXPECT_NEAR(side, -c.w * L / 2, 1e-12 * L);
        EXPECT_NEAR(PocketDistance(&mid, &chordMid), PocketArcSagitta(&arc), 1e-12 * L);
        // Equal projections on the chord put the middle of the arc on the chord's perpendicular
        // bisector, so t = 0.5 really halves the arc.
        EXPECT_NEAR(PocketVectorDot(&d, &mid) - PocketVectorDot(&d, &chordMid), 0, 1e-12 * L * L);
        EXPECT_EQ(PocketArcDirectionOf(&arc), c.w > 0 ? 1 : -1);
        EXPECT_NEAR(PocketArcCurvature(&arc), (c.w > 0 ? 1 : -1) / r, 1e-12 / r);
    }
}

TEST_F(PocketArcTest, DerivativesMatchDifferencesOfTheLowerOnes)
{
    // The step of the centred differences. The values of t below lie far enough inside 0..1 that t
    // - h and t + h stay within the arc.
    const double h = 1e-5;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << "w " << c.w << " from " << c.p0.x << "," << c.p0.y);
        const PocketArcGeom arc = {c.p0, c.w, c.p1, 0};
        for (double t : {0.1, 0.35, 0.5, 0.8}) {
            // Order 3 fills four entries, because entry 0 is the point itself.
            PocketPoint d[4], lo[4], hi[4];
            ASSERT_EQ(PocketArcDerivatives(&arc, t, 3, d), 1);
            ASSERT_EQ(PocketArcDerivatives(&arc, t - h, 3, lo), 1);
            ASSERT_EQ(PocketArcDerivatives(&arc, t + h, 3, hi), 1);
            PocketPoint p, d1;
            PocketArcEvaluate(&arc, t, &p, &d1);
            ExpectPoint(d[0], p.x, p.y, 1e-12 * Chord(c));
            ExpectPoint(d[1], d1.x, d1.y, 1e-9 * Chord(c) * (1 + c.w * c.w));
            for (int k = 1; k <= 3; ++k) {
                // The scale is at least the chord, so a component that happens to be close to zero
                // is not compared against a tolerance of almost nothing.
                const double scale = std::max({std::fabs(d[k].x), std::fabs(d[k].y), Chord(c)});
                EXPECT_NEAR(d[k].x, (hi[k - 1].x - lo[k - 1].x) / (2 * h), 1e-5 * scale) << k;
                EXPECT_NEAR(d[k].y, (hi[k - 1].y - lo[k - 1].y) / (2 * h), 1e-5 * scale) << k;
            }
        }
        // The ends' directions are the derivative there, as long as the chord.
        PocketPoint s, e, d0, d1;
        PocketArcStartDirection(&arc, &s);
        PocketArcEndDirection(&arc, &e);
        PocketArcEvaluate(&arc, 0, nullptr, &d0);
        PocketArcEvaluate(&arc, 1, nullptr, &d1);
        ExpectPoint(d0, s.x, s.y, 1e-12 * Chord(c));
        ExpectPoint(d1, e.x, e.y, 1e-12 * Chord(c));
        // The speed at both ends equals the chord whatever the bulge, so the half circle over
        // chord 2 starts with speed 2 although its length is pi. The parameter is therefore not
        // proportional to arc length.
        EXPECT_NEAR(PocketVectorLength(&s), Chord(c), 1e-12 * Chord(c));
        EXPECT_NEAR(PocketVectorLength(&e), Chord(c), 1e-12 * Chord(c));
    }
}

// Length of a fine polyline, sweep from the radii, and the angle and
// parameter conversions as inverses.
TEST_F(PocketArcTest, LengthSweepAngleAndParameterAgree)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(testing::Message() << "w " << c.w << " from " << c.p0.x << "," << c.p0.y);
        const PocketArcGeom arc = {c.p0, c.w, c.p1, 0};
        double polyline = 0;
        PocketPoint prev = At(&arc, 0);
        const int n = 4000;
        for (int i = 1; i <= n; ++i) {
            const PocketPoint p = At(&arc, static_cast<double>(i) / n);
            polyline += PocketDistance(&prev, &p);
            prev = p;
        }
        const double length = PocketArcLength01(&arc);
        EXPECT_NEAR(length, polyline, 1e-5 * length);
        EXPECT_NEAR(PocketArcLength(&arc, 0, 1), length, 1e-12 * length);
        // The sweep is four times the arctangent of the bulge and is reported without sign: w = 1
        // and w = -1 both give pi.
        EXPECT_NEAR(PocketArcSweepOf(&arc, 0, 1), std::fabs(4 * std::atan(c.w)), 1e-15);
        PocketPoint centre;
        PocketArcCentreOf(&arc, &centre);
        const PocketPoint r0 = {c.p0.x - centre.x, c.p0.y - centre.y};
        for (double t : {0.0, 0.2, 0.5, 0.7, 1.0}) {
            // The two lengths split at t must add up to the whole, including t = 0 and t = 1,
            // where one part is empty.
            const double l1 = PocketArcLength(&arc, 0, t), l2 = PocketArcLength(&arc, t, 1);
            EXPECT_NEAR(l1 + l2, length, 1e-9 * length) << t;
            const PocketPoint p = At(&arc, t);
            const PocketPoint rt = {p.x - centre.x, p.y - centre.y};
            const double angle = PocketArcAngleAtOf(&arc, t);
            double expected = PocketAngleBetween(&r0, &rt);
            // At t = 0 both rays coincide, and rounding can turn the angle 0 into one just below a
            // full turn. It is put back to 0 before the comparison.
            if (expected > 2 * kPi - 1e-9 && t == 0.0) expected = 0;
            // Comparing cosine and sine makes angles that differ by a full turn count as equal.
            EXPECT_NEAR(std::cos(angle), std::cos(expected), 1e-9) << t;
            EXPECT_NEAR(std::sin(angle), std::sin(expected), 1e-9) << t;
            EXPECT_NEAR(PocketArcParamAtOf(&arc, angle, 0), t, 1e-9) << t;
            // Angles run counter-clockwise from the start radius for both senses. A clockwise arc
            // with w = -1 stands at 3 pi / 2 when t = 0.5, so its sweep is 2 pi minus that, pi /
            // 2. At t = 0 the same subtraction would give a full turn, hence the special case.
            EXPECT_NEAR(PocketArcSweepOf(&arc, 0, t),
                        c.w > 0 ? angle : (t == 0 ? 0 : 2 * kPi - angle), 1e-9)
                << t;
        }
    }
}

TEST_F(PocketArcTest, BoxOfARangeHoldsAndTouchesItsSamples)
{
    // The range 0.5..0.5 is a single point, whose box must have no extent; the others cut the arc
    // at one end or both, so an extreme of the whole arc may fall outside the range.
    const double ranges[][2] = {{0, 1}, {0.2, 0.7}, {0.5, 0.5}, {0, 0.3}, {0.6, 1}};
    for (const Case& c : Cases()) {
        for (const auto& r : ranges) {
            SCOPED_TRACE(testing::Message() << "w " << c.w << " range " << r[0] << ".." << r[1]);
            const PocketArcGeom arc = {c.p0, c.w, c.p1, 0};
            PocketBox box;
            ASSERT_EQ(PocketArcRangeBox(&arc, r[0], r[1], &box), 1);
            PocketBox samples;
            const int n = 20000;
            for (int i = 0; i <= n; ++i) {
                const PocketPoint p = At(&arc, r[0] + (r[1] - r[0]) * i / n);
                // The sample box has no contents yet, so the first point has to create it before
                // others can be added.
                if (i == 0) {
                    PocketBoxFromPoint(&samples, &p);
                } else {
                    PocketBoxAddPoint(&samples, &p);
                }
            }
            const double tol = 1e-12 * Chord(c) * (1 + c.w * c.w);
            EXPECT_LE(box.xmin, samples.xmin + tol);
            EXPECT_LE(box.ymin, samples.ymin + tol);
            EXPECT_GE(box.xmax, samples.xmax - tol);
            EXPECT_GE(box.ymax, samples.ymax - tol);
            // Samples can miss an extreme by an amount that grows with the square of the step,
            // about (1 / 20000)^2 = 2.5e-9 in t, so this bound is looser than the containment one.
            // The factor 1 + w^2 allows for the higher speed of strongly bulged arcs.
            const double touch = 1e-7 * Chord(c) * (1 + c.w * c.w);
            EXPECT_NEAR(box.xmin, samples.xmin, touch);
            EXPECT_NEAR(box.ymin, samples.ymin, touch);
            EXPECT_NEAR(box.xmax, samples.xmax, touch);
            EXPECT_NEAR(box.ymax, samples.ymax, touch);
        }
    }
}

TEST_F(PocketArcTest, UpperAndLowerHalfOfTheUnitCircle)
{
    struct Row {
        double w;
        double midY;
        int sense;
        double startDirY;
    };
    // From (1, 0) to (-1, 0) the positive bulge goes over the top and the negative one under the
    // bottom. The start direction is vertical with the length of the chord, 2.
    const Row rows[] = {{1, 1, 1, 2}, {-1, -1, -1, -2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.w);
        PocketElement* e = ArcElement({1, 0}, {-1, 0}, row.w);
        PocketPoint centre, p, dir;
        double radius = 0, sweep = 0, start = 0;
        int sense = 0;
        ASSERT_EQ(PocketArcInfo(e, &centre, &radius, &start, &sweep, &sense), 1);
        ExpectPoint(centre, 0, 0);
        EXPECT_DOUBLE_EQ(radius, 1);
        EXPECT_EQ(sense, row.sense);
        EXPECT_DOUBLE_EQ(sweep, kPi);
        EXPECT_EQ(start, 0);
        EXPECT_DOUBLE_EQ(PocketElementLength(e), kPi);
        ASSERT_EQ(PocketElementPointAtMid(e, &p), 1);
        ExpectPoint(p, 0, row.midY);
        PocketArcStartDirection(Geom(e), &dir);
        ExpectPoint(dir, 0, row.startDirY);
        // The ends both lie on y = 0, so one side of the box stays at 0 and the other must come
        // from the turning point inside the arc, at t = 0.5.
        EXPECT_NEAR(e->box.ymax, std::max(0.0, row.midY), 1e-15);
        EXPECT_NEAR(e->box.ymin, std::min(0.0, row.midY), 1e-15);
        EXPECT_EQ(PocketElementIsClosed(e), 0);
        PocketFreeElement(e);
    }
}

TEST_F(PocketArcTest, ComplementAndFullCircle)
{
    const PocketArcGeom upper = {{1, 0}, 1, {-1, 0}, 0};
    PocketArcGeom comp;
    ASSERT_NE(PocketArcComplementCopy(&upper, &comp), nullptr);
    // The complement keeps the sense and runs from the old end to the old start. Its sweep is the
    // rest of the full turn, so its bulge is the reciprocal of the old one, here 1 / 1.
    EXPECT_EQ(comp.bulge, 1);
    ExpectPoint(comp.p0, -1, 0);
    ExpectPoint(comp.p1, 1, 0);
    const PocketArcGeom straight = {{0, 0}, 0, {1, 0}, 0};
    // A straight arc has no rest of a circle, since the reciprocal of a zero bulge does not exist.
    EXPECT_EQ(PocketArcComplement(&straight, &comp), nullptr);

    struct Row {
        double w;
        double r;
        double quarterY;  // y at t = 1.5
        double quarterAngle;
    };
    // The geometry is half a circle and the range 0..2 adds the other half, so t = 1.5 is the
    // middle of the second half. Counter-clockwise that is the bottom at 3 pi / 2, clockwise the
    // top at pi / 2.
    const Row rows[] = {{1, 2, -2, 3 * kPi / 2}, {-1, 2, 2, kPi / 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.w);
        PocketElement* e = ArcElement({row.r, 0}, {-row.r, 0}, row.w, 0, 2);
        EXPECT_NEAR(PocketElementLength(e), 2 * kPi * row.r, 1e-12);
        double sweep = 0;
        PocketArcSweep(e, &sweep);
        EXPECT_DOUBLE_EQ(sweep, 2 * kPi);
        EXPECT_EQ(PocketElementIsClosed(e), 1);
        EXPECT_DOUBLE_EQ(e->box.xmin, -row.r);
        EXPECT_DOUBLE_EQ(e->box.ymax, row.r);
        PocketPoint p;
        const PocketParam q = {1.5, 1};
        PocketElementPointAt(e, &q, &p);
        ExpectPoint(p, 0, row.quarterY);
        double angle = 0;
        PocketArcAngleAt(e, 1.5, &angle);
        EXPECT_NEAR(angle, row.quarterAngle, 1e-12);
        PocketParam back;
        PocketArcParamAt(e, row.quarterAngle, &back);
        EXPECT_NEAR(back.t, 1.5, 1e-12);
        // The angle lies in the second half, so the returned parameter must carry knot 1 as well
        // as t = 1.5.
        EXPECT_EQ(back.knot, 1);
        PocketArcParamAt(e, kPi / 2 + (row.w > 0 ? 0 : kPi), &back);
        EXPECT_NEAR(back.t, 0.5, 1e-12);
        // A null end stands for the element's own end: from 1.5 to 2 is a quarter of the circle,
        // pi * r / 2.
        EXPECT_NEAR(PocketElementLengthBetween(e, &q, nullptr), kPi * row.r / 2, 1e-12);
        // One span from a quarter to three quarters of the way round; the
        // whole circle has none.
        PocketPoint s0, s1;
        double w = 0;
        // The ends of the full circle coincide, so no chord with a single bulge can describe it.
        EXPECT_EQ(PocketElementSpan(e, &s0, &s1, &w), 0);
        PocketElementSetRangeT(e, 0.5, 1.5);
        ASSERT_EQ(PocketElementSpan(e, &s0, &s1, &w), 1);
        EXPECT_NEAR(w, row.w, 1e-12);
        ExpectPoint(s0, 0, -row.quarterY);
        ExpectPoint(s1, 0, row.quarterY);
        double start = 0;
        PocketElementSetRangeT(e, 1.5, 2);
        // The start angle follows the range set on the element, not p0 of its geometry, which is
        // still at angle 0.
        PocketArcStartAngle(e, &start);
        EXPECT_NEAR(start, row.quarterAngle, 1e-12);
        PocketFreeElement(e);
    }
}

// A full circle reverses into the same circle from the same start in the
// other sense: its point at t is the old point at 2 - t.
TEST_F(PocketArcTest, FullCircleReversesInPlace)
{
    PocketElement* e = ArcElement({1, 0}, {-1, 0}, 1, 0, 2);
    std::vector<PocketPoint> before;
    // Nine points over 0..2 are kept by value, because the reversal changes the geometry in place.
    for (int i = 0; i <= 8; ++i) before.push_back(At(Geom(e), i / 4.0));
    ASSERT_EQ(PocketElementReverse(e), e);
    EXPECT_EQ(Geom(e)->bulge, -1);
    EXPECT_EQ(e->start.t, 0);
    EXPECT_EQ(e->end.t, 2);
    // The start stays where it was. Exchanging the ends, which is enough for an ordinary arc,
    // would have moved it to (-1, 0).
    ExpectPoint(Geom(e)->p0, 1, 0);
    for (int i = 0; i <= 8; ++i) {
        const PocketPoint p = At(Geom(e), 2 - i / 4.0);
        ExpectPoint(p, before[i].x, before[i].y);
    }
    PocketFreeElement(e);
}

TEST_F(PocketArcTest, HalvesAndSubArcs)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.w);
        const PocketArcGeom arc = {c.p0, c.w, c.p1, 0};
        PocketArcGeom a, b;
        ASSERT_EQ(PocketArcSplitHalves(&arc, &a, &b), 1);
        // Each half has half the sweep and so the same bulge: for w = 1 that is tan(22.5 degrees)
        // = sqrt(2) - 1. The equality is exact, so PocketArcSplitHalves has to take its bulge from
        // the same calculation as PocketHalfBulge.
        EXPECT_EQ(a.bulge, PocketHalfBulge(c.w));
        EXPECT_EQ(b.bulge, PocketHalfBulge(c.w));
        const double whole = PocketArcLength01(&arc);
        EXPECT_NEAR(PocketArcLength01(&a) + PocketArcLength01(&b), whole, 1e-12 * whole);
        EXPECT_NEAR(PocketSubArcBulge(c.w, 0, 0.5), PocketHalfBulge(c.w), 1e-15);
        EXPECT_DOUBLE_EQ(PocketSubArcBulge(c.w, 0, 1), c.w);
        // A sub-arc runs over the same points.
        PocketArcGeom sub, ext;
        ASSERT_NE(PocketArcSub(&arc, 0.25, 0.6, &sub), nullptr);
        for (double u : {0.0, 0.3, 1.0}) {
            const PocketPoint p = At(&sub, u);
            // Parameter u of the sub-arc has to be converted into t of the whole arc, because t
            // does not advance evenly along the curve.
            const PocketPoint q = At(&arc, PocketSubArcParam(c.w, 0.25, 0.6, u));
            ExpectPoint(p, q.x, q.y, 1e-9 * Chord(c));
        }
        // Extending stays on the circle in the same sense; over 0..1 it is the arc.
        ASSERT_NE(PocketArcExtend(&sub, 0.25, 0.6, &ext), nullptr);
        PocketPoint c0, c1;
        PocketArcCentreOf(&arc, &c0);
        PocketArcCentreOf(&ext, &c1);
        const double r = PocketArcRadiusOf(&arc);
        ExpectPoint(c1, c0.x, c0.y, 1e-9 * r);
        EXPECT_NEAR(PocketArcRadiusOf(&ext), r, 1e-9 * r);
        EXPECT_EQ(PocketArcDirectionOf(&ext), PocketArcDirectionOf(&arc));
        ASSERT_NE(PocketArcExtend(&arc, 0, 1, &ext), nullptr);
        ExpectPoint(ext.p0, c.p0.x, c.p0.y);
        EXPECT_DOUBLE_EQ(ext.bulge, c.w);
        // An empty range gives no scale to extend by and is refused.
        EXPECT_EQ(PocketArcExtend(&sub, 0.3, 0.3, &ext), nullptr);
    }
}

TEST_F(PocketArcTest, StraightFlaggedAndTinyBulges)
{
    // Within PocketScale / 4 the arc is straight.
    const double tiny = 0.2 * PocketScale;
    PocketElement* s = ArcElement({0, 0}, {4, 0}, tiny);
    double radius = 0;
    PocketPoint centre;
    PocketArcRadius(s, &radius);
    // A straight arc reports the radius -1, while a flagged arc further down reports 0, so callers
    // can tell the two apart. The centre of the straight arc comes out as its end point.
    EXPECT_EQ(radius, -1);
    PocketArcCenter(s, &centre);
    ExpectPoint(centre, 4, 0);
    EXPECT_DOUBLE_EQ(PocketElementLength(s), 4);
    EXPECT_EQ(PocketArcGeomInfo(Geom(s), nullptr, &centre, nullptr, nullptr, nullptr, nullptr), 0);
    PocketFreeElement(s);

    // Just above it the arc is a huge circle.
    PocketElement* big = ArcElement({0, 0}, {4, 0}, PocketScale);
    PocketArcRadius(big, &radius);
    // With chord 4 and so small a bulge, the radius L (1 + w^2) / (4w) is practically 1 /
    // PocketScale, yet the length must still equal the chord.
    EXPECT_NEAR(radius, 4 / (4 * PocketScale), 1e-3 / PocketScale);
    EXPECT_NEAR(PocketElementLength(big), 4, 1e-12);
    PocketFreeElement(big);

    // A flagged arc is its centre and reports zeros.
    PocketElement* f = ArcElement({1, 0}, {-1, 0}, 1);
    static_cast<PocketArcGeom*>(f->geometry)->point = 1;
    // The flag is set directly in the geometry, which leaves the stored box describing the half
    // circle until it is recomputed.
    PocketElementUpdateBox(f);
    PocketPoint p;
    const PocketParam mid = {0.5, 0};
    PocketElementPointAt(f, &mid, &p);
    ExpectPoint(p, 0, 0);
    // Sweep, angle and sense start at 1, so the zeros expected below prove that the calls wrote
    // them.
    double sweep = 1, angle = 1;
    int sense = 1;
    PocketArcRadius(f, &radius);
    PocketArcSweep(f, &sweep);
    PocketArcDirection(f, &sense);
    PocketArcStartAngle(f, &angle);
    EXPECT_EQ(radius, 0);
    EXPECT_EQ(sweep, 0);
    EXPECT_EQ(sense, 0);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(PocketElementLength(f), 0);
    EXPECT_EQ(PocketElementSpan(f, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(f->box.xmin, 0);
    EXPECT_EQ(f->box.xmax, 0);
    PocketPoint d[3];
    PocketArcDerivatives(Geom(f), 0.3, 2, d);
    ExpectPoint(d[1], 0, 0);
    PocketFreeElement(f);
}

TEST_F(PocketArcTest, LineElementsRangesAndReversal)
{
    const PocketPoint a = {0, 0}, b = {4, 2};
    PocketElement* line = PocketNewLine(&a, &b);
    EXPECT_EQ(PocketElementIsClosed(line), 0);
    PocketElementReverse(line);
    PocketPoint p;
    PocketElementStartPoint(line, &p);
    ExpectPoint(p, 4, 2);
    PocketElementReverse(line);
    EXPECT_EQ(line->start.t, 0);
    EXPECT_EQ(line->end.t, 1);
    PocketElementStartPoint(line, &p);
    ExpectPoint(p, 0, 0);

    PocketElementSetRangeT(line, 0.25, 0.5);
    PocketElementReverse(line);
    // Reversal maps t to 1 - t and exchanges the limits: 0.25..0.5 becomes 0.5..0.75, so the
    // element still covers the same piece of the line.
    EXPECT_DOUBLE_EQ(line->start.t, 0.5);
    EXPECT_DOUBLE_EQ(line->end.t, 0.75);
    EXPECT_EQ(line->start.knot, 1);
    EXPECT_EQ(PocketElementSetRangeT(line, 0.6, 0.4), nullptr);
    // The refused range must not have been stored in part; the start is still the one from the
    // reversal.
    EXPECT_DOUBLE_EQ(line->start.t, 0.5);

    // An empty range counts as closed.
    PocketElementSetRangeT(line, 0.3, 0.3);
    EXPECT_EQ(PocketElementIsClosed(line), 1);
    PocketElementSetRangeT(line, 0, 1);

    // Trimming refuses a reversed range and leaves the element as it was.
    const PocketParam late = {0.8, 1}, early = {0.2, 1};
    EXPECT_EQ(PocketElementTrim(line, &late, &early), nullptr);
    EXPECT_EQ(line->start.t, 0);
    EXPECT_EQ(line->end.t, 1);
    EXPECT_EQ(PocketElementTrimStart(line, &late), line);
    // The start is now 0.8, so an end at 0.2 would reverse the range; it is refused and the end
    // stays at 1.
    EXPECT_EQ(PocketElementTrimEnd(line, &early), nullptr);
    EXPECT_EQ(line->end.t, 1);
    // The geometry runs from (4, 2) back to the origin after the third reversal.
    EXPECT_DOUBLE_EQ(line->box.xmin, 0);
    // Only the piece 0.8..1 counts for the box. With x = 4 (1 - t) it reaches from 0.8 down to 0.
    EXPECT_DOUBLE_EQ(line->box.xmax, 0.8);
    // The limits are given in falling order and 0.2 lies outside the element's range 0.8..1, yet
    // the result is the positive length between the two parameters.
    EXPECT_DOUBLE_EQ(PocketElementLengthBetween(line, &late, &early), 0.6 * std::hypot(4.0, 2.0));

    // Sampling with count 2 gives exactly the ends.
    PocketElementSetRangeT(line, 0.1, 0.9);
    PocketPoint pts[3], t0, t1;
    ASSERT_EQ(PocketElementSample(line, nullptr, nullptr, 2, pts, &t0, &t1), 1);
    PocketPoint s, e;
    PocketElementStartPoint(line, &s);
    PocketElementEndPoint(line, &e);
    // The ends are compared without tolerance, so sampling must evaluate the end parameters
    // themselves and not a value rounded by stepping towards them.
    EXPECT_EQ(pts[0].x, s.x);
    EXPECT_EQ(pts[0].y, s.y);
    EXPECT_EQ(pts[1].x, e.x);
    EXPECT_EQ(pts[1].y, e.y);
    // One sample cannot hold both ends, so a count below 2 is refused.
    EXPECT_EQ(PocketElementSample(line, nullptr, nullptr, 1, pts, nullptr, nullptr), 0);
    ASSERT_EQ(PocketElementSample(line, nullptr, nullptr, 3, pts, nullptr, nullptr), 1);
    ExpectPoint(pts[1], 2, 1);

    // The parameter side allows a slack of PocketScale around the range 0.1..0.9: half of it
    // outside still counts as inside (0), twice it as before the start (-1) or after the end (1).
    EXPECT_EQ(PocketElementParamSide(line, 0.1 - 2 * PocketScale), -1);
    EXPECT_EQ(PocketElementParamSide(line, 0.1 - 0.5 * PocketScale), 0);
    EXPECT_EQ(PocketElementParamSide(line, 0.9 + 2 * PocketScale), 1);
    PocketParam midParam;
    PocketElementMidParam(line, &midParam);
    EXPECT_DOUBLE_EQ(midParam.t, 0.5);
    EXPECT_EQ(midParam.knot, 1);
    PocketFreeElement(line);
}

TEST_F(PocketArcTest, CornerPointsHaveTangentsOnlyAtTheirEnds)
{
    const PocketPoint c = {1, 2}, in = {1, 0}, out = {0, 1};
    PocketElement* e = PocketNewElement();
    // The corner element is put together by hand, so kind, geometry and range must all be set
    // before the box is computed from them.
    e->kind = PocketKindCorner;
    e->geometry = PocketNewCornerGeom(&c, &in, &out);
    e->start = {0, 0};
    e->end = {1, 0};
    PocketElementUpdateBox(e);
    PocketPoint p, t;
    ASSERT_EQ(PocketElementStartPointTangent(e, &p, &t), 1);
    ExpectPoint(p, 1, 2);
    ExpectPoint(t, 1, 0);
    ASSERT_EQ(PocketElementEndTangent(e, &t), 1);
    ExpectPoint(t, 0, 1);
    const PocketParam mid = {0.5, 0};
    // Between the two ends the direction is undefined and the tangent query returns 0, while the
    // position is known for any parameter.
    EXPECT_EQ(PocketElementTangentAt(e, &mid, &t), 0);
    EXPECT_EQ(PocketElementPointAt(e, &mid, &p), 1);
    EXPECT_EQ(PocketElementLength(e), 0);
    EXPECT_EQ(e->box.xmin, 1);
    PocketElement* copy = PocketCopyElement(e);
    ASSERT_NE(copy, nullptr);
    // The copy owns a geometry block of its own, which is why both elements can be freed one after
    // the other.
    EXPECT_NE(copy->geometry, e->geometry);
    PocketFreeElement(copy);
    PocketFreeElement(e);
}

TEST_F(PocketArcTest, TransformsMoveTheCircleAndRefuseAShear)
{
    const PocketArcGeom base = {{1, 0}, 0.5, {0, 1}, 0};
    PocketPoint c0;
    PocketArcCentreOf(&base, &c0);
    const double r0 = PocketArcRadiusOf(&base);
    struct Row {
        double m[6];
        bool accepted;
        double bulge;
    };
    const double s = std::sqrt(0.5);
    // Each matrix holds two rows of three, the third entry being the shift. A reflection changes
    // the sense and so negates the bulge. Shear and stretch would turn the circle into an ellipse,
    // which an arc cannot represent, so they are refused.
    const Row rows[] = {
        {{1, 0, 3, 0, 1, -2}, true, 0.5},    // translation
        {{s, -s, 0, s, s, 0}, true, 0.5},    // rotation
        {{2, 0, 0, 0, 2, 0}, true, 0.5},     // scaling
        {{1, 0, 0, 0, -1, 0}, true, -0.5},   // reflection
        {{1, 0.5, 0, 0, 1, 0}, false, 0.5},  // shear
        {{2, 0, 0, 0, 1, 0}, false, 0.5},    // stretch
    };
    for (const Row& row : rows) {
        PocketArcGeom arc = base;
        PocketArcGeom* done = PocketArcTransform(&arc, row.m);
        EXPECT_EQ(done != nullptr, row.accepted);
        // Checked for refused rows too: there the bulge and the start point must be those from
        // before the call.
        EXPECT_EQ(arc.bulge, row.bulge);
        if (!row.accepted) {
            ExpectPoint(arc.p0, 1, 0);
            continue;
        }
        // The centre maps like a point and the radius scales.
        PocketPoint c;
        PocketArcCentreOf(&arc, &c);
        ExpectPoint(c, row.m[0] * c0.x + row.m[1] * c0.y + row.m[2],
                    row.m[3] * c0.x + row.m[4] * c0.y + row.m[5]);
        // The length of the matrix's first column is the scale factor: 1 for the rotation, 2 for
        // the scaling.
        EXPECT_NEAR(PocketArcRadiusOf(&arc), r0 * std::hypot(row.m[0], row.m[3]), 1e-12);
    }
    PocketArcGeom arc = base;
    const PocketPoint o = {0, 0}, n = {1, 0}, v = {1, 1};
    // The mirror line is given by a point and its normal, so the normal (1, 0) flips x and takes
    // (1, 0) to (-1, 0).
    PocketArcMirror(&arc, &o, &n);
    EXPECT_EQ(arc.bulge, -0.5);
    ExpectPoint(arc.p0, -1, 0);
    // The scaling comes before the shift: (-1, 0) * 2 + (1, 1) = (-1, 1).
    PocketArcScale(&arc, 2, &v);
    ExpectPoint(arc.p0, -1, 1);
    // The last two arguments are cosine and sine, so 0 and 1 turn by 90 degrees and (-1, 1)
    // becomes (-1, -1).
    PocketArcRotate(&arc, &o, 0, 1);
    ExpectPoint(arc.p0, -1, -1);
    PocketArcTranslate(&arc, &v);
    ExpectPoint(arc.p0, 0, 0);
    EXPECT_EQ(arc.bulge, -0.5);

    PocketLineGeom line = {{1, 0}, {2, 0}};
    const double shear[6] = {1, 1, 0, 0, 1, 0};
    // A line stays a line under a shear, so the matrix type an arc refuses is applied here. Both
    // points have y = 0 and stay where they are.
    PocketLineTransform(&line, shear);
    ExpectPoint(line.p1, 2, 0);
    PocketLineMirror(&line, &o, &n);
    ExpectPoint(line.p0, -1, 0);
}

TEST_F(PocketArcTest, BulgeNumbersAndAngleConversions)
{
    EXPECT_DOUBLE_EQ(PocketBulgeAngle(1), kPi);
    EXPECT_DOUBLE_EQ(PocketHalfBulge(1), std::sqrt(2.0) - 1);
    EXPECT_NEAR(PocketBulgeAngleAtParam(1, 0.5), kPi / 2, 1e-15);
    // The angle is measured counter-clockwise even for a clockwise arc, so the middle of the lower
    // half circle is at 3 pi / 2, and the inverse below must take that angle back to 0.5.
    EXPECT_NEAR(PocketBulgeAngleAtParam(-1, 0.5), 3 * kPi / 2, 1e-15);
    EXPECT_NEAR(PocketBulgeParamAtAngle(1, kPi / 2), 0.5, 1e-15);
    EXPECT_NEAR(PocketBulgeParamAtAngle(-1, 3 * kPi / 2), 0.5, 1e-15);
    PocketParam p = {1.75, 0};
    // The knot is the number of the span holding t, so 1.75 belongs to span 1 and the 0 given
    // above is replaced.
    PocketParamKnot(&p);
    EXPECT_EQ(p.knot, 1);
    const PocketArcGeom arc = {{1, 0}, 1, {-1, 0}, 0};
    PocketPoint end, centre;
    double r = 0, start = 0, sweep = 0;
    int sense = 0;
    ASSERT_EQ(PocketArcGeomInfo(&arc, &end, &centre, &r, &start, &sweep, &sense), 1);
    ExpectPoint(end, -1, 0);
    EXPECT_DOUBLE_EQ(sweep, kPi);
    EXPECT_EQ(PocketArcGeomStartAngle(&arc), 0);
}

TEST_F(PocketArcTest, ElementListBoxes)
{
    PocketList* list = PocketNewList();
    PocketBox box;
    // An empty list has no box, which the return value 0 reports.
    EXPECT_EQ(PocketElementListBox(list, &box), 0);
    const PocketPoint a = {0, 0}, b = {1, 1}, c = {-2, 3};
    PocketListAppend(list, PocketNewLine(&a, &b));
    PocketListAppend(list, PocketNewLine(&b, &c));
    ASSERT_EQ(PocketElementListBox(list, &box), 1);
    EXPECT_EQ(box.xmin, -2);
    EXPECT_EQ(box.ymax, 3);
    PocketBox grown = {5, 5, 6, 6};
    // Growing keeps what the box already covers: xmin moves from 5 to -2, but xmax remains 6
    // because the lines reach no further than 1.
    ASSERT_EQ(PocketElementListGrowBox(list, &grown), 1);
    EXPECT_EQ(grown.xmin, -2);
    EXPECT_EQ(grown.xmax, 6);
    // The list stores untyped pointers, so the callback casts each one back and frees the line
    // elements along with the list.
    PocketFreeList(list, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
}

}  // namespace
