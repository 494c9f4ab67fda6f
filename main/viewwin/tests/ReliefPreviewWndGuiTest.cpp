/*
 * Runs the relief preview window on a real display and judges it by the pixels it paints. The
 * fixture ties the window to a fake capture host; Paint then pumps wx events until the canvas has
 * drawn enough frames and reads the picture back. The window's painting writes the globals
 * g_FlashPaintPhase and g_FlashCaptureTime, so the fixture zeroes them after each test.
 */
#include "main/viewwin/ReliefPreviewWnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <wx/app.h>

#include "main/viewwin/tests/ViewGuiFixture.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/testing/WxWait.h"

namespace {

using viewtest::StartWx;

// Clock and delay are fixed, so the capture time worked out from them is exact: 42.0 + 0.5 = 42.5.
struct FakeCapture : tessarin::ReliefCaptureHost {
    bool capturing = true;
    double reduction = 0.0;
    int ticks = 0;
    bool IsCapturing() const override { return capturing; }
    double FlashReduction() const override { return reduction; }
    double ClockSeconds() const override { return 42.0; }
    double SettleDelay() const override { return 0.5; }
    void OnTimer(int id) override { ticks += id == 0; }
};

class ReliefPreviewWndGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
        ASSERT_TRUE(StartWx());
        wnd = new CReliefPreviewWnd;
        wnd->m_pHost = &host;
        ASSERT_TRUE(wnd->Create());
        wnd->Show();
        ASSERT_NE(wnd->m_pCanvas, nullptr);
    }
    void TearDown() override
    {
        // wnd is still null when SetUp stopped early. The globals are reset only once the window
        // is gone and events have settled, since a late paint could write them again.
        if (wnd) wnd->Destroy();
        platform::testing::Settle();
        g_FlashCaptureTime = 0.0;
        g_FlashPaintPhase = 0;
    }
    // Pumps until the canvas has painted n more times.
    platform::Image Paint(int n)
    {
        const int before = wnd->m_pCanvas->FrameCount();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (wnd->m_pCanvas->FrameCount() < before + n &&
               std::chrono::steady_clock::now() < until) {
            wnd->m_pCanvas->Refresh(false);
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        // EXPECT, not ASSERT: a failed ASSERT returns without a value, and this function has to
        // return an image.
        EXPECT_GE(wnd->m_pCanvas->FrameCount(), before + n);
        return wnd->m_pCanvas->ReadBack(3);
    }
    static bool White(const platform::Image& img, int x, int y)
    {
        const BYTE* p = img.Pixel(x, y);
        return p[0] > 250 && p[1] > 250 && p[2] > 250;
    }
    static bool Black(const platform::Image& img, int x, int y)
    {
        const BYTE* p = img.Pixel(x, y);
        return p[0] < 5 && p[1] < 5 && p[2] < 5;
    }

    FakeCapture host;
    CReliefPreviewWnd* wnd = nullptr;
};

}  // namespace

TEST_F(ReliefPreviewWndGui, EachModeLightsItsSideOfTheScreen)
{
    const struct {
        double mode;
        int litX, litY, darkX, darkY;  // fractions of the size, in tenths
    } cases[] = {{0, 9, 5, 1, 5}, {1, 5, 1, 5, 9}, {2, 1, 5, 9, 5}, {3, 5, 9, 5, 1}};
    for (const auto& c : cases) {
        wnd->m_PatternMode = c.mode;
        const platform::Image img = Paint(2);
        ASSERT_FALSE(img.Empty());
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        const int w = img.width, h = img.height;
        // In mode 0 the lit sample lies 9/10 across and half-way down, the dark one 1/10 across on
        // the same row.
        EXPECT_TRUE(White(img, w * c.litX / 10, h * c.litY / 10));
        EXPECT_TRUE(Black(img, w * c.darkX / 10, h * c.darkY / 10));
    }
    // A reduction of 0.25 leaves only the outer quarter lit.
    host.reduction = 0.25;
    wnd->m_PatternMode = 0.0;
    const platform::Image img = Paint(2);
    // The lit part starts at 0.75 of the width, so 7/10 must be dark and 8/10 lit.
    EXPECT_TRUE(Black(img, img.width * 7 / 10, img.height / 2));
    EXPECT_TRUE(White(img, img.width * 8 / 10, img.height / 2));
    EXPECT_GT(host.ticks, 0) << "the module's timer runs through the window";
}

TEST_F(ReliefPreviewWndGui, CaptureTimeIsSetAfterTheSecondPaint)
{
    Paint(1);
    wnd->m_PatternMode = 1.0;
    g_FlashPaintPhase = 0;
    // -1.0 stands for "not set yet": the loop below ends as soon as a paint replaces it.
    g_FlashCaptureTime = -1.0;
    // One paint asked for: the first paint of the pattern asks for the second by itself.
    wnd->m_pCanvas->Refresh(false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (g_FlashCaptureTime.load() == -1.0 && std::chrono::steady_clock::now() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    EXPECT_DOUBLE_EQ(g_FlashCaptureTime.load(), 42.5);
    EXPECT_EQ(g_FlashPaintPhase.load(), 0);

    // Not capturing: no handshake.
    host.capturing = false;
    g_FlashCaptureTime = -1.0;
    const platform::Image img = Paint(2);
    EXPECT_EQ(g_FlashCaptureTime.load(), -1.0);
    // Half-way across and a tenth down is the spot mode 1 lights while capturing, so black here
    // means the pattern is off.
    EXPECT_TRUE(Black(img, img.width / 2, img.height / 10));
}
