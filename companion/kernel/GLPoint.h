#pragma once
// The companion's point and vector: four doubles x, y, z, w stored as one raw
// 32-byte record (files and the shared segment copy arrays of it byte for
// byte). Sums, differences and the in-place scalings carry w; scalings that
// make a new point set it to 0. The main program has its own copy of this type
// whose in-place scaling leaves w alone: the two are never linked together.

#include <cmath>

class vector3;

// 1 while the drawing is in millimetres, 0 in inches; the document sets it.
extern bool g_bPlumoMetric;

// Square root of a positive value; 0 for zero, negative and NaN arguments.
inline double SafeSqrt(double x)
{
    return x > 0.0 ? std::sqrt(x) : 0.0;
}
// The division comes first, as stored angles were converted that way.
double DegreesToRadians(double degrees);

class GLPoint {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;

    GLPoint() = default;
    GLPoint(const double& x_, const double& y_, const double& z_, const double& w_)
        : x(x_), y(y_), z(z_), w(w_)
    {
    }
    GLPoint(double x_, double y_) : x(x_), y(y_) {}
    explicit GLPoint(const vector3& v);
    GLPoint(const GLPoint&) = default;
    GLPoint& operator=(const GLPoint&) = default;

    double& X() { return x; }
    double& Y() { return y; }
    double& Z() { return z; }
    double& W() { return w; }
    double GetX() const { return x; }
    double GetY() const { return y; }
    double GetZ() const { return z; }
    double GetW() const { return w; }

    GLPoint& operator+=(const GLPoint& p);
    GLPoint& operator-=(const GLPoint& p);
    GLPoint& operator*=(double s);
    GLPoint& operator/=(double s);
    GLPoint& Scale(const GLPoint& f);
    // In the header: box growth runs once per point of every rebuild.
    GLPoint& SetMax(const GLPoint& p)
    {
        if (p.x > x) x = p.x;
        if (p.y > y) y = p.y;
        if (p.z > z) z = p.z;
        if (p.w > w) w = p.w;
        return *this;
    }
    GLPoint& SetMin(const GLPoint& p)
    {
        if (p.x < x) x = p.x;
        if (p.y < y) y = p.y;
        if (p.z < z) z = p.z;
        if (p.w < w) w = p.w;
        return *this;
    }
    // Unit length in x, y, z; a (near) zero vector becomes (0, 0, -1). w is kept.
    // The floor is the single-precision tolerance the normalisation was tuned with.
    void Normalize()
    {
        constexpr double kTiny = static_cast<double>(1e-7f);
        if (std::fabs(x) < kTiny) x = 0.0;
        if (std::fabs(y) < kTiny) y = 0.0;
        if (std::fabs(z) < kTiny) z = 0.0;
        const double len = std::sqrt(x * x + y * y + z * z);
        if (len > kTiny) {
            x /= len;
            y /= len;
            z /= len;
        } else {
            x = 0.0;
            y = 0.0;
            z = -1.0;
        }
    }
    // Counter-clockwise about centre in a y-up plane; z and w are kept.
    GLPoint& Rotate(double degrees, const GLPoint& centre);

    double Length() const;
    double LengthSquared() const;
    double Distance2D(const GLPoint& p) const
    {
        const double dx = x - p.x;
        const double dy = y - p.y;
        return SafeSqrt(dx * dx + dy * dy);
    }
    double Distance(const GLPoint& p) const { return SafeSqrt(DistanceSquared(p)); }
    double DistanceSquared(const GLPoint& p) const
    {
        const double dx = x - p.x;
        const double dy = y - p.y;
        const double dz = z - p.z;
        return dx * dx + dy * dy + dz * dz;
    }
    // Plane distance below tolMm, read in the drawing's unit.
    bool IsNear(const GLPoint& p, double tolMm) const;

    bool operator==(const GLPoint& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
    bool operator!=(const GLPoint& p) const { return !(*this == p); }
};

inline GLPoint operator+(const GLPoint& a, const GLPoint& b)
{
    return GLPoint(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline GLPoint operator-(const GLPoint& a, const GLPoint& b)
{
    return GLPoint(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline GLPoint operator*(double s, const GLPoint& p)
{
    return GLPoint(s * p.x, s * p.y, s * p.z, 0.0);
}
// Callers that scale by a float factor get exactly that factor widened.
inline GLPoint operator*(const GLPoint& p, float s)
{
    const double d = s;
    return GLPoint(p.x * d, p.y * d, p.z * d, 0.0);
}
// p * 0.1 would round the factor to float without a word: write 0.1 * p or 0.1f.
GLPoint operator*(const GLPoint& p, double s) = delete;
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
