/*
 * Implements the vector, quaternion and matrix arithmetic behind rotations. A rotation can start
 * as an angle and axis in unitquaternion, be combined by quaternion products and end in
 * GetRotMatrix, where both quaternion classes hand doubled component products to FromProducts.
 * Normalising and inverting divide without a zero test, so the caller must supply nonzero values;
 * Bisect, TriangleNormal and DefaultIfZero deal with degenerate input themselves.
 */
#include "main/geometry/VectorMath.h"

#include <cmath>

namespace {
// DefaultIfZero holds each component against this bound, ToBallPoints the xy length of the axis
// part.
constexpr float kTinyF = 1e-7f;

float RootF(float sum)
{
    return static_cast<float>(std::sqrt(static_cast<double>(sum)));
}

// Fills the rotation matrix from the doubled products.
matrix4 FromProducts(float wx, float wy, float wz, float xx, float xy, float xz, float yy, float yz,
                     float zz)
{
    // Stored row by row for column vectors: with m[1] = xy - wz and m[4] = xy + wz, a positive
    // turn about z carries x towards y. The last row and column stay those of the identity, so no
    // translation is added.
    matrix4 r;
    r.m[0] = 1.0f - (yy + zz);
    r.m[1] = xy - wz;
    r.m[2] = xz + wy;
    r.m[3] = 0.0f;
    r.m[4] = xy + wz;
    r.m[5] = 1.0f - (xx + zz);
    r.m[6] = yz - wx;
    r.m[7] = 0.0f;
    r.m[8] = xz - wy;
    r.m[9] = yz + wx;
    r.m[10] = 1.0f - (xx + yy);
    r.m[11] = 0.0f;
    r.m[12] = 0.0f;
    r.m[13] = 0.0f;
    r.m[14] = 0.0f;
    r.m[15] = 1.0f;
    return r;
}
}  // namespace

// constinit makes the compiler set the axes before any code runs, so initialisers of other globals
// may read them.
constinit const vector3 g_vXAxis(1.0f, 0.0f, 0.0f);
constinit const vector3 g_vYAxis(0.0f, 1.0f, 0.0f);
constinit const vector3 g_vZAxis(0.0f, 0.0f, 1.0f);

GLPoint::GLPoint(const vector3& v)
    : x(static_cast<double>(v.x)), y(static_cast<double>(v.y)), z(static_cast<double>(v.z)), w(0.0)
{
}

// ---- vector3 ----

float vector3::Length() const
{
    return RootF(x * x + y * y + z * z);
}

float vector3::Normalize()
{
    float len = Length();
    x /= len;
    y /= len;
    z /= len;
    return len;
}

vector3 vector3::GetNormalized() const
{
    float len = Length();
    return vector3(x / len, y / len, z / len);
}

void vector3::DefaultIfZero(const vector3& d)
{
    if (&d == this) return;
    // The test is per component, not on the length, and a NaN component fails it, so such a vector
    // is kept.
    if (std::fabs(x) < kTinyF && std::fabs(y) < kTinyF && std::fabs(z) < kTinyF) *this = d;
}

vector3 Bisect(vector3 a, vector3 b)
{
    vector3 v = a + b;
    float sum = v.x * v.x + v.y * v.y + v.z * v.z;
    // The bound applies to the squared length, so sums shorter than about 0.0032 count as
    // cancelled. (1,0,0) and (-1,0,0) give the z axis, while (1,0,0) and (0,1,0) give about
    // (0.707, 0.707, 0).
    if (static_cast<double>(sum) < 1e-5) return g_vZAxis;
    return v / RootF(sum);
}

bool TriangleNormal(const vector3& p0, const vector3& p1, const vector3& p2, vector3& out)
{
    // The normal points to the side from which p0, p1, p2 run counter-clockwise: (0,0,0), (1,0,0),
    // (0,1,0) give (0,0,1).
    vector3 n = Cross(p2 - p1, p0 - p1);
    float len = n.Length();
    if (len == 0.0f) return false;
    out = n / len;
    return true;
}

// ---- matrix4 ----

matrix4::matrix4(const float& v)
{
    for (float& e : m) e = v;
}

matrix4::matrix4(const float* a, int transpose)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[4 * i + j] = transpose == 1 ? a[4 * j + i] : a[4 * i + j];
}

void matrix4::SetIdentity()
{
    // The diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

matrix4& matrix4::Negate()
{
    for (float& e : m) e = -e;
    return *this;
}

matrix4 operator*(const matrix4& a, const matrix4& b)
{
    matrix4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            // Row i of b meets column j of a, so for column vectors a * b applies a first and b
            // second. The quaternion product runs the other way: the matrix of p * q is the matrix
            // of q times the matrix of p, up to rounding.
            for (int k = 0; k < 4; ++k) s += b.m[4 * i + k] * a.m[4 * k + j];
            out.m[4 * i + j] = s;
        }
    return out;
}

matrix4& matrix4::operator*=(const matrix4& b)
{
    matrix4 copy(*this);
    *this = copy * b;
    return *this;
}

matrix4& matrix4::operator+=(const matrix4& b)
{
    for (int i = 0; i < 16; ++i) m[i] += b.m[i];
    return *this;
}

matrix4& matrix4::operator-=(const matrix4& b)
{
    for (int i = 0; i < 16; ++i) m[i] -= b.m[i];
    return *this;
}

matrix4& matrix4::operator*=(const float& s)
{
    for (float& e : m) e *= s;
    return *this;
}

matrix4& matrix4::operator/=(const float& s)
{
    for (float& e : m) e /= s;
    return *this;
}

matrix4 operator+(const matrix4& a, const matrix4& b)
{
    matrix4 r(a);
    return r += b;
}
matrix4 operator-(const matrix4& a, const matrix4& b)
{
    matrix4 r(a);
    return r -= b;
}
matrix4 operator*(const float& s, const matrix4& a)
{
    matrix4 r(a);
    return r *= s;
}
matrix4 operator*(const matrix4& a, const float& s)
{
    matrix4 r(a);
    return r *= s;
}
matrix4 operator/(const matrix4& a, const float& s)
{
    matrix4 r(a);
    return r /= s;
}

// ---- quaternion ----

quaternion operator*(const quaternion& a, const quaternion& b)
{
    float w = a.w * b.w - Dot(a.v, b.v);
    vector3 v = a.w * b.v + b.w * a.v + Cross(a.v, b.v);
    return quaternion(w, v);
}

quaternion& quaternion::operator*=(const quaternion& q)
{
    float oldW = w;
    w = oldW * q.w - Dot(v, q.v);
    v = oldW * q.v + q.w * v + Cross(v, q.v);
    return *this;
}

quaternion quaternion::Inverse() const
{
    // The inverse is the conjugate over the squared norm, which also holds for quaternions that
    // are not of unit length.
    float n2 = v.x * v.x + v.y * v.y + v.z * v.z + w * w;
    return quaternion(w / n2, -v.x / n2, -v.y / n2, -v.z / n2);
}

float quaternion::Invert()
{
    float n2 = v.x * v.x + v.y * v.y + v.z * v.z + w * w;
    w /= n2;
    v = -v / n2;
    return n2;
}

quaternion operator/(const quaternion& a, const quaternion& b)
{
    // Multiplies by the inverse on the right; the order matters because the product does not
    // commute.
    return a * b.Inverse();
}

quaternion& quaternion::operator/=(const quaternion& q)
{
    *this *= q.Inverse();
    return *this;
}

quaternion operator+(const quaternion& a, const quaternion& b)
{
    return quaternion(a.w + b.w, a.v + b.v);
}
quaternion operator-(const quaternion& a, const quaternion& b)
{
    return quaternion(a.w - b.w, a.v - b.v);
}
quaternion operator-(const quaternion& a)
{
    return quaternion(-a.w, -a.v);
}
quaternion operator*(const float& s, const quaternion& q)
{
    return quaternion(s * q.w, s * q.v);
}
quaternion operator*(const quaternion& q, const float& s)
{
    return quaternion(q.w * s, q.v * s);
}
bool operator==(const quaternion& a, const quaternion& b)
{
    // Exact comparison of components: q and -q are unequal although they stand for the same
    // rotation.
    return a.w == b.w && a.v == b.v;
}
bool operator!=(const quaternion& a, const quaternion& b)
{
    return !(a == b);
}

float quaternion::Norm() const
{
    return RootF(v.x * v.x + v.y * v.y + v.z * v.z + w * w);
}

float quaternion::Normalize()
{
    float n = Norm();
    w /= n;
    v /= n;
    return n;
}

quaternion quaternion::GetNormalized() const
{
    float n = Norm();
    return quaternion(w / n, v / n);
}

matrix4 quaternion::GetRotMatrix() const
{
    float n = v.x * v.x + v.y * v.y + v.z * v.z + w * w;
    // Dividing by the squared norm here saves a square root. For w = 1, v = (0,0,1), n is 2 and s
    // is 1, which gives m[0] = 0, m[1] = -1 and m[4] = 1, a quarter turn about z.
    float s = n > 0.0f ? static_cast<float>(2.0 / static_cast<double>(n)) : 0.0f;
    float xs = v.x * s, ys = v.y * s, zs = v.z * s;
    return FromProducts(w * xs, w * ys, w * zs, v.x * xs, v.x * ys, v.x * zs, v.y * ys, v.y * zs,
                        v.z * zs);
}

void quaternion::ToBallPoints(vector3& arcFrom, vector3& arcTo) const
{
    // Squaring doubles the half angle held in the quaternion, so the arc between the two points
    // spans the full rotation angle.
    quaternion r = *this * *this;
    r = r.GetNormalized();
    float s = RootF(r.v.x * r.v.x + r.v.y * r.v.y);
    // With the axis along z every direction in the xy plane is perpendicular to it, so y is taken;
    // otherwise the axis's xy part is turned by 90 degrees.
    if (s <= kTinyF)
        arcFrom = g_vYAxis;
    else
        arcFrom = vector3(-r.v.y / s, r.v.x / s, 0.0f);
    const vector3 f = arcFrom;
    // This is the product r * f written out for f.z = 0. A quarter turn about z gives r = (0;
    // 0,0,1), arcFrom (0,1,0) and arcTo (-1,0,0).
    arcTo = vector3(r.w * f.x - r.v.z * f.y, r.w * f.y + r.v.z * f.x, r.v.x * f.y - r.v.y * f.x);
    // q and -q have the same square, so the sign has to come from w itself. The flip follows the
    // computation of arcTo, which it must not affect.
    if (w < 0.0f) arcFrom = -arcFrom;
}

// ---- unitquaternion ----

unitquaternion::unitquaternion(float angle, const vector3& axis)
{
    // A unit quaternion holds the half angle: a quarter turn gives w = cos(45 degrees), about
    // 0.7071.
    float h = angle * 0.5f;
    w = static_cast<float>(std::cos(static_cast<double>(h)));
    float s = static_cast<float>(std::sin(static_cast<double>(h)));
    v = s * axis.GetNormalized();
}

unitquaternion::unitquaternion(const quaternion& q) : quaternion(q)
{
    // Products of unit quaternions come back as plain ones, and this conversion removes their
    // rounding drift. The inherited *= does not pass through here.
    float n = RootF(v.x * v.x + v.y * v.y + v.z * v.z + w * w);
    w /= n;
    v /= n;
}

matrix4 unitquaternion::GetRotMatrix() const
{
    // Each doubled product is formed in double and rounded once.
    auto twice = [](float a, float b) {
        // The product of two floats fits a double exactly, so the cast is the only rounding.
        return static_cast<float>(2.0 * static_cast<double>(a) * static_cast<double>(b));
    };
    return FromProducts(twice(w, v.x), twice(w, v.y), twice(w, v.z), twice(v.x, v.x),
                        twice(v.x, v.y), twice(v.x, v.z), twice(v.y, v.y), twice(v.y, v.z),
                        twice(v.z, v.z));
}
