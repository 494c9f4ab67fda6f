/*
 * Scales points to unit length and turns them about an axis by way of a quaternion and its matrix.
 * Both normalizations clear tiny components first, so that rounding noise does not tilt the
 * direction, and a vector with no usable length becomes (0, 0, -1).
 */
#include "main/geometry/GLPoint.h"

#include "main/geometry/GeomRoutines2D.h"
#include "main/geometry/VectorMath.h"

namespace {
// The single-precision 1e-7 widened to double, as the comparisons have always used it.
constexpr double kTiny = static_cast<double>(1e-7f);

void ZeroIfTiny(double& v)
{
    if (std::fabs(v) < kTiny) v = 0.0;
}
}  // namespace

void GLPoint::Normalize()
{
    ZeroIfTiny(x);
    ZeroIfTiny(y);
    ZeroIfTiny(z);
    double len = Length();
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

void GLPoint::Normalize4()
{
    ZeroIfTiny(x);
    ZeroIfTiny(y);
    ZeroIfTiny(z);
    ZeroIfTiny(w);
    double len = Length4();
    if (len > kTiny) {
        x /= len;
        y /= len;
        z /= len;
        w /= len;
    } else {
        x = 0.0;
        y = 0.0;
        z = -1.0;
        w = 0.0;
    }
}

void GLPoint::RotateAboutAxis(double degrees, const GLPoint& axis)
{
    const float angle = static_cast<float>(DegreesToRadians(degrees));
    const unitquaternion q(angle, vector3(static_cast<float>(axis.x), static_cast<float>(axis.y),
                                          static_cast<float>(axis.z)));
    const matrix4 m = q.GetRotMatrix();
    // The three products need the old coordinates, so they are saved before x is overwritten. The
    // matrix is stored by columns: m[0], m[4] and m[8] form its first row.
    const double px = x, py = y, pz = z;
    x = m.m[0] * px + m.m[4] * py + m.m[8] * pz;
    y = m.m[1] * px + m.m[5] * py + m.m[9] * pz;
    z = m.m[2] * px + m.m[6] * py + m.m[10] * pz;
}
