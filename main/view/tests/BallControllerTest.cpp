/*
 * Checks the arcball by feeding it window points and reading back the quaternion. All tests but
 * the clamping one start from MakeBall with radius 0.6 and no turn; in its 200 x 200 window pixel
 * 100 is the centre and 10 pixels make 0.1.
 */
#include "main/view/BallController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CBallController MakeBall(int w = 200, int h = 200)
{
    CBallController b(0.6f, unitquaternion());
    b.SetWindowSize(w, h);
    return b;
}

TEST(BallController, RadiusIsClamped)
{
    EXPECT_FLOAT_EQ(CBallController(0.05f, unitquaternion()).Radius(), 0.1f);
    EXPECT_FLOAT_EQ(CBallController(2.0f, unitquaternion()).Radius(), 1.0f);
}

TEST(BallController, ProjectionInsideAndOutsideTheBall)
{
    CBallController b = MakeBall();
    vector3 c = b.Project(0, 0);
    EXPECT_FLOAT_EQ(c.z, 0.6f);
    vector3 e = b.Project(1, 0);
    // A point beyond the radius lands at 0.55, a little inside the rim of 0.6, with z = 0.
    EXPECT_NEAR(e.x, 0.55f, 1e-6);
    EXPECT_EQ(e.z, 0.0f);
}

TEST(BallController, SmallDragToTheRightTurnsAboutPlusY)
{
    CBallController b = MakeBall();
    b.MouseDown(CPoint(90, 100));   // nx = -0.1
    b.MouseMove(CPoint(110, 100));  // nx = 0.1
    const unitquaternion& q = b.m_CurrentRotation;
    // w is the cosine between the two ball points, 0.34 / 0.36 = 0.9444 or 19.19 degrees. The turn
    // is twice that, 38.38.
    EXPECT_NEAR(q.w, 0.94444, 1e-4);
    EXPECT_NEAR(q.v.x, 0.0, 1e-6);
    EXPECT_NEAR(q.v.y, -0.32867, 1e-4);
    EXPECT_NEAR(2 * std::acos(q.w) * 180 / 3.1415926538, 38.38, 0.01);
    // GL reads the transpose: the point on +Z goes towards +X.
    matrix4 m = q.GetRotMatrix();
    EXPECT_GT(m.m[8], 0.5f);
}

TEST(BallController, NoChangeWithoutMotionOrDrag)
{
    CBallController b = MakeBall();
    b.MouseMove(CPoint(10, 10));
    b.MouseDown(CPoint(50, 60));
    b.MouseMove(CPoint(50, 60));
    // The release point differs from the pressed one and still must not turn the ball.
    b.MouseUp(CPoint(0, 0));
    b.MouseMove(CPoint(150, 160));
    EXPECT_FLOAT_EQ(b.m_CurrentRotation.w, 1.0f);
    EXPECT_FLOAT_EQ(b.m_CurrentRotation.v.Length(), 0.0f);
}

TEST(BallController, MinimisedWindowIgnoresDragsAndStaysFinite)
{
    CBallController b = MakeBall(0, 300);
    b.MouseDown(CPoint(5, 5));
    b.MouseMove(CPoint(40, 40));
    b.SetWindowSize(200, 0);
    b.MouseDown(CPoint(5, 5));
    b.MouseMove(CPoint(40, 40));
    EXPECT_FALSE(b.IsDragging());
    EXPECT_FLOAT_EQ(b.m_CurrentRotation.w, 1.0f);
    // Back at a usable size the same ball must turn again, with no NaN left from the empty
    // windows.
    b.SetWindowSize(200, 200);
    b.MouseDown(CPoint(90, 100));
    b.MouseMove(CPoint(120, 80));
    EXPECT_TRUE(std::isfinite(b.m_CurrentRotation.w));
    EXPECT_LT(b.m_CurrentRotation.w, 1.0f);
}

}  // namespace
