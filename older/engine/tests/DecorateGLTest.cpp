// The decoration's preview lines, drawn off screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "older/engine/Decorate.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kSide = 128;
constexpr double kHalf = 60.0;  // the view shows x, y in -60 .. 60

// Accepts a lit pixel anywhere in the 3 by 3 block around the point, because rounding can put a
// one-pixel line beside the computed pixel. Neighbours off the image are skipped, so a point at
// the edge of the view is allowed.
bool LitNear(const platform::Image& img, double x, double y)
{
    // A pixel spans 120 / 128 = 0.9375 units: x = 55 gives 115 / 120 * 128 = 122.67, cut to column
    // 122.
    const int px = static_cast<int>((x + kHalf) / (2 * kHalf) * kSide);
    const int py = static_cast<int>((y + kHalf) / (2 * kHalf) * kSide);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = px + dx, cy = py + dy;
            if (cx < 0 || cy < 0 || cx >= kSide || cy >= kSide) continue;
            if (img.Pixel(cx, cy)[0] > 0) return true;
        }
    return false;
}

platform::Image Frame(const CDecorate& d, double angle)
{
    glViewport(0, 0, kSide, kSide);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kHalf, kHalf, -kHalf, kHalf, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3d(1, 1, 1);
    d.Draw(GLPoint(0, 0, 0), angle);
    glFinish();
    return platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
}

}  // namespace

TEST(DecorateDraw, StandardWindowsAreDrawnAndTheBossStaysEmpty)
{
    // Cleared before the context is created, so that the drawing cannot depend on an X display.
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx(kSide, kSide);
    ASSERT_TRUE(ctx.Ok() && ctx.MakeCurrent()) << ctx.Error();
    CDecorate d;
    d.BuildOutlines(4, 0, false, 0, 50, 0);
    ASSERT_EQ(d.m_outlineCount, 4);
    const platform::Image img = Frame(d, 0.0);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < d.m_outlines[i].GetSize(); k += 5)
            EXPECT_TRUE(LitNear(img, d.m_outlines[i][k].x, d.m_outlines[i][k].y)) << i << " " << k;
    int lit = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The 0.5 takes the middle of the pixel: column 64 stands for x = 64.5 / 128 * 120 -
            // 60 = 0.47.
            const double wx = (x + 0.5) / kSide * 2 * kHalf - kHalf,
                         wy = (y + 0.5) / kSide * 2 * kHalf - kHalf;
            if (std::hypot(wx, wy) < 4.0 && img.Pixel(x, y)[0] > 0) ++lit;
        }
    EXPECT_EQ(lit, 0);

    // Turned by a quarter, each window lands where its neighbour was.
    const platform::Image turned = Frame(d, 3.1415926538 / 2);
    for (int i = 0; i < 4; ++i) {
        const GLPoint& p = d.m_outlines[i][0];
        // A quarter turn takes (x, y) to (-y, x), so the stored point is turned by hand and looked
        // up in the turned frame.
        EXPECT_TRUE(LitNear(turned, -p.y, p.x)) << i;
    }

    // The ring of an internal gear is drawn, and nothing else.
    CDecorate ring;
    // A bore size of 10 is passed as well, yet an internal gear must show just the circle of
    // radius 55.
    ring.BuildOutlines(0, 0, true, 0, 50, 10);
    const platform::Image r = Frame(ring, 0.0);
    EXPECT_TRUE(LitNear(r, 55, 0));
    EXPECT_TRUE(LitNear(r, 0, -55));
    EXPECT_FALSE(LitNear(r, 5, 0));  // no bore
    ctx.Release();
}
