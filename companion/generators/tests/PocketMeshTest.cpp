/*
 * Exercises the mesh stages one at a time: sampling the boundary and rings onto a grid, thinning
 * the samples, triangulating them, merging triangles into quads and classifying cells by their
 * shared edges. Each test fills the CPocket members that its stage reads, such as samples, cells,
 * clipBridge or nodeIndex, calls the stage and inspects what it left there. A stage therefore
 * depends on the caller having prepared its input, including cell centres and index entries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/generators/Pocket.h"

namespace {

// Kind 0 marks a fixed sample that thinning must not move, and kind 2 a free one. Source 1 stands
// for the boundary and 2 for a ring.
BoundarySample Sample(double x, double y, int kind, int source = 2)
{
    BoundarySample s;
    s.point = GLPoint(x, y);
    s.kind = kind;
    s.source = source;
    return s;
}

TEST(ZarnCelticSampling, GridNodesAndLines)
{
    const GLPoint o(0, 0);
    EXPECT_EQ(CPocket::NearestGridNode(GLPoint(0.49, 0.49), o, 1, 10), 0);
    // Ten cells across make 11 nodes in a row, so the index is 11 * row + column. A half rounds
    // up: (0.5, 0.5) is node (1, 1), or 12.
    EXPECT_EQ(CPocket::NearestGridNode(GLPoint(0.5, 0.5), o, 1, 10), 12);
    EXPECT_EQ(CPocket::NearestGridNode(GLPoint(3.2, 2.9), o, 1, 10), 11 * 3 + 3);

    // The arguments are both x values, then both y values, then the cells per row. Here the chord
    // stays on node (2, 3), which is 11 * 3 + 2 = 35.
    EXPECT_EQ(CPocket::RasterizeGridLine(2, 2, 3, 3, 10), std::vector<int>{35});
    EXPECT_EQ(CPocket::RasterizeGridLine(0, 3, 0, 3, 10), (std::vector<int>{0, 12, 24, 36}));
    // The nodes come in the direction of travel, from (3, 1) down to (0, 0), and both ends are
    // included.
    EXPECT_EQ(CPocket::RasterizeGridLine(3, 0, 1, 0, 10), (std::vector<int>{14, 13, 12, 0}));
    // A chord longer than 100 steps is followed for its first 101 nodes only.
    const std::vector<int> longLine = CPocket::RasterizeGridLine(0, 300, 0, 0, 400);
    ASSERT_EQ(longLine.size(), 101u);
    EXPECT_EQ(longLine.back(), 100);
}

TEST(ZarnCelticSampling, ThinningRules)
{
    // Ring step 2: the merge radius is 2 / 1.414213.
    const double rho = 2 / 1.414213;
    struct Case {
        const char* what;
        std::vector<BoundarySample> in;
        std::vector<GLPoint> out;
        std::vector<int> kinds;
    } cases[] = {
        {"two at one position", {Sample(1, 1, 0), Sample(1, 1, 2)}, {GLPoint(1, 1)}, {0}},
        {"two free at one position", {Sample(1, 1, 2), Sample(1, 1, 2)}, {GLPoint(1, 1)}, {2}},
        {"two free half the radius apart meet at their midpoint",
         {Sample(0, 0, 2), Sample(0.5 * rho, 0, 2)},
         {GLPoint(0.25 * rho, 0)},
         {2}},
        {"a fixed one beside a free one, fixed first",
         {Sample(0, 0, 0), Sample(0.5, 0, 2)},
         {GLPoint(0, 0)},
         {0}},
        {"a fixed one beside a free one, free first",
         {Sample(0.5, 0, 2), Sample(0, 0, 0)},
         {GLPoint(0, 0)},
         {0}},
        {"farther than the radius",
         {Sample(0, 0, 2), Sample(1.5, 0, 2)},
         {GLPoint(0, 0), GLPoint(1.5, 0)},
         {2, 2}},
    };
    for (const Case& k : cases) {
        CPocket pocket;
        // The merge radius is derived from ringStep, so it has to be set before thinning.
        pocket.ringStep = 2;
        pocket.samples = k.in;
        pocket.ThinSamples();
        ASSERT_EQ(pocket.samples.size(), k.out.size()) << k.what;
        for (size_t i = 0; i < k.out.size(); ++i) {
            EXPECT_NEAR(pocket.samples[i].point.x, k.out[i].x, 1e-12) << k.what;
            EXPECT_NEAR(pocket.samples[i].point.y, k.out[i].y, 1e-12) << k.what;
            EXPECT_EQ(pocket.samples[i].kind, k.kinds[i]) << k.what;
        }
    }
}

class ZarnCelticBoundary : public zarn_test::PolygonDocument {};

TEST_F(ZarnCelticBoundary, SquareBoundaryGivesItsGridNodes)
{
    VCadContour* square = Square(0, 0, 10);
    struct Case {
        const char* what;
        std::vector<std::vector<GLPoint>> rings;
        size_t samples;
        int ringSamples;
    } cases[] = {
        {"boundary only", {}, 40, 0},
        // Equally near the boundary and a ring: the boundary keeps the node.
        {"a ring on the boundary", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}, 40, 0},
        {"a ring two steps in", {{{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}}, 64, 24},
    };
    for (const Case& k : cases) {
        CPocket pocket;
        pocket.gridStep = 1;
        pocket.ringStep = 1;
        pocket.rings = k.rings;
        pocket.SampleBoundary({square});
        EXPECT_EQ(pocket.samples.size(), k.samples) << k.what;
        EXPECT_DOUBLE_EQ(pocket.cellSize, 1);
        int fromRings = 0;
        for (const BoundarySample& s : pocket.samples) {
            fromRings += s.source == 2;
            // Boundary samples have to be fixed, or thinning could pull the outline inwards.
            if (s.source == 1) EXPECT_EQ(s.kind, 0) << k.what;
        }
        EXPECT_EQ(fromRings, k.ringSamples) << k.what;
    }
}

TEST_F(ZarnCelticBoundary, TwoPointBezierOnlySeedsItsStartNode)
{
    // Short enough to flatten into its two end points: no chord is followed,
    // so the node at (5, 5) keeps the start point, not the chord's nearest.
    auto* c = new VCadContour;
    c->AddObject(zarn_test::NewBezier(
                     {GLPoint(5.35, 5), GLPoint(5.34, 5), GLPoint(5.31, 5), GLPoint(5.3, 5)}),
                 false, false);
    File(c);
    CPocket pocket;
    pocket.gridStep = 1;
    pocket.ringStep = 1;
    pocket.SampleBoundary({c});
    ASSERT_EQ(pocket.samples.size(), 1u);
    // 5.3 is nearer to the node than 5.35, 0.3 against 0.35, so a chord that was followed would
    // have replaced the start point.
    EXPECT_EQ(pocket.samples[0].point.x, 5.35);
    EXPECT_EQ(pocket.samples[0].point.y, 5);
}

TEST_F(ZarnCelticBoundary, CirclesAndArcsAreFollowedAlongTheirSweep)
{
    struct Case {
        const char* what;
        bool circle, ccw;
        double fromAngle, toAngle;  // where the samples must lie, degrees
    } cases[] = {
        {"circle", true, true, -180, 180},
        {"quarter arc counter-clockwise", false, true, 0, 90},
        {"quarter arc clockwise", false, false, -90, 0},
    };
    const GLPoint centre(5, 5);
    for (const Case& k : cases) {
        auto* e = new VCadObject;
        if (k.circle)
            e->SetCircle(centre, 3);
        else if (k.ccw)
            e->SetArc(GLPoint(8, 5), centre, GLPoint(5, 8), zarn_test::kPi / 2, true);
        else
            e->SetArc(GLPoint(8, 5), centre, GLPoint(5, 2), zarn_test::kPi / 2, false);
        auto* c = new VCadContour;
        c->AddObject(e, false, false);
        File(c);
        CPocket pocket;
        pocket.gridStep = 1;
        pocket.ringStep = 1;
        pocket.SampleBoundary({c});
        ASSERT_GE(pocket.samples.size(), k.circle ? 12u : 3u) << k.what;
        int octants = 0;
        for (const BoundarySample& s : pocket.samples) {
            const double r = s.point.Distance2D(centre);
            // Samples hold points of the curve, not the grid nodes they were assigned to: node (7,
            // 7) is 2.83 from the centre and would fail.
            EXPECT_NEAR(r, 3, 0.005) << k.what;
            const double deg = std::atan2(s.point.y - 5, s.point.x - 5) * 180 / zarn_test::kPi;
            EXPECT_GE(deg, k.fromAngle - 1e-6) << k.what;
            EXPECT_LE(deg, k.toAngle + 1e-6) << k.what;
            // One bit for each eighth of the circle. Dividing by slightly more than 45 keeps 180
            // degrees in the last eighth: 360 / 45.0001 is just under 8, so floor gives 7 instead
            // of 8.
            octants |= 1 << static_cast<int>(std::floor((deg + 180) / 45.0001));
        }
        if (k.circle) EXPECT_EQ(octants, 255) << "all the way round";
    }
}

CellCorner Corner(double x, double y, int sample = -1)
{
    return CellCorner{x, y, sample};
}

TEST(ZarnCelticMesh, TwoRightTrianglesMergeIntoTheSquare)
{
    struct Case {
        const char* what;
        double side;
        int source;
        bool merged;
    } cases[] = {
        {"unit square on the boundary", 1, 1, true},
        {"unit square on a ring", 1, 2, true},
        {"sides below 0.1 are refused", 0.05, 1, false},
    };
    for (const Case& k : cases) {
        const double s = k.side;
        CPocket pocket;
        for (GLPoint p : {GLPoint(0, 0), GLPoint(s, 0), GLPoint(s, s), GLPoint(0, s)})
            pocket.samples.push_back(Sample(p.x, p.y, 0, k.source));
        // The two triangles share the diagonal from (0, 0) to (s, s) and run the same way round.
        // The sample indices in their corners refer to the four samples pushed above.
        pocket.cells.push_back(
            KnotCell::Triangle(Corner(0, 0, 0), Corner(s, 0, 1), Corner(s, s, 2)));
        pocket.cells.push_back(
            KnotCell::Triangle(Corner(s, s, 2), Corner(0, s, 3), Corner(0, 0, 0)));
        // The centres are filled in before merging, as a triangle built here is not relied on to
        // have one.
        for (KnotCell& c : pocket.cells) c.centre = c.Centroid();
        pocket.MergeQuads();
        ASSERT_EQ(pocket.cells.size(), k.merged ? 1u : 2u) << k.what;
        if (!k.merged) continue;
        const KnotCell& q = pocket.cells[0];
        EXPECT_TRUE(q.quad);
        // All four samples have the same source, so the level of the quad must equal it.
        EXPECT_DOUBLE_EQ(q.level, k.source);
        // The set shows that no corner is doubled but says nothing about order. The edge lengths
        // below do: in a crossed order two sides would be diagonals of length 1.414.
        std::set<std::pair<double, double>> corners;
        for (const CellCorner& c : q.corners) corners.insert({c.x, c.y});
        EXPECT_EQ(corners.size(), 4u) << k.what;
        for (int e = 0; e < 4; ++e) {
            const CellCorner& a = q.corners[e];
            const CellCorner& b = q.corners[(e + 1) % 4];
            EXPECT_DOUBLE_EQ(std::hypot(b.x - a.x, b.y - a.y), 1) << k.what;
        }
        EXPECT_DOUBLE_EQ(q.centre.x, 0.5);
        EXPECT_DOUBLE_EQ(q.centre.y, 0.5);
    }
}

// Corners are converted to the integer coordinates Clipper works in, counter-clockwise from the
// lower left.
ClipperLib::Path IntSquare(double x0, double y0, double x1, double y1)
{
    return {CClipBridge::ToIntPoint(GLPoint(x0, y0)), CClipBridge::ToIntPoint(GLPoint(x1, y0)),
            CClipBridge::ToIntPoint(GLPoint(x1, y1)), CClipBridge::ToIntPoint(GLPoint(x0, y1))};
}

TEST(ZarnCelticMesh, CentresOnTheOuterBoundaryStayOnAnIslandEdgeGo)
{
    struct Case {
        const char* what;
        GLPoint a, b, c;
        size_t cells;
    } cases[] = {
        {"inside", GLPoint(1, 1), GLPoint(3, 1), GLPoint(2, 4), 1},
        {"centre on the outer boundary", GLPoint(-1, 0), GLPoint(1, 0), GLPoint(0, 3), 1},
        {"centre outside", GLPoint(-5, 0), GLPoint(-3, 0), GLPoint(-4, 3), 0},
        {"centre on the island's edge", GLPoint(3, 4), GLPoint(5, 4), GLPoint(4, 7), 0},
        {"centre inside the island", GLPoint(4, 4), GLPoint(6, 4), GLPoint(5, 7), 0},
    };
    for (const Case& k : cases) {
        CPocket pocket;
        pocket.clipBridge.paths = {IntSquare(0, 0, 10, 10), IntSquare(4, 4, 6, 6)};
        for (const GLPoint& p : {k.a, k.b, k.c}) pocket.samples.push_back(Sample(p.x, p.y, 0));
        pocket.TriangulateSamples();
        EXPECT_EQ(pocket.cells.size(), k.cells) << k.what;
        for (const KnotCell& cell : pocket.cells) {
            std::set<int> ids;
            for (int i = 0; i < 3; ++i) ids.insert(cell.corners[i].sample);
            // A set, because the triangulation may start at any corner.
            EXPECT_EQ(ids, (std::set<int>{0, 1, 2})) << k.what;
        }
    }
}

TEST(ZarnCelticMesh, SharedEdgesGiveTileTypeAndRotation)
{
    // A triangle with a neighbour on every edge, and an isolated one far away.
    CPocket pocket;
    const CellCorner a = Corner(0, 0), b = Corner(2, 0), c = Corner(1, 2);
    // The neighbours list the common edge in the opposite direction, as triangles of one winding
    // do. No corner has a sample index, so the match has to come from positions.
    pocket.cells = {KnotCell::Triangle(a, b, c), KnotCell::Triangle(b, a, Corner(1, -2)),
                    KnotCell::Triangle(c, b, Corner(3, 2)), KnotCell::Triangle(a, c, Corner(-1, 2)),
                    KnotCell::Triangle(Corner(50, 50), Corner(52, 50), Corner(51, 52))};
    // The index is reset and then given each centre with its cell number before MarkSharedEdges
    // runs.
    pocket.nodeIndex.RebuildIndex();
    for (size_t i = 0; i < pocket.cells.size(); ++i) {
        pocket.cells[i].centre = pocket.cells[i].Centroid();
        pocket.nodeIndex.AddNode(pocket.cells[i].centre, static_cast<int>(i));
    }
    pocket.MarkSharedEdges();
    pocket.ClassifyCells();
    EXPECT_EQ(pocket.cells[0].tileType, 7);
    // Cell 1 shares just the edge from b to a, which is its edge 0, hence the one-edge triangle
    // type with no rotation.
    EXPECT_EQ(pocket.cells[1].tileType, 5);
    EXPECT_EQ(pocket.cells[1].rotation, 0);
    EXPECT_EQ(pocket.cells[2].rotation, 0);
    EXPECT_EQ(pocket.cells[4].tileType, -1);

    // Quads take type 0 for one shared edge, 1 for two adjacent, 2 for three, 3 for four and 4 for
    // two opposite; triangles take 5, 6 and 7 for one, two and three. The rotation is the edge at
    // which the shared run begins, counted round the corner: edges 0 and 3 begin at 3, and a gap
    // at edge 2 also gives 3. Opposite edges use the lower index, and a fully shared cell uses 0.
    struct Case {
        bool quad;
        bool shared[4];
        int type, rotation;
    } cases[] = {
        {true, {0, 0, 0, 0}, -1, 0}, {true, {0, 0, 1, 0}, 0, 2},  {true, {1, 0, 0, 1}, 1, 3},
        {true, {0, 1, 1, 1}, 2, 1},  {true, {1, 1, 1, 1}, 3, 0},  {true, {0, 1, 0, 1}, 4, 1},
        {true, {1, 0, 1, 0}, 4, 0},  {true, {1, 1, 0, 1}, 2, 3},  {false, {0, 1, 0, 0}, 5, 1},
        {false, {1, 0, 1, 0}, 6, 2}, {false, {0, 1, 1, 0}, 6, 1}, {false, {1, 1, 1, 1}, 7, 0},
    };
    for (const Case& k : cases) {
        CPocket p;
        KnotCell cell;
        cell.quad = k.quad;
        // A triangle gets a fourth flag too, which must be ignored: the last row sets it and still
        // expects type 7.
        for (int i = 0; i < 4; ++i) cell.edgeShared[i] = k.shared[i];
        p.cells = {cell};
        p.ClassifyCells();
        EXPECT_EQ(p.cells[0].tileType, k.type)
            << k.quad << k.shared[0] << k.shared[1] << k.shared[2];
        EXPECT_EQ(p.cells[0].rotation, k.rotation) << k.quad << k.shared[0] << k.shared[1];
    }
}

}  // namespace
