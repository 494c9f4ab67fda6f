// Work run beside the caller's: both sides run at once, both are done when
// the call returns, and a failure on either side comes out of the call.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "companion/kernel/WorkerPool.h"

namespace {

TEST(RunBeside, BothSidesRunAtOnceAndAreDoneOnReturn)
{
    // Each side waits to hear from the other: run one after the other, they
    // would never hear.
    std::mutex m;
    std::condition_variable cv;
    bool asideIn = false, hereIn = false, asideOut = false;
    const auto meet = [&](bool& mine, const bool& theirs) {
        std::unique_lock<std::mutex> lock(m);
        mine = true;
        cv.notify_all();
        return cv.wait_for(lock, std::chrono::seconds(30), [&] { return theirs; });
    };
    bool asideMet = false, hereMet = false;
    for (int round = 0; round < 50; ++round) {
        asideIn = hereIn = asideOut = false;
        zarn::RunBeside(
            [&] {
                asideMet = meet(asideIn, hereIn);
                asideOut = true;
            },
            [&] { hereMet = meet(hereIn, asideIn); });
        ASSERT_TRUE(asideMet && hereMet);
        ASSERT_TRUE(asideOut);
    }
}

TEST(RunBeside, FailuresComeOutOnceBothAreDone)
{
    bool asideDone = false;
    EXPECT_THROW(zarn::RunBeside([] { throw std::runtime_error("aside"); }, [] {}),
                 std::runtime_error);
    // The caller's failure comes first, and the helper has finished by then.
    try {
        zarn::RunBeside(
            [&] {
                asideDone = true;
                throw std::logic_error("aside");
            },
            [] { throw std::runtime_error("here"); });
        ADD_FAILURE() << "no failure came out";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "here");
    }
    EXPECT_TRUE(asideDone);
}

}  // namespace
