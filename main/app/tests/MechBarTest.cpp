// The palette as a window in a frame: clicks by id, what goes on to the
// frame, the idle pass, the focus hand-off and the icons.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "main/app/MechBar.h"
#include "platform/ui/FrameWnd.h"

namespace {

// All callbacks write to one list, so a test can check their order across different methods and
// not just that each was called.
struct LoggingHost : MechBarHost {
    std::vector<std::string> log;
    void OpenModule(int type) override { log.push_back("open " + std::to_string(type)); }
    void Enter3AxisMode() override { log.push_back("3axis"); }
    void Enter4thAxisMode() override { log.push_back("4axis"); }
    void SetModuleViewMode(int mode) override { log.push_back("mode " + std::to_string(mode)); }
    void ResetViewPan() override { log.push_back("pan"); }
    void RedrawView() override { log.push_back("redraw"); }
    void ShowPropertiesTab(BOOL show) override { log.push_back(show ? "tab" : "no tab"); }
    void StopSimulation() override { log.push_back("stop"); }
};

// Collects the output commands that the palette does not handle itself and passes up to its frame.
class PrintFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;

protected:
    void OnOutput(UINT id) { m_commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};

// The range includes both ends and the ids in between, so a wrong id from 342 to 348 would show up
// in the list too.
BEGIN_MESSAGE_MAP(PrintFrame, CFrameWnd)
ON_COMMAND_RANGE(342, 348, &PrintFrame::OnOutput)
END_MESSAGE_MAP()

struct PaletteFixture : ::testing::Test {
    // `host`, `launched` and `frame` come before `bar`, which refers to them, so they outlive it.
    LoggingHost host;
    std::vector<CString> launched;
    PrintFrame frame;
    // The launcher notes the path, drops the arguments and returns -1, so no program is started.
    CMechBar bar{host, [this](const CString& p, const std::vector<CString>&) {
                     launched.push_back(p);
                     return -1;
                 }};

    void SetUp() override
    {
        ASSERT_TRUE(frame.Create("Main"));
        // As the frame makes it in its left pane.
        ASSERT_TRUE(
            bar.Create("Tools", &frame, FALSE, 320, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 2));
        bar.InitButtons();
        frame.DockPane(&bar);
    }
    // Focus is taken away while the palette still exists, so the next test starts without it and
    // its first click brings it in again.
    void TearDown() override { platform::MoveFocus(nullptr, 0); }
};

TEST_F(PaletteFixture, ClicksReachHostOrFrame)
{
    bar.UserClick(1017);  // the first click also brings the focus in
    // The first five entries come from the focus arriving and only "open 0" from the button. Later
    // clicks find the focus already there, so 1240 adds just "open 33".
    EXPECT_EQ((std::vector<std::string>{"mode 1", "pan", "redraw", "tab", "stop", "open 0"}),
              host.log);
    host.log.clear();
    bar.UserClick(1240);
    bar.UserClick(1302);
    bar.UserClick(1301);
    EXPECT_EQ((std::vector<std::string>{"open 33", "4axis", "3axis"}), host.log);
    // Print, DXF, STL and GCode are the frame's.
    for (int id : {342, 344, 346, 348}) bar.UserClick(id);
    EXPECT_EQ((std::vector<UINT>{342, 344, 346, 348}), frame.m_commands);
    // The count is unchanged since the clear and three clicks above, so the four output buttons
    // did not call the host.
    EXPECT_EQ(3u, host.log.size());
    bar.UserClick(1298);
    ASSERT_EQ(1u, launched.size());
    // A frame routing a command through its panes reaches the same buttons.
    EXPECT_TRUE(bar.OnCmdMsg(1016, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ("open 13", host.log.back());
    // FALSE means the palette does not claim the command, which lets a frame go on to its own
    // handler. 1026 is not claimed either.
    EXPECT_FALSE(bar.OnCmdMsg(344, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(bar.OnCmdMsg(1026, CN_COMMAND, nullptr, nullptr));
}

TEST_F(PaletteFixture, IdlePassKeepsEveryButtonEnabledAndDevGone)
{
    // MFC's idle update can disable a button whose command finds no handler. The palette itself
    // declines ids such as 344, so those are the ones this pass could grey out.
    frame.OnIdleUpdateCmdUI();
    for (int id : bar.ControlIds()) {
        if (id == 1297) continue;
        EXPECT_TRUE(bar.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_TRUE(bar.GetDlgItem(id)->IsWindowVisible()) << id;
    }
    EXPECT_FALSE(bar.GetDlgItem(1297)->IsWindowVisible());
    // The count includes the hidden 1297, which stays among the controls.
    EXPECT_EQ(24u, bar.ControlIds().size());
}

TEST_F(PaletteFixture, SixIconButtonsGetTheirOwnDistinctIcons)
{
    // A set of whole pixel buffers drops duplicates, so six entries at the end mean six different
    // pictures, not just six icons.
    std::set<std::vector<BYTE>> seen;
    for (int id : bar.ControlIds()) {
        const platform::Image& img = bar.ButtonIcon(id);
        // An icon id of 0 stands for a button without one, and its image has to be empty.
        if (CMechBar::IconForButton(id) == 0) {
            EXPECT_TRUE(img.Empty()) << id;
            continue;
        }
        ASSERT_EQ(32, img.width) << id;
        ASSERT_EQ(4, img.channels) << id;
        // Transparent corners, something drawn in the middle half.
        int opaque = 0;
        // Rows and columns 8 to 23 make 256 pixels. More than 40 of them must have an alpha above
        // 128, which an empty or very faint icon would not reach.
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x) opaque += img.Pixel(x, y)[3] > 128;
        EXPECT_GT(opaque, 40) << id;
        EXPECT_EQ(0, img.Pixel(0, 0)[3]) << id;
        seen.insert(img.pixels);
    }
    EXPECT_EQ(6u, seen.size());
}

}  // namespace
