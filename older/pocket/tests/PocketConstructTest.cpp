// Element constructors, element offsets, offset curve derivatives and
// extents.
#include <cmath>
#include <vector>

#include "older/pocket/PocketConstruct.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

constexpr double kPi = 3.141592653589793;

// Compares each coordinate on its own, so one failure can be told from the other. The default
// tolerance leaves room for rounding in sines, cosines and square roots; at the sizes used here a
// real geometric error is far larger.
void ExpectPoint(const PocketPoint& p, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// The cast is unchecked, so the caller must know that the element holds arc geometry. The offset
// test casts a line's geometry to PocketLineGeom itself for that reason.
const PocketArcGeom* Geom(const PocketElement* e)
{
    return static_cast<const PocketArcGeom*>(e->geometry);
}

// The list stores untyped items, so the lambda restores the element type. Items go together with
// their list and must not be freed separately.
void FreeElements(PocketList* list)
{
    PocketFreeList(list, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
}

class PocketConstructTest : public PocketTest {};

TEST_F(PocketConstructTest, CirclesAndArcsFromCentres)
{
    const PocketPoint o = {0, 0};
    PocketElement* circle = PocketNewCircle(&o, 2);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->kind, PocketKindArc);
    // The circle is stored as its first half, from (2, 0) to (-2, 0). A bulge is the tangent of a
    // quarter of the sweep, so a half circle has tan(45 degrees) = 1. The second half exists only
    // through the parameter range, which runs on to t = 2 with knot 1.
    ExpectPoint(Geom(circle)->p0, 2, 0);
    ExpectPoint(Geom(circle)->p1, -2, 0);
    EXPECT_EQ(Geom(circle)->bulge, 1);
    EXPECT_EQ(circle->start.t, 0);
    EXPECT_EQ(circle->start.knot, 0);
    EXPECT_EQ(circle->end.t, 2);
    EXPECT_EQ(circle->end.knot, 1);
    EXPECT_EQ(circle->box.xmin, -2);
    // The stored half circle never goes below y = 0, so a ymin of -2 shows that the box also takes
    // in the second half.
    EXPECT_EQ(circle->box.ymin, -2);
    EXPECT_EQ(circle->box.xmax, 2);
    EXPECT_EQ(circle->box.ymax, 2);
    PocketFreeElement(circle);

    // Both points lie at distance 3 from the centre o, p at 90 degrees and q at 0 degrees.
    const PocketPoint p = {0, 3}, q = {3, 0};
    struct Row {
        const PocketPoint* end;
        int sense;
        double endT;
        double sweep;
    };
    // Equal start and end points mean a full circle in either sense, not an empty arc, and end at
    // t = 2. From 90 to 0 degrees the clockwise way is a quarter, pi/2, and the counter-clockwise
    // way is the rest, 3 pi/2; both end at t = 1 because less than a full turn is one arc.
    const Row rows[] = {
        {&p, 1, 2, 2 * kPi}, {&p, -1, 2, 2 * kPi}, {&q, -1, 1, kPi / 2}, {&q, 1, 1, 3 * kPi / 2}};
    for (const Row& r : rows) {
        PocketElement* arc = PocketNewArcCentre(&o, &p, r.end, r.sense);
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->end.t, r.endT);
        // Zero is a wrong answer for both values in each row, so a call that leaves them untouched
        // fails the comparisons below. The sweep is a positive size, and the direction comes
        // separately as 1 or -1.
        double sweep = 0;
        int sense = 0;
        PocketArcSweep(arc, &sweep);
        PocketArcDirection(arc, &sense);
        EXPECT_NEAR(sweep, r.sweep, 1e-12);
        EXPECT_EQ(sense, r.sense);
        PocketPoint s;
        PocketElementStartPoint(arc, &s);
        ExpectPoint(s, 0, 3);
        PocketFreeElement(arc);
    }

    // A difference of exactly 2 pi between the angles must give a full circle and not an arc of no
    // length.
    PocketElement* angles = PocketNewArcAngles(&o, 1, 0, 2 * kPi, 1);
    EXPECT_EQ(angles->end.t, 2);
    EXPECT_NEAR(PocketElementLength(angles), 2 * kPi, 1e-12);
    PocketFreeElement(angles);
    // A radius of zero is accepted: the geometry is flagged as a point and the box shrinks to the
    // centre, x = 3 on both sides.
    PocketElement* point = PocketNewCircle(&q, 0);
    EXPECT_EQ(Geom(point)->point, 1);
    EXPECT_EQ(point->box.xmin, 3);
    EXPECT_EQ(point->box.xmax, 3);
    PocketFreeElement(point);
    // With centre (0, 0) and a point (3, 0) on the circle, the stored half ends opposite at (-3,
    // 0), and clockwise sense makes the bulge -1. The complement of that full circle is its second
    // half, which starts at (-3, 0) and ends at t = 1. It is an element of its own and is freed on
    // its own.
    PocketElement* through = PocketNewCircleThroughSense(&o, &q, -1);
    EXPECT_EQ(Geom(through)->bulge, -1);
    ExpectPoint(Geom(through)->p1, -3, 0);
    PocketElement* complement = PocketNewComplementArc(through);
    EXPECT_EQ(complement->end.t, 1);
    ExpectPoint(Geom(complement)->p0, -3, 0);
    PocketFreeElement(complement);
    PocketFreeElement(through);
}

TEST_F(PocketConstructTest, ArcsFromPointsAndTangentsRefuseDegenerateInput)
{
    // Quarter of the unit circle from a to b, counter-clockwise, with m halfway along it at 45
    // degrees.
    const PocketPoint a = {1, 0}, b = {0, 1}, m = {std::sqrt(0.5), std::sqrt(0.5)};
    // The directions of travel at a and at b on that quarter.
    const PocketPoint up = {0, 1}, left = {-1, 0}, zero = {0, 0};
    // A sweep of pi/2 divided by four is pi/8, so the expected bulge is about 0.4142.
    const double q = std::tan(kPi / 8);
    struct Row {
        const char* what;
        PocketElement* e;
        double bulge;
    };
    // Five ways to describe the same quarter circle. The elements are created when the array is
    // filled, before the loop starts, and the loop frees them one by one.
    Row rows[] = {
        {"bulge", PocketNewArcBulge(&a, &b, q), q},
        {"three points", PocketNewArcThreePoints(&a, &m, &b), q},
        {"start tangent", PocketNewArcStartTangent(&a, &up, &b), q},
        {"end tangent", PocketNewArcEndTangent(&a, &b, &left), q},
        {"two tangents", PocketNewArcTwoTangents(&a, &up, &b, &left), q},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NE(r.e, nullptr);
        EXPECT_NEAR(Geom(r.e)->bulge, r.bulge, 1e-12);
        EXPECT_EQ(r.e->end.t, 1);
        EXPECT_EQ(r.e->end.knot, 0);
        EXPECT_NEAR(r.e->box.xmax, 1, 1e-12);
        EXPECT_NEAR(r.e->box.ymax, 1, 1e-12);
        PocketFreeElement(r.e);
    }
    // Coinciding end points or a tangent of length zero do not determine an arc, so the result is
    // null.
    EXPECT_EQ(PocketNewArcStartTangent(&a, &up, &a), nullptr);
    EXPECT_EQ(PocketNewArcStartTangent(&a, &zero, &b), nullptr);
    EXPECT_EQ(PocketNewArcTwoTangents(&a, &up, &a, &left), nullptr);
    EXPECT_EQ(PocketNewArcTwoTangents(&a, &zero, &b, &left), nullptr);
    // Elements and arc geometry come from separate pools. Both being empty shows that the refused
    // calls left nothing behind and that the loop released its five arcs.
    EXPECT_EQ(PocketElementPoolLive(), 0);
    EXPECT_EQ(PocketArcPoolLive(), 0);

    // A corner is a single point with two directions. It still has a parameter range up to 1, and
    // its box is just the point. The arc built at the same corner with distance 0 is flagged as a
    // point.
    PocketElement* corner = PocketNewCorner(&a, &up, &left);
    EXPECT_EQ(corner->kind, PocketKindCorner);
    EXPECT_EQ(corner->end.t, 1);
    EXPECT_EQ(corner->box.xmin, 1);
    PocketElement* join = PocketNewCornerArc(&a, 0, &up, &left);
    EXPECT_EQ(Geom(join)->point, 1);
    PocketFreeElement(join);
    PocketFreeElement(corner);
}

TEST_F(PocketConstructTest, OffsetsOfLinesArcsAndCorners)
{
    PocketList* list = PocketNewList();
    const PocketPoint a = {0, 0}, b = {10, 0};
    PocketElement* line = PocketNewLine(&a, &b);
    line->tag = 7;
    // The return value is the number of elements appended to the list, so after a 1 the last item
    // is the new one. The line runs towards positive x and a positive distance lies to the right,
    // hence y = -1.
    ASSERT_EQ(PocketElementOffset(line, 1, list), 1);
    auto* off = static_cast<PocketElement*>(PocketListLastItem(list));
    const auto* g = static_cast<const PocketLineGeom*>(off->geometry);
    ExpectPoint(g->p0, 0, -1);
    ExpectPoint(g->p1, 10, -1);
    EXPECT_EQ(off->tag, 7);
    EXPECT_EQ(off->box.ymin, -1);
    // The offset has geometry of its own, which is why the list and the source line can be freed
    // independently.
    EXPECT_NE(off->geometry, line->geometry);

    // Inward by its whole radius a counter-clockwise arc collapses.
    const PocketPoint c = {0, 0};
    PocketElement* arc = PocketNewArcAngles(&c, 1, 0, kPi / 2, 1);
    EXPECT_EQ(PocketElementOffset(arc, -1, list), 0);
    // Going past the centre would give 1 - 2 = -1 as the radius; this too yields nothing, not an
    // arc turned inside out.
    EXPECT_EQ(PocketElementOffset(arc, -2, list), 0);
    EXPECT_EQ(PocketListCount(list), 1);
    // To the right of a counter-clockwise arc is outward, so the radius becomes 1 + 0.5 = 1.5.
    ASSERT_EQ(PocketElementOffset(arc, 0.5, list), 1);
    off = static_cast<PocketElement*>(PocketListLastItem(list));
    EXPECT_NEAR(PocketArcRadiusOf(Geom(off)), 1.5, 1e-12);

    // A corner point offsets into its round join.
    const PocketPoint in = {1, 0}, out = {0, 1}, p = {5, 5};
    PocketElement* corner = PocketNewCorner(&p, &in, &out);
    // At distance zero the join would have no extent, so nothing is appended.
    EXPECT_EQ(PocketElementOffset(corner, 0, list), 0);
    ASSERT_EQ(PocketElementOffset(corner, 2, list), 1);
    off = static_cast<PocketElement*>(PocketListLastItem(list));
    EXPECT_EQ(off->kind, PocketKindArc);
    PocketPoint centre;
    PocketArcCenter(off, &centre);
    ExpectPoint(centre, 5, 5);
    EXPECT_NEAR(PocketArcRadiusOf(Geom(off)), 2, 1e-12);
    // One item each from the line, the arc and the corner; the calls that returned 0 added none.
    EXPECT_EQ(PocketListCount(list), 3);

    FreeElements(list);
    PocketFreeElement(line);
    PocketFreeElement(arc);
    PocketFreeElement(corner);
    EXPECT_EQ(PocketElementPoolLive(), 0);
    EXPECT_EQ(PocketArcPoolLive(), 0);
}

// The offset point lies at the distance from the curve, and its derivatives
// match differences of the lower ones.
TEST_F(PocketConstructTest, OffsetCurveDerivativesMatchDifferences)
{
    const PocketPoint a = {1, 0}, b = {-2, 3};
    // A line, a counter-clockwise arc of about 140 degrees, a clockwise one of about 273 degrees,
    // which is more than half a circle, and a full circle whose parameter runs to 2.
    std::vector<PocketElement*> elements = {PocketNewLine(&a, &b), PocketNewArcBulge(&a, &b, 0.7),
                                            PocketNewArcBulge(&a, &b, -2.5),
                                            ArcElement({2, 0}, {-2, 0}, 1, 0, 2)};
    // Small enough that the error of a central difference, of order h squared, stays well under
    // the 1e-4 tolerance, yet large enough that rounding divided by 2h does not swamp it.
    const double h = 1e-5;
    for (PocketElement* e : elements) {
        for (double x : {0.3, -0.2}) {
            // The value 1.4 falls in the second half of the full circle; elements that end before
            // it skip it.
            for (double t : {0.2, 0.5, 0.8, 1.4}) {
                if (t > e->end.t) continue;
                SCOPED_TRACE(testing::Message() << "kind " << e->kind << " x " << x << " t " << t);
                PocketParam q = {t, 0}, lo = {t - h, 0}, hi = {t + h, 0};
                PocketPoint d[4], dl[4], dh[4], p, tangent;
                // Order 3 fills four entries: d[0] is the offset point and d[k] its k-th
                // derivative by t.
                ASSERT_EQ(PocketElementOffsetDerivatives(e, &q, 3, x, d), 1);
                ASSERT_EQ(PocketElementOffsetDerivatives(e, &lo, 3, x, dl), 1);
                ASSERT_EQ(PocketElementOffsetDerivatives(e, &hi, 3, x, dh), 1);
                PocketElementEvaluate(e, &q, &p, &tangent);
                EXPECT_NEAR(PocketDistance(&p, &d[0]), std::fabs(x), 1e-12);
                // To the right of the direction.
                const PocketPoint v = {d[0].x - p.x, d[0].y - p.y};
                // For x = 0.3 the offset lies to the right and the cross product is negative; for
                // x = -0.2 it lies to the left and is positive. Multiplying by x makes both cases
                // negative, so one check covers both signs.
                EXPECT_LT(PocketVectorCross(&tangent, &v) * x, 0);
                PocketPoint only;
                PocketElementOffsetPointAt(e, &q, x, &only);
                ExpectPoint(only, d[0].x, d[0].y);
                for (int k = 1; k <= 3; ++k) {
                    // Makes the tolerance relative for large derivatives, while the floor of 1
                    // keeps it from vanishing where a derivative is close to zero.
                    const double scale = std::fmax(1, std::hypot(d[k].x, d[k].y));
                    EXPECT_NEAR(d[k].x, (dh[k - 1].x - dl[k - 1].x) / (2 * h), 1e-4 * scale) << k;
                    EXPECT_NEAR(d[k].y, (dh[k - 1].y - dl[k - 1].y) / (2 * h), 1e-4 * scale) << k;
                }
            }
        }
        PocketFreeElement(e);
    }
}

TEST_F(PocketConstructTest, CurvatureExtremesAndExtent)
{
    const PocketPoint right = {1, 0}, left = {-1, 0};
    // Upper half of the unit circle, traversed counter-clockwise from (1, 0) to (-1, 0). Its
    // curvature is 1 / radius = 1, positive for this direction.
    PocketElement* half = PocketNewArcBulge(&right, &left, 1);
    double k = 0;
    ASSERT_EQ(PocketElementCurvature(half, 0.5, &k), 1);
    EXPECT_NEAR(k, 1, 1e-15);
    struct Row {
        int axis, sign;
        double value;
    };
    // Axis 0 is x and 1 is y; the sign selects the largest or smallest value. The lowest y is 0,
    // reached at the end points, and not the -1 of the whole circle.
    const Row rows[] = {{0, 1, 1}, {1, 1, 1}, {1, -1, 0}, {0, -1, -1}};
    for (const Row& r : rows) {
        // A NaN fails the comparison below, so a call that reports success without writing a value
        // is noticed.
        double v = NAN;
        ASSERT_EQ(PocketElementExtent(half, r.axis, r.sign, &v), 1);
        EXPECT_NEAR(v, r.value, 1e-12) << r.axis << " " << r.sign;
    }
    PocketList* extremes = PocketNewList();
    // Counts places where the curve turns back along the axis. The half circle has its top at t =
    // 0.5; its lowest points are mere ends and are not listed.
    EXPECT_EQ(PocketElementAxisExtremes(half, 1, extremes), 1);
    const auto* top = static_cast<const PocketExtreme*>(PocketListFirstItem(extremes));
    EXPECT_NEAR(top->t, 0.5, 1e-12);
    EXPECT_EQ(top->sign, 1);
    // The extremes are plain blocks and not elements, so they are released with PocketFreeBlock.
    PocketFreeList(extremes, [](void* x) { PocketFreeBlock(x); });

    const PocketPoint o = {0, 0};
    PocketElement* circle = PocketNewCircle(&o, 2);
    extremes = PocketNewList();
    // The full circle adds the bottom, (0, -2), halfway through the second half: t = 1.5 with
    // secondHalf set. It follows the top in the list.
    EXPECT_EQ(PocketElementAxisExtremes(circle, 1, extremes), 2);
    const auto* bottom = static_cast<const PocketExtreme*>(PocketListLastItem(extremes));
    EXPECT_NEAR(bottom->t, 1.5, 1e-12);
    EXPECT_EQ(bottom->secondHalf, 1);
    EXPECT_EQ(bottom->value, -2);
    PocketFreeList(extremes, [](void* x) { PocketFreeBlock(x); });
    PocketFreeElement(circle);
    PocketFreeElement(half);
}

TEST_F(PocketConstructTest, CopiesFailWithoutACopyableGeometry)
{
    PocketElement* e = PocketNewElement();
    e->kind = 5;  // a kind without geometry operations
    e->geometry = PocketAlloc(16);
    // Without a way to duplicate the geometry the copy is refused, since two elements holding one
    // pointer would both release it. The empty pool at the end shows that the half-made copies
    // were given back.
    EXPECT_EQ(PocketCopyElement(e), nullptr);
    EXPECT_EQ(PocketElementOffsetCopy(e, 1), nullptr);
    PocketFreeElement(e);
    EXPECT_EQ(PocketElementPoolLive(), 0);
}

}  // namespace
