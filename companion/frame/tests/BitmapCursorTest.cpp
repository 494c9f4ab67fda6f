// Tool cursors from bitmaps: only the exact key colour is transparent.
#include <gtest/gtest.h>

#include "platform/ui/BitmapCursor.h"

namespace {

// Three bytes a pixel and no alpha, so any transparency in a cursor made from it must come from
// the key colour.
platform::Image Filled(int w, int h, BYTE r, BYTE g, BYTE b)
{
    platform::Image img;
    img.width = w;
    img.height = h;
    img.channels = 3;
    for (int i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {r, g, b});
    return img;
}

void Set(platform::Image& img, int x, int y, BYTE r, BYTE g, BYTE b)
{
    // Does not check x and y; in a 4-wide image, (2, 1) starts at byte (4 + 2) * 3 = 18.
    BYTE* p = img.pixels.data() + (static_cast<size_t>(y) * img.width + x) * 3;
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

BYTE Alpha(HCURSOR c, int x, int y)
{
    return c->rgba.Pixel(x, y)[3];
}

TEST(BitmapCursor, OnlyTheExactKeyColourIsTransparent)
{
    const COLORREF key = RGB(255, 0, 255);
    // The whole image starts as the key colour, leaving just the three pixels set below to differ
    // from it.
    platform::Image img = Filled(4, 3, 255, 0, 255);
    Set(img, 1, 0, 254, 0, 255);  // one unit off in red
    Set(img, 2, 1, 255, 1, 255);  // and in green
    Set(img, 3, 2, 10, 20, 30);
    platform::Image mask, colour;
    SplitBitmapByKeyColor(img, key, mask, colour);
    ASSERT_EQ(mask.width, 4);
    ASSERT_EQ(colour.height, 3);
    // A key pixel is 0xFF in the mask and black in the colour image; any other pixel is 0 in the
    // mask and keeps its colour.
    EXPECT_EQ(mask.Pixel(0, 0)[0], 0xFF);
    EXPECT_EQ(colour.Pixel(0, 0)[0], 0);
    EXPECT_EQ(mask.Pixel(1, 0)[0], 0);
    EXPECT_EQ(colour.Pixel(1, 0)[0], 254);
    EXPECT_EQ(colour.Pixel(3, 2)[2], 30);

    HCURSOR c = MakeCursorFromBitmap(&img, key, 2, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->hotX, 2);
    EXPECT_EQ(c->hotY, 1);
    EXPECT_EQ(Alpha(c, 0, 0), 0);
    EXPECT_EQ(Alpha(c, 1, 0), 0xFF);
    EXPECT_EQ(Alpha(c, 2, 1), 0xFF);
    EXPECT_EQ(Alpha(c, 3, 2), 0xFF);
    int opaque = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) opaque += Alpha(c, x, y) != 0;
    // Of the twelve pixels only the three changed ones are opaque, the two near misses included.
    EXPECT_EQ(opaque, 3);
    DestroyCursor(c);
}

TEST(BitmapCursor, AllKeyGivesAFullyTransparentCursorAndNoBitmapNone)
{
    const platform::Image img = Filled(16, 16, 0, 128, 128);
    HCURSOR c = MakeCursorFromBitmap(&img, RGB(0, 128, 128), 0, 0);
    // A bitmap made up wholly of the key colour still gives a cursor; only a null or empty image
    // gives null.
    ASSERT_NE(c, nullptr);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(Alpha(c, x, y), 0) << x << "," << y;
    DestroyCursor(c);
    EXPECT_EQ(MakeCursorFromBitmap(nullptr, 0, 0, 0), nullptr);
    const platform::Image empty;
    EXPECT_EQ(MakeCursorFromBitmap(&empty, 0, 0, 0), nullptr);
}

}  // namespace
