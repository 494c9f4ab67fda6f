/*
 * Reads text through a CountingStreamBuf laid over another stream buffer and checks the running
 * byte total it reports at each refill, then rewinds and checks that the total restarts.
 */
#include "platform/core/CountingStreamBuf.h"

#include <gtest/gtest.h>

#include <istream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(CountingStreamBuf, ReportsTheBytesTakenPerRefillAndPassesThemThrough)
{
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
    std::istringstream source(text);
    std::vector<std::uint64_t> seen;
    platform::CountingStreamBuf buf(
        source.rdbuf(), [&](std::uint64_t n) { seen.push_back(n); }, 256);
    std::istream in(&buf);
    std::string line, back;
    while (std::getline(in, line)) back += line + "\n";
    EXPECT_EQ(back, text);
    ASSERT_FALSE(seen.empty());
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_EQ(seen.back(), text.size());
    // The text is 10 * 7 + 90 * 8 = 790 bytes, so there are four refills, with totals 256, 512,
    // 768 and 790.
    EXPECT_EQ(seen.size(), (text.size() + 255) / 256);
    EXPECT_EQ(buf.Taken(), text.size());

    // A reader that rewinds first (as dxflib does) starts the count again.
    in.clear();
    // The clear() above is needed: the failed last getline left failbit set, and seekg does
    // nothing while it is.
    in.seekg(0, std::ios::beg);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(buf.Taken(), 0u);
    std::getline(in, line);
    EXPECT_EQ(line, "line 0");
    // Only 7 bytes were read, but the count moves by whole refills.
    EXPECT_EQ(buf.Taken(), 256u);
}

}  // namespace
