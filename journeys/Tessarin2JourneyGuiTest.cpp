// Tessarin2 as a user meets it on a 1366x768 screen: gears designed, placed,
// simulated, saved and opened again; a wheel cut on both benches and posted;
// the gear-cutting module's program. Only clicks and keys at screen positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "platform/testing/GCodeCheck.h"
#include "platform/testing/Journey.h"
#include "platform/testing/OutsideCheck.h"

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

// The files of that extension anywhere in the data folder.
std::vector<std::string> FilesOf(const std::string& folder, const std::string& ext)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ext)
            found.push_back(it->path().string());
    return found;
}

// The G-code files anywhere in the data folder.
std::vector<std::string> GCodeFiles(const std::string& folder)
{
    std::vector<std::string> all;
    for (const char* ext : {".tap", ".nc", ".ngc"})
        for (const std::string& f : FilesOf(folder, ext)) all.push_back(f);
    return all;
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

    // Selects the object's tree item (named on the page as name) and reads
    // its angle off the properties page once it stays put. A plain click on
    // an item already selected would clear the selection: it is left alone.
    double AngleOf(const std::string& item, const std::string& name)
    {
        auto it = journey.WaitFor("item", item);
        EXPECT_TRUE(it) << item << " not in the tree\n" << journey.Report().Text();
        if (!it) return NAN;
        if (!it->Has("selected")) journey.Screen().Click(it->box);
        EXPECT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            const LayoutItem* i = r.Find("item", item);
            const LayoutItem* n = r.Named("window", "ctl1001");
            return i && i->Has("selected") && n && n->label == name;
        })) << item
            << " is not selected\n"
            << journey.Report().Text();
        // The report is rewritten only when something changed: the angle has
        // to stay the same for a while, not for a number of reads.
        std::string last;
        auto since = std::chrono::steady_clock::now();
        EXPECT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            const LayoutItem* a = r.Named("window", "ctl1089");
            const LayoutItem* n = r.Named("window", "ctl1001");
            if (!a || !n || n->label != name) return false;
            const auto now = std::chrono::steady_clock::now();
            if (a->label != last) {
                last = a->label;
                since = now;
            }
            return now - since > milliseconds(1500);
        })) << "the angle of "
            << item << " does not settle: " << last << "\n"
            << journey.Report().Text();
        return std::atof(last.c_str());
    }

    // A 60/10 pair from the palette's circular gear module: the wheel placed
    // at the origin, the pinion placed by clicking the wheel in the view.
    void DesignAndPlacePair()
    {
        ClickOn("page", "Tools");
        ClickOn("window", "Circular");

        ASSERT_NO_FATAL_FAILURE(TypeIntoControl(1030, "60"));
        ASSERT_NO_FATAL_FAILURE(TypeIntoControl(1031, "10"));
        ClickOn("window", "Add Wheel to Proj");
        // In an empty project the wheel waits for a click on the project's root.
        ClickOn("item", "Project Tree");
        ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
            return r.All("item").size() >= 2;
        })) << "the wheel is not in the project\n"
            << journey.Report().Text();

        ClickOn("page", "Circular Gear Module");
        ClickOn("window", "Add Pinion to Proj");
        ASSERT_TRUE(journey.WaitFor("page", "Project")) << journey.Report().Text();
        // The wheel lies at the origin, in the middle of the view: a click on its
        // spoke takes it, and a second click beside it sets the pinion there.
        auto view = journey.WaitFor("window#", "GLCanvas");
        ASSERT_TRUE(view);
        cx = view->box.CenterX();
        cy = view->box.CenterY();
        ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
            const LayoutItem* p = r.Find("page", "Project");
            return p && p->Has("selected");
        })) << journey.Report().Text();
        // The pick shows: the pinion comes to the wheel and follows the
        // pointer. The wheel's own highlight changes the view once; only a
        // pinion that follows makes every move up or down change it again.
        journey.Screen().Click(cx + 80, cy);
        platform::Image last = journey.Screen().Grab(view->box);
        int wiggle = 0, followed = 0;
        ASSERT_TRUE(platform::testing::WaitUntil(
            [&] {
                journey.Screen().MoveTo(cx + 250, cy + (++wiggle % 2 ? 40 : -40));
                platform::Image now = journey.Screen().Grab(view->box);
                if (platform::testing::ChangedPixels(last, now) > 300) ++followed;
                last = std::move(now);
                return followed >= 4;
            },
            seconds(20)))
            << "the pinion does not follow the pointer";
        journey.Screen().Click(cx + 250, cy);
        ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
            return r.All("item").size() >= 5;
        })) << "the pinion is not in the project\n"
            << journey.Report().Text();
    }

    // A 60-tooth wheel from the circular module, added to the project and selected.
    void AddSelectedWheel()
    {
        ClickOn("page", "Tools");
        ClickOn("window", "Circular");
        ASSERT_NO_FATAL_FAILURE(TypeIntoControl(1030, "60"));
        ClickOn("window", "Add Wheel to Proj");
        ClickOn("item", "Project Tree");
        auto wheel = journey.WaitFor("item", "Spur -- Driver ");
        ASSERT_TRUE(wheel) << "the wheel is not in the project\n" << journey.Report().Text();
        journey.Screen().Click(wheel->box);
        ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
            const LayoutItem* i = r.Find("item", "Spur -- Driver ");
            return i && i->Has("selected");
        })) << journey.Report().Text();
    }

    // A folded ribbon panel opened by its button, when the item is not shown.
    void OpenPanelFor(const std::string& panel, const std::string& kind, const std::string& label)
    {
        if (journey.Report().Find(kind, label)) return;
        ClickOn("panel", panel);
        ASSERT_TRUE(journey.WaitFor(kind, label)) << panel << " does not show " << label << "\n"
                                                  << journey.Report().Text();
        // The drop-down is on the screen before a click goes to it, and the
        // program has heard where the window manager put it: until then the
        // report may give its buttons where they were asked to be, not where
        // they show.
        ASSERT_TRUE(journey.WaitForWindow(panel)) << journey.State();
        ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            const LayoutItem* top = r.Find("top", panel);
            const auto shown = journey.Screen().Window(panel);
            return top && shown && top->box.x == shown->x && top->box.y == shown->y &&
                   top->box.width == shown->width && top->box.height == shown->height;
        })) << "the report does not place "
            << panel << " where it shows\n"
            << journey.State();
    }
    // Escape closes an open drop-down; waits until it went.
    void CloseDropDown(const std::string& panel)
    {
        if (!journey.Report().Find("top", panel)) return;
        journey.Screen().Key("Escape");
        ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            return !r.Find("top", panel);
        })) << "the drop-down stays\n"
            << journey.Report().Text();
    }
    void ClickRibbon(const std::string& panel, const std::string& button)
    {
        ASSERT_NO_FATAL_FAILURE(OpenPanelFor(panel, "button", button));
        const bool dropped = journey.Report().Find("top", panel) != nullptr;
        // A greyed button takes no click: it is clicked once it is enabled,
        // which may wait for the last command's work to end.
        ASSERT_TRUE(journey.WaitForReport(
            [&](const LayoutReport& r) {
                const LayoutItem* b = r.Find("button", button);
                return b && !b->Has("disabled");
            },
            seconds(90)))
            << button << " stays greyed\n"
            << journey.Report().Text();
        ClickOn("button", button);
        // A command closes the drop-down it came from; the program reports
        // it gone once the command is done (a long path takes a while), and
        // only then does the report say what the ribbon shows.
        if (dropped) {
            ASSERT_TRUE(journey.WaitWindowGone(panel)) << button << " leaves " << panel << " open\n"
                                                       << journey.State();
            ASSERT_TRUE(journey.WaitForReport(
                [&](const LayoutReport& r) { return !r.Find("top", panel); }, seconds(90)))
                << journey.State();
        }
    }
    // The entry of a ribbon field: the text window inside the field's box.
    std::optional<LayoutItem> RibbonEntry(const LayoutReport& r, const std::string& field)
    {
        const LayoutItem* f = r.Find("field", field);
        if (!f) return std::nullopt;
        for (const LayoutItem& i : r.Items())
            if (i.kind == "window" && i.name == "text" && f->box.Contains(i.box)) return i;
        return std::nullopt;
    }
    std::string RibbonValue(const std::string& panel, const std::string& field)
    {
        OpenPanelFor(panel, "field", field);
        std::optional<LayoutItem> e = RibbonEntry(journey.Report(), field);
        EXPECT_TRUE(e) << field << "\n" << journey.Report().Text();
        CloseDropDown(panel);
        return e ? e->label : "";
    }
    // Types over a ribbon field's number and takes it with Return.
    void TypeIntoRibbon(const std::string& panel, const std::string& field, const std::string& text)
    {
        ASSERT_NO_FATAL_FAILURE(OpenPanelFor(panel, "field", field));
        std::optional<LayoutItem> entry = RibbonEntry(journey.Report(), field);
        ASSERT_TRUE(entry) << journey.Report().Text();
        journey.Screen().Click(entry->box);
        ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            auto now = RibbonEntry(r, field);
            return now && now->Has("focused");
        })) << field
            << " takes no focus\n"
            << journey.Report().Text();
        journey.Screen().Key("End");
        for (size_t i = 0; i < entry->label.size(); ++i) journey.Screen().Key("BackSpace");
        journey.Screen().Type(text);
        journey.Screen().Key("Return");
        ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            auto now = RibbonEntry(r, field);
            return now && std::atof(now->label.c_str()) == std::atof(text.c_str());
        })) << field
            << " does not keep " << text << "\n"
            << journey.Report().Text();
        ASSERT_NO_FATAL_FAILURE(CloseDropDown(panel));
    }

    // Posts from the open post dialog with DefaultMill, the editor left shut:
    // the untitled project is named first, the file named in the save dialog.
    // Returns the file written, empty when none came.
    std::string PostFromDialog(const std::string& dialog, const std::string& file)
    {
        std::optional<LayoutItem> post;
        EXPECT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            const LayoutItem* p = r.FindIn(dialog, "window", "Post");
            if (p) post = *p;
            return p && r.FindIn(dialog, "window", "DefaultMill");
        })) << "DefaultMill is not the post chosen\n"
            << journey.Report().Text();
        if (!post) return "";
        const LayoutReport now = journey.Report();
        if (const LayoutItem* editor = now.FindIn(dialog, "window", "Open in Editor");
            editor && editor->Has("checked")) {
            journey.Screen().Click(editor->box.x + 10, editor->box.CenterY());
            EXPECT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
                const LayoutItem* e = r.FindIn(dialog, "window", "Open in Editor");
                return e && !e->Has("checked");
            }));
        }
        journey.Screen().Click(post->box);
        if (journey.WaitForWindow("Enter Project Name", seconds(10))) {
            TypeIntoControl(1060, "Wheel");
            std::optional<LayoutItem> ok;
            journey.WaitForReport([&](const LayoutReport& r) {
                const LayoutItem* o = r.FindIn("Enter Project Name", "window", "OK");
                if (o) ok = *o;
                return o != nullptr;
            });
            EXPECT_TRUE(ok) << journey.Report().Text();
            if (ok) journey.Screen().Click(ok->box);
        }
        EXPECT_TRUE(journey.WaitForWindow("Save As")) << journey.State();
        journey.Screen().Key("ctrl+a");
        journey.Screen().Type(file);
        // The first Return may only take the chooser's completion of the name.
        for (int i = 0; i < 3 && journey.Screen().Window("Save As"); ++i) {
            journey.Screen().Key("Return");
            journey.WaitWindowGone("Save As", seconds(3));
        }
        std::string written;
        EXPECT_TRUE(platform::testing::WaitUntil(
            [&] {
                for (const std::string& f : GCodeFiles(journey.DataFolder()))
                    if (std::filesystem::path(f).filename() == file && Journey::WaitForFile(f))
                        written = f;
                return !written.empty();
            },
            seconds(30)))
            << "no " << file << " in the data folder\n"
            << journey.State();
        return written;
    }

    // The palette's output buttons sit at its foot: the wheel scrolls to them.
    bool ScrollPaletteTo(int id)
    {
        const std::string name = "ctl" + std::to_string(id);
        for (int i = 0; i < 60; ++i) {
            const LayoutReport r = journey.Report();
            const LayoutItem* b = r.Named("window", name);
            const LayoutItem* first = r.Named("window", "ctl1017");
            if (b && b->box.y + b->box.height < 570) {
                // Wheel steps still on their way move the buttons after the
                // report: the click waits for the palette to stand still.
                std::string last = r.Text();
                return platform::testing::WaitUntil(
                    [&] {
                        const std::string now = journey.Report().Text();
                        const bool still = now == last;
                        last = now;
                        return still;
                    },
                    seconds(10));
            }
            const int x = first ? first->box.CenterX() : 140;
            // One wheel step at a time: a step sent before the last one has
            // moved the palette scrolls it past the button.
            journey.Screen().Click(x, 420, 5);
            platform::testing::WaitUntil([&] { return journey.Report().Text() != r.Text(); },
                                         seconds(5));
        }
        return false;
    }

    int cx = 0, cy = 0;
    Journey journey{TestName()};
};

TEST_F(Tessarin2Journey, WheelAndPinionDesignedAndPlacedByClicks)
{
    ASSERT_NO_FATAL_FAILURE(DesignAndPlacePair());
    const LayoutReport r = journey.Report();
    EXPECT_TRUE(r.Find("item", "Spur -- Driver ")) << r.Text();
    EXPECT_TRUE(r.Find("item", "Spur-1")) << r.Text();
}

TEST_F(Tessarin2Journey, SelectedWheelExportedAsDxfAndStlThroughTheirModules)
{
    ClickOn("page", "Tools");
    ClickOn("window", "Circular");
    ClickOn("window", "Add Wheel to Proj");
    ClickOn("item", "Project Tree");
    auto wheel = journey.WaitFor("item", "Spur -- Driver ");
    ASSERT_TRUE(wheel) << "the wheel is not in the project\n" << journey.Report().Text();
    journey.Screen().Click(wheel->box);
    ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
        const LayoutItem* i = r.Find("item", "Spur -- Driver ");
        return i && i->Has("selected");
    })) << journey.Report().Text();

    // The DXF module lists the selected wheel at once and exports it on one click.
    ClickOn("page", "Tools");
    ASSERT_TRUE(ScrollPaletteTo(344)) << journey.Report().Text();
    ASSERT_NO_FATAL_FAILURE(ClickControl(344));   // "DXF", a picture button
    ASSERT_NO_FATAL_FAILURE(ClickControl(1095));  // "Export DXF(s)"
    // An untitled project is named first: its folder takes the files.
    ASSERT_TRUE(journey.WaitForWindow("Enter Project Name")) << journey.State();
    ASSERT_NO_FATAL_FAILURE(TypeIntoControl(1060, "Export"));
    ClickOn("window", "OK");
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] { return !FilesOf(journey.DataFolder(), ".dxf").empty(); }, seconds(20)))
        << "no DXF written\n"
        << journey.State();
    for (const std::string& f : FilesOf(journey.DataFolder(), ".dxf")) {
        ASSERT_TRUE(Journey::WaitForFile(f));
        const auto audit = platform::testing::AuditDxf(f);
        EXPECT_TRUE(audit.ok) << f << "\n" << audit.report;
        EXPECT_EQ(audit.errors, 0) << f << "\n" << audit.report;
        EXPECT_FALSE(audit.entities.empty()) << f;
    }
    journey.Shot("-dxf");

    // The STL module the same way.
    ClickOn("page", "Tools");
    ASSERT_TRUE(ScrollPaletteTo(346)) << journey.Report().Text();
    ASSERT_NO_FATAL_FAILURE(ClickControl(346));   // "STL"
    ASSERT_NO_FATAL_FAILURE(ClickControl(1058));  // "Export as STL('s)"
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] { return !FilesOf(journey.DataFolder(), ".stl").empty(); }, seconds(30)))
        << "no STL written\n"
        << journey.State();
    for (const std::string& f : FilesOf(journey.DataFolder(), ".stl")) {
        std::string report;
        ASSERT_EQ(platform::testing::RunCapture({"admesh", f}, report), 0) << report;
        EXPECT_GT(platform::testing::AdmeshFinal(report, "Number of facets"), 100) << report;
    }
}

TEST_F(Tessarin2Journey, WheelAndPinionSimulatedSavedAndOpenedAgain)
{
    ASSERT_NO_FATAL_FAILURE(DesignAndPlacePair());

    // Simulated, the pinion turns six times as far as the wheel, the other way.
    const double wheel0 = AngleOf("Spur -- Driver ", "Spur");
    const double pinion0 = AngleOf("Spur-1", "Spur-1");
    ClickOn("button", "Simulate");
    // The pointer stays on the button: a release away from it is no click.
    ASSERT_TRUE(journey.WaitForReport(
        [&](const LayoutReport& r) {
            const LayoutItem* a = r.Named("window", "ctl1089");
            return a && std::fabs(std::atof(a->label.c_str()) - pinion0) > 12;
        },
        seconds(60)))
        << "the pinion does not turn from " << pinion0 << "\n"
        << journey.Report().Text();
    ClickOn("button", "Simulate");
    const double pinion1 = AngleOf("Spur-1", "Spur-1");
    const double wheel1 = AngleOf("Spur -- Driver ", "Spur");
    ASSERT_EQ(AngleOf("Spur-1", "Spur-1"), pinion1) << "the simulation does not stop";
    ASSERT_GT(std::fabs(wheel1 - wheel0), 1.0) << "the wheel does not turn";
    EXPECT_NEAR((pinion1 - pinion0) / (wheel1 - wheel0), -6.0, 0.05)
        << "wheel " << wheel0 << " -> " << wheel1 << ", pinion " << pinion0 << " -> " << pinion1;
    journey.Shot("-simulated");

    // Saved under a name of its own, in the data folder the save offers.
    journey.Screen().Key("ctrl+s");
    ASSERT_NO_FATAL_FAILURE(TypeIntoControl(1060, "Journey"));
    ClickOn("window", "OK");
    ASSERT_TRUE(journey.WaitForWindow("Save")) << journey.State();
    journey.Screen().Key("Return");
    // A new project's own folder is made only once it holds outputs: the
    // file goes where the dialog was opened.
    std::string project;
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            for (const std::string& f : FilesOf(journey.DataFolder(), ".tth"))
                if (std::filesystem::path(f).filename() == "Journey.tth" && Journey::WaitForFile(f))
                    project = f;
            return !project.empty();
        },
        seconds(30)))
        << "no Journey.tth in the data folder\n"
        << journey.State();
    ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
        const LayoutItem* t = r.Find("top", "");
        return t && t->label.find("Journey") != std::string::npos &&
               t->label.find('*') == std::string::npos;
    })) << journey.Report().Text();

    // Quit from the window manager, start again, open it.
    auto frame = journey.Screen().Window("Tessarin2");
    ASSERT_TRUE(frame);
    journey.Screen().Key("alt+F4");
    ASSERT_TRUE(journey.WaitExit(seconds(30))) << journey.State();
    ASSERT_NO_FATAL_FAILURE(Start());
    journey.Screen().Key("ctrl+o");
    ASSERT_TRUE(journey.WaitForWindow("Open")) << journey.State();
    journey.Screen().Type(project);
    journey.Screen().Key("Return");
    ASSERT_TRUE(journey.WaitForReport(
        [](const LayoutReport& r) {
            return r.Find("item", "Spur -- Driver ") && r.Find("item", "Spur-1");
        },
        seconds(40)))
        << "both gears are not back\n"
        << journey.Report().Text();
}

// The reach of a program's moves, per axis X, Y, Z, A.
struct MoveExtent {
    double lo[4] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[4] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    int feeds = 0, moves = 0;
};
MoveExtent ExtentOf(const platform::testing::Rs274Run& run)
{
    MoveExtent e;
    for (const auto& c : run.motion) {
        if (c.name != "STRAIGHT_FEED" && c.name != "STRAIGHT_TRAVERSE") continue;
        if (c.args.size() < 4) continue;
        ++e.moves;
        e.feeds += c.name == "STRAIGHT_FEED";
        for (int k = 0; k < 4; ++k) {
            e.lo[k] = std::min(e.lo[k], c.args[k]);
            e.hi[k] = std::max(e.hi[k], c.args[k]);
        }
    }
    return e;
}

TEST_F(Tessarin2Journey, WheelProfiledOnTheThreeAxisBenchAndPosted)
{
    ASSERT_NO_FATAL_FAILURE(AddSelectedWheel());
    ASSERT_NO_FATAL_FAILURE(ClickControl(1322));  // "Send to 3-axis"
    // The bench takes the item first: under a sanitizer on a busy machine that
    // takes a while.
    ASSERT_TRUE(journey.WaitFor("tab", "3-Axis CNC", seconds(60))) << journey.Report().Text();
    // The cut's depth typed into the job settings, as a user sets it.
    ASSERT_NO_FATAL_FAILURE(TypeIntoRibbon("Job Settings", "Depth :", "0.125"));
    const double safeZ = std::atof(RibbonValue("Job Settings", "Safe - Z:").c_str());
    ASSERT_GT(safeZ, 0.0);
    // The path shows on the bench once the click is taken: until then the
    // pointer stays, as a user's does, or the release lands on the next button.
    auto bench = journey.WaitFor("window#", "GLCanvas");
    ASSERT_TRUE(bench) << journey.Report().Text();
    const platform::Image bare = journey.Screen().Grab(bench->box);
    ASSERT_NO_FATAL_FAILURE(ClickRibbon("Output Options", "Profile Outside"));
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            return platform::testing::ChangedPixels(bare, journey.Screen().Grab(bench->box)) > 200;
        },
        seconds(60)))
        << "no path drawn\n"
        << journey.State();
    ASSERT_NO_FATAL_FAILURE(ClickRibbon("Paths", "Post"));
    ASSERT_TRUE(journey.WaitForWindow("GCode Post Control")) << journey.State();
    // The bench item comes with its path to post.
    ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
        return r.FindIn("GCode Post Control", "row", "Spur - 1 Toolpaths");
    })) << journey.Report().Text();
    const std::string gcode = PostFromDialog("GCode Post Control", "Wheel.tap");
    ASSERT_FALSE(gcode.empty());

    const platform::testing::Rs274Run run = platform::testing::RunRs274(gcode);
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    const MoveExtent e = ExtentOf(run);
    ASSERT_GT(e.feeds, 60) << "the profile runs round the teeth";
    // Down to the depth typed and no deeper, up to the safe height and no higher.
    EXPECT_NEAR(e.lo[2], -0.125, 1e-3);
    EXPECT_LE(e.hi[2], safeZ + 1e-3);
    // On the bench's 16 by 16 inch envelope, the cutter's radius beside the
    // part at most; a round part's path is as wide as it is high.
    for (int k = 0; k < 2; ++k) {
        EXPECT_GE(e.lo[k], -0.1) << "axis " << k;
        EXPECT_LE(e.hi[k], 16.1) << "axis " << k;
    }
    EXPECT_NEAR(e.hi[0] - e.lo[0], e.hi[1] - e.lo[1], 0.05 * (e.hi[0] - e.lo[0]));
}

TEST_F(Tessarin2Journey, WheelCutOnTheFourthAxisAndPosted)
{
    ASSERT_NO_FATAL_FAILURE(AddSelectedWheel());
    ASSERT_NO_FATAL_FAILURE(ClickControl(1324));  // "Send to 4th axis"
    // The bench takes the item first: under a sanitizer on a busy machine that
    // takes a while.
    ASSERT_TRUE(journey.WaitFor("tab", "4th-axis", seconds(60))) << journey.Report().Text();
    // The category offers the tooth passes and the post.
    for (const char* b : {"Tangental", "Rooting", "Root Wall", "Shaped Tool", "Post GCode"})
        ASSERT_NO_FATAL_FAILURE(OpenPanelFor("Output Options", "button", b));
    ASSERT_NO_FATAL_FAILURE(CloseDropDown("Output Options"));
    ASSERT_NO_FATAL_FAILURE(ClickRibbon("Output Options", "Rooting"));
    ASSERT_NO_FATAL_FAILURE(ClickRibbon("Output Options", "Post GCode"));
    ASSERT_TRUE(journey.WaitForWindow("Post 4th Axis code")) << journey.State();
    const std::string gcode = PostFromDialog("Post 4th Axis code", "Wheel4.tap");
    ASSERT_FALSE(gcode.empty());

    const platform::testing::Rs274Run run = platform::testing::RunRs274(gcode);
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    const MoveExtent e = ExtentOf(run);
    ASSERT_GT(e.feeds, 60) << "a pass in every tooth space";
    // Tooth by tooth the blank turns once round: 59 of 60 steps at least.
    EXPECT_GE(e.hi[3] - e.lo[3], 354.0 - 0.5) << "A from " << e.lo[3] << " to " << e.hi[3];
    EXPECT_LE(e.hi[3] - e.lo[3], 360.0 + 0.5);
    EXPECT_LT(e.lo[2], 0.0) << "the passes go into the blank";
}

TEST_F(Tessarin2Journey, GearCuttingModuleWritesItsProgram)
{
    ASSERT_NO_FATAL_FAILURE(AddSelectedWheel());
    ClickOn("page", "Tools");
    ASSERT_TRUE(ScrollPaletteTo(348)) << journey.Report().Text();
    ASSERT_NO_FATAL_FAILURE(ClickControl(348));  // "GCode"
    ASSERT_TRUE(journey.WaitFor("page", "GCode Processing")) << journey.Report().Text();
    // The module takes the selected wheel: its material size follows the gear.
    ASSERT_TRUE(journey.WaitForReport([](const LayoutReport& r) {
        const LayoutItem* x = r.Named("window", "ctl1089");
        return x && std::atof(x->label.c_str()) > 1.0;
    })) << "the module does not take the wheel\n"
        << journey.Report().Text();
    ASSERT_NO_FATAL_FAILURE(ClickControl(1122));  // "Gen Paths"
    ASSERT_NO_FATAL_FAILURE(ClickControl(1135));  // "POST CODE"
    if (journey.WaitForWindow("Enter Project Name", seconds(10))) {
        ASSERT_NO_FATAL_FAILURE(TypeIntoControl(1060, "Cut"));
        ClickOn("window", "OK");
    }
    std::string gcode;
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] {
            for (const std::string& f : GCodeFiles(journey.DataFolder()))
                if (Journey::WaitForFile(f, milliseconds(200))) gcode = f;
            return !gcode.empty();
        },
        seconds(40)))
        << "no .tap written\n"
        << journey.State();
    // Written whole before the check reads it.
    std::this_thread::sleep_for(milliseconds(300));
    const platform::testing::Rs274Run run = platform::testing::RunRs274(gcode);
    EXPECT_EQ(run.exitCode, 0) << run.messages;
    EXPECT_GT(ExtentOf(run).feeds, 60) << gcode;
}

// Pixels of the overlay's pure blue prompt text.
int BluePixels(const platform::Image& img)
{
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const unsigned char* p = img.Pixel(x, y);
            n += p[0] < 40 && p[1] < 40 && p[2] > 215;
        }
    return n;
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
    // The new escapement waits to be turned into place, and the view says so
    // in its blue prompt line while the pointer still rests on the button.
    ASSERT_TRUE(platform::testing::WaitUntil(
        [&] { return BluePixels(journey.Screen().Grab(view)) > 30; }, seconds(10)))
        << "no prompt over the view";
    journey.Shot("-placing");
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
