// The Celtic preview drawn off screen: the square's knot lit in the cord and
// active materials, the busy pie, a window without size or group, a cord's
// trailing points, the zoom limits and the home view.
#include "companion/dialogs/CelticDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "companion/document/CadGroup.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/generators/Pocket.h"
#include "platform/gl/OffscreenContext.h"
#include "platform/ui/ControlMessages.h"

namespace {

// Fills a pocket engine with a real knot, or sets its cord surfaces by hand, has the preview paint
// them into an off-screen buffer, and judges the result by counting and comparing pixels. The
// display reads the engine through a pointer, so both live in the fixture along with the GL
// context. Frames depend on each other: changed cords or a new active cord show only after refresh
// is set, so the order of flag and frame matters in each test. Mouse handlers are called directly
// with points.
constexpr int kSide = 160;

class ZarnCelticPreview : public zarn_test::PolygonDocument {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        PolygonDocument::SetUp();
        // A fatal failure here makes gtest skip the test body, so no frame is drawn without a
        // current context.
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        m_display.engine = &m_pocket;
    }
    void TearDown() override
    {
        // The GL objects go while the context still exists; it is a member, destroyed only after
        // TearDown.
        m_display.ReleaseGL();
        PolygonDocument::TearDown();
    }
    void FillSquare()
    {
        m_group = Group({Square(0, 0, 100)});
        m_pocket.cordSettings.density = 4;
        m_pocket.cordSettings.widths.assign(10, 0.3);
        m_pocket.cordSettings.profiles.assign(10, 2);
        m_pocket.Fill(m_group, 25, 1);
        // A fatal assertion leaves only this helper: after a wrong count the calling test still
        // runs on, with the failure recorded.
        ASSERT_EQ(m_pocket.cordSurfaces.size(), 5u);
    }
    // Whatever size is painted, the full 160 by 160 buffer is read back in three channels. That
    // gives two frames the same length, which Differing relies on.
    platform::Image Frame(int w = kSide, int h = kSide)
    {
        m_display.Paint(w, h);
        glFinish();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    }
    // One non-zero channel is enough to count a pixel, so the count only means something on a
    // black background.
    static int Lit(const platform::Image& img)
    {
        int n = 0;
        for (size_t i = 0; i < img.pixels.size(); i += 3)
            if (img.pixels[i] || img.pixels[i + 1] || img.pixels[i + 2]) ++n;
        return n;
    }
    // Walks the first image and reads the second at the same offsets: the second must be at least
    // as large.
    static int Differing(const platform::Image& a, const platform::Image& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.pixels.size(); i += 3)
            if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
                a.pixels[i + 2] != b.pixels[i + 2])
                ++n;
        return n;
    }

    // Declared before the engine and the display, so it is destroyed after them.
    platform::OffscreenContext m_ctx{kSide, kSide};
    CPocket m_pocket;
    CCelticDisplay m_display;
    VCadGroup* m_group = nullptr;
};

TEST_F(ZarnCelticPreview, SquareKnotIsLitWithTheActiveCordInItsOwnMaterial)
{
    FillSquare();
    m_display.activeCord = -1;
    const platform::Image plain = Frame();
    EXPECT_GT(Lit(plain), kSide * kSide / 10) << "the cords cover the square";
    // The corner pixel lies outside the 100 mm square's knot.
    EXPECT_EQ(plain.Pixel(1, 1)[0], 0);

    m_display.activeCord = 1;
    const platform::Image unchanged = Frame();
    EXPECT_EQ(Differing(plain, unchanged), 0) << "the list is replayed until a refresh";
    m_display.refresh = true;
    const platform::Image active = Frame();
    const int changed = Differing(plain, active);
    EXPECT_GT(changed, 50) << "cord 2 in the active material";
    EXPECT_LT(changed, Lit(plain)) << "only that cord";

    // A single cord is never drawn as the active one.
    m_pocket.cordSurfaces.resize(1);
    m_display.activeCord = -1;
    m_display.refresh = true;
    const platform::Image one = Frame();
    m_display.activeCord = 0;
    // Without this second refresh the previous list would be replayed, and two equal frames would
    // prove nothing.
    m_display.refresh = true;
    EXPECT_EQ(Differing(one, Frame()), 0);
}

TEST_F(ZarnCelticPreview, BusyPieGrowsTenDegreesATickWithoutTheEngine)
{
    m_display.busyCounter = 9;  // a quarter turn, clockwise from the top
    platform::Image img = Frame();
    // With c = 80 and r = 26 the first probe is pixel (106, 54), up and to the right of the
    // centre, inside the 90 degrees that nine ticks sweep.
    const int c = kSide / 2, r = kSide / 6;
    // Rows of the image run top-down: up is a smaller row.
    EXPECT_GT(img.Pixel(c + r, c - r)[0], 0) << "45 degrees";
    EXPECT_EQ(img.Pixel(c - r, c - r)[0], 0) << "135 degrees";
    EXPECT_EQ(img.Pixel(c - r, c + r)[0], 0) << "225 degrees";
    m_display.busyCounter = 37;
    EXPECT_EQ(Lit(Frame()), 0) << "an empty sweep after the full turn";
    // 36 ticks make 360 degrees, the last sweep that is still drawn; 37 would be 370.
    m_display.busyCounter = 36;
    EXPECT_GT(Lit(Frame()), 0);
}

TEST_F(ZarnCelticPreview, NoSizeNoGroupAndTrailingPointsDrawNothing)
{
    // No group yet: framed on the window, nothing drawn.
    m_pocket.cordSurfaces = {{GLPoint(0, 0), GLPoint(1, 0), GLPoint(1, 1), GLPoint(0, 1)}};
    EXPECT_EQ(Lit(Frame()), 0);
    EXPECT_EQ(m_display.FrameBox().max.x, kSide);
    EXPECT_EQ(m_display.FrameBox().max.y, kSide);

    // A window without width stops before the viewport.
    FillSquare();
    // An odd viewport serves as a marker: had Paint set its own, the width read back below would
    // no longer be 7.
    glViewport(0, 0, 7, 9);
    m_display.Paint(0, kSide);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 7);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(m_display.FrameBox().max.x, 0.0);

    // One quad over the left half, then three points over the right half.
    const double lo = -50, hi = 150, mid = 50;
    // The 0 to 100 square has its middle at 50, so the quad ends there. Seven points leave three
    // over, one short of a second quad.
    m_pocket.cordSurfaces = {{GLPoint(lo, lo, 0, 0), GLPoint(mid, lo, 0, 0), GLPoint(mid, hi, 0, 0),
                              GLPoint(lo, hi, 0, 0), GLPoint(mid, lo, 0, 0), GLPoint(hi, lo, 0, 0),
                              GLPoint(hi, hi, 0, 0)}};
    m_display.refresh = true;
    const platform::Image img = Frame();
    EXPECT_GT(img.Pixel(kSide / 4, kSide / 2)[1], 0) << "the quad";
    EXPECT_EQ(img.Pixel(3 * kSide / 4, kSide / 2)[1], 0) << "no part quad";
}

TEST_F(ZarnCelticPreview, ZoomLimitsAndTheHomeView)
{
    FillSquare();
    const platform::Image home = Frame();
    // Far more notches than the range needs, so the zoom has to stop at its limit, first the lower
    // and then the upper.
    for (int i = 0; i < 1000; ++i) m_display.OnMouseWheel(-120);
    EXPECT_DOUBLE_EQ(m_display.zoom, CCelticDisplay::kWheelZoomMin);
    for (int i = 0; i < 1000; ++i) m_display.OnMouseWheel(120);
    EXPECT_DOUBLE_EQ(m_display.zoom, CCelticDisplay::kZoomMax);
    m_display.OnLButtonDown(MK_SHIFT, CPoint(10, 10));
    m_display.OnMouseMove(CPoint(10, 5000));
    EXPECT_DOUBLE_EQ(m_display.zoom, CCelticDisplay::kDragZoomMin) << "the drag goes lower";
    // Still the same drag, as the button has not been released: it must come back from the lower
    // limit to the upper.
    m_display.OnMouseMove(CPoint(10, -5000));
    EXPECT_DOUBLE_EQ(m_display.zoom, CCelticDisplay::kZoomMax);
    m_display.OnLButtonUp(CPoint(10, -5000));
    // From the upper limit, one notch down and a drag of 940 pixels must land on 0.5, which pins
    // the step of both the wheel and the drag.
    m_display.OnMouseWheel(-120);
    m_display.OnLButtonDown(MK_SHIFT, CPoint(10, 10));
    m_display.OnMouseMove(CPoint(10, 950));
    m_display.OnLButtonUp(CPoint(10, 950));
    EXPECT_NEAR(m_display.zoom, 0.5, 1e-9);

    // Rotate, pan and zoom; a double click brings back the first frame exactly.
    Frame();
    m_display.OnLButtonDown(MK_CONTROL | MK_SHIFT, CPoint(80, 80));
    m_display.OnMouseMove(CPoint(110, 60));
    m_display.OnLButtonUp(CPoint(110, 60));
    m_display.OnLButtonDown(MK_CONTROL, CPoint(80, 80));
    m_display.OnMouseMove(CPoint(95, 90));
    m_display.OnLButtonUp(CPoint(95, 90));
    EXPECT_NE(m_display.pan[0], 0.0);
    EXPECT_GT(Differing(home, Frame()), 100);
    m_display.OnLButtonDblClk();
    EXPECT_EQ(Differing(home, Frame()), 0);
}

}  // namespace
