// The four-photo capture on the screen: the lighting window shown over everything, each band
// painted before its frame is taken, the photos in band order, and afterwards the window
// hidden, the timer back at 250 ms and the normals made; Escape and a click cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <wx/app.h>

#include "main/exchange/DeviceCapture.h"
#include "main/exchange/PhotoMetrics.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/FolderCaptureModule.h"
#include "main/viewwin/ReliefLighting.h"
#include "main/viewwin/ReliefPreviewWnd.h"
#include "main/viewwin/tests/ViewGuiFixture.h"
#include "platform/core/Prompt.h"
#include "platform/media/FolderVideoDevice.h"
#include "platform/media/ImageIO.h"

namespace {

constexpr int kPhotoW = 32, kPhotoH = 24;
constexpr BYTE kGrey[4] = {40, 80, 120, 160};

class PhotoCaptureGui : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
        ASSERT_TRUE(viewtest::StartWx());
        ExchangeTest::SetUp();
        oldLighting = tessarin::InstallReliefLighting();
        const std::string folder = dir.path() + "/cam";
        std::filesystem::create_directory(folder);
        for (int k = 0; k < 4; ++k) {
            platform::Image img;
            img.width = kPhotoW;
            img.height = kPhotoH;
            img.channels = 1;
            img.pixels.assign(static_cast<size_t>(kPhotoW) * kPhotoH, kGrey[k]);
            ASSERT_TRUE(platform::SaveImage(
                CString((folder + "/" + std::to_string(k) + ".png").c_str()), img));
        }
        device = exchangetest::OpenOverFolder(m, folder, [this] { return now; });
        auto* lighting = dynamic_cast<tessarin::ReliefLighting*>(m.m_pLightWnd.get());
        ASSERT_NE(lighting, nullptr);
        wnd = lighting->Window();
        m.UserSelect(1396, 3);  // RGB24
        m.UserClick(1382);
        ASSERT_TRUE(m.m_bStreaming);
        m.UserSelect(1385, 0);  // 10 ms
    }
    void TearDown() override
    {
        tessarin::SetLightingWindowFactory(std::move(oldLighting));
        g_FlashCaptureTime = 0.0;
        g_FlashPaintPhase = 0;
        ExchangeTest::TearDown();
    }
    // Runs the event loop (and with it the window's 10 ms timer) until done or 30 s.
    template <class Done>
    bool PumpUntil(Done done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < until) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        return done();
    }
    static bool White(const platform::Image& img, int tenthX, int tenthY)
    {
        const BYTE* p = img.Pixel(img.width * tenthX / 10, img.height * tenthY / 10);
        return p[0] > 250 && p[1] > 250 && p[2] > 250;
    }
    static bool Black(const platform::Image& img, int tenthX, int tenthY)
    {
        const BYTE* p = img.Pixel(img.width * tenthX / 10, img.height * tenthY / 10);
        return p[0] < 5 && p[1] < 5 && p[2] < 5;
    }

    double now = 50.0;
    platform::FolderVideoDevice* device = nullptr;
    tessarin::LightingWindowFactory oldLighting;
    platform::ScriptedPrompts prompts;
    CReliefPreviewWnd* wnd = nullptr;
    CPhotoMetrics m;
};

TEST_F(PhotoCaptureGui, FourBandsEachPaintedBeforeItsPhotoThenTheWindowGoes)
{
    EXPECT_FALSE(wnd->IsShown());
    m.UserClick(1297);
    ASSERT_TRUE(m.m_bCapturing);
    EXPECT_TRUE(wnd->IsShown());
    ASSERT_NE(wnd->m_pCanvas, nullptr);
    EXPECT_EQ(m.m_nTimerPeriod, 10u);
    // Band k lit, its opposite side dark (tenths of the screen).
    const struct {
        int litX, litY, darkX, darkY;
    } bands[] = {{9, 5, 1, 5}, {5, 1, 5, 9}, {1, 5, 9, 5}, {5, 9, 5, 1}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << "photo " << k + 1);
        // Nothing is taken before the window has painted the band.
        ASSERT_TRUE(device->Step());
        EXPECT_EQ(wnd->m_PatternMode.load(), static_cast<double>(k));
        ASSERT_TRUE(PumpUntil([] { return g_FlashCaptureTime.load() != -1.0; }));
        const platform::Image screen = wnd->m_pCanvas->ReadBack(3);
        ASSERT_FALSE(screen.Empty());
        EXPECT_TRUE(White(screen, bands[k].litX, bands[k].litY));
        EXPECT_TRUE(Black(screen, bands[k].darkX, bands[k].darkY));
        now = g_FlashCaptureTime.load();
        ASSERT_TRUE(device->Step());
    }
    EXPECT_FALSE(m.m_bCapturing);
    EXPECT_EQ(wnd->m_PatternMode.load(), -1.0);
    // The next tick hides the window, sets the timer back and makes the normals.
    ASSERT_TRUE(PumpUntil([this] { return !wnd->IsShown() && m.m_bNormalsReady; }));
    EXPECT_EQ(m.m_nTimerPeriod, 250u);
    EXPECT_TRUE(m.m_bPhotosComplete);
    // Each photo is the frame taken under its band: the folder's pictures in name order,
    // the first having gone to the ignored frame before band 1 was painted.
    for (int k = 0; k < 4; ++k) {
        const int picture = (2 * k + 1) % 4;
        EXPECT_EQ(m.m_pPhotos[k]->m_pPixels[0], kGrey[picture]) << k;
    }
}

TEST_F(PhotoCaptureGui, EscapeAndAClickOnTheWindowCancel)
{
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Escape" : "click");
        m.UserClick(1297);
        ASSERT_TRUE(m.m_bCapturing);
        ASSERT_TRUE(PumpUntil([] { return g_FlashCaptureTime.load() != -1.0; }));
        if (way == 0) {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(wnd);
            wnd->ProcessWindowEvent(key);
        } else {
            wxMouseEvent click(wxEVT_LEFT_DOWN);
            click.SetEventObject(wnd->m_pCanvas);
            wnd->m_pCanvas->ProcessWindowEvent(click);
        }
        EXPECT_FALSE(m.m_bCapturing);
        EXPECT_FALSE(wnd->IsShown());
        EXPECT_EQ(m.m_nTimerPeriod, 250u);
        EXPECT_FALSE(m.m_bPhotosComplete);
        EXPECT_EQ(exchangetest::Overlay().back().text, "Capture cancelled.");
    }
}

}  // namespace
