// Point location on contours: nearest points, signed areas, inside tests and
// line intersections with collinear overlaps.
#include <cmath>
#include <vector>

#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketLocate.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

// Builds small contours and elements whose geometry can be worked out by hand, passes them to the
// location and intersection calls, and compares the returned codes, points and parameters with the
// expected numbers. Square calls Polygon, which calls ContourOf, so contours take shape in one
// place. A finished contour holds its edges and elements, and a test ends by freeing the contour;
// loose elements are freed singly unless an edge took them. The inside-test switch is global
// state, so the test that changes it sets it to 1 again after its loop.
constexpr double kPi = 3.141592653589793;

// Callers free only the contour, so the elements must not be freed or reused elsewhere. The edges
// start with a null owner because the contour does not exist until the list is complete. List
// order is the order of travel: each element should start where the previous one ends.
PocketContour* ContourOf(const std::vector<PocketElement*>& elements)
{
    PocketList* edges = PocketNewList();
    for (PocketElement* e : elements) PocketListAppend(edges, PocketNewEdge(nullptr, e, 1));
    return PocketNewContour(nullptr, edges);
}

PocketContour* Polygon(const std::vector<PocketPoint>& pts)
{
    std::vector<PocketElement*> lines;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The modulo closes the ring: with four points, i = 3 joins pts[3] back to pts[0].
        lines.push_back(PocketNewLine(&pts[i], &pts[(i + 1) % pts.size()]));
    }
    return ContourOf(lines);
}

// Both windings start at (0, 0), but the first edge is the bottom side when ccw is true and the
// left side when it is false. Winding flips the sign of the area and swaps the two sides in the
// inside test.
PocketContour* Square(bool ccw)
{
    if (ccw) return Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    return Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
}

class PocketLocateTest : public PocketTest {};

TEST_F(PocketLocateTest, NearestPointOfASquare)
{
    PocketContour* c = Square(true);
    PocketNearest r;
    PocketPoint p;
    const PocketPoint inside = {5, 3};
    // From (5, 3) the bottom side is 3 away, the left and right sides 5 and the top 7. The foot
    // (5, 0) is halfway along the first edge, hence t = 5 / 10.
    ASSERT_EQ(PocketNearestOnContour(c, &inside, 0, &r, &p), 1);
    EXPECT_NEAR(p.x, 5, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
    EXPECT_EQ(r.edge, PocketContourFirstEdge(c));
    EXPECT_NEAR(r.param.t, 0.5, 1e-12);
    const PocketPoint outside = {-1, -1};
    // The nearest point is the corner (0, 0), shared by the last and first edges, so only the
    // point is checked and not which edge was reported.
    ASSERT_EQ(PocketNearestOnContour(c, &outside, 1, &r, &p), 1);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
    EXPECT_EQ(PocketNearestOnContour(nullptr, &outside, 1, &r, &p), 0);
    PocketFreeContour(c);
}

TEST_F(PocketLocateTest, SignedAreasOfLinesArcsAndCircles)
{
    PocketContour* ccw = Square(true);
    PocketContour* cw = Square(false);
    EXPECT_NEAR(PocketContourArea(ccw), 100, 1e-9);
    EXPECT_NEAR(PocketContourArea(cw), -100, 1e-9);
    PocketFreeContour(ccw);
    PocketFreeContour(cw);

    // The upper half disc, by its arc and its diameter, both ways round.
    const PocketPoint right = {1, 0}, left = {-1, 0};
    // Bulge is the tangent of a quarter of the sweep, so 1 is a half turn counter-clockwise. The
    // diameter closes the shape, giving half of pi times 1 squared; the reversed pair needs bulge
    // -1 to pass over the same upper arc.
    PocketContour* half =
        ContourOf({PocketNewArcBulge(&right, &left, 1), PocketNewLine(&left, &right)});
    EXPECT_NEAR(PocketContourArea(half), kPi / 2, 1e-12);
    PocketFreeContour(half);
    PocketContour* back =
        ContourOf({PocketNewLine(&right, &left), PocketNewArcBulge(&left, &right, -1)});
    EXPECT_NEAR(PocketContourArea(back), -kPi / 2, 1e-12);
    PocketFreeContour(back);

    // A full circle runs past 1 onto its complement.
    const PocketPoint o = {3, 1};
    // The centre lies off the origin, so the result also shows that the area does not depend on
    // position: pi times 2 squared is 4 pi.
    PocketContour* circle = ContourOf({PocketNewCircle(&o, 2)});
    EXPECT_NEAR(PocketContourArea(circle), 4 * kPi, 1e-12);
    PocketFreeContour(circle);
}

TEST_F(PocketLocateTest, InsideTestsOfSquaresAndADiamond)
{
    for (int sampled : {1, 0}) {
        PocketSampledInsideTest = sampled;
        struct Row {
            PocketPoint p;
            int ccw, cw;
        };
        // The answer follows the winding: 0 for a point on the left of the direction of travel, 1
        // for the right, 2 on the contour itself. The centre is therefore 0 for ccw and 1 for cw,
        // while (10, 5) on the right side gives 2 for both.
        const Row rows[] = {{{5, 5}, 0, 1}, {{15, 5}, 1, 0}, {{10, 5}, 2, 2}};
        PocketContour* ccw = Square(true);
        PocketContour* cw = Square(false);
        for (const Row& r : rows) {
            EXPECT_EQ(PocketInsideTest(ccw, &r.p), r.ccw) << sampled << " " << r.p.x;
            EXPECT_EQ(PocketInsideTest(cw, &r.p), r.cw) << sampled << " " << r.p.x;
        }
        PocketFreeContour(ccw);
        PocketFreeContour(cw);
    }
    // The loop ends with the switch at 0; the diamond below is checked with it at 1.
    PocketSampledInsideTest = 1;

    // The ray meets the corner (5, 0) at element ends: it turns and counts
    // again, and the caller's elements stay where they were.
    PocketContour* diamond = Polygon({{0, -5}, {5, 0}, {0, 5}, {-5, 0}});
    const PocketPoint p = {-1, 0};
    EXPECT_EQ(PocketInsideTest(diamond, &p), 0);
    const auto* first =
        static_cast<const PocketLineGeom*>(PocketContourFirstEdge(diamond)->element->geometry);
    // Exact comparison is deliberate: coordinates turned in place and turned back could differ
    // from 5 and 0 by rounding.
    EXPECT_EQ(first->p1.x, 5);
    EXPECT_EQ(first->p1.y, 0);
    PocketFreeContour(diamond);
}

TEST_F(PocketLocateTest, InsideTestEndsUndecidedAtAZeroLengthEdge)
{
    // A zero-length line is collinear with every ray: no turn makes it clear.
    const PocketPoint at = {20, 20};
    PocketContour* c = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Appended after the contour is built, so this edge is given its owner directly. Without it
    // (20, 20) would be plainly outside the square and give 1.
    PocketListAppend(c->edges, PocketNewEdge(c, PocketNewLine(&at, &at), 1));
    EXPECT_EQ(PocketInsideTest(c, &at), PocketInsideUndecided);
    PocketFreeContour(c);
    PocketContour* dot = ContourOf({PocketNewLine(&at, &at)});
    EXPECT_EQ(PocketInsideTest(dot, &at), PocketInsideUndecided);
    PocketFreeContour(dot);
}

TEST_F(PocketLocateTest, LineHitsWithOverlaps)
{
    struct Hit {
        double t1, t2;
        int code;
    };
    struct Row {
        const char* name;
        PocketLineGeom a;
        double a0, a1;
        PocketLineGeom b;
        double b0, b1;
        int concave;
        std::vector<Hit> hits;
    };
    const PocketLineGeom unit = {{0, 0}, {1, 0}};
    // Each row gives line a with its range, line b with its range, the concave flag and the
    // expected hits. In the collinear overlap the lines share x from 1 to 2: x = 1 is t1 = 0.5, t2
    // = 0, and x = 2 is t1 = 1, t2 = 0.5. In the last row a stops at (0.8, 0.8), short of the
    // crossing at (1, 1).
    const Row rows[] = {
        {"same line overlapping",
         unit,
         0.2,
         0.6,
         unit,
         0.4,
         1.0,
         0,
         {{0.4, 0.4, -2}, {0.6, 0.6, -2}}},
        {"same line end to start", unit, 0.2, 0.6, unit, 0.6, 1.0, 0, {{0.6, 0.6, -2}}},
        {"same line apart", unit, 0.0, 0.3, unit, 0.6, 1.0, 0, {}},
        {"meeting end to start", unit, 0, 1, {{1, 0}, {2, 0}}, 0, 1, 0, {{1, 0, -1}}},
        {"collinear overlap",
         {{0, 0}, {2, 0}},
         0,
         1,
         {{1, 0}, {3, 0}},
         0,
         1,
         0,
         {{0.5, 0, -2}, {1, 0.5, -2}}},
        {"collinear apart", unit, 0, 1, {{2, 0}, {3, 0}}, 0, 1, 0, {}},
        {"crossing diagonals", {{0, 0}, {2, 2}}, 0, 1, {{0, 2}, {2, 0}}, 0, 1, 0, {{0.5, 0.5, 1}}},
        {"parallel", unit, 0, 1, {{0, 1}, {1, 1}}, 0, 1, 0, {}},
        {"parallel at a concave corner", unit, 0, 1, {{0, 1}, {1, 1}}, 0, 1, 1, {}},
        {"crossing outside the range", {{0, 0}, {2, 2}}, 0, 0.4, {{0, 2}, {2, 0}}, 0, 1, 0, {}},
    };
    for (const Row& r : rows) {
        double t1[2], t2[2];
        PocketPoint x[2];
        int codes[2];
        const int n =
            PocketLineHits(&r.a, r.a0, r.a1, &r.b, r.b0, r.b1, r.concave, t1, t2, x, codes);
        // The count must be fatal when wrong, because the loop below indexes the expected hits up
        // to n.
        ASSERT_EQ(n, static_cast<int>(r.hits.size())) << r.name;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(t1[i], r.hits[i].t1, 1e-12) << r.name << " " << i;
            EXPECT_NEAR(t2[i], r.hits[i].t2, 1e-12) << r.name << " " << i;
            EXPECT_EQ(codes[i], r.hits[i].code) << r.name << " " << i;
        }
    }
    const PocketLineGeom d1 = {{0, 0}, {2, 2}}, d2 = {{0, 2}, {2, 0}};
    double t1[2], t2[2];
    PocketPoint x[2];
    int codes[2];
    // The table compares parameters and codes only; this repeats the diagonals to check the
    // returned point.
    ASSERT_EQ(PocketLineHits(&d1, 0, 1, &d2, 0, 1, 0, t1, t2, x, codes), 1);
    EXPECT_NEAR(x[0].x, 1, 1e-12);
    EXPECT_NEAR(x[0].y, 1, 1e-12);
}

TEST_F(PocketLocateTest, EdgeHitsAsRecords)
{
    const PocketPoint a0 = {0, 0}, a1 = {2, 2}, b0 = {0, 2}, b1 = {2, 0};
    PocketElement* a = PocketNewLine(&a0, &a1);
    PocketElement* b = PocketNewLine(&b0, &b1);
    PocketList* hits = PocketNewList();
    ASSERT_EQ(PocketEdgeHits(a, b, 0, 0, hits), 1);
    const auto* h = static_cast<const PocketHit*>(PocketListFirstItem(hits));
    EXPECT_NEAR(h->int_pt.x, 1, 1e-12);
    EXPECT_EQ(h->t1.knot, 1);
    EXPECT_EQ(h->type, 1);
    PocketFreeList(hits, PocketFreeHit);

    // A circle through a line's two ends: two crossings, both of odd code.
    const PocketPoint o = {1, 1};
    // The centre (1, 1) is the square root of 2 away from both (0, 0) and (2, 2), so the hits fall
    // exactly on the ends of the line's range and must still count.
    PocketElement* circle = PocketNewCircle(&o, std::sqrt(2.0));
    hits = PocketNewList();
    EXPECT_EQ(PocketEdgeHits(a, circle, 0, 0, hits), 2);
    PocketFreeList(hits, PocketFreeHit);
    // Two arcs touching: the tangency has an even code and is dropped.
    const PocketPoint o2 = {1 + 2 * std::sqrt(2.0), 1};
    PocketElement* other = PocketNewCircle(&o2, std::sqrt(2.0));
    hits = PocketNewList();
    EXPECT_EQ(PocketEdgeHits(circle, other, 0, 0, hits), 0);
    PocketFreeList(hits, PocketFreeHit);

    PocketEdge* edge = PocketNewEdge(nullptr, circle, 1);
    double k = 0;
    const PocketParam mid = {0.5, 0};
    ASSERT_EQ(PocketEdgeCurvature(edge, &mid, &k), 1);
    // The radius is the square root of 2, so the curvature is about 0.707. Only its size is
    // checked, not its sign.
    EXPECT_NEAR(std::fabs(k), 1 / std::sqrt(2.0), 1e-12);
    PocketEdge* line = PocketNewEdge(nullptr, a, 1);
    ASSERT_EQ(PocketEdgeCurvature(line, &mid, &k), 1);
    // k still held the circle's nonzero curvature before this call, so 0 proves that a straight
    // edge writes its result.
    EXPECT_EQ(k, 0);
    // Each edge frees the element it was given, here circle and a. The elements b and other never
    // entered an edge and are freed directly.
    PocketFreeEdge(edge);
    PocketFreeEdge(line);
    PocketFreeElement(b);
    PocketFreeElement(other);
}

}  // namespace
