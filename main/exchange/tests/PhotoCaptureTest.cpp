// The photometric module over the folder-of-images device: its device and format lists,
// select, run and stop, the settings program, the frames it converts, the four-photo capture
// and its cancelling, and the frames landing while "Select" and "Load Photos" replace the
// buffers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "main/exchange/DeviceCapture.h"
#include "main/exchange/PhotoMetrics.h"
#include "main/exchange/tests/ExchangeFixture.h"
#include "main/exchange/tests/FolderCaptureModule.h"
#include "main/view/ViewServices.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/media/FolderVideoDevice.h"
#include "platform/media/ImageIO.h"

namespace {

using exchangetest::Overlay;

constexpr int kW = 32, kH = 24;
constexpr BYTE kTop = 250;                     // every picture's top row
constexpr BYTE kGrey[4] = {40, 80, 120, 160};  // the rest, picture by picture

void WriteGrey(const std::string& path, int w, int h, BYTE top, BYTE rest)
{
    platform::Image img;
    img.width = w;
    img.height = h;
    img.channels = 1;
    img.pixels.assign(static_cast<size_t>(w) * h, rest);
    std::fill(img.pixels.begin(), img.pixels.begin() + w, top);
    ASSERT_TRUE(platform::SaveImage(CString(path.c_str()), img));
}

class PhotoCaptureTest : public exchangetest::ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        folder = dir.path() + "/cam";
        std::filesystem::create_directory(folder);
        const char* names[4] = {"1-right.png", "2-top.png", "3-left.png", "4-bottom.png"};
        for (int k = 0; k < 4; ++k) WriteGrey(folder + "/" + names[k], kW, kH, kTop, kGrey[k]);
        tessarin::TakeViewLog();
    }
    void TearDown() override
    {
        unsetenv("TESSARIN_CAPTURE_FOLDERS");
        g_FlashCaptureTime = 0.0;
        g_FlashPaintPhase = 0;
        ExchangeTest::TearDown();
    }
    // The module over the folder device; by hand it delivers a frame at each Step, stamped
    // with `now`.
    void Open(bool byHand = true)
    {
        device = exchangetest::OpenOverFolder(
            m, folder, byHand ? std::function<double()>([this] { return now; }) : nullptr);
    }
    // Selects a format of the list and starts the stream.
    void Stream(int format)
    {
        m.UserSelect(1396, format);
        ASSERT_TRUE(m.m_bDeviceSelected);
        if (!m.m_bStreaming) m.UserClick(1382);
        ASSERT_TRUE(m.m_bStreaming);
    }
    void Tick() { m.OnTimer(1); }
    double Phase() { return m.m_pLightWnd->Phase().load(); }
    CString Last() const { return Overlay().empty() ? CString() : Overlay().back().text; }
    static BYTE TopOf(const C3DObject& o) { return o.m_pPixels[0]; }
    static BYTE BottomOf(const C3DObject& o) { return o.m_pPixels[o.m_PixelBytes - 1]; }
    // Fires at `now` and takes the four photos, each once its band is armed.
    void TakeFourPhotos()
    {
        m.UserClick(1297);
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(m.m_bCapturing) << k;
            ASSERT_NE(g_FlashCaptureTime.load(), -1.0) << "armed once the band is painted";
            now = g_FlashCaptureTime.load();
            ASSERT_TRUE(device->Step());
            EXPECT_EQ(g_FlashCaptureTime.load(), -1.0);
            Tick();  // repaints, and the second paint arms the next
        }
    }

    platform::testing::ScopedEnv settings{"XDG_CONFIG_HOME", dir.path()};
    platform::testing::ScopedEnv cameras{"TESSARIN_VIDEO_NODES", ""};  // this machine's stay out
    std::string folder;
    double now = 100.0;
    platform::FolderVideoDevice* device = nullptr;
    platform::ScriptedPrompts prompts;
    CPhotoMetrics m;
};

TEST_F(PhotoCaptureTest, ListsFolderDevicesNamedByTheEnvironmentUpToEight)
{
    platform::WriteWholeFileAtomic((folder + "/formats.txt").c_str(),
                                   "MJPG 640 480\nMJPG 320 240\nYUYV 32 24\nBGR3 16 12\n");
    std::string list = folder;
    for (int i = 0; i < 9; ++i) {
        const std::string more = dir.path() + "/more" + std::to_string(i);
        std::filesystem::create_directory(more);
        list += ";" + more;
    }
    setenv("TESSARIN_CAPTURE_FOLDERS", list.c_str(), 1);
    EXPECT_EQ(tessarin::CaptureFolderList(), CString(list.c_str()));
    std::unique_ptr<CVideoCapture> cap = tessarin::MakeVideoCapture();
    EXPECT_EQ(cap->GetDeviceCount(), 8);
    EXPECT_EQ(cap->GetClockSeconds(), 0.0) << "no device selected yet";
    cap.reset();
    tessarin::TakeViewLog();

    setenv("TESSARIN_CAPTURE_FOLDERS", folder.c_str(), 1);
    ASSERT_TRUE(
        m.Create("", nullptr, TRUE, tessarin::PhotoMetricsTemplate(), WS_CHILD | WS_VISIBLE, 1));
    m.InitModule();
    EXPECT_TRUE(prompts.Messages().empty());
    ASSERT_EQ(m.Control(1386).items.size(), 1u);
    EXPECT_EQ(m.Control(1386).items[0], "Image folder cam");
    // MJPG is logged once, whatever its number of sizes, and not listed.
    EXPECT_EQ(m.Control(1396).items, (std::vector<CString>{" 32 x 24  YUY2 ", " 16 x 12  RGB24 "}));
    const std::vector<CString> log = tessarin::TakeViewLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), CString("Non Standard Type Video format : MJPG")),
              1);
    EXPECT_NE(std::find(log.begin(), log.end(), CString("Filter Image folder cam found!.")),
              log.end());
    // A setting names the folders when the environment does not.
    unsetenv("TESSARIN_CAPTURE_FOLDERS");
    g_ProfileSettings.SetString("CaptureFolders", folder.c_str());
    EXPECT_EQ(tessarin::CaptureFolderList(), CString(folder.c_str()));
}

TEST_F(PhotoCaptureTest, SelectsRunsAndStopsOnTheDevicesClock)
{
    Open();
    auto* cap = static_cast<tessarin::DeviceCapture*>(m.m_pCapture.get());
    EXPECT_EQ(cap->GetClockSeconds(), 0.0);
    ASSERT_EQ(m.Control(1396).items.size(), 6u);
    Stream(3);
    EXPECT_EQ(cap->Format().fourcc, platform::kFourccBGR24);
    EXPECT_TRUE(device->Running());
    EXPECT_EQ(m.m_dPhotoW, kW);
    EXPECT_EQ(cap->GetClockSeconds(), 100.0);
    now = 101.5;
    EXPECT_EQ(cap->GetClockSeconds(), 101.5);
    // Another format while the stream runs: it runs on with the new one.
    m.UserSelect(1396, 0);
    EXPECT_TRUE(device->Running());
    EXPECT_EQ(cap->Format().fourcc, platform::kFourccYUYV);
    m.UserClick(1382);
    EXPECT_FALSE(device->Running());
    EXPECT_FALSE(cap->m_bRunning);
    EXPECT_FALSE(device->Step());
}

TEST_F(PhotoCaptureTest, EveryFormatGivesTheUprightPictureAndItsLuma)
{
    Open();
    for (int format = 0; format < 6; ++format) {
        SCOPED_TRACE(m.Control(1396).items[static_cast<size_t>(format)].GetString());
        Stream(format);
        m.m_bLiveFrame = 0;
        ASSERT_TRUE(device->Step());
        EXPECT_TRUE(m.m_bLiveFrame);
        EXPECT_EQ(TopOf(*m.m_pLiveImage), kTop);
        // Every selection starts again at the first picture.
        EXPECT_EQ(m.m_pLiveImage->m_pPixels[kW], kGrey[0]);
        EXPECT_EQ(BottomOf(*m.m_pLiveImage), kGrey[0]);
    }
}

TEST_F(PhotoCaptureTest, ShortAndOddFramesAreDropped)
{
    Open();
    Stream(0);
    std::vector<BYTE> frame(static_cast<size_t>(kW) * kH * 4, 9);
    const struct {
        const char* what;
        long length;
        int bits;
    } cases[] = {{"one byte short", kW * kH * 2 - 1, 16},
                 {"a 24-bit frame of 16-bit length", kW * kH * 2, 24},
                 {"no bytes", 0, 32},
                 {"a negative length", -5, 16},
                 {"8 bits", kW * kH * 4, 8}};
    for (const auto& c : cases) {
        m.m_bLiveFrame = 0;
        PhotoFrameCallback(frame.data(), c.length, c.bits, 0.0);
        EXPECT_FALSE(m.m_bLiveFrame) << c.what;
        EXPECT_NE(TopOf(*m.m_pLiveImage), 9) << c.what;
    }
    // During a capture a short frame is no photo: the band stays.
    m.UserClick(1297);
    now = g_FlashCaptureTime.load() + 1;
    PhotoFrameCallback(frame.data(), kW * kH, 16, 0.0);
    EXPECT_EQ(Phase(), 0.0);
    EXPECT_NE(g_FlashCaptureTime.load(), -1.0);
    PhotoFrameCallback(frame.data(), kW * kH * 2, 16, 0.0);
    EXPECT_EQ(Phase(), 1.0);
    EXPECT_EQ(TopOf(*m.m_pPhotos[0]), 9);
}

TEST_F(PhotoCaptureTest, FourPhotosInBandOrderThenTheTimerMakesTheNormals)
{
    Open();
    // Photos loaded earlier count as complete until "Fire!!".
    std::vector<CString> files;
    for (const char* n : {"1-right.png", "2-top.png", "3-left.png", "4-bottom.png"}) {
        platform::Image img;
        ASSERT_TRUE(platform::LoadImage(CString((folder + "/" + n).c_str()), img, 1));
        const CString bmp = CString((dir.path() + "/" + n + ".bmp").c_str());
        ASSERT_TRUE(platform::SaveImage(bmp, img));
        files.push_back(bmp);
    }
    prompts.ChooseFilePaths(files);
    m.UserClick(1406);
    ASSERT_TRUE(m.m_bPhotosComplete);
    ASSERT_TRUE(m.m_bNormalsReady);

    m.UserClick(1297);
    EXPECT_EQ(prompts.LastText(), "Start Video stream first.");
    EXPECT_FALSE(m.m_bCapturing);
    EXPECT_FALSE(m.m_bPhotosComplete);
    EXPECT_FALSE(m.m_bNormalsReady);

    Stream(1);                                                // UYVY
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(device->Step());  // the next frame is picture 1
    EXPECT_EQ(m.m_nTimerPeriod, 250u);
    m.UserClick(1297);
    EXPECT_TRUE(m.m_bCapturing);
    EXPECT_TRUE(m.m_pLightWnd->Shown());
    EXPECT_EQ(m.m_nTimerPeriod, 10u);
    EXPECT_EQ(Phase(), 0.0);
    EXPECT_DOUBLE_EQ(m.m_dCaptureDelay, 0.25);
    EXPECT_DOUBLE_EQ(g_FlashCaptureTime.load(), 100.25);
    // A second "Fire!!" starts nothing new.
    now = 100.1;
    m.UserClick(1297);
    EXPECT_DOUBLE_EQ(g_FlashCaptureTime.load(), 100.25);
    // Frames before the armed time are ignored.
    now = 100.2;
    ASSERT_TRUE(device->Step());
    EXPECT_EQ(Phase(), 0.0);
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(device->Step());

    now = 100.0;
    for (int k = 0; k < 4; ++k) {
        now = g_FlashCaptureTime.load();
        ASSERT_TRUE(device->Step());
        EXPECT_EQ(Phase(), k < 3 ? k + 1.0 : -1.0);
        Tick();
    }
    // The capture finished on the camera's thread; the tick after it hid the window.
    EXPECT_FALSE(m.m_bCapturing);
    EXPECT_FALSE(m.m_pLightWnd->Shown());
    EXPECT_EQ(m.m_nTimerPeriod, 250u);
    EXPECT_TRUE(m.m_bPhotosComplete);
    EXPECT_TRUE(m.m_bNormalsReady);
    EXPECT_FALSE(m.m_bNormalsRequested);
    EXPECT_FALSE(m.m_bPhotosCaptured);
    EXPECT_GT(m.m_dConfidence, 0.0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(TopOf(*m.m_pPhotos[k]), kTop) << k;
        EXPECT_EQ(BottomOf(*m.m_pPhotos[k]), kGrey[k]) << k;
    }
    // The normals stopped the stream; frames go nowhere now.
    EXPECT_FALSE(m.m_bStreaming);
    EXPECT_FALSE(device->Running());
}

TEST_F(PhotoCaptureTest, EachPhotoWaitsTheChosenDelayAfterItsBandIsPainted)
{
    Open();
    Stream(3);
    m.UserSelect(1385, 5);  // 1sec
    m.UserClick(1297);
    EXPECT_DOUBLE_EQ(m.m_dCaptureDelay, 1.0);
    EXPECT_DOUBLE_EQ(g_FlashCaptureTime.load(), 101.0);
    now = 100.999;
    device->Step();
    EXPECT_EQ(Phase(), 0.0);
    now = 101.0;
    device->Step();
    EXPECT_EQ(Phase(), 1.0);
    // Until the window has painted the new band twice nothing is taken.
    now = 105.0;
    device->Step();
    EXPECT_EQ(Phase(), 1.0);
    Tick();
    EXPECT_DOUBLE_EQ(g_FlashCaptureTime.load(), 106.0);
}

TEST_F(PhotoCaptureTest, EscapeOrAClickCancelsAndTheFramesGoLiveAgain)
{
    Open();
    Stream(0);
    m.UserClick(1297);
    now = g_FlashCaptureTime.load();
    device->Step();
    ASSERT_EQ(Phase(), 1.0);
    m.m_pLightHost->CancelCapture();  // what the window's Escape and click call
    EXPECT_FALSE(m.m_bCapturing);
    EXPECT_FALSE(m.m_pLightWnd->Shown());
    EXPECT_EQ(m.m_nTimerPeriod, 250u);
    EXPECT_EQ(Phase(), -1.0);
    EXPECT_EQ(Last(), "Capture cancelled.");
    EXPECT_FALSE(m.m_bPhotosComplete);
    EXPECT_FALSE(m.m_bPhotosCaptured);
    Tick();
    EXPECT_FALSE(m.m_bNormalsReady);
    m.m_bLiveFrame = 0;
    device->Step();
    EXPECT_TRUE(m.m_bLiveFrame);
    EXPECT_EQ(Phase(), -1.0);
    // A cancel without a capture does nothing.
    Overlay().clear();
    m.m_pLightHost->CancelCapture();
    EXPECT_TRUE(Overlay().empty());
    // And a new capture runs through.
    now = 200.0;
    TakeFourPhotos();
    EXPECT_TRUE(m.m_bPhotosComplete);
}

TEST_F(PhotoCaptureTest, ACameraThatStopsDeliveringCancelsAfterFiveSeconds)
{
    Open();
    Stream(0);
    m.UserClick(1297);
    now = g_FlashCaptureTime.load();
    device->Step();
    Tick();
    now += 4.9;
    Tick();
    EXPECT_TRUE(m.m_bCapturing);
    EXPECT_TRUE(m.m_pLightWnd->Shown());
    now += 0.2;
    Tick();
    EXPECT_FALSE(m.m_bCapturing);
    EXPECT_FALSE(m.m_pLightWnd->Shown());
    EXPECT_EQ(m.m_nTimerPeriod, 250u);
    EXPECT_EQ(Last(), "Capture cancelled: the camera delivered no frame for 5 seconds.");
    EXPECT_FALSE(m.m_bPhotosComplete);
}

TEST_F(PhotoCaptureTest, ConfigureStartsTheSettingsProgramWithoutAShell)
{
    Open();
    m.UserClick(1355);
    EXPECT_EQ(Last(), "Select Device First.");
    Stream(0);
    auto* cap = static_cast<tessarin::DeviceCapture*>(m.m_pCapture.get());
    {
        platform::testing::ScopedEnv path("PATH", dir.path());  // no qv4l2 here
        Overlay().clear();
        m.UserClick(1355);
        EXPECT_EQ(Last(),
                  "No camera settings program: install qv4l2 or set \"CameraSettingsCommand\".");
    }

    // The device's folder is one word, whatever it holds; a ';' runs nothing more.
    g_ProfileSettings.SetString("CameraSettingsCommand", "true \"--device=<device>\" ;ls");
    EXPECT_EQ(cap->SettingsCommand(),
              (std::vector<CString>{"true", CString(("--device=" + folder).c_str()), ";ls"}));
    Overlay().clear();
    m.UserClick(1355);
    EXPECT_TRUE(Overlay().empty());
    g_ProfileSettings.SetString("CameraSettingsCommand", "/no/such/program -d <device>");
    m.UserClick(1355);
    EXPECT_EQ(Last(), "Camera settings program not started: /no/such/program");
    EXPECT_EQ(tessarin::CommandWords("  a  \"b c\"\t<device>x ", "/dev/video2"),
              (std::vector<CString>{"a", "b c", "/dev/video2x"}));
}

// Runs under the sanitizer build: a frame landing in a freed or resized buffer is reported.
TEST_F(PhotoCaptureTest, FramesOnTheirOwnThreadNeverLandInAReplacedBuffer)
{
    platform::WriteWholeFileAtomic((folder + "/formats.txt").c_str(),
                                   "YUYV 32 24\nBGR3 64 48\nBGR4 16 12\nUYVY 48 36\n");
    Open(false);
    device->SetFramePeriod(std::chrono::microseconds(100));
    std::vector<CString> small, large;
    for (int k = 0; k < 4; ++k) {
        const std::string s = dir.path() + "/s" + std::to_string(k) + ".bmp";
        const std::string l = dir.path() + "/l" + std::to_string(k) + ".bmp";
        WriteGrey(s, 20, 10, 1, 2);
        WriteGrey(l, 56, 40, 3, 4);
        small.emplace_back(s.c_str());
        large.emplace_back(l.c_str());
    }
    int frames = 0;
    for (int round = 0; round < 24; ++round) {
        Stream(round % 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (m.m_bLiveFrame) ++frames;
        // The buffers replaced under the running stream, as a resize would.
        m.m_dPhotoW = 8 + 7 * (round % 5);
        m.m_dPhotoH = 6 + 5 * (round % 3);
        m.SetupImageObjects();
        ASSERT_EQ(m.m_pLiveImage->m_PixelBytes, static_cast<int>(m.m_dPhotoW * m.m_dPhotoH));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        prompts.ChooseFilePaths(round % 2 ? small : large);
        m.UserClick(1406);
        ASSERT_TRUE(m.m_bPhotosComplete);
        ASSERT_FALSE(device->Running());
    }
    EXPECT_GT(frames, 0);
}

}  // namespace
