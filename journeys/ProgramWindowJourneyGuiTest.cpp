// The three programs' main windows under a window manager: where they open on
// a 1366x768 and a 1920x1080 screen, the first time and where the user left
// them, and a start and close without a warning of the toolkit.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/testing/Journey.h"

namespace {

using platform::testing::Journey;
using platform::testing::LayoutItem;
using platform::testing::LayoutReport;
using platform::testing::ScreenBox;
using platform::testing::seconds;

struct Program {
    const char* program;
    const char* title;
    const char* settingsKey;
    int width, height;
};

void PrintTo(const Program& p, std::ostream* os)
{
    *os << p.program << " on " << p.width << "x" << p.height;
}

std::string TestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// Lines GLib prints for a toolkit warning or critical: "Gtk-CRITICAL **: ...".
std::vector<std::string> ToolkitWarnings(const std::string& log)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find("-CRITICAL **") != std::string::npos ||
            line.find("-WARNING **") != std::string::npos)
            found.push_back(line);
        start = end + 1;
    }
    return found;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

class ProgramWindowJourney : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override { ASSERT_TRUE(journey.Screen().Started()) << journey.Screen().Why(); }
    void TearDown() override { std::cout << "journey shot: " << journey.Shot() << "\n"; }

    // Starts the program and waits until its main window is shown alone (no
    // splash, no tip of the day) and stays where it is.
    void Start()
    {
        const Program& p = GetParam();
        ASSERT_TRUE(journey.Start(p.program, p.title)) << journey.State();
        ASSERT_TRUE(journey.WaitForWindow(p.title, seconds(30))) << journey.State();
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
        // The window manager's placement and the program's answer to it come
        // as a few moves: the place counts once it holds for a while.
        int same = 0;
        ScreenBox last;
        ASSERT_TRUE(platform::testing::WaitUntil(
            [&] {
                const auto now = journey.Screen().FramedWindow(p.title);
                if (!now) return false;
                same = now->x == last.x && now->y == last.y && now->width == last.width &&
                               now->height == last.height
                           ? same + 1
                           : 0;
                last = *now;
                return same >= 25;
            },
            seconds(20)))
            << journey.State();
        framed = last;
    }

    // Closes the main window as the window manager's close button does and
    // waits for the program to end.
    void Close()
    {
        const Program& p = GetParam();
        const auto client = journey.Screen().Window(p.title);
        ASSERT_TRUE(client);
        // A click on the title bar gives the window the keys.
        journey.Screen().Click(client->CenterX(), (framed.y + client->y) / 2);
        journey.Screen().Key("alt+F4");
        const auto code = journey.WaitExit(seconds(30));
        ASSERT_TRUE(code) << "the program does not end\n" << journey.State();
        EXPECT_EQ(*code, 0) << journey.State();
    }

    void WriteSettings(const std::string& text)
    {
        std::ofstream(journey.Home() + "/config/" + GetParam().settingsKey + ".ini") << text;
    }

    Journey journey{TestName(), GetParam().width, GetParam().height};
    ScreenBox framed;
};

TEST_P(ProgramWindowJourney, OpensCentredInTheWorkArea)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const ScreenBox area = journey.Screen().WorkArea();
    EXPECT_TRUE(area.Contains(framed))
        << "window " << framed.x << "," << framed.y << " " << framed.width << "x" << framed.height
        << " outside the work area " << area.width << "x" << area.height;
    EXPECT_NEAR(framed.CenterX(), area.CenterX(), 2) << "window at x " << framed.x;
    EXPECT_NEAR(framed.CenterY(), area.CenterY(), 2) << "window at y " << framed.y;
    ASSERT_NO_FATAL_FAILURE(Close());
}

TEST_P(ProgramWindowJourney, OpensWhereTheUserLeftIt)
{
    const ScreenBox left{60, 40, 900, 600};
    WriteSettings("[Workspace]\nWindowLeft=60\nWindowTop=40\nWindowWidth=900\nWindowHeight=600\n");
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(framed.x, left.x);
    EXPECT_EQ(framed.y, left.y);
    EXPECT_EQ(framed.width, left.width);
    EXPECT_EQ(framed.height, left.height);
}

// A start and a close without a warning of the toolkit, program by program.
class CleanStartJourney : public ProgramWindowJourney {
protected:
    void StartAndCloseCleanly()
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(ToolkitWarnings(journey.Log()), std::vector<std::string>{})
            << "at the start:\n"
            << Joined(ToolkitWarnings(journey.Log()));
        ASSERT_NO_FATAL_FAILURE(Close());
        EXPECT_EQ(ToolkitWarnings(journey.Log()), std::vector<std::string>{})
            << "at the close:\n"
            << Joined(ToolkitWarnings(journey.Log()));
    }
};

TEST_P(CleanStartJourney, StartsAndClosesWithoutToolkitWarnings)
{
    StartAndCloseCleanly();
}

// zarn's menu bar under a window manager: a click on its first title opens
// the menu, and an entry of it runs (Exit ends the program).
class MenuBarJourney : public ProgramWindowJourney {};
TEST_P(MenuBarJourney, AClickOnTheFirstTitleOpensTheMenuWhoseExitEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto client = journey.Screen().Window(GetParam().title);
    ASSERT_TRUE(client);
    // The titles run along the top of the client area, File first; its menu
    // drops over the toolbar's first buttons, which stay as they are once
    // drawn (the palette below them reflows while the pane settles).
    const ScreenBox strip{client->x, client->y + 30, 200, 40};
    auto drawn = [](const platform::Image& img) {
        size_t light = 0;
        for (size_t i = 0; i + 2 < img.pixels.size(); i += img.channels)
            light += img.pixels[i] + img.pixels[i + 1] + img.pixels[i + 2] > 400;
        return light * 2 * img.channels > img.pixels.size();
    };
    platform::Image before;
    int same = 0;
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            platform::Image now = journey.Screen().Grab(strip);
            same = drawn(now) && platform::testing::ChangedPixels(before, now) == 0 ? same + 1 : 0;
            before = std::move(now);
            return same >= 10;
        },
        seconds(20)))
        << "the toolbar is not drawn\n"
        << journey.State();
    // A click on the title bar gives the window the keys.
    journey.Screen().Click(client->CenterX(), (framed.y + client->y) / 2);
    journey.Screen().Click(client->x + 16, client->y + 12);
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            return platform::testing::ChangedPixels(before, journey.Screen().Grab(strip)) > 500;
        },
        seconds(10)))
        << "the File menu does not open\n"
        << journey.State();
    journey.Shot("menu");
    // Up from no entry goes round to the last, Exit.
    journey.Screen().Key("Up");
    journey.Screen().Key("Return");
    const auto code = journey.WaitExit(seconds(30));
    ASSERT_TRUE(code) << "Exit does not end the program\n" << journey.State();
    EXPECT_EQ(*code, 0) << journey.State();
}

std::string ScreenName(const ::testing::TestParamInfo<Program>& i)
{
    return std::string(i.param.program) + "_" + std::to_string(i.param.width) + "x" +
           std::to_string(i.param.height);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ProgramWindowJourney,
    ::testing::Values(Program{"Tessarin2", "Tessarin2", "Tessarin-Mentri", 1366, 768},
                      Program{"zarn", "Zarn", "Radez", 1366, 768},
                      Program{"Tessarina", "Tessarina", "TessarinMotion", 1366, 768},
                      Program{"Tessarin2", "Tessarin2", "Tessarin-Mentri", 1920, 1080},
                      Program{"zarn", "Zarn", "Radez", 1920, 1080},
                      Program{"Tessarina", "Tessarina", "TessarinMotion", 1920, 1080}),
    ScreenName);

INSTANTIATE_TEST_SUITE_P(
    Screens, CleanStartJourney,
    ::testing::Values(Program{"Tessarin2", "Tessarin2", "Tessarin-Mentri", 1366, 768},
                      Program{"zarn", "Zarn", "Radez", 1366, 768},
                      Program{"Tessarina", "Tessarina", "TessarinMotion", 1366, 768},
                      Program{"Tessarin2", "Tessarin2", "Tessarin-Mentri", 1920, 1080},
                      Program{"zarn", "Zarn", "Radez", 1920, 1080},
                      Program{"Tessarina", "Tessarina", "TessarinMotion", 1920, 1080}),
    ScreenName);
INSTANTIATE_TEST_SUITE_P(Screens, MenuBarJourney,
                         ::testing::Values(Program{"zarn", "Zarn", "Radez", 1366, 768},
                                           Program{"zarn", "Zarn", "Radez", 1920, 1080}),
                         ScreenName);

}  // namespace
