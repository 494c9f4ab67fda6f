/*
 * Starts the built programs as child processes on an X display and judges them by their exit codes
 * and by a picture they leave behind. TESSARIN_SELFTEST_SHOT tells a program where to save that
 * picture, and it has to be set before the launch because a child gets its environment at its
 * start. WaitFor collects the exit code, and only then is the picture read. The single-instance
 * test leaves the variable unset for its first copies and sets it again for the last one.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/TempDir.h"

namespace {

// The flags choose how the picture is checked. With none set, rgb is compared at the centre and
// near a corner; areaInMiddle drops the centre; lightBottom compares rgb near the bottom edge;
// gradient does not look at rgb at all.
struct ProgramCase {
    const char* name;
    BYTE rgb[3];  // the clear colour each program's view shows
    bool gradient = false;  // the view draws its background bands instead
    bool areaInMiddle = false;  // the project area covers the middle, the clear colour its edge
    bool lightBottom = false;  // bands from rgb at the bottom to darker at the top
};

CString Binary(const char* name)
{
    // Without the variable the programs are looked for in the current directory.
    const char* dir = std::getenv("TESSARIN_BIN_DIR");
    return platform::JoinPath(dir ? dir : ".", name);
}

// Waits for the process to end within the time; -2 on time-out.
int WaitFor(int pid, std::chrono::seconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        // WNOHANG makes waitpid return 0 at once while the child still runs, so the time limit
        // stays with this loop.
        pid_t r = waitpid(pid, &status, WNOHANG);
        // A child ended by a signal has no exit code and gives -1, which no real code (0 to 255)
        // can equal. This call also reaps the child, so the pid must not be waited for again.
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -2;
}

class ProgramStart : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramStart, ShowsItsClearColourAndClosesCleanly)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    platform::testing::SandboxHome home;
    CString shot = home.File("first-frame.png");
    platform::testing::ScopedEnv env("TESSARIN_SELFTEST_SHOT", shot.str());
    int pid = platform::LaunchProcess(Binary(GetParam().name), {});
    ASSERT_GT(pid, 0);
    // The picture is loaded only after the program has ended, so a half-written file is never
    // read.
    EXPECT_EQ(WaitFor(pid, std::chrono::seconds(60)), 0);
    platform::Image img;
    ASSERT_TRUE(platform::LoadImage(shot, img, 3));
    ASSERT_GT(img.width, 100);
    if (GetParam().lightBottom) {
        const BYTE* low = img.Pixel(img.width / 2, img.height - 2);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(low[c], GetParam().rgb[c], 6) << GetParam().name << " channel " << c;
        const BYTE* high = img.Pixel(img.width / 2, 2);
        // Brightness is the sum of the three channels. For {174, 215, 255} that is 644 at the
        // bottom, so the top has to stay below 494.
        EXPECT_LT(high[0] + high[1] + high[2], low[0] + low[1] + low[2] - 150) << GetParam().name;
        return;
    }
    if (GetParam().gradient) {
        // Light at the top, darker and bluer towards the bottom, below the
        // overlay's text lines.
        auto sum = [&](int y) {
            const BYTE* p = img.Pixel(img.width / 2, y);
            return p[0] + p[1] + p[2];
        };
        EXPECT_GT(sum(img.height * 3 / 10), sum(img.height * 95 / 100) + 30) << GetParam().name;
        const BYTE* low = img.Pixel(img.width / 2, img.height * 95 / 100);
        EXPECT_GT(low[2], low[0]) << GetParam().name;
        return;
    }
    // The second point, (5, 5), lies near the corner; it is the only one compared when the project
    // area covers the middle.
    for (auto [x, y] : {std::pair{img.width / 2, img.height / 2}, std::pair{5, 5}}) {
        if (GetParam().areaInMiddle && x != 5) continue;
        const BYTE* p = img.Pixel(x, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], GetParam().rgb[c], 2) << GetParam().name << " channel " << c;
    }
}

// The lambda makes the program name part of the test name. GoogleTest accepts only letters, digits
// and underscores there, and each name once.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart,
                         ::testing::Values(ProgramCase{"Tessarin2", {0, 0, 0}, true},
                                           ProgramCase{"zarn", {230, 242, 255}, false, true},
                                           ProgramCase{"Tessarina", {174, 215, 255}, false, false,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingleInstance, SecondCopyExitsWhileFirstRunsAndAfterKillANewOneStarts)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    platform::testing::SandboxHome home;
    // A value inherited from the caller would make the first copy take its picture and end, and
    // the lock has to be held while the others start.
    unsetenv("TESSARIN_SELFTEST_SHOT");
    int first = platform::LaunchProcess(Binary("Tessarin2"), {});
    ASSERT_GT(first, 0);
    // Give the first copy time to take the lock (it does so before any window).
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(WaitFor(first, std::chrono::seconds(0)), -2) << "the first copy must still run";

    for (const char* other : {"Tessarin2", "Tessarina"}) {  // both share "TessarinIsRunning"
        int second = platform::LaunchProcess(Binary(other), {});
        ASSERT_GT(second, 0);
        EXPECT_EQ(WaitFor(second, std::chrono::seconds(10)), 0) << other << " must exit at once";
    }

    // SIGKILL cannot be caught, so the first copy gets no chance to give up its lock itself.
    kill(first, SIGKILL);
    // This blocks until the killed process is really gone, so the third copy does not race with
    // it.
    waitpid(first, nullptr, 0);

    CString shot = home.File("after-kill.png");
    platform::testing::ScopedEnv env("TESSARIN_SELFTEST_SHOT", shot.str());
    int third = platform::LaunchProcess(Binary("Tessarin2"), {});
    ASSERT_GT(third, 0);
    EXPECT_EQ(WaitFor(third, std::chrono::seconds(60)), 0);
    // Exit code 0 is not enough as proof, since a copy that is turned away also ends with 0; the
    // picture shows that this one really started.
    EXPECT_TRUE(platform::FileExists(shot)) << "a new copy starts after the first was killed";
}

}  // namespace
