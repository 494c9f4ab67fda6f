// The non-circular module on screen: the palette's "NonCircular" button opens
// it in the module pane, and the view draws the elliptical pair over the grid
// with the rack cutter in a small square at the top-left corner.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/gears/NonCirc.h"
#include "platform/core/Paths.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::Frames;

class NonCircGui : public frametest::ShownFrame {
protected:
    void BeforeOpen() override
    {
        WriteProfileString("SettingsUni", "NonEccen", "0.4");
        WriteProfileInt("SettingsUni", "NonWOrder", 2);
    }
};

// Dark pixels (outlines, the inset's cutter) and mid-grey ones (the grid) in a
// rectangle of the image.
struct Count {
    int dark = 0;
    int grey = 0;
};

Count CountIn(const platform::Image& img, int x0, int y0, int x1, int y1)
{
    Count c;
    for (int y = y0; y < y1 && y < img.height; ++y)
        for (int x = x0; x < x1 && x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            const bool level = std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
            c.dark += p[0] < 60 && p[1] < 60 && p[2] < 60;
            c.grey += level && p[0] > 120 && p[0] < 180;
        }
    return c;
}

TEST_F(NonCircGui, PaletteOpensTheModuleAndTheViewDrawsThePairWithTheCutterInset)
{
    const platform::Image project = Frames(view, 2);

    ClickPalette(1021);
    CModulePane& pane = frame->m_wndModulePane;
    ASSERT_EQ(pane.OpenModuleType(), 2);
    ASSERT_EQ(pane.m_wndTabs.GetTabsNum(), 3);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("NonCircular Gears"));
    auto* module = dynamic_cast<CNonCirc*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(module, nullptr);
    ASSERT_GT(module->m_pWheel->m_Outline.GetSize(), 600);
    auto* dv = dynamic_cast<platform::WxDialogView*>(module->View());
    ASSERT_NE(dv, nullptr);
    ASSERT_NE(dv->Widget(1216), nullptr);
    EXPECT_TRUE(dv->Widget(1216)->IsShownOnScreen());

    EXPECT_EQ(view->m_ModuleViewMode, 1);
    const platform::Image preview = Frames(view, 3);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../noncirc-preview.png"), preview);
    const int w = preview.width, h = preview.height;
    const int side = h / 5;
    // The inset: the cutter's black lines in the top-left square, none there before.
    const Count inset = CountIn(preview, 0, 0, side, side);
    const Count before = CountIn(project, 0, 0, side, side);
    EXPECT_GT(inset.dark, before.dark + 200) << "the cutter tooth and its frame";
    // The pair's outlines and the grid under them, outside the inset.
    const Count rest = CountIn(preview, side, 0, w, h);
    const Count restBefore = CountIn(project, side, 0, w, h);
    EXPECT_GT(rest.dark, restBefore.dark + 500) << "the wheel's and the pinion's outlines";
    EXPECT_GT(rest.grey, 500) << "the grid";
}

}  // namespace
