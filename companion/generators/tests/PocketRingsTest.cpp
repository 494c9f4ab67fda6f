/*
 * Checks how a pocket is filled with a knot: the ring spacing that gets chosen, the cells that
 * come out, and what a fill does to the group it reads. Some tests call SearchRings on bare
 * contours, which leaves the rings in place to be measured; others call Fill on a group. With 1 as
 * its last argument Fill goes on to cells and cords and empties the rings, while with 0 it stops
 * once the rings exist. The last test holds CopyGroup followed by FillCopy to the result of Fill,
 * so a change to one path has to suit the other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/generators/Pocket.h"
#include "companion/kernel/GLBounds.h"

namespace {

class ZarnCelticRings : public zarn_test::PolygonDocument {
protected:
    static GLBounds Box(const std::vector<GLPoint>& ring)
    {
        GLBounds b;
        for (const GLPoint& p : ring) zarn::Grow(b, p);
        return b;
    }
    static void ExpectEveryCellClassified(const CPocket& pocket)
    {
        for (const KnotCell& c : pocket.cells) {
            EXPECT_GE(c.tileType, -1);
            EXPECT_LE(c.tileType, 7);
            // One equality covers both kinds of cell: a quad must stay below type 5, and a cell
            // that is not a quad must be either -1 or one of 5, 6 and 7.
            EXPECT_EQ(c.tileType >= 5, !c.quad && c.tileType != -1);
        }
    }
    CPocket m_pocket;
};

TEST_F(ZarnCelticRings, SquareSearchLowersTheSpacingToTwoRings)
{
    VCadContour* square = Square(0, 0, 100);
    VCadGroup* g = Group({square});
    m_pocket.cordSettings.density = 4;
    m_pocket.ringStep = 25;
    m_pocket.SearchRings({square}, 1);
    EXPECT_EQ(m_pocket.SearchTries(), 1);
    EXPECT_EQ(m_pocket.RingPasses(), 2);
    // At a spacing of 25 the second ring would lie 50 inside each side of the 100 wide square and
    // vanish. One try therefore cuts the spacing to 24.975 / 1.5 + 0.025 = 16.675; the 0.025 stays
    // out of the division.
    EXPECT_NEAR(m_pocket.ringStep, (25 - 0.025) / 1.5 + 0.025, 1e-12);
    EXPECT_DOUBLE_EQ(m_pocket.gridStep, m_pocket.ringStep);
    ASSERT_EQ(m_pocket.rings.size(), 2u);
    // The first ring lies one spacing inside each side and the second two, which gives widths of
    // 66.65 and 33.3.
    EXPECT_NEAR(Box(m_pocket.rings[0]).Width(), 100 - 2 * 16.675, 1e-3);
    EXPECT_NEAR(Box(m_pocket.rings[1]).Width(), 100 - 4 * 16.675, 1e-3);
    // A ring repeats its first point at the end, and the two must match exactly, not within a
    // tolerance.
    for (const std::vector<GLPoint>& ring : m_pocket.rings) EXPECT_EQ(ring.front(), ring.back());

    // Fill is handed 25 again and has to arrive at the same two rings. The cell size then follows
    // the spacing found, not the one passed in.
    m_pocket.Fill(g, 25, 1);
    EXPECT_EQ(m_pocket.RingPasses(), 2);
    EXPECT_NEAR(m_pocket.ringStep, 16.675, 1e-12);
    EXPECT_TRUE(m_pocket.rings.empty()) << "the pipeline empties them";
    EXPECT_DOUBLE_EQ(m_pocket.cellSize, 16.675);
    EXPECT_FALSE(m_pocket.cells.empty());
    ExpectEveryCellClassified(m_pocket);
}

TEST_F(ZarnCelticRings, DensityAndNarrowRegions)
{
    // A negative tries or step leaves that value unchecked for the row. The rows fit half the
    // density as the number of rings wanted, after the density is raised to at least 2: 0 and 1
    // both give one ring at an unchanged 25, and 6 gives three. The strip 0.04 high ends with no
    // ring after 15 tries.
    struct Case {
        const char* what;
        double width, height;
        int density, tries, passes;
        double step;
    } cases[] = {
        {"density 1 wants one ring", 100, 100, 1, 0, 1, 25},
        {"density 0 wants one ring", 100, 100, 0, 0, 1, 25},
        {"density 6 raises the spacing", 100, 100, 6, -1, 3, -1},
        {"too narrow for one ring", 100, 0.04, 4, 15, 0, -1},
    };
    for (const Case& k : cases) {
        VCadContour* r = Rect(0, 0, k.width, k.height);
        // Each row needs its own pocket, because the search writes back into both the density and
        // the ring step.
        CPocket pocket;
        pocket.cordSettings.density = k.density;
        pocket.ringStep = 25;
        pocket.SearchRings({r}, 1);
        EXPECT_GE(pocket.cordSettings.density, 2) << k.what;
        if (k.tries >= 0) EXPECT_EQ(pocket.SearchTries(), k.tries) << k.what;
        EXPECT_EQ(pocket.RingPasses(), k.passes) << k.what;
        if (k.step > 0) EXPECT_DOUBLE_EQ(pocket.ringStep, k.step) << k.what;
        if (k.passes == 0) EXPECT_TRUE(pocket.rings.empty()) << k.what;
    }
}

TEST_F(ZarnCelticRings, OpenOuterContourRunsNoPipeline)
{
    VCadContour* open = File(zarn_test::Polygon({{0, 0}, {100, 0}, {100, 100}}));
    VCadGroup* g = Group({open});
    // This planted cell is a marker: if the pipeline ran, it would not survive with its type of 3.
    m_pocket.cells.push_back(KnotCell{});
    m_pocket.cells[0].tileType = 3;
    m_pocket.Fill(g, 25, 1);
    ASSERT_EQ(m_pocket.cells.size(), 1u) << "the previous result stays";
    EXPECT_EQ(m_pocket.cells[0].tileType, 3);
    EXPECT_EQ(m_pocket.group, g);
}

TEST_F(ZarnCelticRings, IslandIsListedOnceAndHoldsNoCell)
{
    // The hole comes first in the group, so the fill has to tell the outer contour from its island
    // without relying on the order.
    VCadContour* hole = Square(40, 40, 20, true);
    VCadContour* outer = Square(0, 0, 100);
    VCadGroup* g = Group({hole, outer});
    m_pocket.cordSettings.density = 4;
    m_pocket.Fill(g, 10, 1);
    EXPECT_EQ(m_pocket.clipBridge.paths.size(), 2u) << "outer contour and its island, once";
    ASSERT_FALSE(m_pocket.cells.empty());
    for (const KnotCell& c : m_pocket.cells) {
        const bool inIsland =
            c.centre.x > 40 && c.centre.x < 60 && c.centre.y > 40 && c.centre.y < 60;
        EXPECT_FALSE(inIsland) << c.centre.x << ", " << c.centre.y;
    }
    ExpectEveryCellClassified(m_pocket);
}

TEST_F(ZarnCelticRings, EveryOuterContourIsFilled)
{
    VCadContour* left = Square(0, 0, 100);
    VCadContour* right = Square(200, 0, 100);
    VCadGroup* g = Group({left, right});
    m_pocket.cordSettings.density = 4;
    m_pocket.Fill(g, 25, 1);
    int inLeft = 0, inRight = 0;
    for (const KnotCell& c : m_pocket.cells) {
        inLeft += c.centre.x > 0 && c.centre.x < 100;
        inRight += c.centre.x > 200 && c.centre.x < 300;
    }
    EXPECT_GT(inLeft, 0);
    EXPECT_GT(inRight, 0);
    // The two counts adding up to the total shows that no cell centre lies outside both squares.
    EXPECT_EQ(inLeft + inRight, static_cast<int>(m_pocket.cells.size()));
    EXPECT_EQ(inLeft, inRight) << "both runs start their rings at the ring step";
}

TEST_F(ZarnCelticRings, OtherModesStopAfterTheRingsOfEveryOuterContour)
{
    VCadGroup* g = Group({Square(0, 0, 100), Square(200, 0, 100)});
    // A density of 8 would ask a search for several rings; here it has no effect, and each square
    // gets a single ring at the given spacing.
    m_pocket.cordSettings.density = 8;
    m_pocket.Fill(g, 25, 0);
    EXPECT_EQ(m_pocket.SearchTries(), 0) << "no search";
    EXPECT_DOUBLE_EQ(m_pocket.ringStep, 25);
    ASSERT_EQ(m_pocket.rings.size(), 2u);
    EXPECT_LT(Box(m_pocket.rings[0]).max.x, 100);
    EXPECT_GT(Box(m_pocket.rings[1]).min.x, 200);
    EXPECT_TRUE(m_pocket.cells.empty());
    EXPECT_TRUE(m_pocket.cordRecords.empty());
}

// The dialog's worker fills a copy of the group taken beforehand: the knot is
// the one a fill of the group itself makes, and the group, which the views
// repaint meanwhile, keeps its order and nesting marks.
TEST_F(ZarnCelticRings, FillOfACopyMatchesTheGroupsOwnAndLeavesItAlone)
{
    VCadContour* hole = Square(35, 35, 30, true);
    VCadContour* outer = Square(0, 0, 100);
    VCadGroup* g = Group({hole, outer});
    // The marks are read before either fill, so that they show the group untouched.
    const int marks[2] = {hole->holeMark, outer->holeMark};
    auto setUp = [](CPocket& p) {
        p.cordSettings.density = 6;
        p.cordSettings.widths.assign(10, 0.3);
        p.cordSettings.profiles.assign(10, 2);
    };
    CPocket copied;
    setUp(copied);
    copied.CopyGroup(g);
    copied.FillCopy(12, 1);
    // These checks on the group must come before the plain Fill below, which reorders its
    // contours.
    EXPECT_EQ(g->contours, (std::vector<VCadContour*>{hole, outer}));
    EXPECT_EQ(hole->holeMark, marks[0]);
    EXPECT_EQ(outer->holeMark, marks[1]);
    EXPECT_EQ(copied.group, g) << "the knot is still framed by the group";

    setUp(m_pocket);
    m_pocket.Fill(g, 12, 1);
    ASSERT_FALSE(m_pocket.cordRecords.empty());
    EXPECT_EQ(g->contours.front(), outer) << "the group's own fill sorts it";
    ASSERT_EQ(copied.cells.size(), m_pocket.cells.size());
    for (size_t i = 0; i < copied.cells.size(); ++i)
        EXPECT_EQ(copied.cells[i].tileType, m_pocket.cells[i].tileType) << i;
    ASSERT_EQ(copied.cordRecords.size(), m_pocket.cordRecords.size());
    for (size_t k = 0; k < copied.cordRecords.size(); ++k) {
        const CordPiece& a = copied.cordRecords[k];
        const CordPiece& b = m_pocket.cordRecords[k];
        // Points are compared exactly, so both fills must do the same arithmetic in the same
        // order; a tolerance would hide a difference between them.
        EXPECT_TRUE(a.segments == b.segments) << k;
        ASSERT_EQ(a.controlPoints.size(), b.controlPoints.size()) << k;
        for (size_t i = 0; i < a.controlPoints.size(); ++i)
            EXPECT_TRUE(a.controlPoints[i].position == b.controlPoints[i].position) << k;
    }
    EXPECT_TRUE(copied.cordSurfaces == m_pocket.cordSurfaces);
    EXPECT_TRUE(copied.rings == m_pocket.rings);
}

}  // namespace
