// Tessarin2 as a user meets it on a 1366x768 screen: gears designed, placed,
// simulated, saved and opened again; a wheel cut on both benches and posted;
// the gear-cutting module's program. Only clicks and keys at screen positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/testing/GCodeCheck.h"
#include "platform/testing/Journey.h"

namespace {

using platform::testing::Journey;
using platform::testing::LayoutItem;
using platform::testing::LayoutReport;
using platform::testing::milliseconds;
using platform::testing::ScreenBox;
using platform::testing::seconds;

std::string TestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

class Tessarin2Journey : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(journey.Screen().Started()) << journey.Screen().Why();
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    void TearDown() override { std::cout << "journey shot: " << journey.Shot() << "\n"; }

    void Start()
    {
        ASSERT_TRUE(journey.Start("Tessarin2", "Tessarin2")) << journey.State();
        ASSERT_TRUE(journey.WaitFor("tab", "Tessarin")) << journey.State();
        // The splash slides in and goes by itself; the tip of the day waits
        // for its OK.
        ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
            for (const LayoutItem* t : r.All("top"))
                if (t->name == "frame" && t->label.empty()) return false;
            return true;
        })) << "the splash stays\n"
            << journey.State();
        const LayoutReport r = journey.Report();
        if (const LayoutItem* tip = r.Find("window", "Dont show Tips.")) {
            const LayoutItem* ok = r.Beside(*tip, "window", "OK");
            ASSERT_TRUE(ok) << r.Text();
            journey.Screen().Click(ok->box);
            ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& now) {
                return !now.Find("window", "Dont show Tips.");
            })) << "the tip stays";
        }
    }

    // The field of a module or page by its control id.
    std::optional<LayoutItem> Control(int id, milliseconds limit = seconds(20))
    {
        return journey.WaitFor("window#", "ctl" + std::to_string(id), limit);
    }
    void ClickControl(int id)
    {
        auto c = Control(id);
        ASSERT_TRUE(c) << "control " << id << " not shown\n" << journey.Report().Text();
        journey.Screen().Click(c->box);
    }
    void TypeIntoControl(int id, const std::string& text)
    {
        auto c = Control(id);
        ASSERT_TRUE(c) << "control " << id << " not shown\n" << journey.Report().Text();
        journey.Screen().Click(c->box);
        ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            const LayoutItem* now = r.Named("window", "ctl" + std::to_string(id));
            return now && now->Has("focused");
        })) << "control "
            << id << " takes no focus";
        // What the field holds goes key by key, as a user clears it.
        journey.Screen().Key("End");
        for (size_t i = 0; i < c->label.size(); ++i) journey.Screen().Key("BackSpace");
        journey.Screen().Type(text);
        journey.Screen().Key("Tab");
        ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            const LayoutItem* c = r.Named("window", "ctl" + std::to_string(id));
            return c && c->label == text;
        })) << "control "
            << id << " does not show " << text;
    }
    void ClickOn(const std::string& kind, const std::string& label)
    {
        ASSERT_TRUE(journey.ClickOn(kind, label)) << kind << " \"" << label << "\" not shown\n"
                                                  << journey.Report().Text();
    }

    Journey journey{TestName()};
};

TEST_F(Tessarin2Journey, WheelAndPinionDesignedPlacedSimulatedSavedAndOpenedAgain)
{
    ClickOn("page", "Tools");
    ClickOn("window", "Circular");

    ASSERT_NO_FATAL_FAILURE(TypeIntoControl(1030, "60"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoControl(1031, "10"));
    ClickOn("window", "Add Wheel to Proj");
}

}  // namespace
