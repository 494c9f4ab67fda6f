#include <cmath>

#include "main/cam/tests/WorkBenchFixture.h"

namespace {

using benchtest::S;
using benchtest::WorkBenchTest;

TEST_F(WorkBenchTest, FiveOriginsSetOffsetCornerAndViewBox)
{
    S().benchX = 400;
    S().benchY = 300;
    struct Row {
        int origin;
        double ox, oy, cx, cy;
    };
    const Row rows[] = {{0, 0, 0, -200, -150},  {1, 200, 150, -400, -300}, {2, -200, 150, 0, -300},
                        {3, -200, -150, 0, 0}, {4, 200, -150, -400, 0}};
    for (const Row& r : rows) {
        S().origin = r.origin;
        bench.ShowBench(false);
        EXPECT_EQ(bench.m_OriginOffset, GLPoint(r.ox, r.oy, 0, 0)) << r.origin;
        EXPECT_EQ(bench.m_BenchCorner, GLPoint(r.cx, r.cy, 0, 0)) << r.origin;
        // The view box always spans the bench.
        EXPECT_EQ(bench.m_ViewMin, GLPoint(r.cx, r.cy, -10, 0)) << r.origin;
        EXPECT_EQ(bench.m_ViewMax, GLPoint(r.cx + 400, r.cy + 300, 10, 0)) << r.origin;
    }
    // Any other value leaves the corner as it was.
    S().origin = 7;
    bench.ShowBench(true);
    EXPECT_EQ(bench.m_BenchCorner, GLPoint(-400, 0, 0, 0));
    EXPECT_TRUE(bench.m_bGridRebuild);
}

TEST_F(WorkBenchTest, ItemsLandFromTheCornerSideBySideAndRowByRow)
{
    // 100 mm plates with 12.5 mm clearance: extents 125 wide, three to a row.
    for (const char* n : {"A", "B", "C", "D"}) bench.AddObject(*Plate(n));
    ASSERT_EQ(bench.m_Items.GetSize(), 4);
    auto lowerLeft = [&](const char* name) {
        return Item(bench.FindItemByName(name)).m_ExtentsMin;
    };
    EXPECT_EQ(lowerLeft("A"), GLPoint(0, 0, -1, 0));
    EXPECT_EQ(lowerLeft("B"), GLPoint(125, 0, -1, 0));
    EXPECT_EQ(lowerLeft("C"), GLPoint(250, 0, -1, 0));
    // A full row: up by a fifth of 62.5 at a time until D clears A.
    EXPECT_EQ(lowerLeft("D"), GLPoint(0, 125, -1, 0));
    EXPECT_EQ(bench.m_CurrentItem, bench.FindItemByName("D"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(WorkBenchTest, ItemsWithNothingBelowTheirPositionStillFindARow)
{
    // Drawn from its own origin with no clearance: the distance from the
    // position down to the extents is 0, which gave no row step.
    S().clamp = 0;
    for (const char* n : {"A", "B", "C", "D"}) {
        C3DObject* o = Plate(n);
        o->m_BoundsMin = GLPoint(0, 0, 0, 0);
        o->m_BoundsMax = GLPoint(100, 100, 0, 0);
        bench.AddObject(*o);
    }
    ASSERT_EQ(bench.m_Items.GetSize(), 4);
    EXPECT_EQ(Item(bench.FindItemByName("C")).m_ExtentsMin, GLPoint(200, 0, 0, 0));
    EXPECT_EQ(Item(bench.FindItemByName("D")).m_ExtentsMin, GLPoint(0, 100, 0, 0));
}

TEST_F(WorkBenchTest, ObjectsThatCannotBeMilledAreRefused)
{
    struct Row {
        int type, style, subType;
        bool taken;
    };
    const Row rows[] = {{4, 0, 0, false},  {0, 1, 0, false},  {0, 2, 0, false},
                        {16, 0, 10, false}, {16, 0, 20, false}, {16, 0, 0, true},
                        {0, 4, 0, true},    {28, 0, 0, true}};
    for (const Row& r : rows) {
        bench.Clear();
        camtest::Reported().clear();
        C3DObject* o = Plate("X");
        o->m_Type = r.type;
        o->m_GearStyle = r.style;
        o->m_SubType = r.subType;
        bench.AddObject(*o);
        EXPECT_EQ(bench.m_Items.GetSize(), r.taken ? 1 : 0) << r.type << "/" << r.style;
        EXPECT_EQ(Said("Object(s) ignored as non-cnc objects"), !r.taken) << r.type;
    }
}

TEST_F(WorkBenchTest, MouseSelectsTogglesHandlesRotatesDragsAndBands)
{
    bench.AddObject(*Plate("A"));
    bench.AddObject(*Plate("B"));
    CBenchItem& a = Item(bench.FindItemByName("A"));
    CBenchItem& b = Item(bench.FindItemByName("B"));
    const GLPoint pa = a.m_Position, pb = b.m_Position;

    // A plain click selects and starts a drag; a second click shows the handles.
    bench.OnViewLButtonDown(pa, false);
    EXPECT_TRUE(a.m_bSelected && bench.m_bDragging && !a.m_bShowHandles);
    bench.OnViewLButtonUp(pa);
    bench.OnViewLButtonDown(pa, false);
    bench.OnViewLButtonUp(pa);
    EXPECT_TRUE(a.m_bShowHandles);

    // Over the upper-right handle (5 units out) the cursor turns; dragging it
    // turns the item about its position and saves an undo file first.
    const GLPoint handle = pa + GLPoint(67.5, 67.5, 0, 0);
    bench.OnViewMouseMove(handle);
    EXPECT_EQ(S().rotateCursor, 1);
    bench.OnViewLButtonDown(handle, false);
    EXPECT_TRUE(bench.m_bRotating);
    bench.OnViewMouseMove(pa + GLPoint(-67.5, 67.5, 0, 0));
    EXPECT_NEAR(a.m_Angle, 3.14159265358979 / 2, 1e-12);
    EXPECT_EQ(bench.m_UndoIndex, 1);
    bench.OnViewLButtonUp(pa);
    EXPECT_FALSE(bench.m_bRotating);

    // A drag moves every selected item in x and y and hides the handles.
    bench.OnViewLButtonDown(pa, true);
    bench.OnViewLButtonDown(pb, true);  // Ctrl adds B
    EXPECT_TRUE(a.m_bSelected && b.m_bSelected);
    bench.OnViewMouseMove(pb + GLPoint(10, 5, 3, 0));
    EXPECT_EQ(a.m_Position, pa + GLPoint(10, 5, 0, 0));
    EXPECT_EQ(b.m_Position, pb + GLPoint(10, 5, 0, 0));
    EXPECT_FALSE(a.m_bShowHandles);
    EXPECT_EQ(S().viewDrags, 1);
    bench.OnViewLButtonUp(pb);

    // Ctrl on empty space drops the current item and profiles, keeps the selection.
    a.m_SelectedProfile = 102;
    bench.OnViewLButtonDown(GLPoint(390, 390, 0, 0), true);
    EXPECT_EQ(bench.m_CurrentItem, -1);
    EXPECT_EQ(a.m_SelectedProfile, -1);
    EXPECT_TRUE(a.m_bSelected && b.m_bSelected);
    EXPECT_FALSE(bench.m_bRubberBand);

    // A plain click there deselects all and bands: only items strictly inside.
    bench.OnViewLButtonDown(GLPoint(-1, -1, 0, 0), false);
    EXPECT_TRUE(bench.m_bRubberBand);
    EXPECT_FALSE(a.m_bSelected || b.m_bSelected);
    bench.OnViewMouseMove(GLPoint(a.m_ExtentsMax.x + 1, a.m_ExtentsMax.y + 1, 0, 0));
    bench.OnViewLButtonUp(GLPoint(0, 0, 0, 0));
    EXPECT_FALSE(bench.m_bRubberBand);
    EXPECT_TRUE(a.m_bSelected);
    EXPECT_FALSE(b.m_bSelected);

    // While the simulation runs presses start nothing.
    bench.m_bSimRunning = true;
    bench.OnViewLButtonDown(pb, false);
    EXPECT_FALSE(bench.m_bDragging || bench.m_bRubberBand);
    bench.m_bSimRunning = false;
}

TEST_F(WorkBenchTest, EscapeStopsTheSimulationAndDeleteRemovesTheSelection)
{
    int escapes = 0;
    static int* s_escapes = nullptr;
    s_escapes = &escapes;
    tessarin::GetBenchServices().EscapeView = [] { ++*s_escapes; };
    bench.AddObject(*Plate("A"));
    bench.AddObject(*Plate("B"));
    bench.AddObject(*Plate("C"));
    bench.m_bSimRunning = true;
    EXPECT_EQ(bench.PreTranslateKey(CWorkBench::kEscape), 1);
    EXPECT_EQ(escapes, 1);
    EXPECT_FALSE(bench.m_bSimRunning);

    Item(0).m_bSelected = Item(2).m_bSelected = true;
    S().propertyFocus = true;  // the key belongs to the property edit
    bench.PreTranslateKey(CWorkBench::kDelete);
    EXPECT_TRUE(prompts.Messages().empty());
    S().propertyFocus = false;
    prompts.Answer(IDNO);
    bench.PreTranslateKey(CWorkBench::kDelete);
    EXPECT_EQ(bench.m_Items.GetSize(), 3);
    prompts.Answer(IDYES);
    bench.PreTranslateKey(CWorkBench::kDelete);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(bench.m_CurrentItem, -1);
    EXPECT_TRUE(Said("2 Objects removed from workbench"));
    prompts.Answer(IDYES);
    Item(0).m_bSelected = false;
    bench.PreTranslateKey(CWorkBench::kDelete);
    EXPECT_TRUE(Said("0 Objects removed from workbench"));
    EXPECT_EQ(Asked(), std::vector<std::string>(3, "Remove Selected Items from Bench?"));

    // Outside the milling modes Delete is not the bench's.
    tessarin::GetBenchServices().InMillingMode = [] { return false; };
    Item(0).m_bSelected = true;
    bench.PreTranslateKey(CWorkBench::kDelete);
    EXPECT_EQ(bench.m_Items.GetSize(), 1);
}

TEST_F(WorkBenchTest, ZoomBoxesAndModes)
{
    bench.ZoomToAll();  // an empty bench frames the envelope
    EXPECT_EQ(bench.m_ZoomMode, 1);
    EXPECT_EQ(bench.m_ViewMin, GLPoint(0, 0, 0, 0));
    EXPECT_EQ(bench.m_ViewMax, GLPoint(400, 400, 0, 0));
    bench.AddObject(*Plate("A"));
    bench.AddObject(*Plate("B", GLPoint(), 20));
    CBenchItem& b = Item(bench.FindItemByName("B"));
    bench.ZoomToSelection();  // nothing selected: the envelope again
    EXPECT_EQ(bench.m_ZoomMode, 1);
    b.m_bSelected = true;
    b.m_SelectedProfile = 102;
    bench.ZoomToSelection();
    EXPECT_EQ(bench.m_ZoomMode, 2);
    EXPECT_EQ(bench.m_ViewMin, GLPoint(b.m_ExtentsMin.x, b.m_ExtentsMin.y, 0, 0));
    EXPECT_EQ(bench.m_ViewMax, GLPoint(b.m_ExtentsMax.x, b.m_ExtentsMax.y, 0, 0));
    EXPECT_EQ(b.m_SelectedProfile, 102);
    bench.ZoomToAll();
    EXPECT_EQ(bench.m_ZoomMode, 0);
    EXPECT_EQ(bench.m_ViewMin, GLPoint(0, 0, 0, 0));
    EXPECT_EQ(bench.m_ViewMax, GLPoint(125 + 65, 125, 0, 0));
    EXPECT_EQ(b.m_SelectedProfile, -1);
    const int pans = S().pans, resets = S().resets;
    bench.ZoomToEnvelope();
    EXPECT_EQ(S().pans, pans + 1);
    EXPECT_EQ(S().resets, resets + 1);
}

TEST_F(WorkBenchTest, EnableFlagsFollowTheCurrentObjectsKind)
{
    struct Row {
        int type, style, subType;
        bool profile;
        bool inside, outside, engrave, autoCut, centre;
    };
    const Row rows[] = {
        {0, 0, 0, true, true, true, false, true, true},      // gear with a profile
        {0, 0, 0, false, false, false, false, true, false},  // gear, no profile
        {0, 4, 0, true, false, false, true, false, false},   // bevel: engrave only
        {28, 0, 0, true, false, false, true, false, false},  // image
        {16, 0, 5, true, true, true, false, true, true},
        {16, 0, 0, true, true, true, false, false, true},  // no Auto Cut
        {13, 0, 0, false, false, false, false, true, false},
    };
    for (const Row& r : rows) {
        bench.Clear();
        C3DObject* o = Plate("X");
        o->m_Type = r.type;
        o->m_GearStyle = r.style;
        o->m_SubType = r.subType;
        bench.AddObject(*o);
        Item(0).m_bSelected = true;
        Item(0).m_SelectedProfile = r.profile ? 102 : -1;
        bench.UpdateFlags();
        const bool got[6] = {bench.m_bAllowInside,  bench.m_bAllowOutside,
                             bench.m_bAllowEngrave, bench.m_bAllowPocket,
                             bench.m_bAllowAutoCut, bench.m_bAllowCenterline};
        const bool want[6] = {r.inside, r.outside, r.engrave, false, r.autoCut, r.centre};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(got[k], want[k]) << r.type << "/" << r.style << " " << k;
        EXPECT_EQ(bench.m_SelectedCount, 1);
        EXPECT_EQ(S().info, &Item(0));
    }
}

}  // namespace
