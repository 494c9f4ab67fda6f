// The folder of images that stands in for a camera: its formats, the images in name order by
// hand and on its own thread, the encodings the frame conversion reads, and the device lists.
#include "platform/media/FolderVideoDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/core/File.h"
#include "platform/media/ImageIO.h"
#include "platform/media/V4l2Camera.h"
#include "platform/testing/TempDir.h"

namespace {

using platform::FolderVideoDevice;
using platform::VideoFormat;

// The assertion returns only from this helper, so a failed save marks the test as failed but the
// caller carries on.
void WriteGrey(const std::string& path, int w, int h, BYTE value)
{
    platform::Image img;
    img.width = w;
    img.height = h;
    img.channels = 1;
    img.pixels.assign(static_cast<size_t>(w) * h, value);
    ASSERT_TRUE(platform::SaveImage(CString(path.c_str()), img));
}

// Three grey images whose values rise with their names, 100, 150 and 200, so one delivered luma
// byte tells which image it came from. The text file must not count as an image.
class FolderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Written out of name order: delivery follows the names.
        WriteGrey(dir.path() + "/b.png", 8, 6, 150);
        WriteGrey(dir.path() + "/a.bmp", 8, 6, 100);
        WriteGrey(dir.path() + "/c.bmp", 8, 6, 200);
        platform::WriteWholeFileAtomic((dir.path() + "/notes.txt").c_str(), "not an image");
    }
    // The framework builds a new fixture for each test, so files that one test adds, such as
    // formats.txt, are not seen by the others.
    platform::testing::TempDir dir;
};

TEST_F(FolderDeviceTest, ListsEveryConvertedFormatAtTheFirstImagesSize)
{
    FolderVideoDevice d(dir.Path());
    EXPECT_EQ(d.ImageCount(), 3u);
    EXPECT_EQ(d.Location(), dir.Path());
    const std::vector<VideoFormat> f = d.Formats();
    ASSERT_EQ(f.size(), 6u);
    std::vector<CString> names;
    for (const VideoFormat& v : f) {
        EXPECT_EQ(v.width, 8);
        EXPECT_EQ(v.height, 6);
        names.push_back(platform::FourccListName(v.fourcc));
    }
    // FourccListName gives both 24-bit orders one name and both 32-bit orders another, so six
    // different names mean that one order of each is offered.
    EXPECT_EQ(names, (std::vector<CString>{"YUY2", "UYVY", "YVYU", "RGB24", "RGB32", "AYUV"}));
}

TEST_F(FolderDeviceTest, FormatsFileNamesTheFormatsAndSkipsLinesThatDoNotRead)
{
    // Three of the six lines survive, in file order: YUYV, MJPG and UYVY. Words without numbers, a
    // negative width and a width of 99999 drop the others.
    platform::WriteWholeFileAtomic((dir.path() + "/formats.txt").c_str(),
                                   "YUYV 4 2\nMJPG 640 480\nbad line\nRGB3 -1 5\nBGR4 99999 2\n"
                                   "UYVY 16 12\n");
    FolderVideoDevice d(dir.Path());
    const std::vector<VideoFormat> f = d.Formats();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].fourcc, platform::kFourccYUYV);
    EXPECT_EQ(f[1].fourcc, platform::kFourccMJPG);
    EXPECT_EQ(f[2].width, 16);
    // MJPG is listed but never delivered.
    VideoFormat mjpg = f[1];
    CString error;
    EXPECT_FALSE(d.Select(mjpg, error));
    EXPECT_NE(error.Find("MJPG"), -1);
    // Images are scaled to the size asked for.
    VideoFormat big = f[2];
    ASSERT_TRUE(d.Select(big, error)) << error.GetString();
    std::vector<size_t> lengths;
    ASSERT_TRUE(d.Start(
        [&](const BYTE*, size_t n, int stride, double) {
            lengths.push_back(n);
            // 16 pixels of 2 bytes each, the size asked for and not the 8 pixels of the image
            // files.
            EXPECT_EQ(stride, 32);
        },
        error));
    d.Stop();
    EXPECT_FALSE(d.Running());
}

TEST_F(FolderDeviceTest, ByHandDeliversTheImagesInNameOrderAtTheTestsClock)
{
    FolderVideoDevice d(dir.Path());
    double now = 7.0;
    // The clock reads the local variable by reference, so raising it below moves the device's
    // time.
    d.DriveByHand([&now] { return now; });
    VideoFormat f{platform::kFourccYUYV, 8, 6};
    CString error;
    EXPECT_FALSE(d.Step()) << "nothing before the stream starts";
    ASSERT_TRUE(d.Select(f, error));
    std::vector<std::pair<BYTE, double>> got;
    ASSERT_TRUE(d.Start(
        [&](const BYTE* p, size_t n, int stride, double t) {
            // Two bytes a pixel: 8 x 6 x 2 is 96 bytes, in rows of 16.
            EXPECT_EQ(n, 8u * 6 * 2);
            EXPECT_EQ(stride, 16);
            // The first byte of a YUYV frame is the luma of the first pixel.
            got.emplace_back(p[0], t);
        },
        error));
    EXPECT_EQ(d.ClockSeconds(), 7.0);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(d.Step());
        // Time moves on only after a step has returned, so the first frame is stamped 7.0, the
        // next 8.0 and the third 9.0.
        now += 1.0;
    }
    ASSERT_EQ(got.size(), 4u);
    // Grey pictures keep their grey as luma; after the last image the first comes again.
    EXPECT_EQ(got[0], std::make_pair(BYTE(100), 7.0));
    EXPECT_EQ(got[1], std::make_pair(BYTE(150), 8.0));
    EXPECT_EQ(got[2], std::make_pair(BYTE(200), 9.0));
    EXPECT_EQ(got[3].first, 100);
    d.Stop();
    EXPECT_FALSE(d.Step());
}

TEST_F(FolderDeviceTest, OwnThreadDeliversUntilStopAndNotAfter)
{
    FolderVideoDevice d(dir.Path());
    // At half a millisecond a frame, the twenty frames awaited below take roughly 10 ms.
    d.SetFramePeriod(std::chrono::microseconds(500));
    VideoFormat f{platform::kFourccBGR24, 8, 6};
    CString error;
    ASSERT_TRUE(d.Select(f, error));
    // Atomic because the sink counts on the device's thread while the test reads here.
    std::atomic<int> frames{0};
    const std::thread::id me = std::this_thread::get_id();
    // Starts true and is cleared by a frame that arrives on the test's own thread.
    std::atomic<bool> elsewhere{true};
    ASSERT_TRUE(d.Start(
        [&](const BYTE*, size_t n, int, double) {
            if (std::this_thread::get_id() == me) elsewhere = false;
            EXPECT_EQ(n, 8u * 6 * 3);
            ++frames;
        },
        error));
    EXPECT_TRUE(d.Running());
    // The deadline turns a device that delivers too little into a failed count instead of a test
    // that hangs.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (frames < 20 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    d.Stop();
    // Read after Stop has returned, from which point the count may not change.
    const int seen = frames;
    EXPECT_GE(seen, 20);
    EXPECT_TRUE(elsewhere);
    // Forty frame periods, ample for a thread still running to raise the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(frames, seen);
}

TEST(FolderDeviceEncoding, EachFormatCarriesItsLumaWhereTheConversionLooks)
{
    // One red and one blue pixel: RGB bytes keep their channel order, YUV their luma byte.
    const BYTE rgb[6] = {255, 0, 0, 0, 0, 255};
    // Red has luma 76 with U 85 and V 255, blue has luma 28 with U 255 and V 107, as the AYUV row
    // shows. The 16-bit formats share one U and one V between the two pixels, the averages 170 and
    // 181, and differ only in byte order.
    const struct {
        std::uint32_t fourcc;
        std::vector<BYTE> want;
    } cases[] = {
        {platform::kFourccRGB24, {255, 0, 0, 0, 0, 255}},
        {platform::kFourccBGR24, {0, 0, 255, 255, 0, 0}},
        {platform::kFourccBGR32, {0, 0, 255, 255, 255, 0, 0, 255}},
        {platform::kFourccAYUV, {255, 76, 85, 255, 255, 28, 255, 107}},
        {platform::kFourccYUYV, {76, 170, 28, 181}},
        {platform::kFourccUYVY, {170, 76, 181, 28}},
        {platform::kFourccYVYU, {76, 181, 28, 170}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderVideoDevice::Encode(rgb, 2, 1, c.fourcc), c.want)
            << platform::FourccText(c.fourcc).GetString();
    // A format that cannot be converted gives no bytes at all.
    EXPECT_TRUE(FolderVideoDevice::Encode(rgb, 2, 1, platform::kFourccMJPG).empty());
    // An odd width keeps the last pixel's own pair.
    EXPECT_EQ(FolderVideoDevice::Encode(rgb, 1, 1, platform::kFourccYUYV).size(), 2u);
    EXPECT_EQ(platform::FourccLumaByte(platform::kFourccUYVY), 1);
    EXPECT_EQ(platform::FourccLumaByte(platform::kFourccAYUV), 1);
    EXPECT_EQ(platform::FourccLumaByte(platform::kFourccBGR32), -1);
    // The lowest three bytes are 0x41, an A; the highest is 1, which is not printable.
    EXPECT_EQ(platform::FourccText(0x01414141), "AAA?");
}

TEST(VideoDeviceLists, FoldersThatExistUpToTheLimitAndNodesThatAreNoCameras)
{
    platform::testing::TempDir dir;
    CString list;
    for (int i = 0; i < 10; ++i) {
        const std::string sub = dir.path() + "/f" + std::to_string(i);
        std::filesystem::create_directory(sub);
        // Colons and semicolons alternate, so both have to work as separators.
        list += CString(sub.c_str()) + (i % 2 ? ";" : ":");
    }
    list += CString((dir.path() + "/missing").c_str());
    EXPECT_EQ(platform::FindImageFolders(list, 8).size(), 8u);
    // With room for twenty, the ten real folders are found and the missing one is left out.
    EXPECT_EQ(platform::FindImageFolders(list, 20).size(), 10u);
    // A plain file and a missing node are not cameras.
    platform::WriteWholeFileAtomic((dir.path() + "/video0").c_str(), "x");
    // The last of the three, /dev/null, is a device that opens but is no camera.
    EXPECT_TRUE(
        platform::FindCameras(8, {dir.File("video0"), dir.File("video9"), "/dev/null"}).empty());
    // Construction does not report the failure; Valid() does. The calls below show that an invalid
    // camera lists nothing and refuses to select or start.
    platform::V4l2Camera none(dir.File("video9"));
    EXPECT_FALSE(none.Valid());
    EXPECT_TRUE(none.Formats().empty());
    VideoFormat f{platform::kFourccYUYV, 8, 6};
    CString error;
    EXPECT_FALSE(none.Select(f, error));
    EXPECT_FALSE(none.Start([](const BYTE*, size_t, int, double) {}, error));
}

}  // namespace
