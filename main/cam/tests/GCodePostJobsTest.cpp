/*
 * Posts whole cutting jobs for a three-axis bench and a fourth-axis bench, then checks the files
 * twice: byte for byte against golden files, and through the rs274 interpreter as the moves a
 * controller would make. A test fills a bench, queues an answer for the file chooser, calls the
 * job and reads the file back; the answer must be queued first, because the job asks while it
 * runs. The fourth-axis fixture builds on the three-axis one and shares its tool table, service
 * hooks and s_home. Further tests cover cancelled choosers, unwritable targets and settings that
 * must stop a job.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "main/cam/BenchItem.h"
#include "main/cam/GCodePost.h"
#include "main/cam/WorkBench4.h"
#include "main/cam/tests/ToolLibraryFixture.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/Prompt.h"
#include "platform/testing/GCodeCheck.h"

namespace {

using platform::testing::CanonExpect;
using platform::testing::CompareCanon;

// The rates follow from the tool number, so a wrong tool shows up as wrong F and S words: tool 3
// gets feed 500 and plunge 100, any other tool 800 and 150. The fraction in 12000.7 is there to be
// cut off, as BenchMoves expects 12000 and rounding would give 12001.
CCutPath* MakePath(int tool, int profile, int mode, std::vector<CutPoint> points)
{
    auto* p = new CCutPath;
    CutPathSettings& s = p->m_Settings;
    s.m_ToolNumber = tool;
    s.m_Profile = profile;
    s.m_Mode = mode;
    s.m_ToolDiameter = 6;
    s.m_FeedRate = tool == 3 ? 500 : 800;
    s.m_PlungeRate = tool == 3 ? 100 : 150;
    s.m_Spindle = tool == 3 ? 12000.7 : 18000;
    for (const CutPoint& c : points) p->m_Points.Add(c);
    return p;
}

// BenchMoves shows what each kind turns into: 1 is a rapid, 0 a feed at the plunge rate, 2 a feed
// at the cutting rate. Kind 3 adds no move of its own.
CutPoint Pt(int kind, double x, double y, double z)
{
    return {kind, GLPoint(x, y, z, 0), GLPoint()};
}

class GCodePostJobsTest : public camtest::ToolLibraryTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and the hooks and tool table are changed on top of it.
        // TearDown runs the other way round and leaves the base for last.
        ToolLibraryTest::SetUp();
        GetCamServices().ProjectFolder = [] { return camtest::DataFolderForTest(); };
        // The hook captures nothing and reads a static, so a test can change s_home at any time
        // and the next job sees the new value.
        GetCamServices().Home4th = [] { return s_home; };
        s_home = 0;
        m_metric = g_bMetric;
        g_bMetric = 1;
        CTool em = camtest::MakeTool("Em6(2)-2F", 3);
        em.m_ToolType = 0;
        em.m_Taper = 0;
        g_ToolTable.Add(em);
    }
    void TearDown() override
    {
        // m_bench holds only borrowed pointers, while m_owned is what deletes the items. Emptying
        // the bench first means it never holds a pointer to a deleted item.
        m_bench.RemoveAll();
        for (CBenchItem* i : m_owned) delete i;
        g_bMetric = m_metric;
        ToolLibraryTest::TearDown();
    }
    // The fixture keeps ownership, so the returned pointer is good until TearDown and a test must
    // not delete it. Items are posted in the order they are added here, which BenchMoves relies
    // on.
    CBenchItem* Item(const char* name, GLPoint origin, double angle)
    {
        auto* i = new CBenchItem;
        i->m_ObjectName = name;
        i->m_Position = origin;
        i->m_Angle = angle;
        m_owned.push_back(i);
        m_bench.Add(i);
        return i;
    }
    // The bench of the golden file: an item without paths, an item turned by
    // 90 degrees with two paths of tool 3, an empty path and a path of tool 5,
    // and an item offset with one more path of tool 5.
    void BuildBench()
    {
        Item("Bare", GLPoint(0, 0, 0, 0), 0);
        CBenchItem* plate = Item("Plate(1)", GLPoint(50, 20, 0, 0), 3.14159265358979323846 / 2);
        // This start is in the item's own coordinates and goes through the same placement as the
        // path points: (0, 0, 10) becomes the rapid to (50, 20, 10). For the disc, -4 becomes 100
        // - 4 = 96.
        plate->m_FirstPathStart = GLPoint(0, 0, 10, 0);
        plate->m_Paths.Add(MakePath(3, 102, 2,
                                    {Pt(1, 0, 0, 10), Pt(0, 0, 0, -1), Pt(2, 10, 0, -1),
                                     Pt(2, 10, 5, -1), Pt(1, 10, 5, 10)}));
        plate->m_Paths.Add(MakePath(
            3, 101, 0,
            {Pt(1, 5, 5, 10), Pt(0, 5, 5, -2), Pt(2, 6, 5, -2), Pt(3, 6, 5, -2), Pt(1, 6, 5, 10)}));
        // A path without points must add no moves and must not upset the next path, which uses the
        // same tool: BenchMoves has a single change to tool 5.
        plate->m_Paths.Add(MakePath(5, 0, 1, {}));
        plate->m_Paths.Add(MakePath(
            5, 2, 7, {Pt(1, 1, 1, 10), Pt(0, 1, 1, -1), Pt(2, 2, 2, -1), Pt(1, 2, 2, 10)}));
        CBenchItem* disc = Item("Disc", GLPoint(100, 0, 0, 0), 0);
        disc->m_FirstPathStart = GLPoint(-4, 0, 10, 0);
        disc->m_Paths.Add(MakePath(
            5, 102, 2, {Pt(1, -4, 0, 10), Pt(0, -4, 0, -1), Pt(2, 4, 0, -1), Pt(1, 4, 0, 10)}));
    }
    // The moves the bench means, as the controller should make them.
    static CanonExpect BenchMoves()
    {
        // Written out by hand instead of computed from the bench, so an error in the placement
        // cannot hide in both sides. A change to BuildBench needs the same change here and in the
        // golden file.
        CanonExpect e;
        // Plate: turned by 90 degrees about (50, 20): (x, y) -> (50 - y, 20 + x).
        e.Traverse(0, 0, 10).Traverse(50, 20, 10).SpindleOff().ToolChange(3).SpindleOn(12000);
        // The first path traced: (0, 0) plunges at (50, 20), (10, 0) gives (50 - 0, 20 + 10) =
        // (50, 30), and (10, 5) gives (50 - 5, 30) = (45, 30). The rate goes from plunge 100 to
        // feed 500 after the first feed move.
        e.FeedRate(100).Feed(50, 20, -1).FeedRate(500).Feed(50, 30, -1).Feed(45, 30, -1);
        e.Traverse(45, 30, 10);
        e.Traverse(45, 25, 10).FeedRate(100).Feed(45, 25, -2).FeedRate(500).Feed(45, 26, -2);
        e.Traverse(45, 26, 10);
        e.SpindleOff().ToolChange(5);
        // Point (1, 1) lands on (49, 21) and (2, 2) on (48, 22). Here the spindle starts after the
        // rapid to the new place, unlike the first tool, where it starts straight after the
        // change.
        e.Traverse(49, 21, 10).SpindleOn(18000).FeedRate(150).Feed(49, 21, -1);
        e.FeedRate(800).Feed(48, 22, -1).Traverse(48, 22, 10);
        // Disc, same tool: no change, the spindle keeps running. Its "G0 Z"
        // line is a traverse to where the tool is.
        e.Traverse(48, 22, 10)
            .Traverse(96, 0, 10)
            .FeedRate(150)
            .Feed(96, 0, -1)
            .FeedRate(800)
            .Feed(104, 0, -1);
        e.Traverse(104, 0, 10).SpindleOff();
        return e;
    }

    std::string Golden(const char* name)
    {
        // With the variable unset, the && stops before a null pointer reaches std::string. The
        // test is then marked as failed and compares against an empty text.
        const char* dir = std::getenv("TESSARIN_TEST_DATA");
        std::string bytes;
        EXPECT_TRUE(dir && platform::ReadWholeFile((std::string(dir) + "/" + name).c_str(), bytes))
            << name;
        return bytes;
    }
    // The written file equals its golden file byte for byte.
    void ExpectGolden(const CString& written, const char* name)
    {
        const std::string bytes = FileBytes(written);
        if (bytes != Golden(name)) {
            // On a mismatch the bytes are stored under the golden file's own name and also printed
            // in full, so the two versions can be compared.
            const std::string actual = m_keep.path() + "/" + name;
            platform::WriteWholeFileAtomic(actual.c_str(), bytes);
            ADD_FAILURE() << name << " differs; written:\n" << bytes;
        }
    }
    // The file is run just as the job wrote it, with nothing added, so the job itself has to
    // supply the M30 that ends the program.
    platform::testing::Rs274Run Check(const CString& written)
    {
        return platform::testing::RunRs274(written.GetString());
    }

    static int s_home;
    BYTE m_metric = 1;
    platform::ScriptedPrompts m_prompts;
    CArray<CBenchItem*> m_bench;
    std::vector<CBenchItem*> m_owned;
    CGCodePost m_post;
    // Separate from m_home, the folder the jobs write to, so a stored mismatch cannot overwrite a
    // posted file.
    platform::testing::TempDir m_keep;
};
int GCodePostJobsTest::s_home = 0;

TEST_F(GCodePostJobsTest, ThreeAxisJobMatchesItsGoldenFileAndTheController)
{
    BuildBench();
    const CString out = m_home.File("bench.tap");
    m_prompts.ChooseFilePath(out);
    ASSERT_TRUE(m_post.Post3AxisJob(m_bench));
    EXPECT_EQ(std::string(m_post.m_OutputPath.GetString()), out.GetString());
    // Exactly one question, so the job neither asks twice nor picks a path by itself.
    ASSERT_EQ(m_prompts.FileRequests().size(), 1u);
    const platform::FileChoice& asked = m_prompts.FileRequests()[0];
    EXPECT_FALSE(asked.open);
    EXPECT_TRUE(asked.overwritePrompt) << "asks before it replaces a file";
    EXPECT_EQ(std::string(asked.initialName.GetString()), "*.tap");
    EXPECT_EQ(std::string(asked.defaultExt.GetString()), "tap");
    EXPECT_EQ(std::string(asked.filter.GetString()),
              "Tap Files(*.tap)|*.tap|Nc(*.nc)|*.nc|txt(*.txt)|*.txt||");
    EXPECT_EQ(asked.initialFolder, camtest::DataFolderForTest());
    ExpectGolden(out, "Bench3Axis.tap");

    const auto run = Check(out);
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    // Coordinates are written with three decimals, which can shift a value by up to 0.0005. The
    // tolerance of 0.0006 lets that through but not an error of a whole thousandth.
    EXPECT_EQ(CompareCanon(run.motion, BenchMoves().Calls(), 0.0006), "");
}

TEST_F(GCodePostJobsTest, ThreeAxisJobIsWrappedInTheTextsOfItsKind)
{
    // Both texts depend on the flag, so a three-axis job that passed true would show the 4th-axis
    // wording and fail the comparisons below.
    GetCamServices().Prolog = [](bool fourth) {
        return CString(fourth ? "(4th prolog)\r\n" : "(2D prolog)\r\nG21 G90\r\n");
    };
    GetCamServices().Epilog = [](bool fourth) {
        return CString(fourth ? "(4th epilog)\r\n" : "(2D epilog)\r\n");
    };
    Item("Disc", GLPoint(0, 0, 0, 0), 0)
        ->m_Paths.Add(MakePath(3, 102, 2, {Pt(1, 0, 0, 5), Pt(0, 0, 0, -1), Pt(1, 0, 0, 5)}));
    const CString out = m_home.File("wrapped.nc");
    m_prompts.ChooseFilePath(out);
    ASSERT_TRUE(m_post.Post3AxisJob(m_bench));
    const std::string bytes = FileBytes(out);
    // rfind with position 0 can match only at the very start, so this demands that nothing comes
    // before the prolog.
    EXPECT_EQ(bytes.rfind("(2D prolog)\r\nG21 G90\r\n(GCode Objects Begin.) \r\n", 0), 0u) << bytes;
    // The epilog stands after M30, where the interpreter has stopped reading. Its text therefore
    // cannot change the outcome of the run below.
    const std::string end = "M5 \r\nM30 \r\n(2D epilog)\r\n";
    EXPECT_EQ(bytes.substr(bytes.size() - end.size()), end);
    const auto run = Check(out);
    EXPECT_EQ(run.exitCode, 0) << run.messages;
}

TEST_F(GCodePostJobsTest, CancelAndWriteFailuresLeaveNoFileAndNoOutputPath)
{
    Item("Disc", GLPoint(0, 0, 0, 0), 0)
        ->m_Paths.Add(MakePath(3, 102, 2, {Pt(1, 0, 0, 5), Pt(0, 0, 0, -1), Pt(1, 0, 0, 5)}));
    const CString good = m_home.File("good.tap");
    m_prompts.ChooseFilePath(good);
    ASSERT_TRUE(m_post.Post3AxisJob(m_bench));
    // Kept to show at the end that neither the cancelled job nor the failed ones touched the file
    // that was already there.
    const std::string before = FileBytes(good);

    camtest::Reported().clear();
    m_prompts.CancelFileChooser();
    EXPECT_FALSE(m_post.Post3AxisJob(m_bench));
    // The successful job before this one had set a real path, so None proves that the failure
    // clears it.
    EXPECT_EQ(std::string(m_post.m_OutputPath.GetString()), "None");
    EXPECT_EQ(camtest::Reported(),
              (std::vector<CString>{"view:GCode file creation failed.", "view:GCode failure."}));

    // A folder in the file's place cannot be replaced; a missing folder not written.
    platform::CreateFolders(m_home.File("folder.tap"));
    for (const CString& bad : {m_home.File("missing/x.tap"), m_home.File("folder.tap")}) {
        camtest::Reported().clear();
        m_prompts.ChooseFilePath(good);
        // A good job is posted before each bad one to put a real path back into m_OutputPath.
        // Otherwise the None left by the previous failure would satisfy the check.
        ASSERT_TRUE(m_post.Post3AxisJob(m_bench));
        m_prompts.ChooseFilePath(bad);
        EXPECT_FALSE(m_post.Post3AxisJob(m_bench));
        EXPECT_EQ(std::string(m_post.m_OutputPath.GetString()), "None");
        EXPECT_EQ(camtest::Reported(),
                  (std::vector<CString>{"view:GCode output file open failure."}));
    }
    EXPECT_EQ(FileBytes(good), before);
    EXPECT_TRUE(platform::FolderExists(m_home.File("folder.tap")));
}

TEST_F(GCodePostJobsTest, ZeroRatesStopTheJobBeforeTheFileChooser)
{
    CBenchItem* item = Item("Slow(2)", GLPoint(0, 0, 0, 0), 0);
    item->m_Paths.Add(MakePath(3, 102, 2, {Pt(1, 0, 0, 5), Pt(2, 1, 0, -1)}));
    // The first round has feed 0 with a valid plunge rate, the second a valid feed with plunge -1.
    // Zero and negative are thus both refused, and either rate is enough to stop the job.
    for (int which = 0; which < 2; ++which) {
        m_prompts.Clear();
        CutPathSettings& s = item->m_Paths[0]->m_Settings;
        s.m_FeedRate = which == 0 ? 0 : 500;
        s.m_PlungeRate = which == 1 ? -1 : 100;
        EXPECT_FALSE(m_post.Post3AxisJob(m_bench));
        EXPECT_TRUE(m_prompts.FileRequests().empty());
        ASSERT_EQ(m_prompts.Messages().size(), 1u);
        // The message must name the item so the user can find it, with its round brackets kept as
        // they are.
        EXPECT_NE(m_prompts.LastText().Find("Slow(2)"), -1) << m_prompts.LastText().GetString();
    }
}

// The 4th-axis bench of the golden files: root clearing with an end mill,
// then tangential shaving with a slit saw, over two turns of the blank.
class Post4thAxisTest : public GCodePostJobsTest {
protected:
    void SetUp() override
    {
        GCodePostJobsTest::SetUp();
        Fill();
    }
    // Builds the whole bench from nothing each time, s_home included, because one test calls it
    // again after every spoiled case. A field that a case changes must also be set here, or the
    // damage carries over.
    void Fill()
    {
        s_home = 0;
        // The table is emptied of the base fixture's tools so that Em3 gets index 0 and Saw40
        // index 1, the indices the Move calls refer to.
        g_ToolTable.RemoveAll();
        CTool em = camtest::MakeTool("Em3", 2);
        em.m_ToolType = 0;
        em.m_Diameter = 3;
        CTool saw = camtest::MakeTool("Saw40", 4);
        saw.m_ToolType = 3;
        saw.m_Diameter = 40;
        g_ToolTable.Add(em);
        g_ToolTable.Add(saw);
        delete m_b4.m_pItem;
        m_b4.m_pItem = new CBenchItem;
        m_b4.m_JobPath.RemoveAll();
        for (auto& l : m_b4.m_PassLists) l.RemoveAll();
        m_b4.m_pItem->m_ObjectName = "Gear20";
        m_b4.m_pStock->m_TipRadius = 12;
        m_b4.m_Depth = 5;
        Slot(CWorkBench4::kRooting, em, 300, 100, 10000);
        Slot(CWorkBench4::kTangential, saw, 200, 50, 3000);
        // One dummy point is enough to make a pass list count as used. The tool lines at the head
        // of the file depend on this, as a later test shows by emptying the rooting list.
        m_b4.m_PassLists[CWorkBench4::kRooting].Add(GLPoint());
        m_b4.m_PassLists[CWorkBench4::kTangential].Add(GLPoint());
        m_b4.m_TurnFlags[0] = CWorkBench4::kRootingBit;
        m_b4.m_TurnFlags[1] = CWorkBench4::kTangentialBit;
        Move(1, 0, 0, 5, 0, 2, 0);
        Move(0, 0, 0, -1, 0, 2, 0);
        Move(2, 5, 0, -1, 0, 2, 0);
        Move(1, 5, 0, 5, 0.5, 2, 0);
        Move(1, 1, 2, 3, 0.5, 1, 1);
        Move(2, 2, 2, 3, 1.0, 1, 1);
        Move(1, 2, 2, 8, 1.0, 1, 1);
    }
    // The tool comes in by value, so the rates go only into the bench's copy and the entry in
    // g_ToolTable keeps its own.
    void Slot(int op, CTool t, double feed, double plunge, double rpm)
    {
        t.m_FeedRate = feed;
        t.m_PlungeRate = plunge;
        t.m_SpindleSpeed = rpm;
        m_b4.m_OpTools[op] = t;
    }
    // The second point carries the operation in x and the tool-table index in w, which is where
    // the tests below change them. The angle is in radians.
    void Move(int kind, double x, double y, double z, double a, int op, int index)
    {
        m_b4.m_JobPath.Add({kind, GLPoint(x, y, z, a), GLPoint(op, 0, 0, index)});
    }
    // The moves with "Home4th" 2 (x and y swapped), the slit saw's positions
    // turned first: (x, y, z) -> (x, -z, y).
    static CanonExpect Moves()
    {
        // Turns the path's radians into degrees for the A word: 0.5 becomes about 28.648.
        const double d = 57.29577950924861;
        CanonExpect e;
        e.ToolChange(2).SpindleOn(10000);
        e.Traverse(0, 0, 5, 0).FeedRate(100).Feed(0, 0, -1, 0).FeedRate(300).Feed(0, 5, -1, 0);
        e.Traverse(0, 5, 5, 0.5 * d);
        e.SpindleOff().ToolChange(4).SpindleOn(3000);
        // Traced for (1, 2, 3): turning the saw's position gives (1, -3, 2), and swapping x and y
        // gives (-3, 1, 2). The end mill's (5, 0, -1) is only swapped, to (0, 5, -1).
        e.Traverse(-3, 1, 2, 0.5 * d).FeedRate(200).Feed(-3, 2, 2, 1.0 * d);
        e.Traverse(-8, 2, 2, 1.0 * d).SpindleOff();
        return e;
    }
    CWorkBench4 m_b4;
};

TEST_F(Post4thAxisTest, FourthAxisJobMatchesItsGoldenFileAndTheController)
{
    s_home = 2;
    const CString out = m_home.File("gear.tap");
    m_prompts.ChooseFilePath(out);
    ASSERT_TRUE(m_post.Post4thAxisJob(m_b4));
    ExpectGolden(out, "Gear4thAxis.tap");
    const auto run = Check(out);
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    EXPECT_EQ(CompareCanon(run.motion, Moves().Calls(), 0.0006), "");
}

TEST_F(Post4thAxisTest, AFourthAxisJobAfterAThreeAxisJobKeepsNoPlacement)
{
    s_home = 2;
    const CString fresh = m_home.File("fresh.tap");
    m_prompts.ChooseFilePath(fresh);
    // A newly made post has no earlier job behind it, so its file is the measure for the reused
    // m_post. Any placement, position, feed or tool left over from the bench job would make the
    // bytes differ.
    ASSERT_TRUE(CGCodePost().Post4thAxisJob(m_b4));
    BuildBench();
    m_prompts.ChooseFilePath(m_home.File("bench.tap"));
    ASSERT_TRUE(m_post.Post3AxisJob(m_bench));
    const CString after = m_home.File("after.tap");
    m_prompts.ChooseFilePath(after);
    ASSERT_TRUE(m_post.Post4thAxisJob(m_b4));
    EXPECT_EQ(FileBytes(after), FileBytes(fresh));
    // Every file's first moves carry all four axis words, its first feed the F word.
    for (const CString& f : {after, m_home.File("bench.tap")}) {
        const std::string b = FileBytes(f);
        // The line break in the search text ties the match to the start of a line. It is stepped
        // over with g0 + 1 when the line is cut out.
        const size_t g0 = b.find("\nG0 X");
        ASSERT_NE(g0, std::string::npos);
        const std::string line = b.substr(g0 + 1, b.find('\n', g0 + 1) - g0);
        for (const char* w : {"X", "Y", "Z", "A"})
            EXPECT_NE(line.find(w), std::string::npos) << line;
        const size_t g1 = b.find("\nG1 ");
        EXPECT_NE(b.substr(g1, b.find('\n', g1 + 1) - g1).find(" F"), std::string::npos);
    }
}

TEST_F(Post4thAxisTest, TurnsToolLinesAndAnUnknownFirstOperation)
{
    struct Case {
        int second, third;
        const char* line;
    };
    // Turn 0 keeps its rooting flag from Fill, so the count is one plus the flags set here: {4, 8}
    // makes three turns.
    for (const Case& c :
         {Case{0, 0, "(Job will comprise 1 rotations of the rotary axis. ) \r\n"},
          Case{8, 0, "(Job will comprise 2 rotations of the rotary axis. ) \r\n"},
          Case{4, 8, "(Job will comprise 3 rotations of the rotary axis. ) \r\n"}}) {
        m_b4.m_TurnFlags[1] = c.second;
        m_b4.m_TurnFlags[2] = c.third;
        const CString out = m_home.File("turns.tap");
        m_prompts.ChooseFilePath(out);
        ASSERT_TRUE(m_post.Post4thAxisJob(m_b4));
        EXPECT_NE(FileBytes(out).find(c.line), std::string::npos) << c.line;
    }
    // Only the tangential passes: one tool line.
    m_b4.m_PassLists[CWorkBench4::kRooting].RemoveAll();
    // Writing just the body into m_Output needs no file chooser, and a fresh post makes sure the
    // text comes from this call alone.
    CGCodePost post;
    post.Write4thAxisBody(m_b4);
    EXPECT_EQ(post.m_Output.find("Rooting"), std::string::npos);
    EXPECT_NE(post.m_Output.find("(Tangential Shave: Saw40 Tool #4 ) \r\n"), std::string::npos);

    // No operation has the number 9. The job still succeeds and leaves a file the interpreter
    // accepts, but one without a single move.
    m_b4.m_JobPath[0].m_Aux.x = 9;
    const CString out = m_home.File("unknown.tap");
    m_prompts.ChooseFilePath(out);
    ASSERT_TRUE(m_post.Post4thAxisJob(m_b4));
    ExpectGolden(out, "Gear4thUnknownOperation.tap");
    const auto run = Check(out);
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    EXPECT_EQ(CompareCanon(run.motion, {}, 0), "") << "no moves";
}

TEST_F(Post4thAxisTest, JobsThatWouldMisdriveTheMachineStopBeforeTheFileChooser)
{
    // Each case breaks one thing on a freshly filled bench, and named is a piece of text the
    // message must contain. Index 2 is the first one past the two-entry table.
    struct Case {
        const char* what;
        std::function<void(CWorkBench4&)> spoil;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"Home4th outside 0 to 3", [](CWorkBench4&) { s_home = 4; }, "Home4th"},
        {"a tool-table index past the table", [](CWorkBench4& b) { b.m_JobPath[5].m_Aux.w = 2; },
         "entry 2"},
        {"a negative tool-table index", [](CWorkBench4& b) { b.m_JobPath[0].m_Aux.w = -1; },
         "entry -1"},
        {"a zero feed rate",
         [](CWorkBench4& b) { b.m_OpTools[CWorkBench4::kTangential].m_FeedRate = 0; },
         "Tangential shaving"},
        {"a zero plunge rate",
         [](CWorkBench4& b) { b.m_OpTools[CWorkBench4::kRooting].m_PlungeRate = 0; },
         "Root clearing"},
        {"no job path", [](CWorkBench4& b) { b.m_JobPath.RemoveAll(); },
         "No Toolpaths exist to post."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        c.spoil(m_b4);
        m_prompts.Clear();
        EXPECT_FALSE(m_post.Post4thAxisJob(m_b4));
        // The refusal has to come before the user is asked for a path, so no existing file can be
        // chosen and then lost.
        EXPECT_TRUE(m_prompts.FileRequests().empty());
        ASSERT_EQ(m_prompts.Messages().size(), 1u);
        EXPECT_NE(m_prompts.LastText().Find(c.named), -1) << m_prompts.LastText().GetString();
    }
}

}  // namespace
