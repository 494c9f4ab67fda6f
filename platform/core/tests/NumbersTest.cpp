/*
 * Checks that number parsing stops at the first character that does not fit, reports how much it
 * used, and does not depend on the process locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "platform/core/Numbers.h"

namespace {

struct ParseCase {
    const char* text;
    double value;
    size_t consumed;
};

TEST(Numbers, ParseDoubleReadsTheLeadingDecimalPrefix)
{
    // Skipped blanks count as consumed, so "  -3" uses 4. An exponent without digits is left
    // unread, hence 1 for "1e", and "0x1A" stops at the x.
    const ParseCase cases[] = {
        {"12.5mm", 12.5, 4}, {"  -3", -3, 4},     {"+.5", 0.5, 3},   {"1e3x", 1000, 3},
        {"1e", 1, 1},        {"abc", 0, 0},       {"", 0, 0},        {"nan", 0, 0},
        {"inf", 0, 0},       {"-infinity", 0, 0}, {"0x1A", 0, 1},    {"7.", 7, 2},
        {"1e400", HUGE_VAL, 5},
    };
    for (const auto& c : cases) {
        // The preset 99 shows that the count is written even when nothing could be parsed.
        size_t used = 99;
        double v = platform::ParseDouble(c.text, &used);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(used, c.consumed) << c.text;
        EXPECT_FALSE(std::isnan(v)) << c.text;
    }
}

TEST(Numbers, ParseIntClampsAndStops)
{
    EXPECT_EQ(platform::ParseInt(" 42 teeth"), 42);
    EXPECT_EQ(platform::ParseInt("-7"), -7);
    EXPECT_EQ(platform::ParseInt("x1"), 0);
    EXPECT_EQ(platform::ParseInt("99999999999"), 2147483647);
    EXPECT_EQ(platform::ParseInt("3.9"), 3);
}

TEST(Numbers, WritingAndReadingIgnoreTheDecimalCommaLocale)
{
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "de_DE.UTF-8 must be generated (scripts/install-deps.sh does it)";
    CString fixed = platform::FormatFixed(2.5, 4);
    double parsed = platform::ParseDouble("2.75");
    CString shortest = platform::FormatRoundTrip(0.1);
    // The locale belongs to the whole process, so the results are gathered first and the C locale
    // is restored before they are compared.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(fixed, "2.5000");
    EXPECT_EQ(parsed, 2.75);
    EXPECT_EQ(shortest, "0.1");
    EXPECT_EQ(platform::ParseUserDouble("3,5"), 3.5);
}

}  // namespace
