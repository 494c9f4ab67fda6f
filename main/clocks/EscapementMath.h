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
// The detent's stored angles: 30, 4 and 20 degrees.
constexpr double k30Degrees = 0.5235987756333333;
constexpr double k4Degrees = 0.06981317008444445;
constexpr double k20Degrees = 0.3490658504222222;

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
// The centre of an arc from a to b, q off the chord's middle to its right.
inline GLPoint ChordArcCentre(const GLPoint& a, const GLPoint& b, double q)
{
    const double c = Len(b - a);
    return XY((a.x + b.x) / 2.0 + q * (b.y - a.y) / c, (a.y + b.y) / 2.0 - q * (b.x - a.x) / c);
}

// Where the pallets of a lever escapement meet the tip circle of radius r:
// the pivot p on the tangents at e and x, span half-angles either side of the
// top, and the face corners half a face width either side of them.
struct LeverLayout {
    GLPoint p, e, x, xa, xb, ea, eb;
    double half;  // half a face width, as an angle of the wheel

    LeverLayout(double teeth, double span, double r, double dropAndTip)
    {
        const double a = span / teeth * kPi;
        p = XY(0.0, r / std::cos(a));
        e = Polar(r, 1.570796327 - a);
        x = Polar(r, 1.570796327 + a);
        half = (kPi / teeth - dropAndTip * kDegree) / 2.0;
        xa = Polar(r, Ang(x) + half);
        xb = Polar(r, Ang(x) - half);
        ea = Polar(r, Ang(e) + half);
        eb = Polar(r, Ang(e) - half);
    }
};

}  // namespace tessarin::escmath
