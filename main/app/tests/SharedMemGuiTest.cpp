// The built program's link: it opens the segment when it starts and lets go
// of it when it ends, twice in a row, with and without a companion.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include "platform/core/Paths.h"
#include "platform/core/Process.h"
#include "platform/testing/TempDir.h"
#include "shared/ZarData.h"

namespace bip = boost::interprocess;

namespace {

// Runs the program to its end and gives its exit code. The negative results are the helper's own:
// -1 when a signal ended it, -2 when it was still running after 60 seconds, -3 when it did not
// start. A test that expects 0 therefore fails on each of them and shows which it was.
int RunProgramOnce(platform::testing::SandboxHome& home, int run)
{
    const char* dir = std::getenv("TESSARIN_BIN_DIR");
    const CString program = platform::JoinPath(dir ? dir : ".", "Tessarin2");
    const std::string tag = std::to_string(run);
    // Both variables must be set before the launch, because the child gets its environment at that
    // moment. The run number in the file names keeps the second run from writing over the first
    // one's picture and log.
    platform::testing::ScopedEnv shot("TESSARIN_SELFTEST_SHOT",
                                      home.File(("shot" + tag + ".png").c_str()).str());
    platform::testing::ScopedEnv log("TESSARIN_SELFTEST_LOG",
                                     home.File(("log" + tag + ".txt").c_str()).str());
    const int pid = platform::LaunchProcess(program, {});
    if (pid <= 0) return -3;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        int status = 0;
        // With WNOHANG the call returns 0 at once while the program runs, and its pid once it has
        // ended. That also reaps the child, so the status can be read just this once.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    kill(pid, SIGKILL);
    // Waits for the killed child to be gone, so that it neither stays as a zombie nor still holds
    // the segment when the next check looks.
    waitpid(pid, nullptr, 0);
    return -2;
}

bool SegmentExists(const std::string& name)
{
    try {
        // Opening with open_only does not create a segment, so asking leaves nothing behind. Any
        // failure to open counts as "not there".
        bip::shared_memory_object shm(bip::open_only, name.c_str(), bip::read_only);
        return true;
    } catch (const bip::interprocess_exception&) {
        return false;
    }
}

// Gives the program a segment name of this test process's own and a home folder to write in. The
// name is removed before and after each test, so a run that was cut short does not affect the
// next.
class ProgramLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
        bip::shared_memory_object::remove(m_name.c_str());
    }
    void TearDown() override { bip::shared_memory_object::remove(m_name.c_str()); }

    // Declared before m_env, which is set from it: members are built in the order they are
    // declared.
    const std::string m_name = "TessarinProgramLink" + std::to_string(getpid());
    platform::testing::ScopedEnv m_env{zardata::kSegmentNameEnv, m_name};
    platform::testing::SandboxHome m_home;
};

TEST_F(ProgramLink, AloneItLeavesNoSegmentBehind)
{
    // The second run shows that the first one's exit left nothing that hinders a new start.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(0, RunProgramOnce(m_home, run)) << "run " << run;
        EXPECT_FALSE(SegmentExists(m_name)) << "run " << run;
    }
}

TEST_F(ProgramLink, WithACompanionItAnswersAliveAndLeavesTheSegment)
{
    // As the companion makes it: only its user may open it.
    bip::shared_memory_object shm(bip::create_only, m_name.c_str(), bip::read_write,
                                  bip::permissions(0600));
    // A new shared memory object has size 0 and must be given its size before it can be mapped.
    shm.truncate(zardata::kSegmentSize);
    bip::mapped_region region(shm, bip::read_write);
    char* base = static_cast<char*>(region.get_address());
    // The program writes these words from another process, so they are read and written as atomics
    // and not as plain integers.
    auto word = [base](int off) {
        return std::atomic_ref<std::int32_t>(*reinterpret_cast<std::int32_t*>(base + off));
    };
    // Set before the program starts. It is this word that makes the program leave the segment in
    // place at its end.
    word(zardata::kCompanionAliveOffset).store(zardata::kCompanionAlive);
    for (int run = 0; run < 2; ++run) {
        // The program's link thread clears the first-start word when it starts.
        word(zardata::kFirstStartOffset).store(0x5555);
        // 0x5555 is just a value that is not 0. New shared memory is zeroed, so without it a word
        // the program had not touched would pass the checks below. It is set again for the second
        // run.
        word(zardata::kMainAliveOffset).store(0x5555);
        EXPECT_EQ(0, RunProgramOnce(m_home, run)) << "run " << run;
        EXPECT_EQ(0, word(zardata::kFirstStartOffset).load()) << "run " << run;
        EXPECT_EQ(0, word(zardata::kMainAliveOffset).load()) << "run " << run;
        // The companion's own word must come through both runs unchanged.
        EXPECT_EQ(zardata::kCompanionAlive, word(zardata::kCompanionAliveOffset).load());
        EXPECT_TRUE(SegmentExists(m_name));
    }
}

}  // namespace
