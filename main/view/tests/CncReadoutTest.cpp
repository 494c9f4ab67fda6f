/*
 * Checks the text read-outs of the milling modes line by line. The draw functions write into a
 * KeepingSink, and the tests compare the texts and line numbers it holds, and in places the
 * returned number of the next free line. The ItemReadout fixture supplies a bench item with four
 * paths and a context that the tests alter before drawing; FourthAxisPaths supplies a 4th-axis
 * bench with four operation tools. Both fill the global g_ToolTable in their constructor and empty
 * it in the destructor, so no test sees the tools of another.
 */
#include "main/view/CncReadout.h"

#include <cmath>
#include <vector>

#include "main/cam/BenchItem.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench.h"
#include "main/cam/WorkBench4.h"
#include "main/view/SummaryFields.h"

#include "main/view/tests/SummaryTestFixture.h"

namespace {

TEST(CncReadout, JobTimeShowsDaysAndNothingWithoutATime)
{
    // 90.5 minutes are 1 hour, 30 minutes and 30 seconds. At exactly 1440 minutes the day prefix
    // appears and the hours start again at 00. Each text begins with a space, which shows up again
    // in the job time line of the 4th-axis read-out.
    struct Case {
        double minutes;
        const char* text;
    } cases[] = {
        {90.5, " 01:30:30"},
        {1500.0, " 1-Days:01:00:00"},  // 25 hours keep their day
        {1440.0, " 1-Days:00:00:00"},
    };
    for (const Case& c : cases) EXPECT_STREQ(tessarin::FormatJobTime(c.minutes), c.text);
    // Values that make no sensible time must give an empty text. 1e300 is finite, so a test for
    // NaN and infinity alone would let it through.
    for (double m : {-1.0, std::nan(""), 1e300})
        EXPECT_TRUE(tessarin::FormatJobTime(m).IsEmpty()) << m;
}

TEST(CncReadout, SinglePathLinesWithThreeDecimalDepths)
{
    tessarin::CncPathReadout p;
    p.m_ToolNumber = 3;
    p.m_ToolDiameter = 6.35;
    p.m_bClimb = true;
    p.m_Feed = 500.0;
    p.m_Plunge = 100.0;
    p.m_InitialDepth = 0.0;
    p.m_FinalDepth = -2.5;
    KeepingSink sink;
    const CString name("Endmill");
    // The nine lines stand on 9 and 11 to 18, which makes 19 the next free line.
    EXPECT_EQ(tessarin::DrawSinglePathLines(sink, 0, 9, p, &name), 19);
    ASSERT_EQ(sink.lines.size(), 9u);
    EXPECT_EQ(sink.lines[1].line, 11);  // line 10 stays empty
    EXPECT_STREQ(sink.lines[2].text, " Tool Name:Endmill ");
    EXPECT_STREQ(sink.lines[3].text, " Tool Diam:6.350 , Climbmill : Yes ");
    EXPECT_STREQ(sink.lines[5].text, " Initial Depth: 0.000 , Final Depth: -2.500 ");
    sink.lines.clear();
    // A null name drops its line instead of leaving a gap, so the diameter moves up to index 2 and
    // the next free line becomes 18.
    EXPECT_EQ(tessarin::DrawSinglePathLines(sink, 0, 9, p, nullptr), 18);
    EXPECT_STREQ(sink.lines[2].text, " Tool Diam:6.350 , Climbmill : Yes ");
}

std::vector<CString> TextsOf(const KeepingSink& sink)
{
    std::vector<CString> out;
    for (const SummaryLine& l : sink.lines) out.push_back(l.text);
    return out;
}

// Lines must run on without gaps except where the read-out leaves one empty.
std::vector<int> NumbersOf(const KeepingSink& sink)
{
    std::vector<int> out;
    for (const SummaryLine& l : sink.lines) out.push_back(l.line);
    return out;
}

// Only the profile and the tool number vary. The other settings reappear as text in the expected
// lines of the tests below, so a value changed here has to be changed there too.
CCutPath* PathOn(int profile, int tool = 4)
{
    auto* p = new CCutPath;
    CutPathSettings& s = p->m_Settings;
    s.m_Profile = profile;
    s.m_ToolNumber = tool;
    s.m_ToolType = 2;
    s.m_ToolTaper = 30;
    s.m_ToolDiameter = 3.175;
    s.m_FeedRate = 800;
    s.m_PlungeRate = 200;
    s.m_Top = 0;
    s.m_Depth = -4.25;
    s.m_FinalPass = 0.3;
    s.m_DepthPerPass = 1.5;
    s.m_SafeZ = 5;
    s.m_Spindle = 12000;
    s.m_Tabs = 2;
    s.m_TabLength = 9.175;
    return p;
}

class ItemReadout : public ::testing::Test {
protected:
    ItemReadout()
    {
        // Profiles 102 and 101 get one path each and profile 3 gets two, which gives the tests
        // both the single-path and the several-paths case.
        item.m_ObjectName = "Wheel";
        item.m_Position = GLPoint(10.5, -2, 0.25, 0);
        item.m_Paths.Add(PathOn(102));
        item.m_Paths.Add(PathOn(101));
        item.m_Paths.Add(PathOn(3));
        item.m_Paths.Add(PathOn(3, 9));
        g_ToolTable.RemoveAll();
        CTool t;
        t.m_Name = "VBit 30";
        g_ToolTable.Add(t);
        g_ToolTable.Add(t);
        // The same tool was added twice; the new name lets a test tell index 1 from index 0.
        g_ToolTable[1].m_Name = "VBit 60";
    }
    ~ItemReadout() override { g_ToolTable.RemoveAll(); }
    // The sink is emptied first, so the result holds the lines of this call alone. The item and
    // the context are read at each call, and a test can change them between two draws.
    std::vector<CString> Draw()
    {
        sink.lines.clear();
        next = tessarin::DrawItemToolpathLines(sink, 0, item, context);
        return TextsOf(sink);
    }

    CBenchItem item;
    tessarin::ItemReadoutContext context;
    KeepingSink sink;
    int next = 0;
};

TEST_F(ItemReadout, ProfileLinesBySelectionAndPathCount)
{
    const std::vector<CString> head = {"   Name: Wheel", "   # of Toolpaths: 4",
                                       " Total  # of Toolpaths: 4",
                                       " Center: ( 10.500,-2.000,0.250)"};
    // -1 selects nothing and leaves only the four head lines, while 0 is a real profile number
    // that happens to have no path. Profile 3 has two paths and gets a hint in place of the
    // details; 101 has exactly one, which is written out in full.
    struct Case {
        int profile;
        std::vector<CString> tail;
    } cases[] = {
        {-1, {}},
        {3, {" Inner Profile: #3 of Toolpaths: 2 ", " More than one profile, use Post to view."}},
        {7, {" Inner Profile: #7 of Toolpaths: 0 ", " No Toolpaths defined for profile"}},
        {0, {" Inner Profile: #0 of Toolpaths: 0 ", " No Toolpaths defined for profile"}},
        {101,
         {" Shaft Hole: # of Toolpaths: 1", " Single Path on this profile: ", " Tool Number:4 ",
          " Tool Diam:3.175 , Climbmill : No ", " Feedrate: 800 , PlungeRate: 200 ",
          " Initial Depth: 0.000 , Final Depth: -4.250 ",
          " Final Pass: 0.300 , DepthPerPass:: 1.500  ", " Safe_Z: 5.000  , Spindle RPM: 12000",
          " Tabs: 2  , Tab Lenght: 9.175"}},
    };
    for (const Case& c : cases) {
        item.m_SelectedProfile = c.profile;
        std::vector<CString> want = head;
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Draw(), want) << c.profile;
        // The returned number is the line after the last one written, where a caller can go on.
        EXPECT_EQ(sink.lines.back().line + 1, next) << c.profile;
        EXPECT_EQ(sink.lines.front().line, 4) << c.profile;
    }
    // The shaft hole's single path: line 10 stays empty before the tool number.
    EXPECT_EQ(NumbersOf(sink), (std::vector<int>{4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(ItemReadout, SinglePathNamesTheMatchingTableTool)
{
    item.m_SelectedProfile = 102;
    struct Query {
        int number, type;
        double taper, diameter;
    };
    std::vector<Query> asked;
    int answer = 1;
    // The answer is captured by reference, so the loop at the end changes the result without
    // setting a new callback. The recorded queries show that tool number, type, taper and diameter
    // arrive from the path unchanged and in this order.
    context.m_FindTool = [&](int number, int type, double taper, double diameter) {
        asked.push_back({number, type, taper, diameter});
        return answer;
    };
    std::vector<CString> t = Draw();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].number, 4);
    EXPECT_EQ(asked[0].type, 2);
    EXPECT_EQ(asked[0].taper, 30);
    EXPECT_EQ(asked[0].diameter, 3.175);
    ASSERT_EQ(t.size(), 14u);
    EXPECT_STREQ(t[4], " Outside Profile: # of Toolpaths: 1");
    EXPECT_STREQ(t[7], " Tool Name:VBit 60 ");
    EXPECT_EQ(sink.lines[7].line, 12);
    // No match, or an index the table does not hold: no name line.
    for (int a : {-1, 2}) {
        answer = a;
        t = Draw();
        ASSERT_EQ(t.size(), 13u) << a;
        EXPECT_STREQ(t[7], " Tool Diam:3.175 , Climbmill : No ") << a;
    }
}

TEST_F(ItemReadout, ThreeAxisSimulationMovesTheProfileDown)
{
    CWorkBench bench;
    bench.m_bSimRunning = true;
    bench.m_SimProgress = 42.6;
    bench.m_ToolPosition = GLPoint(1, 2.5, -3, 0);
    context.m_pBench3 = &bench;
    // Profile 5 has no path, so the read-out is four head lines, two for the simulation and two
    // for the profile. The progress of 42.6 is rounded to 43.
    item.m_SelectedProfile = 5;
    const std::vector<CString> t = Draw();
    ASSERT_EQ(t.size(), 8u);
    EXPECT_STREQ(t[4], " Simulation on at 43 %");
    EXPECT_STREQ(t[5], " Current Coords: 1.000,2.500,-3.000");
    EXPECT_EQ(sink.lines[6].line, 10);
    EXPECT_EQ(sink.lines[7].line, 11);
    bench.m_bSimRunning = false;
    Draw();
    EXPECT_EQ(sink.lines[4].line, 8);
}

TEST_F(ItemReadout, FourthAxisShowsTheBlankTheToolLimitAndTheJobTime)
{
    CWorkBench4 bench;
    // The read-out shows the diameter, twice this radius: 25.000.
    bench.m_pStock->m_TipRadius = 12.5;
    bench.m_pStock->m_Thickness = 5.94;
    context.m_b4thAxisMode = true;
    context.m_pBench4 = &bench;
    C3DObject gear;
    gear.m_Type = 0;
    gear.SetRecordValue<double>(tessarin::summaryfields::kMaxToolDiameter, 2.0);
    const double helix = 0.5235987756;  // 30 degrees
    gear.m_HelixAngle = helix;
    // Only sub-type 1 reduces the limit by the helix angle: 2.0 x cos 30 degrees = 1.7321.
    // Sub-types 0 and 3 show the stored 2.0 although the angle is set for them as well. A job time
    // of 0 gives no time line.
    struct Case {
        int gearType, subType;
        double jobMinutes;
        std::vector<CString> tail;
    } cases[] = {
        {0, 0, 0, {"Recommended Max Tool Diam: 2.0000"}},
        {0, 1, 90.5, {"Recommended Max Tool Diam: 1.7321", "Approximate Time of Job:  01:30:30"}},
        {0,
         3,
         1500,
         {"Recommended Max Tool Diam: 2.0000", "Approximate Time of Job:  1-Days:01:00:00"}},
        {14, 1, -5, {}},  // a sprocket has no limit; a broken time shows nothing
    };
    for (const Case& c : cases) {
        gear.m_Type = c.gearType;
        gear.m_GearStyle = c.subType;
        bench.m_JobTime = c.jobMinutes;
        context.m_pWorkObject = &gear;
        std::vector<CString> want = {"   Name: Wheel", " Blank Size:", "   Diameter = 25.000",
                                     "   Thickness  5.940"};
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Draw(), want) << c.gearType << " " << c.subType;
        for (size_t i = 0; i < sink.lines.size(); ++i)
            EXPECT_EQ(sink.lines[i].line, static_cast<int>(i) + 4);
    }
    // Without a work object the tool limit goes, and with a job time of 0 the time line too; the
    // name and the three blank lines remain.
    context.m_pWorkObject = nullptr;
    bench.m_JobTime = 0;
    EXPECT_EQ(Draw().size(), 4u);
}

// Each operation has its own tool number and diameter, so a line that takes the wrong tool shows
// it in its text. The operation paths start empty and are added by WithPaths.
class FourthAxisPaths : public ::testing::Test {
protected:
    FourthAxisPaths()
    {
        const int numbers[4] = {11, 12, 13, 14};  // shaped, tangential, rooting, root walls
        const double diameters[4] = {1, 2.5, 3.25, 4.125};
        for (int op = 0; op < 4; ++op) {
            bench.m_OpTools[op].m_ToolNumber = numbers[op];
            bench.m_OpTools[op].m_Diameter = diameters[op];
        }
        // One move is enough to make the job path non-empty, without which the sequencing lines do
        // not appear.
        bench.m_JobPath.Add(CToothPassMove{});
        g_ToolTable.RemoveAll();
        CTool t;
        t.m_Name = "Saw 1mm";
        g_ToolTable.Add(t);
    }
    ~FourthAxisPaths() override { g_ToolTable.RemoveAll(); }
    std::vector<CString> Draw(int toolType = 0)
    {
        sink.lines.clear();
        next = tessarin::Draw4thAxisPaths(sink, 2, 9, bench, toolType);
        // Every test of this fixture thereby also checks that the lines run on from 9 without a
        // gap and stay in column 2.
        for (size_t i = 0; i < sink.lines.size(); ++i) {
            EXPECT_EQ(sink.lines[i].line, static_cast<int>(i) + 9);
            EXPECT_EQ(sink.lines[i].column, 2);
        }
        return TextsOf(sink);
    }
    void WithPaths(std::initializer_list<int> ops)
    {
        for (int op : ops) bench.m_OpPaths[op].Add(CToothPassMove{});
    }

    CWorkBench4 bench;
    KeepingSink sink;
    int next = 0;
};

TEST_F(FourthAxisPaths, OperationsInTheirOrder)
{
    EXPECT_EQ(Draw(), std::vector<CString>{"Paths:"});
    // The operations are added in another order than they are listed: the read-out has its own
    // fixed order, whatever was filled first.
    WithPaths({CWorkBench4::kTangential, CWorkBench4::kRootWalls, CWorkBench4::kRooting,
               CWorkBench4::kShapedCutter});
    const std::vector<CString> want = {
        "Paths:", "Involute Cutter: Tool 11   ", "Rooting: Tool 13 : Diam: 3.250",
        "Root Walls : Tool 14 : Diam: 4.125", "Tangental : Tool 12 : Diam: 2.500"};
    EXPECT_EQ(Draw(), want);
    EXPECT_EQ(next, 14);
}

TEST_F(FourthAxisPaths, RotationsOfTheBlankByMask)
{
    const std::vector<CString> head = {"Paths:", " ",
                                       "ToolPath Sequencing:", "First rotation of Blank:"};
    // Bit 1 is flycutting with tool 11, bit 2 rooting with 13, bit 4 straightening with 14 and bit
    // 8 the tangential shave with 12. The bits do not follow the index order of m_OpTools, where
    // the tangential tool comes second. A mask of 0 leaves out the heading of its turn.
    struct Case {
        int first, second, third;
        std::vector<CString> tail;
    } cases[] = {
        {1, 0, 0, {"    Flycutting with Tool # 11", "No further rotations."}},
        {2 | 4 | 8,
         0,
         0,
         {"    Rooting with Tool # 13", "    Straighten Root :Tool # 14",
          "    Tangential Shave :Tool # 12", "No further rotations."}},
        {2,
         4 | 8,
         0,
         {"    Rooting with Tool # 13",
          "Second rotation of Blank:", "    Straighten Root :Tool # 14",
          "    Tangential Shave :Tool # 12", "No further rotations."}},
        // Only bits 1 and 2 in the second mask: the heading stands alone.
        {2,
         1 | 2,
         8,
         {"    Rooting with Tool # 13", "Second rotation of Blank:", "Third rotation of Blank:",
          "    Tangential Shave :Tool # 12", "No further rotations."}},
    };
    for (const Case& c : cases) {
        bench.m_TurnFlags[0] = c.first;
        bench.m_TurnFlags[1] = c.second;
        bench.m_TurnFlags[2] = c.third;
        std::vector<CString> want = head;
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Draw(), want) << c.first << " " << c.second << " " << c.third;
    }
    // Later turns without a first one: no sequencing heading, no closing line.
    bench.m_TurnFlags[0] = 0;
    bench.m_TurnFlags[1] = 4;
    bench.m_TurnFlags[2] = 0;
    EXPECT_EQ(Draw(), (std::vector<CString>{"Paths:", "Second rotation of Blank:",
                                            "    Straighten Root :Tool # 14"}));
    // An empty job path hides the sequencing whatever the masks hold.
    bench.m_TurnFlags[0] = bench.m_TurnFlags[1] = bench.m_TurnFlags[2] = 15;
    bench.m_JobPath.RemoveAll();
    EXPECT_EQ(Draw(), std::vector<CString>{"Paths:"});
}

TEST_F(FourthAxisPaths, SimulatedToolAndPosition)
{
    bench.m_bSimOn = true;
    // The fourth value is an angle in radians; pi / 2 is shown as A90.000.
    bench.m_SimPosition = GLPoint(1.5, -2, 0.75, 3.1415926538 / 2);
    // Tool type 3 swaps the Y and Z values in the text: -2 and 0.75 come out as Y0.750 and
    // Z-2.000. The table holds a single tool, so the indices 1 and -1 drop the name line but keep
    // the position.
    struct Case {
        int index, toolType;
        std::vector<CString> want;
    } cases[] = {
        {0,
         0,
         {"Paths:", "Current Tool in Sim: Saw 1mm",
          "Current Position: X1.500,Y-2.000,Z0.750,A90.000"}},
        {0,
         3,
         {"Paths:", "Current Tool in Sim: Saw 1mm",
          "Current Position: X1.500,Y0.750,Z-2.000,A90.000"}},
        {1, 0, {"Paths:", "Current Position: X1.500,Y-2.000,Z0.750,A90.000"}},
        {-1, 0, {"Paths:", "Current Position: X1.500,Y-2.000,Z0.750,A90.000"}},
    };
    for (const Case& c : cases) {
        bench.m_SimToolIndex = c.index;
        EXPECT_EQ(Draw(c.toolType), c.want) << c.index << " " << c.toolType;
    }
    bench.m_bSimOn = false;
    EXPECT_EQ(Draw(), std::vector<CString>{"Paths:"});
}

}  // namespace
