// The escapement parts' .tap files: the Graham pawl and the grasshopper's
// rocker pawl with its two links, the pallet-depth question, and rs274
// accepting every file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "older/app/TessarinaDoc.h"
#include "older/dialogs/output/GearTap.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/dialogs/output/tests/TapFixture.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "platform/core/Process.h"
#include "platform/core/Prompt.h"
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

// Base for the escapement tests: fixed tool settings and a part with all the outlines and pivots
// that either kind needs, so a test only has to remove or change what it is about.
class EscapementTapTest : public TapTest {
protected:
    void SetUp() override
    {
        TapTest::SetUp();
        m.m_toolNumber = 2;
        m.m_toolDiameter = 1.0;
        m.m_finalDepth = -5.0;
        m.m_cutPerPass = 2.0;
        m.m_safeZ = 3.0;
        m.m_feedRate = 150;
        m.m_plungeRate = 40;
        m.m_spindleSpeed = 10000;
        m.m_climbMill = 1;
    }
    // An escapement part with a 1.5 pivot and pallets 5 thick.
    void Escapement(GearSolid& g, int kind)
    {
        g.m_name = "Escapement";
        g.m_kind = 9;
        g.m_profile.m_metric = true;
        // Kind 1 is used for the Graham pawl and kind 2 for the grasshopper with its links.
        g.m_profile.m_escapementKind = kind;
        g.m_profile.m_escapeGeometry[9] = 1.5;
        // The same 5 as the final depth in SetUp, so the pallet-depth question is not asked unless
        // a test changes the depth.
        g.m_profile.m_escapeGeometry[10] = 5.0;
        Box(g.m_pawlOutline, -3, -2, 20, 4);
        Box(g.m_rockerOutline, -3, -3, 30, 6);
        Box(g.m_footOutline, -2, -2, 12, 4);
        Box(g.m_clawOutline, -2, -2, 14, 4);
        // The order matters: the writer takes each hole from its place in the list, and entry 3 is
        // the right claw's.
        g.m_pivots.Add(GLPoint(0, 0));
        g.m_pivots.Add(GLPoint(30, 10));
        g.m_pivots.Add(GLPoint(10, 10));
        g.m_pivots.Add(GLPoint(22, 10));
    }
    std::string Path(const GearSolid& g, const char* suffix) { return m.PartPath(g, suffix).str(); }
    std::string Written(const GearSolid& g, const char* suffix)
    {
        return FileText(Path(g, suffix));
    }
    // The deepest cut of an accepted program.
    double DeepestCut(const GearSolid& g, const char* suffix)
    {
        const auto run = platform::testing::RunRs274(Path(g, suffix));
        EXPECT_EQ(run.exitCode, 0) << suffix << ": " << run.messages;
        // Starts far above the work, so a program without cuts returns 1e9 and fails the caller's
        // comparison. A straight feed holds its Z in args[2], an arc in args[5].
        double z = 1e9;
        for (const auto& c : run.motion)
            if (c.name == "STRAIGHT_FEED" || c.name == "ARC_FEED")
                z = std::min(z, c.name == "STRAIGHT_FEED" ? c.args[2] : c.args[5]);
        return z;
    }

    // Records the alerts raised during a test, so that their exact text and number can be
    // compared.
    AlertServices services;
};

TEST_F(EscapementTapTest, GrahamPawlFileComesBeforeTheWheelsOwn)
{
    GearSolid g;
    Escapement(g, 1);
    // The wheel's own outline, needed because this one call writes both the pawl's file and the
    // wheel's.
    Box(g.m_outline, -12, -12, 24, 24);
    m.m_view = 1;
    tessarina::WriteGearTap(g, m);
    const std::string t = Written(g, "-Pawl.tap");
    const std::string head =
        "   ( Tessarin Motion Gcode Gear File )  \r\n"
        "     (     Escapement    )  \r\n"
        "  (Thursday, December 17, 2026 )\r\n"
        " ( Gear:  ----------------------------- Escapement )\r\n"
        " ( Tool Diameter: 1.0000 )\r\n"
        " \r\n\r\n\r\n"
        " (Tessarin Motion Version 4.920)\r\n\r\n"
        "G90.1 T2M6  \r\n"
        " G21 G0 Z3.0000 \r\n"
        " F 150.00 M3 S10000 \r\n"
        " (Shaft Hole.) \r\n";
    ASSERT_EQ(t.substr(0, head.size()), head);
    const size_t pawl = t.find("( Escapement - Pawl ) \r\n");
    ASSERT_NE(pawl, std::string::npos);
    // The search starts at the pawl's heading, so the end comment must come after it.
    EXPECT_NE(t.find("   ( End of Gear ncfile output. )  \r\n  ", pawl), std::string::npos);
    EXPECT_NEAR(DeepestCut(g, "-Pawl.tap"), -5.0, 1e-9);
    EXPECT_NEAR(DeepestCut(g, ".tap"), -5.0, 1e-9);
    // Both finished programs are viewed, the pawl's first.
    EXPECT_EQ(g_opened, (std::vector<std::string>{Path(g, "-Pawl.tap"), Path(g, ".tap")}));
}

TEST_F(EscapementTapTest, GrasshopperTrioAtThePalletDepthWhenAccepted)
{
    struct Case {
        double finalDepth;
        int answer;  // 0: no question expected
        double cutDepth;
    };
    // The pallets are 5 thick. A depth of -5 agrees and asks nothing; at -6 the answer decides,
    // with yes cutting to -5 and no keeping -6.
    const Case cases[] = {{-5, 0, -5}, {-6, IDYES, -5}, {-6, IDNO, -6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        platform::ScriptedPrompts prompts;
        // The answer has to be queued before the writer runs, since the question comes up inside
        // that call.
        if (c.answer) prompts.Answer(c.answer);
        m.m_finalDepth = c.finalDepth;
        GearSolid g;
        Escapement(g, 2);
        tessarina::WriteGrassPawlTap(g, m);
        if (c.answer) {
            // An ASSERT, because the next lines read the first message and must not run on an
            // empty list.
            ASSERT_EQ(prompts.Messages().size(), 1u);
            EXPECT_EQ(prompts.Messages()[0].text,
                      " Use Pallet Depth of -5.0000 instead of programmed depth of -6.0000?");
            EXPECT_EQ(prompts.Messages()[0].caption, "Thicker Pallets?");
        } else {
            EXPECT_TRUE(prompts.Messages().empty());
        }
        // One answer holds for all three files; the question is not repeated for each link.
        for (const char* suffix : {"-GrassPawl.tap", "-LeftLink.tap", "-RightLink.tap"})
            EXPECT_NEAR(DeepestCut(g, suffix), c.cutDepth, 1e-9) << suffix;
        const std::string rocker = Written(g, "-GrassPawl.tap");
        for (const char* hole : {"(Shaft Hole. -- Pendulum) \r\n", "(Shaft Hole. -- Left Foot) \r\n",
                                 "(Shaft Hole. -- Right Claw) \r\n"})
            EXPECT_NE(rocker.find(hole), std::string::npos) << hole;
        EXPECT_EQ(Written(g, "-RightLink.tap").find("Grasshopper"), std::string::npos);
        EXPECT_NE(Written(g, "-LeftLink.tap")
                      .find("     (    Grasshopper Left Foot  Escapement    )  \r\n"),
                  std::string::npos);
    }
}

TEST_F(EscapementTapTest, NoPivotCutAndAShortPivotList)
{
    GearSolid g;
    Escapement(g, 2);
    // With no diameter the hole comments are still written but no moves follow them, which is why
    // the test expects the comment lines directly after one another.
    g.m_profile.m_escapeGeometry[9] = 0;  // no pivot diameter
    // A missing pivot differs from a zero diameter: its hole comment is left out as well.
    g.m_pivots.RemoveAt(3);               // no right-claw point
    tessarina::WriteGrassPawlTap(g, m);
    const std::string t = Written(g, "-GrassPawl.tap");
    EXPECT_NE(t.find("(Shaft Hole. -- Pendulum) \r\n(Shaft Hole. -- Left Foot) \r\n( Escapement - "
                     "Pawl ) \r\n"),
              std::string::npos);
    EXPECT_EQ(t.find("Right Claw"), std::string::npos);
    EXPECT_EQ(platform::testing::RunRs274(Path(g, "-GrassPawl.tap")).exitCode, 0);
}

TEST_F(EscapementTapTest, RockerThatCannotBeCutWritesNoLinkFiles)
{
    m.m_view = 1;
    GearSolid g;
    Escapement(g, 2);
    g.m_rockerOutline.RemoveAll();
    // The outline is emptied first, so this single point is all that is left of it.
    g.m_rockerOutline.Add(GLPoint(1, 1));  // a point: no contour to offset
    tessarina::WriteGrassPawlTap(g, m);
    const std::string t = Written(g, "-GrassPawl.tap");
    const std::string tail = "(Error, processing halted on Pawl Shape. Tool too large?.)\r\n";
    // Guards the subtraction below: the sizes are unsigned, and a text shorter than the tail would
    // wrap round to a huge position.
    ASSERT_GE(t.size(), tail.size());
    // The message must be the very last text, so nothing is written to the file after the halt.
    EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
    EXPECT_EQ(services.alerts,
              std::vector<std::string>{
                  "(Escapement Gcoding failed on Rocker Pawl Shape. Check Tool size.. )\n"});
    EXPECT_FALSE(fs::exists(Path(g, "-LeftLink.tap")));
    EXPECT_FALSE(fs::exists(Path(g, "-RightLink.tap")));
    // Viewing is switched on above, yet a halted program is not opened.
    EXPECT_TRUE(g_opened.empty());
}

TEST_F(EscapementTapTest, LinkFilesAreNeitherViewedNorSent)
{
    m.m_view = 1;
    GearSolid g;
    Escapement(g, 2);
    tessarina::WriteGrassPawlTap(g, m);
    // The list holds just the rocker's path; the two checks after it show that the links were
    // written all the same.
    EXPECT_EQ(g_opened, std::vector<std::string>{Path(g, "-GrassPawl.tap")});
    EXPECT_TRUE(fs::exists(Path(g, "-LeftLink.tap")));
    EXPECT_TRUE(fs::exists(Path(g, "-RightLink.tap")));
}

}  // namespace
