#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "main/mechanism/3DObject.h"
#include "platform/gl/OffscreenContext.h"

namespace {

// The rotation matrix goes to glMultMatrixf as it stands; GL must then turn
// the object exactly as glRotatef by the negated angle about the same vector,
// and carry local -z onto the axis.
TEST(PlacementGL, MatrixMatchesWhatGLComputes)
{
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx(8, 8);
    ASSERT_TRUE(ctx.Ok()) << ctx.Error();
    glMatrixMode(GL_MODELVIEW);

    C3DObject o;
    o.m_Axis = GLPoint(1, 2, 2, 0);
    bool has = false;
    unitquaternion q = o.AxisRotation(&has);
    ASSERT_TRUE(has);
    glLoadIdentity();
    glMultMatrixf(q.GetRotMatrix().m);
    float ours[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, ours);

    vector3 c = q.v.GetNormalized();
    double angle = 2.0 * std::acos(static_cast<double>(q.w)) * 180.0 / 3.141592653589793;
    glLoadIdentity();
    glRotatef(static_cast<float>(-angle), c.x, c.y, c.z);
    float gl[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, gl);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(ours[i], gl[i], 1e-5) << i;

    // Column 2 of the GL matrix is the image of +z: minus the axis.
    EXPECT_NEAR(-ours[8], 1.0 / 3, 1e-6);
    EXPECT_NEAR(-ours[9], 2.0 / 3, 1e-6);
    EXPECT_NEAR(-ours[10], 2.0 / 3, 1e-6);
}

}  // namespace
