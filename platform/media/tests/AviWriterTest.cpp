/*
 * Writes small generated movies into a temporary folder and reads them back, once with the
 * project's own header reader and once with the external ffprobe program. Write takes a movie from
 * Open through its frames to Close and expects success at each step, which leaves the tests to
 * judge the finished file. The last test covers refused arguments and a writer dropped before
 * Close, where an earlier movie under the same name has to survive.
 */
#include "platform/media/AviWriter.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/testing/TempDir.h"

extern char** environ;

namespace {

// Runs a program with an argument vector (no shell) and returns its standard output.
bool RunCapture(const std::vector<std::string>& args, std::string& out, int& status)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order: the write end has to become standard output
    // before both pipe descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // An empty standard input keeps the program from waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", 0, 0);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the spawn; the cast only fits the
    // parameter type.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds its own write end, the read loop below would never see the end of the
    // output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    // Waiting comes after the output is drained, since a child blocked on a full pipe would never
    // exit.
    waitpid(pid, &status, 0);
    return true;
}

std::vector<BYTE> Gradient(int w, int h, int channels, int frame)
{
    // Filling with 255 leaves a fourth channel opaque. The loop writes three bytes per pixel, so
    // channels must be at least 3.
    std::vector<BYTE> px(static_cast<size_t>(w) * h * channels, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = px.data() + (static_cast<size_t>(y) * w + x) * channels;
            p[0] = static_cast<BYTE>(x * 255 / w);
            p[1] = static_cast<BYTE>(y * 255 / h);
            // Changes the picture from frame to frame and wraps at 256: frame 37 gives 259, stored
            // as 3.
            p[2] = static_cast<BYTE>(frame * 7);
        }
    return px;
}

// Failures are recorded without ending the helper, so the path comes back even if a step failed.
CString Write(const platform::testing::TempDir& dir, const char* name, int w, int h, int rate,
              int frames, int channels = 3)
{
    CString path = dir.File(name);
    platform::AviWriter avi;
    EXPECT_TRUE(avi.Open(path, w, h, rate));
    for (int i = 0; i < frames; ++i)
        EXPECT_TRUE(avi.AddFrame(Gradient(w, h, channels, i).data(), channels));
    EXPECT_TRUE(avi.Close());
    return path;
}

}  // namespace

TEST(AviWriter, HeadersAndIndexDescribeTheFrames)
{
    platform::testing::TempDir dir;
    // The second case has odd sides, four channels and a single frame; the third has no frames at
    // all and must still give a valid file. They share one file name, so each movie replaces the
    // one before.
    struct Case {
        int w, h, rate, frames, channels;
    } cases[] = {{64, 48, 20, 30, 3}, {33, 17, 25, 1, 4}, {16, 16, 1, 0, 3}};
    for (const Case& c : cases) {
        CString path = Write(dir, "movie.avi", c.w, c.h, c.rate, c.frames, c.channels);
        platform::AviInfo info = platform::ReadAviInfo(path);
        SCOPED_TRACE(c.w);
        ASSERT_TRUE(info.valid);
        EXPECT_EQ(info.handler, CString("MJPG"));
        EXPECT_EQ(info.compression, CString("MJPG"));
        EXPECT_EQ(info.width, c.w);
        EXPECT_EQ(info.height, c.h);
        EXPECT_EQ(info.rate, c.rate);
        EXPECT_EQ(info.scale, 1);
        EXPECT_EQ(info.totalFrames, c.frames);
        EXPECT_EQ(info.streamLength, c.frames);
        EXPECT_EQ(info.indexEntries, c.frames);
        EXPECT_EQ(info.movieChunks, c.frames);
        EXPECT_TRUE(info.framesAreJpeg);
    }
}

TEST(AviWriter, FfprobeDecodesTheMovie)
{
    platform::testing::TempDir dir;
    // 300 frames at 20 a second make the 15 seconds expected below.
    CString path = Write(dir, "probe.avi", 80, 60, 20, 300);
    std::string out;
    int status = -1;
    ASSERT_TRUE(RunCapture(
        {"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
         "stream=codec_name,width,height,r_frame_rate,nb_read_frames:format=duration", "-of",
         "default=noprint_wrappers=1", path.GetString()},
        out, status))
        << "ffprobe is not installed (scripts/install-deps.sh)";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("codec_name=mjpeg"), std::string::npos) << out;
    EXPECT_NE(out.find("width=80"), std::string::npos) << out;
    EXPECT_NE(out.find("height=60"), std::string::npos) << out;
    EXPECT_NE(out.find("r_frame_rate=20/1"), std::string::npos) << out;
    EXPECT_NE(out.find("nb_read_frames=300"), std::string::npos) << out;
    EXPECT_NE(out.find("duration=15.0"), std::string::npos) << out;
}

TEST(AviWriter, FailuresLeaveNoFileAndKeepTheOldOne)
{
    platform::testing::TempDir dir;
    platform::AviWriter avi;
    // Zero width, negative height, zero rate and excessive width, one fault in each. The first
    // entry names the tuple type that the braces after it convert to.
    for (auto [w, h, rate] : {std::tuple{0, 10, 20}, {10, -1, 20}, {10, 10, 0}, {70000, 10, 20}})
        EXPECT_FALSE(avi.Open(dir.File("bad.avi"), w, h, rate));
    EXPECT_FALSE(avi.Open(dir.File("no/such/dir/x.avi"), 8, 8, 20));
    // With no successful Open behind it, the writer has to refuse a frame.
    EXPECT_FALSE(avi.AddFrame(Gradient(8, 8, 3, 0).data(), 3));

    // A good movie stays until a new one is complete.
    CString path = Write(dir, "keep.avi", 8, 8, 20, 2);
    {
        platform::AviWriter next;
        ASSERT_TRUE(next.Open(path, 8, 8, 20));
        // Null pixels and two channels are refused, yet the movie stays usable: the proper frame
        // after them is accepted.
        EXPECT_FALSE(next.AddFrame(nullptr, 3));
        EXPECT_FALSE(next.AddFrame(Gradient(8, 8, 3, 0).data(), 2));
        EXPECT_TRUE(next.AddFrame(Gradient(8, 8, 3, 0).data(), 3));
    }  // destroyed without Close: abandoned
    // Two frames means the old movie; the abandoned one had taken one.
    EXPECT_EQ(platform::ReadAviInfo(path).totalFrames, 2);
    EXPECT_FALSE(platform::ReadAviInfo(path + ".part").valid);
}
