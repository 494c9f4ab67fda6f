/*
 * Checks the wording of the crash report and, in a forked child that raises a real signal, that
 * the first fault writes the report to the given descriptor and ends the process.
 */
#include "main/view/CrashFilter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

TEST(CrashFilter, ReportText)
{
    char buf[64];
    // The 28 counts the newline but not the terminating null.
    EXPECT_EQ(tessarin::FormatCrashReport(buf, sizeof buf, 805), 28);
    EXPECT_STREQ(buf, "Error found , Tessarin: 805\n");
    tessarin::FormatCrashReport(buf, sizeof buf, -3);
    EXPECT_STREQ(buf, "Error found , Tessarin: -3\n");
}

TEST(CrashFilter, FirstFaultWritesTheStepAndExits)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        tessarin::InstallCrashFilter(fds[1]);
        g_TraceCode = 805;
        raise(SIGSEGV);
        g_TraceCode = 1;  // resuming would get here and loop into another fault
        raise(SIGSEGV);
        _exit(0);
    }
    // The parent must close its own write end, or the read loop would wait forever for end of
    // file.
    close(fds[1]);
    std::string out;
    char buf[128];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
    EXPECT_EQ(out, "Error found , Tessarin: 805\n");
}

}  // namespace
