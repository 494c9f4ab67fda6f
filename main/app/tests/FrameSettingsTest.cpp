// The frame's settings as read from the store: shipped defaults, unit-dependent
// entries, text that is not a number, and a working folder of any length.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "main/app/AppGlobals.h"
#include "main/app/FrameSettings.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/InfoDisplay.h"
#include "main/view/MeshServices.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

class FrameSettingsTest : public ::testing::Test {
protected:
    // LoadFrameSettings reads from the store under the current key, so the key is chosen before
    // any test writes or loads.
    void SetUp() override { platform::SettingsStore::SetCurrentKey("Tessarin-Mentri"); }
    // The data folder is a global that outlives the test; a path loaded here must not reach the
    // next one.
    void TearDown() override { g_DataFolder.Empty(); }
    platform::SettingsStore& Store() { return platform::SettingsStore::Current(); }
    platform::testing::SandboxHome home;
};

TEST_F(FrameSettingsTest, EmptyStoreGivesShippedDefaultsInInches)
{
    // One call has two results: most settings go into globals, while the spoke, hole and shaft
    // defaults come back in the returned struct.
    tessarin::FrameDefaults d = tessarin::LoadFrameSettings();
    EXPECT_EQ(g_ApplicationLook, 216);
    EXPECT_EQ(g_bMetric, 0);
    EXPECT_EQ(g_FontType, 1);
    // Settings with separate millimetre and inch variables are loaded for both units, whichever
    // system is active. Single ones, such as the clamp distance and the bench size, take their
    // default from the active system.
    EXPECT_DOUBLE_EQ(g_MinSpokeMM, 25.4);
    EXPECT_DOUBLE_EQ(g_MinSpokeInch, 1.0);
    EXPECT_DOUBLE_EQ(g_ClampDist, 0.5);
    EXPECT_DOUBLE_EQ(g_SliceMM, 0.5);
    EXPECT_DOUBLE_EQ(g_SliceInch, 0.02);
    EXPECT_DOUBLE_EQ(g_RapidMM, 2000.0);
    EXPECT_DOUBLE_EQ(g_RapidInch, 600.0);
    EXPECT_DOUBLE_EQ(g_WorkBenchX, 16.0);
    EXPECT_DOUBLE_EQ(g_WorkBenchY, 16.0);
    EXPECT_EQ(g_ScrTime, 3);
    EXPECT_TRUE(g_bAutoInc);
    EXPECT_EQ(g_Home4th, 0);
    EXPECT_EQ(g_DataFolder, platform::JoinPath(platform::HomeFolder(), "TessarinData"));
    // The base folder does not come from the store: it is the working folder at the time of
    // loading.
    EXPECT_EQ(g_BaseFolder, tessarin::CurrentDirectory());
    EXPECT_TRUE(d.spokeEnable);
    EXPECT_EQ(d.spokeType, 0);
    EXPECT_EQ(d.spokeNum, 4);
    EXPECT_DOUBLE_EQ(d.spokeLeg, 10.0);
    EXPECT_DOUBLE_EQ(d.spokeRim, 10.0);
    EXPECT_DOUBLE_EQ(d.spokeBoss, 10.0);
    EXPECT_EQ(d.holeType, 0);
    EXPECT_DOUBLE_EQ(d.shaftDiam, 0.25);
    // The position in this table is the number in the entry name, so "DefMat-24", written in a
    // later test, changes the last value.
    const int materials[kDefaultMaterialCount] = {18, 4, 17, 18, 12, 15, 20, 18, 1,  1,  1,  15, 12,
                                                  24, 4, 16, 1,  18, 19, 20, 21, 18, 23, 24, 0};
    for (int i = 0; i < kDefaultMaterialCount; ++i)
        EXPECT_EQ(g_DefaultMaterial[i], materials[i]) << i;
}

TEST_F(FrameSettingsTest, MetricReadsTheMillimetreEntries)
{
    Store().WriteInt("Settings", "MeasureSystem", 1);
    // An inch entry is stored for X but no millimetre one. X must then take the metric default of
    // 400 and not the stored 3, just as the shaft diameter below becomes 5 in spite of the stored
    // .5.
    Store().WriteString("Settings", "WorkBenchXin", "3.0000");
    Store().WriteString("Settings", "WorkBenchYmm", "250.0000");
    Store().WriteString("Settings", "ShaftDiamIN", ".5");
    tessarin::FrameDefaults d = tessarin::LoadFrameSettings();
    EXPECT_EQ(g_bMetric, 1);
    EXPECT_DOUBLE_EQ(g_ClampDist, 12.5);
    EXPECT_DOUBLE_EQ(g_WorkBenchX, 400.0);
    EXPECT_DOUBLE_EQ(g_WorkBenchY, 250.0);
    EXPECT_DOUBLE_EQ(d.shaftDiam, 5.0);
}

TEST_F(FrameSettingsTest, StoredValuesWinAndOnlyOneEnablesFlags)
{
    struct Case {
        int measure, autoInc, spokeEnable;
        bool metric, autoOn, spokeOn;
    };
    // Only the exact value 1 switches a flag on: 2 counts as off, and as a measure it means
    // inches.
    for (const Case& c : {Case{2, 2, 2, false, false, false}, Case{1, 0, 0, true, false, false},
                          Case{0, 1, 1, false, true, true}}) {
        Store().WriteInt("Settings", "MeasureSystem", c.measure);
        Store().WriteInt("Settings", "AutoInc", c.autoInc);
        Store().WriteInt("Settings", "SpokeEnable", c.spokeEnable);
        tessarin::FrameDefaults d = tessarin::LoadFrameSettings();
        EXPECT_EQ(g_bMetric != 0, c.metric) << c.measure;
        EXPECT_EQ(g_bAutoInc, c.autoOn) << c.autoInc;
        EXPECT_EQ(d.spokeEnable, c.spokeOn) << c.spokeEnable;
    }
    // Text that is not a number reads as 0. The default of 600 applies only when the entry is
    // absent.
    Store().WriteString("Settings", "RapidInch", "fast");
    // The last case above left the measure at 0, so this entry and the loaded value are both in
    // inches.
    Store().WriteString("Settings", "ClampDist", "0.75");
    Store().WriteString("Setup", "DataFolder", "/srv/gears");
    Store().WriteInt(tessarin::kWorkspaceSection, "ApplicationLook", 213);
    Store().WriteInt("Settings", "DefMat-24", 7);
    tessarin::LoadFrameSettings();
    EXPECT_DOUBLE_EQ(g_RapidInch, 0.0);
    EXPECT_DOUBLE_EQ(g_ClampDist, 0.75);
    EXPECT_EQ(g_DataFolder, CString("/srv/gears"));
    EXPECT_EQ(g_ApplicationLook, 213);
    EXPECT_EQ(g_DefaultMaterial[24], 7);
}

TEST_F(FrameSettingsTest, BaseFolderKeepsAWorkingFolderOfAnyLength)
{
    platform::testing::TempDir dir;
    std::filesystem::path deep(dir.path());
    while (deep.string().size() < 300) deep /= "a-rather-long-folder-name";
    // The path is built from many short names because a single name may not be this long; only the
    // whole passes 300 characters.
    std::filesystem::create_directories(deep);
    char buf[4096];
    // The old folder is remembered because the working folder belongs to the whole process and
    // affects every later test.
    std::string old = getcwd(buf, sizeof buf) ? buf : ".";
    ASSERT_EQ(chdir(deep.c_str()), 0);
    tessarin::LoadFrameSettings();
    // Changed back before the comparison and before dir removes the tree, so the process is not
    // left in a deleted folder.
    EXPECT_EQ(chdir(old.c_str()), 0);
    EXPECT_EQ(std::string(g_BaseFolder.GetString()), deep.string());
}

}  // namespace
