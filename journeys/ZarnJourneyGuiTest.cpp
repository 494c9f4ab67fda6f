// zarn beside a running Tessarin2 on a 1366x768 screen: a gear of the main
// program's project fetched over the link by keys and clicks alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/Journey.h"
#include "platform/testing/OutsideCheck.h"

namespace {

using platform::testing::Journey;
using platform::testing::JourneyScreen;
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

// The box around the largest patch of touching pixels the test picks out, in
// the image's own frame (the view's own marks are smaller than a drawing);
// empty when there is none.
platform::testing::ScreenBox InkBox(const platform::Image& img,
                                    const std::function<bool(const BYTE*)>& ink)
{
    const int w = img.width, h = img.height;
    std::vector<int> patch(static_cast<size_t>(w) * h, -1);
    platform::testing::ScreenBox best;
    size_t bestSize = 0;
    std::vector<int> todo;
    for (int start = 0; start < w * h; ++start) {
        if (patch[start] >= 0 || !ink(img.Pixel(start % w, start / w))) continue;
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        size_t size = 0;
        patch[start] = start;
        todo.assign(1, start);
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            const int x = at % w, y = at / w;
            ++size;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const int n = ny * w + nx;
                    if (patch[n] >= 0 || !ink(img.Pixel(nx, ny))) continue;
                    patch[n] = start;
                    todo.push_back(n);
                }
        }
        if (size > bestSize) {
            bestSize = size;
            best = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        }
    }
    return best;
}

// A contour's line, in any colour, over the canvas's pale background.
bool Drawn(const BYTE* p)
{
    const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
    return lo < 150 || hi - lo > 70;
}

bool Green(const BYTE* p)
{
    return p[1] > p[0] + 40 && p[1] > p[2] + 40;
}

// Whether any pixel within a few of (x, y) is drawn.
bool DrawnNear(const platform::Image& img, int x, int y)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < img.width && py < img.height && Drawn(img.Pixel(px, py)))
                return true;
        }
    return false;
}

// Till the outlines that cross a row of the canvas at the screen columns of
// `varying` are drawn or not as `shown` says, while those at `kept` stay.
bool CrossingsShown(const JourneyScreen& screen, const platform::testing::ScreenBox& area, int row,
                    const std::vector<int>& varying, bool shown, const std::vector<int>& kept)
{
    return platform::testing::WaitUntil(
        [&] {
            const platform::Image now = screen.Grab(area);
            for (int x : varying)
                if (DrawnNear(now, x - area.x, row - area.y) != shown) return false;
            for (int x : kept)
                if (!DrawnNear(now, x - area.x, row - area.y)) return false;
            return true;
        },
        seconds(20));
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

    // File > the submenu of that mnemonic > its first entry, from the keyboard,
    // till the chooser of that title shows.
    void FileMenuEntry(const std::string& submenu, const std::string& chooser)
    {
        const auto zarnWindow = journey.Screen().Window("Zarn");
        ASSERT_TRUE(zarnWindow);
        journey.Screen().Click(zarnWindow->CenterX(), zarnWindow->y - 8);
        for (int attempt = 0; attempt < 3 && !journey.ShownExactly(chooser); ++attempt) {
            // A menu left open by a key the program took late goes first
            // (an Escape on the canvas would drop the selection).
            if (attempt > 0) journey.Screen().Key("Escape");
            journey.Screen().Key("alt+f");
            std::this_thread::sleep_for(milliseconds(300));
            journey.Screen().Key(submenu);
            std::this_thread::sleep_for(milliseconds(300));
            journey.Screen().Key("Return");
            platform::testing::WaitUntil([&] { return journey.ShownExactly(chooser); }, seconds(5));
        }
        ASSERT_TRUE(journey.ShownExactly(chooser)) << journey.State();
    }

    // File > Export > Export to DXF of what is picked, into the file.
    void ExportDxf(const std::string& path)
    {
        ASSERT_NO_FATAL_FAILURE(FileMenuEntry("e", "Save As"));
        ASSERT_TRUE(journey.ChooseFile("Save As", path)) << journey.State();
        ASSERT_TRUE(journey.WaitForFile(path)) << journey.State();
    }

    // File > the entry of that mnemonic, from the keyboard; it runs on its key.
    // The keys go to zarn's window once it is active again (a second click on
    // its title bar soon after a first would maximize it).
    void FileMenuItem(const std::string& key)
    {
        ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
            for (const LayoutItem* t : r.All("top"))
                if (t->label.find("Zarn") != std::string::npos) return t->Has("active");
            return false;
        })) << "zarn's window is not active\n"
            << journey.State();
        journey.Screen().Key("alt+f");
        std::this_thread::sleep_for(milliseconds(300));
        journey.Screen().Key(key);
    }

    // A circle of radius 25 at (40, 40) imported from a DXF, more than twice
    // as wide as a new drawing's project, which the import grows to it; till
    // it is drawn in green. Sets the canvas, the circle's box and its scale.
    void ImportCircle()
    {
        const std::string dxf = journey.Home() + "/circle.dxf";
        {
            std::ofstream out(dxf);
            out << "0\nSECTION\n2\nENTITIES\n"
                << "0\nCIRCLE\n8\n0\n10\n40\n20\n40\n30\n0\n40\n25\n"
                << "0\nENDSEC\n0\nEOF\n";
        }
        ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
            return r.Named("window", "GLCanvas") != nullptr;
        })) << journey.State();
        area = journey.Report().Named("window", "GLCanvas")->box;
        ASSERT_NO_FATAL_FAILURE(FileMenuEntry("i", "Open"));
        ASSERT_TRUE(journey.ChooseFile("Open", dxf)) << journey.State();
        ASSERT_TRUE(platform::testing::WaitUntil(
            [&] {
                circle = CircleBox();
                return !circle.Empty();
            },
            seconds(20)))
            << "the imported circle is not drawn\n"
            << journey.State();
        scale = circle.width / 50.0;
    }
    // The green circle's box on the canvas; empty when none is drawn. It is
    // larger than the view's own green mark, which is square too.
    platform::testing::ScreenBox CircleBox()
    {
        const auto green = InkBox(journey.Screen().Grab(area), Green);
        return !green.Empty() && green.width > 48 &&
                       std::abs(green.width - green.height) < green.width / 8
                   ? green
                   : platform::testing::ScreenBox{};
    }
    // Where drawing x lies on the circle's middle row, and that row.
    int Column(double x) const { return area.x + circle.x + static_cast<int>((x - 15) * scale); }
    int Row() const { return area.y + circle.y + circle.height / 2; }
    // The step, then the canvas changing.
    bool Changes(const std::function<void()>& step, int threshold = 100)
    {
        const platform::Image before = journey.Screen().Grab(area);
        step();
        return platform::testing::WaitUntil(
            [&] {
                return platform::testing::ChangedPixels(before, journey.Screen().Grab(area)) >
                       threshold;
            },
            seconds(10));
    }
    // A click on the circle's outline 45 degrees below its right end, clear
    // of the key points, where a press starts a drag, till it is drawn red.
    bool PickCircle()
    {
        const int down = static_cast<int>(std::lround(25 * std::sqrt(0.5) * scale));
        const int at = Column(40 + 25 * std::sqrt(0.5));
        return Changes([&] { journey.Screen().MoveTo(at, Row() + down); }) &&
               Changes([&] { journey.Screen().Click(at, Row() + down); }) &&
               platform::testing::WaitUntil(
                   [&] {
                       return InkBox(journey.Screen().Grab(area), Green).width < circle.width / 4;
                   },
                   seconds(10));
    }

    Journey journey{TestName()};
    std::unique_ptr<ProgramRun> tessarin2;
    platform::testing::ScreenBox area, circle;
    double scale = 1;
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

// Two overlapping circles imported from a DXF, picked by a click and a
// Shift-click, welded from the Edit menu and taken back by Ctrl+U: the arcs
// inside the overlap go and come back, and each state exported to a DXF
// reads in ezdxf.
TEST_F(ZarnJourney, WeldsImportedCirclesAndUndoesTheWeld)
{
    // Circles of radius 20 at x 40 and 65: together they span 20 to 85.
    const std::string dxf = journey.Home() + "/two-circles.dxf";
    {
        std::ofstream out(dxf);
        out << "0\nSECTION\n2\nENTITIES\n";
        for (double cx : {40.0, 65.0})
            out << "0\nCIRCLE\n8\n0\n10\n" << cx << "\n20\n40\n30\n0\n40\n20\n";
        out << "0\nENDSEC\n0\nEOF\n";
    }
    ASSERT_NO_FATAL_FAILURE(StartZarn());
    ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
        return r.Named("window", "GLCanvas") != nullptr;
    })) << journey.State();
    area = journey.Report().Named("window", "GLCanvas")->box;
    ASSERT_NO_FATAL_FAILURE(FileMenuEntry("i", "Open"));
    ASSERT_TRUE(journey.ChooseFile("Open", dxf)) << journey.State();

    // Both circles drawn: their green spans a box 65 by 40 wide.
    platform::testing::ScreenBox green;
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            green = InkBox(journey.Screen().Grab(area), Green);
            return !green.Empty() && green.width > green.height * 3 / 2;
        },
        seconds(20)))
        << "the imported circles are not drawn\n"
        << journey.State();
    scale = green.width / 65.0;
    const int row = area.y + green.y + green.height / 2;
    auto column = [&](double x) { return area.x + green.x + static_cast<int>((x - 20) * scale); };
    // A circle is picked by a click on its outline, another added with Shift,
    // each 45 degrees below its outer end: clear of the other circle, of the
    // project's frame and of the key points, where a press starts a drag.
    // Each step waits for the view to show it: the outline under the pointer
    // drawn bold, then the picked one in red.
    const int down = static_cast<int>(std::lround(20 * std::sqrt(0.5) * scale));
    auto pickBoth = [&] {
        const int left = column(40 - 20 * std::sqrt(0.5)), right = column(65 + 20 * std::sqrt(0.5));
        return Changes([&] { journey.Screen().MoveTo(left, row + down); }) &&
               Changes([&] { journey.Screen().Click(left, row + down); }) &&
               Changes([&] { journey.Screen().MoveTo(right, row + down); }) &&
               Changes([&] { journey.Screen().ClickWith("shift", right, row + down); }) &&
               platform::testing::WaitUntil(
                   [&] {
                       return InkBox(journey.Screen().Grab(area), Green).width < green.width / 4;
                   },
                   seconds(10));
    };
    ASSERT_TRUE(pickBoth()) << "the clicks do not pick both circles\n" << journey.State();

    // The inner arcs cross the middle row at 45 (the right circle's) and 60
    // (the left's).

    auto innerArcsShown = [&](bool shown) {
        // The outer ends stay.
        return CrossingsShown(journey.Screen(), area, row, {column(45), column(60)}, shown,
                              {column(20), column(85)});
    };
    ASSERT_TRUE(innerArcsShown(true)) << journey.State();
    // Edit > Weld from the keyboard (its menu text names Ctrl+W, which the
    // frame's keys do not hold): the menu opens on Undo, and Paste, between
    // them, is off while nothing was copied.
    journey.Screen().Key("alt+e");
    std::this_thread::sleep_for(milliseconds(300));
    for (int i = 0; i < 4; ++i) journey.Screen().Key("Down");
    std::this_thread::sleep_for(milliseconds(300));
    journey.Screen().Key("Return");
    ASSERT_TRUE(innerArcsShown(false)) << "the weld keeps the inner arcs\n" << journey.State();
    const std::string welded = journey.Home() + "/welded.dxf";
    ASSERT_NO_FATAL_FAILURE(ExportDxf(welded));

    journey.Screen().Key("ctrl+u");
    ASSERT_TRUE(innerArcsShown(true)) << "undo does not bring the circles back\n"
                                      << journey.State();
    // The circles come back unpicked; the export takes what is picked.
    ASSERT_TRUE(pickBoth()) << "the clicks do not pick the circles back\n" << journey.State();
    const std::string undone = journey.Home() + "/undone.dxf";
    ASSERT_NO_FATAL_FAILURE(ExportDxf(undone));

    const auto weldedRead = platform::testing::AuditDxf(welded);
    ASSERT_TRUE(weldedRead.ok) << weldedRead.report;
    EXPECT_EQ(weldedRead.errors, 0) << weldedRead.report;
    EXPECT_FALSE(weldedRead.entities.empty()) << weldedRead.report;
    for (const std::string& e : weldedRead.entities)
        EXPECT_EQ(e.rfind("CIRCLE", 0), std::string::npos) << weldedRead.report;
    const auto undoneRead = platform::testing::AuditDxf(undone);
    ASSERT_TRUE(undoneRead.ok) << undoneRead.report;
    EXPECT_EQ(undoneRead.errors, 0) << undoneRead.report;
    EXPECT_EQ(undoneRead.entities, (std::vector<std::string>{"CIRCLE 0 20.0", "CIRCLE 0 20.0"}))
        << undoneRead.report;
}

// A circle imported from a DXF, picked by a click, offset outward by 5 from
// the tool palette's Offset button and its dialog, and the offset taken back
// by Ctrl+U: the ring at radius 30 comes and goes while the circle stays, and
// the export of both, reached by the keys while the palette's button holds
// them, reads in ezdxf as the two circles.
TEST_F(ZarnJourney, OffsetsAnImportedCircleFromThePaletteAndUndoesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartZarn());
    ASSERT_NO_FATAL_FAILURE(ImportCircle());
    ASSERT_TRUE(PickCircle()) << "the click does not pick the circle\n" << journey.State();

    // The ring crosses the middle row at 10 and 70, the circle at 15 and 65.
    auto ringShown = [&](bool shown) {
        return CrossingsShown(journey.Screen(), area, Row(), {Column(10), Column(70)}, shown,
                              {Column(15), Column(65)});
    };
    ASSERT_TRUE(ringShown(false)) << journey.State();

    // Where the settled palette shows the button now.
    const auto offsetButton = journey.WaitFor("window#", "ctl362");
    ASSERT_TRUE(offsetButton) << journey.State();
    journey.Screen().Click(offsetButton->box);
    ASSERT_TRUE(journey.WaitForWindow("Offset", seconds(10)))
        << "the palette's Offset does not ask for the offset\n"
        << journey.State();
    const auto outside = journey.WaitFor("window#", "ctl1070");
    ASSERT_TRUE(outside) << journey.State();
    journey.Screen().Click(outside->box);
    const auto distance = journey.WaitFor("window#", "ctl1067");
    ASSERT_TRUE(distance) << journey.State();
    journey.Screen().Click(distance->box);
    ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
        const LayoutItem* now = r.Named("window", "ctl1067");
        return now && now->Has("focused");
    })) << "the distance takes no focus\n"
        << journey.State();
    // What the field holds goes key by key, as a user clears it.
    journey.Screen().Key("End");
    for (size_t i = 0; i < distance->label.size(); ++i) journey.Screen().Key("BackSpace");
    journey.Screen().Type("5");
    ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
        const LayoutItem* now = r.Named("window", "ctl1067");
        const LayoutItem* out = r.Named("window", "ctl1070");
        return now && now->label == "5" && out && out->Has("checked");
    })) << "the dialog does not show an outward 5\n"
        << journey.State();
    const auto ok = journey.WaitFor("window", "OK");
    ASSERT_TRUE(ok) << journey.State();
    journey.Screen().Click(ok->box);
    ASSERT_TRUE(journey.WaitWindowGone("Offset")) << journey.State();
    ASSERT_TRUE(ringShown(true)) << "the offset ring is not drawn\n" << journey.State();
    // The keys stay with the palette's button: its menu's mnemonic still
    // reaches the frame.
    const std::string offset = journey.Home() + "/offset.dxf";
    ASSERT_NO_FATAL_FAILURE(ExportDxf(offset));

    journey.Screen().Key("ctrl+u");
    ASSERT_TRUE(ringShown(false)) << "undo does not take the ring away\n" << journey.State();

    const auto read = platform::testing::AuditDxf(offset);
    ASSERT_TRUE(read.ok) << read.report;
    EXPECT_EQ(read.errors, 0) << read.report;
    // Both stay picked: the imported circle on its layer and the ring, a circle
    // of radius 30 on the drawing's own layer as near as the library's round
    // joins make it.
    ASSERT_EQ(read.entities.size(), 2u) << read.report;
    EXPECT_EQ(read.entities[0], "CIRCLE 0 25.0") << read.report;
    const std::string prefix = "CIRCLE None ";
    ASSERT_EQ(read.entities[1].rfind(prefix, 0), 0u) << read.report;
    EXPECT_NEAR(std::stod(read.entities[1].substr(prefix.size())), 30.0, 0.01) << read.report;
}

// A drawing saved in the program's own file, read by an outside compound-file
// reader, dropped by File > New and opened again: the imported circle comes
// back as it was drawn.
TEST_F(ZarnJourney, SavesADrawingAndOpensItAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartZarn());
    ASSERT_NO_FATAL_FAILURE(ImportCircle());
    const platform::testing::ScreenBox drawn = circle;

    const std::string saved = journey.Home() + "/circle.zarn";
    ASSERT_NO_FATAL_FAILURE(FileMenuItem("a"));
    ASSERT_TRUE(journey.ChooseFile("Save As", saved)) << journey.State();
    ASSERT_TRUE(journey.WaitForFile(saved)) << journey.State();
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            for (const std::string& t : journey.Screen().Titles())
                if (t.find("circle") != std::string::npos && t.find("Zarn") != std::string::npos)
                    return true;
            return false;
        },
        seconds(10)))
        << "the title does not name the saved file\n"
        << journey.State();
    const auto outside = platform::testing::ReadOleStream(saved, "Contents");
    ASSERT_TRUE(outside.ok) << outside.report;
    EXPECT_GT(outside.bytes.size(), 100u);

    ASSERT_NO_FATAL_FAILURE(FileMenuItem("n"));
    ASSERT_TRUE(platform::testing::WaitUntil([&] { return CircleBox().Empty(); }, seconds(10)))
        << "File > New keeps the circle\n"
        << journey.State();

    ASSERT_NO_FATAL_FAILURE(FileMenuItem("o"));
    ASSERT_TRUE(journey.ChooseFile("Open", saved)) << journey.State();
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            const auto again = CircleBox();
            return !again.Empty() && std::abs(again.x - drawn.x) <= 2 &&
                   std::abs(again.y - drawn.y) <= 2 && std::abs(again.width - drawn.width) <= 2;
        },
        seconds(20)))
        << "the opened drawing does not show the circle where it was\n"
        << journey.State();
}

// Each entity of the kind in a DXF file's entities, as the values of the
// group codes asked for (0 where the entity has none).
std::vector<std::vector<double>> DxfEntities(const std::string& path, const std::string& kind,
                                             const std::vector<int>& codes)
{
    std::ifstream in(path);
    std::vector<std::pair<int, std::string>> groups;
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        const size_t text = value.find_first_not_of(' ');
        groups.emplace_back(std::atoi(code.c_str()),
                            text == std::string::npos ? std::string() : value.substr(text));
    }
    std::vector<std::vector<double>> found;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].first != 0 || groups[i].second != kind) continue;
        std::vector<double> values(codes.size(), 0.0);
        for (size_t j = i + 1; j < groups.size() && groups[j].first != 0; ++j)
            for (size_t k = 0; k < codes.size(); ++k)
                if (groups[j].first == codes[k]) values[k] = std::atof(groups[j].second.c_str());
        found.push_back(values);
    }
    return found;
}

// A line drawn with the palette's line tool: a click starts it, a typed length
// and angle end it, Esc leaves the tool; the line picked and exported to a DXF
// reads in ezdxf with that length and angle.
TEST_F(ZarnJourney, DrawsALineFromAClickAndATypedLengthAndAngle)
{
    ASSERT_NO_FATAL_FAILURE(StartZarn());
    ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
        return r.Named("window", "GLCanvas") != nullptr && r.Named("window", "ctl1000") != nullptr;
    })) << journey.State();
    area = journey.Report().Named("window", "GLCanvas")->box;
    // A new drawing's project is 20 by 20 around the origin; its frame is the
    // largest drawn patch on the canvas once it stays put (its foot may lie
    // below the canvas: its width and top place it).
    platform::testing::ScreenBox frame;
    int same = 0;
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            const auto now = InkBox(journey.Screen().Grab(area), Drawn);
            same = !now.Empty() && now.width > 100 && now.x == frame.x && now.y == frame.y &&
                           now.width == frame.width
                       ? same + 1
                       : 0;
            frame = now;
            return same >= 5;
        },
        seconds(20)))
        << "the project's frame is not drawn\n"
        << journey.State();
    scale = frame.width / 20.0;
    auto screenX = [&](double x) {
        return area.x + frame.x + static_cast<int>(std::lround((x + 10) * scale));
    };
    auto screenY = [&](double y) {
        return area.y + frame.y + static_cast<int>(std::lround((10 - y) * scale));
    };

    // The tool's button, where the settled palette shows it, shows it checked.
    platform::testing::ScreenBox lineButton;
    ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
        const LayoutItem* b = r.Named("window", "ctl1000");
        const bool settled = b && b->box.x == lineButton.x && b->box.y == lineButton.y;
        if (b) lineButton = b->box;
        return settled;
    })) << journey.State();
    const platform::Image unchecked = journey.Screen().Grab(lineButton);
    journey.Screen().Click(lineButton);
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            return platform::testing::ChangedPixels(unchecked, journey.Screen().Grab(lineButton)) >
                   20;
        },
        seconds(10)))
        << "the line tool's button does not show it taken\n"
        << journey.State();
    // The start: a click near (-8, -8), which the snapping may move a little.
    ASSERT_TRUE(Changes([&] { journey.Screen().MoveTo(screenX(-8), screenY(-8)); }, 50))
        << "the line tool does not follow the pointer\n"
        << journey.State();
    ASSERT_TRUE(Changes([&] { journey.Screen().Click(screenX(-8), screenY(-8)); }, 50))
        << journey.State();
    // The line has its start once it follows the pointer from there.
    ASSERT_TRUE(Changes([&] { journey.Screen().MoveTo(screenX(-4), screenY(-6)); }, 50))
        << "the line does not follow the pointer from its start\n"
        << journey.State();
    // 25 long at 30 degrees, typed into the length and angle tips, each step
    // shown before the next.
    ASSERT_TRUE(Changes([&] { journey.Screen().Type("25"); }, 50)) << journey.State();
    ASSERT_TRUE(Changes([&] { journey.Screen().Key("Return"); }, 50)) << journey.State();
    ASSERT_TRUE(Changes([&] { journey.Screen().Key("Tab"); }, 50)) << journey.State();
    ASSERT_TRUE(Changes([&] { journey.Screen().Type("30"); }, 50)) << journey.State();
    const double mx = -8 + 12.5 * std::cos(M_PI / 6), my = -8 + 12.5 * std::sin(M_PI / 6);
    ASSERT_TRUE(Changes([&] { journey.Screen().Key("Return"); }, 50) &&
                platform::testing::WaitUntil(
                    [&] {
                        return DrawnNear(journey.Screen().Grab(area), screenX(mx) - area.x,
                                         screenY(my) - area.y);
                    },
                    seconds(10)))
        << "the typed line is not drawn\n"
        << journey.State();
    // The next line follows the pointer from the end; Esc leaves the tool and
    // takes it away, and clicks pick instead of drawing.
    const double ex = -8 + 25 * std::cos(M_PI / 6), ey = -8 + 25 * std::sin(M_PI / 6);
    auto rubberShown = [&] {
        const double x = (ex - 8) / 2, y = (ey + 5) / 2;
        return DrawnNear(journey.Screen().Grab(area), screenX(x) - area.x, screenY(y) - area.y);
    };
    journey.Screen().MoveTo(screenX(-8), screenY(5));
    ASSERT_TRUE(platform::testing::WaitUntil(rubberShown, seconds(10)))
        << "the next line does not follow the pointer\n"
        << journey.State();
    journey.Screen().Key("Escape");
    ASSERT_TRUE(platform::testing::WaitUntil([&] { return !rubberShown(); }, seconds(10)))
        << "Esc does not leave the line tool\n"
        << journey.State();
    // Picked by a click on its middle: drawn in red.
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            journey.Screen().Click(screenX(mx), screenY(my));
            return platform::testing::WaitUntil(
                [&] {
                    const platform::Image now = journey.Screen().Grab(area);
                    for (int dy = -3; dy <= 3; ++dy)
                        for (int dx = -3; dx <= 3; ++dx) {
                            const int px = screenX(mx) - area.x + dx,
                                      py = screenY(my) - area.y + dy;
                            if (px < 0 || py < 0 || px >= now.width || py >= now.height) continue;
                            const BYTE* p = now.Pixel(px, py);
                            if (p[0] > p[1] + 60 && p[0] > p[2] + 60) return true;
                        }
                    return false;
                },
                seconds(3));
        },
        seconds(10)))
        << "the click does not pick the line\n"
        << journey.State();

    const std::string exported = journey.Home() + "/line.dxf";
    ASSERT_NO_FATAL_FAILURE(ExportDxf(exported));
    const auto read = platform::testing::AuditDxf(exported);
    ASSERT_TRUE(read.ok) << read.report;
    EXPECT_EQ(read.errors, 0) << read.report;
    const auto lines = DxfEntities(exported, "LINE", {10, 20, 11, 21});
    ASSERT_EQ(lines.size(), 1u) << read.report;
    const auto& l = lines[0];
    EXPECT_NEAR(std::hypot(l[2] - l[0], l[3] - l[1]), 25.0, 0.01) << read.report;
    EXPECT_NEAR(std::atan2(l[3] - l[1], l[2] - l[0]) * 180 / M_PI, 30.0, 0.05) << read.report;
    EXPECT_NEAR(l[0], -8, 1.0);
    EXPECT_NEAR(l[1], -8, 1.0);
}

// A picked circle clicked again shows the selection box; its centre grip
// dragged 10 to the right moves the circle there when the button is let go,
// and Ctrl+U takes the move back. The moved circle exported to a DXF has its
// new centre.
TEST_F(ZarnJourney, MovesAPickedCircleByItsSelectionBoxAndUndoesTheMove)
{
    ASSERT_NO_FATAL_FAILURE(StartZarn());
    ASSERT_NO_FATAL_FAILURE(ImportCircle());
    ASSERT_TRUE(PickCircle()) << "the click does not pick the circle\n" << journey.State();
    const int down = static_cast<int>(std::lround(25 * std::sqrt(0.5) * scale));
    // A second click within the toolkit's double-click time (400 ms) would
    // be a double click, which fits the view to the project.
    std::this_thread::sleep_for(milliseconds(600));
    ASSERT_TRUE(Changes([&] {
        journey.Screen().Click(Column(40 + 25 * std::sqrt(0.5)), Row() + down);
    })) << "a second click shows no selection box\n"
        << journey.State();
    // The outline crosses the middle row within a millimetre and a half of
    // left and right (the drag's last step of a few pixels may come after
    // its release), and no longer at gone (when given).
    auto crossesAt = [&](double left, double right, double gone) {
        return platform::testing::WaitUntil(
            [&] {
                const platform::Image now = journey.Screen().Grab(area);
                auto near = [&](double x) {
                    for (int px = Column(x - 1.5); px <= Column(x + 1.5); ++px)
                        if (DrawnNear(now, px - area.x, Row() - area.y)) return true;
                    return false;
                };
                return near(left) && near(right) &&
                       (std::isnan(gone) || !DrawnNear(now, Column(gone) - area.x, Row() - area.y));
            },
            seconds(20));
    };
    journey.Screen().Drag(Column(40), Row(), Column(50), Row());
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            return !DrawnNear(journey.Screen().Grab(area), Column(15) - area.x, Row() - area.y);
        },
        seconds(20)))
        << "the drag does not move the circle\n"
        << journey.State();
    const std::string moved = journey.Home() + "/moved.dxf";
    ASSERT_NO_FATAL_FAILURE(ExportDxf(moved));
    const auto circles = DxfEntities(moved, "CIRCLE", {10, 20, 40});
    ASSERT_EQ(circles.size(), 1u);
    // Moved to the right by the drag, most of the way to the pointer's end
    // (on a busy machine its last steps may come after the release), and shown
    // where the file has it.
    const double cx = circles[0][0];
    EXPECT_GT(cx, 43);
    EXPECT_LT(cx, 51.5);
    ASSERT_TRUE(crossesAt(cx - 25, cx + 25, 15)) << cx << "\n" << journey.State();
    journey.Screen().Key("ctrl+u");
    ASSERT_TRUE(crossesAt(15, 65, NAN)) << "undo does not take the move back\n" << journey.State();

    const auto read = platform::testing::AuditDxf(moved);
    ASSERT_TRUE(read.ok) << read.report;
    EXPECT_EQ(read.errors, 0) << read.report;
    EXPECT_NEAR(circles[0][1], 40, 2 / scale) << read.report;
    EXPECT_NEAR(circles[0][2], 25, 1e-9) << read.report;
}

}  // namespace
