// The rotary bench driven through the main frame on screen: a wheel sent from
// the properties page, "Rooting" and "Tangental" with the ribbon's tools,
// "Post GCode" writing a program the controller's interpreter runs, and the
// simulation moving the tool on the view's own timer after a return to design.
#include <gtest/gtest.h>

#include <cmath>

#include "main/cam/BenchItem.h"
#include "main/cam/WorkBench4.h"
#include "main/frame/Post4.h"
#include "main/frame/tests/Bench4JobFixture.h"
#include "main/frame/tests/ShownFrameFixture.h"
#include "platform/core/ProfileSettings.h"
#include "main/panes/PropsServices.h"
#include "platform/ui/Controls.h"

namespace {

class Bench4FrameGui : public frametest::ShownFrame {
protected:
    void Click(UINT id) { ClickRibbon(id); }
    // Frames drawn while nothing asks for one: only the view's timer draws them.
    int FramesIn(int ms)
    {
        const int before = view->FrameCount();
        platform::testing::WatchFor(std::chrono::milliseconds(ms));
        return view->FrameCount() - before;
    }
    // Onto the bench, its ribbon laid out.
    void EnterBench()
    {
        tessarin::GetPropsServices().enter4thAxisMode();
        platform::testing::Settle();
        EXPECT_TRUE(platform::testing::WaitForPaint(wx->Frame()));
    }
};

TEST_F(Bench4FrameGui, PostGCodeWritesTheJobAndOnOffMovesTheToolAgainAfterReturn)
{
    bench4job::MetricTools tools(home.File("data"));
    // Mounting the wheel logs the blank's extrusion; a line added to the log
    // while its tab is hidden makes GTK complain of the list's scrollbar, a
    // fault of the hidden tab that is not this test's.
    frame->m_wndModulePane.m_wndTabs.SetActiveTab(1);
    g_ProfileSettings.SetInt("LastToolNum", 0);
    doc->SetTitle("Wheel");  // a named project: posting asks for no name
    C3DObject* wheel = bench4job::SpurWheel().release();
    doc->m_Database.AddObject(wheel);

    auto& props = tessarin::GetPropsServices();
    ASSERT_TRUE(props.sendTo4thAxis && props.enter4thAxisMode);
    props.sendTo4thAxis(*wheel);
    EnterBench();
    CWorkBench4& bench = view->m_WorkBench4;
    ASSERT_NE(bench.m_pItem, nullptr);
    EXPECT_EQ(bench.m_pItem->m_pObject, wheel);
    EXPECT_EQ(frame->m_CurrentTool.m_Name, "Mill 1");

    Click(428);  // "Rooting"
    Click(390);  // "Next": the other favourite
    EXPECT_EQ(frame->m_CurrentTool.m_Name, "Mill 2");
    Click(427);  // "Tangental"
    EXPECT_EQ(bench.m_OpTools[CWorkBench4::kRooting].m_Name, "Mill 1");
    EXPECT_EQ(bench.m_OpTools[CWorkBench4::kTangential].m_Name, "Mill 2");
    EXPECT_EQ(bench.Turns(), 2);

    // "Post GCode" while the bench simulates: the simulation stops, the job is written.
    Click(432);
    ASSERT_TRUE(bench.m_bSimOn);
    const CString out = home.File("wheel.tap");
    int posted = 0;
    platform::ScriptModal(CPost4::IDD, [&](CDialog& d) {
        ++posted;
        prompts.ChooseFilePath(out);
        d.UserClick(1135);
        d.EndDialog(IDOK);
    });
    Click(423);
    platform::ClearModalScripts();
    ASSERT_EQ(posted, 1);
    EXPECT_FALSE(bench.m_bSimOn);
    bench4job::ExpectRootedTurnThenShaving(platform::testing::RunRs274(out.GetString()));

    // Back to design and onto the bench again: On/Off runs at the speed it had.
    const double speed = bench.m_SimSpeed;
    Click(382);  // "Return"
    EXPECT_FALSE(frame->m_b4thAxisMode);
    EXPECT_EQ(bench.m_SimSpeed, speed);
    EnterBench();
    Click(432);
    ASSERT_TRUE(bench.m_bSimOn);
    const GLPoint& at = bench.m_SimPosition;
    const int before = view->FrameCount();
    platform::testing::WaitFor([&] {
        return view->FrameCount() > before + 10 &&
               std::fabs(at.x) + std::fabs(at.y) + std::fabs(at.z) > 0.5;
    });
    EXPECT_GT(view->FrameCount() - before, 10)
        << "the view's timer repaints while the bench simulates";
    EXPECT_GT(std::fabs(at.x) + std::fabs(at.y) + std::fabs(at.z), 0.5)
        << "the tool moved along the job";
    Click(432);
    EXPECT_FALSE(bench.m_bSimOn);
    const int idle = FramesIn(300);
    EXPECT_LT(idle, 10) << "no repaints for a bench at rest";
}

}  // namespace
