// The 2.5D .tap files of gears, racks, pin wheels and plates, from parts as
// the adders leave them, run through rs274, and their hand-off to the viewer
// and the controller.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "older/app/TessarinaDoc.h"
#include "older/dialogs/output/GearTap.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/dialogs/output/tests/TapFixture.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "platform/core/Process.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

using tessarina::taptest::AlertServices;
using tessarina::taptest::Box;
using tessarina::taptest::FileText;
using tessarina::taptest::TapTest;
using tessarina::taptest::g_opened;

// Polls every 10 ms for at most 10 seconds. Needed because the controller runs as a process of its
// own and its result appears at no fixed moment. The steady clock keeps the limit true when the
// system time is changed.
bool WaitUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Counter-clockwise from (cx + r, cy); the closing point is not repeated. Old points are removed
// first, so an outline can be refilled.
void Circle(CArray<GLPoint>& out, double cx, double cy, double r, int n = 60)
{
    out.RemoveAll();
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        out.Add(GLPoint(cx + r * std::cos(a), cy + r * std::sin(a), 0, 0));
    }
}

// A toothed outline: teeth of a trapezoid between the root and tip radii.
void Teeth(CArray<GLPoint>& out, int teeth, double root, double tip)
{
    out.RemoveAll();
    for (int t = 0; t < teeth; ++t) {
        const double a = 2 * M_PI * t / teeth, s = 2 * M_PI / teeth;
        // Fractions of one pitch: root at 0, tip from 0.3 to 0.45, root again at 0.75, then the
        // gap to the next tooth. With 20 teeth the pitch is 18 degrees and the tip runs from 5.4
        // to 8.1. Each tooth gives four points.
        const double at[] = {0, 0.3, 0.45, 0.75};
        const double r[] = {root, tip, tip, root};
        for (int k = 0; k < 4; ++k)
            out.Add(GLPoint(r[k] * std::cos(a + at[k] * s), r[k] * std::sin(a + at[k] * s)));
    }
}

// Adds a small milling job and part builders to the base fixture. A test fills a GearSolid, calls
// WriteGearTap, then reads the file as text through Written and as machine motion through Run.
class GearTapTest : public TapTest {
protected:
    void SetUp() override
    {
        // The base comes first, so that the values below are set on top of what it prepares.
        TapTest::SetUp();
        m.m_toolNumber = 3;
        m.m_toolDiameter = 1.0;
        // A depth of 1.0 at 0.5 per cut makes two passes. The tool radius of 0.5 is the offset
        // behind the expected paths below.
        m.m_finalDepth = -1.0;
        m.m_cutPerPass = 0.5;
        m.m_safeZ = 5.0;
        m.m_feedRate = 200;
        m.m_plungeRate = 50;
        m.m_spindleSpeed = 12000;
        m.m_climbMill = 1;
    }
    // A metric spur gear of 20 teeth, module 1, with a shaft hole and spokes.
    void SpurGear(GearSolid& g, const char* name, int spokes)
    {
        g.m_name = name;
        g.m_kind = 0;
        GearProfileBlock& p = g.m_profile;
        p.m_metric = true;
        p.m_module = 1;
        p.m_teeth = 20;
        p.m_pitchDiameter = 20;
        p.m_thicknessFactor = 0.5;
        p.m_depthFactor = 1;
        p.m_profileShift = 0;
        // Matches the values above: the pitch radius is 10, the tip lies one module outside it at
        // 11, the root 1.25 modules inside it at 8.75.
        Teeth(g.m_outline, 20, 8.75, 11);
        Circle(g.m_boreOutline, 0, 0, 2);
        p.m_decorationCount = spokes;
        for (int k = 0; k < spokes; ++k) {
            // The pockets start at 45 degrees. Each is a 2 by 2 box centred at radius 5, so its
            // corners stay between the bore at 2 and the roots at 8.75.
            const double a = 2 * M_PI * k / spokes + M_PI / 4;
            Box(g.m_loops[k], 5 * std::cos(a) - 1, 5 * std::sin(a) - 1, 2, 2);
        }
    }
    std::string Written(const GearSolid& g)
    {
        return FileText(m.PartPath(g, ".tap").GetString());
    }
    platform::testing::Rs274Run Run(const GearSolid& g)
    {
        return platform::testing::RunRs274(m.PartPath(g, ".tap").str());
    }
    // A program stopped by a failure has no end: with one added, everything
    // it holds, its failure comments too, must be accepted.
    platform::testing::Rs274Run RunStopped(const GearSolid& g)
    {
        // The end is added to a copy, so the file under test stays as it was written. The line
        // break in front keeps M2 off an unfinished last line.
        const std::string copy = dir.path() + "/stopped.ngc";
        std::ofstream(copy, std::ios::binary) << Written(g) << "\r\nM2\r\n";
        return platform::testing::RunRs274(copy);
    }
    // Every cutting move stays within the radius (the stock) around the centre.
    void ExpectFeedsWithin(const platform::testing::Rs274Run& run, double radius)
    {
        int feeds = 0;
        for (const auto& c : run.motion) {
            // Rapid moves are passed over, as they do not cut. For an arc, the first two arguments
            // are its end point.
            if (c.name != "STRAIGHT_FEED" && c.name != "ARC_FEED") continue;
            ++feeds;
            EXPECT_LE(std::hypot(c.args[0], c.args[1]), radius) << c.name;
            // An arc's third argument belongs to its centre and not to the depth, so the depth is
            // checked on straight feeds only.
            if (c.name == "STRAIGHT_FEED") {
                EXPECT_GE(c.args[2], m.m_finalDepth - 1e-9);
            }
        }
        // Without this a program that cuts nothing would pass.
        EXPECT_GT(feeds, 0);
    }

    AlertServices services;
};

// The search resumes one character after each hit, so overlapping matches would count too.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(GearTapTest, SpurGearWithFourSpokes)
{
    GearSolid g;
    SpurGear(g, "Wheel (A)", 4);
    tessarina::WriteGearTap(g, m);
    const std::string t = Written(g);
    // The part's parentheses would nest inside the comment: brackets instead.
    const std::string head =
        "   ( Tessarin Motion Gcode Gear File )  \r\n"
        "  (Thursday, December 17, 2026 )\r\n"
        " ( Gear:  ----------------------------- Wheel [A] )\r\n"
        " ( Tool Diameter: 1.0000 )\r\n"
        " ( Mod: 1.00  Teeth:  20  PitchDiam: 20.0000 )\r\n"
        " ( Width: 0.5000  Stub: 1.0000  Shift: 0.0000 )\r\n"
        " \r\n\r\n\r\n"
        " (Tessarin Motion Version 4.920)\r\n\r\n"
        "G90.1 T3M6  \r\n"
        " G21 G0 Z5.0000 \r\n"
        " F 200.00 M3 S12000 \r\n"
        " (Shaft Hole.) \r\n";
    ASSERT_EQ(t.substr(0, head.size()), head);
    // The position only moves forward, so the sections must follow in this order: spokes 1 to 4,
    // teeth, spindle stop, program end, closing comment.
    size_t at = head.size();
    for (const char* section : {"( Spoke #1. ) \r\n", "( Spoke #2. ) \r\n", "( Spoke #3. ) \r\n",
                                "( Spoke #4. ) \r\n", "(        Teeth ) \r\n", "   M5  \r\n",
                                "   M30  \r\n", "   ( End of Gear ncfile output. )  \r\n  "}) {
        at = t.find(section, at);
        ASSERT_NE(at, std::string::npos) << section;
    }
    EXPECT_EQ(t.find("nan"), std::string::npos);
    EXPECT_TRUE(services.alerts.empty());

    const auto run = Run(g);
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    // The teeth are cut from outside; a sharp corner reaches a little past a tool radius.
    ExpectFeedsWithin(run, 11.0 + m.m_toolDiameter);
    EXPECT_NE(run.canonText.find("USE_LENGTH_UNITS(CANON_UNITS_MM)"), std::string::npos);
    EXPECT_TRUE(g_opened.empty());  // viewing not asked for
}

TEST_F(GearTapTest, RackInchGearAndNonCircularHeaders)
{
    struct Case {
        int kind;
        short form;
        bool metric;
        // Texts that must be in the file; those in absent must not be.
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    // The rack prints DP although it is marked metric and has no shaft hole. The inch gear prints
    // DP and G20 in place of Mod and G21. The third kind keeps its shaft hole but has no width
    // line.
    const Case cases[] = {
        {12, 3, true,
         {" ( Rack:  ----------------------------- Rack )\r\n", " ( DP: 25.40   Teeth: 20  )\r\n"},
         {"(Shaft Hole.)", "Width:", "PitchDiam"}},
        {0, 0, false,
         {" ( DP: 25.40   Teeth: 20  PitchDiam: 20.0000 )\r\n",
          " ( Width: 0.5000  Stub: 1.0000  Shift: 0.0000 )\r\n", " G20 G0 Z5.0000 \r\n"},
         {"Mod:"}},
        {2, 0, true, {" ( Mod: 1.00  Teeth:  20  PitchDiam: 20.0000 )\r\n", "(Shaft Hole.)"},
         {"Width:", "DP:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GearSolid g;
        SpurGear(g, "Rack", 0);
        g.m_kind = c.kind;
        g.m_profile.m_subStyle = c.form;
        g.m_profile.m_metric = c.metric;
        // The same tooth size in inch terms: 25.4 divided by the module of 1.
        g.m_profile.m_diametralPitch = 25.4;
        tessarina::WriteGearTap(g, m);
        const std::string t = Written(g);
        for (const std::string& l : c.lines) EXPECT_NE(t.find(l), std::string::npos) << l;
        for (const std::string& l : c.absent) EXPECT_EQ(t.find(l), std::string::npos) << l;
        const auto run = Run(g);
        EXPECT_EQ(run.exitCode, 0) << run.messages;
    }
}

TEST_F(GearTapTest, ToolTooLargeEndsTheFileWithClosedFailureComments)
{
    struct Case {
        const char* what;
        std::function<void(GearSolid&)> setUp;
        // The exact end of the file. A halted program stops right after its failure comment.
        std::string tail;
        std::string alert;
    };
    const Case cases[] = {
        {"pins",
         [](GearSolid& g) {
             g.m_kind = 3;
             g.m_profile.m_pinDiameter = 1.0;  // the tool's diameter
             g.m_profile.m_angularPitch = 2 * M_PI / 20;
         },
         "( Pin #1. ) \r\n(Error, processing halted on Pins. Tool too large?.)\r\n",
         "(Pins Gcoding failed on Cage Gear Pins. Check Tool size..)\n "},
        {"shaft hole", [](GearSolid& g) { Circle(g.m_boreOutline, 0, 0, 0.3); },
         "(Error, processing halted on shaft hole. Tool too large?. )\r\n",
         "Pins Gcoding failed on Shaft Hole. Check Tool size.. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One fixture serves all cases, so the alerts of the case before must be dropped.
        services.alerts.clear();
        // Viewing is asked for, so the empty g_opened below shows that the failure held it back.
        m.m_view = 1;
        GearSolid g;
        SpurGear(g, "Pins", 0);
        // Runs after SpurGear, since it overrides values set there.
        c.setUp(g);
        tessarina::WriteGearTap(g, m);
        const std::string t = Written(g);
        ASSERT_GE(t.size(), c.tail.size());
        EXPECT_EQ(t.substr(t.size() - c.tail.size()), c.tail);
        EXPECT_EQ(services.alerts, std::vector<std::string>{c.alert});
        // A program that stopped short is not handed on.
        EXPECT_TRUE(g_opened.empty());
        EXPECT_EQ(t.find("M30"), std::string::npos);
        const auto run = RunStopped(g);
        EXPECT_EQ(run.exitCode, 0) << run.messages;
    }
}

TEST_F(GearTapTest, SpokesSmallerThanTheToolAreSkipped)
{
    struct Case {
        double tool;
        bool cut;
    };
    for (const Case c : {Case{3.0, false}, Case{2.0, true}}) {
        SCOPED_TRACE(c.tool);
        m.m_toolDiameter = c.tool;
        GearSolid g;
        SpurGear(g, "Spoked", 1);
        Teeth(g.m_outline, 20, 15, 17);
        // A bore of radius 2 takes even the 3.0 tool with its radius of 1.5, so the spoke alone
        // decides the outcome.
        Circle(g.m_boreOutline, 0, 0, 2);
        Box(g.m_loops[0], 8, -0.5, 2, 1);
        tessarina::WriteGearTap(g, m);
        const std::string t = Written(g);
        // The section heading tells whether the spoke was cut. A skipped spoke is no failure: the
        // program must still run to its end.
        EXPECT_EQ(t.find("( Spoke #1. )") != std::string::npos, c.cut);
        const auto run = Run(g);
        EXPECT_EQ(run.exitCode, 0) << run.messages;
    }
}

TEST_F(GearTapTest, PlateWithTwoHoles)
{
    GearSolid plate;
    plate.m_name = "Front";
    plate.m_kind = 11;
    plate.m_profile.m_metric = true;
    plate.m_profile.m_teeth = 12;  // a plate prints no tooth values
    Box(plate.m_outline, -30, -20, 60, 40);
    // Holes in the mechanism's x and y; the plate stands at its centre offset.
    plate.m_position = GLPoint(100, 50, -20);
    // Taken off the holes together with the position. The first lands at 95 - 100 - 5 = -10, y =
    // 0; the second at 117 - 100 - 5 = 12, y = 55 - 50 = 5. The third value of a pivot is the hole
    // radius.
    plate.m_profile.m_escapePoint = GLPoint(5, 0, 0);
    plate.m_pivots.Add(GLPoint(95, 50, 3, 0));
    plate.m_pivots.Add(GLPoint(117, 55, 4, 0));
    tessarina::WriteGearTap(plate, m);
    const std::string t = Written(plate);
    // Each pivot is cut as a shaft hole with a section of its own.
    EXPECT_EQ(Count(t, "(Shaft Hole.) \r\n"), 2);
    EXPECT_NE(t.find(" ( Mod: 0.00  Teeth:   0  PitchDiam: 0.0000 )\r\n"), std::string::npos);
    EXPECT_NE(t.find("(        Teeth ) \r\n"), std::string::npos);
    const auto run = Run(plate);
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    // The plate reaches 30 by 20 from its centre; half a tool beyond that puts the corner of the
    // path at (30.5, 20.5).
    ExpectFeedsWithin(run, std::hypot(30.5, 20.5) + 0.01);
    // The two holes' tool paths: a tool radius inside each circle about its centre.
    int inFirst = 0, inSecond = 0;
    for (const auto& c : run.motion) {
        if (c.name != "STRAIGHT_FEED") continue;
        // Radius 3 less the tool's 0.5 gives 2.5, and 4 gives 3.5 for the second hole. The centres
        // are over 22 apart, so no move counts for both.
        inFirst += std::hypot(c.args[0] + 10, c.args[1]) <= 2.5 + 1e-3;
        inSecond += std::hypot(c.args[0] - 12, c.args[1] - 5) <= 3.5 + 1e-3;
    }
    EXPECT_GT(inFirst, 50);
    EXPECT_GT(inSecond, 50);

    // A plate that takes no part in outputs gets no file.
    GearSolid hidden;
    hidden.m_name = "Back";
    hidden.m_kind = 11;
    hidden.m_visible = false;
    tessarina::WriteGearTap(hidden, m);
    EXPECT_FALSE(fs::exists(m.PartPath(hidden, ".tap").str()));
}

TEST_F(GearTapTest, FinishedFileIsViewedAndSentToTheController)
{
    const std::string out = dir.path() + "/received";
    const std::string script = dir.path() + "/controller";
    // Stands in for the controller: it writes its first argument to a side file and then renames
    // it. The result thus appears under its final name only when complete, and waiting for it to
    // exist is enough.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out << ".tmp'\nmv '" << out
                          << ".tmp' '" << out << "'\n";
    chmod(script.c_str(), 0755);

    GearSolid g;
    SpurGear(g, "Wheel", 0);
    // No controller configured: nothing is sent, viewing still works.
    m.m_view = 1;
    m.m_send = 1;
    tessarina::WriteGearTap(g, m);
    const std::string path = m.PartPath(g, ".tap").str();
    // One entry: the missing controller does not stop the viewer.
    EXPECT_EQ(g_opened, std::vector<std::string>{path});
    EXPECT_FALSE(tessarina::SendTapToController(CString(path.c_str())));

    platform::SettingsStore::Current().WriteString("Setup", "ControllerCommand",
                                                   CString(script.c_str()));
    // The text of the first run; the second run, now with a controller set, must produce the same
    // program.
    const std::string before = Written(g);
    tessarina::WriteGearTap(g, m);
    // WriteGearTap may return before the script is done, so the test waits for the script's
    // result.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(out); }));
    std::ifstream in(out);
    std::string received;
    std::getline(in, received);
    EXPECT_EQ(received, path);
    // Handed over once complete: the file there is the whole program.
    EXPECT_EQ(Written(g), before);
    EXPECT_NE(before.find("( End of Gear ncfile output. )"), std::string::npos);
}

TEST_F(GearTapTest, AFailedWriteIsReported)
{
    m.m_projectName = "Missing";  // its folder was never made
    m.m_view = 1;
    GearSolid g;
    SpurGear(g, "Wheel", 0);
    tessarina::WriteGearTap(g, m);
    // The failure is told once, and although viewing is on, nothing is opened.
    EXPECT_EQ(services.alerts, std::vector<std::string>{" GCode creation failed."});
    EXPECT_FALSE(fs::exists(m.PartPath(g, ".tap").str()));
    EXPECT_TRUE(g_opened.empty());
}

}  // namespace

namespace {

TEST_F(GearTapTest, AControllerThatCannotStartIsReported)
{
    // Installed, but its interpreter is missing: it cannot be started.
    const std::string script = dir.path() + "/broken";
    std::ofstream(script) << "#!/nonexistent/interpreter\n";
    // The file is made executable, so the start fails for its interpreter and not for its
    // permissions.
    chmod(script.c_str(), 0755);
    platform::SettingsStore::Current().WriteString("Setup", "ControllerCommand",
                                                   CString(script.c_str()));
    GearSolid g;
    SpurGear(g, "Wheel", 0);
    m.m_send = 1;
    tessarina::WriteGearTap(g, m);
    // The only alert is the one for the hand-off, as the program itself was written without
    // trouble.
    EXPECT_EQ(services.alerts, std::vector<std::string>{"Controller hand-off failed."});
    // The finished file stays in place, complete to its closing comment, when the hand-off fails.
    EXPECT_NE(Written(g).find("( End of Gear ncfile output. )"), std::string::npos);
}

}  // namespace
