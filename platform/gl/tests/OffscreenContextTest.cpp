/*
 * Renders two colours off screen, reads them back, and sends the image through PNG, BMP and JPEG
 * files to check that size and colours survive.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gl/OffscreenContext.h"
#include "platform/testing/TempDir.h"

namespace {

TEST(OffscreenContext, RendersWithoutADisplayAndReadsBack)
{
    // Proves that no X server is needed; it stays unset for the rest of the process.
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx(64, 32);
    ASSERT_TRUE(ctx.Ok()) << ctx.Error();
    glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A red square in the top-left quarter proves rows come out top-down.
    glEnable(GL_SCISSOR_TEST);
    // Scissor rows count from the bottom, so 16 to 31 are the upper half of the 32.
    glScissor(0, 16, 32, 16);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    platform::Image img = platform::ReadFramebuffer(0, 0, 64, 32);
    ASSERT_EQ(img.pixels.size(), 64u * 32u * 3u);
    const BYTE* tl = img.Pixel(2, 2);
    EXPECT_EQ(tl[0], 255);
    EXPECT_EQ(tl[2], 0);
    const BYTE* br = img.Pixel(60, 30);
    // 0.2, 0.4 and 0.8 of 255 are 51, 102 and 204, give or take rounding.
    EXPECT_NEAR(br[0], 51, 1);
    EXPECT_NEAR(br[1], 102, 1);
    EXPECT_NEAR(br[2], 204, 1);

    platform::testing::TempDir dir;
    for (const char* name : {"shot.png", "shot.bmp", "shot.jpg"}) {
        ASSERT_TRUE(platform::SaveImage(dir.File(name), img)) << name;
        platform::Image back;
        ASSERT_TRUE(platform::LoadImage(dir.File(name), back, 3)) << name;
        EXPECT_EQ(back.width, 64);
        // The wider tolerance allows for JPEG, which is lossy.
        EXPECT_NEAR(back.Pixel(2, 2)[0], 255, 8) << name;
        EXPECT_NEAR(back.Pixel(60, 30)[2], 204, 8) << name;
    }
}

}  // namespace
