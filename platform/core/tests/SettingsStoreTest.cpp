/*
 * Checks the settings store, which keeps each key in its own .ini file of sections and entries.
 * Every test sets up a sandbox home first, then works through a store object or the profile calls.
 * Reads come from a cache, so a test calls Reload where the file itself has to prove the result.
 * The later tests write a damaged, escaped or blocking file by hand to reach the parser and the
 * failure path.
 */
#include <gtest/gtest.h>

#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

using platform::SettingsStore;

TEST(SettingsStore, RoundTripMissingDefaultsAndDeleteKey)
{
    platform::testing::SandboxHome home;
    auto& s = SettingsStore::ForKey("Tessarin-Mentri");
    EXPECT_EQ(s.GetInt("Settings", "MeasureSystem", 7), 7);
    EXPECT_EQ(s.GetString("Setup", "DataFolder", "none"), "none");

    ASSERT_TRUE(s.WriteInt("Settings", "ProgramRunning", 1));
    ASSERT_TRUE(s.WriteString("Setup", "DataFolder", "/home/u/Tessarin Data"));
    // The line break and the backslash must be escaped in the file, or the value would end at the
    // first line.
    ASSERT_TRUE(s.WriteString("Settings", "Prolog", "G21\nG90 ; a=b \\ c"));
    EXPECT_TRUE(platform::FileExists(s.FilePath()));
    EXPECT_EQ(platform::FileNameOf(s.FilePath()), "Tessarin-Mentri.ini");

    s.Reload();  // read back from the file, not the cache
    EXPECT_EQ(s.GetInt("Settings", "ProgramRunning", 0), 1);
    EXPECT_EQ(s.GetString("Setup", "DataFolder", ""), "/home/u/Tessarin Data");
    EXPECT_EQ(s.GetString("Settings", "Prolog", ""), "G21\nG90 ; a=b \\ c");

    // Keys are separate files.
    EXPECT_EQ(SettingsStore::ForKey("Radez").GetInt("Settings", "ProgramRunning", -1), -1);

    ASSERT_TRUE(s.DeleteKey());
    EXPECT_FALSE(platform::FileExists(s.FilePath()));
    s.Reload();
    EXPECT_EQ(s.GetInt("Settings", "ProgramRunning", 0), 0);
}

TEST(SettingsStore, ProfileCallsUseTheCurrentKey)
{
    platform::testing::SandboxHome home;
    SettingsStore::SetCurrentKey("TessarinMotion");
    EXPECT_TRUE(WriteProfileInt("SetupM", "Teeth", 24));
    EXPECT_TRUE(WriteProfileString("Setup", "Name", "Wheel"));
    EXPECT_EQ(GetProfileInt("SetupM", "Teeth", 0), 24u);
    EXPECT_EQ(GetProfileString("Setup", "Name"), "Wheel");
    // A null value removes the entry, so the next read falls back to its default.
    EXPECT_TRUE(WriteProfileString("Setup", "Name", nullptr));
    EXPECT_EQ(GetProfileString("Setup", "Name", "gone"), "gone");
    EXPECT_EQ(SettingsStore::ForKey("TessarinMotion").GetInt("SetupM", "Teeth", 0), 24);
    // The current key is static and outlives this test, so another key is selected for whatever
    // runs next.
    SettingsStore::SetCurrentKey("Tessarin-Mentri");
}

TEST(SettingsStore, UnreadableLinesAreSkipped)
{
    platform::testing::SandboxHome home;
    platform::CreateFolders(home.Path() + "/config");
    FILE* f = std::fopen(home.File("config/Radez.ini"), "wb");
    // Only A and B are usable here. The header without its closing bracket does not start a
    // section, so B still belongs to Settings, and the \r before a line break is not part of the
    // value.
    std::fputs("garbage\n[Settings]\r\nA=1\r\n=\n[broken\nB=2\n", f);
    std::fclose(f);
    auto& s = SettingsStore::ForKey("Radez");
    s.Reload();
    EXPECT_EQ(s.GetInt("Settings", "A", 0), 1);
    EXPECT_EQ(s.GetInt("Settings", "B", 0), 2);
}

TEST(SettingsStore, EntriesThatWouldNotReadBackAreRefusedAndLoseNothing)
{
    platform::testing::SandboxHome home;
    auto& s = SettingsStore::ForKey("Radez");
    ASSERT_TRUE(s.WriteString("Settings", "Kept", "1"));
    // Names that the line format would take for something else: a header, a comment, a split at
    // the wrong '=', or a second line.
    struct Case {
        const char* section;
        const char* entry;
    } refused[] = {
        {"Settings", "[Other"}, {"Settings", ";note"}, {"Settings", "#note"},
        {"Settings", "a=b"},    {"Settings", "two\nlines"}, {"Sec\ntion", "Key"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.entry);
        // The value ends in a bracket on purpose: "[Other" and "value]" would join into the line
        // "[Other=value]", which looks like a section header.
        EXPECT_FALSE(s.WriteString(c.section, c.entry, "value]"));
    }
    // A value may hold anything: brackets, '=' and line breaks come back whole.
    ASSERT_TRUE(s.WriteString("Settings", "Text", "[x]=y\nz]"));
    s.Reload();
    EXPECT_EQ(s.GetString("Settings", "Kept", ""), "1");
    EXPECT_EQ(s.GetString("Settings", "Text", ""), "[x]=y\nz]");
    EXPECT_FALSE(s.Has("Other", "value"));
}

TEST(SettingsStore, KeysReadFromTheFileSurviveASave)
{
    platform::testing::SandboxHome home;
    platform::CreateFolders(home.Path() + "/config");
    FILE* f = std::fopen(home.File("config/Radez.ini"), "wb");
    // In the file a backslash marks the next character as plain text. The line a\=b=4 therefore
    // splits at its second '=' and gives the key "a=b" with the value 4.
    std::fputs("[Settings]\n\\[name]=1]\n\\;note=2\n\\#tag=3\na\\=b=4\nback\\\\=5\n", f);
    std::fclose(f);
    auto& s = SettingsStore::ForKey("Radez");
    s.Reload();
    const std::pair<const char*, int> keys[] = {{"[name]", 1}, {";note", 2}, {"#tag", 3}, {"a=b", 4}, {"back\\", 5}};
    // Round 0 reads the handwritten file and then saves; round 1 reads what the store wrote, so an
    // escape lost in saving would show there.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [key, value] : keys) {
            SCOPED_TRACE(key);
            EXPECT_EQ(s.GetInt("Settings", key, 0), value);
        }
        ASSERT_TRUE(s.WriteInt("Settings", "Saved", round));
        s.Reload();
    }
}

TEST(SettingsStore, AFailedWriteIsToldOnceAndLaterWritesStillTry)
{
    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    // A plain file where the config folder belongs: no write can succeed (even as root).
    const CString blocker = home.Path() + "/config";
    std::fclose(std::fopen(blocker, "wb"));
    auto& s = SettingsStore::ForKey("Radez");
    EXPECT_FALSE(s.WriteInt("Settings", "A", 1));
    EXPECT_FALSE(s.WriteInt("Settings", "B", 2));
    // Two writes failed but only the first raised a message, which names the file.
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_NE(prompts.Messages()[0].text.Find(s.FilePath()), -1);

    // With the plain file gone, the next write can create the folder by itself.
    std::remove(blocker);
    EXPECT_TRUE(s.WriteInt("Settings", "C", 3));
    s.Reload();
    EXPECT_EQ(s.GetInt("Settings", "A", 0), 1);  // the values held meanwhile are saved now
    EXPECT_EQ(s.GetInt("Settings", "C", 0), 3);
    EXPECT_EQ(prompts.Messages().size(), 1u);
}

}  // namespace
