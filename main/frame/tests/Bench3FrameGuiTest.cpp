// The 3-axis bench driven through the main frame on screen: two gears sent to
// the bench, "Auto Cut" from the ribbon drawing their paths in the live view,
// and "Post" writing a program the controller's interpreter runs, its first
// rapid climbing to the safe height and going to the first path's start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "main/app/FrameSettings.h"
#include "main/cam/BenchItem.h"
#include "main/cam/WorkBench.h"
#include "main/frame/BenchCommands.h"
#include "main/frame/PostDialog.h"
#include "main/frame/ProjectPane.h"
#include "main/frame/tests/Bench4JobFixture.h"
#include "main/frame/tests/ShownFrameFixture.h"
#include "main/viewwin/tests/BenchGear.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/testing/GCodeCheck.h"

namespace {

// Works the bench through ribbon ids and frame calls, then judges it by the items' path arrays, by
// pixels near the rapid or feed colour, and by the motion an interpreter reports. Pixel counts are
// compared with a count taken before the paths exist, so whatever the scene already shows in that
// colour does not pass for a path. The tests share the two-mill table, and a frame is drawn before
// the path buttons are used because that is when they are enabled.
int RapidPixels(const platform::Image& img)
{
    return frametest::PixelsNear(img, g_RapidColor);
}

class Bench3FrameGui : public frametest::ShownFrame {};

TEST_F(Bench3FrameGui, AutoCutFromTheRibbonIsDrawnAndPostStartsAtSafeHeightOverTheFirstPath)
{
    // A named local keeps the two mills and millimetre mode in place until the test ends; a
    // temporary would put the old table back at once.
    bench4job::MetricTools tools(home.File("data"));
    // Zero leads to "Mill 1", the first entry of the table although its tool number is 3; the
    // check on the current tool below relies on it.
    g_ProfileSettings.SetInt("LastToolNum", 0);
    doc->SetTitle("Gears");  // a named project: posting asks for no name
    std::vector<C3DObject*> gears = {viewtest::BenchGear("Left"), viewtest::BenchGear("Right")};
    for (C3DObject* g : gears) doc->m_Database.m_Objects.Add(g);

    tessarin::Benches().SendToBench(gears);
    frame->Enter3AxisMode();
    platform::testing::Settle();
    ASSERT_TRUE(platform::testing::WaitForPaint(wx->Frame())) << "the bench's ribbon laid out";
    CWorkBench& bench = view->m_WorkBench;
    ASSERT_EQ(bench.m_Items.GetSize(), 2);
    EXPECT_EQ(frame->m_CurrentTool.m_Name, "Mill 1");
    ClickRibbon(410);  // "Zoom All"
    // Counted after the zoom, so both counts see the gears at the same size and the difference
    // comes from the paths.
    const int before = RapidPixels(frametest::Frames(view, 2));

    for (int i = 0; i < 2; ++i) bench.m_Items[i]->m_bSelected = true;
    bench.m_Depth = 3;
    // The posted program is checked against this same 5: the first two rapids must both end at Z
    // 5.
    bench.m_SafeZ = 5;
    frametest::Frames(view, 1);  // a frame counts the selection and enables Auto Cut
    ClickRibbon(415);            // "Auto Cut"
    for (int i = 0; i < 2; ++i) ASSERT_EQ(bench.m_Items[i]->m_Paths.GetSize(), 2) << i;
    const platform::Image cut = frametest::Frames(view, 2);
    // Only when the variable is set is the picture kept, one folder above the one it names; no
    // check depends on it.
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
        platform::SaveImage(platform::JoinPath(bin, "../bench3-frame.png"), cut);
    EXPECT_GT(RapidPixels(cut), before + 40) << "the rapids to and between the gears";

    const CString out = home.File("gears.nc");
    int posted = 0;
    // The script has to be in place before the ribbon click, since the dialog is modal and the
    // click would otherwise wait on it. Counting the runs shows that the dialog opened exactly
    // once.
    platform::ScriptModal(CPostDialog::IDD, [&](CDialog& d) {
        ++posted;
        // The file answer is given before the button is pressed, because posting asks for the path
        // during that press.
        prompts.ChooseFilePath(out);
        d.UserClick(1135);  // "Post"
        d.EndDialog(IDOK);
    });
    ClickRibbon(423);  // "Post"
    // The script refers to locals of this test, so it must not stay behind for a later dialog.
    platform::ClearModalScripts();
    ASSERT_EQ(posted, 1);
    const auto run = platform::testing::RunRs274(out.GetString());
    ASSERT_EQ(run.exitCode, 0) << run.messages;
    std::vector<std::vector<double>> rapids;
    // Keeps the rapids alone, in program order; their arguments start with X, Y and Z, so index 2
    // is the height.
    for (const auto& call : run.motion)
        if (call.name == "STRAIGHT_TRAVERSE") rapids.push_back(call.args);
    ASSERT_GE(rapids.size(), 2u);
    const CBenchItem& first = *bench.m_Items[0];
    // The path start is held in the item's own coordinates; ToWorld puts it where the gear lies on
    // the bench, which is what the program's X and Y are compared with.
    const GLPoint start = first.ToWorld(first.m_FirstPathStart);
    EXPECT_NEAR(rapids[0][2], 5, 1e-3) << "up to the safe height first";
    EXPECT_NEAR(rapids[1][0], start.x, 1e-3);
    EXPECT_NEAR(rapids[1][1], start.y, 1e-3);
    EXPECT_NEAR(rapids[1][2], 5, 1e-3) << "then over the first path's start";
    for (const auto& r : rapids) EXPECT_GE(r[2], 0.0) << "no rapid below the stock top";
}

TEST_F(Bench3FrameGui, OutputOptionsMakeTheirPathsForTheSentGearAndSayWhatTheyAre)
{
    bench4job::MetricTools tools(home.File("data"));
    g_ProfileSettings.SetInt("LastToolNum", 0);
    C3DObject* wheel = viewtest::BenchGear("Wheel");
    doc->m_Database.m_Objects.Add(wheel);
    tessarin::Benches().SendToBench({wheel});
    frame->Enter3AxisMode();
    CWorkBench& bench = view->m_WorkBench;
    ASSERT_EQ(bench.m_Items.GetSize(), 1);
    const int bare = frametest::PixelsNear(frametest::Frames(view, 2), g_FeedColor);
    const CBenchItem& item = *bench.m_Items[0];
    EXPECT_TRUE(item.m_bSelected) << "the sent gear is the one to cut";
    EXPECT_EQ(item.m_SelectedProfile, CBenchItem::kOutline) << "along its outline";
    const struct {
        UINT id;
        const char* tip;
        // The item's total after the click, not what the click adds: the three profile outputs
        // pile up to 1, 2 and 3, so the rows must run in this order. Zero asks only for at least
        // one path.
        int paths;
    } outputs[] = {{404, "Profile Outside", 1},
                   {405, "Profile Inside", 2},
                   {419, "Profile CenterLine", 3},
                   {415, "Auto Cut", 0}};  // Auto Cut replaces them with its own
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.tip);
        CMFCRibbonBaseElement* e = nullptr;
        // An id can belong to elements in several categories, so only the one in the 3-axis
        // category is kept.
        for (CMFCRibbonBaseElement* x : frame->m_wndRibbonBar.GetElementsByID(o.id))
            if (x->Category() == frame->m_p3AxisCategory) e = x;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::string(e->GetToolTipText().GetString()), o.tip);
        frametest::Frames(view, 1);  // the frame's bookkeeping enables what the item allows
        // The result of the wait is not used; the check after it reports a button that stayed
        // disabled.
        platform::testing::WaitFor([&] { return wx->ButtonEnabled(e); });
        EXPECT_TRUE(wx->ButtonEnabled(e)) << "enabled for the selected gear";
        ClickRibbon(o.id);
        if (o.paths > 0)
            EXPECT_EQ(item.m_Paths.GetSize(), o.paths);
        else
            EXPECT_GE(item.m_Paths.GetSize(), 1);
    }
    const platform::Image cut = frametest::Frames(view, 2);
    EXPECT_GT(frametest::PixelsNear(cut, g_FeedColor), bare + 40) << "the paths are drawn";
}

// The palette's bench buttons: an empty bench takes the project's selection,
// and with nothing selected the message line says how to fill it.
TEST_F(Bench3FrameGui, PaletteBenchButtonsFillAnEmptyBenchOrSayHow)
{
    bench4job::MetricTools tools(home.File("data"));
    // Matches the start of a message only. The two texts looked for differ after "select", so the
    // 3-axis message still in the list cannot satisfy the 4th-axis check.
    auto said = [&](const char* start) {
        for (int i = 0; i < view->m_InfoDisplay.m_Messages.GetSize(); ++i)
            if (view->m_InfoDisplay.m_Messages[i].m_Text.Find(start) == 0) return true;
        return false;
    };
    frame->OpenBench3Axis();
    EXPECT_EQ(frame->m_b3AxisMode, 1);
    EXPECT_EQ(view->m_WorkBench.m_Items.GetSize(), 0);
    EXPECT_TRUE(said("The bench is empty: select objects"));
    frame->ReturnToDesign();
    frame->OpenBench4thAxis();
    EXPECT_EQ(frame->m_b4thAxisMode, 1);
    EXPECT_TRUE(said("The bench is empty: select a gear"));
    frame->ReturnToDesign();

    C3DObject* wheel = viewtest::BenchGear("Wheel");
    doc->m_Database.m_Objects.Add(wheel);
    ASSERT_TRUE(g_pProjectPane);
    // The tree is filled after the wheel joins the document, so that the walk below finds an item
    // holding it.
    g_pProjectPane->FillTree(0);
    CViewTree& tree = g_pProjectPane->m_wndFileView;
    for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextTreeItem(h, CViewTree::kTreeOrder))
        if (tree.ObjectOf(h) == wheel) tree.SelectItem(h);
    ASSERT_EQ(g_pProjectPane->Selection().size(), 1u);
    frame->OpenBench3Axis();
    EXPECT_EQ(frame->m_b3AxisMode, 1);
    ASSERT_EQ(view->m_WorkBench.m_Items.GetSize(), 1) << "the selected wheel is sent";
    // A bench that holds something is only shown.
    frame->ReturnToDesign();
    frame->OpenBench3Axis();
    EXPECT_EQ(view->m_WorkBench.m_Items.GetSize(), 1);
}

}  // namespace
