// The "Project Graph" tab on a 1366x768 screen: the tree of a project with
// two shafts, four parts (one hidden) and plates drawn over its gradient, a
// part selected by a click on its row, the readout of that gear in the view,
// and the part menu inside the screen.
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "older/app/TessarinaDoc.h"
#include "older/app/TreeCtrlDlg.h"
#include "older/engine/AddGears.h"
#include "older/engine/GearBuild.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Placement.h"
#include "older/engine/PlateSettings.h"
#include "older/frame/MainFrame.h"
#include "older/frame/ProjectTreeTab.h"
#include "older/frame/TessarinaWindow.h"
#include "older/view/ViewServices.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/testing/OwnScreen.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxWindowPlacement.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include "platform/testing/ServerPixels.h"
#undef None
#undef Bool
#undef Status

namespace {

platform::testing::OwnScreen& Screen()
{
    static platform::testing::OwnScreen screen(1366, 768);
    return screen;
}

void ClickAt(wxPoint p)
{
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    XTestFakeMotionEvent(dpy, -1, p.x, p.y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    XCloseDisplay(dpy);
}

template <typename F>
bool PumpUntil(F done, int seconds = 20)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) platform::testing::PumpWx(20);
    return done();
}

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
        r.name = "Wheel";
        r.faceWidth = 2.0;
        return true;
    }
};

class ProjectTreeGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        platform::SettingsStore::SetCurrentKey("TessarinMotion");
        tessarina::SetServices(&services);
        tessarina::InstallProjectTree();
        g_Mechanism.Clear();
        tessarina::Plates() = {};
        ASSERT_TRUE(doc.OnNewDocument());
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(&doc));
        win = tessarina::BuildMainWindow(*frame);
        platform::PlaceProgramWindow(win.view->Frame(), wxSize(1280, 900), "Workspace");
        wxTheApp->SetTopWindow(win.view->Frame());
        frame->ShowWindow(SW_SHOW);
        win.view->Show(true);
        ASSERT_TRUE(PumpUntil([this] {
            auto* c = tessarina::ViewCanvasOf(win);
            return c && c->IsShownOnScreen() && c->FrameCount() > 0;
        }));
    }
    void TearDown() override
    {
        platform::ClearPopupScripts();
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        platform::testing::PumpWx(100);
        frame.reset();
        g_Mechanism.Clear();
        tessarina::SetDesignerFactory(0, nullptr);
        tessarina::TreeFrame() = {};
        tessarina::SetServices(nullptr);
    }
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

    platform::testing::SandboxHome home;
    TreeGuiServices services;
    CTessarinaDoc doc;
    std::unique_ptr<CMainFrame> frame;
    tessarina::MainWindow win{};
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
    g_pTreeDlg->FillTree();

    frame->SelectDesignerTab(0);
    auto* page = dynamic_cast<platform::WxDialogView*>(g_pTreeDlg->View());
    ASSERT_NE(page, nullptr);
    wxWindow* tree = page->Widget(CTreeCtrlDlg::IDC_TREE);
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return tree->IsShownOnScreen() && tree->GetSize().y > 150; }));
    const wxRect work = wxDisplay(0u).GetClientArea();
    EXPECT_TRUE(work.Contains(page->Window()->GetScreenRect())) << "the tab inside the screen";

    // A click on the wheel's row selects it.
    VividTree& t = g_pTreeDlg->m_tree;
    HTREEITEM wheel = 0;
    for (HTREEITEM h : t.VisibleItems())
        if (t.GetItemText(h) == "Wheel") wheel = h;
    ASSERT_TRUE(wheel);
    const CPoint at = t.ZonePoint(wheel, TVHT_ONITEMLABEL);
    ClickAt(tree->ClientToScreen(wxPoint(at.x, at.y)));
    ASSERT_TRUE(PumpUntil([&] { return g_Mechanism.m_parts[0]->m_selectState == 2; }));
    EXPECT_TRUE(t.GetItemState(wheel, TVIS_SELECTED));
    EXPECT_TRUE(g_pTreeDlg->GetDlgItem(CTreeCtrlDlg::IDC_EDIT_GEAR)->IsWindowEnabled());

    // The painted rows: the gradient's far colour at the right edge, the
    // selection colour behind the label.
    platform::testing::PumpWx(300);
    const wxRect r = tree->GetScreenRect();
    const wxImage shot = platform::testing::ServerPixels(r);
    ASSERT_TRUE(shot.IsOk());
    const int edge = shot.GetWidth() - 3, y = shot.GetHeight() - 5;
    EXPECT_NEAR(shot.GetRed(edge, y), 213, 6);
    EXPECT_NEAR(shot.GetBlue(edge, y), 224, 6);
    int bluish = 0;
    for (int x = at.x - 4; x < at.x + 30; ++x) {
        const int px = std::clamp(x, 0, shot.GetWidth() - 1);
        bluish += shot.GetBlue(px, at.y) > shot.GetRed(px, at.y) + 40;
    }
    EXPECT_GT(bluish, 5) << "the selection gradient behind the wheel";

    // The view reads the selected gear out.
    platform::GLCanvasBase* canvas = tessarina::ViewCanvasOf(win);
    const int before = canvas->FrameCount();
    ASSERT_TRUE(PumpUntil([&] {
        canvas->Refresh(false);
        return canvas->FrameCount() >= before + 3;
    }));
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::testing::ServerPixels(win.view->Frame()->GetScreenRect())
            .SaveFile(platform::JoinPath(bin, "../tessarina-project-tree.png").GetString(),
                      wxBITMAP_TYPE_PNG);

    // The part menu is offered inside the screen at the pointer.
    platform::ScriptPopupMenu(0, 0);
    t.m_rightClickItem = wheel;
    t.SendMessage(WM_CONTEXTMENU, 0, static_cast<LPARAM>(0xFFFFFFFF));
    ASSERT_FALSE(platform::PopupRequests().empty());
    const CPoint menuAt = platform::PopupRequests().back().at;
    EXPECT_TRUE(work.Contains(wxPoint(menuAt.x, menuAt.y)));
}

}  // namespace
