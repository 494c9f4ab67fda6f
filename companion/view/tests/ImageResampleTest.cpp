// The texture sizes of pictures and the two resamplers, pixel by pixel.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "companion/kernel/GLPoint.h"
#include "companion/view/ImageResample.h"

namespace {

// Checks the way a picture becomes a texture: PlanTextureSize chooses the sizes,
// ResampleImageBilinear stretches the pixels to the planned powers of two, and DownsampleImageBox
// averages blocks down to the final size. The caller provides the buffers, sized from the plan,
// and the resamplers return 1 when done and 0 when they refuse. Expected pixels are worked out
// from linear ramps or from tiny pictures done by hand. SafeSqrt is tried here too.
TEST(TextureSizes, PicturesBecomePowersOfTwoOfAtMost1024OrAreRefused)
{
    struct Case {
        const char* what;
        int w, h, c, flags, maxTexture;
        bool ok;
        // The resampled size, the block and the final size, where the first divided by the block
        // gives the last: 4096 x 2048 by blocks of 4 x 2 gives 1024 x 1024.
        int rw, rh, bx, by, tw, th;
    } cases[] = {
        {"640 x 480 as it is", 640, 480, 3, 0, 16384, true, 640, 480, 1, 1, 640, 480},
        {"640 x 480 to powers of two", 640, 480, 3, 1, 16384, true, 1024, 512, 1, 1, 1024, 512},
        {"3000 x 2000", 3000, 2000, 3, 0, 16384, true, 4096, 2048, 4, 2, 1024, 1024},
        {"larger than the GL holds", 640, 480, 3, 0, 512, false, 0, 0, 0, 0, 0, 0},
        {"no channels", 64, 64, 0, 0, 16384, false, 0, 0, 0, 0, 0, 0},
        {"five channels", 64, 64, 5, 0, 16384, false, 0, 0, 0, 0, 0, 0},
        {"bytes beyond memory's sizes", INT_MAX, INT_MAX, 4, 0, 16384, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextureSize t = PlanTextureSize(c.w, c.h, c.c, c.flags, c.maxTexture);
        EXPECT_EQ(t.ok, c.ok);
        // A refused plan is judged by ok alone; the zeros in those rows are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(t.resampledWidth, c.rw);
        EXPECT_EQ(t.resampledHeight, c.rh);
        EXPECT_EQ(t.blockX, c.bx);
        EXPECT_EQ(t.blockY, c.by);
        EXPECT_EQ(t.width, c.tw);
        EXPECT_EQ(t.height, c.th);
    }
    // Sizes an int product would wrap.
    EXPECT_EQ(ImageBytes(50000, 50000, 4), 10000000000ull);
    // The 10,000,000,000 bytes of this picture do not fit in 32 bits, yet the plan accepts it, so
    // the size must be reckoned in a wider type.
    EXPECT_TRUE(PlanTextureSize(50000, 50000, 4, 0, 16384).ok);
    // A negative side counts as no bytes instead of turning into a huge unsigned number.
    EXPECT_EQ(ImageBytes(-1, 5, 3), 0u);
}

// A linear ramp resamples exactly: every destination sample is the ramp at
// the mapped position, rounded.
TEST(Resampling, BilinearFollowsARampPixelByPixel)
{
    // The largest sample is 2 * 63 + 47 + 2 = 175, so the ramp never wraps in a byte.
    const int w = 64, h = 48, c = 3, W = 128, H = 64;
    std::vector<BYTE> src(static_cast<size_t>(w) * h * c);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < c; ++k) src[(y * w + x) * c + k] = static_cast<BYTE>(2 * x + y + k);
    std::vector<BYTE> dst(static_cast<size_t>(W) * H * c);
    ASSERT_EQ(ResampleImageBilinear(src.data(), w, h, c, dst.data(), W, H), 1);
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j)
            for (int k = 0; k < c; ++k) {
                // First and last samples map onto each other: j = 127 gives 63 and i = 63 gives
                // 47, hence the sides less one in the ratios.
                const double sx = 63.0 / 127.0 * j, sy = 47.0 / 63.0 * i;
                // Rounding to a byte costs up to 0.5; the rest of the tolerance is for floating
                // point.
                EXPECT_NEAR(dst[(i * W + j) * c + k], 2 * sx + sy + k, 0.51) << j << "," << i;
            }
}

TEST(Resampling, SmallCasesAndRefusals)
{
    // 2 x 2 to 3 x 3: the corners stay, the centre is the rounded mean.
    const BYTE two[] = {10, 20, 30, 41};
    BYTE three[9] = {};
    ASSERT_EQ(ResampleImageBilinear(two, 2, 2, 1, three, 3, 3), 1);
    // Halves go up: the right edge's middle is (20 + 41) / 2 = 30.5, so 31, and the bottom's is
    // 35.5, so 36. The centre is 101 / 4 = 25.25, so 25.
    const BYTE want[9] = {10, 15, 20, 20, 25, 31, 30, 36, 41};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(three[i], want[i]) << i;

    // A five-pixel row by blocks of two: two pixels, the fifth unused.
    const BYTE row[] = {1, 2, 3, 4, 100};
    BYTE out[2] = {};
    // The last two arguments are the block, not the output size. The means are 1.5 and 3.5, which
    // round to 2 and 4.
    ASSERT_EQ(DownsampleImageBox(row, 5, 1, 1, out, 2, 1), 1);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 4);

    // A side of one has a single sample to take.
    const BYTE line[] = {0, 100, 200};
    BYTE wide[10] = {};
    // With a single source row both output rows repeat it. Column 2 of 5 maps to 2 * 2 / 4 = 1,
    // the sample 100, and index 9 is the end of the second row.
    ASSERT_EQ(ResampleImageBilinear(line, 3, 1, 1, wide, 5, 2), 1);
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[2], 100);
    EXPECT_EQ(wide[9], 200);

    BYTE sink[16] = {7};
    // A destination side of one is refused: the mapping divides by the side less one, which would
    // be zero.
    EXPECT_EQ(ResampleImageBilinear(two, 2, 2, 1, sink, 1, 3), 0);
    EXPECT_EQ(ResampleImageBilinear(two, 0, 2, 1, sink, 3, 3), 0);
    EXPECT_EQ(ResampleImageBilinear(nullptr, 2, 2, 1, sink, 3, 3), 0);
    EXPECT_EQ(DownsampleImageBox(row, 5, 1, 1, sink, 0, 1), 0);
    EXPECT_EQ(DownsampleImageBox(row, 5, 1, 0, sink, 2, 1), 0);
    EXPECT_EQ(sink[0], 7) << "nothing written";

    EXPECT_EQ(SafeSqrt(-1.0), 0.0);
    EXPECT_EQ(SafeSqrt(0.0), 0.0);
    EXPECT_EQ(SafeSqrt(6.25), 2.5);
    // A NaN fails every ordered comparison, so a plain test for below zero would let it through to
    // the root.
    EXPECT_EQ(SafeSqrt(std::nan("")), 0.0);
}

// 3000 x 2000 through both steps: the box means of the resampled ramp.
TEST(Resampling, ALargePhotoShrinksByBlocksAfterThePowerOfTwoStep)
{
    // The ramp ends at 2999 / 24 + 1999 / 20 = 124 + 99 = 223 in whole numbers, within a byte.
    const int w = 3000, h = 2000;
    std::vector<BYTE> src(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src[static_cast<size_t>(y) * w + x] = static_cast<BYTE>(x / 24 + y / 20);
    // One channel gives the same plan as three: 4096 x 2048 first, then blocks of 4 x 2. The fixed
    // 4096, 1024 and loop bounds below rest on it.
    const TextureSize t = PlanTextureSize(w, h, 1, 0, 16384);
    std::vector<BYTE> mid(static_cast<size_t>(t.resampledWidth) * t.resampledHeight);
    ASSERT_EQ(
        ResampleImageBilinear(src.data(), w, h, 1, mid.data(), t.resampledWidth, t.resampledHeight),
        1);
    std::vector<BYTE> out(static_cast<size_t>(t.width) * t.height);
    ASSERT_EQ(DownsampleImageBox(mid.data(), t.resampledWidth, t.resampledHeight, 1, out.data(),
                                 t.blockX, t.blockY),
              1);
    for (int i = 0; i < t.height; i += 37)
        for (int j = 0; j < t.width; j += 41) {
            // The eight pixels of a block are summed as integers, and adding 4 before dividing by
            // 8 rounds halves up: a sum of 804 is 100.5 and gives 101.
            unsigned sum = 0;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 4; ++x)
                    sum += mid[static_cast<size_t>(2 * i + y) * 4096 + 4 * j + x];
            EXPECT_EQ(out[static_cast<size_t>(i) * 1024 + j], (sum + 4) / 8);
        }
}

}  // namespace
