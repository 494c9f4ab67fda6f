// The gear-cutting programs: the walk's moves, the program text byte for byte,
// and every program read back by a controller's interpreter, whose motion must
// be the walk's.
#include "main/gcodemod/GearCutWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "main/gcodemod/ToothPathGen.h"
#include "main/gcodemod/tests/GearCutFixture.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/File.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/testing/TempDir.h"

namespace {

using gearcuttest::Gear;
using gearcuttest::kPi;
using gearcuttest::StraightSpace;
using platform::testing::CanonExpect;
using platform::testing::CompareCanon;
using tessarin::GearCutJob;
using tessarin::GearCutMove;
using tessarin::GearCutWalk;
namespace f = tessarin::cutfields;

// Without TESSARIN_TEST_DATA the golden files are looked for in the current folder.
std::string TestData(const char* name)
{
    const char* dir = std::getenv("TESSARIN_TEST_DATA");
    return std::string(dir ? dir : ".") + "/" + name;
}

// The motion the interpreter must make of the walk: the spindle word of the
// units line, then each move with its feed word where the line has one.
CanonExpect Expected(const GearCutWalk& walk, const GearCutJob& job)
{
    CanonExpect out;
    for (const GearCutMove& m : walk.m_Moves) {
        // The F word depends on the move's kind: 120 for a plunge and 800 for a feed move in
        // PlateJob. Lines without an F add no feed call here, so a missing or extra F in the
        // program shows up as a difference.
        if (m.line.Find('F') >= 0)
            out.FeedRate(m.kind == tessarin::kPlungeMove ? job.plunge : job.feed);
        double X = m.to.x, Y = m.to.y, Z = m.to.z, A = 0;
        if (job.fourth) {
            // On the 4th axis the height is brought from the blank's axis to its surface before
            // the mapping: with a blank radius of 20, a height of 17.7 becomes -2.3. The angle is
            // not mapped; it only goes from radians to degrees.
            GLPoint top = m.to;
            top.z -= job.blankRadius;
            tessarin::MapToMachine(job.home4th, job.cutType, top, X, Y, Z);
            A = m.to.w * 180.0 / 3.1415926538;
        }
        // Plunges count as feeds here, since both are straight cutting moves to the interpreter
        // and differ only in their rate.
        if (m.kind == tessarin::kRapidMove)
            out.Traverse(X, Y, Z, A);
        else
            out.Feed(X, Y, Z, A);
    }
    return out;
}

class GearCutWalkTest : public ::testing::Test {
protected:
    // g_bMetric is a global that the inch test sets to 0 and leaves so. Setting it before each
    // test keeps the results independent of the order in which the tests run.
    void SetUp() override
    {
        GetMechanismServices().ShowMessage = nullptr;
        g_bMetric = 1;
    }
    // Writes the program, has rs274 read it and compares its motion with the walk's.
    std::string Check(C3DObject& obj, const GearCutJob& job, const GearCutWalk& walk,
                      const char* name = "p.tap")
    {
        const CString path = dir.File(name);
        // The function returns a string, and gtest's ASSERT macros work only in void functions. A
        // failure is therefore recorded and the remaining steps still run.
        EXPECT_TRUE(tessarin::WriteGearCutFile(path, tessarin::GearCutProgram(obj, job, walk)));
        std::string bytes;
        platform::ReadWholeFile(path.GetString(), bytes);
        const auto run = platform::testing::RunRs274(path.GetString());
        EXPECT_EQ(run.exitCode, 0) << run.messages;
        std::vector<platform::testing::CanonCall> motion;
        // Expected records no spindle calls, so they are dropped here; otherwise the two lists
        // would be out of step from the first one on.
        for (const auto& c : run.motion)
            if (c.name != "SET_SPINDLE_SPEED") motion.push_back(c);
        // The program text rounds its coordinates, X for example to four decimals, so the motion
        // can match the walk only within a tolerance.
        EXPECT_EQ(CompareCanon(motion, Expected(walk, job).Calls(), 6e-4), "");
        return bytes;
    }
    void ExpectGolden(const std::string& bytes, const char* golden)
    {
        std::string want;
        EXPECT_TRUE(platform::ReadWholeFile(TestData(golden).c_str(), want)) << golden;
        if (bytes != want) {
            // The differing program goes one level above the test's own temporary folder, under
            // the golden file's name, ready to be compared with it.
            const std::string out = dir.path() + "/../" + golden;
            platform::WriteWholeFileAtomic(out.c_str(), bytes);
            ADD_FAILURE() << golden << " differs; written as " << out;
        }
    }

    platform::testing::TempDir dir;
};

// A 20 x 10 plate profiled 10 deep at 3 per pass.
std::vector<CArray<GLPoint>> Plate()
{
    // The second path stays empty. The first lists each corner once, without repeating the start,
    // and leaves the closing side to the walk.
    std::vector<CArray<GLPoint>> paths(2);
    for (const auto& p : {GLPoint(-10, -5), GLPoint(10, -5), GLPoint(10, 5), GLPoint(-10, 5)})
        paths[0].Add(p);
    return paths;
}

GearCutJob PlateJob()
{
    GearCutJob job;
    // Given as a positive depth. Walk25D turns it into -10 in the job itself, so the program must
    // be made from the job after the walk, not from a copy taken before it.
    job.depth = 10;
    job.depthPerPass = 3;
    job.feed = 800;
    job.plunge = 120;
    job.safeZ = 5;
    return job;
}

TEST_F(GearCutWalkTest, ProfileProgramsAtTheMiddleAndAtACorner)
{
    auto plate = Gear(f::kSpur, 20);
    plate->m_Name = "Plate";
    plate->m_ShaftDiameter = 5;
    // The numbers only label the two cases inside this test; the job learns of the origin through
    // workOffset alone.
    for (int origin : {2, 0}) {
        SCOPED_TRACE(origin);
        GearCutJob job = PlateJob();
        // The top left corner of the half-size 10 x 5 plate comes to X 0, Y 0.
        if (origin == 0) job.workOffset = GLPoint(10, -5, 0, 0);
        GearCutWalk walk;
        walk.Walk25D(Plate(), job);
        EXPECT_EQ(job.depth, -10);
        // The set folds the sides of one contour into one level and sorts them deepest first.
        // Three passes of 3 reach -9, and the last is cut short to end at -10 instead of -12.
        std::set<double> levels;
        for (const GearCutMove& m : walk.m_Moves)
            if (m.kind == tessarin::kFeedMove) levels.insert(m.to.z);
        EXPECT_EQ(levels, (std::set<double>{-10, -9, -6, -3}));
        const std::string bytes = Check(*plate, job, walk);
        ExpectGolden(bytes, origin == 2 ? "Plate-origin2.tap" : "Plate-origin0.tap");
        const std::string begins = "(Program Begins) \r\n\r\n";
        const size_t first = bytes.find(begins) + begins.size();
        // At a corner the cutter first goes to the work origin; at the middle it is there.
        const std::string line = origin == 0 ? "G0        X 0.0000  Y 0.0000 Z 5.0000  \r\n"
                                             : "G0        X -10.0000  Y -5.0000 Z 5.0000  \r\n";
        EXPECT_EQ(bytes.substr(first, line.size()), line);
        EXPECT_NE(bytes.find("G1 F800.00X "), std::string::npos);
        // At least one line holds coordinates only: G1 and F are modal, so they stay in force from
        // the line before.
        EXPECT_NE(bytes.find("\r\n          X "), std::string::npos);
        // The text ends right after M30, with a blank but no line break.
        const std::string end = "          (Program End) M30 ";
        EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
    }
}

TEST_F(GearCutWalkTest, AFinalPassLeavesTheLastMillimetreToTheEnd)
{
    GearCutJob job = PlateJob();
    job.finalPass = 1;
    GearCutWalk walk;
    walk.Walk25D(Plate(), job);
    std::vector<double> order;
    for (const GearCutMove& m : walk.m_Moves)
        if (m.kind == tessarin::kPlungeMove) order.push_back(m.to.z);
    // A vector keeps the order of the plunges, which the set of levels in the test above cannot
    // show. The roughing stops at -9, 1 above the bottom, and the final pass takes the rest.
    EXPECT_EQ(order, (std::vector<double>{-3, -6, -9, -10}));
    // Time: each move over its own rate.
    double t = 0;
    // The job holds no rate for rapid moves; the walk counts them at 2000. A side of 20 at feed
    // 800 adds 0.025 to the time.
    for (const GearCutMove& m : walk.m_Moves)
        t += m.length / (m.kind == tessarin::kFeedMove     ? 800
                         : m.kind == tessarin::kPlungeMove ? 120
                                                           : 2000);
    EXPECT_NEAR(walk.m_Time, t, 1e-9);

    // Without a first path there is nothing to walk.
    GearCutWalk none;
    none.Walk25D(std::vector<CArray<GLPoint>>(1), job);
    EXPECT_TRUE(none.m_Moves.empty());
}

TEST_F(GearCutWalkTest, ARepeatedTargetWritesNothing)
{
    std::vector<CArray<GLPoint>> paths(1);
    // A closed contour: its last point is its first, so the closing move is none.
    for (const auto& p : {GLPoint(0, 0), GLPoint(4, 0), GLPoint(4, 4), GLPoint(0, 0)})
        paths[0].Add(p);
    GearCutJob job = PlateJob();
    // One pass as deep as the whole cut gives a single level, so the moves can be counted by hand.
    job.depthPerPass = 10;
    GearCutWalk walk;
    walk.Walk25D(paths, job);
    // The cutter rests over the start already: plunge, three sides, up again.
    ASSERT_EQ(walk.m_Moves.size(), 5u);
    for (const GearCutMove& m : walk.m_Moves) EXPECT_GT(m.length, 0);
}

// A 3-tooth gear of 20 outside radius cut on the 4th axis.
struct FourthCase {
    // 0 and 1 leave the generator's shaped flag off, 2 and 3 set it, and 3 also sets the involute
    // saw flag.
    int cutType;
    // Passed on as the job's home4th, which MapToMachine uses to place the axes.
    int facing;
};

TEST_F(GearCutWalkTest, FourthAxisProgramsOfEveryCutterAndChuckFacing)
{
    auto g = Gear(f::kSpur, 3);
    g->m_Name = "Wheel (3)";
    StraightSpace(*g, 2.3);
    // The two depths add up to 2.3, the depth of the space and the distance from the tip radius 20
    // to the root radius 17.7. The program's header is expected to state the same sum.
    f::SetDepths(*g, 1, 1.3);
    std::vector<FourthCase> cases;
    for (int cut = 0; cut < 4; ++cut)
        for (int facing = 0; facing < 4; ++facing) cases.push_back({cut, facing});
    for (const FourthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cut " << c.cutType << " facing " << c.facing);
        CToothPathGen gen;
        gen.m_pObject = g.get();
        gen.m_bShaped = c.cutType > 1;
        gen.m_bInvoluteSaw = c.cutType == 3;
        gen.m_bRooting = true;
        gen.m_bToothing = true;
        gen.m_ToolDiameter = 1.0;
        gen.m_DepthPerPass = 1.0;
        gen.m_SafeZ = 3.0;
        ASSERT_TRUE(gen.Generate());
        ASSERT_GT(gen.m_Path.GetSize(), 0);
        GearCutJob job;
        job.fourth = true;
        job.cutType = c.cutType;
        job.home4th = c.facing;
        job.blankRadius = 20;
        job.feed = 300;
        // The path is already finished when Walk4th gets it. These values repeat the generator's,
        // so that the job describes the cut that was really planned.
        job.depthPerPass = 1;
        job.toolDiameter = 1;
        GearCutWalk walk;
        walk.Walk4th(gen.m_Path, job);
        const std::string bytes = Check(*g, job, walk);
        // A closing parenthesis ends a G-code comment, so those in the object's name must come out
        // as square brackets.
        EXPECT_NE(bytes.find("(Object Name:  Wheel [3] ) \r\n"), std::string::npos);
        EXPECT_NE(bytes.find("(Max Depth of cut for this file: 2.30 ) \r\n"), std::string::npos);
        if (c.cutType == 2 && c.facing == 0) ExpectGolden(bytes, "Wheel-FlyCutFlute.tap");
        // Only sweeps at a cutting level feed; every feed line is one sweep end.
        for (const GearCutMove& m : walk.m_Moves)
            if (m.kind == tessarin::kFeedMove) EXPECT_EQ(m.from.z, m.to.z);
    }
}

TEST_F(GearCutWalkTest, TheBlankTurnsOnePitchFromSpaceToSpace)
{
    auto g = Gear(f::kSpur, 8);
    StraightSpace(*g, 2.0);
    CToothPathGen gen;
    gen.m_pObject = g.get();
    gen.m_bShaped = true;
    // Deeper than the space's 2.0, so each space is cut at one level. A spur gear has no helix to
    // turn the blank during a sweep, which leaves only the turns between spaces.
    gen.m_DepthPerPass = 5;
    ASSERT_TRUE(gen.Generate());
    GearCutJob job;
    job.fourth = true;
    job.cutType = 2;
    job.blankRadius = 20;
    GearCutWalk walk;
    walk.Walk4th(gen.m_Path, job);
    // The blank turns only at safe height between spaces, by 360 / 8 each time.
    std::vector<double> turns;
    for (const GearCutMove& m : walk.m_Moves)
        if (m.to.w != m.from.w) {
            EXPECT_EQ(m.kind, tessarin::kRapidMove);
            EXPECT_GT(m.to.z, 20);
            turns.push_back(m.to.w * 180 / kPi);
        }
    // Eight spaces need seven turns, as the first is cut at angle 0. The angles are absolute, 45,
    // 90 and on to 315, and the walk does not turn back at the end.
    ASSERT_EQ(turns.size(), 7u);
    for (size_t k = 0; k < turns.size(); ++k) EXPECT_NEAR(turns[k], 45.0 * (k + 1), 1e-6);
}

TEST_F(GearCutWalkTest, InchProgramsSayG20)
{
    // The unit is held twice, in this global and in job.metric below, and both are set to inches
    // here.
    g_bMetric = 0;
    auto g = Gear(f::kSpur, 2, 1.0);
    // Gear takes 2.3 off the tip radius, which would give -1.3 for a tip radius of 1. The root is
    // set to 0.9 to agree with the 0.1 deep space.
    g->m_Param1776 = 0.9;
    StraightSpace(*g, 0.1);
    CToothPathGen gen;
    gen.m_pObject = g.get();
    gen.m_bShaped = true;
    gen.m_DepthPerPass = 0.04;
    gen.m_ToolDiameter = 0.125;
    gen.m_BlankThickness = 0.25;
    gen.m_SafeZ = 0.2;
    ASSERT_TRUE(gen.Generate());
    GearCutJob job;
    job.fourth = true;
    job.metric = false;
    job.cutType = 3;
    job.home4th = 1;
    job.blankRadius = 1.0;
    job.feed = 12.5;
    job.spindle = 2000;
    GearCutWalk walk;
    walk.Walk4th(gen.m_Path, job);
    const std::string bytes = Check(*g, job, walk);
    EXPECT_NE(bytes.find(" G20 S2000 \r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("G21"), std::string::npos);
    ExpectGolden(bytes, "Wheel-inch-FlyCutSaw.tap");
}

TEST_F(GearCutWalkTest, FileNamesStayInTheProjectFolder)
{
    GearCutJob flat;
    EXPECT_EQ(tessarin::GearCutFileName("/p/", "Gear", flat), CString("/p/Gear.tap"));
    // A leading dot and each slash become underscores while later dots stay, so the name can no
    // longer climb out of the folder.
    EXPECT_EQ(tessarin::GearCutFileName("/p/", "../../etc/x", flat), CString("/p/_._.._etc_x.tap"));
    EXPECT_EQ(tessarin::GearCutFileName("/p/", "a\\b", flat), CString("/p/a_b.tap"));
    struct Case {
        int cut;
        bool rooting, toothing;
        const char* name;
    };
    // Cutters 0 and 1 are named after the steps chosen, down to a bare hyphen when there are none.
    // Cutters 2 and 3 have fixed names that ignore both flags.
    for (const Case& c :
         {Case{0, true, true, "/p/G-Rough-Fine.tap"}, Case{1, true, false, "/p/G-Rough.tap"},
          Case{0, false, true, "/p/G-Fine.tap"}, Case{1, false, false, "/p/G-.tap"},
          Case{2, false, false, "/p/G-FlyCutFlute.tap"},
          Case{3, true, true, "/p/G-FlyCutSaw.tap"}}) {
        GearCutJob job;
        job.fourth = true;
        job.cutType = c.cut;
        job.rooting = c.rooting;
        job.toothing = c.toothing;
        EXPECT_EQ(tessarin::GearCutFileName("/p/", "G", job), CString(c.name));
    }
}

TEST_F(GearCutWalkTest, AFailedWriteKeepsTheOldFile)
{
    const CString path = dir.File("Gear.tap");
    ASSERT_TRUE(tessarin::WriteGearCutFile(path, "old\n"));
    std::string bytes;
    platform::ReadWholeFile(path.GetString(), bytes);
    // The writer turns a bare line feed into the CR LF pair, which is why the program tests look
    // for that pair.
    EXPECT_EQ(bytes, "old\r\n");
    // A folder in the file's place: the rename cannot replace it, nothing is lost.
    const CString folder = dir.File("Folder.tap");
    std::filesystem::create_directory(folder.GetString());
    EXPECT_FALSE(tessarin::WriteGearCutFile(folder, "new\n"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.GetString()));
    // A missing folder is not created; the write just reports failure.
    EXPECT_FALSE(tessarin::WriteGearCutFile(dir.File("missing/Gear.tap"), "new\n"));
}

}  // namespace
