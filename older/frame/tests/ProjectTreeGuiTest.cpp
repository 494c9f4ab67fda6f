// The "Project Graph" tab on a 1366x768 screen: the tree of a project with
// two shafts, four parts (one hidden) and plates drawn over its gradient, a
// part selected by a click on its row, the readout of that gear in the view,
// and the part menu inside the screen.
#include <wx/display.h>

#include <algorithm>

#include "older/app/TreeCtrlDlg.h"
#include "older/engine/AddGears.h"
#include "older/engine/GearBuild.h"
#include "older/engine/PlateSettings.h"
#include "older/frame/ProjectTreeTab.h"
#include "older/frame/tests/ShownWindow.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WxDialogView.h"

namespace {

using tessarina::windowtest::SaveShot;
using tessarina::windowtest::WaitFor;

// Answers in place of the user, so adding a gear runs without a dialog: the shaft diameter is a
// fixed 5 and the create request is accepted with a set name and face width.
struct TreeGuiServices : tessarina::ViewServices {
    void UpdateAllViews() override
    {
        if (tessarina::Hooks().redrawAllViews) tessarina::Hooks().redrawAllViews();
    }
    bool GetShaftDiameter(double& d) override
    {
        d = 5.0;
        return true;
    }
    bool RunCreateDialog(CreateRequest& r) override
    {
        // The test later finds the gear's row by this name, and AddOnShaft gives the same text as
        // the master of its parts.
        r.name = "Wheel";
        r.faceWidth = 2.0;
        return true;
    }
};

class ProjectTreeGui : public tessarina::windowtest::ShownWindow {
protected:
    // SetUp asks for this before InstallSeams. The object is a member of the fixture, so it
    // outlives the services' use, which TearDown ends with SetServices(nullptr).
    tessarina::Services* UsedServices() override { return &treeServices; }
    void InstallSeams() override
    {
        tessarina::InstallProjectTree();
        // The plate settings are global, so values left by an earlier test are cleared here before
        // the frame is made.
        tessarina::Plates() = {};
        ASSERT_TRUE(doc->OnNewDocument());
    }
    void RemoveSeams() override
    {
        platform::ClearPopupScripts();
        tessarina::SetDesignerFactory(0, nullptr);
        tessarina::TreeFrame() = {};
    }
    // Puts a part straight into the mechanism, bypassing placement. The caller must pass the
    // position that belongs to the shaft number, and can still change the returned part before the
    // tree is filled.
    GearSolid* AddOnShaft(const char* name, int shaft, double x, double y)
    {
        auto* p = new GearSolid;
        p->m_name = name;
        p->m_masterName = "Wheel";
        p->m_profile.m_shaftNumber = shaft;
        p->m_position = GLPoint(x, y, 0, 0);
        p->m_shaftDiameter = 5;
        g_Mechanism.m_parts.Add(p);
        return p;
    }

    TreeGuiServices treeServices;
};

TEST_F(ProjectTreeGui, TheTabShowsTheProjectAndAClickSelectsAGearForTheReadout)
{
    GearProfile gear;
    gear.m_thicknessFactor = 0.5;
    gear.m_metric = true;
    gear.m_module = 1;
    ASSERT_EQ(BuildGearProfile(true, &gear, false, 1, 24, 20.0), 0);
    ASSERT_TRUE(AddInvoluteGearToProject(gear));
    ASSERT_EQ(g_Mechanism.m_parts.GetSize(), 1);
    GearSolid* second = new GearSolid;
    // This entry goes into m_shafts, not m_parts, so the wheel stays part 0. Its number 2 and
    // position (20, 0) match the two parts added on it below.
    second->m_kind = 4;
    second->m_name = "Shaft -2";
    second->m_profile.m_shaftNumber = 2;
    second->m_position = GLPoint(20, 0, 0, 0);
    second->m_shaftDiameter = 5;
    second->m_newShaft = true;
    g_Mechanism.m_shafts.Add(second);
    AddOnShaft("Pinion", 2, 20, 0)->m_kind = 1;
    AddOnShaft("Arbor Wheel", 2, 20, 0);
    AddOnShaft("Hidden", 1, 0, 0)->m_visible = false;
    tessarina::PlateSettings& s = tessarina::Plates();
    s.front = s.back = 1;
    s.width = 60, s.height = 40, s.depth = 4, s.materialThickness = 1;
    RebuildPlates(g_Mechanism);
    ASSERT_FALSE(g_Mechanism.m_plates.IsEmpty());
    ASSERT_NE(g_pTreeDlg, nullptr);
    // The parts, shaft and plates were added behind the dialog's back, so the tree is filled only
    // once all of them exist.
    g_pTreeDlg->FillTree();

    frame->SelectDesignerTab(0);
    auto* page = dynamic_cast<platform::WxDialogView*>(g_pTreeDlg->View());
    ASSERT_NE(page, nullptr);
    wxWindow* tree = page->Widget(CTreeCtrlDlg::IDC_TREE);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(WaitFor([&] { return tree->IsShownOnScreen() && tree->GetSize().y > 150; }));
    const wxRect work = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(work.Contains(page->Window()->GetScreenRect())) << "the tab inside the screen";

    // A click on the wheel's row selects it.
    VividTree& t = g_pTreeDlg->m_tree;
    HTREEITEM wheel = 0;
    // The whole text must match, so "Arbor Wheel" is not taken for the wheel.
    for (HTREEITEM h : t.VisibleItems())
        if (t.GetItemText(h) == "Wheel") wheel = h;
    ASSERT_TRUE(wheel);
    const CPoint at = t.ZonePoint(wheel, TVHT_ONITEMLABEL);
    ClickAt(tree->ClientToScreen(wxPoint(at.x, at.y)));
    ASSERT_TRUE(WaitFor([&] { return g_Mechanism.m_parts[0]->m_selectState == 2; }));
    EXPECT_TRUE(t.GetItemState(wheel, TVIS_SELECTED));
    EXPECT_TRUE(g_pTreeDlg->GetDlgItem(CTreeCtrlDlg::IDC_EDIT_GEAR)->IsWindowEnabled());

    // The painted rows: the gradient's far colour at the right edge, the
    // selection colour behind the label.
    ASSERT_TRUE(platform::testing::WaitForPaint(tree)) << "the rows painted as selected";
    const wxRect r = tree->GetScreenRect();
    const wxImage shot = platform::testing::ServerPixels(r);
    ASSERT_TRUE(shot.IsOk());
    const int edge = shot.GetWidth() - 3, y = shot.GetHeight() - 5;
    EXPECT_NEAR(shot.GetRed(edge, y), 213, 6);
    EXPECT_NEAR(shot.GetBlue(edge, y), 224, 6);
    int bluish = 0;
    // Samples 34 columns around the label point, clamped to the picture. A pixel counts when blue
    // exceeds red by more than 40; the background's far colour, 224 against 213, differs by only
    // 11 and does not.
    for (int x = at.x - 4; x < at.x + 30; ++x) {
        const int px = std::clamp(x, 0, shot.GetWidth() - 1);
        bluish += shot.GetBlue(px, at.y) > shot.GetRed(px, at.y) + 40;
    }
    EXPECT_GT(bluish, 5) << "the selection gradient behind the wheel";

    // The view reads the selected gear out.
    ASSERT_TRUE(NextFrames(3));
    SaveShot(WindowPixels(), "tessarina-project-tree.png");

    // The part menu is offered inside the screen at the pointer.
    platform::ScriptPopupMenu(0, 0);
    // No right click is sent, so the item it would have chosen is set by hand.
    t.m_rightClickItem = wheel;
    // Both 16-bit halves of this position read as -1, the WM_CONTEXTMENU convention for a menu
    // asked for without a mouse position.
    t.SendMessage(WM_CONTEXTMENU, 0, static_cast<LPARAM>(0xFFFFFFFF));
    ASSERT_FALSE(platform::PopupRequests().empty());
    const CPoint menuAt = platform::PopupRequests().back().at;
    EXPECT_TRUE(work.Contains(wxPoint(menuAt.x, menuAt.y)));
}

}  // namespace
