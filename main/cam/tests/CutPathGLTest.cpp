/*
 * Draws small cut paths into a 64 x 64 off-screen GL buffer and checks the segment colours by
 * reading single pixels back. The fixture's projection makes one unit one pixel, so path
 * coordinates double as pixel coordinates. One test relies on the default colours, the other
 * supplies its own through the global services.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/cam/CamServices.h"
#include "main/cam/CutPath.h"
#include "platform/gl/OffscreenContext.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

class CutPathDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ASSERT_TRUE(ctx.Ok()) << ctx.Error();
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 0, 64, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The services are global: colours installed by one test would otherwise still apply in the
    // next.
    void TearDown() override { GetCamServices() = CamServices(); }
    // The pixel at GL coordinates (x, y).
    Rgb At(int x, int y)
    {
        const platform::Image img = platform::ReadFramebuffer(0, 0, 64, 64, 3);
        // Image rows count from the top and GL rows from the bottom, so GL row 10 is image row 53.
        const BYTE* p = img.Pixel(x, 63 - y);
        return {p[0], p[1], p[2]};
    }
    platform::OffscreenContext ctx{64, 64};
};

// A rapid, a plunge, a feed and a move of an unknown kind, each one segment.
void Sample(CCutPath& p)
{
    // The .5 puts each line on pixel centres: y 10.5 lights row 10 rather than the border between
    // two rows.
    p.m_Points.Add({1, GLPoint(4.5, 10.5, 0, 0), GLPoint()});
    p.m_Points.Add({1, GLPoint(60.5, 10.5, 0, 0), GLPoint()});
    p.m_Points.Add({0, GLPoint(60.5, 30.5, 0, 0), GLPoint()});
    p.m_Points.Add({2, GLPoint(4.5, 30.5, 0, 0), GLPoint()});
    p.m_Points.Add({7, GLPoint(4.5, 50.5, 0, 0), GLPoint()});
}

TEST_F(CutPathDraw, SegmentsTakeTheColourOfTheirEndPointsKind)
{
    CCutPath p;
    Sample(p);
    p.Draw();
    EXPECT_EQ(At(32, 10), (Rgb{255, 0, 0})) << "rapid";
    EXPECT_EQ(At(60, 20), (Rgb{255, 255, 0})) << "plunge";
    EXPECT_EQ(At(32, 30), (Rgb{0, 255, 0})) << "feed";
    EXPECT_EQ(At(4, 40), (Rgb{0, 255, 0})) << "an unknown kind keeps the colour";
    // Halfway between the rapid and the feed nothing is drawn, so the clear colour remains.
    EXPECT_EQ(At(32, 20), (Rgb{0, 0, 0}));
}

TEST_F(CutPathDraw, TheViewsColoursAndNothingWithoutPoints)
{
    CCutPath none;
    none.Draw();
    EXPECT_EQ(At(32, 10), (Rgb{0, 0, 0}));
    GetCamServices().PathColors = [](COLORREF& plunge, COLORREF& rapid, COLORREF& feed) {
        plunge = RGB(10, 20, 30);
        rapid = RGB(200, 100, 50);
        feed = RGB(0, 0, 255);
    };
    CCutPath p;
    Sample(p);
    p.Draw();
    EXPECT_EQ(At(32, 10), (Rgb{200, 100, 50}));
    EXPECT_EQ(At(60, 20), (Rgb{10, 20, 30}));
    EXPECT_EQ(At(32, 30), (Rgb{0, 0, 255}));
}

}  // namespace
