// The first half of the offset stage: corner types, reversal, runs with caps
// and joins, their offsets and the closing of small gaps.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "older/pocket/PocketConstruct.h"
#include "older/pocket/PocketOffsetAssemble.h"
#include "older/pocket/PocketOffsetRaw.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

// Drives the corner classifier, the contour reversal, the run builder, the run offsetter, the gap
// closer and the offset point check on small hand-made lines, arcs and squares whose results can
// be worked out on paper. Helpers turn point lists into edges and contours and read end points
// back. The run tests follow the order of the stage: a contour goes into PocketOffsetBuildRuns,
// its runs go into PocketOffsetRuns, and both lists are freed separately. Corner classification
// also leaves a last reason and an optional trace stream outside the edges, so these are read or
// reset directly after the call that concerns them.
constexpr double kPi = 3.141592653589793;

void ExpectPoint(const PocketPoint& p, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// The points come in by value so that their addresses can be handed to PocketNewLine.
PocketEdge* LineEdge(PocketPoint a, PocketPoint b, int dir = 1)
{
    return PocketNewEdge(nullptr, PocketNewLine(&a, &b), dir);
}

// NAN goes in first because it fails EXPECT_NEAR, so a point that was never written cannot pass
// for a result.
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

// The modulus leads the last edge of a closed outline back to pts[0], so four points give four
// edges. An open outline gets one edge fewer: two points give a single line. An open list must
// hold at least one point, since size() - 1 would wrap round.
PocketContour* Polygon(const std::vector<PocketPoint>& pts, bool closed = true)
{
    PocketList* list = PocketNewList();
    const size_t n = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < n; ++i)
        PocketListAppend(list, LineEdge(pts[i], pts[(i + 1) % pts.size()]));
    return PocketNewContour(nullptr, list);
}

std::vector<PocketEdge*> Edges(const PocketContour* c)
{
    std::vector<PocketEdge*> out;
    for (PocketNode* n = c->edges->head; n; n = n->next)
        out.push_back(static_cast<PocketEdge*>(n->item));
    return out;
}

class PocketOffsetRawTest : public PocketTest {};

TEST_F(PocketOffsetRawTest, CornerTypesWithTheirReasons)
{
    // About 0.0000873 radians, half of the 0.000175 that the trace further down prints as zero, so
    // this turn counts as no turn.
    const double tiny = 0.005 * kPi / 180;
    struct Row {
        const char* name;
        PocketPoint a0, a1, b1;
        int type, reason;
    };
    // The first edge heads east in every row, so b1 alone sets the turn: north is convex, south is
    // concave, and (0.5, 0) leads straight back over the first edge.
    const Row rows[] = {
        {"left turn", {0, 0}, {1, 0}, {1, 1}, PocketCornerConvex, 2},
        {"right turn", {0, 0}, {1, 0}, {1, -1}, PocketCornerConcave, 10},
        {"0.005 degree",
         {0, 0},
         {1, 0},
         {1 + std::cos(tiny), std::sin(tiny)},
         PocketCornerTangent,
         11},
        {"doubling back", {0, 0}, {1, 0}, {0.5, 0}, PocketCornerConcave, 4},
    };
    for (const Row& r : rows) {
        PocketEdge* a = LineEdge(r.a0, r.a1);
        PocketEdge* b = LineEdge(r.a1, r.b1);
        PocketPoint t1, t2;
        EXPECT_EQ(PocketClassifyCorner(a, b, &t1, &t2), r.type) << r.name;
        // The type is not only returned but also stored on the first edge, the one that ends at
        // the corner.
        EXPECT_EQ(a->state, r.type) << r.name;
        // The reason belongs to the latest classification, so it has to be read before another
        // corner is classified.
        EXPECT_EQ(PocketLastCornerReason(), r.reason) << r.name;
        ExpectPoint(t1, 1, 0);
        PocketFreeEdge(a);
        PocketFreeEdge(b);
    }
    // Doubling back onto an arc: its curvature decides.
    struct ArcRow {
        PocketPoint end;
        int dir, type, reason;
    };
    // Both arcs leave (1, 0) heading west, exactly against the line, so the tangents alone cannot
    // tell the rows apart. The end (0, 1) puts the centre at (1, 1) and the arc bends clockwise;
    // the end (0, -1) puts it at (1, -1) and the arc bends the other way.
    const ArcRow arcRows[] = {
        {{0, 1}, 1, PocketCornerConvex, 6},    // heading west and bending north: clockwise
        {{0, -1}, 1, PocketCornerConcave, 4},  // counter-clockwise
    };
    for (const ArcRow& r : arcRows) {
        const PocketPoint s = {1, 0}, back = {-1, 0};
        PocketEdge* a = LineEdge({0, 0}, {1, 0});
        PocketEdge* b = PocketNewEdge(nullptr, PocketNewArcStartTangent(&s, &back, &r.end), r.dir);
        EXPECT_EQ(PocketClassifyCorner(a, b, nullptr, nullptr), r.type) << r.end.y;
        EXPECT_EQ(PocketLastCornerReason(), r.reason) << r.end.y;
        PocketFreeEdge(a);
        PocketFreeEdge(b);
    }
    const PocketPoint p = {1, 0}, in = {1, 0}, out = {0, 1};
    PocketEdge* a = LineEdge({0, 0}, {1, 0});
    // A corner element sits at the single point p and turns there from in to out. Its incoming
    // direction agrees with the line, but reason 1 shows that the kind of element settled the
    // matter.
    PocketEdge* corner = PocketNewEdge(nullptr, PocketNewCorner(&p, &in, &out), 1);
    EXPECT_EQ(PocketClassifyCorner(a, corner, nullptr, nullptr), PocketCornerTangent);
    EXPECT_EQ(PocketLastCornerReason(), 1);
    EXPECT_STREQ(PocketCornerReasonText(1), "Tangent because edges are zero arcs");
    EXPECT_STREQ(PocketCornerReasonText(40), "Unknown reason");

    // The trace goes to the stream only when one is set.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    PocketSetDebugStream(f);
    PocketEdge* b = LineEdge({1, 0}, {1, 1});
    PocketClassifyCorner(a, b, nullptr, nullptr);
    // Cleared before the file is closed, so that no later classification writes to a closed
    // stream. The repeated call below must leave no text.
    PocketSetDebugStream(nullptr);
    PocketClassifyCorner(a, b, nullptr, nullptr);
    // A stream opened for update needs repositioning between writing and reading.
    std::rewind(f);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) text += buf;
    std::fclose(f);
    EXPECT_EQ(text.find("\nedge1: "), 0u);
    EXPECT_NE(
        text.find(
            "p0: 0.000000000000000 0.000000000000000 p1: 1.000000000000000 0.000000000000000\n"),
        std::string::npos);
    EXPECT_NE(text.find("zero: 0.000175\n"), std::string::npos);
    EXPECT_NE(text.find("c1: -99 c2: -99\n"), std::string::npos);
    EXPECT_NE(text.find("convexity: Convex\nreason: Edges are clearly convex\n"),
              std::string::npos);
    // The only trace has its "edge1:" at index 1, behind the leading newline. Searching from index
    // 2 would therefore find just a second trace, which the call without a stream must not have
    // written.
    EXPECT_EQ(text.find("edge1:", 2), std::string::npos);
    PocketFreeEdge(a);
    PocketFreeEdge(b);
    PocketFreeEdge(corner);
}

TEST_F(PocketOffsetRawTest, ReversalMovesCornerDataWithItsCorner)
{
    PocketContour* c = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    std::vector<PocketEdge*> e = Edges(c);
    // One value for each corner, stored on the edge that ends there. Seen from the other direction
    // 1 and 3 change places while 2 stays: old edge 0 hands its 1 to edge 1 as 3, and old edge 2
    // hands its 3 to edge 3 as 1.
    const int states[] = {1, 2, 3, 1};
    for (int i = 0; i < 4; ++i) {
        e[i]->state = states[i];
        e[i]->a = i;
    }
    PocketReverseContour(c);
    std::vector<PocketEdge*> r = Edges(c);
    ASSERT_EQ(r.size(), 4u);
    // The same edge objects come back in opposite order, which is why the pointers in e remain
    // usable after the reversal.
    EXPECT_EQ(r[0], e[3]);
    EXPECT_EQ(r[3], e[0]);
    // Old edge i + 1 now ends at the corner that ended old edge i.
    EXPECT_EQ(e[1]->state, 3);
    // The value a travels with the corner unchanged, unlike the state.
    EXPECT_EQ(e[1]->a, 0);
    EXPECT_EQ(e[2]->state, 2);
    EXPECT_EQ(e[3]->state, 1);
    // The corner at (0, 0) wraps round: it ended the last edge, e[3], and now ends e[0], which
    // takes over its 1 as 3 and its a of 3.
    EXPECT_EQ(e[0]->state, 3);
    EXPECT_EQ(e[0]->a, 3);
    for (PocketEdge* x : r) EXPECT_EQ(x->direction, -1);
    // Old edge 3 ran from (0, 10) to (0, 0). Start and end follow the direction, so with -1 they
    // change places.
    ExpectPoint(Start(r[0]), 0, 0);
    ExpectPoint(End(r[0]), 0, 10);
    PocketReverseContour(c);
    // A second reversal restores both the order and the states, so a caller can reverse a contour
    // for its work and turn it back afterwards.
    EXPECT_EQ(Edges(c)[0], e[0]);
    EXPECT_EQ(e[0]->state, 1);
    PocketFreeContour(c);
}

TEST_F(PocketOffsetRawTest, OpenLineGetsHalfCirclesAtBothEnds)
{
    PocketContour* c = Polygon({{0, 0}, {10, 0}}, false);
    PocketList* runs = PocketOffsetBuildRuns(c, 1, nullptr);
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(runs->count, 1);
    auto* run = static_cast<PocketContour*>(runs->head->item);
    std::vector<PocketEdge*> e = Edges(run);
    ASSERT_EQ(e.size(), 3u);
    // Before the offset a cap is a corner element at the end point of the line; only
    // PocketOffsetRuns opens it into an arc.
    EXPECT_EQ(e[0]->element->kind, PocketKindCorner);
    EXPECT_EQ(e[0]->flags & kPocketEdgeCap, kPocketEdgeCap);
    EXPECT_EQ(e[2]->flags & kPocketEdgeCap, kPocketEdgeCap);

    PocketList* out = PocketOffsetRuns(runs, 1, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->count, 1);
    e = Edges(static_cast<PocketContour*>(out->head->item));
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0]->element->kind, PocketKindArc);
    ExpectPoint(Start(e[0]), 0, 1);
    ExpectPoint(End(e[0]), 0, -1);
    // The end points (0, 1) and (0, -1) fit either half of the circle. The midpoint (-1, 0) shows
    // that the cap goes round the outside of the line's end.
    PocketPoint mid;
    PocketElementMidPoint(e[0], &mid);
    ExpectPoint(mid, -1, 0);
    EXPECT_EQ(e[1]->element->kind, PocketKindLine);
    ExpectPoint(Start(e[1]), 0, -1);
    ExpectPoint(End(e[1]), 10, -1);
    ExpectPoint(Start(e[2]), 10, -1);
    ExpectPoint(End(e[2]), 10, 1);
    PocketElementMidPoint(e[2], &mid);
    // The run ends at (10, 1), level with its start at (0, 1), and has no piece along the left
    // side of the line.
    ExpectPoint(mid, 11, 0);
    PocketFreeRuns(out);
    PocketFreeRuns(runs);
    PocketFreeContour(c);
}

TEST_F(PocketOffsetRawTest, SquareOutwardJoinsAndInwardRuns)
{
    PocketContour* c = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Outward (to the right of a counter-clockwise square): one run with
    // four joins.
    PocketList* runs = PocketOffsetBuildRuns(c, 1, nullptr);
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(runs->count, 1);
    std::vector<PocketEdge*> e = Edges(static_cast<PocketContour*>(runs->head->item));
    // Four sides and four joins, alternating and starting with a side. With a join in each corner
    // the neighbours meet smoothly, so each edge carries the tangent state.
    ASSERT_EQ(e.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(e[i]->element->kind, i % 2 ? PocketKindCorner : PocketKindLine) << i;
        EXPECT_EQ(e[i]->state, PocketCornerTangent) << i;
    }
    PocketList* out = PocketOffsetRuns(runs, 1, nullptr);
    ASSERT_NE(out, nullptr);
    e = Edges(static_cast<PocketContour*>(out->head->item));
    ASSERT_EQ(e.size(), 8u);
    ExpectPoint(Start(e[0]), 0, -1);
    ExpectPoint(End(e[0]), 10, -1);
    double r = 0;
    // The join turns about the vertex (10, 0) from (10, -1) to (11, 0), so its radius is the
    // offset distance itself.
    ASSERT_EQ(PocketArcRadius(e[1]->element, &r), 1);
    EXPECT_NEAR(r, 1, 1e-12);
    ExpectPoint(End(e[1]), 11, 0);
    ExpectPoint(End(e[7]), 0, -1);
    EXPECT_EQ(static_cast<PocketContour*>(out->head->item)->closed, 1);
    PocketFreeRuns(out);
    PocketFreeRuns(runs);

    // Inward, as the stage does it: reversed, every corner concave.
    PocketReverseContour(c);
    runs = PocketOffsetBuildRuns(c, -1, nullptr);
    ASSERT_NE(runs, nullptr);
    // No join is put into a concave corner; the contour is cut there instead, which leaves each
    // side as a run of its own.
    ASSERT_EQ(runs->count, 4);
    for (PocketNode* n = runs->head; n; n = n->next) {
        auto* run = static_cast<PocketContour*>(n->item);
        ASSERT_EQ(run->edges->count, 1);
        EXPECT_EQ(static_cast<PocketEdge*>(run->edges->head->item)->state, PocketCornerConcave);
    }
    // The distance is positive here because the reversal has already put the inside on the right
    // of travel.
    out = PocketOffsetRuns(runs, 1, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->count, 4);
    // The reversed first edge runs up the left side; its offset lies inside.
    PocketEdge* first =
        static_cast<PocketEdge*>(static_cast<PocketContour*>(out->head->item)->edges->head->item);
    // The offset keeps the full length of the side, from y = 0 to y = 10. It still overshoots the
    // neighbouring offsets, which it crosses at (1, 1) and (1, 9).
    ExpectPoint(Start(first), 1, 0);
    ExpectPoint(End(first), 1, 10);
    PocketFreeRuns(out);
    PocketFreeRuns(runs);
    PocketReverseContour(c);
    PocketFreeContour(c);
}

TEST_F(PocketOffsetRawTest, JoinStylesGiveLinesThroughControlPoints)
{
    PocketContour* c = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    for (int join : {1, 2}) {
        // The null list means no edge has a distance of its own; the second value picks the join.
        PocketOffsetSpec spec = {nullptr, join};
        PocketList* runs = PocketOffsetBuildRuns(c, 1, &spec);
        ASSERT_NE(runs, nullptr);
        PocketList* out = PocketOffsetRuns(runs, 1, &spec);
        ASSERT_NE(out, nullptr);
        std::vector<PocketEdge*> e = Edges(static_cast<PocketContour*>(out->head->item));
        // Style 1 puts two lines into each corner, 4 + 4 * 2 = 12, and style 2 puts three, 4 + 4 *
        // 3 = 16.
        ASSERT_EQ(e.size(), join == 1 ? 12u : 16u);
        for (PocketEdge* x : e) EXPECT_EQ(x->element->kind, PocketKindLine);
        // The sharp corner of three points lies at the mitre (11, -1).
        if (join == 1) ExpectPoint(End(e[1]), 11, -1);
        PocketFreeRuns(out);
        PocketFreeRuns(runs);
    }
    PocketFreeContour(c);
}

TEST_F(PocketOffsetRawTest, SmallGapsCloseAtTheCrossing)
{
    const double g = 1 * kPocketTangentZero;
    // A gap of about 0.4 g: the lines cross near it and meet at the crossing.
    PocketEdge* a = LineEdge({0, 0}, {1.00005, 0});
    PocketEdge* b = LineEdge({1, -0.00005}, {1, 1});
    EXPECT_EQ(PocketCloseGap(a, b, g), 1);
    // The lines y = 0 and x = 1 cross at (1, 0), so each edge gives up 0.00005 at the gap while
    // its far end stays put.
    ExpectPoint(End(a), 1, 0);
    ExpectPoint(Start(b), 1, 0);
    ExpectPoint(Start(a), 0, 0);
    ExpectPoint(End(b), 1, 1);
    PocketFreeEdge(a);
    PocketFreeEdge(b);
    // A gap of 2 g is left.
    a = LineEdge({0, 0}, {1, 0});
    b = LineEdge({1, 2 * g}, {1, 1});
    // A return of 0 means the gap was too wide, and the edges keep their ends.
    EXPECT_EQ(PocketCloseGap(a, b, g), 0);
    ExpectPoint(End(a), 1, 0);
    PocketFreeEdge(a);
    PocketFreeEdge(b);
    // A much shorter neighbour is rebuilt whole to the other's end.
    a = LineEdge({0, 0}, {1, 0});
    b = LineEdge({1, 0.0001}, {1, 0.05});
    EXPECT_EQ(PocketCloseGap(a, b, g), 1);
    // The two lines cross at (1, 0), yet here a is moved to the start of b instead. Over a length
    // of 1 that tilts it by only 0.0001, whereas b is just 0.0499 long.
    ExpectPoint(End(a), 1, 0.0001);
    PocketFreeEdge(a);
    PocketFreeEdge(b);
}

}  // namespace

namespace {

TEST_F(PocketOffsetRawTest, ValidOffsetPointsOfASquare)
{
    // Counter-clockwise square: +1 lies outside, to the right of travel.
    PocketContour* c = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Puts the point at (10 + r, -r) exactly 1 from the vertex (10, 0), since r * r + r * r = 1.
    const double r = std::sqrt(0.5);
    struct Row {
        PocketPoint p;
        double d;
        int valid;
    };
    // A valid point lies on the side given by the sign of d and has no part of the outline nearer
    // than its distance. The point (0.5, 1) is 1 from the bottom but only 0.5 from the left side,
    // so it fails.
    const Row rows[] = {
        {{5, -1}, 1, 1},       // beside an edge
        {{5, -0.5}, 1, 0},     // too near
        {{5, 1}, 1, 0},        // on the wrong side
        {{10 + r, -r}, 1, 1},  // round a vertex
        {{10.5, -0.5}, 1, 0},  // inside the vertex circle
        {{5, 1}, -1, 1},       // inward
        {{1, 1}, -1, 1},       // inward, equally near two edges
        {{0.5, 1}, -1, 0},     // inward, too near the left side
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PocketIsValidOffsetPoint(c, row.d, nullptr, &row.p), row.valid)
            << row.p.x << " " << row.p.y << " " << row.d;
    }
    // A per-edge distance: the bottom edge is offset by 2.
    PocketEdgeDistance entry = {PocketContourFirstEdge(c), {0, 0}, 2};
    PocketList* list = PocketNewList();
    PocketListAppend(list, &entry);
    PocketOffsetSpec spec = {list, 0};
    const PocketPoint two = {5, -2}, one = {5, -1};
    EXPECT_EQ(PocketIsValidOffsetPoint(c, 1, &spec, &two), 1);
    // The same point (5, -1) was valid in the first row; the larger distance of the bottom edge
    // now rules it out.
    EXPECT_EQ(PocketIsValidOffsetPoint(c, 1, &spec, &one), 0);
    PocketDeleteList(list);
    PocketFreeContour(c);
}

}  // namespace
