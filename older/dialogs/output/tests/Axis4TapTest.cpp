// The rotary-axis programs of involute spur, helical, knuckle and bevel gears,
// run through rs274 with their A moves, and the hand-off of finished programs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "older/app/TessarinaDoc.h"
#include "older/dialogs/output/Axis4Tap.h"
#include "older/dialogs/output/GearTap.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/dialogs/output/tests/TapFixture.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "platform/core/Process.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/testing/TempDir.h"

namespace fs = std::filesystem;
using platform::testing::CanonCall;

namespace {

using tessarina::taptest::FileText;
using tessarina::taptest::TapTest;
using tessarina::taptest::g_opened;

// Counts matches by searching again one character after each hit, so overlapping matches count
// too: "aa" is found three times in "aaaa".
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Base for the rotary-axis tests: one complete set of tool and feed settings that each test then
// changes in a few places. A new fixture object is made per test, so such changes do not carry
// over to the next one.
class Axis4TapTest : public TapTest {
protected:
    void SetUp() override
    {
        TapTest::SetUp();
        m.m_toolNumber = 4;
        // Together with the 5 thick blank this diameter gives the sweep length of 5 + 1 = 6 that
        // the tests look for as Y -6 or Y 6.
        m.m_toolDiameter = 1.0;
        m.m_cutPerPass = 1.0;
        m.m_safeZ = 5.0;
        m.m_feedRate = 300;
        m.m_plungeRate = 60;
        m.m_spindleSpeed = 15000;
        m.m_stepOver = 0.5;
        m.m_segmentation = 10;
        m.m_rotaryAxis = 1;  // Y
    }
    // An involute spur gear of module 1, 20 teeth, 20 degrees, 5 thick.
    void Spur(GearSolid& g)
    {
        g.m_name = "Pinion";
        g.m_kind = 0;
        GearProfileBlock& p = g.m_profile;
        p.m_metric = true;
        p.m_module = 1;
        p.m_teeth = 20;
        p.m_pitchDiameter = 20;
        p.m_baseDiameter = 20 * std::cos(20 * M_PI / 180);
        // The sizes must agree with each other: 20 - 2 * 1.25 = 17.5 across the roots and 10 + 1 =
        // 11 to the tips, so a tooth is 11 - 8.75 = 2.25 deep.
        p.m_rootDiameter = 17.5;
        p.m_outsideRadius = 11;
        p.m_addendum = 1;
        p.m_dedendum = 1.25;
        p.m_thicknessFactor = 0.5;
        p.m_depthFactor = 1;
        p.m_thickness = 5;
        const double a = 20 * M_PI / 180;
        // The involute function of the pressure angle, which needs radians: tan(0.3491) - 0.3491 =
        // 0.3640 - 0.3491 = 0.0149.
        p.m_pitchInvolute = std::tan(a) - a;
    }
    std::string Path(const GearSolid& g, const char* s = "-4th.tap") { return m.PartPath(g, s).str(); }
    std::string Written(const GearSolid& g)
    {
        return FileText(Path(g));
    }
    platform::testing::Rs274Run Accepted(const GearSolid& g)
    {
        // Runs the file just written through the interpreter. The check is an EXPECT, so the run
        // is returned even after a rejection and the caller's own checks still report.
        auto run = platform::testing::RunRs274(Path(g));
        EXPECT_EQ(run.exitCode, 0) << run.messages;
        return run;
    }
    // Keeps the straight feeds in program order and drops all other motion. In each entry args 0
    // to 2 are X, Y and Z and args[3] is A; the tests compare neighbouring entries, so the order
    // must not change.
    std::vector<CanonCall> Feeds(const platform::testing::Rs274Run& run)
    {
        std::vector<CanonCall> f;
        for (const auto& c : run.motion)
            if (c.name == "STRAIGHT_FEED") f.push_back(c);
        return f;
    }
};

TEST_F(Axis4TapTest, SpurGearProgram)
{
    GearSolid g;
    Spur(g);
    m.m_view = 1;
    tessarina::Write4thAxisTap(g, m);
    const std::string t = Written(g);
    const std::string head =
        " ( Tessarin Motion Gcode Gear File )  \r\n"
        " (Tessarin Motion Version 4.920)\r\n\r\n"
        " (Thursday, December 17, 2026 , 12:00 )\r\n"
        " ( Gear:  ----------------------------- Pinion )\r\n";
    ASSERT_EQ(t.substr(0, head.size()), head);
    // The units word and the safe-Z move on one line.
    EXPECT_NE(t.find("\r\n   G90.1 T4 \r\n   G21 G0 Z5.0000 \r\n   F 300.00 M3 S15000 \r\n"),
              std::string::npos);
    EXPECT_EQ(Count(t, "( Tooth #"), 20);
    EXPECT_EQ(t.find("nan"), std::string::npos);
    EXPECT_EQ(g_opened, std::vector<std::string>{Path(g)});

    const auto run = Accepted(g);
    // Addendum 1 plus dedendum 1.25.
    const double depth = 2.25;
    double deepest = 0;
    for (const CanonCall& c : Feeds(run)) {
        // Y along the blank, X across it, Z into it, never below the tooth root
        // nor beyond the blank's ends by more than the tool.
        EXPECT_GE(c.args[1], -(5 + 1) - 1e-9);
        EXPECT_LE(c.args[1], 1e-9);
        EXPECT_GE(c.args[2], -depth - 1e-9);
        deepest = std::min(deepest, c.args[2]);
    }
    // With the lower bound checked in the loop, this pins the deepest cut to exactly 2.25: not
    // deeper, but also not left short.
    EXPECT_LE(deepest, -depth + 1e-9);
    // A spur's sweeps along the blank keep A.
    const auto feeds = Feeds(run);
    // Two neighbouring feeds with a different Y but the same X form a sweep along the blank; pairs
    // that also move across it are not compared.
    for (size_t i = 1; i < feeds.size(); ++i)
        if (feeds[i].args[1] != feeds[i - 1].args[1] && feeds[i].args[0] == feeds[i - 1].args[0]) {
            EXPECT_NEAR(feeds[i].args[3], feeds[i - 1].args[3], 1e-4);
        }
}

TEST_F(Axis4TapTest, HelicalSweepTurnsAByTheTwistAndKnuckleReturns)
{
    GearSolid g;
    Spur(g);
    g.m_helixAngle = 15;
    tessarina::Write4thAxisTap(g, m);
    auto feeds = Feeds(Accepted(g));
    // The helix's advance over the sweep as a share of the pitch circle, in degrees: tan 15 =
    // 0.2679, times 6 is 1.608, divided by 62.83 and times 360 gives about 9.21. The sweep is
    // thickness 5 plus tool diameter 1.
    const double twist = std::tan(15 * M_PI / 180) * (1 + 5) / (20 * M_PI) * 360;
    int forward = 0;
    for (size_t i = 1; i < feeds.size(); ++i)
        if (feeds[i - 1].args[1] == 0 && feeds[i].args[1] == -6) {
            // Only steps from Y 0 to Y -6 are compared, because a stroke the other way would turn
            // A with the opposite sign.
            ++forward;
            EXPECT_NEAR(feeds[i].args[3] - feeds[i - 1].args[3], twist, 1e-3);
        }
    // Without this the loop could pass by finding no sweep at all; more than 20 means more than
    // one per tooth on average.
    EXPECT_GT(forward, 20);

    GearSolid k;
    Spur(k);
    k.m_name = "Knuckle";
    k.m_helixAngle = 30;
    k.m_profile.m_knuckle = 1;
    tessarina::Write4thAxisTap(k, m);
    feeds = Feeds(Accepted(k));
    // The first sweep: a curve from the near end (Y 0) to the far one, whose A
    // swings and comes back to where it started.
    size_t from = 0;
    while (from < feeds.size() && feeds[from].args[1] == 0) ++from;
    // Here "from" is the first feed that has left Y 0, so the entry before it holds the A at which
    // the sweep started.
    ASSERT_LT(from, feeds.size());
    size_t to = from;
    while (to < feeds.size() && std::fabs(feeds[to].args[1] + 6) > 1e-4) ++to;
    ASSERT_LT(to, feeds.size());
    // The entries from "from" to "to" inclusive are to - from + 1 points, and the start adds one
    // more.
    const size_t points = to - from + 2;  // with the start at Y 0
    EXPECT_GE(points, 95u);
    EXPECT_LE(points, 102u);
    EXPECT_NEAR(feeds[to].args[3], feeds[from - 1].args[3], 1e-3);
    // A sweep that never turned A would pass the check on its two ends, so the middle point must
    // lie more than one degree away.
    EXPECT_GT(std::fabs(feeds[(from + to) / 2].args[3] - feeds[from - 1].args[3]), 1.0);
}

TEST_F(Axis4TapTest, AxisWordsAndChuckSide)
{
    struct Case {
        int rotary;
        int chuckMinus;
        const char* sweep;
    };
    // Rotary setting 1 names the axis Y and 0 names it X; the chuck setting flips the sign of the
    // travel, -6 to 6. The expected text stops after the A word because the angle differs from
    // sweep to sweep.
    for (const Case c : {Case{1, 0, "  G1 Y -6.0000  A "}, Case{0, 0, "  G1 X -6.0000  A "},
                         Case{1, 1, "  G1 Y 6.0000  A "}}) {
        SCOPED_TRACE(c.sweep);
        m.m_rotaryAxis = c.rotary;
        m.m_chuckFacesAxis = c.chuckMinus;
        GearSolid g;
        Spur(g);
        tessarina::Write4thAxisTap(g, m);
        EXPECT_GT(Count(Written(g), c.sweep), 20);
        // Each variant must also run in the interpreter; the motion it returns is not looked at
        // here.
        Accepted(g);
    }
}

TEST_F(Axis4TapTest, StepOverOutsideItsRangeAndOnePassDeeperThanTheTooth)
{
    GearSolid g;
    Spur(g);
    tessarina::Write4thAxisTap(g, m);
    const std::string half = Written(g);
    // Zero, negative and above-one values must all give the same program as 0.5. Whole files can
    // be compared only because the heading's date and time are held fixed during the tests.
    for (double stepOver : {0.0, -1.0, 2.0}) {
        m.m_stepOver = stepOver;
        tessarina::Write4thAxisTap(g, m);
        EXPECT_EQ(Written(g), half) << stepOver;
    }
    // The loop leaves 2.0 behind, so the valid value is put back before the next case.
    m.m_stepOver = 0.5;
    // A pass of 10 is more than the 2.25 tooth depth, so the plunge must stop at Z-2.2500 and not
    // go to the programmed step.
    m.m_cutPerPass = 10;
    tessarina::Write4thAxisTap(g, m);
    const std::string t = Written(g);
    // Each tooth space is cleared in one pass at the full depth.
    EXPECT_EQ(Count(t, "  G1 Z-2.2500 F60.0000 \r\n"), 20);
    // The count above finds the full-depth plunges; this one finds lines ending in the plunge rate
    // at whatever depth. Both being 20 shows that there is no shallower plunge.
    EXPECT_EQ(Count(t, " F60.0000 \r\n"), 20);
    Accepted(g);
}

TEST_F(Axis4TapTest, ToolTooLargeWritesNoMoves)
{
    // At module 1 a space is about 1.57 wide on the pitch circle (half of pi), and the pitch
    // circle is 20 across.
    for (double tool : {4.0, 25.0}) {  // wider than the space; wider than the pitch circle
        SCOPED_TRACE(tool);
        m.m_toolDiameter = tool;
        GearSolid g;
        Spur(g);
        tessarina::Write4thAxisTap(g, m);
        const std::string t = Written(g);
        EXPECT_EQ(t.find("Tooth #"), std::string::npos);
        EXPECT_EQ(t.find("nan"), std::string::npos);
        // The end comment is still written, so the file is a complete program without tooth cuts,
        // which the interpreter accepts.
        EXPECT_NE(t.find("   ( End of Gear ncfile output. )  \r\n"), std::string::npos);
        Accepted(g);
    }
}

TEST_F(Axis4TapTest, OnlyInvoluteGearsGetAFile)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*change)(GearSolid&);
    };
    const Case cases[] = {
        {"cycloidal", [](GearSolid& g) { g.m_profile.m_cycloidal = true; }},
        {"pulley", [](GearSolid& g) { g.m_profile.m_family = 1; }},
        {"sprocket", [](GearSolid& g) { g.m_profile.m_family = 2; }},
        {"cage wheel", [](GearSolid& g) { g.m_kind = 3; }},
        {"non-circular", [](GearSolid& g) { g.m_kind = 2; }},
    };
    for (const Case& c : cases) {
        // A fresh gear for each case, so that one change does not add to the last and hide which
        // of them stopped the file.
        GearSolid g;
        Spur(g);
        c.change(g);
        tessarina::Write4thAxisTap(g, m);
        EXPECT_FALSE(fs::exists(Path(g))) << c.what;
    }
}

TEST_F(Axis4TapTest, OutputRunWritesTheFilesThroughTheWriterTable)
{
    tessarina::InstallGcodeWriters();
    GearSolid g;
    Spur(g);
    tessarina::Writers().write4thAxisTap(g, m);
    EXPECT_TRUE(fs::exists(Path(g)));
    // The table is shared beyond this test, so the installed writers are taken out again. The
    // check above is an EXPECT, so this line is reached even when it fails.
    tessarina::Writers() = tessarina::OutputWriters();
}

}  // namespace

namespace {

// A straight bevel of module 1, 20 teeth, meshing a 20-tooth mate at 90 degrees.
void Bevel(GearSolid& g)
{
    g.m_name = "Bevel";
    g.m_kind = 0;
    GearProfileBlock& p = g.m_profile;
    p.m_metric = true;
    p.m_module = 1;
    // Equal tooth counts on a 90 degree shaft angle split it evenly, which gives the 45.00 cone
    // angle expected in the program's heading.
    p.m_teeth = p.m_teethCopy = p.m_mateTeeth = 20;
    p.m_pitchDiameter = 20;
    p.m_baseDiameter = 20 * std::cos(20 * M_PI / 180);
    p.m_rootDiameter = 17.5;
    p.m_outsideRadius = 11;
    p.m_addendum = 1;
    p.m_dedendum = 1.25;
    p.m_thicknessFactor = 0.5;
    p.m_thickness = 4;
    p.m_shaftAngle = 90;
    p.m_bevel = 1;
    const double a = 20 * M_PI / 180;
    p.m_pitchInvolute = std::tan(a) - a;
    // Comes last, after the tooth counts, sizes and shaft angle have been filled in. Tests that
    // change m_teeth afterwards keep the cone computed here.
    g.ComputeBevelGeometry();
}

// Bevel gears go through the same Write4thAxisTap call but land in a file with another suffix, so
// these helpers read "-4thBevel.tap" where the base class reads "-4th.tap".
class BevelTapTest : public Axis4TapTest {
protected:
    std::string WrittenBevel(const GearSolid& g)
    {
        return FileText(Path(g, "-4thBevel.tap"));
    }
    platform::testing::Rs274Run AcceptedBevel(const GearSolid& g)
    {
        auto run = platform::testing::RunRs274(Path(g, "-4thBevel.tap"));
        EXPECT_EQ(run.exitCode, 0) << run.messages;
        return run;
    }
};

TEST_F(BevelTapTest, StraightBevelOneFeedLinePerPass)
{
    m.m_toolDiameter = 0.8;
    GearSolid g;
    Bevel(g);
    tessarina::Write4thAxisTap(g, m);
    EXPECT_FALSE(fs::exists(Path(g)));
    const std::string t = WrittenBevel(g);
    ASSERT_FALSE(t.empty());
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(t.rfind(" ( Tessarin Motion Gcode Bevel Gear File )  \r\n", 0), 0u);
    EXPECT_NE(t.find(" ( Bevel Gear : ShaftAngle: 90.00  ConeAngle: 45.00 FaceWidth: 4.00 )\r\n"),
              std::string::npos);
    EXPECT_NE(t.find(" (Chuck faces the Y++ axis. ) \r\n"), std::string::npos);
    EXPECT_EQ(Count(t, "( Tooth #"), 20);
    EXPECT_EQ(t.find("nan"), std::string::npos);
    // Every flank segment found its rotation: 11 per flank, two flanks, 20 teeth
    // (a segment is cut again after a step down).
    EXPECT_EQ(Count(t, "skipped"), 0);
    // 11 segments on 2 flanks of 20 teeth make 440, a lower bound because of the repeated cuts.
    EXPECT_GE(Count(t, " ( correctd by : "), 11 * 2 * 20);
    // Every plunge is followed by exactly one feed along the tooth.
    EXPECT_GT(Count(t, "\r\n  G1 Z"), 20);
    EXPECT_EQ(Count(t, "\r\n  G1 Y "), Count(t, "\r\n  G1 Z"));
    AcceptedBevel(g);
}

TEST_F(BevelTapTest, CurvedBevelFollowsTheCutterArcInToleranceSteps)
{
    // Holds changed global tolerance and unit settings for this test. The member initialisers save
    // the old values before the constructor body overwrites them, and the destructor puts them
    // back on every way out of the test.
    struct HeldTolerance {
        double saved = tessarina::g_tolerance;
        bool metric = tessarina::g_metric;
        HeldTolerance()
        {
            tessarina::g_tolerance = 0.5;
            tessarina::g_metric = true;
        }
        ~HeldTolerance()
        {
            tessarina::g_tolerance = saved;
            tessarina::g_metric = metric;
        }
    } held;
    m.m_toolDiameter = 0.8;
    m.m_chuckFacesAxis = 1;
    GearSolid g;
    Bevel(g);
    g.m_profile.m_spiral = 1;
    // Set after Bevel(), so the cone is still that of the 20-tooth pair and just the number of
    // teeth cut drops.
    g.m_profile.m_teeth = 3;  // a short program: three teeth suffice
    tessarina::Write4thAxisTap(g, m);
    const std::string t = WrittenBevel(g);
    EXPECT_NE(t.find(" (Chuck faces the Y-- axis. ) \r\n"), std::string::npos);
    // A pass of about 4.8 along is cut in segments of 0.5, with A following.
    const int plunges = Count(t, "\r\n  G1 Z");
    const int feeds = Count(t, "\r\n  G1 Y ");
    // With no plunges the next check would read 0 >= 0 and pass.
    EXPECT_GT(plunges, 0);
    // Face width 4 plus tool 0.8 is 4.8; in steps of 0.5 that is 9.6, so at least 9 feeds follow
    // each plunge.
    EXPECT_GE(feeds, plunges * 9);
    EXPECT_EQ(t.find("nan"), std::string::npos);
    AcceptedBevel(g);
}

TEST_F(BevelTapTest, ToolTooLargeGivesAClosedRefusal)
{
    m.m_toolDiameter = 30;
    GearSolid g;
    Bevel(g);
    tessarina::Write4thAxisTap(g, m);
    const std::string t = WrittenBevel(g);
    // The refusal is written as a bracketed comment, so the interpreter can still run the file to
    // its end.
    EXPECT_NE(t.find("\r\n\r\n (Tool Diameter too large for gear. Batch processing failure. )\r\n"),
              std::string::npos);
    EXPECT_EQ(t.find("Tooth #"), std::string::npos);
    EXPECT_EQ(t.find("nan"), std::string::npos);
    AcceptedBevel(g);
}

}  // namespace

namespace {

// Every finished program of a kind reaches the configured controller with its
// full path, once it is complete; the grasshopper's link files do not.
TEST_F(Axis4TapTest, FinishedProgramsGoToTheController)
{
    const std::string inbox = dir.path() + "/inbox";
    fs::create_directories(inbox);
    // The script names its files by its own process number, so hand-offs do not overwrite each
    // other. It copies the program first and renames the path file to ".path" last; the loop below
    // looks only for that ending and so finds the copy already there.
    const std::string script = dir.path() + "/controller";
    // One file per hand-off, holding the path and a copy of what it named.
    std::ofstream(script) << "#!/bin/sh\ncp \"$1\" '" << inbox << "/'$$.tap.tmp\nprintf '%s' \"$1\" > '"
                          << inbox << "/'$$.tmp\nmv '" << inbox << "/'$$.tmp '" << inbox
                          << "/'$$.path\n";
    // The stream that wrote the script is a temporary, closed at the end of its statement, so the
    // file is complete before it is made executable.
    chmod(script.c_str(), 0755);
    platform::SettingsStore::Current().WriteString("Setup", "ControllerCommand",
                                                   CString(script.c_str()));
    m.m_send = 1;
    // More than the 2.25 tooth depth, so each space takes one pass and the program stays short.
    m.m_cutPerPass = 2.5;

    GearSolid gear;
    Spur(gear);
    GearSolid escapement;
    escapement.m_name = "Escapement";
    escapement.m_kind = 9;
    escapement.m_profile.m_metric = true;
    escapement.m_profile.m_escapementKind = 2;
    escapement.m_profile.m_escapeGeometry[9] = 1.5;
    escapement.m_profile.m_escapeGeometry[10] = 1.0;
    // Equal to the pallet thickness of 1.0 set above, so no question about the pallet depth comes
    // up during the run.
    m.m_finalDepth = -1.0;
    // The four outlines share one rectangle, 15 by 6, large enough for the 1.0 tool.
    for (CArray<GLPoint>* o : {&escapement.m_rockerOutline, &escapement.m_footOutline,
                               &escapement.m_clawOutline, &escapement.m_outline}) {
        o->Add(GLPoint(-3, -3));
        o->Add(GLPoint(12, -3));
        o->Add(GLPoint(12, 3));
        o->Add(GLPoint(-3, 3));
    }
    escapement.m_boreOutline.Add(GLPoint(-1, -1));
    escapement.m_boreOutline.Add(GLPoint(1, -1));
    escapement.m_boreOutline.Add(GLPoint(1, 1));
    escapement.m_boreOutline.Add(GLPoint(-1, 1));
    tessarina::Write4thAxisTap(gear, m);
    tessarina::WriteGearTap(escapement, m);

    const std::vector<std::string> expected = {Path(gear), Path(escapement, "-GrassPawl.tap"),
                                               Path(escapement, ".tap")};
    std::vector<std::string> received;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The controller may finish after the writers have returned, so the inbox is polled until
    // three hand-offs are there or ten seconds have passed.
    while (received.size() < expected.size() && std::chrono::steady_clock::now() < end) {
        // Each round reads the whole folder again; without clearing, earlier entries would be
        // counted twice.
        received.clear();
        for (const auto& e : fs::directory_iterator(inbox))
            if (e.path().extension() == ".path") {
                std::ifstream in(e.path());
                std::string p;
                std::getline(in, p);
                received.push_back(p);
                // The controller read the whole program: it ends with its end comment.
                std::ifstream copy(inbox + "/" + e.path().stem().string() + ".tap.tmp",
                                   std::ios::binary);
                std::ostringstream s;
                s << copy.rdbuf();
                EXPECT_NE(s.str().find("( End of Gear ncfile output. )"), std::string::npos) << p;
            }
        if (received.size() < expected.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Folder order is unspecified, so both lists are sorted and the check says nothing about the
    // order of arrival.
    std::sort(received.begin(), received.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(received, sorted);
    // Shows that the link file was written, so its absence from the list means it was not handed
    // over.
    EXPECT_TRUE(fs::exists(Path(escapement, "-LeftLink.tap")));
    // Clears the command, so that later tests do not call this test's script.
    platform::SettingsStore::Current().WriteString("Setup", "ControllerCommand", "");
}

}  // namespace

namespace {

TEST_F(BevelTapTest, FlankSegmentsWithoutARotationAreLeftOut)
{
    m.m_toolDiameter = 0.8;
    GearSolid g;
    Bevel(g);
    // A tip far outside the blank: no turn of the blank brings the flank to the tool.
    g.m_profile.m_outsideRadius = 55;
    // Two teeth with 2 flanks of 11 segments give 44 segments, and each must leave exactly one
    // skip line.
    g.m_profile.m_teeth = 2;
    tessarina::Write4thAxisTap(g, m);
    const std::string t = WrittenBevel(g);
    EXPECT_NE(t.find("\r\n( Flank segment 0 skipped: no rotation found. )\r\n"), std::string::npos);
    EXPECT_EQ(Count(t, "skipped"), 11 * 2 * 2);
    // No flank is cut at a made-up angle.
    EXPECT_EQ(t.find("correctd"), std::string::npos);
    EXPECT_EQ(t.find("nan"), std::string::npos);
    AcceptedBevel(g);
}

}  // namespace
