// The hypocycloid module on screen: the palette's "Hypocycloids" button opens
// it in the module pane, and the view draws the cage with its pin holes and
// the spur beside it over the grid.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/gears/DecorateFields.h"
#include "main/gears/HypoDlg.h"
#include "main/view/ViewServices.h"
#include "platform/core/Paths.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::Frames;
using HypoDlgGui = frametest::ShownFrame;

struct Count {
    int dark = 0;
    int grey = 0;
};

// Dark pixels (the outlines) and mid-grey ones (the grid).
Count CountIn(const platform::Image& img)
{
    Count c;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            const bool level = std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
            c.dark += p[0] < 60 && p[1] < 60 && p[2] < 60;
            c.grey += level && p[0] > 120 && p[0] < 180;
        }
    return c;
}

TEST_F(HypoDlgGui, PaletteOpensTheModuleAndTheViewDrawsCagePinsAndSpur)
{
    const platform::Image project = Frames(view, 2);

    ClickPalette(1024);
    CModulePane& pane = frame->m_wndModulePane;
    ASSERT_EQ(pane.OpenModuleType(), 1);
    ASSERT_EQ(pane.m_wndTabs.GetTabsNum(), 3);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("Hypocycloids"));
    auto* module = dynamic_cast<CHypoDlg*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(module->m_pCage->m_ExtraPoints.GetSize(), 12);
    auto* dv = dynamic_cast<platform::WxDialogView*>(module->View());
    ASSERT_NE(dv, nullptr);
    for (int id : {1064, 1063, 1023, 1175})
        EXPECT_TRUE(dv->Widget(id) && dv->Widget(id)->IsShownOnScreen()) << id;

    const platform::Image preview = Frames(view, 3);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../hypo-preview.png"), preview);
    const Count before = CountIn(project);
    const Count pair = CountIn(preview);
    EXPECT_GT(pair.dark, before.dark + 500) << "the cage's and the spur's outlines";
    EXPECT_GT(pair.grey, 500) << "the grid";

    // The pin holes are drawn with the cage: without them fewer lines show.
    C3DObject* cage = module->m_pCage;
    const int last = tessarin::decofields::SpokeCount(*cage);
    for (int i = last - 12; i < last; ++i) cage->m_Contours.GetPolyline(i)->RemoveAll();
    const Count bare = CountIn(Frames(view, 3));
    EXPECT_GT(pair.dark, bare.dark + 200) << "twelve pin circles";

    // In rhythmic mode a left click in the scene reaches the module and takes
    // every tooth but the clicked one off the spur.
    module->UserClick(1366);
    const Count full = CountIn(Frames(view, 3));
    const double x = module->m_pSpur->m_Position.x + 40;
    tessarin::GetViewServices().moduleMouse(1, tessarin::ViewMouse::LButtonDown,
                                            GLPoint(x, 1, 0, 0));
    EXPECT_EQ(module->m_pSpur->m_ToothMask, 1u);
    const platform::Image partialImage = Frames(view, 3);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../hypo-partial.png"), partialImage);
    EXPECT_LT(CountIn(partialImage).dark, full.dark - 200) << "fifteen teeth fewer";

    // Another module replaces this one: its settings are written on the way out.
    module->SetDlgItemText(1030, "14");
    module->UserClick(1023);
    ClickPalette(1021);
    ASSERT_EQ(pane.OpenModuleType(), 2);
    EXPECT_EQ(GetProfileString("Settings", "HypoWTeeth", ""), CString("14.0000"));
}

}  // namespace
