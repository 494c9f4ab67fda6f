// The two resamplers behind the texture upload: bilinear with the corners
// mapped onto each other, and rounded box means that stay inside the image.
#include <gtest/gtest.h>

#include <vector>

#include "main/mechanism/ImageTexture.h"

namespace {

using Bytes = std::vector<BYTE>;

TEST(ImageResample, BilinearKeepsCornersAndRoundsTheCentreMean)
{
    const Bytes src = {0, 1, 2, 4};  // mean 1.75
    Bytes out(9, 99);
    ASSERT_TRUE(ResampleBilinear(src.data(), 2, 2, 1, out.data(), 3, 3));
    EXPECT_EQ(out, (Bytes{0, 1, 1, 1, 2, 3, 2, 3, 4}));

    // Two channels are resampled each on its own.
    const Bytes two = {0, 200, 10, 100, 20, 0, 31, 50};
    Bytes out2(18);
    ASSERT_TRUE(ResampleBilinear(two.data(), 2, 2, 2, out2.data(), 3, 3));
    EXPECT_EQ(out2[8], 15);   // centre, first channel: 61 / 4 rounded
    EXPECT_EQ(out2[9], 88);   // centre, second: 350 / 4 rounded
    EXPECT_EQ(out2[16], 31);  // lower-right corner copied
}

TEST(ImageResample, BilinearAtTheSameSizeIsAnExactCopy)
{
    for (int channels : {1, 3}) {
        const int w = 7, h = 5;
        Bytes src(static_cast<size_t>(w * h * channels));
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>((i * 73 + 11) % 256);
        Bytes out(src.size());
        ASSERT_TRUE(ResampleBilinear(src.data(), w, h, channels, out.data(), w, h));
        EXPECT_EQ(out, src) << channels;
    }
}

TEST(ImageResample, RefusedInputsWriteNothing)
{
    const Bytes src(16, 7);
    Bytes out(16, 0);
    struct Case {
        const BYTE* source;
        int sw, sh, channels, tw, th;
        BYTE* target;
    } cases[] = {
        {src.data(), 1, 4, 1, 2, 2, out.data()},  // a source side of one pixel
        {src.data(), 4, 1, 1, 2, 2, out.data()},
        {src.data(), 2, 2, 1, 1, 2, out.data()},  // a target side of one pixel
        {src.data(), 2, 2, 0, 2, 2, out.data()},
        {nullptr, 2, 2, 1, 2, 2, out.data()},
        {src.data(), 2, 2, 1, 2, 2, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ResampleBilinear(c.source, c.sw, c.sh, c.channels, c.target, c.tw, c.th))
            << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th;
        EXPECT_EQ(out, Bytes(16, 0));
    }
}

TEST(ImageResample, BoxMeansAreRoundedAndStayInsideTheImage)
{
    // 5 x 2 by 2 x 2: two blocks, the fifth column left over.
    const Bytes src = {1, 2, 1, 1, 200, 2, 2, 1, 2, 200};
    Bytes out(2, 0);
    ASSERT_TRUE(DownsampleBox(src.data(), 5, 2, 1, out.data(), 2, 2));
    EXPECT_EQ(out, (Bytes{2, 1}));  // 7 / 4 and 5 / 4, rounded

    // A factor larger than the image: one pixel from what lies inside.
    const Bytes edge = {10, 21};
    Bytes one(1, 0);
    ASSERT_TRUE(DownsampleBox(edge.data(), 2, 1, 1, one.data(), 4, 4));
    EXPECT_EQ(one[0], 16);

    // Channels stay apart; a factor of 1 copies.
    const Bytes rgb = {0, 100, 255, 2, 101, 255};
    Bytes px(3, 0);
    ASSERT_TRUE(DownsampleBox(rgb.data(), 2, 1, 3, px.data(), 2, 1));
    EXPECT_EQ(px, (Bytes{1, 101, 255}));
    Bytes copy(6, 0);
    ASSERT_TRUE(DownsampleBox(rgb.data(), 2, 1, 3, copy.data(), 1, 1));
    EXPECT_EQ(copy, rgb);

    for (int f : {0, -1}) EXPECT_FALSE(DownsampleBox(rgb.data(), 2, 1, 3, px.data(), f, 1));
    EXPECT_FALSE(DownsampleBox(rgb.data(), 0, 1, 3, px.data(), 1, 1));
    EXPECT_FALSE(DownsampleBox(nullptr, 2, 1, 3, px.data(), 1, 1));
}

}  // namespace
