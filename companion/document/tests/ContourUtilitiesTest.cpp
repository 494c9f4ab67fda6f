/*
 * Checks how contours and groups keep element lists, indices, search entries and solid meshes in
 * step while elements are inserted, removed, sorted or extruded again. The fixture puts its own
 * document into the global pointer and stubs into the global services before a test, and resets
 * both afterwards. Contours handed to the drawing are left for TearDown to delete with it, while
 * loose ones are deleted by the test that made them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

namespace {

using zarn_test::Polygon;

// Five points make four lines; repeating the first corner is what closes the chain.
VCadContour* Square(double x0, double y0, double size)
{
    return Polygon({GLPoint(x0, y0), GLPoint(x0 + size, y0), GLPoint(x0 + size, y0 + size),
                    GLPoint(x0, y0 + size), GLPoint(x0, y0)});
}

class ZarnContourUtilities : public testing::Test {
protected:
    void SetUp() override
    {
        g_pPlumoDoc = &m_doc;
        d.ClearSearchDatabases();
        GetPlumoServices().UnitsPerPixel = [] { return 0.1; };
    }
    void TearDown() override
    {
        // Assigning a default object drops the stubs together, including those a single test
        // installed, so none reaches the next test.
        GetPlumoServices() = PlumoServices{};
        d.DeleteAll();
        // Cleared last, so the pointer is still set while DeleteAll runs.
        g_pPlumoDoc = nullptr;
    }
    size_t Leaves() { return d.m_Intersector.tree->GetLeafCount(); }
    // Asks through the query, which may skip entries the tree still holds, so this and Leaves()
    // can disagree after a bulk deletion.
    bool Found(const GLPoint& p) { return !d.QueryNear(p).empty(); }

    CPlumoDoc m_doc;
    CDrawing& d = m_doc.m_Drawing;
};

TEST_F(ZarnContourUtilities, OutlineHasEachCornerOnce)
{
    VCadContour* square = Square(1, 1, 2);
    square->CollectOutlinePoints(GLPoint());
    EXPECT_EQ(square->outline,
              (std::vector<GLPoint>{GLPoint(1, 1), GLPoint(3, 1), GLPoint(3, 3), GLPoint(1, 3)}));
    // The argument is subtracted from each point: (1, 1) becomes (0, 0) and (1, 3) becomes (0, 2).
    // The new front also shows that a second call replaces the old outline instead of adding to
    // it.
    square->CollectOutlinePoints(GLPoint(1, 1));
    EXPECT_EQ(square->outline.front(), GLPoint(0, 0));
    EXPECT_EQ(square->outline.back(), GLPoint(0, 2));

    VCadContour* open = Polygon({GLPoint(0, 0), GLPoint(1, 0), GLPoint(1, 1)});
    open->CollectOutlinePoints(GLPoint());
    EXPECT_EQ(open->outline, (std::vector<GLPoint>{GLPoint(0, 0), GLPoint(1, 0), GLPoint(1, 1)}));
    delete square;
    delete open;
}

TEST_F(ZarnContourUtilities, InsertAfterOnlyWhereTheElementIsInTheChain)
{
    VCadContour* c = Polygon({GLPoint(0, 0), GLPoint(1, 0), GLPoint(2, 0), GLPoint(3, 0)});
    VCadContour* other = Polygon({GLPoint(5, 5), GLPoint(6, 6)});
    auto* e = new VCadObject;
    e->SetLine(GLPoint(1, 0), GLPoint(1.5, 0));

    c->InsertObjectAfter(e, other->GetObject(0));  // foreign: nothing happens
    EXPECT_EQ(c->GetCount(), 3);
    EXPECT_EQ(e->owner, nullptr);

    c->InsertObjectAfter(e, c->GetObject(0));
    ASSERT_EQ(c->GetCount(), 4);
    EXPECT_EQ(c->GetObject(1), e);
    EXPECT_EQ(e->owner, c);
    EXPECT_EQ(e->elementIndex, 1);
    // The inserted element and the one it pushed back both carry index 1 here, so code that relies
    // on the index must call UpdateIndices first.
    EXPECT_EQ(c->GetObject(2)->elementIndex, 1) << "stale until the indices are updated";
    c->UpdateIndices();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c->GetObject(i)->elementIndex, i);
    delete c;
    delete other;
}

TEST_F(ZarnContourUtilities, RemovingAndDeletingElementsLeaveTheDatabase)
{
    VCadContour* c = Polygon({GLPoint(0, 0), GLPoint(4, 0), GLPoint(8, 0), GLPoint(12, 0)});
    d.AddContour(c, false);
    ASSERT_EQ(Leaves(), 3u);

    VCadObject* middle = c->GetObject(1);
    middle->elementIndex = 0;  // stale: found by searching
    c->RemoveObject(middle);
    EXPECT_EQ(c->GetCount(), 2);
    EXPECT_EQ(Leaves(), 2u);
    // (6, 0) is the midpoint of the removed line. Had the stale index 0 been trusted, the line
    // from 0 to 4 would have gone instead.
    EXPECT_FALSE(Found(GLPoint(6, 0)));
    auto* stranger = new VCadObject;
    stranger->SetLine(GLPoint(0, 9), GLPoint(1, 9));
    c->RemoveObject(stranger);
    EXPECT_EQ(c->GetCount(), 2);
    delete stranger;

    // Bulk: the boxes stay until the rebuild, but nothing dead is answered.
    c->DeleteObjects(true);
    EXPECT_EQ(g_bBulkEdit, 0);
    EXPECT_EQ(c->GetCount(), 0);
    EXPECT_EQ(Leaves(), 2u);
    EXPECT_FALSE(Found(GLPoint(2, 0)));
    EXPECT_FALSE(Found(GLPoint(10, 0)));

    VCadContour* next = Polygon({GLPoint(0, 5), GLPoint(4, 5), GLPoint(8, 5)});
    d.AddContour(next, false);
    // Two stale leaves from the bulk deletion plus two new lines.
    EXPECT_EQ(Leaves(), 4u);
    // Without the bulk flag the contour's own leaves go at once, from 4 to 2; the stale pair
    // stays.
    next->DeleteObjects(false);
    EXPECT_EQ(Leaves(), 2u);
}

TEST_F(ZarnContourUtilities, GroupContoursSortOutsideIn)
{
    VCadContour* hole = Square(4, 4, 2);
    VCadContour* ring = Square(0, 0, 10);
    VCadContour* island = Square(4.5, 4.5, 1);
    VCadGroup g;
    g.contours = {island, hole, ring};
    g.SortContoursByKey();
    EXPECT_EQ(g.contours, (std::vector<VCadContour*>{ring, hole, island}));
    // The island lies inside both the hole and the ring.
    EXPECT_EQ(island->holeMark, 2);

    VCadGroup single;
    single.contours = {hole};
    hole->holeMark = 7;
    single.SortContoursByKey();
    EXPECT_EQ(hole->holeMark, 7) << "one contour: nothing is converted";
    // The groups outlive the contours in this scope, so their lists are emptied before the
    // contours are deleted.
    g.contours.clear();
    single.contours.clear();
    for (VCadContour* c : {hole, ring, island}) delete c;
}

TEST_F(ZarnContourUtilities, SolidRebuildGoesThroughTheExtruder)
{
    static int extrusions, repaints;
    static double thickness;
    static size_t verticesSeen;
    extrusions = repaints = 0;
    GetPlumoServices().Extrude = [](VCadGroup* g, double t, bool closedOnly) {
        ++extrusions;
        thickness = t;
        verticesSeen = g->solidVertices.size();
        EXPECT_TRUE(closedOnly);
        g->solidVertices = {GLPoint(0, 0, 0, 0), GLPoint(1, 0, 0, 0), GLPoint(0, 1, 3, 0)};
        g->solidIndices = {0, 1, 2};
    };
    GetPlumoServices().InvalidateOnce = [] { ++repaints; };

    // Mode 0 runs the extruder and gets its three vertices; mode 2 only loses the dirty flag and
    // keeps its single old vertex.
    for (int mode : {0, 2}) {
        VCadGroup g;
        g.solid.solidMode = mode;
        g.solid.thickness = 4.5;
        g.solid.solidDirty = true;
        g.solidVertices = {GLPoint(7, 7, 7, 0)};
        g.RebuildSolid();
        EXPECT_FALSE(g.solid.solidDirty) << mode;
        EXPECT_EQ(g.solidChanged, mode == 0) << mode;
        EXPECT_EQ(g.solidVertices.size(), mode == 0 ? 3u : 1u) << mode;
    }
    EXPECT_EQ(extrusions, 1);
    EXPECT_EQ(thickness, 4.5);
    EXPECT_EQ(verticesSeen, 0u) << "the old mesh is gone before extruding";
    EXPECT_EQ(repaints, 1);
}

}  // namespace
