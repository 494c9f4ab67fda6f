// Records, tolerances, edges, contours, path lists, pools and boxes.
#include <cmath>
#include <cstring>
#include <vector>

#include "older/pocket/PocketArc.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

// These tests cover the small records and helpers that the rest of the pocket code builds on,
// mostly with values that can be checked by hand. Ownership runs downwards: a contour frees its
// edges, an edge its element, and a path list its paths with their contents. Tolerances, pool
// slots and the allocation gate are shared state that the tests set themselves, so the order of
// calls within a test matters. The pool tests also count allocations, to show when a record is
// reused and when the cache is given up.
constexpr double kPi = 3.141592653589793;

void FreeEdgeItem(void* e)
{
    PocketFreeEdge(static_cast<PocketEdge*>(e));
}

// A contour of lines through the points, in order.
PocketContour* Polyline(const std::vector<PocketPoint>& points)
{
    PocketList* edges = PocketNewList();
    // n points make n - 1 edges and nothing is added to close the contour, so it is closed only if
    // the points come back to the start. Writing i + 1 keeps the unsigned comparison right for an
    // empty vector.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        PocketListAppend(edges,
                         PocketNewEdge(nullptr, PocketNewLine(&points[i], &points[i + 1]), 1));
    }
    return PocketNewContour(nullptr, edges);
}

class PocketRecordTest : public PocketTest {};

TEST_F(PocketRecordTest, ScaleKeepsTheRatioAndRefusesWhatIsNotAScale)
{
    EXPECT_DOUBLE_EQ(PocketGetEpsilonFactor(), 10.0);
    PocketSetScale(0.0001);
    // Epsilon is the factor times the scale: 10 * 0.0001.
    EXPECT_DOUBLE_EQ(PocketEpsilon, 0.001);
    EXPECT_DOUBLE_EQ(PocketScale, 0.0001);
    EXPECT_DOUBLE_EQ(PocketFineTolerance, 1e-06);
    // Zero, a negative value, not-a-number and infinity must leave both the scale and the factor
    // as they were.
    for (double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        PocketSetScale(bad);
        PocketSetEpsilonFactor(bad);
        EXPECT_DOUBLE_EQ(PocketScale, 0.0001) << bad;
        EXPECT_DOUBLE_EQ(PocketEpsilon, 0.001) << bad;
    }
    // A new factor takes effect at once, 20 * 0.0001, without the scale being set again.
    PocketSetEpsilonFactor(20.0);
    EXPECT_DOUBLE_EQ(PocketEpsilon, 0.002);
    EXPECT_DOUBLE_EQ(PocketGetCleanupFactor(), 100.0);
}

TEST_F(PocketRecordTest, AngleOfSnapsNearTheAxes)
{
    struct Row {
        double y, x, angle;
    };
    // The arguments are y, then x, as for atan2, but the result runs from 0 up to a full turn
    // instead of going negative. A component of 1e-13 counts as zero, so a direction just below
    // the x axis gives 0 and not almost 2 pi.
    const Row rows[] = {
        {0, -1, kPi},      {-1e-13, 1, 0},       {-1, 0, 3 * kPi / 2},  {1, 0, kPi / 2},
        {0, 0, 0},         {1e-13, -1e-13, 0},   {-1, -1, 5 * kPi / 4}, {1, 1, kPi / 4},
        {-1e-13, -1, kPi}, {-1, 1, 7 * kPi / 4},
    };
    for (const Row& r : rows) {
        EXPECT_NEAR(PocketAngleOf(r.y, r.x), r.angle, 1e-15) << r.y << " " << r.x;
    }
    const PocketPoint a = {1, 0}, b = {0, -1};
    // Measured counter-clockwise from a to b, so the order matters: from right to down is three
    // quarters of a turn, not a quarter backwards.
    EXPECT_NEAR(PocketAngleBetween(&a, &b), 3 * kPi / 2, 1e-15);
    EXPECT_DOUBLE_EQ(PocketVectorAngle(&b), 3 * kPi / 2);
    const PocketPoint zero = {0, 0};
    EXPECT_EQ(PocketVectorAngle(&zero), 0.0);
}

TEST_F(PocketRecordTest, PointAndVectorOperations)
{
    const PocketPoint p = {3, 4}, o = {1, 0}, n = {0, 1};
    PocketPoint out;
    EXPECT_EQ(PocketNormalize(&p, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 0.6);
    EXPECT_DOUBLE_EQ(out.y, 0.8);
    const PocketPoint tiny = {1e-13, 0};
    // Too short to have a direction. The call reports 0 instead of scaling up rounding noise.
    EXPECT_EQ(PocketNormalize(&tiny, &out), 0);
    EXPECT_EQ(PocketNormalizeL1(&tiny, &out), 0);
    // The line goes through o, and n is its normal, not its direction. That makes it the x axis,
    // and y changes sign.
    PocketMirrorPoint(&p, &o, &n, &out);
    EXPECT_DOUBLE_EQ(out.x, 3);
    EXPECT_DOUBLE_EQ(out.y, -4);
    const PocketPoint a = {0, 0}, b = {2, 0};
    EXPECT_DOUBLE_EQ(PocketTwiceArea(&a, &b, &p), 8);
    // The result is a fraction of the segment and is not clamped: 3 along a segment of length 2
    // gives 1.5.
    EXPECT_DOUBLE_EQ(PocketProjectOnSegment(&a, &b, &p, &out), 1.5);
    EXPECT_DOUBLE_EQ(out.x, 3);
    // The point lies left of the way from a to b, and left is -1.
    EXPECT_EQ(PocketSideOf(&p, &a, &b), -1);
    double u = 0, v = 0;
    PocketSegmentCoords(&a, &b, &p, &u, &v);
    EXPECT_DOUBLE_EQ(u, 1.5);
    // Both coordinates are in units of the segment's length, so the height of 4 over a segment of
    // length 2 reads 2.
    EXPECT_DOUBLE_EQ(v, 2);
    const PocketPoint q = {6, 8};
    EXPECT_EQ(PocketIsParallel(&p, &q), 1);
    EXPECT_EQ(PocketIsParallel(&p, &o), 0);
    PocketRotatePoint(&b, &a, kPi / 2, &out);
    EXPECT_NEAR(out.x, 0, 1e-15);
    EXPECT_DOUBLE_EQ(out.y, 2);
    // Two units to the right of the upward direction n, which is along positive x.
    PocketPointPlusRight(&a, 2, &n, &out);
    EXPECT_DOUBLE_EQ(out.x, 2);
    EXPECT_DOUBLE_EQ(out.y, 0);
    EXPECT_EQ(PocketNormalize(nullptr, &out), 0);
}

// Closed within PocketEpsilon in both coordinates, not by distance.
TEST_F(PocketRecordTest, ClosedContoursAndTheirNeighbourEdges)
{
    PocketSetScale(0.0001);
    const double e = PocketEpsilon;
    struct Row {
        double dx, dy;
        bool closed;
    };
    // The last row is the limit: each coordinate is off by exactly epsilon, so the gap is about
    // 1.41 epsilon as a distance and the contour still counts as closed.
    const Row rows[] = {{0.5 * e, 0.5 * e, true}, {2 * e, 0, false}, {0, 0, true}, {e, e, true}};
    for (const Row& r : rows) {
        PocketContour* c = Polyline({{0, 0}, {10, 0}, {10, 10}, {r.dx, r.dy}});
        EXPECT_EQ(c->closed != 0, r.closed) << r.dx << " " << r.dy;
        PocketEdge* first = PocketContourFirstEdge(c);
        PocketEdge* last = PocketContourLastEdge(c);
        // Walking on from the last edge returns to the first only on a closed contour. On an open
        // one it gives null, which a caller's loop has to handle.
        EXPECT_EQ(PocketEdgeNext(last), r.closed ? first : nullptr);
        EXPECT_EQ(PocketEdgePrev(first), r.closed ? last : nullptr);
        EXPECT_EQ(PocketEdgeNext(first), static_cast<PocketEdge*>(c->edges->head->next->item));
        // The box starts at the contour start and holds every element.
        EXPECT_DOUBLE_EQ(c->box.xmin, 0);
        EXPECT_DOUBLE_EQ(c->box.xmax, 10);
        EXPECT_DOUBLE_EQ(c->box.ymax, 10);
        PocketFreeContour(c);
    }
    // A contour without edges is allowed, but it has no start point and does not count as closed.
    PocketContour* empty = PocketNewContour(nullptr, nullptr);
    EXPECT_EQ(empty->closed, 0);
    PocketPoint p;
    EXPECT_EQ(PocketContourStart(empty, &p), 0);
    PocketFreeContour(empty);
}

TEST_F(PocketRecordTest, EdgesRunAlongOrAgainstTheirElement)
{
    const PocketPoint a = {1, 2}, b = {4, 6};
    // The direction -1 makes the edge run from (4, 6) to (1, 2) while its line stays stored from
    // (1, 2) to (4, 6).
    PocketEdge* edge = PocketNewEdge(nullptr, PocketNewLine(&a, &b), -1);
    PocketPoint p, t;
    ASSERT_EQ(PocketEdgeStartPointTangent(edge, &p, &t), 1);
    EXPECT_DOUBLE_EQ(p.x, 4);
    // The tangent is turned round with the edge and keeps its length: it is the full step (-3,
    // -4), not a unit vector.
    EXPECT_DOUBLE_EQ(t.x, -3);
    EXPECT_DOUBLE_EQ(t.y, -4);
    ASSERT_EQ(PocketElementEnd(edge, &p), 1);
    EXPECT_DOUBLE_EQ(p.y, 2);
    ASSERT_EQ(PocketElementMidPoint(edge, &p), 1);
    EXPECT_DOUBLE_EQ(p.x, 2.5);
    // Given in the order the edge is travelled, so they fall. The element stores them rising, 0.25
    // to 0.75, and its box follows: 1 + 3 * 0.25 = 1.75 up to 3.25.
    const PocketParam from = {0.75, 1}, to = {0.25, 1};
    ASSERT_EQ(PocketEdgeSetParams(edge, &from, &to), 1);
    EXPECT_DOUBLE_EQ(edge->element->start.t, 0.25);
    EXPECT_DOUBLE_EQ(edge->element->end.t, 0.75);
    EXPECT_DOUBLE_EQ(edge->element->box.xmin, 1.75);
    EXPECT_DOUBLE_EQ(edge->element->box.xmax, 3.25);
    ASSERT_EQ(PocketElementStart(edge, &p), 1);
    EXPECT_DOUBLE_EQ(p.x, 3.25);
    EXPECT_EQ(PocketEdgeIsDegenerate(edge), 0);
    PocketFreeEdge(edge);
    EXPECT_EQ(PocketElementStart(nullptr, &p), 0);
}

TEST_F(PocketRecordTest, CopiesOfEdgesAndContours)
{
    PocketContour* c = Polyline({{0, 0}, {2, 0}, {2, 2}});
    PocketEdge* first = PocketContourFirstEdge(c);
    // Values other than the defaults, so that the checks below can tell a copied field from a
    // freshly initialised one.
    first->flags = 0x400;
    first->state = 3;
    first->a = 1.5;
    first->link = PocketContourLastEdge(c);

    const PocketParam half = {0.5, 1};
    const PocketParam almost = {0.5 + 0.5 * PocketScale, 1};
    // The range is only half a scale unit wide, too short to be an edge, so no copy is made.
    EXPECT_EQ(PocketCopyEdgeRange(first, &half, &almost), nullptr);
    const PocketParam end = {1.0, 1};
    PocketEdge* part = PocketCopyEdgeRange(first, &half, &end);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->source, first);
    // The flags, state and number are carried over, but the link is not: it names a partner of the
    // source edge.
    EXPECT_EQ(part->link, nullptr);
    EXPECT_EQ(part->flags, 0x400u);
    EXPECT_EQ(part->state, 3);
    EXPECT_DOUBLE_EQ(part->a, 1.5);
    EXPECT_DOUBLE_EQ(part->element->box.xmin, 1.0);
    PocketEdge* copyOfCopy = PocketCopyEdge(part);
    // A copy of a copy names the first edge, not the one in between, so it still points to a
    // living edge after that one is freed.
    EXPECT_EQ(copyOfCopy->source, first);
    PocketFreeEdge(copyOfCopy);
    PocketFreeEdge(part);

    // Starts at the given edge and, with a null end, runs to the end of the contour, which here is
    // one edge.
    PocketContour* copy = PocketCopyContour(c, PocketContourLastEdge(c), nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(PocketListCount(copy->edges), 1);
    EXPECT_EQ(copy->source, c);
    EXPECT_EQ(PocketContourFirstEdge(copy)->owner, copy);
    // The first edge carries the flag and is passed over, so the search from either end finds the
    // last edge.
    EXPECT_EQ(PocketContourFirstEdgeWithout(c, 0x400), PocketContourLastEdge(c));
    EXPECT_EQ(PocketContourLastEdgeWithout(c, 0x400), PocketContourLastEdge(c));
    PocketFreeContour(copy);
    PocketFreeContour(c);
}

TEST_F(PocketRecordTest, PathListsOwnTheirPathsAndReportTheLastPoint)
{
    // Static because a lambda that captures nothing, as a plain function pointer requires, can
    // still reach it. It is reset below so that a repeated run starts afresh.
    static int released = -1;
    released = -1;
    PocketPathList* list = PocketNewPathList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->value, 0);
    EXPECT_EQ(list->release, nullptr);
    PocketPoint out;
    EXPECT_EQ(PocketPathListLastPoint(list, &out), 0);
    const PocketPoint s = {1, 1}, f = {2, 2}, t = {3, 3};
    PocketAddStartPath(list, 0, &s);
    EXPECT_EQ(PocketPathListLastPoint(list, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 1);
    // The path takes over the contour and reports its end, (5, 0).
    PocketAddContourPath(list, 0, Polyline({{0, 0}, {5, 0}}));
    EXPECT_EQ(PocketPathListLastPoint(list, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 5);
    // Without a second point the link ends at its first; with both, it ends at the second.
    PocketAddLinkPath(list, 0, &f, nullptr);
    EXPECT_EQ(PocketPathListLastPoint(list, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 2);
    PocketAddLinkPath(list, 0, &f, &t);
    EXPECT_EQ(PocketPathListLastPoint(list, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 3);
    // An end path and a start path without a point are passed over.
    PocketAddEndPath(list, 0, &s);
    PocketAddStartPath(list, 0, nullptr);
    EXPECT_EQ(PocketPathListLastPoint(list, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 3);
    // A 1 puts the path at the front of the list, where the zeros above appended.
    PocketAddStartPath(list, 1, &t);
    EXPECT_EQ(static_cast<PocketPath*>(PocketListFirstItem(list->paths))->kind, PocketPathStart);
    // A holder path releases its payload through its own function.
    auto* holder = static_cast<PocketPathHolderData*>(PocketAlloc(sizeof(PocketPathHolderData)));
    holder->payload = PocketNewPoint(0, 0);
    holder->release = [](void* p) { PocketFreePoint(static_cast<PocketPoint*>(p)); };
    auto* path = static_cast<PocketPath*>(PocketAlloc(sizeof(PocketPath)));
    *path = {PocketPathHolder, holder};
    PocketListAppend(list->paths, path);
    list->release = [](int v) { released = v; };
    PocketFreePathList(list);
    // The value is still 0, so freeing the list did not call its release function. With the value
    // 3, below, it is called and receives that number.
    EXPECT_EQ(released, -1);

    list = PocketNewPathList();
    list->release = [](int v) { released = v; };
    list->value = 3;
    PocketFreePathList(list);
    EXPECT_EQ(released, 3);
}

TEST_F(PocketRecordTest, AllocOfZeroBytesGivesAUsableBlock)
{
    // A request for nothing still yields a block of its own, with room for at least the 32 bytes
    // written below.
    void* block = PocketAlloc(0);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5a, 32);
    block = PocketRealloc(block, 64);
    ASSERT_NE(block, nullptr);
    // The last byte written must survive the move to a larger block.
    EXPECT_EQ(static_cast<unsigned char*>(block)[31], 0x5a);
    EXPECT_EQ(PocketFreeBlock(block), 1);
    EXPECT_EQ(PocketFreeBlock(nullptr), 0);
}

// A pool of the test's own: the slot array, its capacity and the live counter.
struct TestPool {
    void** slots = nullptr;
    int count = 0;
    int live = 0;
    // The pool functions work on state that the caller owns. The slot array is created by the
    // first Get when the count is above zero, and 24 is the record size in bytes.
    void* Get() { return PocketPoolGet(&slots, count, &live, 24); }
    void Put(void* r) { PocketPoolPut(r, &slots, count, &live, nullptr); }
};

TEST_F(PocketRecordTest, PoolWithoutSlotsAllocatesAndFreesEveryTime)
{
    TestPool pool;
    // Armed with 0 the gate only counts allocations and lets them through.
    AllocGate::Arm(0);
    void* a = pool.Get();
    EXPECT_EQ(pool.live, 1);
    pool.Put(a);
    EXPECT_EQ(pool.live, 0);
    // One allocation, for the record itself: without slots no array is made and nothing is kept
    // for reuse.
    EXPECT_EQ(AllocGate::count, 1);
    EXPECT_EQ(pool.slots, nullptr);
}

TEST_F(PocketRecordTest, PoolWithTwoSlotsHandsBackACachedRecordStale)
{
    TestPool pool;
    pool.count = 2;
    AllocGate::Arm(0);
    auto* a = static_cast<int*>(pool.Get());
    auto* b = static_cast<int*>(pool.Get());
    EXPECT_EQ(AllocGate::count, 3);  // the slot array and two records
    *a = 1234;
    pool.Put(a);
    EXPECT_EQ(pool.slots[0], a);
    auto* again = static_cast<int*>(pool.Get());
    EXPECT_EQ(again, a);
    // A cached record comes back with its old contents, so whoever takes one must set every field.
    EXPECT_EQ(*again, 1234);
    EXPECT_EQ(AllocGate::count, 3);
    // With b still live the cache stays. Only the next Put brings the counter to zero and releases
    // everything.
    pool.Put(again);
    pool.Put(b);
    // The last live record takes the cache and its array with it.
    EXPECT_EQ(pool.live, 0);
    EXPECT_EQ(pool.slots, nullptr);

    // A failed allocation hands nothing out and keeps the counter.
    AllocGate::Arm(2);
    // The gate lets the slot array through and fails the second allocation, the record. With
    // nothing live, the new array must be given back as well.
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_EQ(pool.live, 0);
    EXPECT_EQ(pool.slots, nullptr);
}

TEST_F(PocketRecordTest, ElementPoolSlotsCacheElementsWithoutGeometry)
{
    PocketSetElementPoolSlots(2);
    const PocketPoint a = {0, 0}, b = {1, 0};
    // Holds the live count above zero. Without it, freeing the other element would release the
    // cache and there would be nothing to reuse.
    PocketElement* keep = PocketNewLine(&a, &b);
    PocketElement* e = PocketNewLine(&a, &b);
    const int lines = PocketLinePoolLive();
    PocketFreeElement(e);
    // The line's geometry goes back to its own pool at once; only the bare element is cached,
    // which is why it comes out again with a null geometry.
    EXPECT_EQ(PocketLinePoolLive(), lines - 1);
    PocketElement* reused = PocketAllocElement();
    EXPECT_EQ(reused, e);
    EXPECT_EQ(reused->geometry, nullptr);
    PocketFreeElement(reused);
    PocketFreeElement(keep);
    // Done after both elements are back, so no cached record is left behind when the slots go.
    PocketSetElementPoolSlots(0);
    EXPECT_EQ(PocketElementPoolLive(), 0);
}

TEST_F(PocketRecordTest, BoxesTouchingOverlapAndApartDoNot)
{
    const double e = PocketEpsilon;
    const PocketBox a = {0, 0, 1, 1};
    struct Row {
        PocketBox b;
        int overlap;
    };
    // A shared side or a single shared corner counts as overlap. So does a gap of half an epsilon,
    // while a gap of two does not.
    const Row rows[] = {
        {{1, 0, 2, 1}, 1},           {{1, 1, 2, 2}, 1},
        {{1 + 2 * e, 0, 2, 1}, 0},   {{0, -1 - 2 * e, 1, -2 * e}, 0},
        {{1 + 0.5 * e, 0, 2, 1}, 1}, {{0.2, 0.2, 0.4, 0.4}, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(PocketBoxesOverlap(&a, &r.b), r.overlap) << r.b.xmin << " " << r.b.ymin;
        EXPECT_EQ(PocketBoxesOverlap(&r.b, &a), r.overlap);
    }
    const PocketBox far = {1.5, 0, 2, 1};
    // The gap is exactly 0.5, and a margin equal to it is enough.
    EXPECT_EQ(PocketBoxesOverlapMargin(&a, &far, 0.5), 1);
    EXPECT_EQ(PocketBoxesOverlapMargin(&a, &far, 0.4), 0);

    const PocketPoint pts[] = {{1, 5}, {-2, 3}, {4, -1}};
    PocketBox box;
    PocketBoxOfPoints(pts, 3, &box);
    EXPECT_DOUBLE_EQ(box.xmin, -2);
    EXPECT_DOUBLE_EQ(box.ymax, 5);
    // Width plus height: 6 + 6.
    EXPECT_DOUBLE_EQ(PocketBoxHalfPerimeter(&box), 12);
    EXPECT_EQ(PocketBoxHalfPerimeter(nullptr), 0);
    const PocketPoint c = {1, 1};
    // The sign of a size is ignored: -2 by 4 around (1, 1) gives x from 0 to 2 and y from -1 to 3.
    PocketBoxAround(&c, -2, 4, &box);
    EXPECT_DOUBLE_EQ(box.xmin, 0);
    EXPECT_DOUBLE_EQ(box.ymax, 3);
    EXPECT_EQ(PocketBoxContains(&box, &c, 0), 1);
    const PocketPoint out = {2.1, 1};
    EXPECT_EQ(PocketBoxContains(&box, &out, 0), 0);
    // The point is 0.1 beyond the right side, which a margin of 0.2 covers.
    EXPECT_EQ(PocketBoxContains(&box, &out, 0.2), 1);
}

TEST_F(PocketRecordTest, SmallNumericRoutines)
{
    // A null array gives 1, while an empty one gives 0, so the two cases are not interchangeable.
    EXPECT_EQ(PocketMaxAbs(nullptr, 3), 1.0);
    const double v[] = {-3, 2, 1};
    EXPECT_EQ(PocketMaxAbs(v, 0), 0.0);
    EXPECT_EQ(PocketMaxAbs(v, 3), 3.0);
    double table[5 * 5];
    const double* row = PocketBinomialRows(table, 5);
    // The count is the number of entries in the row, so 5 returns the coefficients of the fourth
    // power. The table needs 5 * 5 entries.
    EXPECT_EQ(std::vector<double>(row, row + 5), (std::vector<double>{1, 4, 6, 4, 1}));
    EXPECT_EQ(PocketRangesTouch(0, 1, 1 + 0.5 * PocketEpsilon, 2), 1);
    EXPECT_EQ(PocketRangesTouch(0, 1, 1 + 2 * PocketEpsilon, 2), 0);
    // The ranges meet at 3 and may be given in either order.
    EXPECT_EQ(PocketRangesTouch(3, 4, 1, 3), 1);
}

TEST_F(PocketRecordTest, LineConstructors)
{
    const PocketPoint p = {1, 1}, v = {2, 0};
    // The second argument is a step, not an end point: the line runs from (1, 1) to (3, 1).
    PocketElement* e = PocketNewLineBy(&p, &v);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->start.knot, 1);
    EXPECT_EQ(e->end.knot, 2);
    EXPECT_EQ(e->tag, 0);
    EXPECT_DOUBLE_EQ(e->box.xmax, 3);
    PocketFreeElement(e);
    e = PocketNewLineAtAngle(&p, kPi / 2);
    // Only a point and an angle are given, so the constructor supplies the length, which is 10.
    EXPECT_DOUBLE_EQ(PocketElementLength(e), 10.0);
    PocketFreeElement(e);
}

}  // namespace
