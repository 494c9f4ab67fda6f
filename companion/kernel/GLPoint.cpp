#include "companion/kernel/GLPoint.h"

#include <cmath>

bool g_bPlumoMetric = true;

namespace {
// The single-precision tolerance the normalisation was tuned with.
constexpr double kTiny = static_cast<double>(1e-7f);
}  // namespace

double SafeSqrt(double x)
{
    if (x > 0.0) return std::sqrt(x);
    return 0.0;
}

double DegreesToRadians(double degrees)
{
    return degrees / 180.0 * 3.141592653589793;
}

GLPoint& GLPoint::operator+=(const GLPoint& p)
{
    x += p.x;
    y += p.y;
    z += p.z;
    w += p.w;
    return *this;
}

GLPoint& GLPoint::operator-=(const GLPoint& p)
{
    x -= p.x;
    y -= p.y;
    z -= p.z;
    w -= p.w;
    return *this;
}

GLPoint& GLPoint::operator*=(double s)
{
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
}

GLPoint& GLPoint::operator/=(double s)
{
    x /= s;
    y /= s;
    z /= s;
    w /= s;
    return *this;
}

GLPoint& GLPoint::Scale(const GLPoint& f)
{
    x *= f.x;
    y *= f.y;
    z *= f.z;
    w *= f.w;
    return *this;
}

GLPoint& GLPoint::SetMax(const GLPoint& p)
{
    if (p.x > x) x = p.x;
    if (p.y > y) y = p.y;
    if (p.z > z) z = p.z;
    if (p.w > w) w = p.w;
    return *this;
}

GLPoint& GLPoint::SetMin(const GLPoint& p)
{
    if (p.x < x) x = p.x;
    if (p.y < y) y = p.y;
    if (p.z < z) z = p.z;
    if (p.w < w) w = p.w;
    return *this;
}

void GLPoint::Normalize()
{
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

GLPoint& GLPoint::Rotate(double degrees, const GLPoint& centre)
{
    const double a = DegreesToRadians(degrees);
    const double dx = x - centre.x;
    const double dy = y - centre.y;
    const double c = std::cos(a);
    const double s = std::sin(a);
    x = c * dx - s * dy + centre.x;
    y = s * dx + c * dy + centre.y;
    return *this;
}

double GLPoint::Length() const
{
    const double sum = x * x + y * y + z * z;
    if (sum < 0.0) return 0.0;
    return std::sqrt(sum);
}

double GLPoint::LengthSquared() const
{
    const double len = Length();
    return len * len;
}

double GLPoint::Distance2D(const GLPoint& p) const
{
    const double dx = x - p.x;
    const double dy = y - p.y;
    return SafeSqrt(dx * dx + dy * dy);
}

double GLPoint::Distance(const GLPoint& p) const
{
    return SafeSqrt(DistanceSquared(p));
}

double GLPoint::DistanceSquared(const GLPoint& p) const
{
    const double dx = x - p.x;
    const double dy = y - p.y;
    const double dz = z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

bool GLPoint::IsNear(const GLPoint& p, double tolMm) const
{
    const double tol = g_bPlumoMetric ? tolMm : tolMm / 25.4;
    return Distance2D(p) < tol;
}
