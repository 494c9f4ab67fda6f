/*
 * Compares doubles within a tolerance and rotates points through a quaternion's matrix.
 */
#include "companion/generators/FillGeometry.h"

#include <cmath>

#include "companion/kernel/VectorMath.h"

double MachineEpsilon()
{
    return 2.220446049250313e-16;
}

bool AlmostEqual(double a, double b, int ulp)
{
    const double d = std::fabs(a - b);
    // With ulp = 2 the relative term overtakes the fixed bound only when |a + b| passes about
    // 2.25e8.
    return d <= MachineEpsilon() * std::fabs(a + b) * ulp || d < static_cast<double>(1.0e-7f);
}

void RotateAboutAxis(GLPoint& point, double degrees, const GLPoint& axis)
{
    const unitquaternion q(DegToRadF(static_cast<float>(degrees)), vector3(axis));
    const matrix4 r = q.GetRotMatrix();
    // Copied first, because each result needs all three old coordinates.
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    const float z = static_cast<float>(point.z);
    // Element (i, j) sits at j * 4 + i; the point is a column.
    point.x = r.m[0] * x + r.m[4] * y + r.m[8] * z;
    point.y = r.m[1] * x + r.m[5] * y + r.m[9] * z;
    point.z = r.m[2] * x + r.m[6] * y + r.m[10] * z;
}
