/*
 * Supplies vector length, quaternion products and the conversion of a unit quaternion to a
 * rotation matrix. GetRotMatrix does not normalise, so its result is a rotation only while s and v
 * have unit length; both unitquaternion constructors here establish that for a non-zero axis or
 * input.
 */
#include "older/engine/VectorMath.h"

#include <cmath>

float vector3::Length() const
{
    return std::sqrt(Dot(*this, *this));
}

float vector3::Normalize()
{
    const float len = Length();
    if (len > 0.0f) {
        x /= len;
        y /= len;
        z /= len;
    }
    return len;
}

float quaternion::Norm() const
{
    return std::sqrt(s * s + Dot(v, v));
}

quaternion operator*(const quaternion& a, const quaternion& b)
{
    return quaternion(a.s * b.s - Dot(a.v, b.v), a.s * b.v + b.s * a.v + Cross(a.v, b.v));
}

unitquaternion::unitquaternion(float angle, const vector3& axis)
{
    vector3 unit = axis;
    unit.Normalize();
    // The half angle is needed because the matrix terms are products of two components: 90 degrees
    // about z gives s = v.z = 0.7071, and At(1, 0) = 2 * 0.5 = 1 carries x onto y.
    s = std::cos(angle / 2.0f);
    v = std::sin(angle / 2.0f) * unit;
}

unitquaternion::unitquaternion(const quaternion& q) : quaternion(q)
{
    const float n = Norm();
    if (n > 0.0f) {
        s /= n;
        v = (1.0f / n) * v;
    } else {
        s = 1.0f;
        v = vector3();
    }
}

matrix4 unitquaternion::GetRotMatrix() const
{
    const float x = v.x, y = v.y, z = v.z;
    matrix4 r;
    r.At(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    r.At(0, 1) = 2.0f * (x * y - s * z);
    r.At(0, 2) = 2.0f * (x * z + s * y);
    r.At(1, 0) = 2.0f * (x * y + s * z);
    r.At(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    r.At(1, 2) = 2.0f * (y * z - s * x);
    r.At(2, 0) = 2.0f * (x * z - s * y);
    r.At(2, 1) = 2.0f * (y * z + s * x);
    r.At(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    for (int k = 0; k < 3; ++k) r.At(3, k) = r.At(k, 3) = 0.0f;
    r.At(3, 3) = 1.0f;
    return r;
}
