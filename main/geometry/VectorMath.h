#pragma once
// Single-precision rotation kit of the arcball and the object placement:
// vector3, quaternion / unitquaternion and matrix4. Square roots and the
// trigonometric functions run in double on the float inputs and are rounded
// to float where they are stored. The values never allocate: every object
// builds one rotation per frame.
#include "main/geometry/GLPoint.h"

class vector3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr vector3() = default;
    constexpr vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    vector3(const vector3&) = default;
    vector3& operator=(const vector3&) = default;
    explicit vector3(const GLPoint& p)
        : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z))
    {
    }

    vector3& operator/=(const float& s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    float Length() const;
    // Divides by the length in place and returns the former length; no zero test.
    float Normalize();
    vector3 GetNormalized() const;
    // Takes d's value when all three components are below 1e-7 (and d is not this vector).
    void DefaultIfZero(const vector3& d);
};

inline vector3 operator+(const vector3& a, const vector3& b)
{
    return vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline vector3 operator-(const vector3& a, const vector3& b)
{
    return vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline vector3 operator-(const vector3& a)
{
    return vector3(-a.x, -a.y, -a.z);
}
inline vector3 operator*(const float& s, const vector3& v)
{
    return vector3(s * v.x, s * v.y, s * v.z);
}
inline vector3 operator*(const vector3& v, const float& s)
{
    return vector3(v.x * s, v.y * s, v.z * s);
}
inline vector3 operator/(const vector3& v, const float& s)
{
    return vector3(v.x / s, v.y / s, v.z / s);
}
inline bool operator==(const vector3& a, const vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline float Dot(const vector3& a, const vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline vector3 Cross(const vector3& a, const vector3& b)
{
    return vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Unit vector halfway between a and b; the z axis when they cancel out.
vector3 Bisect(vector3 a, vector3 b);
// Unit normal of (p2 - p1) x (p0 - p1); false and out untouched for a degenerate triangle.
bool TriangleNormal(const vector3& p0, const vector3& p1, const vector3& p2, vector3& out);

extern const vector3 g_vXAxis;
extern const vector3 g_vYAxis;
extern const vector3 g_vZAxis;

// Sixteen floats; At(column, row) is m[row * 4 + column].
class matrix4 {
public:
    float m[16];

    matrix4() {}  // elements left as they are, like the callers expect before SetIdentity
    explicit matrix4(const float& v);
    // flag 1 transposes the array on the way in; any other value copies it as it stands.
    matrix4(const float* a, int transpose);
    matrix4(const matrix4&) = default;
    matrix4& operator=(const matrix4&) = default;

    float& At(int column, int row) { return m[row * 4 + column]; }
    void SetIdentity();
    matrix4& Negate();

    matrix4& operator*=(const matrix4& b);
    matrix4& operator+=(const matrix4& b);
    matrix4& operator-=(const matrix4& b);
    matrix4& operator*=(const float& s);
    matrix4& operator/=(const float& s);
};

matrix4 operator*(const matrix4& a, const matrix4& b);
matrix4 operator+(const matrix4& a, const matrix4& b);
matrix4 operator-(const matrix4& a, const matrix4& b);
matrix4 operator*(const float& s, const matrix4& a);
matrix4 operator*(const matrix4& a, const float& s);
matrix4 operator/(const matrix4& a, const float& s);

class quaternion {
public:
    float w = 0.0f;
    vector3 v;

    quaternion() = default;
    quaternion(float w_, float x, float y, float z) : w(w_), v(x, y, z) {}
    quaternion(float w_, const vector3& v_) : w(w_), v(v_) {}
    quaternion(const quaternion&) = default;
    quaternion& operator=(const quaternion&) = default;
    virtual ~quaternion() = default;

    // Rotation matrix of this quaternion scaled for any norm; the zero quaternion gives identity.
    virtual matrix4 GetRotMatrix() const;

    quaternion& operator*=(const quaternion& q);
    quaternion& operator/=(const quaternion& q);

    quaternion Inverse() const;
    float Invert();  // returns the squared norm
    float Norm() const;
    float Normalize();  // returns the former norm; no zero test
    quaternion GetNormalized() const;
    void ToBallPoints(vector3& arcFrom, vector3& arcTo) const;

    float& Scalar() { return w; }
    vector3& Vector() { return v; }
};

quaternion operator*(const quaternion& a, const quaternion& b);
quaternion operator/(const quaternion& a, const quaternion& b);
quaternion operator+(const quaternion& a, const quaternion& b);
quaternion operator-(const quaternion& a, const quaternion& b);
quaternion operator-(const quaternion& a);
quaternion operator*(const float& s, const quaternion& q);
quaternion operator*(const quaternion& q, const float& s);
bool operator==(const quaternion& a, const quaternion& b);
bool operator!=(const quaternion& a, const quaternion& b);

// A quaternion standing for a rotation. Only the conversion from a plain
// quaternion normalises; the matrix assumes unit norm.
class unitquaternion : public quaternion {
public:
    unitquaternion() : quaternion(1.0f, 0.0f, 0.0f, 0.0f) {}
    // Rotation by angle (radians) about axis; a zero axis gives NaN components.
    unitquaternion(float angle, const vector3& axis);
    unitquaternion(const quaternion& q);
    unitquaternion(const unitquaternion&) = default;
    unitquaternion& operator=(const unitquaternion&) = default;

    matrix4 GetRotMatrix() const override;
};
