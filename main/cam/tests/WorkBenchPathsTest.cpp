/*
 * Checks how the bench turns an item's profiles into cutting paths, from a single command up to a
 * finished program. Each path command combines the current tool, the ribbon's feeds and the
 * bench's own fields into the settings of a new path, and Auto Cut does this for the whole of each
 * selected item. Single commands need both a current item and a selected profile, whereas Auto Cut
 * goes by the selection flags. The last test posts the paths to a file and runs it through an
 * RS274 interpreter to check the actual moves.
 */
#include <string>
#include <vector>

#include "main/cam/GCodePost.h"
#include "main/cam/tests/WorkBenchFixture.h"
#include "platform/testing/GCodeCheck.h"

namespace {

using benchtest::S;
using benchtest::WorkBenchTest;

// Starts every test with one plate on the bench and no tabs. Gear() is always item 0, and plates
// added by a test come after it.
class WorkBenchPathsTest : public WorkBenchTest {
protected:
    void SetUp() override
    {
        WorkBenchTest::SetUp();
        bench.AddObject(*Plate("Gear"));
        bench.m_Depth = 3;
        bench.m_SafeZ = 5;
        bench.m_Tabs = 0;
    }
    CBenchItem& Gear() { return Item(0); }
    // The profile of each path in cutting order: 101 is the shaft hole, 102 the outline, and 0 to
    // 2 are the cut-outs.
    std::vector<int> Profiles()
    {
        std::vector<int> p;
        for (int i = 0; i < Gear().m_Paths.GetSize(); ++i)
            p.push_back(Gear().m_Paths[i]->m_Settings.m_Profile);
        return p;
    }
};

TEST_F(WorkBenchPathsTest, APathTakesTheToolTheRibbonAndTheBenchValues)
{
    struct Row {
        int type;
        int mode;  // 0 inside, 1 centre line, 2 outside
        double tabLength;
    };
    // A V bit's tab is the tab width alone, except on the centre line.
    const Row rows[] = {{tessarin::kVBit, 2, 2},
                        {tessarin::kEndMill, 2, 8},
                        {tessarin::kVBit, 0, 2},
                        {tessarin::kVBit, 1, 8}};
    bench.m_Tabs = 4;
    bench.m_TabWidth = 2;
    bench.m_TabHeight = 1.5;
    bench.m_bClimb = true;
    bench.m_FinalPass = 0.5;
    for (const Row& r : rows) {
        // Removes the previous row's path, so that m_Paths[0] is the one made by this row.
        Gear().DeleteAllPaths(true);
        UseTool(MakeMill("T", 7, 6.0, r.type), 1.0);
        Gear().m_SelectedProfile = 102;
        bench.m_CurrentItem = 0;
        if (r.mode == 0) bench.AddInsidePath();
        if (r.mode == 1) bench.AddCenterlinePath();
        if (r.mode == 2) bench.AddOutsidePath();
        ASSERT_EQ(Gear().m_Paths.GetSize(), 1) << r.type << "/" << r.mode;
        const CutPathSettings& s = Gear().m_Paths[0]->m_Settings;
        // The tab width is 2 and the tool 6 across. An end mill needs 2 + 6 = 8 because its own
        // width eats into the tab; the V bit gets 2 beside a profile and 8 on the centre line.
        EXPECT_DOUBLE_EQ(s.m_TabLength, r.tabLength) << r.type << "/" << r.mode;
        EXPECT_EQ(s.m_ToolNumber, 7);
        EXPECT_EQ(s.m_Tabs, 4);
        EXPECT_DOUBLE_EQ(s.m_TabHeight, 1.5);
        EXPECT_DOUBLE_EQ(s.m_Spindle, 18000);
        EXPECT_DOUBLE_EQ(s.m_FeedRate, 800);
        EXPECT_DOUBLE_EQ(s.m_PlungeRate, 150);
        EXPECT_DOUBLE_EQ(s.m_DepthPerPass, 1.0);
        EXPECT_DOUBLE_EQ(s.m_ToolDiameter, 6.0);
        EXPECT_TRUE(s.m_bClimb);
        EXPECT_EQ(s.m_Profile, 102);
        EXPECT_DOUBLE_EQ(s.m_FinalPass, 0.5);
        EXPECT_DOUBLE_EQ(s.m_SafeZ, 5);
        // Every command, the centre line too, records the tool's shape.
        EXPECT_EQ(s.m_ToolType, r.type);
        EXPECT_DOUBLE_EQ(s.m_ToolTaper, r.type == tessarin::kVBit ? 30.0 : 0.0);
        EXPECT_EQ(s.m_Mode, r.mode);
    }
    // Without a current item, or without a profile, nothing is made.
    Gear().DeleteAllPaths(true);
    // The two calls fail one condition each: first a current item without a profile, then a
    // profile without a current item.
    Gear().m_SelectedProfile = -1;
    bench.AddOutsidePath();
    bench.m_CurrentItem = -1;
    Gear().m_SelectedProfile = 102;
    bench.AddOutsidePath();
    EXPECT_EQ(Gear().m_Paths.GetSize(), 0);
}

TEST_F(WorkBenchPathsTest, AFinalPassDeeperThanAPassIsCorrectedAndStored)
{
    // Half a millimetre more than the depth per pass of 1.0, so adding a path lowers it to 1.0,
    // reports that, and stores the corrected value.
    bench.m_FinalPass = 1.5;
    UseTool(MakeMill("Em6", 3, 6.0), 1.0);
    bench.m_CurrentItem = 0;
    Gear().m_SelectedProfile = 102;
    bench.AddOutsidePath();
    EXPECT_DOUBLE_EQ(bench.m_FinalPass, 1.0);
    EXPECT_TRUE(Said(" Final Pass changed to be less or equal to Depth per pass."));
    EXPECT_EQ(std::string(g_ProfileSettings.GetString("WorkBenchFinalPassM", "").GetString()),
              "1.0000");
    // The fallback of -1 tells a stored 0 apart from a missing entry.
    EXPECT_EQ(g_ProfileSettings.GetInt("WorkBenchTabs", -1), 0);
    // Adding the path also stored the depth of 3. Loading must bring that back over the 7 set
    // here.
    bench.m_Depth = 7;
    bench.LoadSettings();
    EXPECT_DOUBLE_EQ(bench.m_Depth, 3);
}

TEST_F(WorkBenchPathsTest, AutoCutCutsHolesAndCutOutsBeforeTheOutlineAndReplacesThem)
{
    bench.AddObject(*Plate("Loose", GLPoint(), 20));  // not selected: skipped
    Gear().m_bSelected = true;
    bench.AutoPath();
    // The holes come first because the outline cut frees the plate from the stock, after which
    // nothing holds it for further cuts.
    EXPECT_EQ(Profiles(), (std::vector<int>{101, 0, 1, 2, 102}));
    EXPECT_EQ(Gear().m_Paths[0]->m_Settings.m_Mode, 0);
    EXPECT_EQ(Gear().m_Paths[4]->m_Settings.m_Mode, 2);
    EXPECT_TRUE(Said("Autopath completed on 1 objects"));
    EXPECT_EQ(Item(1).m_Paths.GetSize(), 0);
    // A second run replaces the paths, so there are five again and not ten. The object's contour
    // count must not grow either.
    bench.AutoPath();
    EXPECT_EQ(Profiles(), (std::vector<int>{101, 0, 1, 2, 102}));
    EXPECT_EQ(Gear().m_pObject->m_Contours.GetSize(), 3);
    // The first rapid of the item starts where its first path does.
    EXPECT_EQ(Gear().m_FirstPathStart, Gear().m_Paths[0]->GetFirstPoint());
    EXPECT_EQ(Gear().m_LastPathEnd, Gear().m_Paths[4]->GetLastPoint());
}

TEST_F(WorkBenchPathsTest, DeleteAsksForItsScopeAndEngraveOnlySpeaks)
{
    bench.AddObject(*Plate("Other"));
    for (int i = 0; i < 2; ++i) Item(i).m_bSelected = true;
    bench.AutoPath();
    auto counts = [&] {
        return std::vector<int>{Item(0).m_Paths.GetSize(), Item(1).m_Paths.GetSize()};
    };
    // Five paths per plate: the shaft hole, three cut-outs and the outline.
    const std::vector<int> full = counts();
    ASSERT_EQ(full, (std::vector<int>{5, 5}));
    struct Row {
        int current, profile;
        bool allSelected;
        const char* question;
        std::vector<int> afterYes;
    };
    // The current item and its profile decide the scope first. Without a current item it depends
    // on whether all items are selected: with item 1 left out only item 0 loses its paths, giving
    // {0, 5}.
    const Row rows[] = {
        {0, -1, true, "Delete all paths in this object?", {0, 5}},
        {0, 1, true, "Delete all paths assigned to selected profile?", {4, 5}},
        {-1, -1, false, "Delete all paths in All Selected Object?", {0, 5}},
        {-1, -1, true, "Delete all paths in All Objects?", {0, 0}},
    };
    for (const Row& r : rows) {
        for (int answer : {IDNO, IDYES}) {
            // Both items are selected again and repathed, since the round before may have deleted
            // paths or deselected item 1.
            for (int i = 0; i < 2; ++i) Item(i).m_bSelected = true;
            bench.AutoPath();
            Item(1).m_bSelected = r.allSelected;
            bench.m_CurrentItem = r.current;
            if (r.current >= 0) Item(r.current).m_SelectedProfile = r.profile;
            prompts.Clear();
            prompts.Answer(answer);
            // Read after AutoPath so that only DeletePaths is measured. It adds one undo step
            // whatever the answer is.
            const int undo = bench.m_UndoIndex;
            bench.DeletePaths();
            EXPECT_EQ(Asked(), std::vector<std::string>{r.question});
            EXPECT_EQ(counts(), answer == IDYES ? r.afterYes : full) << r.question;
            EXPECT_EQ(bench.m_UndoIndex, undo + 1);
        }
    }
    // Engrave makes nothing; it speaks only with a current item.
    camtest::Reported().clear();
    bench.m_CurrentItem = -1;
    bench.OnEngrave();
    EXPECT_FALSE(Said("Engraving not released."));
    bench.m_CurrentItem = 0;
    bench.OnEngrave();
    EXPECT_TRUE(Said("Engraving not released."));
}

TEST_F(WorkBenchPathsTest, TheBenchsPathsPostAsAProgramTheControllerRuns)
{
    // The same number and diameter as the tool SetUp made current, so the table has an entry for
    // the number recorded in the paths.
    g_ToolTable.Add(MakeMill("Em6", 3, 6.0));
    bench.AddObject(*Plate("Small", GLPoint(), 20));
    // A turned item makes the post apply the angle and not just the position. The extents depend
    // on the angle and are updated after it.
    Item(1).m_Angle = 0.5;
    Item(1).UpdateExtents();
    for (int i = 0; i < 2; ++i) Item(i).m_bSelected = true;
    bench.m_Tabs = 2;
    bench.AutoPath();
    const CString out = m_home.File("bench.nc");
    // The file name is queued before posting, because the post asks for it while it runs.
    prompts.ChooseFilePath(out);
    CGCodePost post;
    ASSERT_TRUE(post.Post3AxisJob(bench.m_Items));
    const auto run = platform::testing::RunRs274(out.GetString());
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    // The first move of every object rises to the safe height over its first
    // path's start, not to Z0.
    ASSERT_FALSE(run.motion.empty());
    int traverses = 0;
    for (const auto& call : run.motion)
        if (call.name == "STRAIGHT_TRAVERSE") {
            ++traverses;
            // args[2] is Z, and 0 is the top of the stock.
            EXPECT_GE(call.args[2], 0.0) << "no rapid below the stock top";
        }
    EXPECT_GT(traverses, 10);
    // The start is kept in the item's own coordinates, while the program's moves are in bench
    // coordinates.
    const GLPoint start = Item(0).ToWorld(Item(0).m_FirstPathStart);
    bool reached = false;
    // Looks for a rapid at the start's x and y with Z at 5, the safe height from SetUp. The
    // tolerance of 1e-3 allows for the rounding of numbers written to the file.
    for (const auto& call : run.motion)
        reached = reached ||
                  (call.name == "STRAIGHT_TRAVERSE" && std::fabs(call.args[0] - start.x) < 1e-3 &&
                   std::fabs(call.args[1] - start.y) < 1e-3 && std::fabs(call.args[2] - 5) < 1e-3);
    EXPECT_TRUE(reached);
}

}  // namespace
