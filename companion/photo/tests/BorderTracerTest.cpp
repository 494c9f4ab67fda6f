// Border following on small grids drawn as text: rings of corner cells,
// holes under their outer border, and the order of the outer borders.
#include "companion/photo/BorderTracer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using GridPtr = std::unique_ptr<TraceGrid, void (*)(TraceGrid*)>;

// '#' cells are 1; a frame of 0 is added around the picture.
GridPtr Grid(const std::vector<std::string>& rows)
{
    // The two extra rows and columns are the frame, so text cell (r, c) lands on grid cell (r + 1,
    // c + 1). Three rows of five characters give a grid 7 wide and 5 high. The width comes from
    // the first row, so rows must not be empty and later rows must not be shorter than it.
    const int h = static_cast<int>(rows.size()) + 2, w = static_cast<int>(rows[0].size()) + 2;
    GridPtr g(CBorderTracer::NewGrid(w, h, 0), &CBorderTracer::FreeGrid);
    for (int r = 0; r < h - 2; ++r)
        for (int c = 0; c < w - 2; ++c) g->At(r + 1, c + 1) = rows[r][c] == '#' ? 1 : 0;
    return g;
}

std::vector<std::vector<int>> Ring(const BorderContour& b)
{
    std::vector<std::vector<int>> out;
    for (const ChainNode& n : b.chain) out.push_back({n.row, n.column, n.direction});
    return out;
}

TEST(ZarnBorderTracer, RingsHoldTheCornersOfEachBorder)
{
    CBorderTracer t;
    // Starts at -1 so that a 0 below shows TraceAll wrote the count itself.
    int count = -1;
    EXPECT_TRUE(t.TraceAll(Grid({".....", "..#..", "....."}).get(), count).empty());
    EXPECT_EQ(count, 0) << "a single cell has no border";

    // The grid is a temporary that goes at the end of this statement, so the tree must not depend
    // on its cells afterwards.
    ContourTree block = t.TraceAll(Grid({"###", "###", "###"}).get(), count);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(block.size(), 1u);
    // Row, column, direction leaving: from the top-left corner heading east.
    EXPECT_EQ(Ring(block[0]),
              (std::vector<std::vector<int>>{{1, 1, 0}, {1, 3, 2}, {3, 3, 4}, {3, 1, 6}}));

    ContourTree line = t.TraceAll(Grid({"#####"}).get(), count);
    ASSERT_EQ(line.size(), 1u);
    // Out east (0) along the row, then back west (4) from the far end: a line one cell thick has
    // two corners, not four.
    EXPECT_EQ(Ring(line[0]), (std::vector<std::vector<int>>{{1, 1, 0}, {1, 5, 4}}));
}

TEST(ZarnBorderTracer, HolesHangUnderTheirBorderAndLaterBlobsComeFirst)
{
    CBorderTracer t;
    int count = 0;
    ContourTree ring = t.TraceAll(Grid({"#####", "#...#", "#...#", "#####"}).get(), count);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(ring.size(), 1u);
    ASSERT_EQ(ring[0].holes.size(), 1u);
    // The zeros sit at text rows 1 to 2 and columns 1 to 3; the frame shifts them to grid rows 2
    // to 3 and columns 2 to 4.
    for (const ChainNode& n : ring[0].holes[0].chain) {
        EXPECT_TRUE(n.row >= 2 && n.row <= 3 && n.column >= 2 && n.column <= 4)
            << "the hole's ring runs through its own cells: " << n.row << "," << n.column;
    }

    ContourTree blobs =
        t.TraceAll(Grid({"##....", "##....", "......", "...###", "...###"}).get(), count);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(blobs[0].chain[0].row, 4) << "the lower blob, found later, is listed first";
    EXPECT_EQ(blobs[1].chain[0].row, 1);
    // Labels count in the order of finding while the list runs the other way, so the first entry
    // carries the second label.
    EXPECT_EQ(blobs[0].label, 2);
}

TEST(ZarnBorderTracer, ManyBordersAndGridLimits)
{
    // More outer borders than 16-bit labels can count: 40,000 blobs of 2 x 1.
    const int w = 620, h = 402;
    GridPtr g(CBorderTracer::NewGrid(w, h, 0), &CBorderTracer::FreeGrid);
    int blobs = 0;
    // Rows 1, 3 to 399 give 200 and columns 1, 4 to 616 give 206, so 41,200 blobs, above the
    // 32,767 a signed 16-bit label can hold. The free row and column between neighbours keep them
    // from touching even at a corner.
    for (int r = 1; r < h - 1; r += 2)
        for (int c = 1; c + 1 < w - 1; c += 3) {
            g->At(r, c) = g->At(r, c + 1) = 1;
            ++blobs;
        }
    ASSERT_GT(blobs, 40000);
    CBorderTracer t;
    int count = 0;
    const ContourTree tree = t.TraceAll(g.get(), count);
    EXPECT_EQ(count, blobs);
    EXPECT_EQ(tree.size(), static_cast<size_t>(blobs));
    EXPECT_EQ(tree.front().chain.size(), 2u);

    EXPECT_EQ(CBorderTracer::NewGrid(65536, 2, 0), nullptr);
    EXPECT_EQ(CBorderTracer::NewGrid(0, 2, 0), nullptr);
    EXPECT_TRUE(t.TraceAll(nullptr, count).empty());
    // A unique_ptr skips its deleter when it holds null, so the null case of FreeGrid needs a
    // direct call.
    CBorderTracer::FreeGrid(nullptr);
}

}  // namespace
