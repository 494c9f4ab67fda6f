/*
 * Checks vector, quaternion and matrix arithmetic against values worked out by hand. Two helpers
 * compare whole matrices and quaternions within kEps, while small-integer results and returned
 * lengths are compared exactly. The rotation tests build unitquaternion values from an angle and
 * an axis, then pin the sign and order conventions that the product and GetRotMatrix must keep.
 * The last test reads global instance counters, so it works with differences from a starting
 * count.
 */
#include "companion/kernel/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kHalfPi = 1.5707963267948966f;
constexpr float kEps = 1e-6f;

void ExpectMatrix(const matrix4& m, const float (&want)[16], const char* what)
{
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(m.m[k], want[k], kEps) << what << " element " << k;
}

void ExpectQuat(const quaternion& q, float s, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(q.s, s, kEps) << what;
    EXPECT_NEAR(q.v.x, x, kEps) << what;
    EXPECT_NEAR(q.v.y, y, kEps) << what;
    EXPECT_NEAR(q.v.z, z, kEps) << what;
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(ZarnVectorMath, Vector3Operations)
{
    // By hand, the dot product is 4 + 10 + 18 = 32 and the cross product is (12 - 15, 12 - 6, 5 -
    // 8) = (-3, 6, -3).
    const vector3 a(1, 2, 3), b(4, 5, 6);
    const vector3 sum = a + b, diff = b - a, neg = -a, s1 = 2.0f * a, s2 = a * 2.0f;
    const vector3 cr = Cross(a, b);
    EXPECT_EQ(sum.x, 5);
    EXPECT_EQ(diff.z, 3);
    EXPECT_EQ(neg.y, -2);
    EXPECT_EQ(s1.z, 6);
    EXPECT_EQ(s2.x, 2);
    EXPECT_EQ(Dot(a, b), 32);
    EXPECT_EQ(cr.x, -3);
    EXPECT_EQ(cr.y, 6);
    EXPECT_EQ(cr.z, -3);
    EXPECT_EQ(a.LengthSquared(), 14);
    vector3 c(0, 3, 4);
    // Normalize returns the length from before the scaling: (0, 3, 4) gives 5 and leaves y at 3/5.
    EXPECT_EQ(c.Normalize(), 5);
    EXPECT_FLOAT_EQ(c.y, 0.6f);
    EXPECT_FLOAT_EQ(vector3(0, 0, 7).GetNormalized().z, 1);
    vector3 d(4, 8, 2);
    d /= 2;
    EXPECT_EQ(d.y, 4);
    // Conversions round to float one way and widen the other; w is dropped.
    const vector3 fromPoint(GLPoint(0.1, 2, 3, 9));
    EXPECT_EQ(fromPoint.x, 0.1f);
    const GLPoint back(fromPoint);
    EXPECT_EQ(back.x, static_cast<double>(0.1f));
    EXPECT_EQ(back.w, 0);
}

// Pins the tolerance between two sizes: components of 1e-8 count as zero and take the fallback,
// while a single component of 1e-6 is enough to keep the vector.
TEST(ZarnVectorMath, DefaultIfZeroUsesTheFloatTolerance)
{
    const vector3 fallback(0, 0, 1);
    vector3 tiny(1e-8f, 0, -1e-8f);
    tiny.DefaultIfZero(fallback);
    EXPECT_EQ(tiny.z, 1);
    vector3 small(1e-6f, 0, 0);
    small.DefaultIfZero(fallback);
    EXPECT_EQ(small.x, 1e-6f);
    EXPECT_EQ(small.z, 0);
}

TEST(ZarnVectorMath, RotMatrixElementOrder)
{
    const unitquaternion zQuarter(kHalfPi, vector3(0, 0, 1));
    // The quaternion holds the half angle, so a quarter turn puts the cosine and sine of pi/4 in s
    // and v.z.
    ExpectQuat(zQuarter, std::cos(kHalfPi / 2), 0, 0, std::sin(kHalfPi / 2), "pi/2 about z");
    // Element 1 is -1 and element 4 is +1: glMultMatrixf takes x onto -y.
    const float zWant[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(zQuarter.GetRotMatrix(), zWant, "unit matrix");
    // The qualified call bypasses virtual dispatch, so the base formula is tested on the same
    // rotation as the override.
    ExpectMatrix(zQuarter.quaternion::GetRotMatrix(), zWant, "general matrix");
    const float xWant[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    ExpectMatrix(unitquaternion(kHalfPi, vector3(1, 0, 0)).GetRotMatrix(), xWant, "about x");
    ExpectMatrix(unitquaternion().GetRotMatrix(), kIdentity, "identity");
    // The general form undoes any scale of the quaternion; zero gives the identity.
    ExpectMatrix(quaternion(3 * zQuarter.s, 0, 0, 3 * zQuarter.v.z).GetRotMatrix(), zWant,
                 "scaled");
    ExpectMatrix(quaternion(0, 0, 0, 0).GetRotMatrix(), kIdentity, "zero quaternion");
    // The virtual slot picks the override through a base reference.
    const quaternion& base = zQuarter;
    ExpectMatrix(base.GetRotMatrix(), zWant, "through the base");
    matrix4 m = zQuarter.GetRotMatrix();
    // The first index of At moves by one element and the second by four; comparing addresses shows
    // this whatever the contents.
    EXPECT_EQ(&m.At(1, 0), &m.m[1]);
    EXPECT_EQ(&m.At(0, 1), &m.m[4]);
    m.SetIdentity();
    ExpectMatrix(m, kIdentity, "SetIdentity");
}

TEST(ZarnVectorMath, AxisIsNormalisedAndProductsCompose)
{
    ExpectQuat(unitquaternion(0.7f, vector3(0, 0, 5)), std::cos(0.35f), 0, 0, std::sin(0.35f),
               "long axis");
    const unitquaternion r(0.9f, vector3(1, 2, 3));
    const unitquaternion back(-0.9f, vector3(1, 2, 3));
    ExpectQuat(r * back, 1, 0, 0, 0, "rotation and its inverse");
    quaternion inPlace = r;
    inPlace *= back;
    ExpectQuat(inPlace, 1, 0, 0, 0, "in place");

    const unitquaternion ax(kHalfPi, vector3(1, 0, 0)), az(kHalfPi, vector3(0, 0, 1));
    const quaternion xz = ax * az, zx = az * ax;
    // Both half-angle factors are sqrt(1/2), so each term is 0.5 in size. The y part comes from
    // the cross product, where x cross z is -y, so swapping the factors flips that sign alone.
    ExpectQuat(xz, 0.5f, 0.5f, -0.5f, 0.5f, "x then z");
    ExpectQuat(zx, 0.5f, 0.5f, 0.5f, 0.5f, "z then x");
    // The in-place product saves the scalar before overwriting it.
    quaternion q = ax;
    q *= az;
    ExpectQuat(q, xz.s, xz.v.x, xz.v.y, xz.v.z, "in place matches");

    const unitquaternion fromPlain(quaternion(2, 0, 0, 0));
    ExpectQuat(fromPlain, 1, 0, 0, 0, "normalised copy");
    quaternion n(0, 3, 0, 4);
    EXPECT_EQ(n.NormSquared(), 25);
    EXPECT_EQ(n.Normalize(), 5);
    ExpectQuat(n, 0, 0.6f, 0, 0.8f, "Normalize");
    n.Scalar() = 2;
    n.Z() = 1;
    EXPECT_EQ(n.s, 2);
    EXPECT_EQ(fromPlain.X(), 0);
}

TEST(ZarnVectorMath, DegToRadFAndInstanceCounts)
{
    EXPECT_EQ(DegToRadF(180.0f), 3.1415927f);
    const int v0 = g_nVector3Count, q0 = g_nQuaternionCount, m0 = g_nMatrix4Count;
    {
        // The axis is a temporary that is gone when its statement ends, so it drops out of the
        // counts below; q and copy remain.
        const unitquaternion q(1.0f, vector3(0, 1, 0));
        const matrix4 m = q.GetRotMatrix();
        const quaternion copy = q;
        EXPECT_EQ(g_nQuaternionCount, q0 + 2);
        EXPECT_EQ(g_nVector3Count, v0 + 2);  // each quaternion counts its vector part
        EXPECT_EQ(g_nMatrix4Count, m0 + 1);
    }
    EXPECT_EQ(g_nVector3Count, v0);
    EXPECT_EQ(g_nQuaternionCount, q0);
    EXPECT_EQ(g_nMatrix4Count, m0);
}

}  // namespace
