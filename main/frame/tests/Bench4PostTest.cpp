// A spur gear of the round-gear designer cut on the rotary bench: root
// clearing and tangential shaving posted through "Post 4th Axis code" and read
// back by a real controller's interpreter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/app/AppGlobals.h"
#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/cam/GCodePost.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench4.h"
#include "main/frame/Post4.h"
#include "main/gears/tests/GearPairTestFixture.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Controls.h"

namespace {

platform::CncToolState g_tools;

CTool Tool(const char* name, int number, double diameter)
{
    CTool t;
    t.m_Name = name;
    t.m_ToolNumber = number;
    t.m_Diameter = diameter;
    t.m_FeedRate = 300;
    t.m_PlungeRate = 100;
    t.m_SpindleSpeed = 9000;
    return t;
}

TEST(Bench4Post, ASpurGearRootedAndShavedPostsAProgramTheControllerRuns)
{
    platform::testing::SandboxHome home;
    g_DataFolder = home.File("data");
    platform::CreateFolders(g_DataFolder);
    const BYTE metric = g_bMetric;
    g_bMetric = 1;
    CArray<CTool> saved;
    saved.Copy(g_ToolTable);
    g_ToolTable.RemoveAll();
    g_ToolTable.Add(Tool("Mill 1", 3, 1.0));
    g_ToolTable.Add(Tool("Mill 2", 4, 2.0));
    GetCamServices().ToolState = [] { return &g_tools; };

    gearpairtest::GearSpec w, p;
    w.teeth = 20;
    p.teeth = 12;
    gearpairtest::Pair pair(w, p);
    pair.Generate(true);
    C3DObject& gear = *pair.wheel;
    gear.m_Name = "Wheel";

    CWorkBench4 bench;
    bench.SendObject(gear);
    ASSERT_NE(bench.m_pItem, nullptr);
    auto use = [&](int index) {
        g_tools.m_CurrentTool = g_ToolTable[index];
        g_tools.m_Feed = 300;
        g_tools.m_Plunge = 100;
        g_tools.m_Spindle = 9000;
        g_tools.m_DepthPerPass = 1.0;
        g_tools.m_StepOver = 0.4;
    };
    use(0);
    bench.MakeRootingPaths();
    use(1);
    bench.MakeTangentialPaths();
    ASSERT_GT(bench.m_OpPaths[CWorkBench4::kRooting].GetSize(), 0);
    ASSERT_GT(bench.m_OpPaths[CWorkBench4::kTangential].GetSize(), 0);
    EXPECT_EQ(bench.Turns(), 2);

    CGCodePost post;
    platform::ScriptedPrompts prompts;
    const CString out = home.File("wheel.tap");
    CPost4 dlg(bench, post);
    platform::ScriptModal(CPost4::IDD, [&](CDialog& d) {
        prompts.ChooseFilePath(out);
        d.UserClick(1135);
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
    platform::ClearModalScripts();

    const auto run = platform::testing::RunRs274(out.GetString());
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    // The first turn roots every space: its A words step by 360/20 from one
    // space to the next, and the second turn starts over at 0 with the other tool.
    std::vector<double> a;
    int changes = 0;
    for (const auto& c : run.motion) {
        if (c.name == "CHANGE_TOOL") ++changes;
        if (changes != 1 || (c.name != "STRAIGHT_TRAVERSE" && c.name != "STRAIGHT_FEED")) continue;
        if (a.empty() || std::fabs(a.back() - c.args[3]) > 1e-6) a.push_back(c.args[3]);
    }
    ASSERT_EQ(a.size(), 20u);
    for (int k = 0; k < 20; ++k) EXPECT_NEAR(a[k], 18.0 * k, 1e-3) << k;
    EXPECT_EQ(changes, 2);

    GetCamServices().ToolState = nullptr;
    g_ToolTable.Copy(saved);
    g_bMetric = metric;
    g_DataFolder.Empty();
}

}  // namespace
