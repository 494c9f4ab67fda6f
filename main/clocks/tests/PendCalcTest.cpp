// The pendulum calculator by control id: the simple pendulum both ways, the
// typing it waits out, the amplitude's range, the compound period and inch mode.
#include "main/clocks/PendCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "main/mechanism/MechanismServices.h"
#include "platform/core/Numbers.h"
#include "platform/core/Prompt.h"

namespace {

// Returns the text exactly as the control holds it, so comparisons also check cut decimals and
// dropped trailing zeros.
CString Text(CDialog& d, int id)
{
    CString t;
    d.GetDlgItemText(id, t);
    return t;
}

double Number(CDialog& d, int id)
{
    return platform::ParseDouble(Text(d, id).GetString());
}

// Runs the calculator in the given unit with the script inside it.
void RunCalc(BYTE metric, const std::function<void(CPendCalc&)>& script)
{
    // The unit is global: it is set before the calculator is built and put back to metric at the
    // end, or an inch run would carry over into the next test.
    g_bMetric = metric;
    platform::ScriptedPrompts prompts;
    CPendCalc calc;
    // The script must be in place before DoModal, which returns IDOK only because of the click
    // made inside it. The callback receives a plain CDialog, so the script is handed the captured
    // calc to reach its own members.
    platform::ScriptModal(390, [&](CDialog& d) {
        script(calc);
        d.UserClick(IDOK);
    });
    EXPECT_EQ(calc.DoModal(), IDOK);
    EXPECT_TRUE(prompts.Texts().empty());
    platform::ClearModalScripts();
    g_bMetric = 1;
}

TEST(PendCalc, OpensWithTheLengthForOneSecondAndTheCompoundPeriod)
{
    RunCalc(1, [](CPendCalc& d) {
        EXPECT_EQ(Text(d, 1410), CString("1"));
        EXPECT_EQ(Text(d, 1089), CString("248.49"));
        EXPECT_EQ(Text(d, 1411), CString("300"));
        EXPECT_NEAR(Number(d, 1414), 1.71, 0.01);
    });
    RunCalc(0, [](CPendCalc& d) {
        EXPECT_EQ(Text(d, 1089), CString("9.783"));
        EXPECT_NEAR(Number(d, 1411), 300 / 25.4, 1e-12);
        EXPECT_NEAR(Number(d, 1412), 150 / 25.4, 1e-12);
        EXPECT_NEAR(Number(d, 1414), 1.71, 0.01) << "the same pendulum in inches";
    });
}

TEST(PendCalc, TypingAFieldRewritesTheOtherOrWaits)
{
    // With g = 9.81, one second needs 248.4902 mm. Typing 248.490 is a trifle short and gives
    // 0.9999996 s, which is cut to 0.999; 994 mm gives 2.00004 s, cut to 2.000 and shown as "2".
    const struct {
        const char* name;
        BYTE metric;
        int edit;
        const char* typed;
        int shown;
        const char* want;
    } cases[] = {
        {"length typed back is cut, not rounded", 1, 1089, "248.490", 1410, "0.999"},
        {"994 mm", 1, 1089, "994", 1410, "2"},
        {"inch length", 0, 1089, "39.1", 1410, "1.999"},
        {"period 2 s", 1, 1410, "2", 1089, "993.96"},
        {"a trailing point waits for the next digit", 1, 1410, "2.", 1089, "248.49"},
        {"0 changes nothing", 1, 1410, "0", 1089, "248.49"},
        {"an emptied edit changes nothing", 1, 1089, "", 1410, "1"},
        {"amplitude below 1", 1, 1415, "0.5", 1415, "1"},
        {"amplitude beyond 359", 1, 1415, "500", 1415, "359"},
        {"amplitude 0 stays as typed", 1, 1415, "0", 1415, "0"},
    };
    // Each case opens a new calculator, so "248.49" and "1" are the opening values that a waiting
    // or ignored entry must leave alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunCalc(c.metric, [&](CPendCalc& d) {
            d.UserSetText(c.edit, c.typed);
            EXPECT_EQ(Text(d, c.shown), CString(c.want));
        });
    }
}

// Long pendulums once overflowed the cut to 3 decimals.
TEST(PendCalc, LongPeriodsAndLengthsAreCutWithoutOverflow)
{
    RunCalc(1, [](CPendCalc& d) {
        d.UserSetText(1410, "2000");
        // About 993,960,811 mm; scaled by 1000 to cut it at 3 decimals, that is near 1e12, far
        // beyond a 32-bit integer.
        const double mm = std::pow(2000 / 6.2831853076, 2) * 9.81 * 1000;
        EXPECT_NEAR(d.m_Length, mm, 1e-3);
        d.UserSetText(1089, "993960811.4");
        EXPECT_NEAR(d.m_Period, 2000, 0.01);
    });
}

TEST(PendCalc, CompoundPeriodGrowsWithAmplitudeAndKeepsItsLastFiniteValue)
{
    RunCalc(1, [](CPendCalc& d) {
        const double small = Number(d, 1414);
        d.UserSetText(1415, "90");
        // A swing of 90 degrees takes 1.18 times as long as a small one.
        EXPECT_NEAR(Number(d, 1414) / small, 1.18, 0.02);
        const double at90 = Number(d, 1414);
        for (const char* angle : {"180", "270"}) {
            d.UserSetText(1415, angle);
            EXPECT_EQ(Number(d, 1414), at90) << angle;
        }
        d.UserSetText(1415, "90");
        d.UserSetText(1413, "-1");  // a negative equivalent length
        EXPECT_EQ(Number(d, 1414), at90);
        d.UserSetText(1413, "0.5");
        // With valid input again, raising 1411 from 300 to 600 must show a longer period, so the
        // kept value does not stick.
        d.UserSetText(1411, "600");
        EXPECT_GT(Number(d, 1414), at90);
    });
    // This calculator is never opened: CompoundPeriod takes the dimensions as arguments and the
    // amplitude from m_Angle.
    CPendCalc calc;
    calc.m_Angle = 0;  // the only term is the singular end
    EXPECT_EQ(calc.CompoundPeriod(300, 150, 0.5), 0.0);
}

}  // namespace
