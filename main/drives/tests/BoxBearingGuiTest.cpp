// The box and bearing modules on screen: the palette's buttons open them in
// the module pane with every control in sight, and the view draws a box of six
// plates with tabs and shaft holes, and a ball bearing solid and as wireframe
// (screenshots beside the test programs).
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/drives/BearingDlg.h"
#include "main/drives/Boxing.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/Paths.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::ChangedPixels;
using frametest::Frames;

// Each test takes a frame before anything is built, opens its module, changes it by control id and
// compares each new frame with an earlier one, so a pixel count measures one step.
class BoxBearingGui : public frametest::ShownFrame {
protected:
    // Expects the new page at tab 2 and returns it, or null when the page there is not a Dlg, so
    // callers must assert on the result before using it. The other checks are non-fatal, so one
    // hidden control does not stop the rest from being reported.
    template <class Dlg>
    Dlg* OpenFromPalette(int button, int type, const char* caption, std::initializer_list<int> ids)
    {
        ClickPalette(button);
        CModulePane& pane = frame->m_wndModulePane;
        EXPECT_EQ(pane.OpenModuleType(), type);
        EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString(caption));
        auto* module = dynamic_cast<Dlg*>(pane.m_wndTabs.GetTabWnd(2));
        if (!module) return nullptr;
        auto* dv = dynamic_cast<platform::WxDialogView*>(module->View());
        EXPECT_NE(dv, nullptr);
        if (!dv) return module;
        for (int id : ids) EXPECT_TRUE(dv->Widget(id) && dv->Widget(id)->IsShownOnScreen()) << id;
        return module;
    }
    void Shoot(const platform::Image& img, const char* name)
    {
        // Without this variable no screenshot is written, and the checks run unchanged.
        if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
            platform::SaveImage(platform::JoinPath(bin, CString("../") + name), img);
    }
    void AddShaft(double x, double y)
    {
        auto* s = new C3DObject;
        s->m_Type = 4;
        s->m_Name = "Shaft";
        s->m_Position = GLPoint(x, y, 0, 0);
        s->m_ShaftDiameter = 12;
        s->m_Thickness = 70;
        C3DDatabase* db = tessarin::Host().Database();
        // A fatal assertion in a helper leaves the helper, not the test that called it.
        ASSERT_NE(db, nullptr);
        db->AddObject(s);
    }
};

TEST_F(BoxBearingGui, BoxButtonOpensTheModuleAndTheViewDrawsSixPlatesWithHoles)
{
    const platform::Image empty = Frames(view, 2);
    auto* module = OpenFromPalette<CBoxing>(
        1027, 11, "Boxing",
        {1266, 1089, 1090, 1091, 1093, 1083, 1271, 1092, 1175, 1272, 1273, 1275, 1023});
    ASSERT_NE(module, nullptr);
    // A click toggles a check box, so this relies on all six starting unticked.
    for (int id : {1083, 1267, 1268, 1269, 1270, 1271}) module->UserClick(id);
    // A box of 100 x 80 x 50 in whatever unit the program runs in.
    module->UserSetText(1089, "100");
    module->UserSetText(1090, "80");
    module->UserSetText(1091, "50");
    module->UserClick(1023);
    const platform::Image plain = Frames(view, 3);
    AddShaft(20, 15);
    AddShaft(-25, -20);
    module->UserClick(1023);
    // Index 1 is the second hole, so both shafts were accepted: they reach 20 + 6 = 26 and 25 + 6
    // = 31 from the middle, well short of the edge at 50. One hole outline has 50 points.
    ASSERT_EQ(module->m_pPlates[0]->m_Contours.GetPolyline(1)->GetSize(), 50);
    const platform::Image holed = Frames(view, 3);
    Shoot(holed, "box-plates-preview.png");
    EXPECT_GT(ChangedPixels(plain, empty), 20000) << "the plates";
    EXPECT_GT(ChangedPixels(holed, plain), 200) << "the holes and their shafts";
    // Turned, the finger joints show along the edges.
    view->OnViewPreset1();
    const platform::Image turned = Frames(view, 3);
    Shoot(turned, "box-plates-turned.png");
    EXPECT_GT(ChangedPixels(turned, holed), 5000);
}

TEST_F(BoxBearingGui, BearingButtonOpensTheModuleAndTheViewDrawsItSolidOrAsWireframe)
{
    const platform::Image empty = Frames(view, 2);
    auto* module = OpenFromPalette<CBearingDlg>(
        1019, 18, "Bearings",
        {1234, 1231, 1232, 1233, 1175, 1235, 1176, 1236, 1083, 1091, 1230, 1229});
    ASSERT_NE(module, nullptr);
    const platform::Image solid = Frames(view, 3);
    Shoot(solid, "bearing-preview.png");
    EXPECT_GT(ChangedPixels(solid, empty), 20000) << "races and balls";
    // Control ids are local to a module: 1091 switches the drawing here but is a size field in the
    // box module.
    module->UserClick(1091);
    const platform::Image wire = Frames(view, 3);
    Shoot(wire, "bearing-wire-preview.png");
    EXPECT_GT(ChangedPixels(wire, solid), 5000) << "the wireframe instead";
}

}  // namespace
