/*
 * Exercises file writing and path handling on real files in temporary folders. Most of it concerns
 * AtomicFile, where Open, Write and Commit follow each other and the target may change only at
 * Commit; options such as SetDurable and SetSpare are set before Open. Those tests read the target
 * back whole and then look for a leftover ".part" file or spare. The rest covers line ends in text
 * files, the cause reported by a failed open, and the cutting, joining and cleaning of names.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/resource.h>

#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Process.h"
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
    // In text mode each \n went out as \r\n, while the last line, written without an end, gets
    // none added. Reading below strips both characters and still returns that unended line.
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
    // Destroying the object without Commit also removes its temporary file, so a failed save
    // leaves nothing beside the target.
    EXPECT_FALSE(platform::FileExists(path + ".part"));
    platform::AtomicFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
    f.Write("new!", 4);
    ASSERT_TRUE(f.Commit());
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "new!");
}

// With or without the sync, a commit puts the whole new file in the target's
// place and leaves no temporary file.
TEST(AtomicFile, CommitReplacesTheTargetWholeSyncedOrNot)
{
    platform::testing::TempDir dir;
    const CString path = dir.File("BK0.dat");
    // Past any stdio buffer, so most of it reaches the file before Commit.
    std::string bytes(300000, '\0');
    // The i / 251 term keeps the pattern from simply repeating every 256 bytes, which would hide a
    // block written at the wrong place.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    for (bool durable : {true, false}) {
        SCOPED_TRACE(durable ? "durable" : "not durable");
        ASSERT_TRUE(platform::WriteWholeFileAtomic(path, "an older snapshot"));
        platform::AtomicFile f;
        f.SetDurable(durable);
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        f.Write(bytes.data(), 1000);
        // The first write is small enough to be buffered and this one is not, so the commit also
        // has to keep the two in order.
        f.Write(bytes.data() + 1000, static_cast<UINT>(bytes.size() - 1000));
        ASSERT_TRUE(f.Commit());
        std::string read;
        ASSERT_TRUE(platform::ReadWholeFile(path, read));
        EXPECT_TRUE(read == bytes) << read.size() << " bytes read";
        EXPECT_FALSE(platform::FileExists(path + ".part"));
    }
}

// A spare file, longer or shorter than the new bytes or missing, becomes the
// temporary: the target holds exactly the new bytes and the spare is gone.
TEST(AtomicFile, CommitOverASpareLeavesExactlyTheNewBytes)
{
    platform::testing::TempDir dir;
    const CString path = dir.File("BK40.dat"), spare = dir.File("BKSpare.dat");
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 509);
    // Against 100000 new bytes, a spare of 300000 must lose its tail and one of 70000 must grow.
    // Size 0 means that no spare is written; the round before has used its own up, so SetSpare
    // then names a missing file.
    const struct {
        size_t spareSize;
        bool durable;
    } cases[] = {{300000, false}, {300000, true}, {70000, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spareSize);
        // Every round writes the same bytes, so a target left from the round before would let a
        // commit that did nothing pass. In the first round there is nothing to remove, and the
        // result is ignored.
        std::remove(path);
        if (c.spareSize)
            ASSERT_TRUE(platform::WriteWholeFileAtomic(spare, std::string(c.spareSize, 'x')));
        platform::AtomicFile f;
        f.SetDurable(c.durable);
        f.SetSpare(spare);
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        f.Write(bytes.data(), 40000);
        f.Write(bytes.data() + 40000, static_cast<UINT>(bytes.size() - 40000));
        ASSERT_TRUE(f.Commit());
        std::string read;
        ASSERT_TRUE(platform::ReadWholeFile(path, read));
        EXPECT_TRUE(read == bytes) << read.size() << " bytes read";
        EXPECT_FALSE(platform::FileExists(spare));
        EXPECT_FALSE(platform::FileExists(path + ".part"));
    }
}

// A commit whose last bytes cannot be written (a full disk; here the
// file-size limit) fails, synced or not, over a spare or not, and keeps the
// old target.
TEST(AtomicFile, FailedCommitKeepsTheOldTarget)
{
    platform::testing::TempDir dir;
    const CString path = dir.File("BK0.dat"), spare = dir.File("BKSpare.dat");
    // Writing past the file-size limit raises SIGXFSZ, which by default ends the process. It has
    // to be ignored for the write to return an error that Commit can report.
    platform::IgnoreFileSizeSignal();
    const struct {
        bool durable;
        bool overSpare;
    } cases[] = {{true, false}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "durable " << c.durable << ", over a spare " << c.overSpare);
        ASSERT_TRUE(platform::WriteWholeFileAtomic(path, "good"));
        if (c.overSpare) ASSERT_TRUE(platform::WriteWholeFileAtomic(spare, "an old snapshot"));
        platform::AtomicFile f;
        f.SetDurable(c.durable);
        if (c.overSpare) f.SetSpare(spare);
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        // Small enough to wait in the stdio buffer: the write fails in Commit.
        f.Write("a newer snapshot", 16);
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit none = old;
        // Only the soft limit drops to zero. The hard limit stays, so the process may raise the
        // soft one again without privileges.
        none.rlim_cur = 0;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
        const bool committed = f.Commit();
        // Put back before anything is checked, because the limit holds for the whole process and
        // would also stop the next round's files and any test output sent to a file.
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(committed);
        std::string read;
        ASSERT_TRUE(platform::ReadWholeFile(path, read));
        EXPECT_EQ(read, "good");
        EXPECT_FALSE(platform::FileExists(path + ".part"));
        // A failed commit uses up the spare too: its old snapshot is not kept or put back.
        EXPECT_FALSE(platform::FileExists(spare));
    }
}

// A killed save leaves its temporary file; nothing removes it but the next
// save of that file (it may be all that is left of a full disk).
TEST(AtomicFile, StaleTemporaryGoesWithTheNextSaveOnly)
{
    platform::testing::TempDir dir;
    const CString path = dir.File("project.tth");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(path + ".part", "half of an older save"));
    std::string bytes;
    // The leftover is not taken for the target: with only the ".part" file there, reading the path
    // itself fails.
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
    // Given an exception object, Open returns false and fills in the cause, so the caller needs no
    // try block.
    EXPECT_FALSE(f.Open("/nonexistent/folder/x.dat", CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
}

TEST(Paths, CutsAndBackslashes)
{
    using namespace platform;
    EXPECT_EQ(NormalizePath("TempData\\BK3.dat"), "TempData/BK3.dat");
    // A leading backslash counts as a root just like a slash, so the base folder is dropped;
    // without it, as in the next line, the two parts are joined.
    EXPECT_EQ(JoinPath("/data/", "\\TempData\\BK1.dat"), "/TempData/BK1.dat");
    EXPECT_EQ(JoinPath("/data/", "TempData\\BK1.dat"), "/data/TempData/BK1.dat");
    EXPECT_EQ(FileNameOf("/a/b/gear.tth"), "gear.tth");
    EXPECT_EQ(FolderOf("/a/b/gear.tth"), "/a/b");
    // Only a dot in the last path component starts an extension. The one in the folder b.c does
    // not count, as the next case shows with an empty result.
    EXPECT_EQ(ExtensionOf("/a/b.c/gear.tth"), ".tth");
    EXPECT_EQ(ExtensionOf("/a/b.c/gear"), "");
    EXPECT_EQ(TitleOf("/a/gear.tth"), "gear");
    EXPECT_EQ(ReplaceExtension("/a/gear.tth", "stl"), "/a/gear.stl");
    platform::testing::TempDir dir;
    // None of x, x/y or x/y/z exists yet, so the missing parents have to be created as well.
    EXPECT_TRUE(CreateFolders(dir.Path() + "/x/y/z"));
    EXPECT_TRUE(FolderExists(dir.Path() + "/x/y/z"));
}

}  // namespace

// Separators and control characters become underscores, and so does a leading dot, which would
// hide the file. In "..\..\etc\passwd" the first dot and the three backslashes change, giving
// "_._.._etc_passwd"; the remaining dots are harmless without separators. Bytes of UTF-8 letters
// pass unchanged, and an empty name becomes "Object".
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
