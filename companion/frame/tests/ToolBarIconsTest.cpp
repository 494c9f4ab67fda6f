/*
 * Checks that UserImageTile cuts the right tile out of an image strip and gives an empty image for
 * an index or size out of range.
 */
#include <gtest/gtest.h>

#include "companion/frame/ToolBarIcons.h"

namespace {

platform::Image Strip(int width, int height)
{
    platform::Image s;
    s.width = width;
    s.height = height;
    s.channels = 3;
    s.pixels.resize(static_cast<size_t>(width) * height * 3);
    // Red holds the column number, so a tile's pixel tells which column it came from.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.pixels[(static_cast<size_t>(y) * width + x) * 3] = static_cast<BYTE>(x);
    return s;
}

TEST(UserImageTile, TilesComeFromTheStripAndNothingPastItsEnd)
{
    const platform::Image strip = Strip(8, 4);  // two tiles of 4 x 4
    const platform::Image second = zarn::UserImageTile(strip, 1, 16);
    ASSERT_EQ(second.width, 16);
    ASSERT_EQ(second.height, 16);
    EXPECT_EQ(second.Pixel(0, 0)[0], 4);  // the strip's column 4
    EXPECT_TRUE(zarn::UserImageTile(strip, 2, 16).Empty());
    EXPECT_TRUE(zarn::UserImageTile(strip, -1, 16).Empty());
    EXPECT_TRUE(zarn::UserImageTile(strip, 0, 0).Empty());

    // A tall strip: index times tile height passes an int.
    platform::Image tall;
    // 46340 * 46341 = 2147441940 still fits an int, but 46341 * 46341 = 2147488281 does not. The
    // buffer holds a single pixel.
    tall.width = 100000;
    tall.height = 46341;
    tall.channels = 3;
    tall.pixels.resize(3);
    for (int index : {46340, 46341, 2147483647})
        EXPECT_TRUE(zarn::UserImageTile(tall, index, 16).Empty()) << index;
}

}  // namespace
