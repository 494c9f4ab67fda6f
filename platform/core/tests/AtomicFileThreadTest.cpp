/*
 * Four threads keep replacing one file through WriteWholeFileAtomic while the test's own thread
 * reads it back in a loop. Each writer fills its 256 KiB with a single letter, so a read of
 * another size, or one that mixes letters, shows a half-replaced file. The loop ends when the
 * writers have counted `running` down to zero, and the last checks follow the joins.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/testing/TempDir.h"

namespace {

// Two copies of a program saving their settings at once: every save
// succeeds, and a reader only ever finds one writer's whole file.
TEST(AtomicFileThreads, WritersOfOneFileEachReplaceItWhole)
{
    platform::testing::TempDir dir;
    const CString path = dir.File("settings.ini");
    constexpr int kWriters = 4, kSaves = 60;
    constexpr size_t kSize = 256 * 1024;
    std::atomic<int> failed{0}, running{kWriters};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            const std::string bytes(kSize, static_cast<char>('a' + w));
            for (int i = 0; i < kSaves; ++i)
                if (!platform::WriteWholeFileAtomic(path, bytes)) ++failed;
            --running;
        });
    int reads = 0, torn = 0;
    while (running > 0) {
        std::string read;
        // Until the first save lands there is no file, so a failed read is passed over and not
        // counted as torn.
        if (!platform::ReadWholeFile(path, read)) continue;
        ++reads;
        if (read.size() != kSize || read.find_first_not_of(read[0]) != std::string::npos) ++torn;
    }
    for (auto& t : writers) t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_FALSE(platform::FileExists(path + ".part"));
    std::string last;
    ASSERT_TRUE(platform::ReadWholeFile(path, last));
    EXPECT_EQ(last.size(), kSize);
}

}  // namespace
