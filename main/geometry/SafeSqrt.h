#pragma once

// Square root that never yields NaN: 0 for zero, negative and NaN arguments.
double SafeSqrt(double x);
