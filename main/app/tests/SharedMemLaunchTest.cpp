// The palette's buttons and the companion launch through their seams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "main/app/AppGlobals.h"
#include "main/app/MechBar.h"
#include "platform/core/Paths.h"
#include "platform/testing/TempDir.h"

namespace {

struct RecordingHost : MechBarHost {
    std::vector<int> modules;
    int axis3 = 0;
    int axis4 = 0;
    void OpenModule(int type) override { modules.push_back(type); }
    void Enter3AxisMode() override { ++axis3; }
    void Enter4thAxisMode() override { ++axis4; }
};

TEST(MechBarTest, ButtonsOpenTheirModules)
{
    RecordingHost host;
    CMechBar bar(host, [](const CString&, const std::vector<CString>&) { return -1; });
    const int ids[] = {1017, 1024, 1021, 1018, 1023, 1020, 1027, 1016,
                       1025, 1019, 1237, 1277, 1238, 1022, 1239, 1240};
    for (int id : ids) EXPECT_TRUE(bar.OnCommand(id)) << id;
    EXPECT_EQ((std::vector<int>{0, 1, 2, 6, 7, 9, 11, 13, 14, 18, 25, 26, 27, 31, 32, 33}),
              host.modules);
    EXPECT_TRUE(bar.OnCommand(1301));
    EXPECT_TRUE(bar.OnCommand(1302));
    EXPECT_EQ(1, host.axis3);
    EXPECT_EQ(1, host.axis4);
    // Print, DXF and STL belong to the frame.
    for (int id : {342, 344, 346}) EXPECT_FALSE(bar.OnCommand(id)) << id;
    EXPECT_EQ(16u, host.modules.size());
}

// The working folder is the base folder, but the program is the one beside
// ours: a "zarn" in the folder the user started in is never run.
TEST(MechBarTest, CadStartsTheCompanionBesideTheProgramWithoutArguments)
{
    platform::testing::TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    const CString oldBase = g_BaseFolder;
    g_BaseFolder = dir.Path();
    RecordingHost host;
    std::vector<std::pair<CString, std::vector<CString>>> launches;
    CMechBar bar(host, [&](const CString& p, const std::vector<CString>& a) {
        launches.push_back({p, a});
        return -1;  // no zarn there: nothing else happens
    });
    EXPECT_TRUE(bar.OnCommand(1298));
    EXPECT_TRUE(bar.OnCommand(1298));
    EXPECT_EQ(std::filesystem::canonical(dir.Path().GetString()), std::filesystem::current_path());
    std::filesystem::current_path(before);
    g_BaseFolder = oldBase;
    ASSERT_EQ(2u, launches.size());
    EXPECT_EQ(platform::JoinPath(platform::ExecutableFolder(), "zarn"), launches[0].first);
    EXPECT_TRUE(launches[0].second.empty());
    EXPECT_TRUE(host.modules.empty());
}

}  // namespace
