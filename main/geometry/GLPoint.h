#pragma once
// The program's point and vector of four doubles. The w component rides along
// in sums and differences, is dropped (0) by scalings that make a new point and
// left alone by the in-place ones: callers keep counts and flags in w.
#include <cmath>

class vector3;

class GLPoint {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;

    GLPoint() = default;
    GLPoint(double x_, double y_) : x(x_), y(y_) {}
    GLPoint(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit GLPoint(const vector3& v);
    GLPoint(const GLPoint&) = default;
    GLPoint& operator=(const GLPoint&) = default;

    // A NaN component never compares equal, so a point holding one differs from itself.
    bool operator!=(const GLPoint& o) const { return x != o.x || y != o.y || z != o.z || w != o.w; }

    GLPoint& operator+=(const GLPoint& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    void SubtractXYZ(const GLPoint& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
    }
    void ScaleXYZ(double s)
    {
        x *= s;
        y *= s;
        z *= s;
    }

    double Length() const
    {
        double s = x * x + y * y + z * z;
        return s < 0.0 ? 0.0 : std::sqrt(s);
    }
    double Length4() const
    {
        double s = x * x + y * y + z * z + w * w;
        return s < 0.0 ? 0.0 : std::sqrt(s);
    }
    void Normalize();
    void Normalize4();
    // Turns x, y and z about a unit axis through the origin (degrees) by the
    // quaternion's matrix, in the sense an object's drawing turns; w stays.
    void RotateAboutAxis(double degrees, const GLPoint& axis);

    double GetW() const { return w; }
    double& W() { return w; }
};

inline GLPoint operator+(const GLPoint& a, const GLPoint& b)
{
    return GLPoint(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline GLPoint operator-(const GLPoint& a, const GLPoint& b)
{
    return GLPoint(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline GLPoint operator-(const GLPoint& a)
{
    return GLPoint(-a.x, -a.y, -a.z, -a.w);
}
inline GLPoint operator*(double s, const GLPoint& p)
{
    return GLPoint(s * p.x, s * p.y, s * p.z, 0.0);
}
inline GLPoint operator*(const GLPoint& p, double s)
{
    return GLPoint(s * p.x, s * p.y, s * p.z, 0.0);
}
inline GLPoint operator*(const GLPoint& p, float s)
{
    return p * static_cast<double>(s);
}
inline GLPoint operator/(const GLPoint& p, double s)
{
    return GLPoint(p.x / s, p.y / s, p.z / s, 0.0);
}

inline double Dot4(const GLPoint& a, const GLPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline GLPoint Cross(const GLPoint& a, const GLPoint& b)
{
    return GLPoint(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0);
}

// Two-corner box; starts inverted so that the first point sets both corners.
class GLBounds {
public:
    GLPoint min{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint max{-9999.0, -9999.0, -9999.0, 0.0};

    GLBounds() = default;
    GLBounds(const GLBounds&) = default;
    GLBounds& operator=(const GLBounds&) = default;
};
