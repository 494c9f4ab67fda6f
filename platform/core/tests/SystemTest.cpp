#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/CrtRand.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/core/SoundSink.h"
#include "platform/testing/TempDir.h"

namespace {

TEST(CrtRand, MatchesTheCRuntimeSequence)
{
    // The first values of the C runtime's rand() after srand(1) and srand(42).
    platform::CrtSrand(1);
    EXPECT_EQ(platform::CrtRand(), 41);
    EXPECT_EQ(platform::CrtRand(), 18467);
    EXPECT_EQ(platform::CrtRand(), 6334);
    platform::CrtSrand(42);
    EXPECT_EQ(platform::CrtRand(), 175);
    for (int i = 0; i < 1000; ++i) {
        int r = platform::CrtRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, platform::kCrtRandMax);
    }
}

TEST(InstanceLock, SecondHolderRefusedUntilFirstDies)
{
    platform::testing::SandboxHome home;
    // A child process takes the lock and waits; we must be refused.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        platform::InstanceLock lock("TessarinIsRunning");
        char ok = lock.TryAcquire() ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    platform::InstanceLock mine("TessarinIsRunning");
    EXPECT_FALSE(mine.TryAcquire());
    platform::InstanceLock other("ZarnIsRunning");
    EXPECT_TRUE(other.TryAcquire());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.TryAcquire());  // the kernel released the dead holder's lock
    close(ready[0]);
    close(ready[1]);
}

TEST(Process, ArgumentsAreNeverShellParsed)
{
    platform::testing::TempDir dir;
    CString marker = dir.File("pwned");
    // A shell would run the second command; an argument vector passes it as text.
    int pid = platform::LaunchProcess("/bin/echo", {CString("x; touch ") + marker});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProcess(pid), 0);
    EXPECT_FALSE(platform::FileExists(marker));
    EXPECT_EQ(platform::LaunchProcess("/nonexistent/program", {}), -1);
}

TEST(SoundSink, CountingSinkSeesPlays)
{
    platform::CountingSoundSink sink;
    platform::Sounds().Play("TICK", true);
    platform::Sounds().Play("TOCK", true);
    platform::Sounds().Play("TICK", true);
    EXPECT_EQ(sink.Count("TICK"), 2);
    EXPECT_EQ(sink.Total(), 3);
}

}  // namespace
