#pragma once
// Numbers in files, settings, G-code and reports: always '.' as separator,
// whatever the user's locale.
#include <string>
#include <string_view>

#include "platform/core/String.h"

namespace platform {

// printf-style "%.*f" in the C locale.
CString FormatFixed(double v, int decimals);
// The shortest text that reads back to the same double.
CString FormatRoundTrip(double v);

// The leading decimal number of the text, like the C runtime's conversion
// ("12.5mm" -> 12.5, "abc" -> 0), but never "nan", "inf" or hexadecimal forms.
// consumed (if given) receives the number of characters read, 0 when none.
double ParseDouble(std::string_view text, size_t* consumed = nullptr);
// The leading decimal integer, clamped to the int range; 0 when there is none.
int ParseInt(std::string_view text, size_t* consumed = nullptr);
// Blanks, one decimal number, blanks: the whole text or false (value untouched).
// "2,5" and "12.5mm" are refused rather than read as far as they go.
bool ParseWholeDouble(std::string_view text, double& value);
// Edits may accept the user's decimal comma: "3,5" reads as 3.5.
double ParseUserDouble(std::string_view text);

}  // namespace platform
