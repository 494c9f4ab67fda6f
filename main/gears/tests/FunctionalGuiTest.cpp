// The functional module on screen: the palette's "Functional" button opens it,
// and the view draws both gears with the rotation and ratio graphs on their
// grids beside them and the rack cutter in the top-left corner.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/gears/Functional.h"
#include "platform/core/Paths.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::Frames;

class FunctionalGui : public frametest::ShownFrame {};

struct Count {
    int dark = 0;
    int grid = 0;   // the graphs' teal grid lines
    int white = 0;  // the rotation graph and the contact lines
};

Count CountIn(const platform::Image& img, int x0, int y0, int x1, int y1)
{
    Count c;
    for (int y = y0; y < y1 && y < img.height; ++y)
        for (int x = x0; x < x1 && x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            c.dark += p[0] < 60 && p[1] < 60 && p[2] < 60;
            c.grid += p[0] < 60 && p[1] > 100 && p[1] < 160 && std::abs(p[1] - p[2]) < 12;
            c.white += p[0] > 235 && p[1] > 235 && p[2] > 235;
        }
    return c;
}

TEST_F(FunctionalGui, PaletteOpensTheModuleWithBothGearsGraphsAndCutterInset)
{
    const platform::Image project = Frames(view, 2);

    ClickPalette(1022);
    CModulePane& pane = frame->m_wndModulePane;
    ASSERT_EQ(pane.OpenModuleType(), 31);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("Functional"));
    auto* module = dynamic_cast<CFunctional*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(module, nullptr);
    ASSERT_GT(module->m_pWheel->m_Outline.GetSize(), 600);
    ASSERT_GT(module->m_pPinion->m_Outline.GetSize(), 300);

    const platform::Image preview = Frames(view, 3);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../functional-preview.png"), preview);
    const int w = preview.width, h = preview.height;
    const int side = h / 5;
    const Count inset = CountIn(preview, 0, 0, side, side);
    const Count before = CountIn(project, 0, 0, side, side);
    EXPECT_GT(inset.dark, before.dark + 200) << "the cutter tooth and its frame";
    const Count all = CountIn(preview, side, 0, w, h);
    const Count allBefore = CountIn(project, side, 0, w, h);
    EXPECT_GT(all.grid, allBefore.grid + 500) << "the graphs' grids";
    EXPECT_GT(all.dark, allBefore.dark + 500) << "outlines and axes";
    // The graphs stand beside the gears' box, which the view fits: a few steps
    // out with the wheel show the rotation graph left of the wheel (its grid
    // and white diagonal) and the ratio graph right of the pinion.
    for (int i = 0; i < 4; ++i) view->OnMouseWheel(-120);
    const platform::Image out = Frames(view, 3);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../functional-zoomed.png"), out);
    const Count left = CountIn(out, side, h / 3, w / 3, h);
    EXPECT_GT(left.grid, 100) << "the rotation graph's grid";
    EXPECT_GT(left.white, 50) << "the rotation graph's line";
    const Count right = CountIn(out, 2 * w / 3, h / 3, w, h);
    EXPECT_GT(right.grid, 100) << "the ratio graph's grid";
}

}  // namespace
