#include <gtest/gtest.h>

#include "platform/core/Paths.h"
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
    EXPECT_TRUE(WriteProfileString("Setup", "Name", nullptr));
    EXPECT_EQ(GetProfileString("Setup", "Name", "gone"), "gone");
    EXPECT_EQ(SettingsStore::ForKey("TessarinMotion").GetInt("SetupM", "Teeth", 0), 24);
    SettingsStore::SetCurrentKey("Tessarin-Mentri");
}

TEST(SettingsStore, UnreadableLinesAreSkipped)
{
    platform::testing::SandboxHome home;
    platform::CreateFolders(home.Path() + "/config");
    FILE* f = std::fopen(home.File("config/Radez.ini"), "wb");
    std::fputs("garbage\n[Settings]\r\nA=1\r\n=\n[broken\nB=2\n", f);
    std::fclose(f);
    auto& s = SettingsStore::ForKey("Radez");
    s.Reload();
    EXPECT_EQ(s.GetInt("Settings", "A", 0), 1);
    EXPECT_EQ(s.GetInt("Settings", "B", 0), 2);
}

}  // namespace
