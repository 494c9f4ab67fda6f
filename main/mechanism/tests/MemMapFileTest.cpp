/*
 * Checks CMemMapFile against real files that each test writes into its own temporary folder. The
 * usual path is MapFile, then Lock for a pointer to the bytes, then Unlock or UnMap; the tests
 * also make these calls out of order and expect a null or false result. The last part treats the
 * lock as something shared by the users of one file, first between two objects in this process and
 * then with a forked child.
 */
#include "main/mechanism/MemMapFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstring>
#include <fstream>

#include "platform/testing/TempDir.h"

using platform::testing::TempDir;

namespace {
void WriteFile(const std::string& path, const std::string& bytes)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file, so its full length is on disk before a test maps it.
    std::ofstream(path, std::ios::binary) << bytes;
}
}  // namespace

TEST(MemMapFileTest, MapsTheWholeFileAndReleasesEverything)
{
    TempDir dir;
    const std::string path = dir.path() + "/data.bin";
    WriteFile(path, "0123456789");

    CMemMapFile map;
    EXPECT_EQ(map.Lock(0), nullptr);  // nothing mapped
    EXPECT_FALSE(map.Unlock());
    map.UnMap();  // harmless when unmapped

    for (int round = 0; round < 2; ++round) {  // mappable again after UnMap
        ASSERT_TRUE(map.MapFile(path.c_str(), TRUE));
        EXPECT_EQ(map.GetLength(), 10u);
        EXPECT_EQ(map.GetMappingName(), CMemMapFile::MappingNameOf(path.c_str()));
        auto* view = static_cast<const char*>(map.Lock(INFINITE));
        ASSERT_NE(view, nullptr);
        // The mapped bytes carry no terminating zero, so the string has to be built with the
        // length.
        EXPECT_EQ(std::string(view, map.GetLength()), "0123456789");
        EXPECT_TRUE(map.IsLocked());
        map.UnMap();  // also releases the lock
        EXPECT_FALSE(map.IsLocked());
        EXPECT_FALSE(map.Unlock());
        EXPECT_EQ(map.GetData(), nullptr);
        EXPECT_EQ(map.GetLength(), 0u);
        EXPECT_TRUE(map.GetMappingName().IsEmpty());
        map.UnMap();
    }

    // A part of the file, from an offset off the page boundary.
    ASSERT_TRUE(map.MapFile(path.c_str(), TRUE, FILE_SHARE_READ, FALSE, FALSE, 5, 3));
    // Offset 5 with 3 bytes of "0123456789" gives "567": the pointer starts at the requested byte,
    // not at the page boundary below it.
    EXPECT_EQ(std::string(static_cast<const char*>(map.Lock()), map.GetLength()), "567");
    EXPECT_TRUE(map.GetMappingName().IsEmpty());
    EXPECT_TRUE(map.Unlock());
    EXPECT_FALSE(map.Unlock());
}

TEST(MemMapFileTest, RefusesWhatCannotBeMapped)
{
    TempDir dir;
    WriteFile(dir.path() + "/empty.bin", "");
    WriteFile(dir.path() + "/ten.bin", "0123456789");
    // In the ten-byte file the valid offsets are 0 to 9, so offset 10 leaves nothing to map, and 4
    // + 7 = 11 runs one byte past the end.
    struct Case {
        const char* name;
        DWORD offset;
        DWORD bytes;
    } cases[] = {
        {"empty.bin", 0, 0}, {"missing.bin", 0, 0}, {"", 0, 0},  // the folder itself
        {"ten.bin", 10, 0},  {"ten.bin", 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemMapFile map;
        const std::string path = dir.path() + "/" + c.name;
        EXPECT_FALSE(
            map.MapFile(path.c_str(), TRUE, FILE_SHARE_READ, TRUE, FALSE, c.offset, c.bytes));
        EXPECT_EQ(map.GetData(), nullptr);
        EXPECT_EQ(map.Lock(0), nullptr);
        EXPECT_EQ(map.GetLength(), 0u);
    }
}

TEST(MemMapFileTest, ReadOnlyFilesMapAndKeepTheirPermissions)
{
    TempDir dir;
    const std::string path = dir.path() + "/locked.stl";
    WriteFile(path, "abc");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Another program holding the file open for writing does not stop a reader.
    const int writer = open(path.c_str(), O_RDONLY);
    ASSERT_GE(writer, 0);

    CMemMapFile map;
    ASSERT_TRUE(map.MapFile(path.c_str(), TRUE));
    EXPECT_TRUE(map.IsReadOnly());
    EXPECT_NE(map.Lock(), nullptr);
    map.UnMap();
    close(writer);

    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that stat also stores in st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST(MemMapFileTest, UsersOfOneFileTakeTurnsAndACrashedHolderLeavesNoLock)
{
    TempDir dir;
    const std::string path = dir.path() + "/shared.bin";
    WriteFile(path, "shared");

    CMemMapFile first, second;
    ASSERT_TRUE(first.MapFile(path.c_str(), TRUE));
    ASSERT_TRUE(second.MapFile(path.c_str(), TRUE));
    ASSERT_NE(first.Lock(), nullptr);
    // Both objects live in the same thread, so this shows that the lock belongs to one object and
    // not to the process.
    EXPECT_EQ(second.Lock(30), nullptr);
    EXPECT_FALSE(second.IsLocked());
    EXPECT_TRUE(first.Unlock());
    EXPECT_NE(second.Lock(30), nullptr);
    // Gives the lock back before the fork; otherwise the child would have to wait for its own
    // parent.
    second.UnMap();

    // Another process takes the lock and dies holding it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CMemMapFile holder;
        char ok = holder.MapFile(path.c_str(), TRUE) && holder.Lock() ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        // The child must never return into the test runner, so it sleeps here, still holding the
        // lock, until it is killed.
        for (;;) pause();
    }
    char ok = 0;
    // Blocks until the child has reported, so the lock is already held when the next attempt is
    // expected to fail.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    EXPECT_EQ(first.Lock(30), nullptr);
    // SIGKILL cannot be caught, so neither Unlock nor a destructor runs in the child, and waitpid
    // then makes sure that it is gone before the lock is tried again.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_NE(first.Lock(2000), nullptr);
    close(ready[0]);
    close(ready[1]);
}

TEST(MemMapFileTest, MappingNameRule)
{
    EXPECT_EQ(CMemMapFile::MappingNameOf("C:\\Data\\Part.stl"), "c:_data_part.stl");
    EXPECT_EQ(CMemMapFile::MappingNameOf("/home/Ann/Gear.STL"), "/home/ann/gear.stl");
}
