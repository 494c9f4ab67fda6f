// The knot module on screen: the palette opens it, the view shows the walls,
// the node markers and the tube, and "Laser Grayscale" leaves a grey depth
// bitmap of the tube alone in the project's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "main/drives/CelticDlg.h"
#include "platform/core/Paths.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::Frames;
using CelticDlgGui = frametest::ShownFrame;

// The one laser bitmap in the folder, read and removed; empty when there is none.
platform::Image TakeLaserBitmap(const CString& folder)
{
    platform::Image img;
    const std::regex name(R"(LaserGray\d\d-\d\d\.\d\d\.\d\d\.bmp)");
    int found = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.GetString())) {
        if (!std::regex_match(e.path().filename().string(), name)) continue;
        ++found;
        EXPECT_TRUE(platform::LoadImage(e.path().string().c_str(), img, 3));
        std::filesystem::remove(e.path());
    }
    EXPECT_EQ(found, 1);
    return img;
}

TEST_F(CelticDlgGui, PreviewShowsWallsMarkersAndTheTube)
{
    ClickPalette(1238);  // the palette's "Knots"
    CModulePane& pane = frame->m_wndModulePane;
    ASSERT_EQ(pane.OpenModuleType(), 27);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("Knots"));
    auto* module = dynamic_cast<CCelticDlg*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(module, nullptr);
    auto* dv = dynamic_cast<platform::WxDialogView*>(module->View());
    ASSERT_NE(dv, nullptr);
    for (int id : {1279, 1247, 1282, 1291, 1035, 1294, 1180})
        ASSERT_NE(dv->Widget(id), nullptr) << id;
    ASSERT_GT(module->m_pObject->m_Vertices.GetSize(), 0) << "the mesh came from the loop";
    view->m_InfoDisplay.m_Messages.RemoveAll();
    const platform::Image shown = Frames(view, 3);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../knot-preview.png"), shown);

    // Node markers: red ones on parity-0 cells, yellow ones on the others.
    EXPECT_GT(frametest::PixelsNear(shown, RGB(255, 0, 0)), 100);
    EXPECT_GT(frametest::PixelsNear(shown, RGB(255, 255, 0)), 50);
    // The tube: the same frame without the mesh differs over a wide area.
    C3DObject& o = *module->m_pObject;
    CArray<GLPoint> mesh;
    mesh.Append(o.m_Vertices);
    o.m_Vertices.RemoveAll();
    o.MarkForRebuild();
    const platform::Image noTube = Frames(view, 3);
    EXPECT_GT(frametest::ChangedPixels(shown, noTube), 5000);
    // The walls: black lines that go when the cells lose their walls.
    for (int k = 0; k < module->m_Grid.CellCount(); ++k) module->m_Grid.Tile(k).SetWalls(0);
    const platform::Image noWalls = Frames(view, 3);
    EXPECT_GT(frametest::DarkPixels(noTube), frametest::DarkPixels(noWalls) + 300);
    module->m_Grid.ClassifyAll();
    o.m_Vertices.Append(mesh);
    o.MarkForRebuild();
}

TEST_F(CelticDlgGui, LaserGrayscaleWritesTheTubesDepthIntoTheProjectFolder)
{
    doc->SetTitle("Knots");
    ClickPalette(1238);
    auto* module = dynamic_cast<CCelticDlg*>(frame->m_wndModulePane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(module, nullptr);
    const CString folder = doc->GetProjectFolder();

    module->UserClick(1294);
    Frames(view, 2);
    EXPECT_FALSE(view->m_bDepthSnapshotPending);
    const platform::Image plain = TakeLaserBitmap(folder);
    ASSERT_GT(plain.width, 100);
    int lowest = 255, tube = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x) {
            const BYTE* p = plain.Pixel(x, y);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "grey at " << x << "," << y;
            lowest = std::min<int>(lowest, p[0]);
            tube += p[0] < 255;
        }
    EXPECT_EQ(lowest, 0) << "the nearest point";
    EXPECT_EQ(plain.Pixel(2, 2)[0], 255) << "the background";
    EXPECT_GT(tube, 2000);

    module->UserClick(1091);
    module->UserClick(1294);
    Frames(view, 2);
    const platform::Image inverted = TakeLaserBitmap(folder);
    ASSERT_EQ(inverted.width, plain.width);
    ASSERT_EQ(inverted.height, plain.height);
    int off = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            off += inverted.Pixel(x, y)[0] != 255 - plain.Pixel(x, y)[0];
    EXPECT_EQ(off, 0) << "Invert gives 255 minus each level";

    // The cells are not in the capture: without the tube it is all background.
    module->UserClick(1091);
    module->m_pObject->m_Vertices.RemoveAll();
    module->m_pObject->MarkForRebuild();
    module->UserClick(1294);
    Frames(view, 2);
    const platform::Image cellsOnly = TakeLaserBitmap(folder);
    ASSERT_EQ(cellsOnly.width, plain.width);
    int drawn = 0;
    for (int y = 0; y < cellsOnly.height; ++y)
        for (int x = 0; x < cellsOnly.width; ++x) drawn += cellsOnly.Pixel(x, y)[0] != 255;
    EXPECT_EQ(drawn, 0);
}

}  // namespace
