/*
 * Draws the marks of one filed contour into an offscreen framebuffer and checks single pixels for
 * their colours. The drawing code gets its quadric and its scale through the global PlumoServices,
 * which the test fills in first and resets at the end.
 */
#include "companion/document/ContourNode.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/gl/OffscreenContext.h"

#include <GL/glu.h>

namespace {

constexpr int kSide = 64;
GLUquadric* g_quadric = nullptr;

TEST(ZarnContourNodeGL, DrawsTheCachedEntriesAsDisks)
{
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx(kSide, kSide);
    ASSERT_TRUE(ctx.Ok() && ctx.MakeCurrent()) << ctx.Error();
    g_quadric = gluNewQuadric();
    GetPlumoServices().Quadric = [] { return g_quadric; };
    GetPlumoServices().UnitsPerPixel = [] { return 0.1; };

    CDrawing d;
    d.ClearSearchDatabases();
    VCadContour* c = zarn_test::Line(-2, 0, 2, 0);  // start left, end right, centre between
    d.AddContour(c, false);
    glViewport(0, 0, kSide, kSide);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Eight units over 64 pixels is 8 pixels per unit, so x = -2, 0 and 2 land on columns 16, 32
    // and 48, the ones read below.
    glOrtho(-4, 4, -4, 4, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Blue has neither red nor green, so a mark drawn in the caller's colour would fail the
    // comparisons.
    glColor4d(0, 0, 1, 1);
    d.m_ContourNode.Draw(c);
    glFinish();
    const platform::Image img = platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    const unsigned char* start = img.Pixel(kSide / 4, kSide / 2);
    const unsigned char* end = img.Pixel(kSide * 3 / 4, kSide / 2);
    const unsigned char* centre = img.Pixel(kSide / 2, kSide / 2);
    EXPECT_GT(start[1], start[0]) << "start in green";
    EXPECT_GT(end[0], end[1]) << "end in red";
    EXPECT_GT(centre[1], centre[0]) << "centre in green";
    EXPECT_EQ(img.Pixel(kSide / 2, kSide / 8)[1], 0) << "disks of 10 to 12 pixels only";
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[2], 1.0f) << "the caller's colour comes back";

    // The services are reset before the quadric is deleted, so no callback is left that returns a
    // freed pointer.
    GetPlumoServices() = PlumoServices{};
    gluDeleteQuadric(g_quadric);
}

}  // namespace
