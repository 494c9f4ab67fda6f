// The rotary bench's simulation, frame work, keys and command 426, with the
// frames stepped by the test.
#include <cmath>
#include <vector>

#include "main/cam/tests/Bench4Fixture.h"
#include "main/mechanism/3DDatabase.h"
#include "platform/core/Prompt.h"

using namespace bench4test;

namespace {

using B = CWorkBench4;

// Builds one path record. The fourth coordinate of the position is the blank's angle in radians,
// m_Aux.x holds the operation and m_Aux.w the index of the tool in the tool table, which is where
// the frame test reads it back.
CToothPassMove Record(double x, double y, double z, double a, int op = B::kRooting, int tool = 0)
{
    CToothPassMove m;
    m.m_Kind = 2;
    m.m_Position = GLPoint(x, y, z, a);
    m.m_Aux = GLPoint(op, 0, 0, tool);
    return m;
}

// These three stand behind the bench services. The service lambdas capture nothing, so they can
// only reach variables with static storage; SetUp resets them so that no test sees the values of
// another.
C3DDatabase* g_db = nullptr;
bool g_editFocus = false;
int g_escapes = 0;

}  // namespace

// Mounts a small gear on the bench before each test and leaves the job path to the test, which
// fills it through Path() or by hand. No timer runs here: the tool moves only when a test calls
// the bench.
class SimTest : public Bench4Test {
protected:
    void SetUp() override
    {
        Bench4Test::SetUp();
        m_gear.m_Name = "Gear";
        // The radius turns angles into arc lengths: at 20 mm a turn of 0.5 rad is an arc of 0.5 *
        // 20 = 10 mm, the length the turning test counts on.
        m_gear.m_TipRadius = 20;
        m_gear.m_Teeth = 10;
        m_gear.m_Outline3.Add(GLPoint(1, 0, 0, 0));
        Mount(m_gear);
        g_db = nullptr;
        g_editFocus = false;
        g_escapes = 0;
        auto& bs = tessarin::GetBenchServices();
        bs.Database = [] { return g_db; };
        bs.PropertyEditHasFocus = [] { return g_editFocus; };
        bs.EscapeView = [] { ++g_escapes; };
    }
    void Path(std::initializer_list<CToothPassMove> records)
    {
        // Emptying first lets a test call Path() repeatedly, as the unit loop does, without old
        // records staying ahead of the new ones.
        m_bench.m_JobPath.RemoveAll();
        for (const CToothPassMove& r : records) m_bench.m_JobPath.Add(r);
    }
    C3DObject m_gear;
};

TEST_F(SimTest, OnOffNeedsAPathAndAnItem)
{
    m_bench.ToggleSimulation(false);
    EXPECT_FALSE(m_bench.m_bSimOn);
    EXPECT_EQ(Shown().back(), "No Path to simulate.");

    // The passes outlive a removed item, but there is no blank left to turn.
    Path({Record(10, 0, 0, 0)});
    // The item is deleted by hand here, so the pointer must be cleared too; the bench tests
    // m_pItem to know whether a blank is mounted.
    delete m_bench.m_pItem;
    m_bench.m_pItem = nullptr;
    Shown().clear();
    m_bench.ToggleSimulation(false);
    EXPECT_FALSE(m_bench.m_bSimOn);
    EXPECT_EQ(Shown().back(), "No Path to simulate.");

    Mount(m_gear);
    // Leftovers of an earlier run: a position, an index and a pause. The start below has to clear
    // all of them, or the tool would begin in the middle of the path and stand still.
    m_bench.m_SimPosition = GLPoint(1, 2, 3, 4);
    m_bench.m_SimIndex = 7;
    m_bench.TogglePause();
    m_bench.ToggleSimulation(false);
    EXPECT_TRUE(m_bench.m_bSimOn);
    EXPECT_FALSE(m_bench.m_bSimPause);  // "On/Off" clears the pause
    EXPECT_EQ(m_bench.m_SimPosition.Length4(), 0);
    EXPECT_EQ(m_bench.m_SimIndex, 0);
    // TogglePause returns the new state, so true means the running simulation is now held.
    // Stopping it must drop this pause as well.
    EXPECT_TRUE(m_bench.TogglePause());
    m_bench.ToggleSimulation(true);
    EXPECT_FALSE(m_bench.m_bSimOn);
    EXPECT_FALSE(m_bench.m_bSimPause);
    EXPECT_EQ(Hint(), " ");
}

// One step covers 0.56 in millimetres and 0.028 in inches. The record lies 10 away, so a single
// step cannot reach it and the x position equals the step length.
TEST_F(SimTest, AStepIsTheSpeedInTheUnitAndPauseHoldsTheTool)
{
    struct Case {
        BYTE metric;
        double step;
    };
    for (const Case c : {Case{1, 0.56}, Case{0, 0.028}}) {
        g_bMetric = c.metric;
        Path({Record(10, 0, 0, 0)});
        // Passing true stops the simulation, passing false starts it when it is off. The stop is
        // needed in the second round, which begins with the first round's simulation still on and
        // paused.
        m_bench.ToggleSimulation(true);
        m_bench.ToggleSimulation(false);
        m_bench.StepSimulation();
        EXPECT_NEAR(m_bench.m_SimPosition.x, c.step, 1e-12);
        m_bench.TogglePause();
        // Neither a frame nor a direct step may move a paused tool, so both are tried before x is
        // compared again.
        m_bench.FrameUpdate();
        m_bench.StepSimulation();
        EXPECT_NEAR(m_bench.m_SimPosition.x, c.step, 1e-12);
    }
}

TEST_F(SimTest, StepsGoOnPastRecordsAndTurnTheBlankAlongTheArc)
{
    // The first record lies within the step: the rest of the step heads for the next.
    Path({Record(0.2, 0, 0, 0), Record(0.2, 10, 0, 0), Record(0.2, 10, 0, 0.5)});
    // From 0 the tool uses 0.2 of its 0.56 to reach the first record and has 0.36 left, which goes
    // along y towards the second. Going forward, m_SimIndex is the record being approached, hence
    // 1.
    m_bench.ToggleSimulation(false);
    m_bench.StepSimulation();
    EXPECT_EQ(m_bench.m_SimIndex, 1);
    EXPECT_NEAR(m_bench.m_SimPosition.y, 0.36, 1e-12);
    // Turning 0.5 rad at the blank's radius is a 10 mm arc: 0.56 of it per step.
    m_bench.m_SimPosition = GLPoint(0.2, 10, 0, 0);
    // Position and index are set together: the tool stands on the second record and heads for the
    // third, which differs only in angle, so the whole step goes into the turn.
    m_bench.m_SimIndex = 2;
    m_bench.StepSimulation();
    // A step takes 0.56 / 10 of the 0.5 rad, which is 0.028 rad.
    EXPECT_NEAR(m_bench.m_SimPosition.w, 0.5 * 0.56 / 10, 1e-12);
    EXPECT_EQ(m_bench.m_SimToolIndex, 0);
}

// In reverse the tool heads for the record before m_SimIndex, and from index 0 that is the last
// one. The tool index belongs to the record being approached, not to the one just left.
TEST_F(SimTest, BackwardFromTheFirstRecordGoesOnWithTheLast)
{
    Path({Record(1, 0, 0, 0, B::kRooting, 0), Record(2, 0, 0, 0, B::kRooting, 1),
          Record(0, 0, 0, 0, B::kTangential, 2)});
    m_bench.m_bSimReverse = true;
    m_bench.ToggleSimulation(false);
    // Reaching the last record costs no distance, so the whole 0.56 goes towards the second record
    // at x = 2, whose tool is 1.
    m_bench.StepSimulation();  // the last record sits where the tool starts
    EXPECT_EQ(m_bench.m_SimIndex, 2);
    EXPECT_EQ(m_bench.m_SimToolIndex, 1);
    EXPECT_NEAR(m_bench.m_SimPosition.x, 0.56, 1e-12);
    // Five steps make 2.8 in all: 2 to reach the second record and 0.8 back towards the first, so
    // the index is 1 and the tool is the first record's 0.
    for (int i = 0; i < 4; ++i) m_bench.StepSimulation();  // past the second, towards the first
    EXPECT_EQ(m_bench.m_SimIndex, 1);
    EXPECT_EQ(m_bench.m_SimToolIndex, 0);
}

TEST_F(SimTest, AStepEndsOnPathsShorterThanTheStep)
{
    // One record, or records on top of each other, take nothing off the step:
    // the step must still end.
    for (int records : {1, 3}) {
        m_bench.m_JobPath.RemoveAll();
        for (int i = 0; i < records; ++i) m_bench.m_JobPath.Add(Record(0, 0, 0, 0));
        // The second round starts with the simulation still on, so it is stopped first to begin
        // again from zero.
        m_bench.ToggleSimulation(true);
        m_bench.ToggleSimulation(false);
        m_bench.StepSimulation();
        EXPECT_EQ(m_bench.m_SimPosition.Length4(), 0);
    }
}

TEST_F(SimTest, FramesShowTheOperationAndFollowTheSimulatedTool)
{
    Path({Record(0, 0, 0, 0, B::kShapedCutter, 1), Record(5, 0, 0, 0, B::kTangential, 1),
          Record(10, 0, 0, 0, B::kRooting, 2), Record(15, 0, 0, 0, B::kRootWalls, 0)});
    // One pass in the rooting list is enough for the frame to set that operation's button flag,
    // while the tangential list stays empty and its flag false.
    m_bench.m_PassLists[B::kRooting].Add(GLPoint());
    m_bench.ToggleSimulation(false);
    const char* hints[] = {"Shaped Cutter clearing", "Tangential Shaving", "Root Clearing",
                           "Straighten Root Walls"};
    const char* tools[] = {"Mill 1", "Mill 1", "Saw", "Mill 2"};
    for (int i = 0; i < 4; ++i) {
        m_bench.m_SimIndex = i;
        // No step is taken here to pick the tool, so the test sets the tool index itself from the
        // record. The frame then takes the hint from the record at m_SimIndex and the current tool
        // from m_SimToolIndex.
        m_bench.m_SimToolIndex = static_cast<int>(m_bench.m_JobPath[i].m_Aux.w);
        m_bench.FrameUpdate();
        EXPECT_EQ(Hint(), hints[i]);
        EXPECT_EQ(State().m_CurrentTool.m_Name, tools[i]);
    }
    EXPECT_TRUE(m_bench.m_bHasPasses[B::kRootingButton]);
    EXPECT_FALSE(m_bench.m_bHasPasses[B::kTangentialButton]);
    // An index outside the table leaves the current tool.
    m_bench.m_SimToolIndex = 9;
    m_bench.FrameUpdate();
    EXPECT_EQ(State().m_CurrentTool.m_Name, "Mill 2");
}

TEST_F(SimTest, EscapeAndDeleteOnTheBench)
{
    EXPECT_TRUE(m_bench.PreTranslateKey(27));
    EXPECT_EQ(g_escapes, 1);

    // Delete belongs to a properties edit while one has the focus.
    g_editFocus = true;
    EXPECT_FALSE(m_bench.PreTranslateKey(127));
    EXPECT_NE(m_bench.m_pItem, nullptr);
    g_editFocus = false;
    platform::ScriptedPrompts prompts;
    // The answers are used in the order they are queued: the first Delete is declined and keeps
    // the item, the second is accepted.
    prompts.Answer(IDNO);
    prompts.Answer(IDYES);
    m_bench.PreTranslateKey(127);
    EXPECT_NE(m_bench.m_pItem, nullptr);
    Path({Record(1, 0, 0, 0)});
    m_bench.ToggleSimulation(false);
    m_bench.PreTranslateKey(127);
    EXPECT_EQ(m_bench.m_pItem, nullptr);
    EXPECT_FALSE(m_bench.m_bSimOn);
    EXPECT_EQ(m_bench.m_JobPath.GetSize(), 1);  // the passes stay
    // Exactly two questions: the Delete pressed while a properties edit had the focus must not
    // have asked.
    EXPECT_EQ(prompts.Texts(), std::vector<CString>(2, "Remove Selected Items from Bench?"));
    EXPECT_EQ(Shown().back(), "1 Object removed from bench");
    EXPECT_FALSE(m_bench.PreTranslateKey('A'));
}

TEST_F(SimTest, PathingTakesTheRibbonToolValuesOrSaysThereIsNoObject)
{
    // Static because the lambdas capture nothing. Progress starts at -1 so that the 0 expected at
    // the end can only come from a call.
    static int taken = 0, progress = -1;
    GetCamServices().TakeToolValues = [] { ++taken; };
    GetCamServices().ShowProgress = [](int pos, int) { progress = pos; };
    m_bench.UpdatePaths();
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(Shown().back(), "Pathing complete");
    delete m_bench.m_pItem;
    m_bench.m_pItem = nullptr;
    m_bench.UpdatePaths();
    // Still 1: without an item the bench reports and returns before it takes the tool values.
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(Shown().back(), "No Object to toolpath.");
    // The services are shared by all tests in the program, so the hooks are taken out again once
    // this test is done with its counters.
    GetCamServices().TakeToolValues = nullptr;
    GetCamServices().ShowProgress = nullptr;
}

TEST_F(SimTest, TheItemGoesWithItsObjectAndFollowsARename)
{
    C3DDatabase db;
    g_db = &db;
    auto* gear = new C3DObject;
    gear->m_Name = "Gear";
    gear->m_Outline3.Add(GLPoint(1, 0, 0, 0));
    db.m_Objects.Add(gear);
    Mount(*gear);
    // The item keeps its own copy of the name, which RemoveMissingObject brings up to date while
    // the object is still in the database.
    gear->m_Name = "Renamed";
    m_bench.RemoveMissingObject();
    ASSERT_NE(m_bench.m_pItem, nullptr);
    EXPECT_EQ(m_bench.m_pItem->m_ObjectName, "Renamed");
    // Another object of the old name is not the item's object.
    auto* other = new C3DObject;
    other->m_Name = "Renamed";
    db.m_Objects.Add(other);
    // Only an object with the same name is left. The item must go all the same, because it is tied
    // to the object itself and not to its name.
    db.DeleteObject(gear);
    Path({Record(1, 0, 0, 0)});
    m_bench.RemoveMissingObject();
    EXPECT_EQ(m_bench.m_pItem, nullptr);
    EXPECT_EQ(m_bench.m_JobPath.GetSize(), 1);
    // The database is a local of this test, so the global must not point to it after the test
    // returns.
    g_db = nullptr;
}
