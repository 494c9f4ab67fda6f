#include "platform/core/CrashFilter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/TempDir.h"

namespace {

volatile std::sig_atomic_t g_step = 0;

TEST(PlatformCrashFilter, ReportTextNamesTheProgram)
{
    char buf[64];
    EXPECT_EQ(platform::FormatCrashReport(buf, sizeof buf, "Zarn", 7), 22);
    EXPECT_STREQ(buf, "Error found , Zarn: 7\n");
    platform::FormatCrashReport(buf, sizeof buf, "Tessarin", -3);
    EXPECT_STREQ(buf, "Error found , Tessarin: -3\n");
    // A short buffer is cut, never overrun.
    char tiny[8];
    EXPECT_EQ(platform::FormatCrashReport(tiny, sizeof tiny, "Zarn", 123456), 7);
    EXPECT_STREQ(tiny, "Error f");
}

// The handler reads the step variable it was given at the time of the fault,
// writes to both places and ends the process; a normal end removes the note.
TEST(PlatformCrashFilter, FaultReportsTheStepOfTheGivenVariableAndEnds)
{
    platform::testing::TempDir dir;
    const std::string note = dir.File("crash.txt").GetString();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        platform::InstallCrashFilter("Zarn", &g_step, fds[1], note.c_str());
        g_step = 42;
        raise(SIGFPE);
        g_step = 1;  // resuming would get here
        raise(SIGFPE);
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[128];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGFPE);
    EXPECT_EQ(out, "Error found , Zarn: 42\n");
    std::ifstream f(note);
    std::stringstream s;
    s << f.rdbuf();
    EXPECT_EQ(s.str(), out);

    pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        platform::InstallCrashFilter("Zarn", &g_step, 2, note.c_str());
        platform::EndCrashFilter(note.c_str());
        _exit(access(note.c_str(), F_OK) == 0 ? 1 : 0);
    }
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
