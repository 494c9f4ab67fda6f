/*
 * Checks the tessellator that turns an outer contour and its holes into triangles. Each test sets
 * the first contour, adds further ones, calls Tessellate and then reads vertices and indices,
 * whose reading order matters. The results are judged by signed area: every triangle must face up,
 * and the areas must add up to the region expected, so both wrong winding and wrong numbering
 * show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "companion/generators/PolyTessellator.h"

namespace {

using Points = std::vector<GLPoint>;

Points Square(double x0, double y0, double size, bool clockwise)
{
    const double x1 = x0 + size, y1 = y0 + size;
    if (clockwise) return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Half the cross product of two sides, positive when the corners run counter-clockwise. Here t is
// the position of the triangle's first index in the list, not the number of the triangle.
double SignedArea(const Points& p, const std::vector<int>& idx, size_t t)
{
    const GLPoint& a = p[static_cast<size_t>(idx[t])];
    const GLPoint& b = p[static_cast<size_t>(idx[t + 1])];
    const GLPoint& c = p[static_cast<size_t>(idx[t + 2])];
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// No triangle faces -z against the given points (GLU may leave slivers of
// zero area where points are collinear); returns the summed area.
double FacingUpArea(const Points& p, const std::vector<int>& idx)
{
    double sum = 0;
    // Adding 2 to t, instead of taking 2 from the unsigned size, keeps an empty list from wrapping
    // round; it gives an area of 0.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const double a = SignedArea(p, idx, t);
        EXPECT_GE(a, 0.0) << "triangle " << t / 3;
        sum += a;
    }
    return sum;
}

TEST(ZarnPolyTessellator, OuterStoredCounterClockwiseAndHolesClockwise)
{
    struct Case {
        bool outerClockwise, holeClockwise, outerFlag, holeFlag;
    };
    // The flag tells whether the stored order differs from the one given. A clockwise outer
    // contour and a counter-clockwise hole are turned round, the opposite ones are kept, and the
    // third row shows that each contour is judged by itself.
    for (const Case c : {Case{true, false, true, true}, Case{false, true, false, false},
                         Case{true, true, true, false}}) {
        CPolyTessellator tess;
        ASSERT_TRUE(tess.SetFirstContour(Square(0, 0, 10, c.outerClockwise)));
        ASSERT_TRUE(tess.AddContour(Square(3, 3, 4, c.holeClockwise)));
        EXPECT_EQ(tess.IsContourReversed(0), c.outerFlag);
        EXPECT_EQ(tess.IsContourReversed(1), c.holeFlag);
        ASSERT_TRUE(tess.Tessellate());
        Points v;
        std::vector<int> idx;
        tess.GetVertices(v);
        tess.GetIndices(idx);
        ASSERT_EQ(v.size(), 8u);
        // Vertices come out contour by contour: the first four are the outer square, the next four
        // the hole.
        EXPECT_FALSE(CPolyTessellator::IsClockwise(Points(v.begin(), v.begin() + 4)));
        EXPECT_TRUE(CPolyTessellator::IsClockwise(Points(v.begin() + 4, v.end())));
        // 8 corners and one hole: 8 triangles covering 100 - 16.
        EXPECT_EQ(idx.size(), 24u);
        EXPECT_NEAR(FacingUpArea(v, idx), 84.0, 1e-12);
    }
}

TEST(ZarnPolyTessellator, IndicesFollowTheCallersOrderUnlessTheVerticesCameFirst)
{
    const Points given = Square(0, 0, 10, true);
    for (const bool verticesFirst : {true, false}) {
        CPolyTessellator tess;
        ASSERT_TRUE(tess.SetFirstContour(given));
        ASSERT_TRUE(tess.Tessellate());
        Points stored;
        std::vector<int> idx;
        // Reading the vertices first makes the indices refer to the stored order; otherwise they
        // refer to the order the caller gave. For a clockwise square, using the wrong list would
        // turn the triangles face down.
        if (verticesFirst) tess.GetVertices(stored);
        tess.GetIndices(idx);
        if (!verticesFirst) tess.GetVertices(stored);
        EXPECT_EQ(stored.front().y, 0.0);
        EXPECT_EQ(stored[1].x, 10.0);  // stored counter-clockwise
        ASSERT_EQ(idx.size(), 6u);
        EXPECT_NEAR(FacingUpArea(verticesFirst ? stored : given, idx), 100.0, 1e-12);
    }
}

TEST(ZarnPolyTessellator, OverlapsMakeCombineVerticesNumberedAfterTheInput)
{
    CPolyTessellator tess;
    ASSERT_TRUE(tess.SetFirstContour(Square(0, 0, 10, false)));
    // The squares overlap from 5 to 10 on both axes, and their edges cross at (10, 5) and (5, 10),
    // where neither input has a vertex.
    ASSERT_TRUE(tess.AddContour(Square(5, 5, 10, true)));
    ASSERT_TRUE(tess.Tessellate());
    EXPECT_GT(tess.VertexCount(), 8);
    Points v;
    std::vector<int> idx;
    tess.GetVertices(v);
    tess.GetIndices(idx);
    EXPECT_EQ(static_cast<int>(v.size()), tess.VertexCount());
    bool usesCombined = false;
    for (int i : idx) {
        ASSERT_LT(i, tess.VertexCount());
        // The two squares supply vertices 0 to 7, so an index of 8 or more names a point made at a
        // crossing.
        usesCombined |= i >= 8;
    }
    EXPECT_TRUE(usesCombined);
    // The odd rule leaves both squares less the overlap they share.
    EXPECT_NEAR(FacingUpArea(v, idx), 200.0 - 2 * 25.0, 1e-9);
    // Either crossing may be made first, so both are accepted.
    const GLPoint& crossing = v[8];
    EXPECT_TRUE((crossing.x == 10.0 && crossing.y == 5.0) ||
                (crossing.x == 5.0 && crossing.y == 10.0));
}

TEST(ZarnPolyTessellator, ShortContoursAndEmptyPolygonsAreRefused)
{
    CPolyTessellator tess;
    EXPECT_FALSE(tess.Tessellate());
    EXPECT_FALSE(tess.AddContour(Square(0, 0, 1, false)));  // no outer contour yet
    // Two points are too few for a contour, and the refusal leaves nothing to tessellate.
    EXPECT_FALSE(tess.SetFirstContour({{0, 0}, {1, 0}}));
    EXPECT_FALSE(tess.Tessellate());
    ASSERT_TRUE(tess.SetFirstContour(Square(0, 0, 10, false)));
    EXPECT_FALSE(tess.AddContour({{1, 1}, {2, 2}}));
    // A refused hole leaves the outer contour as it was, with its four vertices.
    EXPECT_EQ(tess.ContourCount(), 1);
    EXPECT_EQ(tess.VertexCount(), 4);
}

// Far more contours, vertices and triangles than any fixed table would hold.
TEST(ZarnPolyTessellator, AnyNumberOfHolesFits)
{
    CPolyTessellator tess;
    ASSERT_TRUE(tess.SetFirstContour(Square(0, 0, 400, false)));
    int holes = 0;
    // Holes 10 wide start every 20 units from 5, so the last ends at 395 and none touches another
    // or the border.
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j, ++holes)
            ASSERT_TRUE(tess.AddContour(Square(5 + 20 * i, 5 + 20 * j, 10, false)));
    ASSERT_TRUE(tess.Tessellate());
    const int n = 4 * (holes + 1);
    // A polygon of n corners with h holes splits into n + 2h - 2 triangles: 1604 + 800 - 2 = 2402.
    EXPECT_EQ(tess.TriangleCount(), n + 2 * holes - 2);
    Points v;
    std::vector<int> idx;
    tess.GetVertices(v);
    tess.GetIndices(idx);
    EXPECT_NEAR(FacingUpArea(v, idx), 400.0 * 400.0 - holes * 100.0, 1e-6);
}

}  // namespace
