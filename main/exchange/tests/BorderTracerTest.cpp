// The bitmap border tracer on its own: outer borders in scan order, holes
// under the border around them, chains of 8-connected boundary cells.
#include "main/exchange/BorderTracer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Rows of '#' (set) and '.' (clear); the zero frame is added around them.
struct Bitmap {
    explicit Bitmap(const std::vector<std::string>& rows)
        : width(static_cast<int>(rows[0].size()) + 2),
          height(static_cast<int>(rows.size()) + 2),
          cells(static_cast<size_t>(width) * height, 0)
    {
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                cells[(r + 1) * width + c + 1] = rows[r][c] == '#' ? 1 : 0;
        original = cells;
    }
    bool Set(const BorderCell& b) const
    {
        return original[static_cast<size_t>(b.row) * width + b.column] != 0;
    }
    int width, height;
    std::vector<int> cells, original;
};

// Consecutive cells (and the last with the first) are 8-neighbours, every
// cell is set and lies on the edge of the set cells.
void ExpectClosedBoundaryChain(const Bitmap& bm, const BorderChain& chain)
{
    ASSERT_FALSE(chain.empty());
    for (size_t i = 0; i < chain.size(); ++i) {
        const BorderCell& a = chain[i];
        const BorderCell& b = chain[(i + 1) % chain.size()];
        EXPECT_TRUE(bm.Set(a)) << a.column << "," << a.row;
        if (chain.size() > 1) {
            EXPECT_LE(std::abs(a.column - b.column), 1);
            EXPECT_LE(std::abs(a.row - b.row), 1);
            EXPECT_FALSE(a == b);
        }
        bool edge = false;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) edge |= !bm.Set({a.column + dc, a.row + dr});
        EXPECT_TRUE(edge) << a.column << "," << a.row;
    }
}

TEST(BorderTracer, ABlockHasOneOuterBorderOfItsRimCells)
{
    Bitmap bm({"###", "###", "###"});
    const auto borders = CBorderTracer::Trace(bm.cells, bm.width, bm.height);
    ASSERT_EQ(borders.size(), 1u);
    EXPECT_TRUE(borders[0].holes.empty());
    ASSERT_EQ(borders[0].outer.size(), 8u);
    EXPECT_EQ(borders[0].outer[0], (BorderCell{1, 1}));
    ExpectClosedBoundaryChain(bm, borders[0].outer);
}

TEST(BorderTracer, HolesBelongToTheBorderAroundThemAndIslandsHaveTheirOwn)
{
    Bitmap bm({"#######.##",  //
               "#.....#...",  //
               "#.###.#..#",  //
               "#.#.#.#...",  //
               "#.###.#...",  //
               "#.....#...",  //
               "#######..."});
    const auto borders = CBorderTracer::Trace(bm.cells, bm.width, bm.height);
    // The big ring, the pair top right, the island in the ring, the single cell.
    ASSERT_EQ(borders.size(), 4u);
    EXPECT_EQ(borders[0].outer[0], (BorderCell{1, 1}));
    EXPECT_EQ(borders[1].outer[0], (BorderCell{9, 1}));
    EXPECT_EQ(borders[1].outer.size(), 2u);
    EXPECT_EQ(borders[2].outer[0], (BorderCell{3, 3}));
    EXPECT_EQ(borders[3].outer[0], (BorderCell{10, 3}));
    EXPECT_EQ(borders[3].outer.size(), 1u);
    ASSERT_EQ(borders[0].holes.size(), 1u);
    ASSERT_EQ(borders[2].holes.size(), 1u);
    EXPECT_TRUE(borders[1].holes.empty());
    EXPECT_TRUE(borders[3].holes.empty());
    for (const TracedBorder& b : borders) {
        ExpectClosedBoundaryChain(bm, b.outer);
        for (const BorderChain& h : b.holes) ExpectClosedBoundaryChain(bm, h);
    }
    // The ring's hole runs along its inner side, the island's around its centre.
    for (const BorderCell& c : borders[0].holes[0]) {
        EXPECT_TRUE(c.column == 1 || c.column == 7 || c.row == 1 || c.row == 7)
            << c.column << "," << c.row;
    }
    EXPECT_EQ(borders[2].holes[0].size(), 4u) << "the four cells beside the one-cell hole";
}

TEST(BorderTracer, DiagonalCellsAreOneGroupAndAnEmptyBitmapHasNoBorders)
{
    Bitmap diagonal({"#..", ".#.", "..#"});
    const auto one = CBorderTracer::Trace(diagonal.cells, diagonal.width, diagonal.height);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].outer.size(), 4u);  // down the line and back up
    ExpectClosedBoundaryChain(diagonal, one[0].outer);

    Bitmap empty({"...", "..."});
    EXPECT_TRUE(CBorderTracer::Trace(empty.cells, empty.width, empty.height).empty());
    std::vector<int> tiny(4, 1);
    EXPECT_TRUE(CBorderTracer::Trace(tiny, 2, 2).empty());
}

}  // namespace
