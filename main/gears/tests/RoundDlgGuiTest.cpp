// The circular gear module on screen: the palette's button opens it in the
// module pane's third tab, and while the palette has the focus the view draws
// its preview instead of the project.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/gears/RoundDlg.h"
#include "platform/core/Paths.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/ui/WxUiLoop.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::Frames;
using RoundDlgGui = frametest::ShownFrame;

int DarkPixels(const platform::Image& img)
{
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            n += p[0] < 60 && p[1] < 60 && p[2] < 60;
        }
    return n;
}

TEST_F(RoundDlgGui, PaletteOpensTheModuleAndTheViewDrawsItsPreview)
{
    const platform::Image project = Frames(view, 2);

    // The palette's "Circular" button.
    ClickPalette(1017);
    CModulePane& pane = frame->m_wndModulePane;
    ASSERT_EQ(pane.OpenModuleType(), 0);
    ASSERT_EQ(pane.m_wndTabs.GetTabsNum(), 3);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("Circular Gear Module"));
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 2);
    ASSERT_NE(g_pRoundDlg, nullptr);
    ASSERT_NE(g_pRoundDlg->m_pWheel, nullptr);
    EXPECT_GT(g_pRoundDlg->m_pWheel->m_Outline.GetSize(), 0);
    auto* dv = dynamic_cast<platform::WxDialogView*>(g_pRoundDlg->View());
    ASSERT_NE(dv, nullptr);
    EXPECT_TRUE(dv->Window()->IsShownOnScreen());
    ASSERT_NE(dv->Widget(1032), nullptr);
    EXPECT_TRUE(dv->Widget(1032)->IsShownOnScreen());
    // The box of the module record holds the pair.
    EXPECT_GT(pane.OpenModuleRecord()->m_BoxMax.x, g_pRoundDlg->m_pPinion->m_Position.x);
    EXPECT_LT(pane.OpenModuleRecord()->m_BoxMin.x, 0.0);

    // The click gave the palette the focus: the view shows the pair's black
    // outlines and the grid instead of the empty project.
    EXPECT_EQ(view->m_ModuleViewMode, 1);
    const platform::Image preview = Frames(view, 3);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../round-preview.png"), preview);
    EXPECT_GT(DarkPixels(preview), DarkPixels(project) + 300)
        << "the wheel's and the pinion's outlines";

    // The project tree's focus shows the project and no preview; the palette's
    // brings the preview back with the same module.
    CRoundDlg* open = g_pRoundDlg;
    auto& vs = tessarin::GetViewServices();
    const auto drawPreview = vs.drawModulePreview;
    int previews = 0;
    vs.drawModulePreview = [&] {
        ++previews;
        drawPreview();
    };
    platform::MoveFocus(&frame->m_wndLeftPane.m_wndProjectPane, 0);
    EXPECT_EQ(view->m_ModuleViewMode, 0);
    Frames(view, 2);
    EXPECT_EQ(previews, 0);
    platform::MoveFocus(&frame->m_wndLeftPane.m_wndMechBar, 0);
    EXPECT_EQ(view->m_ModuleViewMode, 1);
    EXPECT_EQ(g_pRoundDlg, open);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 2);
    EXPECT_GT(DarkPixels(Frames(view, 2)), DarkPixels(project) + 300);
    EXPECT_GE(previews, 2);
    vs.drawModulePreview = drawPreview;

    // Opening it again keeps the dialog; a type without a module closes it.
    CRoundDlg* dlg = g_pRoundDlg;
    frame->OpenModule(0);
    EXPECT_EQ(g_pRoundDlg, dlg);
    frame->OpenModule(4);
    EXPECT_EQ(pane.OpenModuleType(), -1);
    EXPECT_EQ(pane.m_wndTabs.GetTabsNum(), 2);
    EXPECT_EQ(pane.m_wndTabs.GetActiveTab(), 0);
    EXPECT_EQ(g_pRoundDlg, nullptr);
}

}  // namespace
