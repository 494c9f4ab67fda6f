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
#include "main/frame/tests/Bench4JobFixture.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/testing/GCodeCheck.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Controls.h"

namespace {

// Builds a rotary job with no main frame: the bench, the post and its dialog are made directly,
// and g_tools stands behind the tool state service. Paths are made under whichever tool is
// current, so the tool is switched between rooting and shaving. The posted file is then run and
// its A words are compared with the wheel's tooth spacing.
tessarin::CncToolState g_tools;

TEST(Bench4Post, ASpurGearRootedAndShavedPostsAProgramTheControllerRuns)
{
    platform::testing::SandboxHome home;
    bench4job::MetricTools tools(home.File("data"));
    // The service hands out a pointer, which stays valid because g_tools has file scope.
    GetCamServices().ToolState = [] { return &g_tools; };

    std::unique_ptr<C3DObject> wheel = bench4job::SpurWheel();
    CWorkBench4 bench;
    bench.SendObject(*wheel);
    ASSERT_NE(bench.m_pItem, nullptr);
    // Takes a position in the tool table, not a tool number: 0 is "Mill 1", which is T3.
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
    // Switching here gives shaving a tool of its own, hence the two turns expected below.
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

    bench4job::ExpectRootedTurnThenShaving(platform::testing::RunRs274(out.GetString()));
    GetCamServices().ToolState = nullptr;
}

}  // namespace
