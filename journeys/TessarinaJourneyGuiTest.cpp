// Tessarina on a 1366x768 screen, driven by clicks and keys alone: the splash
// goes by itself, the ribbon's categories and the designer tabs follow each
// other, the project tab's button narrows the designer pane, the about box
// opens and closes, and the program ends cleanly from the window manager; a
// spur pair designed on its tab becomes the project's wheel through "Create
// Solid Gear", is listed in the project's tree and is in the project file once
// saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "platform/testing/Journey.h"
#include "platform/testing/OutsideCheck.h"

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

    // The splash (a frame without a title) goes after three seconds.
    void WaitSplashGone()
    {
        ASSERT_TRUE(journey.WaitForReport(
            [](const LayoutReport& r) {
                for (const LayoutItem* t : r.All("top"))
                    if (t->label.empty()) return false;
                return true;
            },
            seconds(20)))
            << "the splash stays\n"
            << journey.State();
    }
    // The File menu of the application button, its entry by position (1 New,
    // 2 Open, 3 Save, 4 Save As): clicked once the menu shows below the button.
    void FileMenu(int entry)
    {
        const LayoutReport r = journey.Report();
        const LayoutItem* f = r.Find("window", "f");
        ASSERT_NE(f, nullptr) << journey.State();
        const platform::testing::ScreenBox below{f->box.x, f->box.y + f->box.height + 4, 140, 170};
        const platform::Image before = journey.Screen().Grab(below);
        journey.Screen().Click(f->box);
        ASSERT_TRUE(platform::testing::WaitUntil(
            [&] {
                return platform::testing::ChangedPixels(before, journey.Screen().Grab(below)) > 500;
            },
            seconds(10)))
            << "the File menu does not open\n"
            << journey.State();
        // The entries are 25 pixels apart, the first 16 below the button.
        journey.Screen().Click(f->box.x + 40, f->box.y + f->box.height + 16 + 25 * (entry - 1));
    }
    void WaitTitle(const std::string& text)
    {
        EXPECT_TRUE(journey.WaitForReport(
            [&](const LayoutReport& r) {
                for (const LayoutItem* t : r.All("top"))
                    if (t->label.find(text) != std::string::npos) return true;
                return false;
            },
            seconds(20)))
            << "no window titled " << text << "\n"
            << journey.State() << journey.Report().Text();
    }

    // The entry of a ribbon field (by its command id): the text window inside
    // the field's box.
    std::optional<LayoutItem> RibbonEntry(const LayoutReport& r, int id)
    {
        const LayoutItem* f = r.Named("field", std::to_string(id));
        if (!f) return std::nullopt;
        for (const LayoutItem& i : r.Items())
            if (i.kind == "window" && i.name == "text" && f->box.Contains(i.box)) return i;
        return std::nullopt;
    }
    // Types over a ribbon field's number, key by key as a user clears it, and
    // takes it with Return.
    void TypeIntoRibbon(int id, const std::string& text)
    {
        std::optional<LayoutItem> entry;
        ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            entry = RibbonEntry(r, id);
            return entry.has_value();
        })) << "field "
            << id << " not shown\n"
            << journey.Report().Text();
        journey.Screen().Click(entry->box);
        ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            auto now = RibbonEntry(r, id);
            return now && now->Has("focused");
        })) << "field "
            << id << " takes no focus\n"
            << journey.Report().Text();
        journey.Screen().Key("End");
        for (size_t i = 0; i < entry->label.size(); ++i) journey.Screen().Key("BackSpace");
        journey.Screen().Type(text);
        journey.Screen().Key("Return");
        ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            auto now = RibbonEntry(r, id);
            return now && std::atof(now->label.c_str()) == std::atof(text.c_str());
        })) << "field "
            << id << " does not keep " << text << "\n"
            << journey.Report().Text();
    }
    // A control of a dialog by its id.
    std::optional<LayoutItem> Control(const std::string& top, int id)
    {
        std::optional<LayoutItem> found;
        journey.WaitForReport([&](const LayoutReport& r) {
            for (const LayoutItem& i : r.Items())
                if (i.kind == "window" && i.name == "ctl" + std::to_string(id) &&
                    i.top.find(top) != std::string::npos) {
                    found = i;
                    return true;
                }
            return false;
        });
        return found;
    }
    // Clicks into a dialog's edit and types over what it holds.
    void TypeIntoControl(const std::string& top, int id, const std::string& text)
    {
        auto c = Control(top, id);
        ASSERT_TRUE(c) << "control " << id << " not shown\n" << journey.Report().Text();
        journey.Screen().Click(c->box);
        ASSERT_TRUE(journey.WaitForReport([&](const LayoutReport& r) {
            const LayoutItem* now = r.Named("window", "ctl" + std::to_string(id));
            return now && now->Has("focused");
        })) << "control "
            << id << " takes no focus";
        // All of it selected and typed over; the click's own placing of the
        // cursor may come after the first selection, as a user sees and
        // selects again.
        const auto shows = [&](const LayoutReport& r) {
            const LayoutItem* now = r.Named("window", "ctl" + std::to_string(id));
            return now && now->label == text;
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            journey.Screen().Key("End");
            journey.Screen().Key("shift+Home");
            journey.Screen().Type(text);
            if (journey.WaitForReport(shows, seconds(5))) break;
        }
        ASSERT_TRUE(journey.WaitForReport(shows, seconds(1)))
            << "control " << id << " does not show " << text << ": \""
            << (journey.Report().Named("window", "ctl" + std::to_string(id))
                    ? journey.Report().Named("window", "ctl" + std::to_string(id))->label
                    : std::string("-"))
            << "\"";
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

TEST_F(TessarinaJourney, NewProjectSavedThroughTheFileMenuOpensAgain)
{
    ASSERT_TRUE(journey.Start("Tessarina", "Tessarina")) << journey.State();
    ASSERT_NO_FATAL_FAILURE(WaitSplashGone());
    ASSERT_NO_FATAL_FAILURE(FileMenu(1));  // New
    WaitTitle("UnTitled Project");

    // Save As under a typed name; the project takes the file's name.
    const std::string path = journey.Home() + "/Journey.tprj";
    ASSERT_NO_FATAL_FAILURE(FileMenu(4));
    ASSERT_TRUE(journey.ChooseFile("Save As", path)) << journey.State();
    ASSERT_TRUE(Journey::WaitForFile(path)) << journey.State();
    WaitTitle("Journey.tprj");
    // Save writes the project under its new name to the same file.
    std::remove(path.c_str());
    ASSERT_NO_FATAL_FAILURE(FileMenu(3));
    ASSERT_TRUE(Journey::WaitForFile(path)) << journey.State();

    // Read by a reader that is not the program's.
    const std::string script = std::string(TESSARIN_SOURCE_DIR) + "/scripts/make_tprj.py";
    std::string dump;
    EXPECT_EQ(platform::testing::RunCapture({"python3", script, "dump", path}, dump), 0) << dump;
    EXPECT_NE(dump.find("name 'Journey'"), std::string::npos) << dump;
    EXPECT_NE(dump.find("parts.count 0"), std::string::npos) << dump;

    ASSERT_NO_FATAL_FAILURE(FileMenu(1));  // New: nothing changed, nothing asked
    WaitTitle("UnTitled Project");
    ASSERT_NO_FATAL_FAILURE(FileMenu(2));  // Open
    ASSERT_TRUE(journey.ChooseFile("Open", path)) << journey.State();
    WaitTitle("Journey - Tessarina");
    journey.Shot("-opened");
    journey.Screen().Key("alt+F4");
    const auto code = journey.WaitExit(seconds(20));
    ASSERT_TRUE(code) << "Tessarina did not end\n" << journey.State() << journey.Report().Text();
    EXPECT_EQ(*code, 0) << journey.State();
}

TEST_F(TessarinaJourney, ASpurPairDesignedOnItsTabGivesAWheelThatIsSavedWithTheProject)
{
    ASSERT_TRUE(journey.Start("Tessarina", "Tessarina")) << journey.State();
    ASSERT_NO_FATAL_FAILURE(WaitSplashGone());
    ASSERT_NO_FATAL_FAILURE(FileMenu(1));  // New
    WaitTitle("UnTitled Project");

    // The designer's tab, reached in the outlook bar, brings its category.
    // The narrow pane shows the project's tab, the last: clicked, the tabs
    // take the keys, and Home goes to the first.
    ClickOn("page", "Project Graph");
    ASSERT_TRUE(journey.WaitForReport(
        [](const LayoutReport& r) {
            for (const LayoutItem* w : r.All("window"))
                if (w->name == "notebook" && w->Has("focused")) return true;
            return false;
        },
        seconds(10)))
        << "the tabs take no keys\n"
        << journey.State();
    journey.Screen().Key("Home");
    ExpectInFront("Spur Gears", "Spur Gears");
    // A 40-tooth wheel and a 20-tooth pinion of module 2, typed on the ribbon.
    ASSERT_NO_FATAL_FAILURE(TypeIntoRibbon(32789, "2"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoRibbon(32862, "40"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoRibbon(32866, "20"));
    journey.Shot("-designed");

    // "Create Wheel" asks through "Create Solid Gear", which proposes a name.
    ClickOn("button", "Create Wheel");
    ASSERT_TRUE(journey.WaitForWindow("Create Solid Gear")) << journey.State();
    auto name = Control("Create Solid Gear", 399);
    ASSERT_TRUE(name) << journey.Report().Text();
    EXPECT_EQ(name->label, "Involute-001");
    ASSERT_NO_FATAL_FAILURE(TypeIntoControl("Create Solid Gear", 399, "Journey Wheel"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoControl("Create Solid Gear", 482, "6"));
    const LayoutReport dialog = journey.Report();
    const LayoutItem* ok = dialog.FindIn("Create Solid Gear", "window", "OK");
    ASSERT_NE(ok, nullptr) << journey.State();
    journey.Screen().Click(ok->box);
    ASSERT_TRUE(journey.WaitWindowGone("Create Solid Gear")) << journey.State();

    // The wheel is the project's master, placed at the origin: the message
    // line above the view says so in red. The project's tab and category
    // come to the front.
    ExpectInFront("Project Ctrl", "Project Graph");
    // The project's tab lists the wheel in its tree, indented below the
    // project's own item at the top.
    std::optional<LayoutItem> wheel, root;
    EXPECT_TRUE(journey.WaitForReport(
        [&](const LayoutReport& r) {
            const LayoutItem* w = r.Find("item", "Journey Wheel");
            const std::vector<const LayoutItem*> items = r.All("item");
            if (!w || items.empty()) return false;
            wheel = *w;
            root = *items.front();
            return true;
        },
        seconds(10)))
        << "the tree does not list the wheel\n"
        << journey.Report().Text();
    if (wheel && root) {
        EXPECT_EQ(root->label, "UnTitled Project") << journey.Report().Text();
        EXPECT_GT(wheel->box.y, root->box.y) << journey.Report().Text();
        EXPECT_GT(wheel->box.x, root->box.x) << journey.Report().Text();
    }
    const LayoutReport placed = journey.Report();
    const LayoutItem* view = placed.Named("window", "GLCanvas");
    ASSERT_NE(view, nullptr) << placed.Text();
    const platform::testing::ScreenBox line{view->box.x, view->box.y - 24, view->box.width, 24};
    EXPECT_TRUE(platform::testing::WaitUntil(
        [&] {
            const platform::Image strip = journey.Screen().Grab(line);
            int red = 0;
            for (int y = 0; y < strip.height; ++y)
                for (int x = 0; x < strip.width; ++x) {
                    const BYTE* p = strip.Pixel(x, y);
                    red += p[0] > 200 && p[1] < 80 && p[2] < 80;
                }
            return red > 20;
        },
        seconds(10)))
        << "no red message above the view\n"
        << journey.State();
    journey.Shot("-created");

    // Saved, the project file holds the wheel as it was designed.
    const std::string path = journey.Home() + "/SpurPair.tprj";
    ASSERT_NO_FATAL_FAILURE(FileMenu(4));
    ASSERT_TRUE(journey.ChooseFile("Save As", path)) << journey.State();
    ASSERT_TRUE(Journey::WaitForFile(path)) << journey.State();
    WaitTitle("SpurPair.tprj");
    const std::string script = std::string(TESSARIN_SOURCE_DIR) + "/scripts/make_tprj.py";
    std::string dump;
    EXPECT_EQ(platform::testing::RunCapture({"python3", script, "dump", path}, dump), 0) << dump;
    for (const char* line :
         {"parts.count 1", "parts.0.name 'Journey Wheel'", "parts.0.block.teeth 40.0",
          "parts.0.block.thickness 6.0", "parts.0.block.pitchDiameter 80.0"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;

    journey.Screen().Key("alt+F4");
    const auto code = journey.WaitExit(seconds(20));
    ASSERT_TRUE(code) << "Tessarina did not end\n" << journey.State() << journey.Report().Text();
    EXPECT_EQ(*code, 0) << journey.State();
}

}  // namespace
