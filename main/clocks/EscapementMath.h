#pragma once
// The small plane helpers of the escapement generators. The generators keep
// the rounded constants of their own formulas; Rad is the full-precision
// conversion of degrees.
#include <cmath>

#include "main/geometry/GLPoint.h"

namespace tessarin::escmath {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kHalfPi = 1.5707963269;
constexpr double kDegree = kPi / 180.0;  // the generators' own degree

inline double Rad(double degrees)
{
    return degrees / 180.0 * 3.141592653589793;
}
// r at angle a about the origin.
inline GLPoint Polar(double r, double a)
{
    return GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0);
}
inline double Ang(const GLPoint& v)
{
    return std::atan2(v.y, v.x);
}
inline double Len(const GLPoint& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
inline GLPoint Unit(const GLPoint& v)
{
    const double l = Len(v);
    return GLPoint(v.x / l, v.y / l, 0.0, 0.0);
}
// q turned counter-clockwise by a about p; z and w of q kept.
inline GLPoint RotAbout(const GLPoint& p, const GLPoint& q, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    const double dx = q.x - p.x, dy = q.y - p.y;
    return GLPoint(p.x + c * dx - s * dy, p.y + s * dx + c * dy, q.z, q.w);
}
// q turned about the origin.
inline GLPoint Turn(const GLPoint& q, double a)
{
    return RotAbout(GLPoint(), q, a);
}
inline GLPoint XY(double x, double y)
{
    return GLPoint(x, y, 0.0, 0.0);
}

}  // namespace tessarin::escmath
