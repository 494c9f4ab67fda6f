/*
 * Checks how numbers and strings pass through the global profile settings, which keep them as text
 * in the "Settings" section of the current key. The fixture creates a sandbox home and then
 * selects the key in SetUp, before the test body touches the store.
 */
#include <gtest/gtest.h>

#include "platform/core/ProfileSettings.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

class ProfileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SettingsStore::SetCurrentKey("Tessarin-Mentri"); }
    platform::testing::SandboxHome m_home;
    CProfileSettings& s = g_ProfileSettings;
};

TEST_F(ProfileSettingsTest, DoublesAreFourDecimalText)
{
    EXPECT_EQ(s.GetDouble("BoxXM", 100.0), 100.0);
    // The default is rounded to four decimals too, so 1.23456 comes back as 1.2346 and 0.00004 as
    // 0.
    EXPECT_EQ(s.GetDouble("BoxXM", 1.23456), 1.2346);
    EXPECT_EQ(s.GetDouble("BoxXM", 0.00004), 0.0);
    s.SetDouble("BoxXM", 2.5);
    EXPECT_EQ(s.GetString("BoxXM", ""), "2.5000");
    EXPECT_EQ(s.GetDouble("BoxXM", 100.0), 2.5);
    s.SetDouble("Tiny", 1e-5);
    EXPECT_EQ(s.GetString("Tiny", ""), "0.0000");
    EXPECT_EQ(s.GetDouble("Tiny", 7.0), 0.0);
    // An entry that exists but holds no number reads as 0, not as the default; a leading number
    // counts, as in "12.5mm".
    s.SetString("Bad", "abc");
    EXPECT_EQ(s.GetDouble("Bad", 7.0), 0.0);
    s.SetString("Prefix", "12.5mm");
    EXPECT_EQ(s.GetDouble("Prefix", 7.0), 12.5);
}

TEST_F(ProfileSettingsTest, IntsAndStringsInTheSettingsSection)
{
    EXPECT_EQ(s.GetInt("BoxTabsM", 4), 4);
    s.SetInt("ProgramRunning", 1);
    EXPECT_EQ(s.GetInt("ProgramRunning", 0), 1);
    s.SetInt("Neg", -3);
    EXPECT_EQ(s.GetInt("Neg", 0), -3);
    EXPECT_EQ(s.GetString("DefaultPost", ""), "");
    EXPECT_EQ(s.GetString("DefaultPost", "x.pst"), "x.pst");
    s.SetString("DefaultPost", "mill.pst");
    EXPECT_EQ(s.GetString("DefaultPost", ""), "mill.pst");
    auto& store = platform::SettingsStore::ForKey("Tessarin-Mentri");
    store.Reload();
    EXPECT_EQ(store.GetString("Settings", "DefaultPost", ""), "mill.pst");
    EXPECT_EQ(store.GetInt("Settings", "ProgramRunning", 0), 1);
}

}  // namespace
