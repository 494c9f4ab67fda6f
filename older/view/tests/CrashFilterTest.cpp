#include "older/view/CrashFilter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// A fault reports the step the program reached and ends it, the first time
// and without a question: the faulting step never runs on.
TEST(TessarinaCrashFilter, FaultReportsTheCheckpointAndEndsTheProgram)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        tessarina::InstallCrashFilter(fds[1]);
        tessarina::g_checkpoint = 7772;
        raise(SIGFPE);
        tessarina::g_checkpoint = 7774;  // resuming would get here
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
    EXPECT_EQ(out, "Error found , Tessarin: 7772\n");
}

}  // namespace
