/*
 * In-place arithmetic on four-component points, each operation returning the point so that calls
 * chain. The operators and Scale include w; Rotate changes x and y only, and Length leaves w out.
 */
#include "companion/kernel/GLPoint.h"

#include <cmath>

bool g_bPlumoMetric = true;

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

GLPoint& GLPoint::Rotate(double degrees, const GLPoint& centre)
{
    const double a = DegreesToRadians(degrees);
    // Both offsets are taken before x is overwritten, since the new y needs the old x. About the
    // origin, 90 degrees takes (1, 0) to (0, 1), up to rounding.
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

bool GLPoint::IsNear(const GLPoint& p, double tolMm) const
{
    // Without the metric flag 2.54 mm becomes 0.1 inch. A distance equal to the tolerance is not
    // near.
    const double tol = g_bPlumoMetric ? tolMm : tolMm / 25.4;
    return Distance2D(p) < tol;
}
