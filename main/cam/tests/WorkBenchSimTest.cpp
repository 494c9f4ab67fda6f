/*
 * Checks how the bench simulation moves the tool along the cut paths of the selected items,
 * without drawing or measuring. The fixture puts in a renderer that does nothing, a stopped clock
 * and a plain tool shape, so a test can step the walk as soon as ToggleSimulation(false) returns.
 * StepSimulation then advances by m_SimSpeed sample spacings, and the tests read the tool
 * position, trail, path and pause flag straight from the bench. The renderer factory is global, so
 * TearDown stops the run before it resets it.
 */
#include <memory>
#include <string>
#include <vector>

#include "main/cam/DepthRenderer.h"
#include "main/cam/tests/WorkBenchFixture.h"

namespace {

using benchtest::S;
using benchtest::WorkBenchTest;

// A depth renderer that opens and measures nothing: the walk, not the cut, is tested.
class FlatRenderer : public tessarin::DepthRenderer {
public:
    bool OpenChannel(C3DObject*, GLPoint, int) override { return true; }
    bool IsOpen() const override { return true; }
    double ExtentX() const override { return 1; }
    double ExtentY() const override { return 1; }
    void SetOrtho() override {}
    void DrawObjectFlat(C3DObject*, GLPoint*) override {}
    void ReleaseCurrent() override {}
    void ReadDepth() override {}
    void SampleCell(int, int, GLPoint*, int, int) override {}
};

// The caller gets a raw pointer, and each test hands it to an item's m_Paths at once. An empty
// list gives a path without points. The floor check of -3 * 0.99 rests on the default depth.
CCutPath* Line(std::vector<GLPoint> points, int tool = 3, double depth = -3)
{
    auto* p = new CCutPath;
    p->m_Settings.m_ToolNumber = tool;
    p->m_Settings.m_ToolDiameter = 6;
    p->m_Settings.m_Depth = depth;
    for (const GLPoint& q : points) p->m_Points.Add({2, q, GLPoint()});
    return p;
}

class WorkBenchSimTest : public WorkBenchTest {
protected:
    void SetUp() override
    {
        WorkBenchTest::SetUp();
        tessarin::GetCutSimServices().CreateRenderer = [] {
            return std::unique_ptr<tessarin::DepthRenderer>(new FlatRenderer);
        };
        // A clock that stands still: the grid is built in one slice.
        bench.m_HeightMap.m_Clock = [] { return 1000ul; };
        // The hook below captures nothing, so the shape has to be static for the lambda to reach
        // it. It is made anew for each test, so no position or angle carries over.
        s_shape = std::make_unique<C3DObject>();
        tessarin::GetBenchServices().ToolObject = [] { return s_shape.get(); };
        m_shape = s_shape.get();
    }
    void TearDown() override
    {
        // With true this stops a run and never starts one, whereas false would start one if none
        // were running.
        bench.ToggleSimulation(true);
        tessarin::GetCutSimServices() = tessarin::CutSimServices();
        WorkBenchTest::TearDown();
    }
    // An item at the origin (extents 125 wide: a sample spacing of 125/1024).
    CBenchItem& ItemAtOrigin(const char* name, bool selected = true)
    {
        bench.AddObject(*Plate(name));
        // The bench holds pointers to its items, so this reference stays good when later items are
        // added.
        CBenchItem& it = Item(bench.FindItemByName(name));
        it.m_Position = GLPoint(0, 0, 0, 0);
        // The position was written directly, so the extents still describe the old place until
        // this call.
        it.UpdateExtents();
        it.m_bSelected = selected;
        return it;
    }
    static inline std::unique_ptr<C3DObject> s_shape;
    C3DObject* m_shape = nullptr;
};

// This is 0.1220703125, which a double holds exactly. A path of length 1 is 8.192 spacings long,
// so eight steps fit in it and the ninth crosses into the next path.
constexpr double kSpacing = 125.0 / 1024;

TEST_F(WorkBenchSimTest, EachFrameWalksSpeedSpacingsAcrossPathJoins)
{
    CBenchItem& it = ItemAtOrigin("Gear");
    it.m_Paths.Add(Line({GLPoint(0, 0, 0, 0), GLPoint(1, 0, 0, 0)}));
    it.m_Paths.Add(Line({}));  // a path without points is passed over
    it.m_Paths.Add(Line({GLPoint(1, 0, 0, 0), GLPoint(3, 0, 0, 0)}));
    bench.ToggleSimulation(false);
    ASSERT_TRUE(bench.m_bSimRunning);
    EXPECT_NEAR(bench.SampleSpacing(), kSpacing, 1e-15);
    bench.StepSimulation();
    // Ten spacings, the one over the join carried on into the third path.
    EXPECT_EQ(bench.m_Trail.GetSize(), 10);
    EXPECT_NEAR(bench.m_ToolPosition.x, 10 * kSpacing, 1e-12);
    EXPECT_EQ(bench.m_pSimPath, it.m_Paths[2]);
    // Index 8 is the ninth sample, at x = 1.0986: the 0.0234 left of the first path is used up and
    // the other 0.0986 is walked in the third.
    EXPECT_NEAR(bench.m_Trail[8].x, 9 * kSpacing, 1e-12);

    bench.m_SimSpeed = 2;
    bench.StepSimulation();
    // Two, not twelve: the trail holds the samples of the latest step only.
    EXPECT_EQ(bench.m_Trail.GetSize(), 2);
    EXPECT_NEAR(bench.m_ToolPosition.x, 12 * kSpacing, 1e-12);

    // Backwards over the join again, into the first path.
    bench.ToggleReverse();
    bench.m_SimSpeed = 5;
    bench.StepSimulation();
    // 12 - 5 = 7 spacings gives x = 0.8545, back below the join at 1. The path without points is
    // passed over in this direction too.
    EXPECT_NEAR(bench.m_ToolPosition.x, 7 * kSpacing, 1e-12);
    EXPECT_EQ(bench.m_pSimPath, it.m_Paths[0]);

    // Forwards to the end: the tool stays on the last point, paused.
    bench.ToggleReverse();
    bench.m_SimSpeed = 100;
    // From x = 0.8545 only about 17.6 spacings remain, so a hundred overrun the end. The tool has
    // to land on 3 itself, not on the last whole spacing before it.
    bench.StepSimulation();
    EXPECT_TRUE(bench.m_bSimPaused);
    EXPECT_NEAR(bench.m_ToolPosition.x, 3, 1e-12);
    EXPECT_EQ(bench.m_pSimItem, nullptr);

    // Reverse right at the start pauses at once.
    bench.ToggleSimulation(true);
    bench.ToggleSimulation(false);
    bench.ToggleReverse();
    bench.StepSimulation();
    EXPECT_TRUE(bench.m_bSimPaused);
    EXPECT_EQ(bench.m_ToolPosition, GLPoint(0, 0, 0, 0));
}

TEST_F(WorkBenchSimTest, SelectedItemsAreWalkedInBenchOrder)
{
    CBenchItem& a = ItemAtOrigin("A");
    CBenchItem& b = ItemAtOrigin("B", false);
    CBenchItem& c = ItemAtOrigin("C");
    for (CBenchItem* it : {&a, &b, &c}) it->m_Paths.Add(Line({GLPoint(0, 0, 0, 0)}));
    ItemAtOrigin("Bare");  // selected without paths
    bench.ToggleSimulation(false);
    ASSERT_TRUE(bench.m_bSimRunning);
    EXPECT_EQ(bench.m_pSimPath, a.m_Paths[0]);
    // The argument is the direction: false goes on, true goes back. B has a path but is not
    // selected, so C follows A.
    EXPECT_EQ(bench.NextSimPath(false), c.m_Paths[0]);
    EXPECT_EQ(bench.m_pSimItem, &c);
    EXPECT_EQ(bench.NextSimPath(true), a.m_Paths[0]);
    // The path's single point has index 0, so entering it backwards leaves the index one past the
    // last point.
    EXPECT_EQ(bench.m_SimPointIndex, 1);
    // Nothing comes before A, so the walk gives null and pauses instead of wrapping round to C.
    EXPECT_EQ(bench.NextSimPath(true), nullptr);
    EXPECT_TRUE(bench.m_bSimPaused);
    // Only items with paths set the floor: 0.99 of the shallowest cut.
    EXPECT_DOUBLE_EQ(bench.m_HeightMap.m_FloorDepth, -3 * 0.99);
}

TEST_F(WorkBenchSimTest, ResolutionMessagesAndStoppingWhileRunning)
{
    ItemAtOrigin("A").m_Paths.Add(Line({GLPoint(0, 0, 0, 0), GLPoint(1, 0, 0, 0)}));
    struct Row {
        int resolution, samples;
    };
    // Setting 3 gives 2048 samples, while 2 and 0 both give 1024; m_ResolutionType keeps the
    // setting itself.
    for (const Row& r : {Row{3, 2048}, Row{2, 1024}, Row{0, 1024}}) {
        bench.m_SimResolution = r.resolution;
        bench.ToggleSimulation(false);
        EXPECT_TRUE(bench.m_bSimRunning);
        EXPECT_EQ(bench.m_HeightMap.m_Resolution, r.samples);
        EXPECT_EQ(bench.m_HeightMap.m_ResolutionType, r.resolution);
        camtest::Reported().clear();
        bench.ToggleSimulation(false);  // a second press stops it
        EXPECT_FALSE(bench.m_bSimRunning);
        EXPECT_FALSE(bench.m_HeightMap.IsReady());
        EXPECT_TRUE(Said("Simulation Stopped."));
    }
    // Nothing selected with paths.
    Item(0).m_bSelected = false;
    camtest::Reported().clear();
    bench.ToggleSimulation(false);
    EXPECT_FALSE(bench.m_bSimRunning);
    // The whole list is compared, so the reason has to come before the general stop message.
    EXPECT_EQ(camtest::Reported(), (std::vector<CString>{"view:No objects have toolpaths.",
                                                         "view:Simulation Stopped."}));
    // No renderer: the mapper fails.
    Item(0).m_bSelected = true;
    // An item with a path is selected again, so the missing renderer is the one thing left to stop
    // the start.
    tessarin::GetCutSimServices().CreateRenderer = nullptr;
    camtest::Reported().clear();
    bench.ToggleSimulation(false);
    EXPECT_FALSE(bench.m_bSimRunning);
    EXPECT_TRUE(Said("Simulation Stopped. Mapper Failure"));
}

TEST_F(WorkBenchSimTest, ThePathsToolBecomesCurrentAndTheShapeFollowsTheTool)
{
    // The order matters: Em3 takes index 0 and Em6 index 1, so tool number 3 must be found at
    // index 1. Mixing up number and index would show at once.
    g_ToolTable.Add(MakeMill("Em3", 2, 3.0));
    g_ToolTable.Add(MakeMill("Em6", 3, 6.0));
    CBenchItem& it = ItemAtOrigin("A");
    it.m_Paths.Add(Line({GLPoint(0, 0, 0, 0), GLPoint(1, 0, 0, 0)}, 3));
    it.m_Paths.Add(Line({GLPoint(1, 0, 0, 0), GLPoint(2, 0, 0, 0)}, 9));  // not in the table
    UseTool(MakeMill("Other", 5, 1.0));
    bench.ToggleSimulation(false);
    EXPECT_EQ(bench.m_SimToolIndex, 1);
    bench.m_SimSpeed = 2;
    bench.StepSimulation();
    bench.UpdateSimTool();
    EXPECT_EQ(std::string(S().state.m_CurrentTool.m_Name.GetString()), "Em6");
    EXPECT_EQ(bench.m_HeightMap.m_ToolIndex, 1);
    EXPECT_EQ(m_shape->m_Position, bench.m_ToolPosition);
    EXPECT_EQ(m_shape->m_Material, 25);
    EXPECT_DOUBLE_EQ(m_shape->m_Angle, -1.17);
    // Into the path whose tool is missing: the current tool stays.
    bench.m_SimSpeed = 12;
    // 2 + 12 = 14 spacings puts the tool at x = 1.709, inside the second path. Tool 9 has no table
    // entry, hence the index of -1.
    bench.StepSimulation();
    EXPECT_EQ(bench.m_pSimPath, it.m_Paths[1]);
    EXPECT_EQ(bench.m_SimToolIndex, -1);
    bench.UpdateSimTool();
    EXPECT_EQ(std::string(S().state.m_CurrentTool.m_Name.GetString()), "Em6");
    bench.ToggleSimulation(true);
    // Once the run is stopped, the same call puts the shape back at the origin.
    bench.UpdateSimTool();
    EXPECT_EQ(m_shape->m_Position, GLPoint(0, 0, 0, 0));
}

}  // namespace
