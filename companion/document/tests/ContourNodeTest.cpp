#include "companion/document/ContourNode.h"

#include <gtest/gtest.h>

#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

using zarn_test::Line;
using zarn_test::Polygon;

namespace {

std::vector<VCadContour*> Contours(const std::vector<NearEnd>& found)
{
    std::vector<VCadContour*> out;
    for (const NearEnd& n : found) out.push_back(n.contour);
    return out;
}

TEST(ZarnContourNode, ClosedContourIsFoundUnderEachEndKind)
{
    CDrawing d;
    d.ClearSearchDatabases();
    VCadContour* square = Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
    VCadContour* open = Line(10, 10, 20, 10);
    d.AddContour(square, false);
    d.AddContour(open, false);
    ASSERT_EQ(square->indexEntries.size(), 3u);
    EXPECT_EQ(square->indexEntries[2].point, GLPoint(2, 2, 0, 0)) << "the box centre";

    for (int kind : {IndexEntry::start, IndexEntry::end}) {
        const auto found = d.m_ContourNode.FindNearEnds(GLPoint(0.0005, 0), kind, 0.001);
        ASSERT_EQ(found.size(), 1u) << kind;
        EXPECT_EQ(found[0].contour, square);
        EXPECT_EQ(found[0].endKind, kind);
        EXPECT_DOUBLE_EQ(found[0].distance, 0.0005);
    }
    // Kind filtering: the centre (2, 2) and the placeholder at the origin never
    // come back, nor the other contour's end at (20, 10) for a start search.
    EXPECT_TRUE(d.m_ContourNode.FindNearEnds(GLPoint(2, 2), IndexEntry::start, 1.0).empty());
    EXPECT_EQ(Contours(d.m_ContourNode.FindNearEnds(GLPoint(20, 10), IndexEntry::start, 50.0)),
              (std::vector<VCadContour*>{open, square}))
        << "starts only, in the tree's order (nearest first)";
    EXPECT_EQ(Contours(d.m_ContourNode.FindNearEnds(GLPoint(20, 10), IndexEntry::end, 1.0)),
              std::vector<VCadContour*>{open});
}

TEST(ZarnContourNode, FollowsMovedEndsAndLeavesSmallMovesAlone)
{
    CDrawing d;
    d.ClearSearchDatabases();
    VCadContour* c = Line(0, 0, 10, 0);
    d.AddContour(c, false);
    const unsigned int nodes = d.m_ContourNode.GetTree()->GetNodeCount();

    // The end moves by 3 without refiling: the stale entry is still what the
    // tree finds, but the answer is the contour's current end.
    c->GetObject(0)->points[1].point = GLPoint(10, 3);
    const auto found = d.m_ContourNode.FindNearEnds(GLPoint(10, 0.5), IndexEntry::end, 5.0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].point, GLPoint(10, 3, 0, 0));
    EXPECT_DOUBLE_EQ(found[0].distance, 2.5);

    // Back to within 0.01 of where it was filed: refiling keeps the old entries.
    c->GetObject(0)->points[1].point = GLPoint(10.004, 0.004);
    c->Rebuild(true);
    EXPECT_TRUE(d.m_ContourNode.IsUnchanged(c));
    d.FileContourInTree(c);
    EXPECT_EQ(c->indexEntries[1].point, GLPoint(10, 0, 0, 0));
    EXPECT_EQ(d.m_ContourNode.GetTree()->GetNodeCount(), nodes);

    // A real move refiles all three entries: rebuilding the contour refiles it.
    c->GetObject(0)->points[1].point = GLPoint(30, 0);
    c->Rebuild(true);
    EXPECT_EQ(c->indexEntries[1].point, GLPoint(30, 0, 0, 0));
    EXPECT_EQ(c->indexEntries[2].point, GLPoint(15, 0, 0, 0));
    EXPECT_EQ(d.m_ContourNode.GetTree()->GetNodeCount(), nodes);
    EXPECT_TRUE(d.m_ContourNode.FindNearEnds(GLPoint(10, 0), IndexEntry::end, 1.0).empty());

    // Removal empties the cache; a contour that left the drawing is skipped.
    d.RemoveContour(c, false, true);
    EXPECT_TRUE(c->indexEntries.empty());
    EXPECT_TRUE(d.m_ContourNode.FindNearEnds(GLPoint(30, 0), IndexEntry::end, 1.0).empty());
    delete c;
}

TEST(ZarnContourNode, NothingWithoutATreeOrWhileSuppressed)
{
    CDrawing d;  // no reset yet
    VCadContour* c = Line(0, 0, 1, 0);
    d.AddContour(c, false);
    EXPECT_TRUE(c->indexEntries.empty());
    EXPECT_TRUE(d.m_ContourNode.FindNearEnds(GLPoint(0, 0), IndexEntry::start, 1.0).empty());
    d.RemoveContourFromTree(c);  // without a tree: nothing happens

    d.ClearSearchDatabases();
    g_bBulkEdit = 1;
    d.m_ContourNode.AddContour(c);
    g_bBulkEdit = 0;
    EXPECT_TRUE(c->indexEntries.empty()) << "suppressed";

    VCadContour* later = Line(5, 5, 6, 6);
    d.AddContour(later, true);  // told not to file
    EXPECT_TRUE(later->indexEntries.empty());
    d.m_ContourNode.RebuildAll();
    EXPECT_EQ(c->indexEntries.size(), 3u);
    EXPECT_EQ(later->indexEntries.size(), 3u);
    EXPECT_EQ(d.m_ContourNode.FindNearEnds(GLPoint(6, 6), IndexEntry::end, 0.1).size(), 1u);
}

TEST(ZarnContourNode, CrowdedStartsDoNotHideANearEnd)
{
    // Thirty starts lie nearer the query than the one end within reach (their
    // own ends and centres are far off): the first 25 candidates hold no end.
    CDrawing d;
    d.ClearSearchDatabases();
    for (int i = 0; i < 30; ++i) d.AddContour(Line(0.01 * (i + 1), 0, 100, 100 + i), false);
    VCadContour* wanted = Line(-40, 0, -2, 0);
    d.AddContour(wanted, false);
    const auto found = d.m_ContourNode.FindNearEnds(GLPoint(0, 0), IndexEntry::end, 2.5);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].contour, wanted);
    EXPECT_DOUBLE_EQ(found[0].distance, 2.0);
    // Nothing within reach: the widened search ends without inventing one.
    EXPECT_TRUE(d.m_ContourNode.FindNearEnds(GLPoint(0, 0), IndexEntry::end, 1.5).empty());
}

}  // namespace
