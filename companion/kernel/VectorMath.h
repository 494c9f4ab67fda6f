#pragma once
// Single-precision rotation kit of the companion's 3-D previews: vector3,
// quaternion / unitquaternion and matrix4, with matrices laid out the way
// glMultMatrixf reads them. Each class keeps a live-instance count for leak
// hunting in the previews; nothing reads it.
#include <atomic>

#include "companion/kernel/GLPoint.h"

extern int g_nVector3Count;
extern int g_nQuaternionCount;
extern int g_nMatrix4Count;

// The counts move on the fill and segmentation workers as well as on the UI
// thread, so they are stepped atomically.
namespace zarn {
inline void CountUp(int& count)
{
    std::atomic_ref<int>(count).fetch_add(1, std::memory_order_relaxed);
}
inline void CountDown(int& count)
{
    std::atomic_ref<int>(count).fetch_sub(1, std::memory_order_relaxed);
}
}  // namespace zarn

class vector3 {
public:
    float x;
    float y;
    float z;

    vector3() : x(0.0f), y(0.0f), z(0.0f) { zarn::CountUp(g_nVector3Count); }
    vector3(const float& x_, const float& y_, const float& z_) : x(x_), y(y_), z(z_)
    {
        zarn::CountUp(g_nVector3Count);
    }
    vector3(const vector3& v) : x(v.x), y(v.y), z(v.z) { zarn::CountUp(g_nVector3Count); }
    explicit vector3(GLPoint p)
        : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z))
    {
        zarn::CountUp(g_nVector3Count);
    }
    ~vector3() { zarn::CountDown(g_nVector3Count); }
    vector3& operator=(const vector3& v)
    {
        if (this != &v) {
            x = v.x;
            y = v.y;
            z = v.z;
        }
        return *this;
    }

    vector3& operator/=(const float& s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    float LengthSquared() const;
    float Length() const;
    // Divides by the length in place and returns it; callers pass non-zero vectors.
    float Normalize();
    vector3 GetNormalized() const;
    // Becomes d when all three magnitudes are below the float 1e-7.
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
inline float Dot(const vector3& a, const vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline vector3 Cross(const vector3& a, const vector3& b)
{
    return vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Element k at index k, as glMultMatrixf takes them: At(i, j) is m[j * 4 + i].
class matrix4 {
public:
    float m[16];

    matrix4() { zarn::CountUp(g_nMatrix4Count); }  // left unset: every caller fills it
    matrix4(const matrix4& o);
    ~matrix4() { zarn::CountDown(g_nMatrix4Count); }
    matrix4& operator=(const matrix4& o);

    float& At(int i, int j) { return m[j * 4 + i]; }
    void SetIdentity();
};

class quaternion {
public:
    float s;
    vector3 v;

    quaternion(float s_, float x, float y, float z) : s(s_), v(x, y, z)
    {
        zarn::CountUp(g_nQuaternionCount);
    }
    quaternion(float s_, const vector3& v_) : s(s_), v(v_) { zarn::CountUp(g_nQuaternionCount); }
    quaternion(const quaternion& q) : s(q.s), v(q.v) { zarn::CountUp(g_nQuaternionCount); }
    virtual ~quaternion() { zarn::CountDown(g_nQuaternionCount); }
    quaternion& operator=(const quaternion& q);

    // Rotation matrix for any norm; the zero quaternion gives the identity.
    virtual matrix4 GetRotMatrix() const;

    float& Scalar() { return s; }
    float& X() { return v.x; }
    float& Y() { return v.y; }
    float& Z() { return v.z; }
    float NormSquared() const;
    float Norm() const;
    // Divides by the norm and returns it.
    float Normalize();
    quaternion& operator*=(const quaternion& b);
};

// Hamilton product a·b.
quaternion operator*(const quaternion& a, const quaternion& b);

// A rotation: unit norm by construction, so its vector part is read by value.
class unitquaternion : public quaternion {
public:
    unitquaternion() : quaternion(1.0f, 0.0f, 0.0f, 0.0f) {}
    // angle in radians about axis (any non-zero length).
    unitquaternion(float angle, const vector3& axis);
    unitquaternion(const quaternion& q);
    unitquaternion(const unitquaternion&) = default;
    unitquaternion& operator=(const unitquaternion&) = default;

    float X() const { return v.x; }
    float Y() const { return v.y; }
    float Z() const { return v.z; }

    // Assumes unit norm.
    matrix4 GetRotMatrix() const override;
};

// Degrees to radians, in double, rounded to float.
float DegToRadF(float degrees);
