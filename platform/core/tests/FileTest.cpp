#include <gtest/gtest.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/testing/TempDir.h"

namespace {

TEST(TextFile, WritesCrLfAndReadsLinesWithoutEnds)
{
    platform::testing::TempDir dir;
    CString path = dir.File("out.tap");
    {
        CStdioFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString("G21\nG90\n");
        f.WriteString("M30");
        f.Close();
    }
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "G21\r\nG90\r\nM30");
    CStdioFile in(path, CFile::modeRead | CFile::typeText);
    std::vector<CString> lines;
    CString line;
    while (in.ReadString(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<CString>{"G21", "G90", "M30"}));
}

TEST(AtomicFile, TargetUnchangedUntilCommit)
{
    platform::testing::TempDir dir;
    CString path = dir.File("project.tth");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(path, "good"));
    {
        platform::AtomicFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        f.Write("half", 4);
        // destroyed without commit: a failed save
    }
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "good");
    EXPECT_FALSE(platform::FileExists(path + ".part"));
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
    f.Write("new!", 4);
    ASSERT_TRUE(f.Commit());
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "new!");
}

// A killed save leaves its temporary file; nothing removes it but the next
// save of that file (it may be all that is left of a full disk).
TEST(AtomicFile, StaleTemporaryGoesWithTheNextSaveOnly)
{
    platform::testing::TempDir dir;
    const CString path = dir.File("project.tth");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(path + ".part", "half of an older save"));
    std::string bytes;
    EXPECT_FALSE(platform::ReadWholeFile(path, bytes));
    EXPECT_TRUE(platform::FileExists(path + ".part"));
    ASSERT_TRUE(platform::WriteWholeFileAtomic(path, "saved"));
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "saved");
    EXPECT_FALSE(platform::FileExists(path + ".part"));
}

TEST(File, OpenFailureReportsCause)
{
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open("/nonexistent/folder/x.dat", CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
}

TEST(Paths, CutsAndBackslashes)
{
    using namespace platform;
    EXPECT_EQ(NormalizePath("TempData\\BK3.dat"), "TempData/BK3.dat");
    EXPECT_EQ(JoinPath("/data/", "\\TempData\\BK1.dat"), "/TempData/BK1.dat");
    EXPECT_EQ(JoinPath("/data/", "TempData\\BK1.dat"), "/data/TempData/BK1.dat");
    EXPECT_EQ(FileNameOf("/a/b/gear.tth"), "gear.tth");
    EXPECT_EQ(FolderOf("/a/b/gear.tth"), "/a/b");
    EXPECT_EQ(ExtensionOf("/a/b.c/gear.tth"), ".tth");
    EXPECT_EQ(ExtensionOf("/a/b.c/gear"), "");
    EXPECT_EQ(TitleOf("/a/gear.tth"), "gear");
    EXPECT_EQ(ReplaceExtension("/a/gear.tth", "stl"), "/a/gear.stl");
    platform::testing::TempDir dir;
    EXPECT_TRUE(CreateFolders(dir.Path() + "/x/y/z"));
    EXPECT_TRUE(FolderExists(dir.Path() + "/x/y/z"));
}

}  // namespace

TEST(Paths, SafeObjectFileNameKeepsNamesInTheirFolderAndVisible)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Spur", "Spur"},
        {"Spur 12/40", "Spur 12_40"},
        {"..\\..\\etc\\passwd", "_._.._etc_passwd"},
        {"../x", "_._x"},
        {".hidden", "_hidden"},
        {"a.b.stl", "a.b.stl"},
        {"tab\there\nline\x7f", "tab_here_line_"},
        {"", "Object"},
        {"Zahnrad \xC3\xBC", "Zahnrad \xC3\xBC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SafeObjectFileName(c.name), CString(c.file)) << c.name;
}
