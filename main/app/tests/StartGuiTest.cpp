// The built program under Xvfb: a project from the command line and its
// title, one instance at a time, and the crash question after a kill.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <chrono>
#include <csignal>
#include <thread>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

// Without TESSARIN_BIN_DIR the program is looked for in the current folder.
CString Program()
{
    const char* dir = std::getenv("TESSARIN_BIN_DIR");
    return platform::JoinPath(dir ? dir : ".", "Tessarin2");
}

// Polls every 50 ms and returns the exit code, -1 when a signal ended the process, or -2 when the
// limit passed first. The do-while polls at least once, so a limit of 0 seconds asks "is it still
// running?". A successful wait also reaps the process, so a later call for the same pid can no
// longer get its code.
int WaitFor(int pid, std::chrono::seconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return -2;
}

std::string Log(const CString& path)
{
    std::string text;
    platform::ReadWholeFile(path, text);
    return text;
}

// The flag is written by another process, hence the Reload before each read. The default -7 tells
// a missing entry from a stored 0 or 1.
int RunningFlag()
{
    auto& s = platform::SettingsStore::ForKey("Tessarin-Mentri");
    s.Reload();
    return s.GetInt("Settings", "ProgramRunning", -7);
}

// The fatal check in SetUp keeps the test bodies from running, and so from launching the program,
// when there is no display.
class ProgramStartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    }
    platform::testing::SandboxHome home;
};

TEST_F(ProgramStartUp, OpensTheProjectOnTheCommandLineAndShowsItsTitle)
{
    // The extra dot in the name checks that the title drops just the last extension: "Clock.A.tth"
    // becomes "Clock.A".
    CString project = home.File("Clock.A.tth");
    {
        // The block destroys the document before the program opens the saved file.
        CTessarinMentriDoc doc;
        doc.OnNewDocument();
        ASSERT_TRUE(doc.OnSaveDocument(project));
    }
    CString log = home.File("log.txt");
    // Both variables must be set before the launch for the program to find them. With the shot
    // variable set, the run is expected to end by itself with code 0.
    platform::testing::ScopedEnv shot("TESSARIN_SELFTEST_SHOT", home.File("shot.png").str());
    platform::testing::ScopedEnv logEnv("TESSARIN_SELFTEST_LOG", log.str());
    int pid = platform::LaunchProcess(Program(), {project});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitFor(pid, std::chrono::seconds(60)), 0);
    std::string text = Log(log);
    EXPECT_NE(text.find("title: Clock.A - Tessarin2\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("prompt:"), std::string::npos) << text;
    EXPECT_EQ(RunningFlag(), 0) << "a clean exit clears the crash flag";
}

TEST_F(ProgramStartUp, SecondCopyKeepsTheFlagAndAKilledRunIsNoticed)
{
    // The first copy has to stay open, so the shot variable, with which the other runs end by
    // themselves, must not be set.
    unsetenv("TESSARIN_SELFTEST_SHOT");
    CString firstLog = home.File("first.txt");
    int first;
    {
        // Scoped to the launch alone, so the second copy is not started with the first one's log
        // path.
        platform::testing::ScopedEnv logEnv("TESSARIN_SELFTEST_LOG", firstLog.str());
        first = platform::LaunchProcess(Program(), {});
    }
    ASSERT_GT(first, 0);
    // Start-up has up to 30 seconds to raise the flag. The extra half second and the single poll
    // then show that the copy stays up and did not just pass through.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (RunningFlag() != 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(RunningFlag(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(WaitFor(first, std::chrono::seconds(0)), -2) << "the first copy must still run";

    int second = platform::LaunchProcess(Program(), {});
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitFor(second, std::chrono::seconds(10)), 0);
    EXPECT_EQ(RunningFlag(), 1) << "the second copy must not clear the first one's flag";

    // SIGKILL cannot be caught, so the first copy has no chance to clear its flag. The blocking
    // waitpid makes sure it is gone before the third copy starts, which would otherwise find
    // another instance running.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    CString log = home.File("after-kill.txt");
    platform::testing::ScopedEnv shot("TESSARIN_SELFTEST_SHOT", home.File("after.png").str());
    platform::testing::ScopedEnv logEnv("TESSARIN_SELFTEST_LOG", log.str());
    int third = platform::LaunchProcess(Program(), {});
    ASSERT_GT(third, 0);
    EXPECT_EQ(WaitFor(third, std::chrono::seconds(60)), 0);
    std::string text = Log(log);
    EXPECT_NE(text.find("prompt: Improper Shutdown detected."), std::string::npos) << text;
    // The third run met the flag left at 1, asked its question and ended normally, which brings
    // the flag back to 0.
    EXPECT_EQ(RunningFlag(), 0);
}

}  // namespace
