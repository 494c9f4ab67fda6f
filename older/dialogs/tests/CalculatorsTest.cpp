// The gear calculator, the pair finder, the belt and the pendulum calculators
// driven by control id as their callers open them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "older/app/DialogSeam.h"
#include "older/dialogs/BeltLength.h"
#include "older/dialogs/GearCalc.h"
#include "older/dialogs/InvoluteAccess.h"
#include "older/dialogs/Library.h"
#include "older/dialogs/Pendulum.h"
#include "older/dialogs/ShaftDist.h"
#include "older/dialogs/Suggest.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"

namespace {

// Each test queues a script under a dialog's id and then calls the code that opens that dialog,
// and the script plays the user: it reads controls, types and clicks. A script must be queued
// before its dialog opens, and one that opens a second dialog queues that one's script first.
// Results come back through reference arguments, through the hooks in Involute() or through the
// recorded prompts, and are checked after the dialog has closed. The settings, the scripts and
// both hook tables are global, so the fixture resets the scripts and hooks around each test.
class Calculators : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A script left over from a test that stopped early would otherwise answer this test's
        // dialog.
        platform::ClearModalScripts();
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        tessarina::InstallLibraryAndCalculators();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        // The pair finder test stores lambdas here that hold references to its local variables, so
        // they must not outlive the test.
        tessarina::Involute() = {};
        tessarina::Dialogs() = {};
    }
    static double Number(CDialog& d, int id)
    {
        // Text that does not start with a number reads as 0, so a row expecting 0 also accepts an
        // empty control.
        return std::strtod(d.Control(id).text.GetString(), nullptr);
    }

    // Members are built before SetUp runs, so the sandbox is in place before the settings store is
    // touched.
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
};

TEST_F(Calculators, GearCalculatorSizesThePairAndSendsOnlyFiniteValues)
{
    // With a module, the outside diameter is module * (teeth + 2) and the distance is module *
    // (wheel + pinion) / 2: 2 * 42 = 84, 2 * 22 = 44 and 2 * 60 / 2 = 60. With a DP, the same sums
    // are divided by the pitch: 42 / 20 = 2.1, 22 / 20 = 1.1 and 30 / 20 = 1.5.
    const struct {
        bool metric;
        int wheel, pinion;
        double pitch;
        double ratio, wheelOd, pinionOd, shaft, shownPitch;
        bool sent;  // the pitch value reaches the designer
    } rows[] = {
        {true, 40, 20, 2, 2, 84, 44, 60, 2, true},
        {false, 40, 20, 20, 2, 2.1, 1.1, 1.5, 20, true},
        {true, 40, 20, 0, 2, 0, 0, 0, 0, false},      // module 0: nothing infinite shown or sent
        {true, 40, 0, 2, 0, 84, 3.999, 40, 2, true},  // no pinion: the ratio shows 0
    };
    for (const auto& r : rows) {
        // The sum differs for each row and so names the failing one: 40022, 40040, 40020 and
        // 40002.
        SCOPED_TRACE(r.wheel * 1000 + r.pinion + r.pitch);
        platform::ScriptModal(CGearCalc::IDD, [&r](CDialog& d) {
            EXPECT_EQ(d.Control(CGearCalc::IDC_PITCH_LABEL).text, r.metric ? "Module" : "DP");
            EXPECT_DOUBLE_EQ(Number(d, CGearCalc::IDC_RATIO), r.ratio);
            EXPECT_DOUBLE_EQ(Number(d, CGearCalc::IDC_WHEEL_OD), r.wheelOd);
            EXPECT_DOUBLE_EQ(Number(d, CGearCalc::IDC_PINION_OD), r.pinionOd);
            EXPECT_DOUBLE_EQ(Number(d, CGearCalc::IDC_SHAFT_DISTANCE), r.shaft);
            EXPECT_DOUBLE_EQ(Number(d, CGearCalc::IDC_PITCH), r.shownPitch);
            d.UserClick(IDOK);
        });
        // The calculator writes its results into these arguments, so it gets copies and the row
        // keeps the expected values.
        int wheel = r.wheel, pinion = r.pinion;
        double pitch = r.pitch == 0 ? 0 : r.pitch;
        const double before = pitch;
        EXPECT_EQ(tessarina::RunGearCalculator(wheel, pinion, pitch, r.metric), IDOK);
        EXPECT_EQ(wheel, r.wheel);
        EXPECT_EQ(pinion, r.pinion);
        EXPECT_EQ(pitch, r.sent ? r.shownPitch : before);
    }
}

TEST_F(Calculators, GearCalculatorFitsANewShaftDistanceAndExitSendsNothing)
{
    // The inner script is queued while the outer one runs, just before the click that opens the
    // second dialog. That click returns once the inner dialog has closed, so the following checks
    // see the new values: 2 * 66 / (40 + 20) = 2.2.
    platform::ScriptModal(CGearCalc::IDD, [](CDialog& d) {
        platform::ScriptModal(CShaftDist::IDD, [](CDialog& s) {
            EXPECT_DOUBLE_EQ(Number(s, CShaftDist::IDC_DISTANCE), 60);
            s.UserSetText(CShaftDist::IDC_DISTANCE, "66");
            s.UserClick(IDOK);
        });
        d.UserClick(CGearCalc::IDC_NEW_DISTANCE);
        EXPECT_DOUBLE_EQ(Number(d, CGearCalc::IDC_PITCH), 2.2);
        EXPECT_DOUBLE_EQ(Number(d, CGearCalc::IDC_SHAFT_DISTANCE), 66);
        d.UserClick(IDCANCEL);
    });
    int wheel = 40, pinion = 20;
    double module = 2;
    EXPECT_EQ(tessarina::RunGearCalculator(wheel, pinion, module, true), IDCANCEL);
    // The dialog already showed 2.2, but leaving with Cancel must keep the caller's 2.
    EXPECT_EQ(module, 2);
}

// What the designer was told, and how often it was shown; the defaults stand for nothing sent.
struct Pair {
    int wheel = 0, pinion = 0;
    double pitch = 0;
    int shown = 0;
};

TEST_F(Calculators, PairFinderListsFittingPairsAndWritesTheChosenOneIntoTheDesigner)
{
    Pair got;
    // The whole struct is replaced, so the count is carried over and the order of the two hooks
    // does not matter.
    tessarina::Involute().setPair = [&got](int w, int p, double m) { got = {w, p, m, got.shown}; };
    tessarina::Involute().show = [&got] { ++got.shown; };
    // Without backlash the full distance of 60 goes into the pitch.
    platform::SettingsStore::Current().WriteString("Setup", "LastBacklash", "0.0");
    // The pitch follows from the distance: 2 * 60 / (8 + 16) = 5. Ratios 2 and 0.5 lead with the
    // same pair and differ only in the ratio printed.
    const struct {
        const char* ratio;
        const char* backlash;  // typed after the ratio, or null
        const char* first;     // the first line, or null for none offered
        Pair chosen;
    } rows[] = {
        {"2", nullptr, "Wheel :8  -  Pinion:16  -  Mod/DP:5.0000  -  Ratio:2.0000 ", {8, 16, 5, 1}},
        {"0.5",
         nullptr,
         "Wheel :8  -  Pinion:16  -  Mod/DP:5.0000  -  Ratio:0.5000 ",
         {8, 16, 5, 1}},
        // A backlash as large as the distance leaves no module to offer.
        {"2", "60", nullptr, {}},
        {"2", "75", nullptr, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.ratio) + " " + (r.backlash ? r.backlash : ""));
        got = {};
        platform::ScriptModal(Suggest::IDD, [&r](CDialog& d) {
            EXPECT_EQ(d.Control(Suggest::IDC_LIST).items.front(),
                      "<Enter Requested Ratio for Suggestions>");
            EXPECT_DOUBLE_EQ(Number(d, Suggest::IDC_DISTANCE), 60);
            // Typing alone refills the list, with no button pressed. In the last two rows the
            // ratio is typed first with no backlash, so the backlash that follows has to empty a
            // list that already had pairs.
            d.UserSetText(Suggest::IDC_RATIO, r.ratio);
            if (r.backlash) d.UserSetText(Suggest::IDC_BACKLASH, r.backlash);
            const auto& list = d.Control(Suggest::IDC_LIST);
            if (r.first) {
                // A failed ASSERT leaves the script here, before front() is called on an empty
                // list.
                ASSERT_FALSE(list.items.empty());
                EXPECT_EQ(list.items.front(), r.first);
                EXPECT_EQ(list.sel, 0);
            } else {
                EXPECT_TRUE(list.items.empty());
            }
            // With nothing listed, OK must send no pair and not show the designer, so both counts
            // stay 0.
            d.UserClick(IDOK);
        });
        tessarina::ShowGearSuggestions(60);
        EXPECT_EQ(got.wheel, r.chosen.wheel);
        EXPECT_EQ(got.pinion, r.chosen.pinion);
        EXPECT_DOUBLE_EQ(got.pitch, r.chosen.pitch);
        EXPECT_EQ(got.shown, r.chosen.shown);
    }
}

TEST_F(Calculators, PairFinderStartsFromTheLastBacklashAndIgnoresUnfinishedText)
{
    platform::SettingsStore::Current().WriteString("Setup", "LastBacklash", "0.25");
    platform::ScriptModal(Suggest::IDD, [](CDialog& d) {
        EXPECT_DOUBLE_EQ(Number(d, Suggest::IDC_BACKLASH), 0.25);
        d.UserSetText(Suggest::IDC_RATIO, "");
        d.UserSetText(Suggest::IDC_RATIO, "0");
        EXPECT_EQ(d.Control(Suggest::IDC_LIST).items.size(), 1u);  // still the prompt line
        // A negative ratio is not ignored like the empty text and the zero: the field itself goes
        // back to 1.
        d.UserSetText(Suggest::IDC_RATIO, "-3");
        EXPECT_DOUBLE_EQ(Number(d, Suggest::IDC_RATIO), 1);
        d.UserClick(IDCANCEL);
    });
    tessarina::ShowGearSuggestions(60);
}

TEST_F(Calculators, BeltCalculatorFindsTheBeltAndRefusesWhatCannotFit)
{
    // Both pulleys are cut at pitch 5. Two of 20 teeth carry 100 of belt each, so at centre 100
    // the length is 2 * 100 + 100 = 300, or 60 teeth. In the last row 50 teeth give 250, less than
    // the 300 around the 60-tooth pulley alone.
    const struct {
        int wheel;
        const char *centre, *length, *teeth;
        double outCentre, outLength;
        int outTeeth;
        const char* label;  // null: the message box instead
    } rows[] = {
        {20, "100", "0", "0", 100, 300, 60, "Use Specified Length and center."},
        {20, "0", "0", "60", 100, 300, 60, "Use Specified Length and center."},
        {20, "0", "0", "0", 0, 0, 0, nullptr},
        // 60 and 20 teeth closer than half the difference of their diameters.
        {60, "10", "0", "0", 10, 0, 0, "Belt too small to fit pulleys"},
        // A belt too short to reach round both: no centre distance at all.
        {60, "0", "0", "50", 0, 250, 50, "Belt too small to fit pulleys"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE(i);
        // The message box of the all-zero row would otherwise still be the last text in the rows
        // after it.
        prompts.Clear();
        platform::ScriptModal(CBeltLength::IDD, [&r](CDialog& d) {
            EXPECT_EQ(d.Control(CBeltLength::IDC_MESSAGE).text, "Enter one value and press Calc.");
            // A zero marks a value to be found; the one that is not zero leads the calculation.
            d.UserSetText(CBeltLength::IDC_CENTER, r.centre);
            d.UserSetText(CBeltLength::IDC_LENGTH, r.length);
            d.UserSetText(CBeltLength::IDC_TEETH, r.teeth);
            d.UserClick(CBeltLength::IDC_CALC);
            EXPECT_NEAR(Number(d, CBeltLength::IDC_CENTER), r.outCentre, 1e-6);
            EXPECT_NEAR(Number(d, CBeltLength::IDC_LENGTH), r.outLength, 1e-6);
            EXPECT_EQ(Number(d, CBeltLength::IDC_TEETH), r.outTeeth);
            if (r.label) {
                EXPECT_EQ(d.Control(CBeltLength::IDC_MESSAGE).text, r.label);
            }
            d.UserClick(IDOK);
        });
        tessarina::RunBeltCalculator(r.wheel, 20, 5, true);
        // A belt that does not fit is reported in the dialog's label, so no message box may appear
        // for it.
        EXPECT_EQ(prompts.LastText(),
                  r.label ? CString() : CString("One Variable must be non-zero."));
    }
}

TEST_F(Calculators, PendulumTurnsPeriodIntoLengthAndBack)
{
    {
        CPendulum inch;
        inch.m_metric = false;
        platform::ScriptModal(CPendulum::IDD, [](CDialog& d) {
            // The same start length as in the metric dialog below: 248.49 / 25.4 = 9.783.
            EXPECT_DOUBLE_EQ(Number(d, CPendulum::IDC_LENGTH), 9.783);
            d.UserSetText(CPendulum::IDC_LENGTH, "9.7");  // 246.38 mm
            // The root of 246.38 / 248.49 is 0.9957, so the digits are cut, not rounded.
            EXPECT_DOUBLE_EQ(Number(d, CPendulum::IDC_PERIOD), 0.995);
        });
        inch.DoModal();
    }
    platform::ScriptModal(CPendulum::IDD, [](CDialog& d) {
        EXPECT_DOUBLE_EQ(Number(d, CPendulum::IDC_LENGTH), 248.49);
        d.UserSetText(CPendulum::IDC_PERIOD, "2");
        // Length grows with the square of the period: 4 * 248.49 = 993.96.
        EXPECT_NEAR(Number(d, CPendulum::IDC_LENGTH), 993.96, 1e-9);
        d.UserSetText(CPendulum::IDC_LENGTH, "248.49");
        EXPECT_DOUBLE_EQ(Number(d, CPendulum::IDC_PERIOD), 0.999);
        // Unfinished texts change nothing.
        for (const char* text : {"", "0", "3."}) d.UserSetText(CPendulum::IDC_PERIOD, text);
        // Had "3." been taken as 3, the length would now be nine times as large.
        EXPECT_NEAR(Number(d, CPendulum::IDC_LENGTH), 248.49, 1e-9);
        d.UserClick(IDOK);
    });
    double length = 0;
    EXPECT_EQ(tessarina::AskPendulumLength(length), IDOK);
    EXPECT_NEAR(length, 248.49, 1e-9);
}

}  // namespace
