// "GCode Post Control" on screen: the lists filled, the four arrow buttons
// showing their arrows, the whole dialog within a 1366 x 768 screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include <wx/dcclient.h>
#include <wx/image.h>

#include "main/app/AppGlobals.h"
#include "main/cam/BenchItem.h"
#include "main/cam/GCodePost.h"
#include "main/cam/WorkBench.h"
#include "main/frame/PostDialog.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"

namespace {

using platform::testing::GrabScreen;

// Rows of the arrow art's fill colour in the top and in the bottom half.
std::pair<int, int> ArrowFill(const wxImage& img)
{
    // A pixel counts when its distances from (40, 90, 170) in the three channels add up to less
    // than 30: (50, 100, 175) gives 10 + 10 + 5 = 25 and counts, (50, 100, 180) gives 30 and does
    // not. With an odd height the middle row belongs to the bottom half, because the division
    // rounds down: at height 35, row 17 is already bottom.
    int top = 0, bottom = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (std::abs(img.GetRed(x, y) - 40) + std::abs(img.GetGreen(x, y) - 90) +
                    std::abs(img.GetBlue(x, y) - 170) <
                30)
                ++(y < img.GetHeight() / 2 ? top : bottom);
    return {top, bottom};
}

// Pixels much darker than the widget's own face: its caption or its text.
int DarkPixels(const wxImage& img)
{
    // The face colour is sampled in the middle of row 1, so the image needs at least two rows. The
    // limit is on the sum of the channels: a face of 240 in each gives 720, and a pixel must then
    // sum to less than 480.
    const int face = img.GetRed(img.GetWidth() / 2, 1) + img.GetGreen(img.GetWidth() / 2, 1) +
                     img.GetBlue(img.GetWidth() / 2, 1);
    int dark = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            if (img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < face - 240) ++dark;
    return dark;
}

TEST(PostDialogGui, ShowsItsListsAndArrowButtons)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    g_DataFolder = home.File("data");
    CWorkBench bench;
    for (const char* name : {"Escape wheel", "Pallet"}) {
        auto* item = new CBenchItem;
        item->m_ObjectName = name;
        auto* path = new CCutPath;
        path->m_Settings.m_ToolNumber = 3;
        path->m_Settings.m_Profile = CBenchItem::kOutline;
        path->m_Settings.m_Mode = 2;
        // The dialog lists only objects that have paths, so each object gets one; without it both
        // lists would stay empty.
        item->m_Paths.Add(path);
        bench.m_Items.Add(item);
    }
    CGCodePost post;
    {
        // The inner scope ends the dialog before the bench and the post it works on.
        CPostDialog dlg(bench, post);
        // Create is used instead of DoModal so that the test keeps control while the window is on
        // the screen.
        ASSERT_TRUE(dlg.Create(CPostDialog::Template()));
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
        ASSERT_NE(view, nullptr);
        view->Show(true);
        // The checks below grab pixels from the real screen, so the window has to be up before the
        // first grab.
        ASSERT_TRUE(platform::testing::WaitForShown(view->Window()));
        const wxRect whole = view->Window()->GetScreenRect();
        EXPECT_LE(whole.GetWidth(), 1366);
        EXPECT_LE(whole.GetHeight(), 768);
        if (const char* out = std::getenv("TESSARIN_POST_SHOT")) {
            // wxWidgets can save a PNG only after its image handlers are registered.
            wxInitAllImageHandlers();
            GrabScreen(view->Window()).SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
        }
        const int ids[] = {CPostDialog::kObjectUp, CPostDialog::kObjectDown, CPostDialog::kPathUp,
                           CPostDialog::kPathDown, CPostDialog::kObjects,    CPostDialog::kPaths};
        for (int id : ids) {
            SCOPED_TRACE(id);
            wxWindow* w = view->Widget(id);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->IsShownOnScreen());
            const wxImage img = GrabScreen(w);
            ASSERT_GT(img.GetWidth(), 8);
            EXPECT_GT(DarkPixels(img), 3) << "a caption or list text is drawn";
        }
        // The arrows: up with its head in the top half, down in the bottom half.
        for (int id : {CPostDialog::kObjectUp, CPostDialog::kPathUp, CPostDialog::kObjectDown,
                       CPostDialog::kPathDown}) {
            SCOPED_TRACE(id);
            const wxImage img = GrabScreen(view->Widget(id));
            EXPECT_GE(img.GetWidth(), 24);
            EXPECT_GE(img.GetHeight(), 35);
            const auto [top, bottom] = ArrowFill(img);
            EXPECT_GT(top + bottom, 100) << "the arrow is drawn";
            const bool up = id == CPostDialog::kObjectUp || id == CPostDialog::kPathUp;
            // One comparison covers both directions: an up arrow needs more fill in the top half,
            // and a down arrow must not have it. For 80 above and 40 below, top > bottom is true,
            // which is right only for the two up buttons.
            EXPECT_EQ(up, top > bottom);
        }
        dlg.DestroyWindow();
    }
    // The data folder is a global, so it must not keep pointing into this test's sandbox.
    g_DataFolder.Empty();
}

}  // namespace
