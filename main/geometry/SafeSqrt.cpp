#include "main/geometry/SafeSqrt.h"

#include <cmath>

double SafeSqrt(double x)
{
    // Written as x > 0 so that a NaN takes the zero branch too.
    if (x > 0.0) return std::sqrt(x);
    return 0.0;
}
