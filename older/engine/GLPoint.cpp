/*
 * Arithmetic on points that also serve as vectors. Length and Normalize treat very short vectors
 * as zero while the distances do not, so for points 0.0001 apart Distance gives 0.0001 but the
 * Length of their difference is 0. The operators build a new point; Normalize and Rotate change
 * theirs in place.
 */
#include "older/engine/GLPoint.h"

#include <cmath>

namespace {
constexpr double kTinySquare = 1e-7;
constexpr double kTinyComponent = 1e-8;
}  // namespace

double GLPoint::Length() const
{
    const double sq = x * x + y * y + z * z;
    return sq < kTinySquare ? 0.0 : std::sqrt(sq);
}

void GLPoint::Normalize()
{
    const double sq = x * x + y * y + z * z;
    const double len = sq < kTinySquare ? 0.0 : std::sqrt(sq);
    // len is either 0 or above 0.0003, so this catches the zero case, and a NaN length too.
    if (!(len > kTinySquare)) {
        x = y = z = 0.0;
        return;
    }
    x /= len;
    y /= len;
    z /= len;
    if (std::fabs(x) < kTinyComponent) x = 0.0;
    if (std::fabs(y) < kTinyComponent) y = 0.0;
    if (std::fabs(z) < kTinyComponent) z = 0.0;
}

double GLPoint::Distance(const GLPoint& o) const
{
    const double dx = o.x - x, dy = o.y - y, dz = o.z - z;
    const double sq = dx * dx + dy * dy + dz * dz;
    return sq > 0.0 ? std::sqrt(sq) : 0.0;
}

double GLPoint::Distance2D(const GLPoint& o) const
{
    const double dx = o.x - x, dy = o.y - y;
    const double sq = dx * dx + dy * dy;
    return sq > 0.0 ? std::sqrt(sq) : 0.0;
}

GLPoint& GLPoint::Rotate(double degrees, const GLPoint& centre)
{
    const double a = degrees / 180.0 * 3.141592653589793;
    const double c = std::cos(a), s = std::sin(a);
    // Both differences are taken before x is overwritten; (2, 1) turned 90 degrees about (1, 1)
    // becomes (1, 2).
    const double dx = x - centre.x, dy = y - centre.y;
    x = c * dx - s * dy + centre.x;
    y = s * dx + c * dy + centre.y;
    return *this;
}

GLPoint GLPoint::operator*(float s) const
{
    // p * 0.1 scales by the float nearest to 0.1, whereas 0.1 * p stays in double precision.
    return GLPoint(x * s, y * s, z * s, 0.0);
}

GLPoint operator+(const GLPoint& a, const GLPoint& b)
{
    return GLPoint(a.x + b.x, a.y + b.y, a.z + b.z, 0.0);
}

GLPoint operator-(const GLPoint& a, const GLPoint& b)
{
    return GLPoint(a.x - b.x, a.y - b.y, a.z - b.z, 0.0);
}

GLPoint operator*(double s, const GLPoint& p)
{
    return GLPoint(s * p.x, s * p.y, s * p.z, 0.0);
}

GLPoint Cross(const GLPoint& a, const GLPoint& b)
{
    return GLPoint(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0);
}

double Dot(const GLPoint& a, const GLPoint& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float FloatSqrt(float v)
{
    return std::sqrt(v);
}
