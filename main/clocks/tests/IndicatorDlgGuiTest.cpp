// The indicator module on screen: the palette's "Indicators" button opens it in
// the module pane with its commands in view, and the view draws the shipped
// hands and pendulum turning like a clock.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/clocks/IndicatorDlg.h"
#include "platform/core/Paths.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::Frames;
using IndicatorDlgGui = frametest::ShownFrame;

TEST_F(IndicatorDlgGui, PaletteOpensTheModuleAndTheViewTurnsTheHands)
{
    const platform::Image project = Frames(view, 2);

    ClickPalette(1023);
    CModulePane& pane = frame->m_wndModulePane;
    ASSERT_EQ(pane.OpenModuleType(), 7);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("Indicator"));
    auto* module = dynamic_cast<CIndicatorDlg*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(module, nullptr);
    ASSERT_FALSE(module->m_pHands[0]->m_Outline.IsEmpty()) << "a shipped hand";
    ASSERT_FALSE(module->m_pPendulum->m_Outline.IsEmpty()) << "a shipped pendulum";
    auto* dv = dynamic_cast<platform::WxDialogView*>(module->View());
    ASSERT_NE(dv, nullptr);
    for (int id : {1107, 1112, 1114, 1116, 1108, 1115}) {
        ASSERT_NE(dv->Widget(id), nullptr) << id;
        EXPECT_TRUE(dv->Widget(id)->IsShownOnScreen()) << id;
    }
    // The commands stay in view above the page, which scrolls in the pane.
    for (int id : {1110, 1297}) {
        ASSERT_NE(dv->Widget(id), nullptr) << id;
        EXPECT_TRUE(dv->Widget(id)->IsShownOnScreen()) << id;
        const wxRect r = dv->Widget(id)->GetScreenRect();
        EXPECT_LE(r.GetBottom(), 768) << id;
        EXPECT_LE(r.GetRight(), 1366) << id;
    }

    // The page has the focus: the view draws the clock and the hands move.
    platform::MoveFocus(module, 1089);
    Settled();
    const platform::Image first = Frames(view, 3);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../indicator-preview.png"), first);
    EXPECT_GT(frametest::ChangedPixels(first, project), 3000) << "hands and pendulum";
    const double angle = module->m_pHands[0]->m_Angle;
    const platform::Image later = Frames(view, 20);
    EXPECT_LT(module->m_pHands[0]->m_Angle, angle) << "clockwise";
    EXPECT_GT(frametest::ChangedPixels(later, first), 50)
        << "the hands turned and the pendulum swung";
}

}  // namespace
