/*
 * Checks how the frame's tool state selects tools, switches between the design view and the two
 * milling modes, walks the favourites and takes typed values. RecordingFrame replaces the calls
 * that would touch the user interface, noting their order and what they leave shown. The tests
 * fill the global tool table, the unit flag and the stored LastToolNum, run one operation and read
 * the current tool and the ribbon values. The base fixture goes up first and down last around the
 * local settings.
 */
#include <gtest/gtest.h>

#include <vector>

#include "main/cam/CncToolState.h"
#include "main/cam/tests/ToolLibraryFixture.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/SettingsStore.h"

using camtest::MakeTool;
using camtest::Reported;
using tessarin::FrameStep;

namespace {

// A frame that records what the switches ask of it and which panes and
// categories that leaves shown.
class RecordingFrame : public tessarin::CncToolState {
public:
    std::vector<FrameStep> steps;
    bool panesShown = true;
    int category = 0;  // 0 "Tessarin", 378, 379
    bool meshFails = false;
    int edits = 0;

protected:
    void DoFrameStep(FrameStep s) override
    {
        // The full list keeps the order of the steps, while the fields below keep only the net
        // result, such as whether the panes end up shown.
        steps.push_back(s);
        if (s == FrameStep::HidePanes) panesShown = false;
        if (s == FrameStep::ShowPanes) panesShown = true;
        if (s == FrameStep::Show3AxisCategory) category = 378;
        if (s == FrameStep::Show4thAxisCategory) category = 379;
        if (s == FrameStep::ShowDesignCategory) category = 0;
    }
    void UpdateToolEdits() override { ++edits; }
    // A false result stands for a failed tool mesh and leads SelectTool to its failure message.
    bool BuildToolObject(const CTool&) override { return !meshFails; }
};

class CncToolStateTest : public camtest::ToolLibraryTest {
protected:
    void SetUp() override
    {
        ToolLibraryTest::SetUp();
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        g_bMetric = 1;
    }
    void TearDown() override
    {
        g_bMetric = 1;
        ToolLibraryTest::TearDown();
    }
    static CTool Fav(const char* name, int type, bool favourite = true)
    {
        // Every tool made here has the number 1, so the favourites are told apart by name, type
        // and flag.
        CTool t = MakeTool(name, 1);
        t.m_ToolType = type;
        t.m_bFavourite = favourite;
        return t;
    }
    RecordingFrame frame;
};

// The record's length unit and its feed unit are converted separately. Feed unit 1 is per
// millimetre, so 600 becomes 600 / 25.4 = 23.62 in an inch program; unit 2 is per inch, so 10
// becomes 254 in a metric one; unit 0 passes through unchanged. The ribbon shows the name up to
// the hyphen.
TEST_F(CncToolStateTest, SelectToolConvertsIntoTheProgramUnit)
{
    struct Case {
        BYTE program;
        bool recordMetric;
        int feedUnits;
        double diameter, feed;
        const char* name;
        double wantDiameter, wantFeed;
        const char* wantName;
    } cases[] = {
        {0, true, 1, 6.35, 600, "BallMill-3mm", 0.25, 23.622047244094489, "BallMill"},
        {1, false, 2, 0.25, 10, "Plain", 6.35, 254.0, "Plain"},
        {1, true, 0, 6.0, 5, "Em-", 6.0, 5.0, "Em"},
    };
    for (const Case& c : cases) {
        g_bMetric = c.program;
        CTool t = MakeTool(c.name, 1, c.recordMetric, c.diameter);
        t.m_FeedUnits = c.feedUnits;
        t.m_FeedRate = c.feed;
        frame.SelectTool(t);
        EXPECT_NEAR(frame.m_CurrentTool.m_Diameter, c.wantDiameter, 1e-12);
        EXPECT_NEAR(frame.m_Feed, c.wantFeed, 1e-9);
        EXPECT_EQ(frame.m_ToolName, c.wantName);
        EXPECT_EQ(frame.m_CurrentTool.m_Name, c.name);  // the record keeps its whole name
        EXPECT_EQ(frame.m_CurrentTool.m_bMetric, c.program == 1);
        EXPECT_EQ(frame.m_StepOver, frame.m_CurrentTool.m_StepOver);
        EXPECT_EQ(frame.m_DepthPerPass, frame.m_CurrentTool.m_DepthPerPass);
    }
    // One refresh of the edit fields for each selection, and no message so far.
    EXPECT_EQ(frame.edits, 3);
    EXPECT_TRUE(Reported().empty());

    frame.meshFails = true;
    CTool t = MakeTool("Broken-1", 2);
    frame.SelectTool(t);
    // The tool becomes the current one even when its mesh cannot be built; the failure is only
    // reported.
    EXPECT_EQ(frame.m_CurrentTool.m_Name, "Broken-1");
    EXPECT_EQ(Reported(), std::vector<CString>{"view:Tool Creation Failure"});
}

TEST_F(CncToolStateTest, EmptyTableModeEntriesDoNotRescaleTheCurrentTool)
{
    g_bMetric = 0;
    frame.m_CurrentTool = MakeTool("Em6-2F", 1, true, 6.35);
    // With an empty table every mode entry selects the current tool again, six times here. The
    // first one turns 6.35 into 0.25 and clears the metric flag; scaling once more would give
    // about 0.0098.
    for (int i = 0; i < 3; ++i) {
        frame.Enter3AxisMode();
        frame.Enter4thAxisMode();
    }
    EXPECT_NEAR(frame.m_CurrentTool.m_Diameter, 0.25, 1e-12);
    EXPECT_FALSE(frame.m_CurrentTool.m_bMetric);
}

// A stored index past the end falls back to the last tool, so 9 in a table of three gives index 2.
// A negative one leaves the current tool alone.
TEST_F(CncToolStateTest, ModeEntryTakesTheStoredToolClampedToTheTable)
{
    for (int i = 0; i < 3; ++i) g_ToolTable.Add(MakeTool(i == 2 ? "Last-2" : "T-x", i));
    struct Case {
        int stored;
        const char* want;
    } cases[] = {{9, "Last-2"}, {0, "T-x"}, {-1, "Keep-0"}};
    for (const Case& c : cases) {
        g_ProfileSettings.SetInt("LastToolNum", c.stored);
        frame.m_CurrentTool = MakeTool("Keep-0", 7);
        // From the second case on the frame is already in this mode, and entering it again still
        // loads the stored tool.
        frame.Enter3AxisMode();
        EXPECT_EQ(frame.m_CurrentTool.m_Name, c.want) << c.stored;
    }
}

TEST_F(CncToolStateTest, ModeSwitchesShowTheirCategoryAndHidePanes)
{
    frame.Enter3AxisMode();
    EXPECT_EQ(frame.category, 378);
    EXPECT_FALSE(frame.panesShown);
    EXPECT_TRUE(frame.m_b3AxisMode && !frame.m_b4thAxisMode);

    frame.Enter4thAxisMode();  // replaces the 3-axis mode
    EXPECT_EQ(frame.category, 379);
    // Checked again because changing modes must not leave the panes shown, whatever happens on the
    // way.
    EXPECT_FALSE(frame.panesShown);
    EXPECT_TRUE(frame.m_b4thAxisMode && !frame.m_b3AxisMode);
    EXPECT_EQ(frame.steps.back(), FrameStep::Redraw);

    // Cleared so that the list below holds only what the two category changes ask for. As it must
    // match exactly, the change to category 2 may not add a step.
    frame.steps.clear();
    frame.OnRibbonCategoryChanged(2);  // another category: stays
    EXPECT_TRUE(frame.m_b4thAxisMode);
    frame.OnRibbonCategoryChanged(0);  // the "Tessarin" tab leaves like "Return"
    EXPECT_EQ(frame.category, 0);
    EXPECT_TRUE(frame.panesShown);
    EXPECT_FALSE(frame.m_b3AxisMode || frame.m_b4thAxisMode);
    // The simulations stop before the panes and the design category come back, and the redraw
    // comes last, when everything is in place.
    const std::vector<FrameStep> back = {FrameStep::Stop3AxisCutSimulation,
                                         FrameStep::Stop4thAxisSimulation,
                                         FrameStep::StopSimulation,
                                         FrameStep::ShowPanes,
                                         FrameStep::ShowDesignCategory,
                                         FrameStep::ClearInfoItem,
                                         FrameStep::ResetView,
                                         FrameStep::ShowProjectTab,
                                         FrameStep::StopSimulation,
                                         FrameStep::ShowPropertiesTab,
                                         FrameStep::Redraw};
    EXPECT_EQ(frame.steps, back);
}

// The search starts beside the current tool's index and wraps at both ends. From C-2 at index 2,
// "Next" passes the plain tool at 3 and stops at 4; from index 1, "Prev" passes the plain tool at
// 0 and wraps to 4.
TEST_F(CncToolStateTest, PrevAndNextWalkTheFavourites)
{
    // 0 plain, 1 fav saw, 2 fav end mill, 3 plain, 4 fav ball mill
    g_ToolTable.Add(Fav("A-0", 0, false));
    g_ToolTable.Add(Fav("B-1", tessarin::kSlitSaw));
    g_ToolTable.Add(Fav("C-2", 0));
    g_ToolTable.Add(Fav("D-3", 0, false));
    g_ToolTable.Add(Fav("E-4", 1));
    struct Case {
        const char* current;
        bool threeAxis;
        bool next;
        const char* want;
    } cases[] = {
        {"C-2", false, true, "E-4"},
        {"E-4", false, true, "B-1"},   // wraps, saws qualify outside 3-axis mode
        {"E-4", true, true, "C-2"},    // 3-axis skips the saw
        {"C-2", true, false, "B-1"},   // "Prev" still takes a saw
        {"B-1", false, false, "E-4"},  // wraps downwards
        {"Gone", false, true, "B-1"},  // unknown name counts as index 0
        {"Gone", false, false, "E-4"},
    };
    for (const Case& c : cases) {
        // Only the name matters here, because the tool's place in the table is looked up by name.
        frame.m_CurrentTool = Fav(c.current, 0);
        frame.m_b3AxisMode = c.threeAxis;
        // An index that no tool can have, so the check below sees whether the new one was really
        // stored.
        g_ProfileSettings.SetInt("LastToolNum", -5);
        EXPECT_TRUE(c.next ? frame.OnNextTool() : frame.OnPrevTool());
        EXPECT_EQ(frame.m_CurrentTool.m_Name, c.want) << c.current;
        EXPECT_EQ(g_ProfileSettings.GetInt("LastToolNum", 0),
                  frame.FindToolByName(frame.m_CurrentTool));
    }
}

TEST_F(CncToolStateTest, PrevAndNextFindNothingToChange)
{
    // the current tool is the only favourite
    g_ToolTable.Add(Fav("A-0", 0, false));
    g_ToolTable.Add(Fav("B-1", 0));
    frame.m_CurrentTool = g_ToolTable[1];
    // The walk comes back round to the tool it started from, which does not count as a change, so
    // both directions return false.
    EXPECT_FALSE(frame.OnNextTool());
    EXPECT_FALSE(frame.OnPrevTool());
    // only slit saws in 3-axis mode
    g_ToolTable[1] = Fav("B-1", tessarin::kSlitSaw);
    g_ToolTable.Add(Fav("S-2", tessarin::kSlitSaw));
    frame.m_b3AxisMode = 1;
    // Only "Next" is asked here: "Prev" does not skip saws in this mode and would find S-2.
    EXPECT_FALSE(frame.OnNextTool());
    // an empty table
    g_ToolTable.RemoveAll();
    EXPECT_FALSE(frame.OnNextTool());
    EXPECT_FALSE(frame.OnPrevTool());
    // The current tool is a copy of its own, so it outlasts the emptied table.
    EXPECT_EQ(frame.m_CurrentTool.m_Name, "B-1");
}

// The arguments are number, type, taper and diameter, and all four have to agree. Both records
// describe the same cutter, one in millimetres and one in inches, so they match alike once
// converted.
TEST_F(CncToolStateTest, FindMatchingToolComparesInProgramUnits)
{
    g_ToolTable.Add(MakeTool("V-1", 2, true, 6.35));
    g_ToolTable.Add(MakeTool("V-2", 2, false, 0.25));
    g_ToolTable[0].m_Taper = g_ToolTable[1].m_Taper = 30;
    g_bMetric = 0;
    EXPECT_EQ(frame.FindMatchingTool(2, 2, 30, 0.25), 0);  // mm record seen in inches
    // Small differences pass: 1e-7 in the diameter is accepted and 3e-7 is not, and 2e-7 in the
    // taper is refused as well.
    EXPECT_EQ(frame.FindMatchingTool(2, 2, 30, 0.25 + 1e-7), 0);
    EXPECT_EQ(frame.FindMatchingTool(2, 2, 30, 0.25 + 3e-7), -1);
    EXPECT_EQ(frame.FindMatchingTool(2, 2, 30 + 2e-7, 0.25), -1);
    EXPECT_EQ(frame.FindMatchingTool(3, 2, 30, 0.25), -1);  // wrong number
    EXPECT_EQ(frame.FindMatchingTool(2, 1, 30, 0.25), -1);  // wrong type
    // With the first record out of the way the second is found, which shows that the lowest
    // matching index wins.
    g_ToolTable[0].m_ToolNumber = 9;
    EXPECT_EQ(frame.FindMatchingTool(2, 2, 30, 0.25), 1);
    // A name that is not found gives the same 0 as the first tool, so a caller cannot tell the two
    // apart from the result.
    EXPECT_EQ(frame.FindToolByName(MakeTool("v-2", 1)), 0);  // case-sensitive, else 0
}

TEST_F(CncToolStateTest, ToolCribAndToolEdits)
{
    g_ToolTable.Add(MakeTool("Crib-7", 7));
    g_ProfileSettings.SetInt("LastToolNum", 0);
    // Cancel leaves the tool as it was, even though the stored index 0 is valid.
    frame.AfterToolCrib(IDCANCEL);
    EXPECT_EQ(frame.m_CurrentTool.m_Name, "None");
    frame.AfterToolCrib(IDOK);
    EXPECT_EQ(frame.m_CurrentTool.m_Name, "Crib-7");
    // Index 4 lies outside the table of one tool. Unlike a mode entry, this path does not clamp
    // it: it reports the message and keeps Crib-7.
    g_ProfileSettings.SetInt("LastToolNum", 4);
    frame.AfterToolCrib(IDOK);
    EXPECT_EQ(Reported(), std::vector<CString>{"view:No new tool selected."});

    // The result is the index of the first refused number, counted from the feed as 0, or -1 if
    // none was refused. Outside the milling modes it is -1 as well, though nothing is taken over.
    EXPECT_EQ(frame.TakeToolEdits("Typed", "abc", "50", "9000", "1.5", "0.5"), -1);
    EXPECT_EQ(frame.m_ToolName, "Crib");  // not in a milling mode: ignored
    frame.m_b4thAxisMode = 1;
    const double feedBefore = frame.m_Feed;
    // One bad number does not hold up the rest: the feed is refused, while the name and the other
    // four values are stored.
    EXPECT_EQ(frame.TakeToolEdits("Typed", "abc", "50", "9000", "1.5", "0.5"), 0);
    EXPECT_EQ(frame.m_ToolName, "Typed");
    EXPECT_EQ(frame.m_Feed, feedBefore);  // refused, not read as 0
    EXPECT_EQ(frame.m_Plunge, 50.0);
    EXPECT_EQ(frame.m_Spindle, 9000.0);
    EXPECT_EQ(frame.m_StepOver, 1.5);
    EXPECT_EQ(frame.m_DepthPerPass, 0.5);
    EXPECT_EQ(frame.m_CurrentTool.m_Name, "Crib-7");  // the record stays

    // A number reads whole or keeps its value: "2,5" is not 2.
    const struct {
        const char* text;
        double feed;
        int refused;
    } typed[] = {{" 7.25 ", 7.25, -1}, {"2,5", 7.25, 0},  {"12.5mm", 7.25, 0},
                 {"", 7.25, 0},        {"1e3", 1000, -1}, {"-", 1000, 0}};
    // The rows build on each other: a refused text must leave the feed of the row before, so 7.25
    // stays until "1e3" sets 1000. Spaces around a number are allowed, a trailing unit is not.
    for (const auto& t : typed) {
        EXPECT_EQ(frame.TakeToolEdits("Typed", t.text, "50", "9000", "1.5", "0.5"), t.refused)
            << t.text;
        EXPECT_EQ(frame.m_Feed, t.feed) << t.text;
    }
    // Both the plunge and the depth per pass are refused, and the result names only the first, 1.
    // The feed before them is still taken over.
    EXPECT_EQ(frame.TakeToolEdits("Typed", "1", "2,5", "9000", "1.5", "0,25"), 1);
    EXPECT_EQ(frame.m_Plunge, 50.0);
    EXPECT_EQ(frame.m_DepthPerPass, 0.5);
    EXPECT_EQ(frame.m_Feed, 1.0);
}

}  // namespace

namespace {

// The feed has to survive repeated selection like the diameter does: 600 becomes 23.62 once, and a
// second division by 25.4 would leave 0.93.
TEST_F(CncToolStateTest, ReselectionConvertsFromTheRecordOnce)
{
    CTool t = MakeTool("Em6-2F", 1, true, 6.35);  // feeds in mm/min
    t.m_FeedRate = 600;
    frame.SelectTool(t);
    g_bMetric = 0;
    for (int i = 0; i < 3; ++i) {
        frame.Enter3AxisMode();  // empty table: the current tool is reselected
        EXPECT_NEAR(frame.m_CurrentTool.m_Diameter, 0.25, 1e-12);
        EXPECT_NEAR(frame.m_Feed, 23.622047244094489, 1e-9);
    }
    g_bMetric = 1;
    // The unit flag alone changes no stored value; this call converts the current tool and the
    // feed, and both return to their starting numbers.
    frame.OnProgramUnitChanged();
    EXPECT_NEAR(frame.m_CurrentTool.m_Diameter, 6.35, 1e-12);
    EXPECT_NEAR(frame.m_Feed, 600, 1e-9);
    EXPECT_TRUE(frame.m_CurrentTool.m_bMetric);
}

}  // namespace
