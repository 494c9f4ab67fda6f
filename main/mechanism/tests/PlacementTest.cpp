#include <gtest/gtest.h>

#include <cmath>

#include "main/mechanism/3DObject.h"

namespace {

// GL reads the sixteen floats column by column: element (row r, column c) is m[4c + r].
GLPoint AsGLApplies(const matrix4& m, double x, double y, double z)
{
    const double v[3] = {x, y, z};
    double out[3];
    for (int r = 0; r < 3; ++r) out[r] = m.m[r] * v[0] + m.m[4 + r] * v[1] + m.m[8 + r] * v[2];
    return GLPoint(out[0], out[1], out[2], 0);
}

TEST(Placement, LocalMinusZTurnsOntoTheAxis)
{
    const GLPoint axes[] = {{1, 0, 0, 0},  {0, 1, 0, 0},  {0, 0, 1, 0}, {0.6, 0, 0.8, 0},
                            {1, 2, -2, 0}, {0, 0, -1, 0}, {0, 0, -3, 7}};
    for (GLPoint a : axes) {
        C3DObject o;
        o.m_Axis = a;
        bool has = false;
        matrix4 m = o.AxisRotation(&has).GetRotMatrix();
        GLPoint unit = a;
        unit.Normalize();
        EXPECT_EQ(has, !(unit.x == 0 && unit.y == 0 && unit.z == -1)) << a.x << a.y << a.z;
        EXPECT_NEAR(o.m_Axis.Length(), 1.0, 1e-12);  // normalised in place
        GLPoint got = AsGLApplies(m, 0, 0, -1);
        EXPECT_NEAR(got.x, unit.x, 1e-6) << a.x << a.y << a.z;
        EXPECT_NEAR(got.y, unit.y, 1e-6);
        EXPECT_NEAR(got.z, unit.z, 1e-6);
    }
}

TEST(Placement, SpinTurnsAboutMinusZ)
{
    C3DObject o;
    o.m_Angle = 0.25;
    o.m_AngleOffset = 0.25;
    matrix4 m = o.SpinRotation().GetRotMatrix();
    // Turning about -z by +0.5 as GL applies it turns x towards +y.
    GLPoint got = AsGLApplies(m, 1, 0, 0);
    EXPECT_NEAR(got.x, std::cos(0.5), 1e-6);
    EXPECT_NEAR(got.y, std::sin(0.5), 1e-6);
}

}  // namespace
