/*
 * Feeds CAviRecorder raw bits and pictures, then reads the finished movie back from disk. A
 * recorder's movie appears at its path only once the recorder is destroyed, so tests that inspect
 * a movie close an inner block first. The codec choice travels between recorders through the
 * "Codec" profile setting, and failures are checked by return code as well as by error text.
 */
#include "main/exchange/AviRecorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

bool Exists(const CString& path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

// Members are constructed before the constructor body runs, so the sandboxed home and the scripted
// prompts are in place when the settings key is set.
struct RecorderTest : ::testing::Test {
    RecorderTest() { platform::SettingsStore::SetCurrentKey("Tessarin-Mentri"); }
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    // Rows carry no padding. The widths used here give rows that are multiples of four bytes
    // anyway: 8 pixels at 24 bits make 24 bytes, so 8 x 8 takes 192.
    std::vector<BYTE> Bits(int w, int h, int bpp) { return std::vector<BYTE>(w * h * bpp / 8, 90); }
};

}  // namespace

TEST_F(RecorderTest, RawAndPictureFramesMakeAPlayableMovie)
{
    CString path = home.File("anim.avi");
    {
        CAviRecorder rec(path, 20);
        std::vector<BYTE> bits = Bits(64, 48, 32);
        for (int i = 0; i < 300; ++i) ASSERT_EQ(rec.AddRawFrame(64, 48, bits.data(), 32), 0);
        EXPECT_EQ(rec.GetErrorText(), CString("Method Succeeded"));
        EXPECT_FALSE(Exists(path));  // the movie lands when the recorder finishes
    }
    platform::AviInfo info = platform::ReadAviInfo(path);
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.totalFrames, 300);
    EXPECT_EQ(info.rate, 20);  // 15 seconds
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);

    platform::Image pic;
    pic.width = 32;
    pic.height = 24;
    pic.channels = 3;
    pic.pixels.assign(32 * 24 * 3, 200);
    {
        // Same path as before: the new movie must replace the 300-frame one, giving 3 frames and
        // not 303.
        CAviRecorder rec(path, 20);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(rec.AddFrame(pic), 0);
    }
    EXPECT_EQ(platform::ReadAviInfo(path).totalFrames, 3);
}

TEST_F(RecorderTest, NoFrameNoFile)
{
    CString path = home.File("none.avi");
    {
        CAviRecorder rec(path, 20);
    }
    EXPECT_FALSE(Exists(path));
}

TEST_F(RecorderTest, UnknownCodecFailsOnceAndStaysClosed)
{
    WriteProfileInt("Settings", "Codec", 0x30355844);  // 'DX50'
    CString path = home.File("codec.avi");
    CAviRecorder rec(path, 20);
    std::vector<BYTE> bits = Bits(8, 8, 24);
    EXPECT_EQ(rec.AddRawFrame(8, 8, bits.data(), 24), CAviRecorder::kFailed);
    EXPECT_EQ(rec.GetErrorText(),
              CString("Unable to Create Compressed Stream: Check your CODEC options"));
    EXPECT_EQ(rec.GetState(), 0);
    // Arguments that are wrong in several ways at once: after the first failure the recorder must
    // still report that failure, not a new one about these.
    EXPECT_EQ(rec.AddRawFrame(0, 0, nullptr, 7), CAviRecorder::kFailed);
    EXPECT_EQ(rec.GetErrorText(),
              CString("Unable to Create Compressed Stream: Check your CODEC options"));
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(static_cast<int>(GetProfileInt("Settings", "Codec", 0)), 0x30355844);  // kept
}

TEST_F(RecorderTest, CodecDialogStoresTheChoiceOrCancels)
{
    std::vector<BYTE> bits = Bits(8, 8, 24);
    {
        CAviRecorder rec(home.File("cancel.avi"), 20);
        rec.m_showCodecDialog = true;
        // Returning false stands for a cancelled dialog. The user sees the prompt, but the error
        // text stays at its success value, so only the return code tells the caller.
        rec.m_chooseCodec = [](int&) { return false; };
        EXPECT_EQ(rec.AddRawFrame(8, 8, bits.data(), 24), CAviRecorder::kFailed);
        EXPECT_EQ(prompts.LastText(), CString("Error, Failure to save option."));
        EXPECT_EQ(rec.GetErrorText(), CString("Method Succeeded"));
    }
    {
        CAviRecorder rec(home.File("chosen.avi"), 20);
        rec.m_showCodecDialog = true;
        // The choice comes back through the reference, and true confirms it; the recorder then
        // stores it in the profile, where the next recorder finds it.
        rec.m_chooseCodec = [](int& c) {
            c = CAviRecorder::kMjpegCodec;
            return true;
        };
        EXPECT_EQ(rec.AddRawFrame(8, 8, bits.data(), 24), 0);
    }
    EXPECT_EQ(static_cast<int>(GetProfileInt("Settings", "Codec", 0)), CAviRecorder::kMjpegCodec);
    CAviRecorder next(home.File("next.avi"), 20);  // no dialog asked
    EXPECT_EQ(next.AddRawFrame(8, 8, bits.data(), 24), 0);
}

TEST_F(RecorderTest, LaterFrameOfAnotherSizeIsRefused)
{
    CString path = home.File("grow.avi");
    std::vector<BYTE> small = Bits(16, 16, 24), big = Bits(64, 64, 32);
    {
        CAviRecorder rec(path, 20);
        ASSERT_EQ(rec.AddRawFrame(16, 16, small.data(), 24), 0);
        ASSERT_EQ(rec.AddRawFrame(16, 16, small.data(), 24), 0);
        // The cases change the size, the depth alone, and the height by a single row. The 64 x 64
        // x 32 buffer holds 16384 bytes, enough for the largest of them (12288), so no case reads
        // past its end.
        struct {
            int w, h, bpp;
        } later[] = {{64, 64, 24}, {16, 16, 32}, {16, 17, 24}};
        for (auto c : later) {
            CAviRecorder again(home.File("again.avi"), 20);
            ASSERT_EQ(again.AddRawFrame(16, 16, small.data(), 24), 0);
            EXPECT_EQ(again.AddRawFrame(c.w, c.h, big.data(), c.bpp), CAviRecorder::kFailed);
            EXPECT_EQ(again.GetErrorText(),
                      CString("Unable to Write Video Stream to the output Movie File"));
        }
        // The format matches here; the null bits alone cause the refusal.
        EXPECT_EQ(rec.AddRawFrame(16, 16, nullptr, 24), CAviRecorder::kFailed);
    }
    // The frames before the refused one still make a movie.
    EXPECT_EQ(platform::ReadAviInfo(path).totalFrames, 2);
}
