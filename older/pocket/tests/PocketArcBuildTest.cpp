// Root finders, arc builders and the arc offset with its collapse rule.
#include <cmath>
#include <vector>

#include "older/pocket/PocketArcBuild.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

constexpr double kPi = 3.141592653589793;
// The bulge is the tangent of a quarter of the sweep, negative when clockwise, so a quarter circle
// has tan(90 / 4 degrees) = tan(22.5 degrees), about 0.4142.
const double kTan22 = std::tan(kPi / 8);

void ExpectPoint(const PocketPoint& p, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// The point starts as NaN, so if PocketArcCentreOf writes nothing the later comparison fails
// instead of matching a centre that happens to be the origin.
PocketPoint Centre(const PocketArcGeom& arc)
{
    PocketPoint c = {NAN, NAN};
    PocketArcCentreOf(&arc, &c);
    return c;
}

class PocketArcBuildTest : public PocketTest {};

// Coefficients, the expected return value and what should be in the output arrays. A count of -1
// stands for an equation that holds for any number. The mult list has two entries even when there
// are fewer roots, so the unused slots are compared as well and must have been set to 0.
struct RootRow {
    double a, b, c;
    int count;
    std::vector<double> roots;
    std::vector<int> mult;
};

void ExpectRoots(int n, const double* roots, const int* mult, const RootRow& row)
{
    SCOPED_TRACE(testing::Message() << row.a << ", " << row.b << ", " << row.c);
    // A wrong count leaves this helper before roots that were not written are compared; the
    // calling test goes on with its next row.
    ASSERT_EQ(n, row.count);
    for (std::size_t i = 0; i < row.roots.size(); ++i) EXPECT_NEAR(roots[i], row.roots[i], 1e-12);
    for (std::size_t i = 0; i < row.mult.size(); ++i) EXPECT_EQ(mult[i], row.mult[i]) << i;
}

TEST_F(PocketArcBuildTest, QuadraticRoots)
{
    // Coefficients run from the square term down: 1, -3, 2 gives 1 and 2, and the negated 1, 2 row
    // must keep the same rising order. In the last row the leading 2e-13 counts as zero, so the
    // linear root 1 is reported and the far root near -5e12 is not.
    const RootRow rows[] = {
        {1, -3, 2, 2, {1, 2}, {1, 1}},  {1, 2, 1, 1, {-1}, {2, 0}},
        {0, 2, -4, 1, {2}, {1, 0}},     {0, 0, 0, -1, {}, {0, 0}},
        {0, 0, 3, 0, {}, {0, 0}},       {1, 0, 1, 0, {}, {0, 0}},
        {1, 0, -4, 2, {-2, 2}, {1, 1}}, {1, 0, 0, 1, {0}, {2, 0}},
        {-1, 3, -2, 2, {1, 2}, {1, 1}}, {1, 1, 1, 0, {}, {0, 0}},
        {2e-13, 1, -1, 1, {1}, {1, 0}},
    };
    for (const RootRow& row : rows) {
        // NaN and 9 are values no row expects, so a slot the solver leaves alone shows up as a
        // failure.
        double roots[2] = {NAN, NAN};
        int mult[2] = {9, 9};
        ExpectRoots(PocketSolveQuadratic(row.a, row.b, row.c, roots, mult), roots, mult, row);
    }
    double root = 0;
    int m = 0;
    // The linear solver takes the slope first: 2x - 4 = 0 gives 2. With a zero slope the constant
    // decides between -1 (0 = 0) and 0 (1 = 0), and m has to drop back from 1 to 0.
    EXPECT_EQ(PocketSolveLinear(2, -4, &root, &m), 1);
    EXPECT_EQ(root, 2);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(PocketSolveLinear(0, 0, &root, &m), -1);
    EXPECT_EQ(PocketSolveLinear(0, 1, &root, &m), 0);
    EXPECT_EQ(m, 0);
    // A negative discriminant counts as zero.
    double r[2];
    // x^2 + 1 has discriminant -4; taken as 0 it leaves the root 0, written twice with a count of
    // 2. PocketSolveQuadratic instead returns a count of 1 for a double root and puts the 2 in its
    // multiplicity.
    EXPECT_EQ(PocketSolveQuadraticClamped(1, 0, 1, r), 2);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(PocketSolveQuadraticClamped(-1, 3, -2, r), 2);
    EXPECT_DOUBLE_EQ(r[0], 1);
    EXPECT_DOUBLE_EQ(r[1], 2);
    EXPECT_EQ(PocketSolveQuadraticClamped(0, 0, 0, r), -1);
}

TEST_F(PocketArcBuildTest, BernsteinRoots)
{
    // The three numbers weigh (1-t)^2, 2t(1-t) and t^2. The squares may cancel: -1, 1, 3 expands
    // to 4t - 1, hence the single root 0.25. Roots outside 0..1 are kept, as 1, 1, 0 is (1-t)(1+t)
    // with roots -1 and 1.
    const RootRow rows[] = {
        {0, 1, 2, 1, {0}, {1, 0}},    {0, 1, 0, 2, {0, 1}, {1, 1}}, {1, 0, 1, 0, {}, {0, 0}},
        {0, 0, 1, 1, {0}, {2, 0}},    {1, 0, 0, 1, {1}, {2, 0}},    {1, 1, 0, 2, {-1, 1}, {1, 1}},
        {1, -1, 1, 1, {0.5}, {2, 0}}, {0, 0, 0, -1, {}, {0, 0}},    {-1, 1, 3, 1, {0.25}, {1, 0}},
    };
    for (const RootRow& row : rows) {
        double roots[2] = {NAN, NAN};
        int mult[2] = {9, 9};
        const int n = PocketBernsteinRoots(row.a, row.b, row.c, roots, mult);
        ExpectRoots(n, roots, mult, row);
        // Every root found makes the form vanish.
        for (int i = 0; i < n; ++i) {
            const double t = roots[i];
            EXPECT_NEAR(row.a * (1 - t) * (1 - t) + 2 * row.b * t * (1 - t) + row.c * t * t, 0,
                        1e-12);
        }
    }
}

TEST_F(PocketArcBuildTest, RationalStationaryPointsAndHalfAngles)
{
    double t = -1;
    // (t^2 - t) / 1 is smallest at 0.5; t^2 / (t^2 + 1) at 0.
    EXPECT_EQ(PocketRationalMin(1, -1, 0, 0, 0, 1, &t), 1);
    EXPECT_NEAR(t, 0.5, 1e-12);
    // The minimum sits right on the end t = 0 and is still accepted, so the range 0..1 includes
    // its ends.
    EXPECT_EQ(PocketRationalMin(1, 0, 0, 1, 0, 1, &t), 1);
    EXPECT_NEAR(t, 0, 1e-12);
    // t^2 - 4t turns at 2, outside 0..1.
    EXPECT_EQ(PocketRationalMin(1, -4, 0, 0, 0, 1, &t), 0);
    double lo, hi;
    PocketMinMax(3, -1, &lo, &hi);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 3);
    double a[2] = {1, 2}, b[2] = {3, 4};
    // The last argument is the number of elements to exchange, so a becomes 3, 4 and b becomes 1,
    // 2.
    PocketSwapDoubles(a, b, 2);
    EXPECT_EQ(a[1], 4);
    EXPECT_EQ(b[0], 1);

    struct Row {
        double x, y, tan;
    };
    // Each row expects the tangent of half the angle of (x, y): (-1, 1) stands at 135 degrees and
    // gives tan(67.5 degrees) = 1 + sqrt(2). At 180 degrees the half angle has no finite tangent,
    // and for the zero vector there is no angle; both must come back as 0.
    const Row rows[] = {
        {0, 1, 1},
        {-1, 1, 1 + std::sqrt(2.0)},
        {1, 1, std::sqrt(2.0) - 1},
        {1, 0, 0},
        {-1, 0, 0},
        {0, -1, -1},
        {0, 0, 0},
    };
    for (const Row& r : rows) EXPECT_NEAR(PocketHalfAngleTan(r.x, r.y), r.tan, 1e-15) << r.x << r.y;
}

TEST_F(PocketArcBuildTest, ArcsFromAnglesPointsAndTangents)
{
    const PocketPoint o = {0, 0};
    PocketArcGeom arc = {};
    ASSERT_NE(PocketArcGeomFromAngles(&o, 1, 0, kPi, 1, &arc), nullptr);
    ExpectPoint(arc.p0, 1, 0);
    ExpectPoint(arc.p1, -1, 0);
    EXPECT_DOUBLE_EQ(arc.bulge, 1);
    // The sweep is passed as a positive size and the sense turns it: from (0, 2) a quarter turn
    // clockwise ends at (2, 0), and the sign of the sense goes into the bulge.
    PocketArcGeomFromAngles(&o, 2, kPi / 2, kPi / 2, -1, &arc);
    ExpectPoint(arc.p1, 2, 0);
    EXPECT_DOUBLE_EQ(arc.bulge, -kTan22);

    struct Through {
        PocketPoint s, m, e;
        double bulge;
    };
    const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
    // The side on which the middle point lies sets the sign: passing above the chord from left to
    // right is clockwise, hence -1. In the last row the point at 210 degrees forces the long way
    // round, 270 degrees clockwise, hence -tan(67.5 degrees). A point on the chord gives a
    // straight arc.
    const Through through[] = {
        {{0, 0}, {0.5, 0.5}, {1, 0}, -1},
        {{0, 0}, {0.5, -0.5}, {1, 0}, 1},
        {{0, 0}, {0.3, 0}, {1, 0}, 0},
        {{1, 0}, {0, 1}, {-1, 0}, 1},
        // Any point of the arc will do, not only its middle.
        {{1, 0}, {c30, s30}, {0, 1}, kTan22},
        {{1, 0}, {-c30, -s30}, {0, 1}, -std::tan(3 * kPi / 8)},
    };
    for (const Through& t : through) {
        ASSERT_NE(PocketArcGeomThrough(&t.s, &t.m, &t.e, &arc), nullptr);
        EXPECT_NEAR(arc.bulge, t.bulge, 1e-12) << t.m.x << " " << t.m.y;
    }

    // Start tangents: the half circle, then the refusals, which leave no NaN.
    struct Tangent {
        PocketPoint s, t, e;
        bool ok;
        double bulge;
    };
    // The angle from tangent to chord is half the sweep, so the bulge is the tangent of half that
    // angle: (0, 1) against the chord (-2, 0) is 90 degrees and gives 1. The tangent's length does
    // not matter unless it is nearly zero. A tangent pointing straight away from the end makes 180
    // degrees, which has no finite bulge.
    const Tangent tangents[] = {
        {{1, 0}, {0, 1}, {-1, 0}, true, 1},     {{1, 0}, {0, 3}, {0, 1}, true, kTan22},
        {{0, 0}, {1, 0}, {2, 0}, true, 0},      {{0, 0}, {1, 1}, {0, 0}, false, 0},
        {{0, 0}, {0, 1e-12}, {1, 0}, false, 0}, {{0, 0}, {-1, 0}, {1, 0}, false, 0},
    };
    for (const Tangent& t : tangents) {
        // The 7 must be overwritten in each row, so a refusal has to store a bulge of 0 and not
        // just return null.
        arc.bulge = 7;
        EXPECT_EQ(PocketArcGeomStartTangent(&t.s, &t.t, &t.e, &arc) != nullptr, t.ok);
        EXPECT_NEAR(arc.bulge, t.bulge, 1e-12);
        PocketArcGeom* made = PocketNewArcGeomStartTangent(&t.s, &t.t, &t.e);
        EXPECT_EQ(made != nullptr, t.ok);
        PocketFreeArc(made);
    }

    struct Two {
        PocketPoint s, ts, e, te;
        bool ok;
        double bulge;
    };
    // Two tangents lying along the chord are refused here, although the start tangent builder
    // accepts the same straight run with a bulge of 0.
    const Two two[] = {
        {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, true, 1},
        {{1, 0}, {0, 2}, {0, 1}, {-5, 0}, true, kTan22},
        {{0, 0}, {1, 0}, {2, 0}, {1, 0}, false, 0},
        {{0, 0}, {0, 0}, {2, 0}, {1, 1}, false, 0},
        {{1, 1}, {0, 1}, {1, 1}, {1, 0}, false, 0},
    };
    for (const Two& t : two) {
        arc.bulge = 7;
        EXPECT_EQ(PocketArcGeomTwoTangents(&t.s, &t.ts, &t.e, &t.te, &arc) != nullptr, t.ok);
        EXPECT_NEAR(arc.bulge, t.bulge, 1e-12);
    }

    // The end tangent builder arrives along its tangent.
    const PocketPoint s = {1, 0}, e = {0, 1}, te = {-1, 0};
    PocketArcGeom* end = PocketNewArcGeomEndTangent(&s, &e, &te);
    ASSERT_NE(end, nullptr);
    ExpectPoint(end->p0, 1, 0);
    EXPECT_NEAR(end->bulge, kTan22, 1e-12);
    EXPECT_EQ(end->point, 0);
    PocketFreeArc(end);
    // The pool count covers the arcs made in the tangent loop as well as this one, so a free left
    // out further up would show here.
    EXPECT_EQ(PocketArcPoolLive(), 0);
}

TEST_F(PocketArcBuildTest, ArcsAroundACentre)
{
    const PocketPoint c = {0, 0}, p = {1, 0}, q = {0, 1}, opposite = {-1, 0}, far = {0, 2};
    struct Row {
        const PocketPoint* end;
        int sense;
        double bulge;
    };
    const Row rows[] = {
        {&q, 1, kTan22},
        {&q, -1, -std::tan(3 * kPi / 8)},
        {&opposite, 1, 1},
        {&opposite, -1, -1},
    };
    for (const Row& r : rows) {
        PocketArcGeom* arc = PocketNewArcGeomAroundCentre(&c, &p, r.end, r.sense);
        ASSERT_NE(arc, nullptr);
        EXPECT_NEAR(arc->bulge, r.bulge, 1e-12) << r.end->x << " " << r.sense;
        ExpectPoint(Centre(*arc), 0, 0);
        PocketFreeArc(arc);
    }
    // Radii that differ: the arc leaves the start square to the radius.
    PocketArcGeom arc;
    // The argument order differs from the allocating builder above, which takes the centre first.
    // Here it is start, end, centre: from (1, 0) at radius 1 to (0, 2) at radius 2. The direction
    // at the start must therefore be straight up.
    ASSERT_NE(PocketArcGeomAroundCentre(&p, &far, &c, 1, &arc), nullptr);
    PocketPoint dir;
    PocketArcStartDirection(&arc, &dir);
    EXPECT_NEAR(dir.x, 0, 1e-12);
    EXPECT_GT(dir.y, 0);
}

TEST_F(PocketArcBuildTest, CornerArcsTurnByTheCornersAngle)
{
    const PocketPoint c = {0, 0};
    struct Row {
        PocketPoint in, out;
        PocketPoint p0, p1;
        double bulge;
    };
    const double a135 = 3 * kPi / 4;
    // With a distance of 1, each end is the corner moved one unit to the right of its tangent: (1,
    // 0) gives (0, -1) and (0, 1) gives (1, 0). Tangent lengths drop out, as the row with 2 and -3
    // shows. A reversal becomes a half circle, and no turn gives equal ends with bulge 0.
    const Row rows[] = {
        {{1, 0}, {0, 1}, {0, -1}, {1, 0}, kTan22},
        {{2, 0}, {0, -3}, {0, -1}, {-1, 0}, -kTan22},
        {{1, 0},
         {std::cos(a135), std::sin(a135)},
         {0, -1},
         {std::sin(a135), -std::cos(a135)},
         std::tan(a135 / 4)},
        {{1, 0}, {-1, 0}, {0, -1}, {0, 1}, 1},
        {{1, 0}, {1, 0}, {0, -1}, {0, -1}, 0},
    };
    for (const Row& r : rows) {
        PocketArcGeom* arc = PocketNewCornerArcGeom(&c, 1, &r.in, &r.out);
        ASSERT_NE(arc, nullptr);
        ExpectPoint(arc->p0, r.p0.x, r.p0.y);
        ExpectPoint(arc->p1, r.p1.x, r.p1.y);
        EXPECT_NEAR(arc->bulge, r.bulge, 1e-12) << r.out.x << " " << r.out.y;
        EXPECT_EQ(arc->point, 0);
        PocketFreeArc(arc);
    }
    const PocketPoint in = {1, 0}, out = {0, 1}, zero = {0, 0};
    // A zero distance flags the join as a point; a zero tangent refuses it.
    PocketArcGeom* point = PocketNewCornerArcGeom(&c, 0, &in, &out);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->point, 1);
    // The flagged join still stores its end a full unit from the corner although the distance was
    // zero, so the direction of the tangent can be read from it.
    ExpectPoint(point->p0, 0, -1);
    PocketFreeArc(point);
    EXPECT_EQ(PocketNewCornerArcGeom(&c, 1, &zero, &out), nullptr);
    EXPECT_EQ(PocketArcPoolLive(), 0);

    PocketCornerGeom* corner = PocketNewCornerGeom(&c, &in, &out);
    PocketArcGeom join;
    // A distance below PocketEpsilon yields no join here, unlike PocketNewCornerArcGeom, which
    // returns a flagged arc for zero.
    EXPECT_EQ(PocketCornerGeomToArc(corner, 0.5 * PocketEpsilon, &join), 0);
    ASSERT_EQ(PocketCornerGeomToArc(corner, 2, &join), 1);
    ExpectPoint(join.p1, 2, 0);
    EXPECT_NEAR(join.bulge, kTan22, 1e-12);
    PocketFreeBlock(corner);

    const PocketPoint s = {5, 5}, e = {6, 6};
    PocketArcGeom* tp = PocketNewTangentPointsArc(&s, &e, &in, &out, 1);
    ASSERT_NE(tp, nullptr);
    // Each end is shifted to the right of its own tangent: (5, 5) moves down by 1 and (6, 6) moves
    // right by 1.
    ExpectPoint(tp->p0, 5, 4);
    ExpectPoint(tp->p1, 7, 6);
    EXPECT_NEAR(tp->bulge, kTan22, 1e-12);
    PocketFreeArc(tp);
}

TEST_F(PocketArcBuildTest, HalfCirclesAndZeroRadii)
{
    const PocketPoint c = {2, 3};
    PocketArcGeom* arc = PocketNewCircleHalf(&c, 0);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->point, 1);
    // PocketArcComputeRadius works from the stored ends and bulge and ignores the flag. A circle
    // of radius 0 is stored with radius 1, so p0 is (3, 3), while evaluating it gives the centre.
    EXPECT_DOUBLE_EQ(PocketArcComputeRadius(arc), 1.0);
    ExpectPoint(arc->p0, 3, 3);
    PocketPoint p;
    PocketArcEvaluate(arc, 0.3, &p, nullptr);
    ExpectPoint(p, 2, 3);
    PocketFreeArc(arc);

    arc = PocketNewCircleThroughHalf(&c, &c);
    EXPECT_EQ(arc->point, 1);
    PocketFreeArc(arc);
    const PocketPoint on = {2, 5};
    arc = PocketNewCircleThroughHalf(&c, &on);
    EXPECT_EQ(arc->point, 0);
    ExpectPoint(arc->p1, 2, 1);
    EXPECT_EQ(arc->bulge, 1);
    PocketFreeArc(arc);

    struct Row {
        double r, sweep;
        int sense;
        double length;
        unsigned char flag;
        double radius;
    };
    // The returned length is the arc's range of t: 1 for one span, 2 for a full circle, whose
    // geometry holds just half of it. The zero radius row with a half turn is stored with a chord
    // of 1, and bulge 1 then gives the radius 1 * (1 + 1) / 4 = 0.5.
    const Row rows[] = {
        {2, kPi / 2, 1, 1, 0, 2}, {2, 2 * kPi, 1, 2, 0, 2}, {2, 2 * kPi, -1, 2, 0, 2},
        {0, kPi, 1, 1, 1, 0.5},   {0, 0, 1, 1, 1, 50},
    };
    for (const Row& r : rows) {
        PocketArcGeom a;
        EXPECT_EQ(PocketArcFromCentre(&c, r.r, 0, r.sweep, r.sense, &a), r.length);
        EXPECT_EQ(a.point, r.flag);
        if (r.sweep > 0) {
            EXPECT_NEAR(PocketArcComputeRadius(&a), r.radius, 1e-12) << r.r << " " << r.sweep;
            ExpectPoint(Centre(a), 2, 3);
        }
        EXPECT_EQ(PocketArcDirectionOf(&a), r.flag ? 0 : r.sense);
    }
}

TEST_F(PocketArcBuildTest, OffsetArcsKeepTheirCentreOrCollapse)
{
    struct Row {
        PocketArcGeom arc;
        double d;
        bool ok;
        PocketPoint p0, p1;
    };
    // A positive distance moves to the right of travel, so a counter-clockwise arc grows (1 + 1 =
    // 2) and a clockwise one shrinks (1 - 0.5 = 0.5). Offset by -1, the unit half circle has
    // radius 0 and is refused.
    const Row rows[] = {
        {{{1, 0}, 1, {-1, 0}, 0}, 1, true, {2, 0}, {-2, 0}},
        {{{1, 0}, 1, {-1, 0}, 0}, -0.5, true, {0.5, 0}, {-0.5, 0}},
        {{{1, 0}, 1, {-1, 0}, 0}, -1, false, {0, 0}, {0, 0}},
        {{{1, 0}, -1, {-1, 0}, 0}, 0.5, true, {0.5, 0}, {-0.5, 0}},
        {{{1, 0}, -1, {-1, 0}, 0}, -1, true, {2, 0}, {-2, 0}},
        {{{0, 0}, 0, {2, 0}, 0}, 1, true, {0, -1}, {2, -1}},
        {{{1, 0}, kTan22, {0, 1}, 0}, 2, true, {3, 0}, {0, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.arc.bulge << " by " << r.d);
        PocketArcGeom out = {};
        EXPECT_EQ(PocketArcOffsetInto(&r.arc, r.d, &out) != 0, r.ok);
        ExpectPoint(out.p0, r.p0.x, r.p0.y);
        ExpectPoint(out.p1, r.p1.x, r.p1.y);
        // The bulge survives an offset because the sweep does not change. The refused row expects
        // it as well, along with both ends on the centre.
        EXPECT_EQ(out.bulge, r.arc.bulge);
    }
    const PocketArcGeom dot = {{0, 0}, 1, {0, 0}, 0};
    PocketArcGeom out;
    EXPECT_EQ(PocketArcOffsetInto(&dot, 1, &out), 0);

    // Collapse: a copy of the source standing for its centre.
    const PocketArcGeom half = {{1, 0}, 1, {-1, 0}, 0};
    // At -1 the radius becomes exactly 0 and at -3 it would pass through the centre to the other
    // side; both must collapse in the same way.
    for (double d : {-1.0, -3.0}) {
        out = {};
        ASSERT_EQ(PocketArcOffsetSafe(&half, d, &out), 1);
        EXPECT_EQ(out.point, 1);
        PocketPoint p;
        PocketArcEvaluate(&out, 0.5, &p, nullptr);
        ExpectPoint(p, 0, 0);
        EXPECT_EQ(PocketArcRadiusOf(&out), 0);
    }
    ASSERT_EQ(PocketArcOffsetSafe(&half, 1, &out), 1);
    // The flag in out is still 1 from the loop above, so the offset has to clear it.
    EXPECT_EQ(out.point, 0);
    ExpectPoint(out.p0, 2, 0);
    // A straight arc offsets as a line, not as a point.
    const PocketArcGeom line = {{0, 0}, 0, {2, 0}, 0};
    ASSERT_EQ(PocketArcOffsetSafe(&line, 1, &out), 1);
    EXPECT_EQ(out.point, 0);
    ExpectPoint(out.p0, 0, -1);

    // A point grows into the circle of the distance round it.
    const PocketPoint c = {0, 0};
    PocketArcGeom point;
    PocketCircleHalf(&c, 0, &point);
    ASSERT_EQ(PocketArcOffsetSafe(&point, 2, &out), 1);
    EXPECT_EQ(out.point, 0);
    ExpectPoint(out.p0, 2, 0);
    ExpectPoint(out.p1, -2, 0);
    EXPECT_EQ(PocketArcOffsetPointArc(&point, -2, &out), 0);
}

TEST_F(PocketArcBuildTest, ArcQueriesAndCopies)
{
    const PocketArcGeom arc = {{1, 0}, 0.5, {-1, 0}, 1};
    // The sagitta is bulge * chord / 2 = 0.5 * 2 / 2. It and the bulge vector use the stored shape
    // despite the flag, whereas the curvature query returns 0 for a flagged arc.
    EXPECT_DOUBLE_EQ(PocketArcSagitta(&arc), 0.5);
    PocketPoint v;
    ASSERT_EQ(PocketArcBulgeVector(&arc, &v), 1);
    ExpectPoint(v, 0, 0.5);
    double k = 0;
    EXPECT_EQ(PocketArcGeomCurvature(&arc, &k), 0);
    EXPECT_EQ(PocketArcIsPoint(&arc), 1);
    EXPECT_EQ(PocketArcBulgeOf(&arc), 0.5);
    PocketArcGeom* copy = PocketArcCopy(&arc);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->point, 1);
    PocketArcGeom plain = {};
    PocketArcCopyInto(copy, &plain);
    // PocketArcCopy keeps the flag, but PocketArcCopyInto leaves it at 0, so the two are not
    // interchangeable for collapsed arcs.
    EXPECT_EQ(plain.point, 0);
    EXPECT_EQ(plain.bulge, 0.5);
    PocketArcSetUnflagged(&arc.p1, &arc.p0, -2, copy);
    EXPECT_EQ(copy->point, 0);
    ASSERT_EQ(PocketArcGeomCurvature(copy, &k), 1);
    // The signed curvature is 4w / (L (1 + w^2)); with w = -2 and chord 2 that is -8 / 10 = -0.8.
    EXPECT_NEAR(k, -4.0 * 2 / (5 * 2), 1e-15);
    PocketFreeArc(copy);
    EXPECT_EQ(PocketArcPoolLive(), 0);
}

}  // namespace
