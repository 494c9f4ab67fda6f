/*
 * Follows template strands through mapping onto a cell and joining into cords, using one cell
 * whose map is the identity so that expected points can be read off the strand coordinates.
 * Strands go into the tile slot that the cell's type selects, MapTiles turns each into a cord
 * record with sampled segments, and JoinCords then links records whose ends meet. Cord settings,
 * where a test needs them, are set before mapping. The last test calls the two reversal helpers
 * directly on a hand-built piece.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "companion/generators/Pocket.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TileNode Node(double x, double y, bool over = false)
{
    TileNode n;
    n.position = GLPoint(x, y);
    n.over = over;
    return n;
}

// The arc data belongs to the run that ends at this node: it leads from the previous node in the
// list to this one, about the given centre.
TileNode ArcNode(double x, double y, GLPoint centre, bool clockwise)
{
    TileNode n = Node(x, y);
    n.isArc = 1;
    n.arcCentre = centre;
    n.arcReversed = clockwise;
    return n;
}

// A quad cell on the template square itself, so the map is the identity.
class ZarnCelticCords : public testing::Test {
protected:
    void SetUp() override
    {
        KnotCell cell;
        cell.quad = true;
        const double c[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
        // The corners run counter-clockwise from the lower left. A sample index of -1 means that
        // the corner comes from no boundary sample.
        for (int k = 0; k < 4; ++k) cell.corners[k] = CellCorner{c[k][0], c[k][1], -1};
        cell.tileType = 0;
        m_pocket.cells = {cell};
        // Eight slots, one for each tile type 0 to 7. The cell has type 0, which is why Strand
        // fills slot 0.
        m_pocket.tile.m_TileSlots.assign(8, {});
    }
    void Strand(std::vector<TileNode> nodes)
    {
        TileStrand s;
        s.nodes = std::move(nodes);
        m_pocket.tile.m_TileSlots[0].push_back(s);
    }
    CPocket m_pocket;
};

TEST_F(ZarnCelticCords, SegmentsOfTheMappedTemplate)
{
    Strand({Node(-0.5, 0), Node(0.5, 0)});
    // A quarter turn about the origin, and one whose end directions differ by 3/2 pi.
    Strand({Node(0.4, 0), ArcNode(0, 0.4, GLPoint(0, 0), false)});
    Strand({Node(0.4, 0), ArcNode(0, -0.4, GLPoint(0, 0), false)});
    m_pocket.MapTiles();
    ASSERT_EQ(m_pocket.cordRecords.size(), 3u);

    const std::vector<GLPoint>& straight = m_pocket.cordRecords[0].segments.at(0);
    ASSERT_EQ(straight.size(), 17u);
    // The points are spaced by a sine, so the steps shrink towards the end: the first is about
    // 0.105 long, the last about 0.005. At k = 15 the angle is 1.5705, just short of pi / 2, so
    // the exact end point is appended as the 17th.
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(straight[k].x, -0.5 + std::sin(k * 0.1047), 1e-9) << k;
    EXPECT_NEAR(straight.back().x, 0.5, 1e-12);

    for (size_t r = 1; r < 3; ++r) {
        const std::vector<GLPoint>& arc = m_pocket.cordRecords[r].segments.at(0);
        ASSERT_EQ(arc.size(), 26u) << "25 steps";
        for (const GLPoint& p : arc) EXPECT_NEAR(std::hypot(p.x, p.y), 0.4, 1e-9);
        // Folded to a quarter turn either way, ending exactly at the sweep.
        EXPECT_NEAR(std::fabs(std::atan2(arc.back().y, arc.back().x)), kPi / 2, 1e-12) << r;
        EXPECT_NEAR(arc.front().x, 0.4, 1e-12);
    }
    EXPECT_NEAR(m_pocket.cordRecords[2].segments[0].back().y, 0.4, 1e-9)
        << "folded to a quarter turn, drawn in the arc's own direction";
}

TEST_F(ZarnCelticCords, PiecesJoinIntoClosedCordsOnlyWithEqualOverFlags)
{
    // Four pieces round a square, the last two given back to front.
    Strand({Node(-0.4, -0.4), Node(0.4, -0.4)});
    Strand({Node(0.4, -0.4), Node(0.4, 0.4)});
    Strand({Node(-0.4, 0.4), Node(0.4, 0.4)});
    Strand({Node(-0.4, -0.4), Node(-0.4, 0.4)});
    // Meets the first piece's start, but over where that one is under.
    Strand({Node(-0.4, -0.4, true), Node(-0.2, -0.2, true)});
    m_pocket.MapTiles();
    m_pocket.JoinCords();
    // The last two pieces must be turned round before they fit, so four joins depend on the
    // reversal too. The fifth strand shares the position (-0.4, -0.4) but not the over flag and
    // has to stay a cord of its own.
    ASSERT_EQ(m_pocket.cordRecords.size(), 2u);
    const CordPiece& ring = m_pocket.cordRecords[0];
    EXPECT_EQ(ring.segments.size(), 4u);
    // The ring passes four corners, and the starting one appears again at the end, which makes
    // five.
    ASSERT_EQ(ring.controlPoints.size(), 5u) << "one control point per junction";
    EXPECT_TRUE(
        ring.controlPoints.front().position.IsNear(ring.controlPoints.back().position, 0.01));
    EXPECT_EQ(m_pocket.cordRecords[1].controlPoints.size(), 2u);
}

TEST_F(ZarnCelticCords, SlotsWrapRoundTheSettingsList)
{
    // The strands are parallel and share no ends, so joining merges nothing and the eleven cords
    // keep their order.
    for (int k = 0; k < 11; ++k) Strand({Node(-0.45 + 0.08 * k, 0), Node(-0.45 + 0.08 * k, 0.3)});
    std::vector<double> widths(10, 0.3);
    // Only entry 0 differs, so profile 4 on the eleventh cord proves that index 10 wrapped to 10 %
    // 10 = 0.
    std::vector<int> profiles{4, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    m_pocket.tile.SetCordSettings(&widths, &profiles, nullptr, nullptr, nullptr, nullptr);
    m_pocket.MapTiles();
    m_pocket.JoinCords();
    ASSERT_EQ(m_pocket.cordRecords.size(), 11u);
    EXPECT_EQ(m_pocket.cordRecords[10].slot, 0);
    EXPECT_EQ(m_pocket.cordRecords[10].profile, 4);
    EXPECT_EQ(m_pocket.cordRecords[9].slot, 9);
}

TEST_F(ZarnCelticCords, CrossingsAndCloseArcEnds)
{
    // Two cords crossing at the origin; a run of two arc ends within 0.01.
    Strand({Node(-0.4, 0), Node(0, 0, true), Node(0.4, 0.1)});
    Strand({Node(0, -0.4), Node(0, 0), Node(0.1, 0.4)});
    Strand({Node(0.3, -0.3), ArcNode(0.3, 0.3, GLPoint(0.3, 0), false),
            ArcNode(0.3, 0.305, GLPoint(0.3, 0.3025), false)});
    std::vector<double> widths(10, 0.3);
    m_pocket.tile.SetCordSettings(&widths, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_pocket.MapTiles();
    m_pocket.JoinCords();
    ASSERT_EQ(m_pocket.cordRecords.size(), 3u);
    // Index 1 is the middle node of each strand, where both pass through the origin, one over and
    // one under. Each then names the slot of the other cord.
    const CordControlPoint& a = m_pocket.cordRecords[0].controlPoints.at(1);
    const CordControlPoint& b = m_pocket.cordRecords[1].controlPoints.at(1);
    EXPECT_TRUE(a.paired && b.paired);
    EXPECT_EQ(a.crossingSlot, 1);
    EXPECT_EQ(b.crossingSlot, 0);
    EXPECT_EQ(m_pocket.cordRecords[2].controlPoints.size(), 3u) << "both arc ends kept";
}

TEST(ZarnCelticCordReverse, ArcsMoveToThePointBefore)
{
    CordPiece piece;
    auto point = [](double x, bool arc, double cx, bool cw) {
        CordControlPoint p;
        p.position = GLPoint(x, 0);
        p.arc = arc;
        p.arcCentre = GLPoint(cx, 1);
        p.clockwise = cw;
        return p;
    };
    // Arc data sits on the point where the arc ends. Walked backwards, the arc between x = 1 and x
    // = 2 ends at 1 instead of 2, so its centre 1.5 moves to that point and its clockwise flag
    // flips to false. The arc between 0 and 1 moves to 0 in the same way and becomes clockwise.
    piece.controlPoints = {point(0, false, 0, false), point(1, true, 0.5, false),
                           point(2, true, 1.5, true), point(3, false, 0, false)};
    CPocket::ReverseControlPoints(piece);
    const std::vector<CordControlPoint>& r = piece.controlPoints;
    ASSERT_EQ(r.size(), 4u);
    const double xs[4] = {3, 2, 1, 0};
    const bool arcs[4] = {false, false, true, true};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r[k].position.x, xs[k]);
        EXPECT_EQ(r[k].arc, arcs[k]) << k;
    }
    EXPECT_EQ(r[2].arcCentre.x, 1.5);
    EXPECT_TRUE(r[2].clockwise == false);
    EXPECT_EQ(r[3].arcCentre.x, 0.5);
    EXPECT_TRUE(r[3].clockwise);

    piece.segments = {{GLPoint(0, 0), GLPoint(1, 0)}, {GLPoint(1, 0), GLPoint(2, 0)}};
    // Both the order of the segments and the points inside each are reversed; doing just one would
    // break the chain at the junctions.
    CPocket::ReverseSegments(piece);
    EXPECT_EQ(piece.segments[0].front(), GLPoint(2, 0));
    EXPECT_EQ(piece.segments[1].back(), GLPoint(0, 0));
}

}  // namespace
