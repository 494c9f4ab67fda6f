/*
 * Round-trips patterned streams through WriteCompoundFile and ReadCompoundStream, with
 * ReadOleStream as an independent second reader. The other tests cover refused input and saves
 * that cannot reach their target. Each test works in its own temporary folder.
 */
#include "platform/storage/CompoundFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/File.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

std::vector<BYTE> Pattern(size_t n)
{
    std::vector<BYTE> b(n);
    // i * 7 alone repeats every 256 bytes; i / 251 shifts it, so swapped blocks show up. Byte 0 is
    // 0, while byte 256 is 1792 + 1, which is 1 as a BYTE.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(i * 7 + i / 251);
    return b;
}

std::string FileText(const CString& path)
{
    std::string s;
    // ASSERT_TRUE needs a function returning void, so a failed read is recorded and the text is
    // still returned.
    EXPECT_TRUE(platform::ReadWholeFile(path, s)) << static_cast<const char*>(path);
    return s;
}

// Small streams live in the mini-stream, larger ones in regular sectors.
TEST(CompoundFile, AnOutsideReaderGetsTheStreamBackByteForByte)
{
    platform::testing::TempDir dir;
    // 4095 and 4096 sit on either side of the format's usual mini-stream cutoff. Each pass saves
    // over the file of the pass before.
    for (size_t size : {size_t(0), size_t(100), size_t(4095), size_t(4096), size_t(70000)}) {
        const CString path = dir.File("doc.zarn");
        const std::vector<BYTE> stream = Pattern(size);
        ASSERT_TRUE(platform::WriteCompoundFile(path, "Contents", stream)) << size;
        const std::string file = FileText(path);
        EXPECT_TRUE(platform::IsCompoundFile(file)) << size;
        std::vector<BYTE> back;
        ASSERT_TRUE(platform::ReadCompoundStream(file, "Contents", back)) << size;
        EXPECT_EQ(back, stream) << size;
        const auto outside = platform::testing::ReadOleStream(path.GetString(), "Contents");
        ASSERT_TRUE(outside.ok) << outside.report;
        EXPECT_EQ(std::vector<BYTE>(outside.bytes.begin(), outside.bytes.end()), stream) << size;
    }
}

TEST(CompoundFile, OtherBytesAndMissingStreamsAreRefused)
{
    platform::testing::TempDir dir;
    const CString path = dir.File("doc.zarn");
    ASSERT_TRUE(platform::WriteCompoundFile(path, "Contents", Pattern(10)));
    const std::string file = FileText(path);
    std::vector<BYTE> out;
    EXPECT_FALSE(platform::ReadCompoundStream(file, "Other", out));
    // The cut file still starts with the full signature, so the refusal has to come from a later
    // step.
    EXPECT_FALSE(platform::ReadCompoundStream(file.substr(0, 600), "Contents", out));
    EXPECT_FALSE(platform::ReadCompoundStream("\xFF\xFE\xFF\x04Zarn", "Contents", out));
    // Four matching bytes are fewer than eight, so the length test decides.
    EXPECT_FALSE(platform::IsCompoundFile(std::string("\xD0\xCF\x11\xE0", 4)));
}

TEST(CompoundFile, AFailedSaveReportsItAndLeavesTheOldFile)
{
    platform::testing::TempDir dir;
    const CString path = dir.File("doc.zarn");
    ASSERT_TRUE(platform::WriteCompoundFile(path, "Contents", Pattern(10)));
    const std::string before = FileText(path);
    // The temporary name beside the target is taken by a folder.
    std::filesystem::create_directories(std::string(path.GetString()) + ".part/keep");
    CString error;
    EXPECT_FALSE(platform::WriteCompoundFile(path, "Contents", Pattern(99), &error));
    EXPECT_NE(error.Find("could not be written"), -1);
    EXPECT_EQ(FileText(path), before);
    // Here the target's folder does not exist, and no error string is passed.
    EXPECT_FALSE(platform::WriteCompoundFile(dir.File("missing/doc.zarn"), "Contents", Pattern(9)));
}

}  // namespace
