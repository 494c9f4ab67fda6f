// The knot grid: ports, the piece each wall pattern gives a cell, the
// over-and-under rule, tracing into closed strands and the wall lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "main/drives/KnotGrid.h"

namespace {

using tessarin::KnotGrid;
using tessarin::KnotNode;

// Checks the knot grid without a dialog, from a single cell up to whole strands and edited walls.
// MakeGrid sets the width and the kind of grid first, then sizes it and rebuilds the tiles, which
// places the ports, writes the border walls and classifies each cell. Classifying picks the two
// ports a cell's piece joins, and TraceStrands follows those pieces from cell to cell into closed
// polylines of 20 points per cell. Toggling a wall line changes the walls and classifies the cells
// beside it again, so the tests compare both the wall list and the tiles.
KnotGrid MakeGrid(int columns, int rows, int circular = 0, double width = 10.0)
{
    KnotGrid g;
    g.m_CellWidth = width;
    g.m_Circular = circular;
    g.Resize(columns, rows);
    g.RebuildTiles(0.5);
    return g;
}

// z is compared without the tolerance of x and y, because ports and centres lie in the plane
// itself.
void ExpectNear(const GLPoint& p, double x, double y, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_DOUBLE_EQ(p.z, 0.0);
}

// A strand is closed when its end comes back to its start within one step.
void ExpectClosed(const CArray<GLPoint>& s)
{
    // With fewer than three points the test of the gap would say nothing. The bound comes from the
    // strand's own longest step, so it suits any cell size.
    ASSERT_GT(s.GetSize(), 2);
    double step = 0;
    for (int k = 1; k < s.GetSize(); ++k) step = std::max(step, (s[k] - s[k - 1]).Length());
    EXPECT_LT((s[s.GetSize() - 1] - s[0]).Length(), 2 * step);
}

TEST(KnotGridTest, EightPortsInBothGrids)
{
    // Rectangular: cell (1, 0) of a 4 x 2 grid of 20 x 10 cells sits at (-10, -5).
    KnotGrid r = MakeGrid(4, 2, 0, 20.0);
    // Four columns of 20 run from x = -40, so column 1 is centred at -10; two rows of 10 run from
    // y = -10, so row 0 is centred at -5.
    const CKnotTile& t = r.Tile(1, 0);
    ExpectNear(t.m_Centre, -10, -5, "centre");
    // Ports go clockwise from the top middle: even numbers are side middles, odd ones corners.
    // Port 1 is the top right corner and port 5 the bottom left.
    const double rect[8][2] = {{0, 5},  {10, 5},   {10, 0},  {10, -5},
                               {0, -5}, {-10, -5}, {-10, 0}, {-10, 5}};
    for (int p = 0; p < 8; ++p) ExpectNear(t.m_Ports[p], -10 + rect[p][0], -5 + rect[p][1], "rect");

    // Polar: sectors run clockwise; cell (1, 2) of 8 sectors centres at -45 degrees, radius 25.
    KnotGrid c = MakeGrid(8, 4, 1);
    const CKnotTile& u = c.Tile(1, 2);
    // In the polar grid a cell's top is its outer side and its right the clockwise one, so port 1
    // lies at the smaller angle th - d / 2 and at radius 30.
    const double d = 6.2831853076 / 8, th = -d;
    const double polar[8][2] = {{th, 30}, {th - d / 2, 30}, {th - d / 2, 25}, {th - d / 2, 20},
                                {th, 20}, {th + d / 2, 20}, {th + d / 2, 25}, {th + d / 2, 30}};
    ExpectNear(u.m_Centre, 25 * std::cos(th), 25 * std::sin(th), "polar centre");
    for (int p = 0; p < 8; ++p)
        ExpectNear(u.m_Ports[p], polar[p][1] * std::cos(polar[p][0]),
                   polar[p][1] * std::sin(polar[p][0]), "polar");
    // Opposite is its own inverse: the far side of the far side is the port itself.
    for (int p = 0; p < 8; ++p) EXPECT_EQ(CKnotTile::Opposite(CKnotTile::Opposite(p)), p);
    EXPECT_EQ(CKnotTile::Opposite(1), 5);
}

TEST(KnotGridTest, EveryWallIndexAndParityGivesItsPiece)
{
    // Index 8 top + 4 bottom + 2 left + 1 right; -1 ports: blank, ports kept.
    struct Row {
        int a0, b0;
        bool blank0;
        int a1, b1;
        bool blank1;
    };
    // Index 8 with parity 0 shows the rule: the diagonal 5 to 1 would end at the walled top, so
    // that end moves to 2, the middle of the right side. A blank cell does not always keep its
    // ports: index 5 with parity 1 is blank and still gets 6 and 0.
    const Row table[16] = {
        {5, 1, false, 3, 7, false},  {5, 0, false, 4, 7, false},   {4, 1, false, 3, 0, false},
        {4, 0, false, 4, 0, false},  {6, 1, false, 2, 7, false},   {6, 0, false, 6, 0, true},
        {5, 1, true, 2, 0, false},   {-1, -1, true, -1, -1, true}, {5, 2, false, 3, 6, false},
        {5, 1, true, 4, 6, false},   {4, 2, false, 3, 7, true},    {-1, -1, true, -1, -1, true},
        {6, 2, false, 2, 6, false},  {-1, -1, true, -1, -1, true}, {-1, -1, true, -1, -1, true},
        {-1, -1, true, -1, -1, true}};
    for (int parity = 0; parity < 2; ++parity) {
        for (int index = 0; index < 16; ++index) {
            SCOPED_TRACE(testing::Message() << "index " << index << " parity " << parity);
            CKnotTile t;
            t.Setup(0, 0, 10, 10, 10, 2, 2, 0);
            // Set after Setup, so both parities can be tried on the same cell position.
            t.m_Parity = parity;
            // A first classification with walls left and right (4, 0 for both
            // parities) gives the ports a blank cell keeps.
            t.m_Left = t.m_Right = 1;
            t.Classify();
            // Raised by hand so that the last check can see Classify clear it; a new trace depends
            // on cells that count as not visited.
            t.m_bVisited = true;
            // This index orders the sides differently from the bits in Walls, where 8 is left, 4
            // bottom, 2 right and 1 top. The two must not be mixed.
            t.m_Top = (index & 8) ? 1 : 0;
            t.m_Bottom = (index & 4) ? 1 : 0;
            t.m_Left = (index & 2) ? 1 : 0;
            t.m_Right = (index & 1) ? 1 : 0;
            t.Classify();
            const Row& r = table[index];
            const int a = parity ? r.a1 : r.a0, b = parity ? r.b1 : r.b0;
            EXPECT_EQ(t.m_bBlank, parity ? r.blank1 : r.blank0);
            // A row of -1 expects ports 4 and 0, left by the first classification.
            EXPECT_EQ(t.m_PortA, a < 0 ? 4 : a);
            EXPECT_EQ(t.m_PortB, b < 0 ? 0 : b);
            ExpectNear(t.m_PointA, t.m_Ports[t.m_PortA].x, t.m_Ports[t.m_PortA].y, "A");
            ExpectNear(t.m_PointB, t.m_Ports[t.m_PortB].x, t.m_Ports[t.m_PortB].y, "B");
            EXPECT_FALSE(t.m_bVisited);
        }
    }
}

TEST(KnotGridTest, EveryCrossingHasOneStrandOverAndOneUnder)
{
    KnotGrid g = MakeGrid(6, 6);
    // The border walls are cleared too, so every cell carries a full diagonal from corner to
    // corner and none is bent aside.
    std::fill(g.m_Walls.begin(), g.m_Walls.end(), 0);
    g.ClassifyAll();
    // Asks by port number, because either end of a piece may be the one called A.
    auto raisedAt = [&g](int c, int r, int port) {
        const CKnotTile& t = g.Tile(c, r);
        return (t.m_bRaiseA && t.m_PortA == port) || (t.m_bRaiseB && t.m_PortB == port);
    };
    for (int k = 0; k < g.CellCount(); ++k) {
        const CKnotTile& t = g.Tile(k);
        // One end up and one down in each cell is what makes a strand pass over and under in turn.
        EXPECT_NE(t.m_bRaiseA, t.m_bRaiseB) << "cell " << k << " has one raised end";
    }
    // Round an inner node with an odd index sum two diagonals cross: one is
    // lifted at both of its ends there, the other at neither.
    int crossings = 0;
    for (int i = 1; i < 6; ++i) {
        for (int j = 1; j < 6; ++j) {
            if ((i + j) % 2 == 0) continue;
            SCOPED_TRACE(testing::Message() << "node " << i << "," << j);
            // Node (i, j) is the bottom left corner of cell (i, j). Cells (i - 1, j - 1) and (i,
            // j) meet there with ports 1 and 5, cells (i, j - 1) and (i - 1, j) with ports 7 and
            // 3. Both halves of a strand must agree, or it would jump in height at the node.
            const bool up15 = raisedAt(i - 1, j - 1, 1);
            EXPECT_EQ(up15, raisedAt(i, j, 5));
            const bool up73 = raisedAt(i, j - 1, 7);
            EXPECT_EQ(up73, raisedAt(i - 1, j, 3));
            EXPECT_NE(up15, up73);
            ++crossings;
        }
    }
    // Of the 25 inner nodes 13 have an even sum, which leaves 12.
    EXPECT_EQ(crossings, 12);
}

TEST(KnotGridTest, TwoByTwoGridIsOneClosedStrandOfFourPieces)
{
    KnotGrid g = MakeGrid(2, 2);
    // Each cell is a corner with two walls, so its piece joins the two open side middles: cell 0,
    // walled left and below, goes from right (2) to top (0). Together the four pieces form one
    // loop.
    const int pieces[4][2] = {{2, 0}, {6, 0}, {4, 2}, {4, 6}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FALSE(g.Tile(k).m_bBlank);
        EXPECT_EQ(g.Tile(k).m_PortA, pieces[k][0]) << "cell " << k;
        EXPECT_EQ(g.Tile(k).m_PortB, pieces[k][1]) << "cell " << k;
    }
    CPolylineList strands;
    ASSERT_EQ(g.TraceStrands(strands), 1);
    ASSERT_EQ(strands.GetSize(), 1);
    EXPECT_EQ(strands.GetPolyline(0)->GetSize(), 80);
    ExpectClosed(*strands.GetPolyline(0));
    // Tracing again gives the same strand, not a second one.
    EXPECT_EQ(g.TraceStrands(strands), 1);
    EXPECT_EQ(strands.GetSize(), 1);
}

TEST(KnotGridTest, SixBySixKnotTracesIntoClosedStrands)
{
    KnotGrid g = MakeGrid(6, 6);
    int carried = 0;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            const CKnotTile& t = g.Tile(c, r);
            const bool corner = (c == 0 || c == 5) && (r == 0 || r == 5);
            const bool border = c == 0 || c == 5 || r == 0 || r == 5;
            if (!t.m_bBlank) ++carried;
            // Corner cells have two walls and both ends moved, so neither rule below fits them;
            // they are still counted as carrying cells.
            if (corner) continue;
            auto isCorner = [](int p) { return p % 2 == 1; };
            SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
            if (!border) {
                EXPECT_EQ(t.m_PortA, t.m_Parity == 0 ? 5 : 3);
                EXPECT_EQ(t.m_PortB, t.m_Parity == 0 ? 1 : 7);
            } else {
                // One end is moved off the walled side to a side middle.
                EXPECT_NE(isCorner(t.m_PortA), isCorner(t.m_PortB));
            }
        }
    }
    CPolylineList strands;
    const int n = g.TraceStrands(strands);
    ASSERT_GT(n, 0);
    int points = 0;
    for (int s = 0; s < n; ++s) {
        SCOPED_TRACE(s);
        ExpectClosed(*strands.GetPolyline(s));
        points += strands.GetPolyline(s)->GetSize();
    }
    // With the loop below, which finds each carrying cell visited, this total leaves no room for a
    // cell traced twice.
    EXPECT_EQ(points, 20 * carried) << "every carrying cell is traversed once";
    for (int k = 0; k < g.CellCount(); ++k) {
        EXPECT_TRUE(g.Tile(k).m_bBlank || g.Tile(k).m_bVisited) << "cell " << k;
    }
}

TEST(KnotGridTest, InnermostRingOfThePolarGridIsOneCircularStrand)
{
    KnotGrid g = MakeGrid(12, 4, 1);
    for (int c = 0; c < 12; ++c) {
        const CKnotTile& t = g.Tile(c, 0);
        // Walls on the inner and outer side leave only the left and right middles, 6 and 2. Which
        // of them is A depends on the parity, so the pair is compared without order.
        EXPECT_EQ(std::min(t.m_PortA, t.m_PortB), 2);
        EXPECT_EQ(std::max(t.m_PortA, t.m_PortB), 6);
    }
    CPolylineList strands;
    ASSERT_GE(g.TraceStrands(strands), 2);
    const CArray<GLPoint>& ring = *strands.GetPolyline(0);
    ASSERT_EQ(ring.GetSize(), 20 * 12);
    const double d = 6.2831853076 / 12;
    for (int k = 0; k < ring.GetSize(); ++k) {
        const double r = std::hypot(ring[k].x, ring[k].y);
        // Each piece is a straight chord between points at radius 5. Its middle is nearest to the
        // centre, at 5 * cos(15 degrees), about 4.83.
        EXPECT_GE(r, 5 * std::cos(d / 2) - 1e-9);
        EXPECT_LE(r, 5 + 1e-9);
    }
    ExpectClosed(ring);
}

TEST(KnotGridTest, WallLinesRunOnInnerGridLinesOnly)
{
    const KnotGrid g = MakeGrid(6, 4);
    struct Case {
        KnotNode s, e;
        bool legal;
    };
    // Ends may touch the border, as (2, 0) and (2, 4) do, but the line may not run along it. A
    // line of no length and a slanted one are refused as well.
    const Case cases[] = {
        {{2, 0}, {2, 4}, true},  {{1, 1}, {5, 1}, true},  {{2, 2}, {2, 2}, false},
        {{1, 1}, {2, 2}, false}, {{0, 0}, {0, 4}, false}, {{6, 0}, {6, 2}, false},
        {{0, 0}, {6, 0}, false}, {{0, 4}, {2, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s.i << "," << c.s.j << " - " << c.e.i << "," << c.e.j);
        EXPECT_EQ(g.IsLegalWallLine(c.s, c.e), c.legal);
        // Legality must not depend on which end was pressed first.
        EXPECT_EQ(g.IsLegalWallLine(c.e, c.s), c.legal);
    }
}

TEST(KnotGridTest, AWallLineMayEndOnAnotherButNotCrossIt)
{
    KnotGrid g = MakeGrid(6, 6);
    const std::vector<int> border = g.m_Walls;
    ASSERT_TRUE(g.ToggleWallLine({2, 0}, {2, 6}));
    for (int r = 0; r < 6; ++r) {
        // Each wall is stored twice, as left (8) of the cell after it and right (2) of the cell
        // before it; a change to only one side would let a strand run into a wall.
        EXPECT_TRUE(g.Walls(2, r) & 8);
        EXPECT_TRUE(g.Walls(1, r) & 2);
    }
    const std::vector<int> split = g.m_Walls;
    EXPECT_FALSE(g.ToggleWallLine({0, 3}, {6, 3})) << "crosses the line at node (2, 3)";
    EXPECT_FALSE(g.ToggleWallLine({6, 3}, {1, 3}));
    EXPECT_EQ(g.m_Walls, split) << "a refused line changes nothing";
    EXPECT_FALSE(g.ToggleWallLine({0, 0}, {0, 6})) << "the border is not edited";
    EXPECT_EQ(g.m_Walls, split);

    // The grid takes nodes with an odd sum such as (2, 3); the even sum is a rule for mouse
    // presses. Drawn as two halves that meet at the line, this wall passes where one line from (0,
    // 3) to (6, 3) was refused.
    ASSERT_TRUE(g.ToggleWallLine({2, 3}, {6, 3})) << "starts on the line";
    ASSERT_TRUE(g.ToggleWallLine({2, 3}, {0, 3})) << "ends on the line";
    for (int c = 0; c < 6; ++c) {
        EXPECT_TRUE(g.Walls(c, 3) & 4);
        EXPECT_TRUE(g.Walls(c, 2) & 1);
    }
    // Cells next to the new walls are classified again: cell (2, 3) now has
    // walls on its left and its bottom.
    EXPECT_EQ(g.Tile(2, 3).m_Left, 1);
    EXPECT_EQ(g.Tile(2, 3).m_Bottom, 1);

    // Drawn again, each line takes its walls away.
    ASSERT_TRUE(g.ToggleWallLine({6, 3}, {2, 3}));
    ASSERT_TRUE(g.ToggleWallLine({0, 3}, {2, 3}));
    EXPECT_EQ(g.m_Walls, split);
    ASSERT_TRUE(g.ToggleWallLine({2, 6}, {2, 0}));
    EXPECT_EQ(g.m_Walls, border);

    // A rebuild writes the border pattern whatever was drawn.
    ASSERT_TRUE(g.ToggleWallLine({2, 0}, {2, 6}));
    g.RebuildTiles(0.5);
    EXPECT_EQ(g.m_Walls, border);
}

}  // namespace
