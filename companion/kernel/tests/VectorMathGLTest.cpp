#include <gtest/gtest.h>

#include <cstdlib>

#include "companion/kernel/VectorMath.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kSide = 64;

// The rotation matrices go to GL unchanged: what GL does with them is the real check.
TEST(ZarnVectorMathGL, QuarterTurnAboutZTakesXOntoMinusY)
{
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx(kSide, kSide);
    ASSERT_TRUE(ctx.Ok() && ctx.MakeCurrent()) << ctx.Error();

    const unitquaternion q(1.5707963267948966f, vector3(0, 0, 1));
    const matrix4 m = q.GetRotMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(m.m);

    GLfloat mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    EXPECT_NEAR(mv[0], 0, 1e-6);  // column 0 is the image of x
    EXPECT_NEAR(mv[1], -1, 1e-6);
    EXPECT_NEAR(mv[2], 0, 1e-6);

    // A square drawn on +x lands below the centre.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glVertex2f(0.4f, -0.1f);
    glVertex2f(0.6f, -0.1f);
    glVertex2f(0.6f, 0.1f);
    glVertex2f(0.4f, 0.1f);
    glEnd();
    glFinish();
    const platform::Image img = platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    EXPECT_EQ(img.Pixel(kSide / 2, kSide * 3 / 4)[0], 255);  // rows top-down: -y is low
    EXPECT_EQ(img.Pixel(kSide * 3 / 4, kSide / 2)[0], 0);
    EXPECT_EQ(img.Pixel(kSide / 2, kSide / 4)[0], 0);
}

}  // namespace
