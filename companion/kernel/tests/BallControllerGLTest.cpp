/*
 * Checks on a real off-screen GL context that a ball's rotation is multiplied onto the modelview
 * matrix already in place.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "companion/kernel/BallController.h"
#include "platform/gl/OffscreenContext.h"

namespace {

TEST(ZarnBallControllerGL, IssueGLRotationMultipliesTheCurrentMatrix)
{
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx(32, 32);
    ASSERT_TRUE(ctx.Ok() && ctx.MakeCurrent()) << ctx.Error();
    const CBallController ball(0.6f, unitquaternion(1.5707963267948966f, vector3(0, 0, 1)));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -5);
    ball.IssueGLRotation();
    // Column-major: mv[0] to mv[2] is where x goes; loading instead of multiplying would leave
    // mv[14] at 0.
    GLfloat mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    EXPECT_NEAR(mv[0], 0, 1e-6);  // x axis onto -y
    EXPECT_NEAR(mv[1], -1, 1e-6);
    EXPECT_NEAR(mv[4], 1, 1e-6);
    EXPECT_NEAR(mv[14], -5, 1e-6);  // multiplied onto what was there
}

}  // namespace
