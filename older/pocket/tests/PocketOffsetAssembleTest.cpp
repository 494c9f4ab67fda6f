// The second half of the offset stage: crossings cut the offset runs, the
// stretches closer than the distance drop out and the rest close into loops.
#include <cmath>
#include <vector>

#include "older/pocket/PocketLocate.h"
#include "older/pocket/PocketOffsetAssemble.h"
#include "older/pocket/PocketOffsetRaw.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

constexpr double kPi = 3.141592653589793;

PocketContour* Polygon(const std::vector<PocketPoint>& pts, bool closed = true)
{
    PocketList* list = PocketNewList();
    const size_t n = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        const PocketPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        PocketListAppend(list, PocketNewEdge(nullptr, PocketNewLine(&a, &b), 1));
    }
    PocketContour* c = PocketNewContour(nullptr, list);
    for (PocketNode* m = list->head; m; m = m->next) static_cast<PocketEdge*>(m->item)->owner = c;
    return c;
}

double SegmentDistance(const PocketPoint& p, const PocketPoint& a, const PocketPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double OutlineDistance(const PocketPoint& p, const std::vector<PocketPoint>& pts)
{
    double best = INFINITY;
    for (size_t i = 0; i < pts.size(); ++i)
        best = std::fmin(best, SegmentDistance(p, pts[i], pts[(i + 1) % pts.size()]));
    return best;
}

// The largest miss of points sampled along every edge of the results.
double WorstMiss(const PocketList* results, const std::vector<PocketPoint>& pts, double d)
{
    double worst = 0.0;
    for (PocketNode* n = results->head; n; n = n->next) {
        const auto* c = static_cast<const PocketContour*>(n->item);
        for (PocketNode* m = c->edges->head; m; m = m->next) {
            const auto* e = static_cast<const PocketEdge*>(m->item);
            PocketPoint s[9];
            PocketElementSample(e->element, nullptr, nullptr, 9, s, nullptr, nullptr);
            for (const PocketPoint& p : s)
                worst = std::fmax(worst, std::fabs(OutlineDistance(p, pts) - std::fabs(d)));
        }
    }
    return worst;
}

void FreeResults(PocketList* results)
{
    PocketFreeRuns(results);
}

class PocketOffsetAssembleTest : public PocketTest {};

TEST_F(PocketOffsetAssembleTest, OutlinesOffsetIntoTheirLoops)
{
    PocketSetScale(1e-6);
    struct Case {
        const char* name;
        std::vector<PocketPoint> pts;
        double d;
        int loops;
        double area;  // of all loops, counter-clockwise positive
    };
    const std::vector<PocketPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A vertex exactly under the crossing of two inward offsets.
    const std::vector<PocketPoint> splitSquare = {{0, 0}, {1, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<PocketPoint> slab = {{0, 0}, {10, 0}, {10, 1.5}, {0, 1.5}};
    // A U of arms 2 wide and a 6 wide base.
    const std::vector<PocketPoint> u = {{0, 0}, {10, 0}, {10, 10}, {8, 10},
                                        {8, 2}, {2, 2},  {2, 10},  {0, 10}};
    // Arms 4 wide on a base 2 thick: past half the base the arms part.
    const std::vector<PocketPoint> thinU = {{0, 0}, {10, 0}, {10, 10}, {6, 10},
                                            {6, 2}, {4, 2},  {4, 10},  {0, 10}};
    const Case cases[] = {
        {"square inward", square, -1, 1, 64},
        {"square outward", square, 1, 1, 100 + 40 + kPi},
        {"split square inward", splitSquare, -1, 1, 64},
        {"slab inward", slab, -1, 0, 0},
        {"U parted at its base", thinU, -1.2, 2, 0},
        {"U inward", u, -0.5, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PocketContour* c = Polygon(k.pts);
        PocketList* results = PocketOffsetContour(c, k.d, nullptr, nullptr);
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(results->count, k.loops);
        double area = 0.0;
        for (PocketNode* n = results->head; n; n = n->next) {
            auto* r = static_cast<PocketContour*>(n->item);
            EXPECT_EQ(r->closed, 1);
            area += PocketContourArea(r);
        }
        if (k.area > 0) EXPECT_NEAR(area, k.area, 1e-6);
        EXPECT_LT(WorstMiss(results, k.pts, k.d), 1e-6);
        // The input keeps its direction.
        EXPECT_GT(PocketContourArea(c), 0);
        FreeResults(results);
        PocketFreeContour(c);
    }
}

TEST_F(PocketOffsetAssembleTest, ACrossingAtAJointIsMarkedOnce)
{
    PocketSetScale(1e-6);
    PocketContour* c = Polygon({{0, 0}, {1, 0}, {10, 0}, {10, 10}, {0, 10}});
    PocketReverseContour(c);
    PocketList* raw = PocketOffsetBuildRuns(c, 1, nullptr);
    PocketList* runs = PocketOffsetRuns(raw, 1, nullptr);
    PocketFreeRuns(raw);
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(PocketMarkRuns(runs, c, 1, nullptr), 1);
    int atJoint = 0;
    for (PocketNode* n = runs->head; n; n = n->next) {
        const auto* run = static_cast<const PocketContour*>(n->item);
        for (PocketNode* m = run->marks ? run->marks->head : nullptr; m; m = m->next) {
            const auto* mark = static_cast<const PocketMark*>(m->item);
            if (std::hypot(mark->point.x - 1, mark->point.y - 1) < 1e-9) ++atJoint;
        }
    }
    // One mark on each of the two crossing runs.
    EXPECT_EQ(atJoint, 2);
    PocketFreeRuns(runs);
    PocketFreeContour(c);
}

TEST_F(PocketOffsetAssembleTest, OpenOutlinesKeepTheirSide)
{
    PocketSetScale(1e-6);
    // An open line: the stretch to its right; the caps only round it off.
    PocketContour* c = Polygon({{0, 0}, {10, 0}}, false);
    PocketList* results = PocketOffsetContour(c, 1, nullptr, nullptr);
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->count, 1);
    auto* r = static_cast<PocketContour*>(results->head->item);
    PocketPoint s, e;
    PocketContourStart(r, &s);
    PocketContourEnd(r, &e);
    EXPECT_NEAR(s.x, 0, 1e-9);
    EXPECT_NEAR(s.y, -1, 1e-9);
    EXPECT_NEAR(e.x, 10, 1e-9);
    EXPECT_NEAR(e.y, -1, 1e-9);
    FreeResults(results);
    PocketFreeContour(c);
}

TEST_F(PocketOffsetAssembleTest, ADistanceChangeIsBridgedByALineAndAnArc)
{
    PocketSetScale(1e-6);
    // The bottom side offset by 2, the others by 1, outward.
    PocketContour* c = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    PocketEdgeDistance entry = {PocketContourFirstEdge(c), {0, 0}, 2};
    PocketList* list = PocketNewList();
    PocketListAppend(list, &entry);
    for (int join : {0, 1}) {
        SCOPED_TRACE(join);
        PocketOffsetSpec spec = {list, join};
        PocketList* results = PocketOffsetContour(c, 1, &spec, nullptr);
        ASSERT_NE(results, nullptr);
        ASSERT_EQ(results->count, 1);
        auto* r = static_cast<PocketContour*>(results->head->item);
        EXPECT_EQ(r->closed, 1);
        EXPECT_NEAR(r->box.ymin, -2, 1e-9);
        EXPECT_NEAR(r->box.xmax, 11, 1e-9);
        // Round: quarter circles of radius 1 at every corner, the bridges
        // included; sharp joins fill every corner out.
        const double corners = join == 0 ? 4 - kPi : 0;
        EXPECT_NEAR(PocketContourArea(r), 12 * 13 - corners, 1e-6);
        FreeResults(results);
    }
    PocketDeleteList(list);
    PocketFreeContour(c);
}

TEST_F(PocketOffsetAssembleTest, CrossingCapsStayOffTheResult)
{
    PocketSetScale(1e-6);
    // A hairpin 1 wide offset outward by 1: the caps round its two ends
    // cross each other beside the open side; the result runs from one end
    // round the outside to the other.
    PocketContour* c = Polygon({{0, 0}, {10, 0}, {10, 1}, {0, 1}}, false);
    PocketList* results = PocketOffsetContour(c, 1, nullptr, nullptr);
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->count, 1);
    auto* r = static_cast<PocketContour*>(results->head->item);
    PocketPoint s, e;
    PocketContourStart(r, &s);
    PocketContourEnd(r, &e);
    EXPECT_NEAR(s.x, 0, 1e-9);
    EXPECT_NEAR(s.y, -1, 1e-9);
    EXPECT_NEAR(e.x, 0, 1e-9);
    EXPECT_NEAR(e.y, 2, 1e-9);
    EXPECT_NEAR(r->box.xmin, 0, 1e-9);
    EXPECT_NEAR(r->box.xmax, 11, 1e-9);
    FreeResults(results);
    PocketFreeContour(c);
}

}  // namespace
