/*
 * Formats numbers as text and reads them back from text that may go on after the number.
 * ParseDouble and ParseInt report how far they read, with 0 meaning no number; ParseWholeDouble
 * and ParseUserDouble build on ParseDouble.
 */
#include "platform/core/Numbers.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

namespace platform {

CString FormatFixed(double v, int decimals)
{
    CString s;
    s.Format("%.*f", decimals, v);
    return s;
}

CString FormatRoundTrip(double v)
{
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double:
    // 0.1 stays "0.1".
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return CString(std::string(buf, r.ptr));
}

namespace {
bool Digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double ParseDouble(std::string_view t, size_t* consumed)
{
    size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    size_t start = i;
    bool neg = false;
    // The sign is taken here because from_chars accepts no leading plus.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    size_t numStart = i;
    size_t intDigits = 0, fracDigits = 0;
    while (i < t.size() && Digit(t[i])) ++i, ++intDigits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && Digit(t[i])) ++i, ++fracDigits;
    }
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "-" and "." are
    // not.
    if (intDigits + fracDigits == 0) {
        if (consumed) *consumed = 0;
        return 0.0;
    }
    size_t mantEnd = i;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        // The exponent counts only when a digit follows, so "2em" gives 2 and leaves "em" unread.
        if (j < t.size() && Digit(t[j])) {
            while (j < t.size() && Digit(t[j])) ++j;
            mantEnd = j;
        }
    }
    std::string num(t.substr(numStart, mantEnd - numStart));
    if (!num.empty() && num[0] == '.') num.insert(num.begin(), '0');
    double v = 0.0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Like strtod: overflow gives the largest magnitude, underflow zero.
        bool tiny = num.find_first_of("123456789") == std::string::npos ||
                    num.find("e-") != std::string::npos || num.find("E-") != std::string::npos;
        v = tiny ? 0.0 : HUGE_VAL;
    }
    (void)start;
    // Counts leading white space and the sign too: " -2.5mm" gives 5.
    if (consumed) *consumed = mantEnd;
    return neg ? -v : v;
}

int ParseInt(std::string_view t, size_t* consumed)
{
    size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    long long v = 0;
    size_t digits = 0;
    while (i < t.size() && Digit(t[i])) {
        // Stops growing past ten digits so v cannot overflow, while the remaining digits are still
        // consumed. "99999999999999" stays at 99999999999 and is then clamped to INT_MAX.
        if (v < 10000000000LL) v = v * 10 + (t[i] - '0');
        ++i;
        ++digits;
    }
    if (!digits) {
        if (consumed) *consumed = 0;
        return 0;
    }
    if (consumed) *consumed = i;
    if (neg) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

bool ParseWholeDouble(std::string_view text, double& value)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    size_t used = 0;
    const double v = ParseDouble(text.substr(i), &used);
    if (used == 0) return false;
    // used counts from i, not from the start of text. " 12 " passes, "12 mm" fails and leaves
    // value untouched.
    for (size_t j = i + used; j < text.size(); ++j)
        if (!blank(text[j])) return false;
    value = v;
    return true;
}

double ParseUserDouble(std::string_view text)
{
    std::string s(text);
    // A comma is a decimal sign only when there is no point: "2,5" gives 2.5, but "1,250.5" stops
    // at the comma and gives 1.
    if (s.find('.') == std::string::npos) {
        auto c = s.find(',');
        if (c != std::string::npos) s[c] = '.';
    }
    return ParseDouble(s);
}

}  // namespace platform
