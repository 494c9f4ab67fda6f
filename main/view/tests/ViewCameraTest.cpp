/*
 * Checks the arithmetic of ViewCamera without a GL context. Fitting a box gives the centre and
 * window size, SetProjectionWindow turns that size into visible edges and units per pixel, and
 * SetDepthLimits sets near and far. Picking works back through matrices that a drawn frame would
 * have saved; SaveOrtho fills them in by hand, so it has to run after the window and the depth
 * limits are set. PickPoint also writes the global g_PickRay values, which carry over from one
 * test to the next.
 */
#include "main/view/ViewCamera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tessarin::ViewCamera;

// The fallback cube runs from -50 to 50, so its window is 100 * 1.2 = 120 about the origin. A box
// without extent has no size to fit.
TEST(ViewCamera, PointOrHugeBoxFallsBackToHundredCube)
{
    const GLPoint dir(0, 0, 1, 0);
    for (auto box : {std::pair{GLPoint(3, 3, 3, 0), GLPoint(3, 3, 3, 0)},
                     std::pair{GLPoint(-200000, 0, 0, 0), GLPoint(5, 5, 5, 0)}}) {
        ViewCamera c;
        c.FitSceneExtents(box.first, box.second, dir);
        EXPECT_DOUBLE_EQ(c.m_CenterX, 0);
        EXPECT_DOUBLE_EQ(c.m_CenterY, 0);
        EXPECT_DOUBLE_EQ(c.m_WindowSize, 120);
    }
}

TEST(ViewCamera, PickRayTermOnlyWithDepth)
{
    ViewCamera flat, deep;
    const GLPoint dir(1, 0, 0, 0);  // edge-on
    // The flat box takes its larger side with the 1.2 margin: 20 * 1.2 = 24. With a depth of 100
    // the window below grows to exactly 100, without a margin.
    flat.FitSceneExtents(GLPoint(0, 0, 0, 0), GLPoint(10, 20, 0, 0), dir);
    EXPECT_DOUBLE_EQ(flat.m_WindowSize, 24);
    deep.FitSceneExtents(GLPoint(0, 0, 0, 0), GLPoint(10, 20, 100, 0), dir);
    EXPECT_DOUBLE_EQ(deep.m_WindowSize, 100);
    EXPECT_DOUBLE_EQ(deep.m_CenterX, 5);
    EXPECT_DOUBLE_EQ(deep.m_CenterY, 10);
}

TEST(ViewCamera, ProjectionWindowAndUnitsPerPixel)
{
    ViewCamera c;
    c.m_WindowSize = 100;
    // The window size goes to the shorter side: 100 / 200 pixels = 0.5 units per pixel, so the
    // width shows 400 * 0.5 = 200.
    c.SetProjectionWindow(400, 200);  // wider than high
    EXPECT_DOUBLE_EQ(c.m_Right - c.m_Left, 200);
    EXPECT_DOUBLE_EQ(c.m_Top - c.m_Bottom, 100);
    EXPECT_DOUBLE_EQ(c.m_UnitsPerPixelX, 0.5);
    EXPECT_DOUBLE_EQ(c.m_UnitsPerPixelY, 0.5);
    c.SetProjectionWindow(200, 400);  // narrower than high
    EXPECT_DOUBLE_EQ(c.m_Right - c.m_Left, 100);
    EXPECT_DOUBLE_EQ(c.m_Top - c.m_Bottom, 200);
    ViewCamera z;
    // An area without size counts as 720 x 320, so nothing divides by zero: 100 / 320 = 0.3125
    // units per pixel on both axes.
    z.SetProjectionWindow(0, 0);
    EXPECT_DOUBLE_EQ(z.m_WindowSize, 100);
    EXPECT_DOUBLE_EQ(z.m_UnitsPerPixelY, 100.0 / 320);
    EXPECT_DOUBLE_EQ(z.m_UnitsPerPixelX, (100.0 * 720 / 320) / 720);
}

TEST(ViewCamera, DepthLimits)
{
    ViewCamera c;
    c.FitSceneExtents(GLPoint(-3, -40, -7, 0), GLPoint(5, 6, 2, 0), GLPoint(0, 0, 1, 0));
    c.SetDepthLimits(false);
    EXPECT_DOUBLE_EQ(c.m_Near, 200);
    EXPECT_DOUBLE_EQ(c.m_Far, 200);
    // With true the limits follow the box in z: near is its maximum, 2, and far its minimum, -7,
    // with the sign turned, since the projection takes -m_Far.
    c.SetDepthLimits(true);
    EXPECT_DOUBLE_EQ(c.m_Near, 2);
    EXPECT_DOUBLE_EQ(c.m_Far, 7);
}

void SaveOrtho(ViewCamera& c, int w, int h)
{
    // glOrtho(left, right, bottom, top, near, -far) written out, column-major.
    const double l = c.m_Left, r = c.m_Right, b = c.m_Bottom, t = c.m_Top;
    // With both limits at 50, n is 50 and f is -50, so z is scaled by -2 / -100 = 0.02 and z = 50
    // lands on depth 1.
    const double n = c.m_Near, f = -c.m_Far;
    double p[16] = {2 / (r - l),
                    0,
                    0,
                    0,
                    0,
                    2 / (t - b),
                    0,
                    0,
                    0,
                    0,
                    -2 / (f - n),
                    0,
                    -(r + l) / (r - l),
                    -(t + b) / (t - b),
                    -(f + n) / (f - n),
                    1};
    for (int i = 0; i < 16; ++i) {
        c.m_Projection[i] = p[i];
        c.m_ModelView[i] = i % 5 == 0 ? 1 : 0;
    }
    c.m_Viewport[0] = c.m_Viewport[1] = 0;
    c.m_Viewport[2] = w;
    c.m_Viewport[3] = h;
    // PickPoint refuses until this flag is set.
    c.m_MatricesSaved = true;
}

TEST(ViewCamera, PickPointThroughSavedMatrices)
{
    ViewCamera c;
    c.m_WindowSize = 100;
    c.m_CenterX = 10;
    c.SetProjectionWindow(200, 100);
    c.m_Near = c.m_Far = 50;
    SaveOrtho(c, 200, 100);
    GLPoint p;
    // Pixel (100, 50) is the middle of the viewport and gives the centre, x = 10. Pixel rows count
    // downwards while y counts upwards, so row 0 below gives y = 50.
    ASSERT_TRUE(c.PickPoint(100, 50, true, p));
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    ASSERT_TRUE(c.PickPoint(0, 0, true, p));  // top-left corner
    EXPECT_NEAR(p.x, 10 - 100, 1e-9);
    EXPECT_NEAR(p.y, 50, 1e-9);
    // Reversed depth: window depth 1 is the viewer's end (+z), the ray looks down -z.
    EXPECT_NEAR(g_PickRayNear.z, 50, 1e-9);
    EXPECT_NEAR(g_PickRayFar.z, -50, 1e-9);
    EXPECT_NEAR(g_PickRayDir.z, -1, 1e-12);
}

TEST(ViewCamera, PickPointRefusesBeforeFirstFrameOrSingularMatrices)
{
    ViewCamera c;
    GLPoint p(7, 7, 7, 0);
    // A refused pick must leave both the point and the global ray alone, so both start from known
    // values.
    g_PickRayDir = GLPoint(0, 0, -1, 0);
    EXPECT_FALSE(c.PickPoint(10, 10, true, p));
    for (double& v : c.m_Projection) v = 0;  // singular
    c.m_MatricesSaved = true;
    c.m_Viewport[2] = c.m_Viewport[3] = 100;
    EXPECT_FALSE(c.PickPoint(10, 10, true, p));
    EXPECT_DOUBLE_EQ(p.x, 7);
    EXPECT_DOUBLE_EQ(g_PickRayDir.z, -1);
}

TEST(ViewCamera, BackgroundColoursByMode)
{
    // COLORREF keeps red in the low byte: 0xE99774 is red 0x74, green 0x97, blue 0xE9.
    const COLORREF bot = 0xE99774, top = 0xFEEEBC, tool = 0x8FE7E0;
    auto plain = tessarin::ChooseBackground(bot, top, tool, false, false, false, false);
    EXPECT_FLOAT_EQ(plain.bottom[0], 0x74 / 255.0f);
    EXPECT_FLOAT_EQ(plain.top[2], 0xFE / 255.0f);
    float band[3];
    tessarin::BandColour(plain, 0, band);
    EXPECT_FLOAT_EQ(band[1], 0x97 / 255.0f);
    tessarin::BandColour(plain, 60, band);
    EXPECT_FLOAT_EQ(band[1], 0xEE / 255.0f);
    tessarin::BandColour(plain, 79, band);  // past the top colour: GL clamps later
    EXPECT_GT(band[1], 0xEE / 255.0f);

    auto white = tessarin::ChooseBackground(bot, top, tool, true, true, false, false);
    EXPECT_FLOAT_EQ(white.bottom[0], 1.0f);
    EXPECT_FLOAT_EQ(white.top[1], 1.0f);
    // The first flag alone gives the tool colour at the top and two thirds of it at the bottom;
    // together with the second flag both ends are white.
    auto toolc = tessarin::ChooseBackground(bot, top, tool, true, false, false, false);
    EXPECT_FLOAT_EQ(toolc.top[0], 0xE0 / 255.0f);
    EXPECT_FLOAT_EQ(toolc.bottom[0], 0xE0 / 255.0f * 2 / 3);
    auto fourth = tessarin::ChooseBackground(bot, top, tool, false, false, true, false);
    EXPECT_FLOAT_EQ(fourth.top[0], 0x74 / 255.0f);
    EXPECT_LT(fourth.bottom[2], 0.001f);
    auto depth = tessarin::ChooseBackground(bot, top, tool, false, true, false, true);
    EXPECT_FLOAT_EQ(depth.top[0], 0.0f);
}

}  // namespace
