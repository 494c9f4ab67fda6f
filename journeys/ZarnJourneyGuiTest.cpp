// zarn beside a running Tessarin2 on a 1366x768 screen: a gear of the main
// program's project fetched over the link by keys and clicks alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/Journey.h"

namespace {

using platform::testing::Journey;
using platform::testing::LayoutItem;
using platform::testing::LayoutReport;
using platform::testing::milliseconds;
using platform::testing::ProgramRun;
using platform::testing::seconds;

std::string TestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// The link runs through a segment of this test's own.
const std::string& SegmentName()
{
    static const std::string name = "ZarnJourney" + std::to_string(getpid());
    return name;
}

class ZarnJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TESSARIN_SEGMENT_NAME", SegmentName().c_str(), 1);
        ASSERT_TRUE(journey.Screen().Started()) << journey.Screen().Why();
    }
    void TearDown() override
    {
        std::cout << "journey shot: " << journey.Shot() << "\n";
        std::filesystem::remove("/dev/shm/" + SegmentName());
    }

    // Tessarin > Get Gear.. from the keyboard: the menu opens on its mnemonic
    // with its first entry under the cursor. The gear's lines change the window.
    void GetGear(bool drawsNew = true)
    {
        const auto zarnWindow = journey.Screen().Window("Zarn");
        ASSERT_TRUE(zarnWindow);
        // The keys go to zarn: a click on its title bar brings it forward.
        journey.Screen().Click(zarnWindow->CenterX(), zarnWindow->y - 8);
        std::this_thread::sleep_for(milliseconds(300));
        const platform::Image before = journey.Screen().Grab(*zarnWindow);
        journey.Screen().Key("alt+t");
        std::this_thread::sleep_for(milliseconds(300));
        journey.Screen().Key("Return");
        ASSERT_TRUE(journey.WaitForWindow("Select Gear Name", seconds(5)))
            << "Get Gear does not ask for the gear\n"
            << journey.State();
        const auto ok = journey.WaitFor("window", "OK");
        ASSERT_TRUE(ok) << journey.State();
        journey.Screen().Click(ok->box);
        ASSERT_TRUE(journey.WaitWindowGone("Select Gear Name")) << journey.State();
        if (!drawsNew) return;
        ASSERT_TRUE(platform::testing::WaitUntil(
            [&] {
                // The dialog's own pixels do not count.
                for (const std::string& t : journey.Screen().Titles())
                    if (t.find("Select Gear Name") != std::string::npos) return false;
                return platform::testing::ChangedPixels(before,
                                                        journey.Screen().Grab(*zarnWindow)) > 100;
            },
            seconds(10)))
            << "the fetched gear is not drawn\n"
            << journey.State();
    }

    // Tessarin2 with a project of one wheel, till its frame shows without the
    // splash that slides in and goes by itself.
    void StartTessarin2()
    {
        const std::string home = journey.Home();
        tessarin2 = std::make_unique<ProgramRun>(
            std::string(std::getenv("TESSARIN_BIN_DIR")) + "/Tessarin2",
            std::vector<std::string>{TESSARIN_SOURCE_DIR "/fuzz/corpus/ProjectFile/seed-train.tth"},
            std::vector<std::string>{"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                     "XDG_DATA_HOME=" + home + "/data", "XDG_RUNTIME_DIR=" + home,
                                     "GDK_BACKEND=x11", "NO_AT_BRIDGE=1", "SDL_AUDIODRIVER=dummy",
                                     platform::testing::kNoSessionBus,
                                     "TESSARIN_LAYOUT_REPORT=" + home + "/tessarin2-layout.txt"},
            journey.OutFolder() + "/" + TestName() + ".tessarin2.log");
        ASSERT_TRUE(tessarin2->Started());
        ASSERT_TRUE(platform::testing::WaitUntil(
            [&] {
                const LayoutReport r = LayoutReport::Read(home + "/tessarin2-layout.txt");
                bool framed = false;
                for (const LayoutItem* t : r.All("top")) {
                    if (t->name == "frame" && t->label.empty()) return false;
                    framed |= t->label.find("Tessarin2") != std::string::npos;
                }
                return framed;
            },
            seconds(60)))
            << tessarin2->LogTail();
    }
    void StartZarn()
    {
        ASSERT_TRUE(journey.Start("zarn", "Zarn")) << journey.State();
        ASSERT_TRUE(journey.WaitForWindow("Zarn")) << journey.State();
    }

    Journey journey{TestName()};
    std::unique_ptr<ProgramRun> tessarin2;
};

TEST_F(ZarnJourney, GetGearFetchesTheGearOfARunningTessarin2)
{
    ASSERT_NO_FATAL_FAILURE(StartTessarin2());
    ASSERT_NO_FATAL_FAILURE(StartZarn());
    ASSERT_NO_FATAL_FAILURE(GetGear());
    // Again: the entry stays usable after a use (the same lines over the first).
    ASSERT_NO_FATAL_FAILURE(GetGear(false));
}

// Tessarin2 started after zarn: the entry follows it without a File > New.
TEST_F(ZarnJourney, GetGearFollowsATessarin2StartedLater)
{
    ASSERT_NO_FATAL_FAILURE(StartZarn());
    ASSERT_NO_FATAL_FAILURE(StartTessarin2());
    // Tessarin2 lies over zarn: its title bar's iconify button (the window
    // manager's, left of maximize and close) puts it aside; its link runs on.
    const auto over = journey.Screen().Window("Tessarin2");
    ASSERT_TRUE(over);
    journey.Screen().Click(over->x + over->width - 44, over->y - 10);
    ASSERT_TRUE(journey.WaitWindowGone("Tessarin2")) << journey.State();
    ASSERT_NO_FATAL_FAILURE(GetGear());
}

}  // namespace
