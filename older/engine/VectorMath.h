#pragma once
// Single-precision rotation kit of the 3D view's arcball: vector3,
// quaternion / unitquaternion and matrix4, matrices laid out the way
// glMultMatrixf reads them.

class vector3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    vector3() = default;
    vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float Length() const;
    // Divides by the length in place and returns it; a zero vector stays.
    float Normalize();
};

inline vector3 operator+(const vector3& a, const vector3& b)
{
    return vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline vector3 operator-(const vector3& a, const vector3& b)
{
    return vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline vector3 operator*(float s, const vector3& v)
{
    return vector3(s * v.x, s * v.y, s * v.z);
}
inline float Dot(const vector3& a, const vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline vector3 Cross(const vector3& a, const vector3& b)
{
    return vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Element k at index k, as glMultMatrixf takes them: row i, column j is m[j * 4 + i].
class matrix4 {
public:
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
};

class quaternion {
public:
    float s = 1.0f;
    vector3 v;

    quaternion() = default;
    quaternion(float s_, float x, float y, float z) : s(s_), v(x, y, z) {}
    quaternion(float s_, const vector3& v_) : s(s_), v(v_) {}

    float Norm() const;
};

// Hamilton product a·b.
quaternion operator*(const quaternion& a, const quaternion& b);

class unitquaternion : public quaternion {
public:
    unitquaternion() = default;
    // angle in radians about the axis (any non-zero length).
    unitquaternion(float angle, const vector3& axis);
    // q scaled to unit length; the zero quaternion gives the identity.
    unitquaternion(const quaternion& q);

    // The rotation (for unit length), last row and column 0, 0, 0, 1.
    matrix4 GetRotMatrix() const;
};
