// The options dialog on screen: its six colour buttons are painted by their
// control objects, each face in its colour with the caption in the complement.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "main/app/AppGlobals.h"
#include "main/app/Options.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"

namespace {

// Copies what is really on the screen, so the window must be shown and painted before the call.
wxImage Grab(wxWindow* w)
{
    const wxSize size = w->GetClientSize();
    wxBitmap bmp(size.GetWidth(), size.GetHeight(), 24);
    {
        // The inner scope ends the memory DC before the conversion, because a bitmap should not be
        // read while it is still selected into a DC.
        wxMemoryDC mem(bmp);
        wxClientDC client(w);
        mem.Blit(0, 0, size.GetWidth(), size.GetHeight(), &client, 0, 0);
    }
    return bmp.ConvertToImage();
}

COLORREF At(const wxImage& img, int x, int y)
{
    return RGB(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

// Edges of smoothed text are blends, so each channel may be off by up to 47. A difference of 48
// fails.
bool Near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) < 48 &&
           std::abs(GetGValue(a) - GetGValue(b)) < 48 && std::abs(GetBValue(a) - GetBValue(b)) < 48;
}

TEST(OptionsDlgGui, ColourButtonsShowTheirColourAndComplement)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    // The three arrays go by the same index: entry 2 is the tool colour, RGB(30, 30, 200) and
    // button 1128.
    COLORREF* colours[] = {&g_GradTopColor, &g_GradBotColor, &g_ToolColor,
                           &g_FeedColor,    &g_RapidColor,   &g_PlungeColor};
    const COLORREF wanted[] = {RGB(200, 30, 30), RGB(30, 200, 30), RGB(30, 30, 200),
                               RGB(240, 240, 0), RGB(0, 0, 0),     RGB(255, 255, 255)};
    COLORREF saved[6];
    // The comma keeps both assignments in the loop body, and the old value is saved before it is
    // overwritten.
    for (int i = 0; i < 6; ++i) saved[i] = *colours[i], *colours[i] = wanted[i];
    {
        // Built after the colours are set, since the buttons take them when the dialog opens.
        // Create makes it modeless, so the test can go on and read pixels while it is shown.
        COptions dlg;
        ASSERT_TRUE(dlg.Create(COptions::Template()));
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
        ASSERT_NE(view, nullptr);
        view->Show(true);
        dlg.UserFocus(1046);  // no colour button holds the focus
        ASSERT_TRUE(platform::testing::WaitForShown(view->Window()));
        const int ids[] = {1014, 1015, 1128, 1131, 1129, 1130};
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(ids[i]);
            wxWindow* w = view->Widget(ids[i]);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->IsShownOnScreen());
            ASSERT_TRUE(platform::testing::WaitForPaint(w));
            const wxImage img = Grab(w);
            // With at least 13 pixels each way, the points 4 in from the top left and 5 in from
            // the bottom right are separate and inside the frame.
            ASSERT_GT(img.GetWidth(), 12);
            ASSERT_GT(img.GetHeight(), 12);
            // The face inside the two-pixel frame, away from the caption.
            EXPECT_EQ(At(img, 4, 4), wanted[i]);
            EXPECT_EQ(At(img, img.GetWidth() - 5, img.GetHeight() - 5), wanted[i]);
            // The XOR flips all three channels, so RGB(200, 30, 30) becomes RGB(55, 225, 225). In
            // the six colours used, each channel lies at least 145 from its complement, so no
            // pixel of the plain face is counted by mistake.
            int caption = 0;
            for (int y = 0; y < img.GetHeight(); ++y)
                for (int x = 0; x < img.GetWidth(); ++x)
                    caption += Near(At(img, x, y), wanted[i] ^ 0x00FFFFFF);
            EXPECT_GT(caption, 5) << "the caption in the complement";
        }
        view->Show(false);
        dlg.DestroyWindow();
        platform::testing::Settle();
    }
    // Put back after the dialog is gone, since the colours are globals shared with the rest of the
    // program.
    for (int i = 0; i < 6; ++i) *colours[i] = saved[i];
}

}  // namespace
