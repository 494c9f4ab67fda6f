// The knot module by control id, opened as the module pane opens it: the
// first knot, "Initialize", wall lines drawn with the view's mouse in both
// grids, the rebuilds that reset the walls, the shapes, the hand-over to the
// project with its scale, the grey capture request and a saved project.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/drives/CelticDlg.h"
#include "main/frame/ModuleTable.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/tests/RecordingModuleHost.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiLoop.h"

namespace {

using tessarin::ViewMouse;

// Drives the knot dialog through its controls and the view's mouse callback, with a recording host
// in place of the real frame. Open makes the dialog and its callbacks; clicks and mouse events
// then change its grid, and the tests read back the walls, the strands and what the host was asked
// for. Strands are traced inside the command itself, but the tube mesh comes from a posted one, so
// a test that looks at new vertices must run the loop first. Units, settings, view state and
// module host are process-wide, so SetUp gives them known values before a dialog is opened.
class CelticDlgTest : public ::testing::Test {
protected:
    // Anything still posted is run here, before this test has a dialog, so it cannot mix with the
    // rebuilds counted later.
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        g_bMetric = 1;
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        tessarin::View() = tessarin::ViewState{};
        previous = tessarin::SetModuleHost(&host);
        platform::Manual().RunPending();
    }
    // The dialog goes first, while the recording host it worked with is still installed. The loop
    // is emptied after that, so a mesh command that was posted but not run does not reach the next
    // test.
    void TearDown() override
    {
        module.dialog.reset();
        platform::Manual().RunPending();
        tessarin::SetModuleHost(previous);
        tessarin::View() = tessarin::ViewState{};
        g_bMetric = 1;
    }
    // Made by the module table's factory, created and loaded as the pane does.
    CCelticDlg& Open()
    {
        // Assigning over module drops the dialog of an earlier Open, so a reference taken from
        // that call must not be used afterwards. The unchecked cast holds only while row 27 of the
        // table makes a CCelticDlg.
        module = tessarin::FactoryFor(27)();
        auto* d = static_cast<CCelticDlg*>(module.dialog.get());
        EXPECT_TRUE(
            d->Create("", nullptr, TRUE, tessarin::CelticDlgTemplate(), WS_CHILD | WS_VISIBLE, 1));
        module.calls.load();
        return *d;
    }
    CCelticDlg& Dlg() { return *static_cast<CCelticDlg*>(module.dialog.get()); }
    // The mesh waits for the loop.
    static void RunLoop() { platform::Manual().RunPending(); }
    // Sum over all strands, valid without running the loop. The mesh checks build on it: the
    // vertex count must be this sum times the corners of one ring.
    int StrandPoints()
    {
        int n = 0;
        CPolylineList& c = Dlg().m_pObject->m_Contours;
        for (int s = 0; s < c.GetSize(); ++s) n += c.GetPolyline(s)->GetSize();
        return n;
    }
    // A mouse event at a point of the knot plane, seen from straight above.
    void Mouse(ViewMouse e, double x, double y)
    {
        // The ray is parallel to z, so it meets the knot plane at the same x and y whatever height
        // it starts from. The event's own point lies at z = 40, off that plane.
        tessarin::View().pickRayFar = GLPoint(x, y, -500, 0);
        tessarin::View().pickRayDir = GLPoint(0, 0, -1, 0);
        module.calls.viewMouse(e, GLPoint(x, y, 40, 0));
    }
    // The same at a node of the grid.
    void MouseAtNode(ViewMouse e, int i, int j)
    {
        // The grid is asked for the position, so the same indices still hit the same node after X
        // Scale has changed the cell width.
        const GLPoint p = Dlg().m_Grid.NodePosition(i, j);
        Mouse(e, p.x, p.y);
    }
    // One whole drag: the press fixes the start node, the move sets the current node and with it
    // m_bLegal, and the release ends the drag. Either end of a line may come first.
    void DrawLine(int i0, int j0, int i1, int j1)
    {
        MouseAtNode(ViewMouse::LButtonDown, i0, j0);
        MouseAtNode(ViewMouse::MouseMove, i1, j1);
        MouseAtNode(ViewMouse::LButtonUp, i1, j1);
    }

    // Declared first and so destroyed last, after the dialog held in module and after the host.
    platform::testing::SandboxHome home;
    tessarin::testing::RecordingModuleHost host;
    tessarin::ModuleHost* previous = nullptr;
    tessarin::ModuleInstance module;
};

TEST_F(CelticDlgTest, OpeningGivesASixBySixRoundTubeKnot)
{
    for (BYTE metric : {1, 0}) {
        SCOPED_TRACE(static_cast<int>(metric));
        g_bMetric = metric;
        CCelticDlg& d = Open();
        EXPECT_EQ(d.m_Grid.m_Columns, 6);
        EXPECT_EQ(d.m_Grid.m_Rows, 6);
        EXPECT_EQ(d.m_Grid.m_Circular, 0);
        EXPECT_EQ(d.Control(1247).text, CString("6"));
        EXPECT_EQ(d.Control(1092).text, CString("6"));
        EXPECT_EQ(d.Control(1089).text, CString("10"));
        EXPECT_EQ(d.Control(1291).check, 1);
        EXPECT_EQ(d.Control(1296).check, 1);
        EXPECT_DOUBLE_EQ(d.m_ZScale.GetPos(), 50);
        EXPECT_DOUBLE_EQ(d.m_XScale.GetPos(), 100);
        EXPECT_DOUBLE_EQ(d.m_Mod1.GetPos(), 80);
        EXPECT_DOUBLE_EQ(d.m_TubeWidth, 5.0);
        // Half of 6 cells of 10, measured from the centre of the grid.
        EXPECT_EQ(host.boxMax.x, 30.0);
        EXPECT_EQ(host.boxMin.z, -30.0);
        EXPECT_GT(StrandPoints(), 0);
        EXPECT_EQ(d.m_pObject->m_Vertices.GetSize(), 0) << "the mesh is built from the loop";
        RunLoop();
        // Each strand point carries a ring of 32 vertices. Strands are closed, so every ring is
        // joined to a following one by 32 quads, which is 64 triangles of 3 indices. A strand of
        // 240 points thus has 7680 vertices and 46080 indices.
        EXPECT_EQ(d.m_pObject->m_Vertices.GetSize(), 32 * StrandPoints());
        EXPECT_EQ(d.m_pObject->m_Indices.GetSize(), 3 * 64 * StrandPoints());
        EXPECT_EQ(host.progress.back(), std::make_pair(0, -1));
    }
    // The stored radius of the unit in force.
    WriteProfileString("Settings", "CelticWidthM", "25.0000");
    WriteProfileString("Settings", "CelticWidth", "1.5000");
    g_bMetric = 1;
    // The stored value is read while the dialog loads, so each unit needs an Open of its own after
    // g_bMetric is set.
    EXPECT_EQ(Open().Control(1089).text, CString("25"));
    g_bMetric = 0;
    EXPECT_EQ(Open().Control(1089).text, CString("1.5"));
}

TEST_F(CelticDlgTest, InitializeMakesTheGridEvenAndTwoToAHundred)
{
    CCelticDlg& d = Open();
    struct Case {
        const char *x, *y;
        int columns, rows;
    };
    // Odd counts go up to the next even one (7 to 8, 3 to 4), and the result stays within 2 and
    // 100, so 150 becomes 100 while 0 and -3 become 2.
    for (const Case& c : {Case{"7", "1", 8, 2}, Case{"150", "150", 100, 100}, Case{"0", "-3", 2, 2},
                          Case{"3", "100", 4, 100}}) {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
        d.UserSetText(1247, c.x);
        d.UserSetText(1092, c.y);
        d.UserClick(1279);
        EXPECT_EQ(d.m_Grid.m_Columns, c.columns);
        EXPECT_EQ(d.m_Grid.m_Rows, c.rows);
        EXPECT_EQ(d.m_Grid.CellCount(), c.columns * c.rows);
        // The corrected counts are written back, so the boxes show the grid that was really built.
        EXPECT_EQ(d.Control(1247).text, CString(std::to_string(c.columns).c_str()));
        EXPECT_EQ(d.Control(1092).text, CString(std::to_string(c.rows).c_str()));
    }
}

TEST_F(CelticDlgTest, PressesPickNodesWithAnEvenIndexSumInBothGrids)
{
    CCelticDlg& d = Open();
    struct Case {
        double x, y;
        bool taken;
        int i, j;
    };
    // Nodes (i, j) of the 6 x 6 grid lie at (10 i - 30, 10 j - 30).
    const Case rect[] = {
        {-10, -10, true, 2, 2}, {-8, -11, true, 2, 2}, {-1, -10, true, 4, 2}, {30, -10, true, 0, 2},
        {28, 9, true, 0, 4},    {-45, 0, false, 0, 0}, {0, 45, false, 0, 0},  {30, 0, false, 0, 0},
    };
    // The press at (-1, -10) is nearest to node (3, 2), whose sum is odd, so it goes on to (4, 2).
    // Column 6 is reported as column 0: x = 30 gives i = 6 and comes back as 0. At (30, 0) the
    // node (6, 3) is odd and the next column would lie outside, so nothing is taken, as with the
    // points beyond the border.
    for (const Case& c : rect) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Cleared by hand so that a refused press is seen to leave it false, whatever the case
        // before did.
        d.m_Drag.dragging = false;
        Mouse(ViewMouse::LButtonDown, c.x, c.y);
        EXPECT_EQ(d.m_Drag.dragging, c.taken);
        if (!c.taken) continue;
        EXPECT_EQ(d.m_Drag.startI, c.i);
        EXPECT_EQ(d.m_Drag.startJ, c.j);
        EXPECT_EQ(d.m_Drag.startParity, d.m_Grid.Tile(c.i, c.j).m_Parity);
        // Released where it was pressed, the line has no length, which the grid does not accept as
        // a wall line.
        Mouse(ViewMouse::LButtonUp, c.x, c.y);
    }
    // A slanted pick ray is followed down to the knot plane.
    d.m_Drag.dragging = false;
    // From (40, 10, 50) the ray falls 50 to z = 0 and moves 50 toward negative x, which lands on
    // (-10, 10), node (2, 4). The event's point (99, 99) is far outside the grid, so a pick taken
    // from it would fail here.
    tessarin::View().pickRayFar = GLPoint(-10 + 50, 10, 50, 0);
    tessarin::View().pickRayDir = GLPoint(-std::sqrt(0.5), 0, -std::sqrt(0.5), 0);
    module.calls.viewMouse(ViewMouse::LButtonDown, GLPoint(99, 99, 0, 0));
    EXPECT_TRUE(d.m_Drag.dragging);
    EXPECT_EQ(d.m_Drag.startI, 2);
    EXPECT_EQ(d.m_Drag.startJ, 4);
    Mouse(ViewMouse::LButtonUp, 0, 0);

    // Polar: 12 sectors clockwise from angle d/2, rings of 10.
    d.UserClick(1083);
    ASSERT_EQ(d.m_Grid.m_Circular, 1);
    // A sixth of the circle, 60 degrees. Node i lies at -(i - 0.5) * step: node 1 at -30 degrees,
    // node 2 at -90, and node 6 at -330, which is the direction of node 0.
    const double step = 6.2831853076 / 6;
    auto polar = [step](int i, double r) {
        const double a = -(i - 0.5) * step;
        return GLPoint(r * std::cos(a), r * std::sin(a), 0, 0);
    };
    struct PolarCase {
        GLPoint p;
        bool taken;
        int i, j;
    };
    // Rings are 10 wide, so radius 20 is j = 2. Radius 21 at i = 3 is nearest to the odd node (3,
    // 2) and moves on to (4, 2), i = 6 closes the circle and is reported as 0, and radius 75 lies
    // beyond the sixth ring, which ends at 60.
    for (const PolarCase& c :
         {PolarCase{polar(2, 20), true, 2, 2}, PolarCase{polar(3, 21), true, 4, 2},
          PolarCase{polar(6, 40), true, 0, 4}, PolarCase{polar(1, 30), true, 1, 3},
          PolarCase{polar(1, 75), false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        d.m_Drag.dragging = false;
        Mouse(ViewMouse::LButtonDown, c.p.x, c.p.y);
        EXPECT_EQ(d.m_Drag.dragging, c.taken);
        if (!c.taken) continue;
        EXPECT_EQ(d.m_Drag.startI, c.i);
        EXPECT_EQ(d.m_Drag.startJ, c.j);
        Mouse(ViewMouse::LButtonUp, c.p.x, c.p.y);
    }
}

TEST_F(CelticDlgTest, ReleasingALegalLineTogglesTheWallsAndTracesAgain)
{
    CCelticDlg& d = Open();
    RunLoop();
    // Copies taken before any line is drawn; the end of the test must come back to exactly these
    // walls and counts.
    const std::vector<int> border = d.m_Grid.m_Walls;
    const int meshBefore = d.m_pObject->m_Vertices.GetSize();
    const int strandsBefore = d.m_pObject->m_Contours.GetSize();
    const int pointsBefore = StrandPoints();

    MouseAtNode(ViewMouse::LButtonDown, 2, 0);
    // Node (3, 3) has an even sum and can be picked, so it is the slanted line that makes this
    // illegal, not the node.
    MouseAtNode(ViewMouse::MouseMove, 3, 3);
    EXPECT_FALSE(d.m_bLegal) << "not on one grid line";
    MouseAtNode(ViewMouse::MouseMove, 2, 6);
    EXPECT_TRUE(d.m_bLegal);
    EXPECT_EQ(d.m_CurrentJ, 6);
    const int redraws = host.redraws;
    MouseAtNode(ViewMouse::LButtonUp, 2, 6);
    EXPECT_GT(host.redraws, redraws);
    EXPECT_FALSE(d.m_Drag.dragging);
    EXPECT_FALSE(d.m_bLegal);
    // Bit 8 in Walls is a cell's left side, so the line along i = 2 shows on column 2 in all six
    // rows.
    for (int r = 0; r < 6; ++r) EXPECT_TRUE(d.m_Grid.Walls(2, r) & 8) << r;
    EXPECT_EQ(d.m_Grid.Tile(2, 3).m_Left, 1) << "classified again";
    // Traced at once; the mesh follows from the posted command.
    const int points = StrandPoints();
    // Each carrying cell gives 20 points, so 720 means that none of the 36 cells went blank beside
    // the new wall.
    EXPECT_EQ(points, 20 * 36) << "every cell still carries a piece";
    EXPECT_NE(d.m_pObject->m_Contours.GetSize(), strandsBefore) << "the wall splits strands";
    // The old mesh stays as it was until the posted command runs, so strands and mesh disagree for
    // a moment.
    EXPECT_EQ(d.m_pObject->m_Vertices.GetSize(), meshBefore);
    RunLoop();
    EXPECT_EQ(d.m_pObject->m_Vertices.GetSize(), 32 * points);

    // Along the outer border, or a move without a press, nothing changes.
    const std::vector<int> split = d.m_Grid.m_Walls;
    DrawLine(0, 0, 0, 6);
    EXPECT_EQ(d.m_Grid.m_Walls, split);
    // The last drag has ended, so this move and release have no start node to draw from, although
    // (4, 0) to (4, 6) would be a legal line.
    MouseAtNode(ViewMouse::MouseMove, 4, 0);
    MouseAtNode(ViewMouse::LButtonUp, 4, 6);
    EXPECT_EQ(d.m_Grid.m_Walls, split);
    // A line over the wall line takes it away again.
    DrawLine(2, 6, 2, 0);
    // The second line ran from (2, 6) to (2, 0), against the first one, so direction does not
    // matter for taking walls away.
    EXPECT_EQ(d.m_Grid.m_Walls, border);
    EXPECT_EQ(StrandPoints(), pointsBefore);
    EXPECT_EQ(d.m_pObject->m_Contours.GetSize(), strandsBefore);
}

TEST_F(CelticDlgTest, ResetCircularAndXScaleRebuildTheBorderWalls)
{
    CCelticDlg& d = Open();
    const std::vector<int> border = d.m_Grid.m_Walls;
    // Each rebuild below is preceded by a drawn line; without one, walls equal to the border would
    // prove nothing.
    DrawLine(2, 0, 2, 6);
    d.UserClick(1293);
    EXPECT_EQ(d.m_Grid.m_Walls, border) << "Reset Blocks";

    DrawLine(2, 0, 2, 6);
    d.m_XScale.SetPos(200);
    d.UserNotify(1281, CSliderGdiCtrl::kReleased);
    EXPECT_EQ(d.m_Grid.m_Walls, border) << "X Scale %";
    // 200 percent of a cell width of 10. The tiles keep their own copy of the width, so both are
    // checked, and the box grows to half of 6 * 20.
    EXPECT_DOUBLE_EQ(d.m_Grid.m_CellWidth, 20.0);
    EXPECT_DOUBLE_EQ(d.m_Grid.Tile(0).m_CellWidth, 20.0);
    EXPECT_EQ(host.boxMax.x, 60.0);

    DrawLine(2, 0, 2, 6);
    d.UserClick(1083);
    // The polar border: the innermost ring walled both sides, ring 1 inside, the last outside.
    EXPECT_EQ(d.m_Grid.Walls(3, 0), 5);
    // Wall bits are 1 outer, 4 inner, and a shared wall is stored in both its cells: ring 0 has 1
    // + 4 = 5, so ring 1 has 4 for the same wall. The last ring has only its outer one, and the
    // sectors get no side walls as they close round.
    EXPECT_EQ(d.m_Grid.Walls(3, 1), 4);
    EXPECT_EQ(d.m_Grid.Walls(3, 3), 0);
    EXPECT_EQ(d.m_Grid.Walls(2, 5), 1);
    d.UserClick(1083);
    EXPECT_EQ(d.m_Grid.m_Walls, border) << "Circular off";
}

TEST_F(CelticDlgTest, SlidersAndShapesReshapeTheKnotButKeepTheWalls)
{
    CCelticDlg& d = Open();
    RunLoop();
    DrawLine(2, 0, 2, 6);
    RunLoop();
    const std::vector<int> walls = d.m_Grid.m_Walls;
    const int points = StrandPoints();
    struct Case {
        int id;
        int ring;
    };
    // Only the number of corners in a ring changes, 4, 8 or 32, while the strand points stay the
    // same. The round shape comes last, so the steps below start from it.
    for (const Case c : {Case{1290, 4}, Case{1292, 8}, Case{1291, 32}}) {
        d.UserClick(c.id);
        RunLoop();
        EXPECT_EQ(d.m_pObject->m_Vertices.GetSize(), c.ring * points) << c.id;
    }
    EXPECT_EQ(d.m_Grid.m_Walls, walls);

    // Z Scale lifts the crossings, Snake Scale widens the tube.
    d.m_ZScale.SetPos(100);
    d.UserNotify(1280, CSliderGdiCtrl::kReleased);
    // The slider's percentage as a fraction, held by the tiles; a change has to reach them before
    // the strands are traced.
    EXPECT_DOUBLE_EQ(d.m_Grid.Tile(7).m_RaiseFactor, 1.0);
    double top = 0;
    // The strands are read without running the loop, since tracing is done when the slider is
    // released.
    CPolylineList& c = d.m_pObject->m_Contours;
    for (int s = 0; s < c.GetSize(); ++s)
        for (const GLPoint& p : *c.GetPolyline(s)) top = std::max(top, p.z);
    EXPECT_GT(top, 5.0);
    EXPECT_LE(top, 10.0);
    d.m_SnakeScale.SetPos(20);
    d.UserNotify(1282, CSliderGdiCtrl::kReleased);
    // The radius of 10 times 20 percent.
    EXPECT_DOUBLE_EQ(d.m_TubeWidth, 2.0);
    // Dish: the relief sinks toward the centre.
    d.UserClick(1055);
    RunLoop();
    // Starts at 0, so a mesh that lies wholly above the plane leaves it at 0 and fails.
    double lowest = 0;
    for (const GLPoint& v : d.m_pObject->m_Vertices) lowest = std::min(lowest, v.z);
    EXPECT_LT(lowest, -3.0);
    EXPECT_EQ(d.m_Grid.m_Walls, walls);
}

TEST_F(CelticDlgTest, AddToProjectHandsOverTheScaledMeshWithoutStrands)
{
    CCelticDlg& d = Open();
    RunLoop();
    C3DObject* first = d.m_pObject;
    // A copy, because the same record is handed over and its vertices are scaled in place.
    const CArray<GLPoint> mesh = first->m_Vertices;
    ASSERT_GT(mesh.GetSize(), 0);
    tessarin::MechSettings().sceneMax[2] = 7.0;
    // Typed 5 x 5 without "Initialize": s = 5 + 5, the grid stays 6 x 6.
    d.UserSetText(1247, "5");
    d.UserSetText(1092, "5");
    d.UserClick(1180);
    ASSERT_EQ(host.db.m_Objects.GetSize(), 1);
    C3DObject& knot = *host.db.m_Objects[0];
    EXPECT_EQ(&knot, first);
    EXPECT_EQ(knot.m_Name, CString("CelticKnot"));
    EXPECT_EQ(knot.m_Type, 28);
    EXPECT_EQ(knot.m_ImageKind, 27);
    EXPECT_EQ(knot.m_Material, 16);
    EXPECT_EQ(d.m_Grid.m_Columns, 6);
    // About 0.316 for s = 10. The typed boxes give s here, although the mesh itself comes from the
    // 6 x 6 grid.
    const double factor = 10 / (10 * std::sqrt(10.0));
    ASSERT_EQ(knot.m_Vertices.GetSize(), mesh.GetSize());
    // 97 is 3 * 32 + 1, so each sample falls one corner further round the ring as well as further
    // along the strand.
    for (int k = 0; k < mesh.GetSize(); k += 97) {
        EXPECT_NEAR(knot.m_Vertices[k].x, mesh[k].x * factor, 1e-12);
        EXPECT_NEAR(knot.m_Vertices[k].z, mesh[k].z * factor, 1e-12);
    }
    // Above the scene by its own height, on no shaft, not waiting for a place.
    EXPECT_NEAR(knot.m_Position.z, 7.0 + (knot.m_BoundsMax.z - knot.m_BoundsMin.z), 1e-9);
    EXPECT_GT(knot.m_BoundsMax.z - knot.m_BoundsMin.z, 0);
    EXPECT_EQ(host.db.m_pPending, nullptr);
    // The strand entries stay and only their points are gone, so their number can still be
    // compared with the new record's below.
    for (int s = 0; s < knot.m_Contours.GetSize(); ++s)
        EXPECT_EQ(knot.m_Contours.GetPolyline(s)->GetSize(), 0);
    EXPECT_EQ(knot.m_Outline.GetSize(), 0);
    EXPECT_EQ(host.projectTabs, 1);
    EXPECT_EQ(host.propertiesTabs, std::vector<bool>{false});

    // The module goes on with the same knot in a new record.
    ASSERT_NE(d.m_pObject, first);
    RunLoop();
    EXPECT_EQ(d.m_pObject->m_Vertices.GetSize(), mesh.GetSize());
    EXPECT_EQ(d.m_pObject->m_Contours.GetSize(), first->m_Contours.GetSize());

    // Boxes of 1 or less: the built 6 x 6 grid gives the scale (s = 18), not infinity.
    d.UserSetText(1247, "1");
    d.UserSetText(1092, "0");
    d.UserClick(1180);
    ASSERT_EQ(host.db.m_Objects.GetSize(), 2);
    C3DObject& second = *host.db.m_Objects[1];
    EXPECT_EQ(second.m_Name, CString("CelticKnot-1"));
    const double f2 = 10 / (10 * std::sqrt(18.0));
    // Compared with the unscaled copy from the start: the new record begins at full size, and the
    // first factor is not applied twice.
    for (int k = 0; k < mesh.GetSize(); k += 97) {
        ASSERT_TRUE(std::isfinite(second.m_Vertices[k].x));
        EXPECT_NEAR(second.m_Vertices[k].y, mesh[k].y * f2, 1e-12);
    }
    EXPECT_EQ(host.undoSnapshots, 0);
}

TEST_F(CelticDlgTest, LaserGrayscaleAsksTheViewForADepthBitmapInTheProjectFolder)
{
    CCelticDlg& d = Open();
    host.folder = "/data/Knots/";
    d.UserClick(1294);
    d.UserClick(1091);
    EXPECT_EQ(d.m_Invert, 1);
    d.UserClick(1294);
    ASSERT_EQ(host.depthRequests.size(), 2u);
    const std::regex name(R"(/data/Knots/LaserGray\d\d-\d\d\.\d\d\.\d\d\.bmp)");
    // Each request is a pair of file path and invert flag. The host's folder already ends in a
    // slash, and the name must follow it without a second one.
    for (const auto& [path, invert] : host.depthRequests)
        EXPECT_TRUE(std::regex_match(std::string(path.GetString()), name)) << path.GetString();
    // The view's plain map is white on black: the module's plain one is its inverse.
    EXPECT_TRUE(host.depthRequests[0].second);
    EXPECT_FALSE(host.depthRequests[1].second);
    EXPECT_GE(host.defaultViews, 2);
}

TEST_F(CelticDlgTest, AnAddedKnotIsSavedInTheProjectAndReadBack)
{
    g_DataFolder = home.File("TessarinData");
    auto doc = std::make_unique<CTessarinMentriDoc>();
    // Set before Open, so that the knot goes into the document that is saved and not into the
    // host's own database.
    host.database = &doc->m_Database;
    CCelticDlg& d = Open();
    RunLoop();
    d.UserClick(1180);
    ASSERT_EQ(doc->m_Database.m_Objects.GetSize(), 1);
    const C3DObject& knot = *doc->m_Database.m_Objects[0];
    const CString path = platform::JoinPath(g_DataFolder, "Knot/Knot.tth");
    platform::CreateFolders(platform::FolderOf(path));
    ASSERT_TRUE(doc->OnSaveDocument(path));

    CTessarinMentriDoc other;
    ASSERT_TRUE(other.OnOpenDocument(path));
    ASSERT_EQ(other.m_Database.m_Objects.GetSize(), 1);
    const C3DObject& back = *other.m_Database.m_Objects[0];
    EXPECT_EQ(back.m_Name, CString("CelticKnot"));
    EXPECT_EQ(back.m_Type, 28);
    EXPECT_EQ(back.m_ImageKind, 27);
    EXPECT_EQ(back.m_Material, 16);
    EXPECT_DOUBLE_EQ(back.m_Position.z, knot.m_Position.z);
    ASSERT_EQ(back.m_Vertices.GetSize(), knot.m_Vertices.GetSize());
    ASSERT_EQ(back.m_Indices.GetSize(), knot.m_Indices.GetSize());
    // The step of 101 shares no factor with the ring of 32, so the samples reach different
    // corners. The last index is compared as well, to show that the list was read to its end.
    for (int k = 0; k < knot.m_Vertices.GetSize(); k += 101)
        EXPECT_DOUBLE_EQ(back.m_Vertices[k].y, knot.m_Vertices[k].y);
    EXPECT_EQ(back.m_Indices[back.m_Indices.GetSize() - 1],
              knot.m_Indices[knot.m_Indices.GetSize() - 1]);
    // doc dies at the end of this body, before TearDown runs, so the dialog is dropped while its
    // database still exists and the host is pointed back at its own.
    module.dialog.reset();
    host.database = &host.db;
    g_DataFolder.Empty();
}

}  // namespace
