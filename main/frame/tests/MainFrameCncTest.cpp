// The milling modes through the frame's ribbon: which categories and panes
// show, the tool and job-setting edits, and the bench buttons' rules.
#include "main/cam/CamServices.h"
#include "main/cam/ToolLibrary.h"
#include "main/frame/tests/FrameCommandsFixture.h"
#include "platform/core/ProfileSettings.h"
#include "main/view/ViewServices.h"

namespace {

using frametest::Element;

// The tests drive the frame through its ribbon and then compare mode flags, edit texts, buttons
// and bench records. The fixture puts two tools into the shared g_ToolTable before a test asks
// Frame() for the frame, and empties the table afterwards. A test sets bench fields, enters a mode
// and then finds elements by command id, naming the category where one id serves both milling
// categories. Bench records, tool table and abort flag live outside the frame, so the order of
// steps within a test matters.
class MillingModes : public frametest::FrameCommands {
protected:
    void SetUp() override
    {
        FrameCommands::SetUp();
        g_ToolTable.RemoveAll();
        CTool ball;
        ball.m_Name = "BallMill-3mm";
        ball.m_ToolType = tessarin::kBallMill;
        ball.m_FeedUnits = tessarin::kMmPerMin;
        // Lengths and rates are metric here. The edit test expects them in inches: 6.35 / 25.4 =
        // 0.25, 600 / 25.4 = 23.62 and 2.54 / 25.4 = 0.1.
        ball.m_Diameter = 6.35;
        ball.m_FeedRate = 600;
        ball.m_PlungeRate = 300;
        ball.m_SpindleSpeed = 12000;
        ball.m_StepOver = 2.54;
        ball.m_bFavourite = true;
        // Copying the ball mill makes the saw a favourite with the same numbers, so only its type
        // can be the reason why "Next" passes over it.
        CTool saw = ball;
        saw.m_Name = "Saw";
        saw.m_ToolType = tessarin::kSlitSaw;
        // The order counts: the ball mill gets index 0 and the saw index 1, which the
        // "LastToolNum" check relies on.
        g_ToolTable.Add(ball);
        g_ToolTable.Add(saw);
    }
    void TearDown() override
    {
        g_ToolTable.RemoveAll();
        FrameCommands::TearDown();
    }
    // What the ribbon and panes show: 3-axis and 4th-axis categories visible,
    // the active category's name, both panes visible.
    struct Shown {
        bool threeAxis, fourthAxis;
        CString active;
        bool panes;
    };
    static Shown Look(CMainFrame& f)
    {
        // The comparisons with FALSE turn BOOL into bool, because a braced initializer refuses the
        // narrowing from int. The last member is already bool and turns false as soon as one of
        // the two panes is hidden.
        return {f.m_p3AxisCategory->IsVisible() != FALSE,
                f.m_p4thAxisCategory->IsVisible() != FALSE,
                f.m_wndRibbonBar.GetActiveCategory()->GetName(),
                f.m_wndLeftPane.IsVisible() && f.m_wndModulePane.IsVisible()};
    }
};

// Each step starts from the state the one before it left. Going from 3-axis straight to 4th-axis
// therefore shows that entering one mode clears the other's flag and category, and the design page
// is reached both by its tab and by "Return".
TEST_F(MillingModes, ModeSwitchesShowTheirCategoryAndHideThePanes)
{
    CMainFrame& f = Frame();
    const struct {
        const char* step;
        std::function<void()> run;
        Shown shown;
        BYTE mode3, mode4;
    } steps[] = {
        {"start", [] {}, {false, false, "Tessarin", true}, 0, 0},
        {"2.5D CNC", [&f] { f.Enter3AxisMode(); }, {true, false, "3-Axis CNC", false}, 1, 0},
        {"4th axis", [&f] { f.Enter4thAxisMode(); }, {false, true, "4th-axis", false}, 0, 1},
        {"Tessarin tab",
         [&f] { f.m_wndRibbonBar.UserSelectCategory(f.m_pMainCategory); },
         {false, false, "Tessarin", true},
         0,
         0},
        {"2.5D CNC again", [&f] { f.Enter3AxisMode(); }, {true, false, "3-Axis CNC", false}, 1, 0},
        {"Return",
         [&f] { Element<CMFCRibbonBaseElement>(f, 382, f.m_p3AxisCategory)->UserClick(); },
         {false, false, "Tessarin", true},
         0,
         0},
    };
    for (const auto& s : steps) {
        s.run();
        const Shown now = Look(f);
        EXPECT_EQ(now.threeAxis, s.shown.threeAxis) << s.step;
        EXPECT_EQ(now.fourthAxis, s.shown.fourthAxis) << s.step;
        EXPECT_EQ(now.active, s.shown.active) << s.step;
        EXPECT_EQ(now.panes, s.shown.panes) << s.step;
        EXPECT_EQ(f.m_b3AxisMode, s.mode3) << s.step;
        EXPECT_EQ(f.m_b4thAxisMode, s.mode4) << s.step;
    }
}

TEST_F(MillingModes, ToolEditsShowTheConvertedToolAndTakeWhatIsTyped)
{
    // The reference must be taken before the table is built, since the steps capture it and run
    // later in the loop.
    CMainFrame& f = Frame();
    // Set before the mode is entered, because the depth and tab edits are expected to show the
    // bench values on entry.
    tessarin::Benches().Bench3().depth = 0.125;
    tessarin::Benches().Bench3().tabs = 4;
    f.Enter3AxisMode();
    const CMainFrame::MillingControls& c = f.m_3Axis;
    EXPECT_EQ(c.desc->GetEditText(), "BallMill");
    EXPECT_EQ(c.feed->GetEditText(), "23.6");
    EXPECT_EQ(c.plunge->GetEditText(), "11.8");
    EXPECT_EQ(c.spindle->GetEditText(), "12000");
    EXPECT_EQ(c.stepOver->GetEditText(), "0.100");
    EXPECT_NEAR(f.m_CurrentTool.m_Diameter, 0.25, 1e-12);
    EXPECT_EQ(Element<CMFCRibbonEdit>(f, 401, f.m_p3AxisCategory)->GetEditText(), "0.125");
    EXPECT_EQ(Element<CMFCRibbonEdit>(f, 422, f.m_p3AxisCategory)->GetEditText(), "4");

    // The full value is kept for comparison, as the edit shows only one decimal: about 23.622
    // appears as "23.6". A refused text must leave the stored value untouched, not replace it with
    // the rounded one.
    const double feed = f.m_Feed;
    c.feed->UserSetEditText("abc");
    EXPECT_EQ(f.m_Feed, feed);
    EXPECT_EQ(prompts.LastText(), "Feedrate: enter a number.");
    EXPECT_EQ(c.feed->GetEditText(), "23.6");
    // A typed name goes into m_ToolName alone; the selected tool record keeps the name it has in
    // the table.
    c.desc->UserSetEditText("Mine");
    EXPECT_EQ(f.m_ToolName, "Mine");
    EXPECT_EQ(f.m_CurrentTool.m_Name, "BallMill-3mm") << "the record is not changed";
    Element<CMFCRibbonEdit>(f, 448, f.m_p3AxisCategory)->UserSetEditText("0.04");
    EXPECT_EQ(tessarin::Benches().Bench3().tabHeight, 0.04);

    // "Next" in 3-axis mode passes over the only other favourite, a slit saw.
    Element<CMFCRibbonBaseElement>(f, 390, f.m_p3AxisCategory)->UserClick();
    EXPECT_EQ(f.m_CurrentTool.m_Name, "BallMill-3mm");
    // The same button may pick the saw now, because the slit saw is refused only in 3-axis mode.
    f.Enter4thAxisMode();
    Element<CMFCRibbonBaseElement>(f, 390, f.m_p4thAxisCategory)->UserClick();
    EXPECT_EQ(f.m_4thAxis.desc->GetEditText(), "Saw");
    // The stored number is the tool's index in the table. The default of -1 keeps a setting that
    // was not written apart from tool 0.
    EXPECT_EQ(g_ProfileSettings.GetInt("LastToolNum", -1), 1);
    // Command 401 stands in both milling categories: here it writes the face width of bench 4, and
    // the depth of bench 3 must stay at 0.125.
    Element<CMFCRibbonEdit>(f, 401, f.m_p4thAxisCategory)->UserSetEditText("0.75");
    EXPECT_EQ(tessarin::Benches().Bench4().faceWidth, 0.75);
    EXPECT_EQ(tessarin::Benches().Bench3().depth, 0.125);
}

// The cases share one frame and run in order, so the third expects the 0.25 stored by the second.
// An accepted text stays as typed, even " 0.25 " with its blanks, while a refused one is replaced
// by the formatted value, "0.250". The integer 99999999999 does not fit 32 bits and is refused, so
// the tabs stay at 6.
TEST_F(MillingModes, NumberEditsReadTheWholeTextOrKeepTheirValue)
{
    CMainFrame& f = Frame();
    tessarin::Bench3Fields& b = tessarin::Benches().Bench3();
    b.depth = 0.125;
    b.tabs = 4;
    f.Enter3AxisMode();
    const struct {
        UINT id;
        const char* text;
        const char* message;  // empty when the text reads
        // Returning double lets one table compare tab counts with lengths and feeds.
        std::function<double()> value;
        // Where a member such as f.m_Feed stands here, it is read while the table is built, before
        // the first edit, so it holds the starting value.
        double expected;
        CString shown;  // the edit's text afterwards
    } cases[] = {
        {401, "2,5", "Depth: enter a number.", [&] { return b.depth; }, 0.125, "0.125"},
        {401, " 0.25 ", "", [&] { return b.depth; }, 0.25, " 0.25 "},
        {401, "0.5in", "Depth: enter a number.", [&] { return b.depth; }, 0.25, "0.250"},
        {422, "2.5", "# Tabs: enter an integer.", [&] { return b.tabs; }, 4, "4"},
        {422, "6", "", [&] { return b.tabs; }, 6, "6"},
        {422, "99999999999", "# Tabs: enter an integer.", [&] { return b.tabs; }, 6, "6"},
        {1126, "2,5", "Feedrate: enter a number.", [&] { return f.m_Feed; }, f.m_Feed, "23.6"},
        {392, "", "Z-Dn/Pass: enter a number.", [&] { return f.m_DepthPerPass; }, f.m_DepthPerPass,
         f.m_3Axis.depthPerPass->GetEditText()},
        {1125, "9000", "", [&] { return f.m_Spindle; }, 9000, "9000"},
    };
    for (const auto& k : cases) {
        // Clearing first makes the count below cover this edit only, and leaves LastText() empty
        // when the text is accepted.
        prompts.Clear();
        auto* e = Element<CMFCRibbonEdit>(f, k.id, f.m_p3AxisCategory);
        ASSERT_NE(e, nullptr) << k.id;
        e->UserSetEditText(k.text);
        EXPECT_EQ(prompts.LastText(), k.message) << k.id << " " << k.text;
        // The first character decides: an empty message expects no prompt, any other exactly one.
        EXPECT_EQ(prompts.Messages().size(), *k.message ? 1u : 0u) << k.id << " " << k.text;
        EXPECT_EQ(k.value(), k.expected) << k.id << " " << k.text;
        EXPECT_EQ(e->GetEditText(), k.shown) << k.id << " " << k.text;
    }
}

TEST_F(MillingModes, BenchButtonsFollowTheBenchFlags)
{
    CMainFrame& f = Frame();
    f.Enter3AxisMode();
    tessarin::Bench3Fields& b3 = tessarin::Benches().Bench3();
    b3.allow[1] = 1;  // outside profile
    b3.simPause = 1;
    // Button states are checked only after an idle update, which carries the bench flags to the
    // ribbon. Without it the checks would see the state from before the flags were set.
    f.OnIdleUpdateCmdUI();
    auto* outside = Element<CMFCRibbonBaseElement>(f, 404);
    auto* inside = Element<CMFCRibbonBaseElement>(f, 405);
    EXPECT_FALSE(outside->IsDisabled());
    // Only allow[1] was raised, so the neighbouring button must stay disabled.
    EXPECT_TRUE(inside->IsDisabled());
    EXPECT_FALSE(Element<CMFCRibbonBaseElement>(f, 420)->IsDisabled()) << "Delete always";

    Element<CMFCRibbonBaseElement>(f, 440)->UserClick();
    EXPECT_EQ(b3.simReverse, 1);
    EXPECT_EQ(b3.simPause, 0) << "reversing resumes";
    Element<CMFCRibbonBaseElement>(f, 388)->UserClick();
    f.OnIdleUpdateCmdUI();
    EXPECT_TRUE(Element<CMFCRibbonBaseElement>(f, 388)->IsChecked());
    // The slider position arrives in the bench record unscaled, 55 as 55.0.
    Element<CMFCRibbonSlider>(f, 441)->UserSetPos(55);
    EXPECT_EQ(b3.simSpeed, 55.0);
    Element<CMFCRibbonComboBox>(f, 442)->UserSelect(3);
    EXPECT_EQ(b3.resolution, 3);

    tessarin::Bench4Fields& b4 = tessarin::Benches().Bench4();
    // Running state and speed are set before the mode is entered, so the checks at the end also
    // show that entering keeps the speed.
    b4.simRunning = 1;
    b4.simSpeed = 40;
    f.Enter4thAxisMode();
    // The two arrays do separate jobs: avail[2] enables button 429 and mark[2] checks it, while
    // 428 has no flag raised and stays disabled.
    b4.avail[2] = 1;
    b4.mark[2] = 1;
    f.OnIdleUpdateCmdUI();
    EXPECT_FALSE(Element<CMFCRibbonBaseElement>(f, 429)->IsDisabled());
    EXPECT_TRUE(Element<CMFCRibbonBaseElement>(f, 429)->IsChecked());
    EXPECT_TRUE(Element<CMFCRibbonBaseElement>(f, 428)->IsDisabled());
    f.ReturnToDesign();
    EXPECT_EQ(b4.simRunning, 0);
    EXPECT_EQ(b4.simSpeed, 40.0) << "the next simulation runs at the slider's speed";
}

}  // namespace

TEST_F(MillingModes, LongCamWorkSeesTheViewsAbortFlagWhileTheFrameIsUp)
{
    // Called for its effect alone: the CAM side sees the view's abort flag only while a frame
    // exists.
    Frame();
    tessarin::AbortRequested() = true;
    EXPECT_TRUE(tessarin::CamCancelRequested());
    // Clearing from the CAM side must lower the view's own flag too, or the next long job would
    // stop at once.
    tessarin::CamClearAbort();
    EXPECT_FALSE(tessarin::AbortRequested());
    EXPECT_FALSE(tessarin::CamCancelRequested());
    frame.reset();
    tessarin::AbortRequested() = true;
    EXPECT_FALSE(tessarin::CamCancelRequested()) << "no frame, no view flag";
    // The flag outlives the frame, so it is lowered by hand for the tests that follow.
    tessarin::AbortRequested() = false;
}
