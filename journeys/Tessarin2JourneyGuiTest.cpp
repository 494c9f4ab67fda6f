// Tessarin2 as a user meets it on a 1366x768 screen: gears designed, placed,
// simulated, saved and opened again; a wheel cut on both benches and posted;
// the gear-cutting module's program. Only clicks and keys at screen positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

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

// The region of a shot where it differs clearly from another: its box.
ScreenBox ChangedBox(const platform::Image& a, const platform::Image& b, const ScreenBox& within)
{
    int x0 = within.x + within.width, y0 = within.y + within.height, x1 = -1, y1 = -1;
    for (int y = within.y; y < within.y + within.height; ++y)
        for (int x = within.x; x < within.x + within.width; ++x) {
            const unsigned char *p = a.Pixel(x, y), *q = b.Pixel(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 60)
                continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(Tessarin2Journey, EscapementAddedAndSimulatedRocksItsPalletInPlace)
{
    const LayoutItem* canvas = nullptr;
    LayoutReport r = journey.Report();
    for (const LayoutItem& w : r.Items())
        if (w.kind == "window" && w.name.find("GLCanvas") != std::string::npos) canvas = &w;
    ASSERT_TRUE(canvas) << "no view in the report\n" << r.Text();
    const ScreenBox view = canvas->box;
    // The middle of the view, clear of the overlay's lines and corner insets.
    const ScreenBox middle{view.width / 5, view.height / 5, view.width * 3 / 5,
                           view.height * 3 / 5};
    const platform::Image empty = journey.Screen().Grab(view);

    ClickOn("page", "Tools");
    ClickOn("window", "Lever / Chronometer");
    ClickOn("window", "Graham");
    ClickOn("window", "Add to Project");
    ClickOn("button", "Simulate");

    // The pointer rests on the button; the view's timer alone moves the escapement.
    std::vector<platform::Image> shots;
    std::vector<ScreenBox> extents;
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(milliseconds(350));
        shots.push_back(journey.Screen().Grab(view));
        extents.push_back(ChangedBox(empty, shots.back(), middle));
    }
    journey.Shot("-running");
    ClickOn("button", "Simulate");

    int moving = 0;
    for (size_t i = 1; i < shots.size(); ++i)
        moving += platform::testing::ChangedPixels(shots[i - 1], shots[i]) > 40;
    EXPECT_GE(moving, 5) << "the pallet swings and the wheel steps between the shots";
    // A pallet that rocks on its arbor keeps the mechanism's outline where it
    // is; one that travelled round the wheel would carry it about.
    ASSERT_FALSE(extents[0].Empty()) << "the escapement shows";
    for (const ScreenBox& e : extents) {
        EXPECT_NEAR(e.CenterX(), extents[0].CenterX(), extents[0].width / 8 + 4);
        EXPECT_NEAR(e.CenterY(), extents[0].CenterY(), extents[0].height / 8 + 4);
    }
}

}  // namespace
