// The photo segmentation engine on small pictures: regions by brightness,
// fusion by the range radius, pruning of small regions, and one polyline for
// every outer border and hole of every region, in pixel columns and rows.
#include "main/exchange/PhotoSegmenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "main/exchange/tests/ExchangeFixture.h"

namespace {

using Picture = std::vector<BYTE>;

Picture Paint(int w, int h, const std::function<BYTE(int x, int y)>& grey)
{
    Picture p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * w + x] = grey(x, y);
    return p;
}

// Every point of the polyline lies on the rectangle's rim; an outer border
// also reaches all four of its corners (a hole border may cut across them).
void ExpectAroundRectangle(const CArray<GLPoint>& line, int x0, int y0, int x1, int y1,
                           bool outer = true)
{
    ASSERT_FALSE(line.IsEmpty());
    int corners = 0;
    for (int i = 0; i < line.GetSize(); ++i) {
        const double x = line[i].x, y = line[i].y;
        EXPECT_TRUE(((x == x0 || x == x1) && y >= y0 && y <= y1) ||
                    ((y == y0 || y == y1) && x >= x0 && x <= x1))
            << x << "," << y;
        corners += (x == x0 || x == x1) && (y == y0 || y == y1);
        EXPECT_EQ(line[i].z, 0.0);
    }
    if (outer) {
        EXPECT_EQ(corners, 4);
    }
}

class PhotoSegmenterTest : public exchangetest::ExchangeTest {
protected:
    int Run(Picture& p, int w, int h)
    {
        outlines.RemoveAll();
        EXPECT_TRUE(seg.Run(p.data(), w, h, outlines));
        return seg.m_nRegionCount;
    }
    CPhotoSegmenter seg;
    CPolylineList outlines;
};

TEST_F(PhotoSegmenterTest, AFlatPictureIsOneRegionWithOneOutlineAroundIt)
{
    seg.m_nSpatialRadius = 2;
    Picture p(8 * 6, 90);
    EXPECT_EQ(Run(p, 8, 6), 1);
    ASSERT_EQ(outlines.GetSize(), 1);
    ExpectAroundRectangle(*outlines.GetPolyline(0), 0, 0, 7, 5);
    EXPECT_EQ(p, Picture(8 * 6, 90));
    EXPECT_TRUE(seg.m_Labels.empty()) << "the labels go with the run";
    // The progress bar counts the rows.
    ASSERT_FALSE(host.progress.empty());
    EXPECT_EQ(host.progress.front(), std::make_pair(0, 6));
}

TEST_F(PhotoSegmenterTest, TwoHalvesStayApartOrJoinByTheRangeRadius)
{
    struct Case {
        double range;
        int regions;
    } cases[] = {{26.5, 2}, {60.0, 1}};
    for (const Case& c : cases) {
        seg.m_nSpatialRadius = 1;
        seg.m_dRangeRadius = c.range;
        Picture p = Paint(10, 6, [](int x, int) { return BYTE(x < 5 ? 50 : 100); });
        EXPECT_EQ(Run(p, 10, 6), c.regions) << c.range;
        EXPECT_EQ(outlines.GetSize(), c.regions) << c.range;
    }
    // Apart, each half keeps its grey and its own outline.
    ExpectAroundRectangle(*outlines.GetPolyline(0), 0, 0, 9, 5);
    seg.m_dRangeRadius = 26.5;
    Picture p = Paint(10, 6, [](int x, int) { return BYTE(x < 5 ? 50 : 100); });
    Run(p, 10, 6);
    ExpectAroundRectangle(*outlines.GetPolyline(0), 0, 0, 4, 5);
    ExpectAroundRectangle(*outlines.GetPolyline(1), 5, 0, 9, 5);
    EXPECT_EQ(p[0], 50);
    EXPECT_EQ(p[9], 100);
}

TEST_F(PhotoSegmenterTest, ASmallIslandIsMergedIntoTheRegionAroundIt)
{
    seg.m_nSpatialRadius = 2;
    // A plus of five dark pixels in a light field.
    Picture p = Paint(12, 12, [](int x, int y) {
        const bool plus = (x == 6 && y >= 5 && y <= 7) || (y == 6 && x >= 5 && x <= 7);
        return BYTE(plus ? 0 : 200);
    });
    EXPECT_EQ(Run(p, 12, 12), 1);
    ASSERT_EQ(outlines.GetSize(), 1);
    ExpectAroundRectangle(*outlines.GetPolyline(0), 0, 0, 11, 11);

    // At a minimum of 5 pixels the island stays, a hole in the field.
    seg.m_nMinRegion = 5;
    p = Paint(12, 12, [](int x, int y) {
        const bool plus = (x == 6 && y >= 5 && y <= 7) || (y == 6 && x >= 5 && x <= 7);
        return BYTE(plus ? 0 : 200);
    });
    EXPECT_EQ(Run(p, 12, 12), 2);
    EXPECT_EQ(outlines.GetSize(), 3);  // the field, its hole, the island
}

TEST_F(PhotoSegmenterTest, AWhiteSquareWithABlackHoleHasAnOuterAndAHoleBorder)
{
    seg.m_nSpatialRadius = 2;
    // Black ground, a white square over 2..13, a black hole over 6..10.
    Picture p = Paint(16, 16, [](int x, int y) {
        const bool square = x >= 2 && x <= 13 && y >= 2 && y <= 13;
        const bool hole = x >= 6 && x <= 10 && y >= 6 && y <= 10;
        return BYTE(square && !hole ? 255 : 0);
    });
    EXPECT_EQ(Run(p, 16, 16), 3);
    // Ground (picture rim, square's rim), square (its rim, the hole's rim), hole.
    ASSERT_EQ(outlines.GetSize(), 5);
    ExpectAroundRectangle(*outlines.GetPolyline(0), 0, 0, 15, 15);
    ExpectAroundRectangle(*outlines.GetPolyline(1), 1, 1, 14, 14, false);
    ExpectAroundRectangle(*outlines.GetPolyline(2), 2, 2, 13, 13);
    // The hole border runs through the white cells beside the hole (8-connected).
    const CArray<GLPoint>& hole = *outlines.GetPolyline(3);
    ASSERT_FALSE(hole.IsEmpty());
    for (int i = 0; i < hole.GetSize(); ++i) {
        const double x = hole[i].x, y = hole[i].y;
        EXPECT_TRUE(x >= 5 && x <= 11 && y >= 5 && y <= 11) << x << "," << y;
        EXPECT_TRUE(x == 5 || x == 11 || y == 5 || y == 11) << x << "," << y;
    }
    ExpectAroundRectangle(*outlines.GetPolyline(4), 6, 6, 10, 10);
}

TEST_F(PhotoSegmenterTest, SmoothingPullsNoiseToItsMeanAndIsWrittenBack)
{
    seg.m_nSpatialRadius = 2;
    Picture p = Paint(9, 9, [](int x, int y) { return BYTE((x + y) % 2 ? 110 : 100); });
    EXPECT_EQ(Run(p, 9, 9), 1);
    for (BYTE v : p) {
        EXPECT_GE(v, 103);
        EXPECT_LE(v, 106);
    }
    EXPECT_EQ(seg.m_Filtered, p);
}

}  // namespace
