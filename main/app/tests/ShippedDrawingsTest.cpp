// The drawings the program ships and where it looks for them: every DXF of
// the resources passes ezdxf's audit, and a user's own spokes, hands and aids
// in the data folder come before the shipped ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "main/app/AppGlobals.h"
#include "main/app/DrawingFolders.h"
#include "platform/core/Paths.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(ShippedDrawings, EveryDxfOfTheResourcesPassesTheAudit)
{
    const fs::path root(platform::ResourceFolder().GetString());
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (e.is_regular_file() && ext == ".dxf") files.push_back(e.path());
    }
    // The spokes, the hands and pendulums, the tool bed and the tool section at least.
    for (const char* must :
         {"Spokes/Scroll.dxf", "Spokes/Lyre.dxf", "Spokes/Tulip.dxf", "main/Indicators/Baton.dxf",
          "main/Aids/ToolBed.dxf", "main/tspin.dxf"})
        EXPECT_NE(std::find(files.begin(), files.end(), root / must), files.end()) << must;
    for (const fs::path& f : files) {
        const auto audit = platform::testing::AuditDxf(f.string());
        ASSERT_TRUE(audit.ok) << f << "\n" << audit.report;
        EXPECT_EQ(audit.errors, 0) << f << "\n" << audit.report;
        EXPECT_FALSE(audit.entities.empty()) << f;
    }
}

TEST(ShippedDrawings, TheUsersFolderComesFirstThenTheShippedOne)
{
    platform::testing::TempDir dir;
    const CString saved = g_DataFolder;
    g_DataFolder = dir.File("data");
    const CString shipped = dir.File("shipped/Spokes");
    fs::create_directories(dir.path() + "/data/Spokes");
    fs::create_directories(shipped.GetString());
    auto touch = [](const std::string& path) { std::ofstream(path) << "0\nEOF\n"; };
    touch(dir.path() + "/data/Spokes/Mine.DXF");
    touch(dir.path() + "/data/Spokes/Shared.dxf");
    touch(dir.path() + "/data/Spokes/notes.txt");
    touch(std::string(shipped.GetString()) + "/Shared.dxf");
    touch(std::string(shipped.GetString()) + "/Plain.dxf");

    std::vector<CString> names = tessarin::DrawingNames("Spokes", shipped, ".dxf");
    ASSERT_EQ(names.size(), 3u);  // each name once, the text file left out
    EXPECT_TRUE(names[0] == "Mine" || names[0] == "Shared");
    EXPECT_EQ(names[2], "Plain");  // the shipped come after the user's

    EXPECT_EQ(tessarin::FindDrawing("Spokes", shipped, "Shared", ".dxf"),
              dir.File("data/Spokes/Shared.dxf"));
    EXPECT_EQ(tessarin::FindDrawing("Spokes", shipped, "Mine", ".dxf"),
              dir.File("data/Spokes/Mine.DXF"));
    EXPECT_EQ(tessarin::FindDrawing("Spokes", shipped, "Plain", ".dxf"),
              platform::JoinPath(shipped, "Plain.dxf"));
    // Missing everywhere: the shipped place, so a failure names it.
    EXPECT_EQ(tessarin::FindDrawing("Spokes", shipped, "Gone", ".dxf"),
              platform::JoinPath(shipped, "Gone.dxf"));
    g_DataFolder = saved;
}

}  // namespace
