// The tool-bit preview drawn off screen: the red profile, the two yellow edges
// of the end tool at plus and minus the half width, over the banded
// background.
#include <gtest/gtest.h>

#include <cstdlib>

#include "older/dialogs/ToolBitDlg.h"
#include "platform/gl/OffscreenContext.h"

namespace {

// The view below is 7.2 units wide, so one of the 300 pixels covers 0.024 units.
constexpr int kSide = 300;

TEST(ToolBitPreview, RedProfileYellowEdgesOverBands)
{
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx{kSide, kSide};
    ASSERT_TRUE(ctx.Ok() && ctx.MakeCurrent()) << ctx.Error();
    CArray<GLPoint> profile;
    for (const GLPoint& p : {GLPoint(-3, 4), GLPoint(-1, 0), GLPoint(1, 0), GLPoint(3, 4)})
        profile.Add(p);
    ToolDisplay display;
    display.m_profile = &profile;
    display.ComputeBounds();
    // The half width is a global that Draw reads, so it is set first; 1.5 puts the yellow edges at
    // x = -1.5 and 1.5.
    g_ToolHalfWidth = 1.5;
    display.Draw(kSide, kSide);
    glFinish();
    const platform::Image img = platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    // The view: centre (0, 2), half extent 0.6 x 6 = 3.6 each way.
    auto at = [&](double x, double y) {
        const int px = static_cast<int>((x + 3.6) / 7.2 * kSide);
        const int py = static_cast<int>((y - 2 + 3.6) / 7.2 * kSide);
        // The world's y grows upwards while the image counts its rows from the top, so the row is
        // turned round: y = 5 gives py = 275 and row 24.
        return img.Pixel(px, kSide - 1 - py);
    };
    // Looks at a 5 by 5 patch, about 0.05 units to each side, because a thin line may land a pixel
    // beside the computed one. Pixels outside the image are skipped.
    auto near = [&](double x, double y, bool (*match)(const unsigned char*)) {
        const int px = static_cast<int>((x + 3.6) / 7.2 * kSide);
        const int py = static_cast<int>((y - 2 + 3.6) / 7.2 * kSide);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int qx = px + dx, qy = kSide - 1 - (py + dy);
                if (qx >= 0 && qx < kSide && qy >= 0 && qy < kSide && match(img.Pixel(qx, qy)))
                    return true;
            }
        return false;
    };
    auto red = [](const unsigned char* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] < 60; };
    EXPECT_TRUE(near(0, 0, red)) << "the profile's floor";
    EXPECT_TRUE(near(-2, 2, red)) << "its left flank";
    EXPECT_TRUE(near(2.5, 3, red)) << "its right flank";
    // The profile spans y = 0 to 4, so these heights lie below, within and above it: the edges
    // must run past the profile.
    for (double y : {-1.0, 2.5, 5.0}) {
        EXPECT_TRUE(near(-1.5, y, yellow)) << y;
        EXPECT_TRUE(near(1.5, y, yellow)) << y;
    }
    EXPECT_FALSE(near(0, 3, yellow));
    // The bands: never black, darker towards the top.
    const unsigned char* low = at(-3, -1);
    const unsigned char* high = at(-3, 5);
    EXPECT_GT(low[1], 100);
    EXPECT_GT(high[1], 40);
    EXPECT_GT(low[0], high[0]);
    EXPECT_GT(low[1], high[1]);
}

}  // namespace
