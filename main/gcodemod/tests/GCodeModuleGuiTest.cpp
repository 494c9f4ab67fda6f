// The gear-cutting module on screen: opened from the module table in the
// module pane, fitting the screen, and its two machine set-ups drawn by the
// view: the part on its stock over the tool bed with the toolpath in its three
// colours, and the blank in the chuck with the cutter beside it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/gcodemod/GCodeModule.h"
#include "main/gears/GearPair.h"
#include "main/gears/GearPairFields.h"
#include "main/view/MeshBuilder.h"
#include "platform/core/Paths.h"
#include "platform/ui/WxDialogView.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::Frames;

// Pixels near a colour (red, green, blue).
int Near(const platform::Image& img, int r, int g, int b)
{
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            n += std::abs(p[0] - r) < 50 && std::abs(p[1] - g) < 50 && std::abs(p[2] - b) < 50;
        }
    return n;
}

void Save(const platform::Image& img, const char* name)
{
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, CString("../") + name), img);
}

using GCodeModuleGui = frametest::ShownFrame;

TEST_F(GCodeModuleGui, OpensFromTheModuleTableAndDrawsBothMachineSetUps)
{
    // A spur wheel of the circular designer's generator in the project.
    namespace gf = tessarin::gearfields;
    auto* gear = new C3DObject;
    C3DObject partner;
    for (C3DObject* g : {gear, &partner}) {
        g->m_Type = 0;
        gf::Teeth(g) = g == gear ? 16 : 12;
        gf::Module(g) = 1.0;
        gf::PressureAngle(g) = 20.0;
        gf::FaceWidthMM(g) = 6.0;
        gf::FaceWidth(g) = 6.0;
        gf::ToothWidthFactor(g) = 0.5;
        gf::HeightFactor(g) = 1.0;
    }
    gear->m_Name = "Wheel";
    CGearPair pair;
    pair.GenerateGear(gear, &partner);
    pair.BuildToothProfile();
    pair.ReplicateTeeth();
    CMeshBuilder mesh;
    ASSERT_TRUE(mesh.BuildExtrusion(gear, true));
    doc->m_Database.AddObject(gear);
    doc->m_Database.ComputeObjectBounds(gear);

    frame->OpenModule(22);
    Settled();
    CModulePane& pane = frame->m_wndModulePane;
    ASSERT_EQ(pane.OpenModuleType(), 22);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("GCode Processing"));
    auto* module = dynamic_cast<CGCodeModule*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(module, nullptr);
    auto* dv = dynamic_cast<platform::WxDialogView*>(module->View());
    ASSERT_NE(dv, nullptr);
    for (int id : {1122, 1023, 1135}) {
        ASSERT_NE(dv->Widget(id), nullptr);
        EXPECT_TRUE(dv->Widget(id)->IsShownOnScreen()) << id;
        const wxRect r = dv->Widget(id)->GetScreenRect();
        EXPECT_LE(r.GetBottom(), 768) << id;
        EXPECT_LE(r.GetRight(), 1366) << id;
    }

    platform::MoveFocus(module, 1121);
    const platform::Image empty = Frames(view, 2);
    gear->m_Selected = 1;
    pane.PostCommand(1026);
    platform::testing::WaitFor([&] { return module->m_pObject == gear; });
    platform::testing::Settle();
    ASSERT_EQ(module->m_pObject, gear);
    module->UserClick(1122);
    const platform::Image flat = Frames(view, 3);
    Save(flat, "gcode-25d-preview.png");
    EXPECT_GT(module->m_Walk.m_Moves.size(), 10u);
    EXPECT_GT(frametest::ChangedPixels(flat, empty), 2000) << "stock, bed and part";
    EXPECT_GT(Near(flat, 0, 255, 0), 200) << "feed moves";
    EXPECT_GT(Near(flat, 255, 0, 0), 10) << "rapid moves";

    module->UserClick(1140);  // the slitting saw beside the blank
    module->UserClick(1116);
    ASSERT_EQ(module->m_Modality, CGCodeModule::kFourthAxis);
    const platform::Image fourth = Frames(view, 3);
    Save(fourth, "gcode-4th-preview.png");
    EXPECT_GT(module->m_ToothGen.m_Path.GetSize(), 0);
    EXPECT_FALSE(module->m_Cutter.m_Vertices.IsEmpty()) << "the saw's model";
    EXPECT_FALSE(module->m_Chuck.m_Vertices.IsEmpty()) << "the chuck's model";
    EXPECT_GT(frametest::ChangedPixels(fourth, flat), 2000)
        << "the blank in the chuck instead of the stock";
    frame->OpenModule(-1);
    Settled();
}

}  // namespace
