// The library's entry points: contours built from loose elements, their
// release and orientation.
#include <cmath>
#include <vector>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketLocate.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;

namespace {

struct Seg {
    PocketPoint a, b;
};

PocketList* Elements(const std::vector<Seg>& segs, std::vector<PocketElement*>* made = nullptr)
{
    PocketList* list = PocketNewList();
    for (const Seg& s : segs) {
        PocketElement* e = PocketNewLine(&s.a, &s.b);
        if (made) made->push_back(e);
        PocketListAppend(list, e);
    }
    return list;
}

void FreeElements(PocketList* list)
{
    PocketFreeList(list, [](void* e) { PocketFreeElement(static_cast<PocketElement*>(e)); });
}

class PocketComputeTest : public PocketTest {};

TEST_F(PocketComputeTest, FourLinesChainIntoOneClosedContour)
{
    std::vector<PocketElement*> made;
    PocketList* list =
        Elements({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{1, 0}, {1, 1}}, {{0, 1}, {0, 0}}}, &made);
    PocketContour* c = PocketBuildContour(nullptr, list, nullptr, 0.0001);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(c->closed, 1);
    ASSERT_EQ(c->edges->count, 4);
    const PocketElement* order[] = {made[0], made[2], made[1], made[3]};
    const int dirs[] = {1, 1, -1, 1};
    int i = 0;
    for (PocketNode* n = c->edges->head; n; n = n->next, ++i) {
        const auto* e = static_cast<const PocketEdge*>(n->item);
        EXPECT_EQ(e->element, order[i]) << i;
        EXPECT_EQ(e->direction, dirs[i]) << i;
        EXPECT_EQ(e->owner, c);
    }
    EXPECT_DOUBLE_EQ(c->box.xmax, 1);
    EXPECT_DOUBLE_EQ(c->box.ymax, 1);
    EXPECT_EQ(PocketContourOrientation(c), 0);
    PocketOrientContour(c, 1);
    EXPECT_EQ(PocketContourOrientation(c), 0);
    PocketOrientContour(c, 0);
    EXPECT_EQ(PocketContourOrientation(c), 1);

    // The elements come back in contour order, to be freed by the caller.
    PocketReleaseContour(c, list);
    EXPECT_EQ(list->count, 4);
    FreeElements(list);
}

TEST_F(PocketComputeTest, AGapStopsTheChainAndLeavesTheRest)
{
    std::vector<PocketElement*> made;
    PocketList* list = Elements({{{0, 0}, {1, 0}}, {{1.001, 0}, {2, 0}}, {{2, 0}, {2, 1}}}, &made);
    PocketContour* c = PocketBuildContour(nullptr, list, nullptr, 0.0001);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->edges->count, 1);
    EXPECT_EQ(c->closed, 0);
    EXPECT_EQ(PocketContourOrientation(c), 2);
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(PocketListFirstItem(list), made[1]);
    // Open contours keep their direction.
    PocketOrientContour(c, 0);
    EXPECT_EQ(static_cast<PocketEdge*>(c->edges->head->item)->direction, 1);
    PocketReleaseContour(c, list);
    EXPECT_EQ(list->count, 3);
    FreeElements(list);

    // Starting from a given element; an element not in the list is refused.
    list = Elements({{{5, 5}, {6, 5}}, {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}}, &made);
    const PocketPoint o = {9, 9};
    PocketElement* stranger = PocketNewLine(&o, &o);
    EXPECT_EQ(PocketBuildContour(nullptr, list, stranger, 0.0001), nullptr);
    PocketFreeElement(stranger);
    c = PocketBuildContour(nullptr, list, made[made.size() - 1], 0.0001);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(list->count, 1);
    // The two collinear lines meet without a gap and stay two edges.
    EXPECT_EQ(c->edges->count, 2);
    PocketPoint s;
    PocketContourStart(c, &s);
    EXPECT_EQ(s.x, 0);
    PocketReleaseContour(c, list);
    FreeElements(list);
    EXPECT_EQ(PocketBuildContour(nullptr, nullptr, nullptr, 0.1), nullptr);
}

}  // namespace
