#include "main/geometry/GLPoint.h"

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
