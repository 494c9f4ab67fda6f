/*
 * Builds rotations as quaternions and turns them into 16-float matrices. An axis and angle, or a
 * quaternion of other length, is brought to unit norm by a unitquaternion constructor, and
 * GetRotMatrix then fills the matrix. Constructors and destructors step the shared instance
 * counts; assignments leave them alone, since no object comes or goes.
 */
#include "companion/kernel/VectorMath.h"

#include <cmath>

int g_nVector3Count = 0;
int g_nQuaternionCount = 0;
int g_nMatrix4Count = 0;

namespace {
constexpr float kTinyF = 1e-7f;
}  // namespace

// Defined here because GLPoint.h only forward-declares vector3.
GLPoint::GLPoint(const vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0) {}

float vector3::LengthSquared() const
{
    return Dot(*this, *this);
}

float vector3::Length() const
{
    return std::sqrt(LengthSquared());
}

float vector3::Normalize()
{
    const float len = Length();
    x /= len;
    y /= len;
    z /= len;
    return len;
}

vector3 vector3::GetNormalized() const
{
    const float len = Length();
    return vector3(x / len, y / len, z / len);
}

void vector3::DefaultIfZero(const vector3& d)
{
    if (std::fabs(x) < kTinyF && std::fabs(y) < kTinyF && std::fabs(z) < kTinyF) *this = d;
}

// Written out so that a copy is counted too; the destructor counts every matrix down.
matrix4::matrix4(const matrix4& o)
{
    zarn::CountUp(g_nMatrix4Count);
    for (int k = 0; k < 16; ++k) m[k] = o.m[k];
}

matrix4& matrix4::operator=(const matrix4& o)
{
    for (int k = 0; k < 16; ++k) m[k] = o.m[k];
    return *this;
}

void matrix4::SetIdentity()
{
    // Multiples of 5 (0, 5, 10, 15) are the diagonal.
    for (int k = 0; k < 16; ++k) m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
}

quaternion& quaternion::operator=(const quaternion& q)
{
    if (this != &q) {
        s = q.s;
        v = q.v;
    }
    return *this;
}

float quaternion::NormSquared() const
{
    return s * s + Dot(v, v);
}

float quaternion::Norm() const
{
    return std::sqrt(NormSquared());
}

float quaternion::Normalize()
{
    const float n = Norm();
    s /= n;
    v /= n;
    return n;
}

// The cross product makes the order of the factors matter: i times j gives k, j times i gives -k.
quaternion operator*(const quaternion& a, const quaternion& b)
{
    return quaternion(a.s * b.s - Dot(a.v, b.v), a.s * b.v + b.s * a.v + Cross(a.v, b.v));
}

quaternion& quaternion::operator*=(const quaternion& b)
{
    // The vector part below needs the old scalar, which the next line overwrites.
    const float s0 = s;
    s = s0 * b.s - Dot(v, b.v);
    v = s0 * b.v + b.s * v + Cross(v, b.v);
    return *this;
}

matrix4 quaternion::GetRotMatrix() const
{
    const float n = NormSquared();
    // Dividing by the squared norm cancels the quaternion's length. With s = z = 1 and x = y = 0,
    // n is 2 and k is 1, so m[1] = -1, m[4] = 1 and m[0] = m[5] = 0.
    const float k = n > 0.0f ? 2.0f / n : 0.0f;
    const float x = v.x, y = v.y, z = v.z;
    const float X = x * k, Y = y * k, Z = z * k;
    matrix4 r;
    r.m[0] = 1.0f - (y * Y + z * Z);
    r.m[1] = x * Y - s * Z;
    r.m[2] = x * Z + s * Y;
    r.m[3] = 0.0f;
    r.m[4] = x * Y + s * Z;
    r.m[5] = 1.0f - (x * X + z * Z);
    r.m[6] = y * Z - s * X;
    r.m[7] = 0.0f;
    r.m[8] = x * Z - s * Y;
    r.m[9] = y * Z + s * X;
    r.m[10] = 1.0f - (x * X + y * Y);
    r.m[11] = 0.0f;
    r.m[12] = 0.0f;
    r.m[13] = 0.0f;
    r.m[14] = 0.0f;
    r.m[15] = 1.0f;
    return r;
}

// Half the angle goes in: pi about (0, 0, 5) gives s near 0 and v near (0, 0, 1).
unitquaternion::unitquaternion(float angle, const vector3& axis)
    : quaternion(std::cos(angle / 2.0f), std::sin(angle / 2.0f) * axis.GetNormalized())
{
}

unitquaternion::unitquaternion(const quaternion& q) : quaternion(q)
{
    Normalize();
}

// The base class's formula with k fixed at 2, which holds only at norm 1. The inherited operator*=
// does not renormalise, so rounding can build up over a long chain of products.
matrix4 unitquaternion::GetRotMatrix() const
{
    const float x = v.x, y = v.y, z = v.z;
    matrix4 r;
    r.m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    r.m[1] = 2.0f * x * y - 2.0f * s * z;
    r.m[2] = 2.0f * x * z + 2.0f * s * y;
    r.m[3] = 0.0f;
    r.m[4] = 2.0f * x * y + 2.0f * s * z;
    r.m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    r.m[6] = 2.0f * y * z - 2.0f * s * x;
    r.m[7] = 0.0f;
    r.m[8] = 2.0f * x * z - 2.0f * s * y;
    r.m[9] = 2.0f * y * z + 2.0f * s * x;
    r.m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    r.m[11] = 0.0f;
    r.m[12] = 0.0f;
    r.m[13] = 0.0f;
    r.m[14] = 0.0f;
    r.m[15] = 1.0f;
    return r;
}

// The product is formed in double, so the result is rounded to float only at the end.
float DegToRadF(float degrees)
{
    return static_cast<float>(static_cast<double>(degrees) * 0.01745329251994);
}
