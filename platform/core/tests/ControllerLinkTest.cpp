// The controller hand-off: the configured command's words, the file's path as
// one argument whatever it holds, and a started program that never blocks the
// caller nor stays behind as a zombie.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/core/ControllerLink.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Polls every 10 ms. The condition is tested before the deadline, so one that already holds
// returns true at once, and a limit that has passed still gets one last test after the final
// sleep.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Gone from the process table: exited and collected.
bool Reaped(int pid)
{
    // A zombie keeps its /proc entry, so the entry vanishes only once the exit status has been
    // collected; a process that has merely ended does not pass.
    return !std::filesystem::exists("/proc/" + std::to_string(pid));
}

class ControllerLinkTest : public ::testing::Test {
protected:
    // A program that writes its arguments, one per NUL, then renames the file
    // into place so a reader never sees half of it.
    CString Recorder()
    {
        const std::string script = dir.path() + "/recorder";
        // The shell's printf repeats its format for each argument and "$@" keeps them apart, so
        // blanks and quotes inside an argument survive. The temporary stream closes at the end of
        // this statement, which matters because Linux refuses to execute a file still open for
        // writing.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" << out << ".tmp'\nmv '"
                              << out << ".tmp' '" << out << "'\n";
        chmod(script.c_str(), 0755);
        return CString(script);
    }
    std::vector<std::string> Recorded()
    {
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. After a
        // timeout the list comes back empty, and the caller's comparison fails as well.
        EXPECT_TRUE(
            WaitUntil([&] { return std::filesystem::exists(out); }, std::chrono::seconds(10)));
        std::ifstream in(out);
        std::vector<std::string> args;
        // Each argument ends in a NUL, the last one too, so reading up to NULs yields no extra
        // empty entry at the end.
        for (std::string a; std::getline(in, a, '\0');) args.push_back(a);
        return args;
    }
    platform::testing::TempDir dir;
    // Must stay declared after `dir`: members are initialized in order of declaration, and this
    // one reads dir.path().
    std::string out = dir.path() + "/args";
};

TEST(ControllerCommand, SplitsAtBlanksAndQuotesGroup)
{
    struct Case {
        const char* command;
        std::vector<CString> words;
    };
    // Quotes group blanks but do not end a word: --name="x y"z stays one word, --name=x yz, with
    // the quotes dropped. An empty or blank command gives no words at all, not one empty word.
    const Case cases[] = {
        {"prog --load %f", {"prog", "--load", "%f"}},
        {"  prog   -x  ", {"prog", "-x"}},
        {"\"/opt/my controller/run\" -t \"a b\" %f", {"/opt/my controller/run", "-t", "a b", "%f"}},
        {"prog --name=\"x y\"z", {"prog", "--name=x yz"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(platform::SplitCommand(c.command), c.words);
    }
}

TEST(ControllerCommand, PathTakesThePlaceOfPercentFOrComesLast)
{
    const CString path = "/data/My Project/Wheel-4th.tap";
    EXPECT_EQ(platform::ControllerLink("prog --load %f -go").Arguments(path),
              (std::vector<CString>{"--load", path, "-go"}));
    // The placeholder is also replaced inside a longer word, so --file=%f stays a single argument
    // even though the path holds a blank.
    EXPECT_EQ(platform::ControllerLink("prog --file=%f").Arguments(path),
              (std::vector<CString>{"--file=" + path}));
    EXPECT_EQ(platform::ControllerLink("prog -open").Arguments(path),
              (std::vector<CString>{"-open", path}));
    EXPECT_EQ(platform::ControllerLink("prog").Arguments(path), (std::vector<CString>{path}));
    // A path that itself holds "%f" is not expanded again.
    EXPECT_EQ(platform::ControllerLink("prog %f").Arguments("/d/50%f.tap"),
              (std::vector<CString>{"/d/50%f.tap"}));
}

TEST_F(ControllerLinkTest, ConfiguredOnlyWhenTheProgramIsInstalled)
{
    const CString recorder = Recorder();
    const std::string plain = dir.path() + "/not-executable";
    std::ofstream(plain) << "#!/bin/sh\n";
    struct Case {
        CString command;
        bool configured;
    };
    // The bare name sh is accepted without a folder. A plain file lacks the execute bit, while a
    // folder normally has it, so a check of that bit alone would wrongly accept the last-but-one
    // case.
    const Case cases[] = {
        {recorder + " --load %f", true},
        {"sh -c true", true},
        {"", false},
        {"\"\" %f", false},
        {"tessarin-no-such-controller --load %f", false},
        {CString(dir.path().c_str()) + "/missing %f", false},
        {CString(plain.c_str()), false},
        {CString(dir.path().c_str()), false},
        {"recorder-dir/recorder %f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.GetString());
        platform::ControllerLink link(c.command);
        EXPECT_EQ(link.IsConfigured(), c.configured);
        if (!c.configured) {
            // Without a usable program Send reports -1, which cannot be mistaken for a process id;
            // the other tests take a value above 0 as started.
            EXPECT_EQ(link.Send("/tmp/x.tap"), -1);
        }
    }
}

TEST_F(ControllerLinkTest, ReadsItsCommandFromTheSettings)
{
    // Has to come before Reload(), so that the settings are read from the empty test folder and
    // not from the user's own configuration. That is why the first FromSettings() finds no
    // command.
    platform::testing::ScopedEnv config("XDG_CONFIG_HOME", dir.path());
    platform::SettingsStore::SetCurrentKey("TessarinMotion");
    platform::SettingsStore::Current().Reload();
    EXPECT_FALSE(platform::ControllerLink::FromSettings().IsConfigured());
    const CString command = "\"" + Recorder() + "\" --load %f";
    platform::SettingsStore::Current().WriteString("Setup", "ControllerCommand", command);
    const platform::ControllerLink link = platform::ControllerLink::FromSettings();
    EXPECT_EQ(link.Command(), command);
    EXPECT_TRUE(link.IsConfigured());
}

TEST_F(ControllerLinkTest, FileReachesTheProgramAsOneArgument)
{
    const CString recorder = Recorder();
    // The second name would be split, expanded or run as commands if a shell ever saw it. Only the
    // path's text is compared, so the file itself need not exist.
    for (const char* name : {"plain.tap", "with blanks and \"quotes\"; rm -rf x $(id) `id`.tap"}) {
        SCOPED_TRACE(name);
        // The record of the previous round would satisfy Recorded() at once and hand back the old
        // arguments.
        std::filesystem::remove(out);
        const CString path = CString(dir.path().c_str()) + "/" + name;
        const int pid = platform::ControllerLink(recorder + " --load %f").Send(path);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(Recorded(), (std::vector<std::string>{"--load", path.str()}));
        EXPECT_TRUE(WaitUntil([&] { return Reaped(pid); }, std::chrono::seconds(10)));
    }
    std::filesystem::remove(out);
    ASSERT_GT(platform::ControllerLink(recorder + " -open").Send("/d/a b.tap"), 0);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"-open", "/d/a b.tap"}));
}

TEST_F(ControllerLinkTest, SendingDoesNotWaitAndLeavesNoZombie)
{
    const std::string script = dir.path() + "/slow";
    // exec turns the shell into sleep under the same process id, so the signal sent below ends the
    // sleep itself and leaves no child running.
    std::ofstream(script) << "#!/bin/sh\nexec sleep 30\n";
    chmod(script.c_str(), 0755);
    const auto start = Clock::now();
    const int pid = platform::ControllerLink(CString(script.c_str())).Send("/d/x.tap");
    ASSERT_GT(pid, 0);
    // Five seconds leave room for a busy machine yet stay far below the script's 30, so a Send
    // that waited for the program would fail here.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(Reaped(pid));
    // The controller ends later; its exit is collected without anyone waiting.
    kill(pid, SIGTERM);
    EXPECT_TRUE(WaitUntil([&] { return Reaped(pid); }, std::chrono::seconds(10)));
}

}  // namespace
