// The formatted number exchange: written in the C locale whatever the
// process's numeric locale, read back with the user's separator or a point.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "companion/controls/tests/UserLocale.h"
#include "companion/dialogs/DialogExchange.h"

namespace {

// The process's own numeric category switched while the object lives.
class ProcessNumericLocale {
public:
    explicit ProcessNumericLocale(const char* name) : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        m_ok = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~ProcessNumericLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_saved;
    bool m_ok = false;
};

TEST(FormattedDouble, WritesAPointAndReadsEitherSeparator)
{
    {
        ProcessNumericLocale process("de_DE.UTF-8");
        if (!process.ok()) GTEST_SKIP() << "no de_DE.UTF-8 locale";
        EXPECT_EQ(zarn::FormatNumber("%.2f", 12.5), "12.50");
        EXPECT_EQ(zarn::FormatNumber("%.4f", -0.125), "-0.1250");
        EXPECT_DOUBLE_EQ(zarn::ReadNumber("7.25"), 7.25);
    }
    struct Case {
        const char* locale;
        const char* text;
        double value;
    } cases[] = {
        {"C", "12.5", 12.5},
        {"C", " -3.75", -3.75},
        {"C", "abc", 0.0},
        {"C", "", 0.0},
        {"C", "2x", 2.0},
        {"de_DE.UTF-8", "10,5", 10.5},
        {"de_DE.UTF-8", "10.5", 10.5},
    };
    for (const Case& c : cases) {
        controlstest::UserLocale user(c.locale);
        EXPECT_DOUBLE_EQ(zarn::ReadNumber(c.text), c.value) << c.locale << " " << c.text;
    }
}

}  // namespace
