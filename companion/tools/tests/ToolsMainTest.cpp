// The tool palette headless, by control id: the tool mode, element kind and
// checked look each button gives after one and two presses, the commands'
// conditions and messages, and the transparency slider both ways.
#include <gtest/gtest.h>

#include "companion/document/CadGroup.h"
#include "companion/tools/ToolsMain.h"
#include "companion/view/tests/ViewFixture.h"
#include "platform/ui/ControlState.h"

namespace {

// Presses the palette's buttons by control id and checks the tool mode, the element under
// construction, the view's values and the checked looks. Functions put into GetPlumoDialogs()
// stand in for the dialogs: they see the values offered, write new ones and return whether to
// accept. The looks follow the update rules, so tests run those between a press and a check. The
// view's selection flags are written directly and are separate from the selection mark on a
// contour, so a test must set whichever its command reads.
class Palette : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The cache is global and outlives a palette, so states left by the previous test are
        // cleared before new buttons are created.
        std::fill(std::begin(g_ToolsCheckCache), std::end(g_ToolsCheckCache), false);
        ASSERT_TRUE(palette.Create(CToolsMain::Template()));
        ASSERT_EQ(CToolsMain::Current(), &palette);
    }
    void TearDown() override
    {
        // The palette goes first, while the view and document of the base fixture still exist.
        palette.DestroyWindow();
        ViewFixture::TearDown();
    }
    void Press(int id) { palette.UserClick(id); }
    int Checked(int id) { return palette.Button(id)->GetCheck(); }
    int Mode() const { return doc->m_ToolMode; }
    VCadObject& Scratch() { return *doc->m_pToolObject; }
    // This marks the contour itself but leaves the flags in view->drawState alone; a command that
    // tests a flag still sees nothing selected.
    VCadContour* AddSelected(VCadObject* e)
    {
        auto* c = new VCadContour;
        c->AddObject(e, false, false);
        doc->m_Drawing.AddContour(c, false);
        c->selection = 1;
        return c;
    }
    VCadGroup* AddGroup(bool mesh)
    {
        auto* g = new VCadGroup;
        // A solidMode of 2 is what makes the group count as a mesh.
        if (mesh) g->solid.solidMode = 2;
        auto* e = new VCadObject;
        e->SetLine(GLPoint(0, 0), GLPoint(1, 1));
        VCadContour* c = AddSelected(e);
        // Contour and group must refer to each other, and the drawing must list the group as well.
        c->groups.push_back(g);
        g->contours.push_back(c);
        doc->m_Drawing.m_Groups.push_back(g);
        return g;
    }

    CToolsMain palette;
};

TEST_F(Palette, EveryDrawingToolSetsItsModeAndElementAndASecondPressLeavesIt)
{
    GetPlumoDialogs().FilletRadius = [](double& r) {
        r = 2.5;
        return true;
    };
    GetPlumoDialogs().Spiral = [](SpiralValues& v) {
        EXPECT_EQ(v.attenuation, 0.0);
        v.ratio = 1.5;
        v.initialRadius = 2.0;
        v.attenuation = 0.25;
        return false;  // copied whatever the dialog answers
    };
    struct Tool {
        int id, mode, kind;
    };
    const Tool tools[] = {
        {1000, 1, VCadObject::line},         {1001, 5, VCadObject::arcKind},
        {360, 2, VCadObject::bezier},        {1002, 4, VCadObject::refPoint},
        {1004, 6, VCadObject::circleCentre}, {1007, 7, VCadObject::circle3Point},
        {1010, 8, VCadObject::boxKind},      {1016, 9, VCadObject::ruler},
        {1023, 10, VCadObject::spiral},      {1009, 11, VCadObject::vine},
        {359, 3, VCadObject::none},          {381, 13, VCadObject::none},
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.id);
        // A polyline is none of the kinds expected below, so a button that leaves the element
        // untouched is noticed, even where none is expected.
        Scratch().Reset(VCadObject::polyline);
        Press(t.id);
        EXPECT_EQ(Mode(), t.mode);
        EXPECT_EQ(Scratch().kind, t.kind);
        palette.RunUpdateRules();
        EXPECT_EQ(Checked(t.id), 1);
        Press(t.id);
        EXPECT_EQ(Mode(), 0);
        // The press changes the mode; the rules then bring the button's look into line with it.
        palette.RunUpdateRules();
        EXPECT_EQ(Checked(t.id), 0);
    }
    // The values entered for fillet and spiral outlast the tools, which have all been left by now.
    EXPECT_EQ(view->filletRadius, 2.5);
    EXPECT_EQ(doc->m_Drawing.m_SpiralRatio, 1.5);
    EXPECT_EQ(doc->m_Drawing.m_SpiralInitial, 2.0);
    EXPECT_EQ(doc->m_Drawing.m_SpiralDamping, 0.25);
}

TEST_F(Palette, AnotherToolKeepsABezierOfFourPointsDropsShorterOnesAndBezierDropsOthers)
{
    struct Case {
        const char* what;
        int firstTool, points, nextTool;
        int wantContours;
    };
    // A cubic Bezier needs four control points, so three make no curve to keep.
    for (const Case& c : {Case{"Bezier of 4, then arcs", 360, 4, 1001, 1},
                          Case{"Bezier of 3, then arcs", 360, 3, 1001, 0},
                          Case{"a line begun, then Bezier", 1000, 1, 360, 0}}) {
        SCOPED_TRACE(c.what);
        // Contours from earlier cases stay in the drawing, so only the increase is compared: the
        // first case leaves one, and the second must add none to it.
        const int before = doc->m_Drawing.GetContourCount();
        Press(c.firstTool);
        // The points zigzag through (0, 0), (10, 5), (20, 0) and (30, 5), so no two coincide.
        for (int i = 0; i < c.points; ++i) Scratch().AddPoint(GLPoint(i * 10.0, i % 2 * 5.0));
        Press(c.nextTool);
        EXPECT_EQ(doc->m_Drawing.GetContourCount() - before, c.wantContours);
        // The element is emptied whether its curve was kept or dropped, so the next tool starts
        // without points.
        EXPECT_EQ(Scratch().GetPointCount(), 0);
        Press(c.nextTool);  // left again
        EXPECT_EQ(Mode(), 0);
    }
}

TEST_F(Palette, ThreePointCircleOnOneSelectedCircleModifiesItInstead)
{
    auto* circle = new VCadObject;
    circle->SetCircle(GLPoint(0, 0), 3.0);
    AddSelected(circle);
    int asked = 0;
    // The dialog is offered the circle's present values, hence the radius of 3, and what it writes
    // back is applied to the same circle.
    GetPlumoDialogs().ModifyCircle = [&](CircleValues& v) {
        ++asked;
        EXPECT_EQ(v.radius, 3.0);
        v.radius = 5.0;
        v.centreX = 10.0;
        v.centreY = 20.0;
        return true;
    };
    Press(1007);
    EXPECT_EQ(asked, 1);
    // The press was used up by the change to the circle, so the three-point tool must not start as
    // well.
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(Checked(1007), 0);
    // A circle stores start, centre and end, with start and end both one radius to the right of
    // the centre: 10 + 5 = 15, at y = 20.
    const GLPoint want[] = {GLPoint(15, 20), GLPoint(10, 20), GLPoint(15, 20)};
    ASSERT_EQ(circle->GetPointCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(circle->GetPoint(i).x, want[i].x);
        EXPECT_DOUBLE_EQ(circle->GetPoint(i).y, want[i].y);
    }
    EXPECT_EQ(circle->arc.radius, 5.0);
    EXPECT_DOUBLE_EQ(circle->arc.centre.x, 10.0);
}

TEST_F(Palette, AFilletRadiusOfZeroBecomesOneMillimetreOrATenthInchAndCancelChangesNothing)
{
    // The unit setting is global; it is put back after the loop so that later tests see the value
    // they expect.
    const bool metric = g_bPlumoMetric;
    for (bool mm : {true, false}) {
        g_bPlumoMetric = mm;
        GetPlumoDialogs().FilletRadius = [](double& r) {
            r = 0.0;
            return true;
        };
        Press(381);
        EXPECT_EQ(Mode(), 13);
        EXPECT_EQ(view->filletRadius, mm ? 1.0 : 0.1);
        // The second press leaves the tool, so the next round's press enters it again and asks for
        // a radius.
        Press(381);
    }
    g_bPlumoMetric = metric;
    // With no dialog function installed the press counts as cancelled: no tool starts and the
    // radius of 4 stays.
    GetPlumoDialogs().FilletRadius = nullptr;
    view->filletRadius = 4.0;
    Press(381);
    EXPECT_EQ(Mode(), 0);
    EXPECT_EQ(view->filletRadius, 4.0);
}

TEST_F(Palette, CheckedLooksFollowTheSelectionFlags)
{
    ViewDrawState& f = view->drawState;
    struct Flags {
        bool contours, groups, photo, stl;
        std::vector<int> checked;
    };
    // Checked ids are collected in this order and compared as vectors, so each expected list must
    // keep the same order.
    const std::vector<int> watched = {361, 362, 363, 364, 365, 366, 368, 369, 370, 371, 372,
                                      373, 374, 375, 376, 377, 378, 379, 380, 382, 1027};
    // Some looks depend on more than one flag: 370 is checked for a plain group but not for a mesh
    // group, and 371 and 380 appear only in the case with a photo group. 1027 is checked whatever
    // the flags are.
    const Flags cases[] = {
        {false, false, false, false, {1027}},
        {true, false, false, false, {361, 362, 363, 364, 365, 366, 368, 377, 378, 382, 1027}},
        {false, true, false, false, {369, 370, 375, 376, 379, 1027}},
        {true,
         true,
         true,
         false,
         {361, 362, 363, 364, 365, 366, 368, 370, 371, 375, 376, 377, 378, 379, 380, 382, 1027}},
        {false, true, false, true, {369, 372, 373, 374, 375, 376, 379, 1027}},
    };
    for (const Flags& c : cases) {
        // All four flags are written for every case, so nothing carries over from the one before.
        f.anyContourSelected = c.contours;
        f.anyGroupSelected = c.groups;
        f.photoGroupSelected = c.photo;
        f.stlGroupSelected = c.stl;
        palette.RunUpdateRules();
        std::vector<int> checked;
        for (int id : watched)
            if (Checked(id)) checked.push_back(id);
        EXPECT_EQ(checked, c.checked);
    }
    // Pressed, the wizard's button is unchecked until the rules run again.
    Press(1027);
    EXPECT_EQ(Checked(1027), 0);
    palette.RunUpdateRules();
    EXPECT_EQ(Checked(1027), 1);
    // The rules also run on every fifth dialog-code query.
    Press(1027);
    // The count restarts whenever the rules run, as they did just above, so four queries change
    // nothing and the fifth runs them.
    for (int i = 0; i < 4; ++i) palette.SendMessage(WM_GETDLGCODE);
    EXPECT_EQ(Checked(1027), 0);
    palette.SendMessage(WM_GETDLGCODE);
    EXPECT_EQ(Checked(1027), 1);
}

TEST_F(Palette, BooleansNeedTwoAndSelectionCommandsTheirFlag)
{
    struct Case {
        int id;
        const char* message;
    };
    for (const Case& c :
         {Case{377, "Less than 2 contours selected."}, Case{378, "Less than 2 contours selected."},
          Case{375, "Less than 2 groups selected."}, Case{376, "Less than 2 groups selected."}}) {
        // Clearing first ensures that the text read below comes from this press and not from the
        // previous case.
        prompts.Clear();
        Press(c.id);
        EXPECT_EQ(prompts.LastText(), CString(c.message)) << c.id;
    }
    // Without a contour flagged the mirror command does nothing.
    int mirrors = 0;
    GetPlumoDialogs().Mirror = [&](MirrorValues&) {
        ++mirrors;
        return false;
    };
    auto* e = new VCadObject;
    e->SetLine(GLPoint(0, 0), GLPoint(5, 5));
    AddSelected(e);
    // The line's contour is marked selected, yet the command goes by the view's flag, which is
    // still false.
    Press(361);
    EXPECT_EQ(mirrors, 0);
    view->drawState.anyContourSelected = true;
    // The box must be gone after the command even though the dialog was cancelled.
    view->selectionBoxActive = true;
    Press(361);
    EXPECT_EQ(mirrors, 1);
    EXPECT_FALSE(view->selectionBoxActive);
}

TEST_F(Palette, ConvertToLinesKeepsTheCurveOptionsAndSliceWantsTheFirstGroupAMesh)
{
    view->drawState.anyContourSelected = true;
    // The two options differ, so forcing both to the same value during the conversion and leaving
    // them so would show in one of them.
    view->allowArcs = true;
    view->allowBeziers = false;
    auto* e = new VCadObject;
    e->SetLine(GLPoint(0, 0), GLPoint(5, 5));
    AddSelected(e);
    Press(368);
    EXPECT_TRUE(view->allowArcs);
    EXPECT_FALSE(view->allowBeziers);

    // The line from the first half is deselected so that only the two groups below take part in
    // the slice.
    doc->m_Drawing.ClearSelection(nullptr);
    int slices = 0;
    GetPlumoDialogs().Slicer = [&](VCadGroup*) { ++slices; };
    view->drawState.anyGroupSelected = view->drawState.stlGroupSelected = true;
    // The order matters: the command looks at the first selected group, so a mesh in second place
    // is not enough even with stlGroupSelected set.
    AddGroup(false);
    AddGroup(true);
    Press(374);
    EXPECT_EQ(slices, 0) << "only the second group is a mesh";
}

TEST_F(Palette, ToolTipsAndTheTransparencySliderBothWays)
{
    EXPECT_EQ(palette.ToolTip(1000), CString("Draw Lines."));
    EXPECT_EQ(palette.Button(373)->ToolTipAt(CPoint()), CString("Create Depth Image of STL"));
    EXPECT_TRUE(palette.ToolTip(382).IsEmpty()) << "\"SE\" has none";
    // One entry for each of the 38 buttons except 382, which has no tip.
    EXPECT_EQ(palette.toolTips.size(), 37u);
    EXPECT_EQ(palette.transparencySlider.Caption(), CString("Transparency %"));

    // The user moves the slider: the view fades its solids.
    palette.transparencySlider.SendMessage(WM_KEYDOWN, VK_END);
    // The End key takes the slider to the top of its range, 99, and the view receives it divided
    // by 100.
    EXPECT_DOUBLE_EQ(view->transparency, 0.99);
    // A slicer sets the view's transparency through the seam: the slider follows.
    SetViewTransparency(0.4);
    EXPECT_DOUBLE_EQ(view->transparency, 0.4);
    // The other way the fraction is multiplied by 100, so 0.4 puts the slider at 40.
    EXPECT_DOUBLE_EQ(palette.transparencySlider.GetPos(), 40.0);
}

}  // namespace
