// The view's movie: frames in order at 10 a second, as our reader and ffprobe
// see them; a target that cannot be made, and a writer after a failure.
#include <gtest/gtest.h>

#include <string>

#include "older/app/AviMovieWriter.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/media/AviWriter.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

// Drives AviMovieWriter against real files in a temporary folder and checks both the state it
// reports and what it leaves on disk. Frame supplies plain pictures of one shade, three bytes a
// pixel, for AppendFrame. The first test writes a short movie, releases the writer and reads the
// finished file back in two independent ways. The second makes the writer fail, once at creating
// the file and once in mid-movie, while scripted prompts catch the messages it shows.
platform::Image Frame(int w, int h, BYTE shade)
{
    platform::Image img;
    img.width = w;
    img.height = h;
    img.channels = 3;
    img.pixels.assign(static_cast<size_t>(w) * h * 3, shade);
    return img;
}

}  // namespace

TEST(AviMovieWriter, FramesInOrderAtTenPerSecond)
{
    platform::testing::TempDir dir;
    const CString path = dir.File("Gear1.avi");
    {
        AviMovieWriter w(path);
        // The states seen here are 1 after construction, 2 once a frame has been accepted and 0
        // after Release or a failure.
        EXPECT_EQ(w.m_state, 1);
        EXPECT_EQ(w.m_errorText, "Method Succeeded");
        for (int i = 0; i < 4; ++i) {
            // The index is the number of frames accepted so far, so it equals i before each append
            // and ends at 5 after the raw frame below.
            EXPECT_EQ(w.m_frameIndex, i);
            ASSERT_EQ(w.AppendFrame(Frame(64, 48, static_cast<BYTE>(40 * i))), kAviOk);
            EXPECT_EQ(w.m_state, 2);
        }
        // Raw pixels take the other entry point: 32 bits a pixel makes 64 * 48 * 4 = 12288 bytes,
        // with no padding between rows.
        std::vector<BYTE> bits(64 * 48 * 4, 200);
        ASSERT_EQ(w.AppendFrameBits(64, 48, bits.data(), 32), kAviOk);
        EXPECT_EQ(w.m_frameIndex, 5);
        w.Release();
        // A second Release must be harmless, since callers may release a writer that has already
        // let go.
        w.Release();
        EXPECT_EQ(w.m_state, 0);
    }
    const platform::AviInfo info = platform::ReadAviInfo(path);
    ASSERT_TRUE(info.valid);
    EXPECT_EQ(info.totalFrames, 5);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 48);
    EXPECT_EQ(info.rate, 10);
    EXPECT_EQ(info.scale, 1);
    EXPECT_TRUE(info.framesAreJpeg);

    std::string out;
    // With -count_frames ffprobe decodes the stream and counts what it gets, so nb_read_frames
    // does not rest on the frame total stored in the header.
    ASSERT_EQ(platform::testing::RunCapture(
                  {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                   "-show_entries", "stream=nb_read_frames,width,height,r_frame_rate", "-of",
                   "default=noprint_wrappers=1", path.GetString()},
                  out),
              0)
        << out;
    EXPECT_NE(out.find("width=64"), std::string::npos) << out;
    EXPECT_NE(out.find("height=48"), std::string::npos) << out;
    EXPECT_NE(out.find("r_frame_rate=10/1"), std::string::npos) << out;
    EXPECT_NE(out.find("nb_read_frames=5"), std::string::npos) << out;
}

TEST(AviMovieWriter, FailuresReleaseTheWriterAndTouchNothing)
{
    platform::testing::TempDir dir;
    platform::ScriptedPrompts prompts;
    {
        // The parent folders do not exist, so the file cannot be created; the test expects the
        // failure from the first AppendFrame.
        AviMovieWriter w(dir.File("no/such/folder/x.avi"));
        EXPECT_EQ(w.AppendFrame(Frame(32, 32, 1)), E_FAIL);
        EXPECT_EQ(prompts.LastText(), "Error, Failure to create file, check file permissions.");
        EXPECT_EQ(w.m_state, 0);
        EXPECT_EQ(w.AppendFrame(Frame(32, 32, 1)), E_FAIL);
        EXPECT_EQ(prompts.Messages().size(), 1u);  // a released writer asks nothing
    }
    // A frame of another size fails the write: the text is set, no message,
    // and later frames leave the file as it was.
    const CString path = dir.File("m.avi");
    AviMovieWriter w(path);
    ASSERT_EQ(w.AppendFrame(Frame(32, 32, 1)), kAviOk);
    ASSERT_EQ(w.AppendFrame(Frame(32, 32, 2)), kAviOk);
    // The first block left its message in the prompts; without this the check for silence below
    // would see it.
    prompts.Clear();
    EXPECT_EQ(w.AppendFrame(Frame(16, 16, 3)), E_FAIL);
    EXPECT_EQ(w.m_errorText, "Unable to Write Video Stream to the output Movie File");
    EXPECT_EQ(w.m_state, 0);
    EXPECT_TRUE(prompts.Messages().empty());
    std::string before;
    // Whether a file remains after the failure is left open: the test records its presence and
    // bytes, then requires both to be the same after another append and a Release.
    const bool existed = platform::ReadWholeFile(path, before);
    EXPECT_EQ(w.AppendFrame(Frame(32, 32, 4)), E_FAIL);
    w.Release();
    std::string after;
    EXPECT_EQ(platform::ReadWholeFile(path, after), existed);
    EXPECT_EQ(before, after);
    EXPECT_FALSE(platform::FileExists(path + ".part"));
}
