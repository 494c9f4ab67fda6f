// Tessarina on a 1366x768 screen, driven by clicks and keys alone: the splash
// goes by itself, the ribbon's categories and the designer tabs follow each
// other, the project tab's button narrows the designer pane, the about box
// opens and closes, and the program ends cleanly from the window manager.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "platform/testing/Journey.h"

namespace {

using platform::testing::Journey;
using platform::testing::LayoutItem;
using platform::testing::LayoutReport;
using platform::testing::seconds;

std::string TestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// The item of the kind and label carries the flag.
bool Flagged(const LayoutReport& r, const std::string& kind, const std::string& label,
             const std::string& flag)
{
    for (const LayoutItem* i : r.All(kind, label))
        if (i->label == label && i->Has(flag)) return true;
    return false;
}

class TessarinaJourney : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(journey.Screen().Started()) << journey.Screen().Why(); }
    void TearDown() override { std::cout << "journey shot: " << journey.Shot() << "\n"; }

    void ClickOn(const std::string& kind, const std::string& label)
    {
        ASSERT_TRUE(journey.ClickOn(kind, label)) << kind << " \"" << label << "\" not shown\n"
                                                  << journey.State();
    }
    // The ribbon category and the designer tab both in front.
    void ExpectInFront(const std::string& category, const std::string& tab)
    {
        EXPECT_TRUE(journey.WaitForReport(
            [&](const LayoutReport& r) {
                return Flagged(r, "tab", category, "active") && Flagged(r, "page", tab, "selected");
            },
            seconds(10)))
            << category << " / " << tab << "\n"
            << journey.State();
    }

    Journey journey{TestName()};
};

TEST_F(TessarinaJourney, CategoriesAndTabsFollowEachOtherAndThePaneNarrows)
{
    ASSERT_TRUE(journey.Start("Tessarina", "Tessarina")) << journey.State();
    // The splash (a frame without a title) goes after three seconds.
    ASSERT_TRUE(journey.WaitForReport(
        [](const LayoutReport& r) {
            for (const LayoutItem* t : r.All("top"))
                if (t->label.empty()) return false;
            return true;
        },
        seconds(20)))
        << "the splash stays\n"
        << journey.State();
    ExpectInFront("Project Ctrl", "Project Graph");

    // A category picked on the ribbon brings its designer's tab forward ...
    ClickOn("tab", "Spur Gears");
    ExpectInFront("Spur Gears", "Spur Gears");
    ClickOn("tab", "Ratchets/Gadgets");
    ExpectInFront("Ratchets/Gadgets", "Ratchets");
    // ... and a tab its category. The narrow pane shows the tab in front
    // only; the keys move along the tabs from there.
    ClickOn("page", "Ratchets");
    ASSERT_TRUE(journey.WaitForReport(
        [](const LayoutReport& r) {
            for (const LayoutItem* w : r.All("window"))
                if (w->name == "notebook" && w->Has("focused")) return true;
            return false;
        },
        seconds(10)))
        << "the tabs take no keys\n"
        << journey.State();
    for (const char* tab : {"Non-Circular Shapes", "NonCircular Gears", "Lantern and Pinion"}) {
        journey.Screen().Key("Left");
        ASSERT_TRUE(journey.WaitForReport(
            [&](const LayoutReport& r) { return Flagged(r, "page", tab, "selected"); },
            seconds(10)))
            << tab << "\n"
            << journey.State();
    }
    ExpectInFront("Lantern", "Lantern and Pinion");
    journey.Screen().Key("End");
    ExpectInFront("Project Ctrl", "Project Graph");
    // "Spoke Panel / Diags" leaves the tab as it is.
    ClickOn("tab", "Spoke Panel / Diags");
    EXPECT_TRUE(journey.WaitForReport(
        [](const LayoutReport& r) {
            return Flagged(r, "tab", "Spoke Panel / Diags", "active") &&
                   Flagged(r, "page", "Project Graph", "selected");
        },
        seconds(10)))
        << journey.State();

    // The project tab's button narrows the pane and then reads ">>".
    ClickOn("window", "<<");
    EXPECT_TRUE(journey.WaitFor("window", ">>", seconds(10))) << journey.State();
    ClickOn("window", ">>");
    EXPECT_TRUE(journey.WaitFor("window", "<<", seconds(10))) << journey.State();

    // The about box from the tab row, closed by its OK.
    ClickOn("tab", "Project Ctrl");
    ClickOn("window", "About");
    ASSERT_TRUE(journey.WaitForWindow("About Tessarina", seconds(10))) << journey.State();
    const auto version = journey.WaitFor("window", "Tessarina (Tessarin Motion Version 4.920)");
    EXPECT_TRUE(version) << journey.State();
    const LayoutReport r = journey.Report();
    const LayoutItem* ok = r.FindIn("About Tessarina", "window", "OK");
    ASSERT_NE(ok, nullptr) << journey.State();
    journey.Screen().Click(ok->box);
    ASSERT_TRUE(journey.WaitWindowGone("About Tessarina")) << journey.State();

    journey.Shot("-frame");
    journey.Screen().Key("alt+F4");
    const auto code = journey.WaitExit(seconds(20));
    ASSERT_TRUE(code) << "Tessarina did not end\n" << journey.State();
    EXPECT_EQ(*code, 0) << journey.State();
}

}  // namespace
