/*
 * Pins down the numeric conventions of the geometry types by checking small cases worked out by
 * hand: what degenerate vectors fall back to, which constructors normalise, and how matrix
 * elements are laid out and multiplied. Element positions matter as much as values here, since
 * code that reads m[] directly depends on them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "main/geometry/VectorMath.h"

namespace {

TEST(Vector3, BasicsAndFallbacks)
{
    vector3 a(3, 4, 0);
    EXPECT_FLOAT_EQ(a.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(a.x, 0.6f);
    vector3 b = Bisect(vector3(1, 0, 0), vector3(-1, 0, 0));
    EXPECT_TRUE(b == g_vZAxis);
    vector3 c = Bisect(vector3(1, 0, 0), vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(c.x, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(c.y, std::sqrt(0.5f));

    vector3 out(7, 7, 7);
    // Three points on one line span no plane, so the call reports false and must leave the
    // caller's vector as it was.
    EXPECT_FALSE(TriangleNormal(vector3(0, 0, 0), vector3(1, 0, 0), vector3(2, 0, 0), out));
    EXPECT_TRUE(out == vector3(7, 7, 7));
    EXPECT_TRUE(TriangleNormal(vector3(0, 1, 0), vector3(0, 0, 0), vector3(1, 0, 0), out));
    EXPECT_TRUE(out == vector3(0, 0, 1));  // (p2 - p1) x (p0 - p1)

    // The two lengths bracket the zero threshold: 1e-8 is replaced by the default, 1e-6 is kept.
    vector3 z(0, 1e-8f, 0);
    z.DefaultIfZero(g_vYAxis);
    EXPECT_TRUE(z == g_vYAxis);
    vector3 nz(0, 1e-6f, 0);
    nz.DefaultIfZero(g_vXAxis);
    EXPECT_FLOAT_EQ(nz.y, 1e-6f);
    EXPECT_TRUE(GLPoint(vector3(1.5f, 2, 3)).z == 3.0 && GLPoint(vector3(1, 2, 3)).w == 0.0);
}

TEST(Quaternion, AngleAxisAndMatrices)
{
    // The axis has length 2 on purpose: the constructor must scale it to 1, giving w = cos(45°)
    // and z = sin(45°).
    unitquaternion q(static_cast<float>(M_PI / 2), vector3(0, 0, 2));
    EXPECT_NEAR(q.w, std::sqrt(0.5), 1e-7);
    EXPECT_NEAR(q.v.z, std::sqrt(0.5), 1e-7);
    EXPECT_EQ(q.v.x, 0.0f);
    EXPECT_EQ(q.v.y, 0.0f);
    matrix4 m = q.GetRotMatrix();
    EXPECT_NEAR(m.m[0], 0, 1e-6);
    // Rows come first in m[]: -1 at row 0, column 1 is a counter-clockwise quarter turn.
    EXPECT_NEAR(m.m[1], -1, 1e-6);
    EXPECT_NEAR(m.m[4], 1, 1e-6);
    EXPECT_NEAR(m.m[5], 0, 1e-6);
    EXPECT_EQ(m.m[10], 1.0f);
    EXPECT_EQ(m.m[15], 1.0f);

    matrix4 id = quaternion(0, 0, 0, 0).GetRotMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(id.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    quaternion half(0, 2, 0, 0);
    matrix4 h = half.GetRotMatrix();
    const float want[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(h.m[i], want[i]) << i;
    // The unit formula on the same values skips the division by the norm.
    unitquaternion raw;
    raw.w = 0;
    raw.v = vector3(2, 0, 0);
    matrix4 u = raw.GetRotMatrix();
    // 1 - 2 * (2 * 2) = -7.
    EXPECT_EQ(u.m[5], -7.0f);
    EXPECT_EQ(u.m[10], -7.0f);
    // Only the conversion from a plain quaternion normalises.
    unitquaternion n(quaternion(0, 2, 0, 0));
    EXPECT_EQ(n.v.x, 1.0f);
}

TEST(Quaternion, ProductsCompose)
{
    // Turns about one axis add up, so 0.3 and 0.5 must equal a single turn of 0.8.
    unitquaternion a(0.3f, vector3(1, 2, 3));
    unitquaternion b(0.5f, vector3(1, 2, 3));
    quaternion ab = a * b;
    unitquaternion c(0.8f, vector3(1, 2, 3));
    EXPECT_NEAR(ab.w, c.w, 1e-6);
    EXPECT_NEAR(ab.v.x, c.v.x, 1e-6);
    quaternion inPlace = a;
    inPlace *= b;
    EXPECT_TRUE(inPlace == ab);
    quaternion back = ab / b;
    EXPECT_NEAR(back.w, a.w, 1e-6);
    EXPECT_NEAR(back.v.z, a.v.z, 1e-6);
    quaternion q(2, 0, 0, 0);
    EXPECT_FLOAT_EQ(q.Normalize(), 2.0f);
    EXPECT_EQ(q.w, 1.0f);
}

TEST(Matrix4, ConstructionAndProduct)
{
    float a[16];
    for (int i = 0; i < 16; ++i) a[i] = static_cast<float>(i);
    // Mode 1 transposes the array and mode 2 copies it, so t.m[1] is a[4].
    matrix4 t(a, 1), c(a, 2);
    EXPECT_EQ(t.m[1], 4.0f);
    EXPECT_EQ(t.m[4], 1.0f);
    EXPECT_EQ(c.m[1], 1.0f);
    EXPECT_EQ(t.At(1, 0), 4.0f);
    matrix4 id;
    id.SetIdentity();
    matrix4 l = id * c, r = c * id;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(l.m[i], c.m[i]);
        EXPECT_EQ(r.m[i], c.m[i]);
    }
    // out[4i+j] = sum b[4i+k] * a[4k+j]: the right operand's rows lead.
    matrix4 p = t * c;
    // Element 6 is row 1, column 2: 4*8 + 5*9 + 6*10 + 7*11 = 214.
    float want = 0;
    for (int k = 0; k < 4; ++k) want += c.m[4 + k] * t.m[4 * k + 2];
    EXPECT_EQ(p.m[6], want);
}

}  // namespace
