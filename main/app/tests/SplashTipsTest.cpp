// The splash window and the start-up tips, on the manual loop.
#include "main/app/SplashScreenEx.h"
#include "main/app/TipsClass.h"
#include "main/app/tests/AppFixture.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/File.h"

namespace {

using apptest::AppFixture;
class SplashTips : public AppFixture {};

TEST_F(SplashTips, RegionHasOneRectPerRunFromTheBottomRowUp)
{
    // A white image of 5 x 2 pixels with 3 bytes each, 30 bytes in all. paint clears just the
    // first channel, which is enough to differ from the transparent white: paint(0, 1) writes byte
    // (1 * 5 + 0) * 3 = 15.
    platform::Image img;
    img.width = 5;
    img.height = 2;
    img.channels = 3;
    img.pixels.assign(30, 255);
    auto paint = [&](int x, int y) { img.pixels[(y * 5 + x) * 3] = 0; };
    paint(1, 0);
    paint(2, 0);
    paint(4, 0);  // row 0: runs 1-3 and 4-5
    paint(0, 1);  // row 1: run 0-1
    auto rects = tessarin::RegionFromColour(img, 255, 255, 255);
    ASSERT_EQ(rects.size(), 3u);
    // The right and bottom edges are exclusive: pixels 1 and 2 of row 0 form the rectangle from 1
    // to 3. Row 1 comes first although it is lower in the image.
    EXPECT_EQ(rects[0], CRect(0, 1, 1, 2));
    EXPECT_EQ(rects[1], CRect(1, 0, 3, 1));
    EXPECT_EQ(rects[2], CRect(4, 0, 5, 1));
    img.pixels.assign(30, 255);
    EXPECT_TRUE(tessarin::RegionFromColour(img, 255, 255, 255).empty());
}

TEST_F(SplashTips, SplashSlidesInTurnAndClosesItselfWithoutBlocking)
{
    ASSERT_EQ(CSplashScreenEx::LiveCount(), 0);
    // Five runs for four directions, so the last one wraps: 0, 1, 2, 3, 0. The stored LastAnimate
    // keeps counting and ends at 5; it is not reduced to 0..3.
    for (int run = 0; run < 5; ++run) {
        // The test never deletes the window. It deletes itself after the time-out, so s must not
        // be used once the pending work has run.
        auto* s = new CSplashScreenEx;
        ASSERT_TRUE(s->Create(nullptr, nullptr, 3000, 15));
        ASSERT_TRUE(s->SetBitmap(CSplashScreenEx::IDB_SPLASH, 255, 255, 255));
        s->Show();  // returns at once
        EXPECT_EQ(s->AnimateDirection(), run % 4);
        // Centred on a 1280 x 1024 screen, the 1092 x 820 picture starts at (94, 102).
        EXPECT_EQ(s->Position(), CPoint((1280 - 1092) / 2, (1024 - 820) / 2));
        EXPECT_FALSE(s->Region().empty());
        EXPECT_TRUE(s->IsWindowVisible());
        // One millisecond short of the 3000 given to Create the window must still live; the next
        // one reaches the limit.
        platform::Manual().AdvanceTime(2999);
        EXPECT_EQ(CSplashScreenEx::LiveCount(), 1);
        platform::Manual().AdvanceTime(1);
        platform::Manual().RunPending();
        EXPECT_EQ(CSplashScreenEx::LiveCount(), 0) << "the time-out closes and deletes it";
    }
    EXPECT_EQ(g_ProfileSettings.GetInt("LastAnimate", 0), 5);
}

TEST_F(SplashTips, WithoutTimeOutOrCentringTheSplashStaysAtTheCornerUntilHidden)
{
    auto* s = new CSplashScreenEx;
    ASSERT_TRUE(s->Create(nullptr, "Loading", 0, 0));
    ASSERT_TRUE(s->SetBitmap(CSplashScreenEx::IDB_SPLASH));
    EXPECT_TRUE(s->Region().empty()) << "no transparent colour: the whole rectangle";
    s->Show();
    EXPECT_EQ(s->Position(), CPoint(0, 0));
    EXPECT_EQ(s->AnimateDirection(), -1);
    // A whole minute passes without effect because the time-out given to Create is 0; Hide is then
    // what ends the window's life.
    platform::Manual().AdvanceTime(60000);
    EXPECT_EQ(CSplashScreenEx::LiveCount(), 1);
    s->Hide();
    platform::Manual().RunPending();
    EXPECT_EQ(CSplashScreenEx::LiveCount(), 0);
}

TEST_F(SplashTips, TipsComeInTurnAndRestartPastTheEnd)
{
    CString tips = home.File("Tips.txt");
    platform::WriteWholeFileAtomic(tips, "one\r\ntwo\r\nthree\r\n");
    std::vector<CString> shown;
    // Three tips take four calls to go round: the call that runs past the end shows "one" and
    // restarts the count, so the next call shows "one" again. Eight calls cover two such rounds.
    for (int run = 0; run < 8; ++run) {
        ASSERT_TRUE(tessarin::ChooseTip(tips));
        shown.push_back(tessarin::CurrentTip());
    }
    std::vector<CString> expected{"one", "two", "three", "one", "one", "two", "three", "one"};
    EXPECT_EQ(shown, expected);

    // The order matters here: the missing file moves LastTip from 2 to 3, and that 3 is then the
    // mark that shows TipsOn 2 leaves the counter alone.
    g_ProfileSettings.SetInt("LastTip", 2);
    EXPECT_FALSE(tessarin::ChooseTip(home.File("none.txt")));
    EXPECT_EQ(g_ProfileSettings.GetInt("LastTip", 0), 3) << "a missing file still advances";
    g_ProfileSettings.SetInt("TipsOn", 2);
    EXPECT_FALSE(tessarin::ChooseTip(tips));
    EXPECT_EQ(g_ProfileSettings.GetInt("LastTip", 0), 3) << "only TipsOn 1 shows tips";
}

TEST_F(SplashTips, TipDialogClosesAfterFourSecondsOrOkAndStoresTheBox)
{
    // tick says whether the box is clicked, byTimer how the dialog closes, and tipsOn what must be
    // stored afterwards. The first case proves that closing by the timer stores the box too, not
    // just OK.
    struct Case {
        bool tick;
        bool byTimer;
        int tipsOn;
    };
    // This has to come before the resource folder is redirected below, or it would look in the
    // sandbox instead of among the shipped files.
    EXPECT_TRUE(platform::FileExists(
        platform::JoinPath(platform::JoinPath(platform::ResourceFolder(), "main"), "Tips.txt")))
        << "the shipped tips are where the program looks";
    platform::testing::ScopedEnv res("TESSARIN_RESOURCE_DIR", home.Path().str());
    // Shipped beside the other resources of the main program.
    platform::CreateFolders(home.File("main"));
    platform::WriteWholeFileAtomic(home.File("main/Tips.txt"), "Only tip\n");
    for (Case c : {Case{true, true, 0}, Case{false, false, 1}, Case{false, true, 1}}) {
        // Set again for each case, since the first one leaves 0 behind and a tip is shown just for
        // 1.
        g_ProfileSettings.SetInt("TipsOn", 1);
        CtipsClass* dlg = tessarin::ShowStartupTip();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Control(1089).text, "Only tip");
        EXPECT_EQ(dlg->IsDlgButtonChecked(1083), 0u);
        if (c.tick) dlg->UserClick(1083);
        if (c.byTimer) {
            platform::Manual().AdvanceTime(3999);
            EXPECT_EQ(CtipsClass::LiveCount(), 1);
            platform::Manual().AdvanceTime(1);
        } else {
            dlg->UserClick(IDOK);
        }
        // The dialog is gone after this call, so the checks below read the live count and the
        // settings, not dlg.
        platform::Manual().RunPending();
        EXPECT_EQ(CtipsClass::LiveCount(), 0);
        EXPECT_EQ(g_ProfileSettings.GetInt("TipsOn", -1), c.tipsOn);
    }
}

}  // namespace
