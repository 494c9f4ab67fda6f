#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/core/CrtRand.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/InstanceMailbox.h"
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

TEST(InstanceMailbox, HandsTextsToTheListenerOnly)
{
    platform::testing::SandboxHome home;
    platform::InstanceMailbox running("TessarinIsRunning");
    platform::InstanceMailbox second("TessarinIsRunning");
    EXPECT_FALSE(second.Send("/p/a.tth")) << "nobody listens yet";
    ASSERT_TRUE(running.Listen());
    EXPECT_TRUE(second.Send("/p/a.tth"));
    EXPECT_TRUE(second.Send("/p/with space/b.tth"));
    EXPECT_FALSE(second.Send(CString('x', platform::InstanceMailbox::kMaxText + 1)));
    EXPECT_EQ(running.Receive(), (std::vector<CString>{"/p/a.tth", "/p/with space/b.tth"}));
    EXPECT_TRUE(running.Receive().empty());
    platform::InstanceMailbox zarn("ZarnIsRunning");
    EXPECT_FALSE(zarn.Send("/p/a.tth"));
}

// A sender that connects and then says nothing holds the program a moment only.
TEST(InstanceMailbox, StalledSenderIsDropped)
{
    platform::testing::SandboxHome home;
    platform::InstanceMailbox running("TessarinIsRunning");
    ASSERT_TRUE(running.Listen());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", running.SocketPath().GetString());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(write(fd, "/half", 5), 5);
    EXPECT_TRUE(running.Receive().empty());
    close(fd);
    platform::InstanceMailbox second("TessarinIsRunning");
    EXPECT_TRUE(second.Send("/p/a.tth"));
    EXPECT_EQ(running.Receive(), std::vector<CString>{"/p/a.tth"});
}

// A socket left by a copy that died is replaced; a file that is no socket of
// ours is left alone and there is no mailbox.
TEST(InstanceMailbox, StaleSocketReplacedOtherFilesKept)
{
    platform::testing::SandboxHome home;
    const CString path = platform::InstanceMailbox("TessarinIsRunning").SocketPath();
    {
        // What a killed copy leaves: the socket file without its listener.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.GetString());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }
    platform::InstanceMailbox next("TessarinIsRunning");
    EXPECT_TRUE(next.Listen());
    EXPECT_TRUE(platform::InstanceMailbox("TessarinIsRunning").Send("x"));
    EXPECT_EQ(next.Receive(), std::vector<CString>{"x"});

    platform::InstanceMailbox other("ZarnIsRunning");
    std::ofstream(other.SocketPath().GetString()) << "not a socket";
    EXPECT_FALSE(other.Listen());
    std::ifstream in(other.SocketPath().GetString());
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "not a socket");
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

TEST(Process, FindOnPathTakesOnlyExecutablesInTheListedFolders)
{
    platform::testing::TempDir dir;
    const std::string bin = dir.path() + "/bin", other = dir.path() + "/other";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(other);
    std::ofstream(bin + "/tool") << "#!/bin/sh\n";
    std::ofstream(other + "/plain") << "text\n";
    std::filesystem::permissions(bin + "/tool", std::filesystem::perms::owner_all);
    // Empty entries are skipped; a file without the execute bit is no program.
    platform::testing::ScopedEnv path("PATH", "::" + other + ":" + bin + ":");
    EXPECT_EQ(platform::FindOnPath("tool"), CString(bin + "/tool"));
    EXPECT_TRUE(platform::FindOnPath("plain").IsEmpty());
    EXPECT_TRUE(platform::FindOnPath("missing").IsEmpty());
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
