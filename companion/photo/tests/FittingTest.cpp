// Fitting of traced corner lists: the closed pixel path, corners and Bezier
// arcs by the angle at each vertex, and the sampled output.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "companion/document/PhotoImage.h"
#include "companion/photo/BorderTracer.h"
#include "companion/photo/PhotoFitting.h"

namespace {

// Corners as the vectoriser stores them: (column, -row).
std::vector<GLPoint> Corners(std::initializer_list<std::pair<int, int>> columnRow)
{
    std::vector<GLPoint> out;
    // Rows grow downwards and y grows upwards, hence the sign: column 9, row 9 becomes (9, -9).
    for (auto [c, r] : columnRow) out.emplace_back(c, -r, 0.0, 0.0);
    return out;
}

TEST(ZarnPhotoFitting, BlockCornersMakeAClosedEightConnectedPath)
{
    // A square border has 4 * (side - 1) points, since neighbouring sides share their corner: 4 *
    // 9 = 36 and 4 * 2 = 8.
    const struct {
        int side;
        int points;
    } cases[] = {{10, 36}, {3, 8}};
    for (const auto& k : cases) {
        const int e = k.side - 1;
        const PixelPath pp = BuildPixelPath(Corners({{0, 0}, {e, 0}, {e, e}, {0, e}}));
        EXPECT_EQ(pp.len, k.points) << k.side;
        for (int i = 0; i < pp.len; ++i) {
            const FitPoint& a = pp.pt[i];
            // The remainder pairs the last point with the first, so the closing step is checked
            // too. A sum of at most 1 allows a step along one axis; a diagonal step would give 2.
            const FitPoint& b = pp.pt[(i + 1) % pp.len];
            EXPECT_LE(std::fabs(a.x - b.x) + std::fabs(a.y - b.y), 1.0) << i;
        }
    }
    // A diagonal run steps both ways at once.
    EXPECT_EQ(BuildPixelPath(Corners({{0, 0}, {4, 4}, {0, 4}})).len, 12);
}

TEST(ZarnPhotoFitting, TheAngleAtAVertexMakesACornerOrAnArc)
{
    CPhotoImage photo;
    // For leg 8 the expected value is (1 - 0.25) / 0.75 = 1, which equals the 1.0 passed to
    // SmoothCorners and still counts as a corner. The same formula gives 0 for leg 2, yet the arc
    // is expected to carry 0.55, so the two cases compare different fields: alpha0 for the corner,
    // alpha for the arc.
    const struct {
        double leg;
        int tag;
        double alpha;
    } cases[] = {{8, SmoothCurve::kCorner, (1 - 2.0 / 8) / 0.75}, {2, SmoothCurve::kBezier, 0.55}};
    for (const auto& k : cases) {
        SmoothCurve curve;
        curve.Resize(3);
        // The right angle under test is at entry 1, with its two neighbours at equal distance
        // along the axes; entries 0 and 2 are there to form it.
        curve.vertex = {{k.leg, 0}, {0, 0}, {0, k.leg}};
        photo.SmoothCorners(curve, 1.0);
        EXPECT_EQ(curve.tag[1], k.tag) << k.leg;
        if (k.tag == SmoothCurve::kCorner)
            EXPECT_DOUBLE_EQ(curve.alpha0[1], k.alpha);
        else
            EXPECT_DOUBLE_EQ(curve.alpha[1], k.alpha);
        EXPECT_DOUBLE_EQ(curve.beta[1], 0.5);
    }
}

TEST(ZarnPhotoFitting, SquaresComeOutAsCornersAndMidpoints)
{
    CPhotoImage photo;
    std::vector<GLPoint> list = Corners({{0, 0}, {9, 0}, {9, 9}, {0, 9}});
    // The list is both input and output: the four corners are replaced by the fitted points.
    photo.FitList(list);
    // The start point, then four corners each with the midpoint of its next edge.
    ASSERT_EQ(list.size(), 9u);
    // Vertices sit at 1, 3, 5 and 7 with their midpoints at 2, 4, 6 and 8. The size of 9 must be
    // asserted first, or list[i + 1] could run past the end.
    for (size_t i = 1; i < list.size(); i += 2) {
        const GLPoint& vertex = list[i];
        const GLPoint& mid = list[i + 1];
        EXPECT_TRUE(std::fabs(vertex.x) < 1 || std::fabs(vertex.x - 9) < 1) << i;
        EXPECT_TRUE(std::fabs(vertex.y) < 1 || std::fabs(vertex.y + 9) < 1) << i;
        // The middle of a side has x near 4.5 on a horizontal side or y near -4.5 on a vertical
        // one, so one of the two is enough.
        EXPECT_TRUE(std::fabs(mid.x - 4.5) < 1 || std::fabs(mid.y + 4.5) < 1) << "a midpoint " << i;
    }
    // The last midpoint is also the start point, which closes the outline.
    EXPECT_EQ(list.front().x, list.back().x);
    EXPECT_EQ(list.front().y, list.back().y);
}

TEST(ZarnPhotoFitting, DiscsComeOutAsArcsOfElevenSamples)
{
    // The border of a disc of radius 12 as the tracer gives it.
    const int n = 30;
    std::unique_ptr<TraceGrid, void (*)(TraceGrid*)> g(CBorderTracer::NewGrid(n, n, 0),
                                                       &CBorderTracer::FreeGrid);
    // The limit 144 is 12 squared. Around (15, 15) the disc covers rows and columns 3 to 27, well
    // inside the frame of zeros.
    for (int r = 1; r < n - 1; ++r)
        for (int c = 1; c < n - 1; ++c)
            g->At(r, c) = (r - 15) * (r - 15) + (c - 15) * (c - 15) <= 144 ? 1 : 0;
    CBorderTracer t;
    int count = 0;
    const ContourTree tree = t.TraceAll(g.get(), count);
    ASSERT_EQ(count, 1);
    std::vector<GLPoint> list;
    for (const ChainNode& node : tree[0].chain) list.emplace_back(node.column, -node.row, 0.0, 0.0);

    CPhotoImage photo;
    // The fitting stages are called one by one so that the tags can be read before the curve is
    // sampled. They work on the same pp in this order, and the asserts stop the test before a
    // later stage meets the remains of a failed one.
    PixelPath pp = BuildPixelPath(list);
    ASSERT_TRUE(photo.ComputeStraightReach(pp));
    ASSERT_TRUE(photo.ComputePrefixSums(pp));
    ASSERT_TRUE(photo.FindOptimalPolygon(pp));
    photo.AdjustVertices(pp);
    photo.SmoothCorners(pp.curve, 1.0);
    // Without a least number of segments the tag loop below could pass on an empty curve.
    ASSERT_GE(pp.curve.n, 4);
    for (int s = 0; s < pp.curve.n; ++s) EXPECT_EQ(pp.curve.tag[s], SmoothCurve::kBezier) << s;
    std::vector<GLPoint> out;
    photo.CurveToPoints(pp.curve, out);
    // One start point and eleven samples per arc: eight arcs would give 89 points.
    EXPECT_EQ(out.size(), 1u + 11u * static_cast<size_t>(pp.curve.n));
    for (const GLPoint& p : out) {
        // y holds the negated row, so -p.y - 15 is the row distance from the centre.
        const double r = std::hypot(p.x - 15, -p.y - 15);
        EXPECT_NEAR(r, 12.0, 1.5) << p.x << "," << p.y;
    }
}

}  // namespace
