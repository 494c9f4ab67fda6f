// The project tree's own selection: clicks with and without Ctrl and Shift,
// collapsing, keys, drags, the icons that hide bodies, picking from the view
// and the object flags the selection writes.
#include "main/frame/tests/ProjectTreeFixture.h"

namespace {

using treetest::ProjectTree;
using Lines = std::vector<std::string>;

class TreeSelection : public ProjectTree {
protected:
    void SetUp() override
    {
        ProjectTree::SetUp();
        shaft = Add("Shaft", 4, 1);
        wheel = Add("Wheel", 0, 1);
        pinion = Add("Pinion", 0, 1);
        loose = Add("Loose", 1);
        Pane().FillTree(145);
    }
    C3DObject *shaft = nullptr, *wheel = nullptr, *pinion = nullptr, *loose = nullptr;
};

TEST_F(TreeSelection, ClicksSelectWithCtrlTogglingAndShiftSpanningTreeOrder)
{
    CViewTree& t = Tree();
    Click(Find("Wheel"));
    EXPECT_EQ(Selected(), (Lines{"Wheel"}));
    EXPECT_EQ(wheel->m_Selected, 1);
    EXPECT_EQ(host.infoPrimary, wheel);
    EXPECT_EQ(frame->m_wndModulePane.m_pPropObject, wheel);
    // A plain click on the only selected item leaves nothing selected.
    Click(Find("Wheel"));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(wheel->m_Selected, 0);
    EXPECT_EQ(frame->m_wndModulePane.m_pPropObject, nullptr);
    // Ctrl adds and removes; the first two selected are the overlay's objects.
    Click(Find("Pinion"));
    Click(Find("Loose"), MK_CONTROL);
    Click(Find("Shaft"), MK_CONTROL);
    EXPECT_EQ(Selected(), (Lines{"Shaft", "Pinion", "Loose"}));
    EXPECT_EQ(host.infoPrimary, shaft);
    EXPECT_EQ(host.infoSecondary, pinion);
    Click(Find("Pinion"), MK_CONTROL);
    EXPECT_EQ(Selected(), (Lines{"Shaft", "Loose"}));
    EXPECT_EQ(pinion->m_Selected, 0);
    // Shift from the anchor runs in tree order, through a collapsed branch.
    Click(Find("Project Tree"));
    t.Expand(Find("Shaft"), TVE_COLLAPSE);
    Click(Find("Loose"), MK_SHIFT);
    EXPECT_EQ(Selected(), (Lines{"Project Tree", "Shaft", "Wheel", "Pinion", "No Shaft", "Loose"}));
    EXPECT_EQ(t.GetSelectedCount(), 6);
    EXPECT_EQ(pinion->m_Selected, 1);
}

TEST_F(TreeSelection, CollapsingDeselectsTheBranchAndDragsDropThePendingClick)
{
    CViewTree& t = Tree();
    Click(Find("Wheel"));
    Click(Find("Loose"), MK_CONTROL);
    platform::UserTreeMouse(Pane(), kProjectTreeId, WM_LBUTTONDOWN, Find("Shaft"),
                            TVHT_ONITEMBUTTON);
    EXPECT_FALSE(t.GetItemState(Find("Shaft"), TVIS_EXPANDED));
    EXPECT_EQ(Selected(), (Lines{"Loose"}));
    // Pressing on a selected item waits for the release; moving away first
    // keeps the selection as it was.
    const HTREEITEM item = Find("Loose");
    platform::UserTreeMouse(Pane(), kProjectTreeId, WM_LBUTTONDOWN, item, TVHT_ONITEMLABEL, 0,
                            CPoint(10, 10));
    EXPECT_EQ(Selected(), (Lines{"Loose"}));
    platform::UserTreeMouse(Pane(), kProjectTreeId, WM_MOUSEMOVE, item, TVHT_ONITEMLABEL, 0,
                            CPoint(10, 10 + CViewTree::kDragDistance + 1));
    platform::UserTreeMouse(Pane(), kProjectTreeId, WM_LBUTTONUP, item, TVHT_ONITEMLABEL, 0,
                            CPoint(10, 20));
    EXPECT_EQ(Selected(), (Lines{"Loose"}));
    // Without the drag the release deselects it.
    Click(item);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(TreeSelection, ArrowAndPageKeysMoveOrSpanTheSelection)
{
    Click(Find("Wheel"));
    const struct {
        UINT vk, keys;
        Lines want;
    } steps[] = {
        {VK_DOWN, 0, {"Pinion"}},
        {VK_DOWN, MK_SHIFT, {"Pinion", "No Shaft"}},
        {VK_DOWN, MK_SHIFT, {"Pinion", "No Shaft", "Loose"}},
        {VK_UP, 0, {"No Shaft"}},
        {VK_PRIOR, MK_SHIFT, {"Project Tree", "Shaft", "Wheel", "Pinion", "No Shaft"}},
        {VK_NEXT, 0, {"Loose"}},
        {VK_UP, MK_SHIFT, {"No Shaft", "Loose"}},
    };
    for (const auto& s : steps) {
        Key(s.vk, s.keys);
        EXPECT_EQ(Selected(), s.want) << s.vk << " " << s.keys;
    }
    EXPECT_EQ(loose->m_Selected, 1);
    EXPECT_EQ(frame->m_wndModulePane.m_pPropObject, nullptr);  // "No Shaft" carries none
}

TEST_F(TreeSelection, IconsHideTheWholeBranchAndFlagsFollowTheTree)
{
    CViewTree& t = Tree();
    Click(Find("Shaft"), 0, TVHT_ONITEMICON);
    for (C3DObject* o : {shaft, wheel, pinion}) EXPECT_EQ(o->m_Hidden, 1) << o->m_Name.GetString();
    EXPECT_EQ(loose->m_Hidden, 0);
    int image = 0, selImage = 0;
    t.GetItemImage(Find("Wheel"), image, selImage);
    EXPECT_EQ(image, 1);
    // The icon click selects nothing; a rebuild keeps the bodies hidden.
    EXPECT_TRUE(Selected().empty());
    Pane().FillTree(147);
    Click(Find("Loose"));
    EXPECT_EQ(wheel->m_Hidden, 1);
    Pane().FillTree(145);
    Click(Find("Shaft"), 0, TVHT_ONITEMICON);
    for (C3DObject* o : {shaft, wheel, pinion}) EXPECT_EQ(o->m_Hidden, 0) << o->m_Name.GetString();
}

TEST_F(TreeSelection, ViewPicksTheNearestObjectAndItsShaftNearTheCentre)
{
    shaft->m_Position = GLPoint(0, 0, 0, 0);
    wheel->m_Position = GLPoint(0, 0, 0, 0);
    wheel->m_ShaftDiameter = 5;
    pinion->m_Position = GLPoint(0, 0, 10, 0);
    pinion->m_ShaftDiameter = 5;
    loose->m_Position = GLPoint(40, 0, 0, 0);
    loose->m_ShaftDiameter = 5;
    Pane().FillTree(145);
    auto& view = tessarin::View();
    view.pickRayDir = GLPoint(0, 0, -1, 0);
    auto pickAt = [&](double x, UINT keys = 0) {
        view.pickRayFar = GLPoint(x, 0, 1000, 0);
        platform::KeysHeld held(keys);
        Tree().PickObjectAt();
    };
    // Within the wheel's shaft diameter: the shaft's item.
    pickAt(1);
    EXPECT_EQ(Selected(), (Lines{"Shaft"}));
    EXPECT_EQ(frame->m_wndModulePane.m_pPropObject, shaft);
    // Outside it: the gear itself; Ctrl keeps what was picked before.
    pickAt(38, MK_CONTROL);
    EXPECT_EQ(Selected(), (Lines{"Shaft", "Loose"}));
    pickAt(38, MK_CONTROL);
    EXPECT_EQ(Selected(), (Lines{"Shaft"}));
    pickAt(30);
    EXPECT_EQ(Selected(), (Lines{"Loose"}));
    EXPECT_EQ(loose->m_Selected, 1);
    // Placing: the hover highlight names the nearest object; one selected
    // item becomes the placement target.
    view.mode = 1;
    view.pickRayFar = GLPoint(33, 0, 1000, 0);
    Tree().HighlightNearestObject();
    EXPECT_EQ(hint, "Loose");
    EXPECT_EQ(loose->m_Selected, 1);
    EXPECT_EQ(wheel->m_Selected, 0);
    Click(Find("Pinion"));
    EXPECT_EQ(Db().m_pPlaceTarget, pinion);
}

TEST_F(TreeSelection, StartingAPlacementDropsTheTreesSelection)
{
    Click(Find("Wheel"));
    Click(Find("Loose"), MK_CONTROL);
    ASSERT_EQ(Selected(), (Lines{"Wheel", "Loose"}));
    Db().StartPlaceObject(new C3DObject);
    EXPECT_EQ(Selected(), Lines{});
    EXPECT_EQ(tessarin::View().mode, 1);
}

TEST_F(TreeSelection, SelectionChangesReachAnOpenOutputModuleOnly)
{
    frame->m_wndModulePane.OpenModule(20);
    ASSERT_EQ(frame->m_wndModulePane.OpenModuleType(), 20);
    // The module's window gets 1026 when the output flag is set, not otherwise.
    int ran[2] = {};
    for (bool output : {false, true}) {
        host.outputShown = output;
        platform::Manual().RunPending();
        Click(Find("Wheel"));
        ran[output] = platform::Manual().RunPending();
    }
    EXPECT_EQ(ran[1] - ran[0], 1);
}

TEST_F(TreeSelection, CustomDrawColoursEmptyMeshesCompanionOutlinesAndTheSelection)
{
    pinion->m_Vertices.SetSize(0);
    loose->m_Received = 1;
    Click(Find("Wheel"));
    CViewTree& t = Tree();
    auto draw = [&](const char* text) {
        NMTVCUSTOMDRAW cd;
        cd.nmcd.hdr.code = NM_CUSTOMDRAW;
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(Find(text));
        Pane().NotifyParent(kProjectTreeId, cd.nmcd.hdr);
        return std::pair(cd.clrText, cd.clrTextBk);
    };
    const auto none = platform::kDefaultColour;
    const struct {
        const char* text;
        COLORREF fore, back;
    } rows[] = {
        {"Pinion", GetSysColor(COLOR_HIGHLIGHTTEXT), RGB(255, 0, 0)},
        {"Loose", GetSysColor(COLOR_HIGHLIGHT), none},
        {"Wheel", GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)},
        {"Shaft", none, none},
    };
    for (const auto& r : rows) EXPECT_EQ(draw(r.text), std::pair(r.fore, r.back)) << r.text;
    (void)t;
}

}  // namespace
