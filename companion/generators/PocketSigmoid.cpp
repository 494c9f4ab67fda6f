/*
 * Eases from 0 to 1 up to t = 1, then back down by 2, or repeats the rise when asymmetric.
 */
#include <cmath>

#include "companion/generators/Pocket.h"

double CPocket::Sigmoid(double t, int asymmetric)
{
    constexpr double kPi = 3.14159265358979323846;
    if (t <= 1.0) return (std::sin(t * kPi - kPi / 2.0) + 1.0) / 2.0;
    if (!asymmetric) return 1.0 - (std::sin((1.0 - t) * kPi - kPi / 2.0) + 1.0) / 2.0;
    return 1.0 - (std::sin(t * kPi - kPi / 2.0) + 1.0) / 2.0;
}
