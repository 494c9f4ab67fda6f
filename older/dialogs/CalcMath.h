#pragma once
// Small rules the calculators share.
#include <cmath>
#include <limits>

#include "platform/core/String.h"

namespace tessarina {

// Toward zero to 3 decimals, on doubles so no value is out of an int's range;
// a value that is not finite shows as 0.
inline double Truncate3(double v)
{
    if (!std::isfinite(v)) return 0;
    const double t = std::trunc(v * 1000.0) / 1000.0;
    return std::isfinite(t) ? t : 0;
}

// A count from a quotient: toward zero, 0 when not finite or beyond an int.
inline int TruncateCount(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= std::numeric_limits<int>::max()) return 0;
    return static_cast<int>(v);
}

// The text-change guards: an empty text, one that reads as 0 and one still
// ending in '.' are not taken yet.
inline bool TextTakesValue(const CString& text, bool waitForDecimals)
{
    if (text.IsEmpty()) return false;
    if (waitForDecimals && text[text.GetLength() - 1] == '.') return false;
    return std::strtod(text.GetString(), nullptr) != 0.0;
}

// The program's unit as the designers see it.
bool ProgramMetric();

}  // namespace tessarina
