// Contour repairs: meeting, merging, short edges, chaining, closing, joining
// and the control polygons of arcs.
#include <cmath>
#include <vector>

#include "older/pocket/PocketCleanup.h"
#include "older/pocket/PocketConstruct.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

// The tolerance applies to x and y separately, and a coordinate left at NaN fails the check
// whatever the tolerance.
void ExpectPoint(const PocketPoint& p, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// With dir -1 the edge runs from b to a while the line's geometry keeps its order, so Start gives
// b. The edge takes over the new line, and the tests free just the edge.
PocketEdge* LineEdge(PocketPoint a, PocketPoint b, int dir = 1)
{
    return PocketNewEdge(nullptr, PocketNewLine(&a, &b), dir);
}

// The point is preset to NaN so that a call which writes nothing shows up as a failed comparison
// instead of passing by chance. Start and End follow the edge's direction, not the order of the
// element's own points.
PocketPoint Start(const PocketEdge* e)
{
    PocketPoint p = {NAN, NAN};
    PocketElementStart(e, &p);
    return p;
}

PocketPoint End(const PocketEdge* e)
{
    PocketPoint p = {NAN, NAN};
    PocketElementEnd(e, &p);
    return p;
}

// The edges go into the contour in the order given, with no gap closed here, so tests can pass
// deliberately faulty outlines. Afterwards the tests free the contour alone, not the edges or the
// list.
PocketContour* ContourOf(const std::vector<PocketEdge*>& edges)
{
    PocketList* list = PocketNewList();
    for (PocketEdge* e : edges) PocketListAppend(list, e);
    return PocketNewContour(nullptr, list);
}

class PocketCleanupTest : public PocketTest {};

TEST_F(PocketCleanupTest, LinesMeetByTheirRules)
{
    // Parallel in the same sense: the proportional point between the ends.
    PocketEdge* a = LineEdge({0, 0}, {1, 0});
    // The gap of 0.0005 is shared out by length: a is 1 long and b 0.9995, so the point lies
    // 1/1.9995 of the way across, at 1 + 0.0005/1.9995 = 2/1.9995, about 1.00025.
    PocketEdge* b = LineEdge({1.0005, 0}, {2, 0});
    EXPECT_NEAR(PocketMeetEdges(a, b), 0.0005, 1e-12);
    ExpectPoint(End(a), 2 / 1.9995, 0);
    ExpectPoint(Start(b), 2 / 1.9995, 0);
    ExpectPoint(Start(a), 0, 0);
    ExpectPoint(End(b), 2, 0);
    PocketFreeEdge(a);
    PocketFreeEdge(b);

    // Crossing directions: the intersection of the infinite lines.
    a = LineEdge({0, 0}, {1, 0});
    // The line y = 0 meets x = 1 at (1, 0), so a stays as it is and b is lengthened downwards by
    // 0.1. The returned value is the distance between the ends before they were moved.
    b = LineEdge({1, 0.1}, {1, 1});
    EXPECT_NEAR(PocketMeetEdges(a, b), 0.1, 1e-12);
    ExpectPoint(End(a), 1, 0);
    ExpectPoint(Start(b), 1, 0);
    ExpectPoint(End(b), 1, 1);
    PocketFreeEdge(a);
    PocketFreeEdge(b);

    // Head-on: the midpoint. A reversed edge keeps its far end too.
    a = LineEdge({0, 0}, {1, 0});
    // Direction -1 makes b run from 1.2 back to 0.5, so the ends to join are 1 and 1.2 and their
    // middle is 1.1. One line grows and the other shrinks.
    b = LineEdge({0.5, 0.0}, {1.2, 0}, -1);
    PocketMeetEdges(a, b);
    ExpectPoint(End(a), 1.1, 0);
    ExpectPoint(Start(b), 1.1, 0);
    ExpectPoint(End(b), 0.5, 0);
    PocketFreeEdge(a);
    PocketFreeEdge(b);
}

TEST_F(PocketCleanupTest, LinesAndArcsMeetAtOnePointKeepingTheirFarEnds)
{
    // The elements are created when the table is built and pass to the edges made in the loop, so
    // freeing the two edges of a row releases its elements too.
    struct Row {
        const char* name;
        PocketElement* a;
        int dirA;
        PocketElement* b;
        int dirB;
    };
    // The ends are apart by 0.01 where the line comes first, and by 0.01 in both x and y, about
    // 0.0141, where the arc comes first. Both exceed the 0.005 asked for below. Swapping an arc's
    // points and negating its bulge describes the same curve, so the rows with direction -1 travel
    // the same path as their forward counterparts.
    const PocketPoint l0 = {-1, 0}, l1 = {0, 0}, a0 = {0, 0.01}, a1 = {2, 0.01};
    const PocketPoint c0 = {2.01, 0}, c1 = {4, 0};
    const Row rows[] = {
        {"line then arc", PocketNewLine(&l0, &l1), 1, PocketNewArcBulge(&a0, &a1, -0.5), 1},
        {"arc then line", PocketNewArcBulge(&a0, &a1, -0.5), 1, PocketNewLine(&c0, &c1), 1},
        {"arc then arc", PocketNewArcBulge(&a0, &a1, -0.5), 1, PocketNewArcBulge(&c0, &c1, 0.5), 1},
        {"reversed arc then line", PocketNewArcBulge(&a1, &a0, 0.5), -1, PocketNewLine(&c0, &c1),
         1},
        {"line then reversed arc", PocketNewLine(&l0, &l1), 1, PocketNewArcBulge(&a1, &a0, 0.5),
         -1},
    };
    for (const Row& r : rows) {
        PocketEdge* ea = PocketNewEdge(nullptr, r.a, r.dirA);
        PocketEdge* eb = PocketNewEdge(nullptr, r.b, r.dirB);
        // The far ends must be read before the meeting, which rewrites the geometry of both edges.
        // An arc has to be reshaped to reach the new point, and these values show that its other
        // end did not move with it.
        const PocketPoint farA = Start(ea), farB = End(eb);
        const double gap = PocketMeetEdges(ea, eb);
        EXPECT_GT(gap, 0.005) << r.name;
        const PocketPoint x = End(ea), y = Start(eb);
        EXPECT_NEAR(x.x, y.x, 1e-9) << r.name;
        EXPECT_NEAR(x.y, y.y, 1e-9) << r.name;
        // The meeting point stays near the old ends.
        EXPECT_LT(std::hypot(x.x - y.x, x.y - y.y) + std::hypot(x.x - farA.x, 0), 10) << r.name;
        ExpectPoint(Start(ea), farA.x, farA.y, 1e-9);
        ExpectPoint(End(eb), farB.x, farB.y, 1e-9);
        PocketFreeEdge(ea);
        PocketFreeEdge(eb);
    }
}

TEST_F(PocketCleanupTest, MergesAndShortEdges)
{
    const double tol = 0.0001;
    PocketList* edges = PocketNewList();
    // This edge is 0.00005 long, under the tolerance of 0.0001, but it lies in line with the next
    // one. It is therefore merged and not dropped, and the result still starts at 0 and not at
    // 0.00005.
    PocketListAppend(edges, LineEdge({0, 0}, {0.00005, 0}));
    PocketListAppend(edges, LineEdge({0.00005, 0}, {1.00005, 0}));
    EXPECT_EQ(PocketCanMerge(static_cast<PocketEdge*>(edges->head->item),
                             static_cast<PocketEdge*>(edges->tail->item), tol),
              1);
    PocketCleanEdgeList(edges, tol);
    ASSERT_EQ(edges->count, 1);
    ExpectPoint(Start(static_cast<PocketEdge*>(edges->head->item)), 0, 0);
    ExpectPoint(End(static_cast<PocketEdge*>(edges->head->item)), 1.00005, 0);
    PocketFreeList(edges, [](void* e) { PocketFreeEdge(static_cast<PocketEdge*>(e)); });

    // A corner does not merge: the short edge is dropped, unless it is last.
    PocketEdge* a = LineEdge({0, 0}, {0.00005, 0});
    // The short edge a now meets b at a right angle, so no single line can replace them. Cleaning
    // takes a out of the list, and it must not be used after that.
    PocketEdge* b = LineEdge({0.00005, 0}, {0.00005, 1});
    EXPECT_EQ(PocketCanMerge(a, b, tol), 0);
    edges = PocketNewList();
    PocketListAppend(edges, a);
    PocketListAppend(edges, b);
    // This last edge is only 0.00001 long and also turns a corner. It stays because of its place
    // at the end, so three edges become two: b and this one.
    PocketListAppend(edges, LineEdge({0.00005, 1}, {0.00006, 1}));
    PocketCleanEdgeList(edges, tol);
    EXPECT_EQ(edges->count, 2);
    EXPECT_EQ(edges->head->item, b);
    PocketFreeList(edges, [](void* e) { PocketFreeEdge(static_cast<PocketEdge*>(e)); });

    struct Row {
        double bulge;
        int isShort;
        double bulgeAfter;
    };
    // The chord of 0.00005 is under the tolerance in each row, so the bulge decides. At 1e-9 the
    // arc counts as short, and at 0.5 it does not. At 3e-7 the answer is also 0, but the call sets
    // the bulge to 0, which is why the bulge is read after PocketIsShort.
    const Row rows[] = {{1e-9, 1, 1e-9}, {0.5, 0, 0.5}, {3e-7, 0, 0.0}};
    for (const Row& r : rows) {
        const PocketPoint p0 = {0, 0}, p1 = {0.00005, 0};
        PocketElement* arc = PocketNewArcBulge(&p0, &p1, r.bulge);
        EXPECT_EQ(PocketIsShort(arc, tol), r.isShort) << r.bulge;
        EXPECT_NEAR(static_cast<const PocketArcGeom*>(arc->geometry)->bulge, r.bulgeAfter, 1e-15)
            << r.bulge;
        PocketFreeElement(arc);
    }
}

TEST_F(PocketCleanupTest, CleanContourWorksOnce)
{
    // Two joints are open: 0.001 at the corner (10, 0) and 0.002 between the last edge and the
    // first. The result is the larger gap, 0.002, and not their sum of 0.003, so the joint from
    // last to first is treated as well.
    PocketContour* c = ContourOf({LineEdge({0, 0}, {10, 0}), LineEdge({10, 0.001}, {10, 10}),
                                  LineEdge({10, 10}, {0, 10}), LineEdge({0, 10}, {0, 0.002})});
    EXPECT_NEAR(PocketCleanContour(c, 0.01), 0.002, 1e-12);
    EXPECT_EQ(PocketCleanContour(c, 0.01), 0.0);
    EXPECT_TRUE(c->flags & kPocketContourCleaned);
    EXPECT_EQ(PocketContourUpdateClosed(c), 1);
    // The first side keeps both its ends, because the lines x = 10 and x = 0 cross it exactly
    // there. The neighbouring sides are the ones lengthened.
    ExpectPoint(End(PocketContourFirstEdge(c)), 10, 0);
    ExpectPoint(Start(PocketContourFirstEdge(c)), 0, 0);
    PocketFreeContour(c);
}

TEST_F(PocketCleanupTest, ChainingLooseEdges)
{
    // Shuffled and partly reversed sides of a square.
    std::vector<PocketEdge*> sides = {LineEdge({10, 10}, {10, 0}), LineEdge({0, 0}, {0, 10}),
                                      LineEdge({0, 10}, {10, 10}), LineEdge({0, 0}, {10, 0})};
    PocketList* loose = PocketNewList();
    for (PocketEdge* e : sides) PocketListAppend(loose, e);
    PocketList* out = PocketNewList();
    // Tolerance 0 works because the corners are given with identical coordinates. Going on from
    // the first side the walk is (10, 10), (10, 0), (0, 0), (0, 10) and back, for which the side
    // from (0, 0) to (10, 0) has to be turned round.
    EXPECT_EQ(PocketChainEdges(loose, out, 0), 1);
    EXPECT_EQ(loose->count, 0);
    // The edges have moved to the other list, so only the empty list itself is left to delete.
    PocketDeleteList(loose);
    ASSERT_EQ(out->count, 4);
    // The loop compares each edge with its successor and stops before the last one. The joint from
    // last to first is covered by the closed flag of the contour below.
    for (PocketNode* n = out->head; n->next; n = n->next) {
        const PocketPoint e = End(static_cast<PocketEdge*>(n->item));
        const PocketPoint s = Start(static_cast<PocketEdge*>(n->next->item));
        ExpectPoint(e, s.x, s.y);
    }
    PocketContour* c = PocketNewContour(nullptr, out);
    EXPECT_EQ(c->closed, 1);
    PocketFreeContour(c);

    // A gap beyond the tolerance stops the chain; the rest stays loose.
    loose = PocketNewList();
    PocketListAppend(loose, LineEdge({0, 0}, {1, 0}));
    PocketListAppend(loose, LineEdge({1.001, 0}, {2, 0}));
    out = PocketNewList();
    // The gap of 0.001 is ten times the tolerance, so the answer is 0 and each list holds one
    // edge. Both lists must then be freed together with their edges.
    EXPECT_EQ(PocketChainEdges(loose, out, 0.0001), 0);
    EXPECT_EQ(out->count, 1);
    EXPECT_EQ(loose->count, 1);
    PocketFreeList(loose, [](void* e) { PocketFreeEdge(static_cast<PocketEdge*>(e)); });
    PocketFreeList(out, [](void* e) { PocketFreeEdge(static_cast<PocketEdge*>(e)); });
}

TEST_F(PocketCleanupTest, ClosingAnOvershootingContour)
{
    // The last side runs 0.0001 past the corner. That is enough for the contour to count as open,
    // but it is within the 0.001 allowed for closing, which cuts the side back to the crossing
    // with the first one at (0, 0).
    PocketContour* c = ContourOf({LineEdge({0, 0}, {10, 0}), LineEdge({10, 0}, {10, 10}),
                                  LineEdge({10, 10}, {0, 10}), LineEdge({0, 10}, {0, -0.0001})});
    EXPECT_EQ(c->closed, 0);
    EXPECT_EQ(PocketCloseContour(c, 0.001), 1);
    EXPECT_EQ(c->closed, 1);
    ExpectPoint(End(PocketContourLastEdge(c)), 0, 0);
    PocketFreeContour(c);

    // The ends (0, 0) and (10, 10) are about 14.1 apart, so the contour stays open and the answer
    // is 0. A null contour answers 1, as a successful closing does.
    PocketContour* far = ContourOf({LineEdge({0, 0}, {10, 0}), LineEdge({10, 0}, {10, 10})});
    EXPECT_EQ(PocketCloseContour(far, 0.001), 0);
    EXPECT_EQ(PocketCloseContour(nullptr, 0.001), 1);
    PocketFreeContour(far);
}

TEST_F(PocketCleanupTest, JoiningContours)
{
    PocketContour* a = ContourOf({LineEdge({0, 0}, {1, 0})});
    // The contours are 0.1 apart and joining still succeeds without a tolerance: the ends are made
    // to meet where the two lines cross, at (1, 0).
    PocketContour* b = ContourOf({LineEdge({1, 0.1}, {1, 1})});
    EXPECT_EQ(PocketContourJoin(a, b), a);
    ASSERT_EQ(a->edges->count, 2);
    // The edges move and are not copied. The emptied b remains the caller's to free, while the
    // moved edge must name a as its owner and a's box must grow to take it in.
    EXPECT_EQ(b->edges->count, 0);
    EXPECT_EQ(PocketContourLastEdge(a)->owner, a);
    ExpectPoint(Start(PocketContourLastEdge(a)), 1, 0);
    EXPECT_DOUBLE_EQ(a->box.ymax, 1);
    EXPECT_EQ(a->closed, 0);
    PocketFreeContour(b);

    // Into a contour without edges: it takes b's box.
    PocketContour* empty = PocketNewContour(nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    PocketContourJoin(empty, a);
    EXPECT_EQ(PocketListCount(empty->edges), 2);
    EXPECT_DOUBLE_EQ(empty->box.xmax, 1);
    EXPECT_EQ(PocketListCount(a->edges), 0);
    PocketFreeContour(a);
    PocketFreeContour(empty);
}

TEST_F(PocketCleanupTest, ControlPolygonsOfAQuarterCircle)
{
    const PocketPoint p0 = {1, 0}, p1 = {0, 1};
    // The bulge is the tangent of a quarter of the arc's angle: 90 / 4 = 22.5 degrees gives about
    // 0.4142. Positive values turn counter-clockwise, here from (1, 0) to (0, 1).
    const double w = std::tan(3.141592653589793 / 8);
    PocketElement* arc = PocketNewArcBulge(&p0, &p1, w);
    // There is room for four points because a request for three can be answered with four, as the
    // half circle below shows. The returned count, not the requested one, tells how many are
    // valid.
    PocketPoint pts[4];
    ASSERT_EQ(PocketArcControlPoints(arc, 3, pts), 3);
    ExpectPoint(pts[0], 1, 0);
    ExpectPoint(pts[1], 1, 1);
    ExpectPoint(pts[2], 0, 1);
    ASSERT_EQ(PocketArcControlPoints(arc, 4, pts), 4);
    // With four points the inner two lie on the end tangents, r tan(22.5) from the ends, and the
    // segment between them touches the arc at its middle. With three, the single inner point is
    // the crossing of the tangents, (1, 1).
    ExpectPoint(pts[1], 1, w);
    ExpectPoint(pts[2], w, 1);
    PocketFreeElement(arc);
    // A half circle has no tangent crossing: 4 points.
    const PocketPoint q = {-1, 0};
    PocketElement* half = PocketNewArcBulge(&p0, &q, 1);
    EXPECT_EQ(PocketArcControlPoints(half, 3, pts), 4);
    PocketFreeElement(half);
    PocketElement* line = PocketNewLine(&p0, &q);
    EXPECT_EQ(PocketArcControlPoints(line, 3, pts), 0);
    PocketFreeElement(line);
}

}  // namespace
