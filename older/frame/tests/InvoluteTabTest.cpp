// The designer page as the frame hooks it up: its calculator button and the
// parameter library reach the page's numbers through the frame's entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "older/app/Designer.h"
#include "older/app/DialogSeam.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/GearCalc.h"
#include "older/dialogs/InvoluteAccess.h"
#include "older/dialogs/InvoluteDlg.h"
#include "older/dialogs/ShaftDist.h"
#include "older/frame/InvoluteTab.h"
#include "older/frame/MainFrame.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiLoop.h"

namespace {

constexpr int kSpurCategory = 1;
constexpr UINT kPitchEdit = 32789, kWheelTeethEdit = 32862, kPinionTeethEdit = 32866;

class InvoluteTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ClearModalScripts();
        ASSERT_TRUE(frame.Create("Tessarina"));
        ASSERT_TRUE(bar.Create(&frame));
        bar.BuildAll();
        tessarina::SetRibbon(&bar);
        tessarina::SetDocumentView(&view);
        tessarina::InstallInvoluteTab();
        ASSERT_TRUE(page.Create(nullptr));
        page.ShowWindow(SW_SHOW);
        page.OnActivateDesigner();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        tessarina::InvoluteFrame() = {};
        tessarina::Involute() = {};
        tessarina::Dialogs() = {};
        tessarina::SetDocumentView(nullptr);
        tessarina::SetRibbon(nullptr);
    }
    std::string Text(UINT id) { return bar.GetEdit(kSpurCategory, id)->GetEditText().GetString(); }

    platform::testing::TempDir dir;
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    platform::ScriptedPrompts prompts;
    CFrameWnd frame;
    CProjectBar bar;
    tessarina::DocumentView view;
    CTessarinaDoc doc;
    InvoluteDlg page;
};

TEST_F(InvoluteTab, TheGearCalculatorsNewDistanceLandsOnTheRibbonAndInTheGears)
{
    bar.GetEdit(kSpurCategory, kWheelTeethEdit)->SetEditText("40");
    bar.GetEdit(kSpurCategory, kPinionTeethEdit)->SetEditText("20");
    bar.GetEdit(kSpurCategory, kPitchEdit)->SetEditText("2.0000");
    page.Generate();
    platform::ScriptModal(CGearCalc::IDD, [](CDialog& d) {
        platform::ScriptModal(CShaftDist::IDD, [](CDialog& s) {
            s.UserSetText(CShaftDist::IDC_DISTANCE, "66");
            s.UserClick(IDOK);
        });
        d.UserClick(CGearCalc::IDC_NEW_DISTANCE);
        d.UserClick(IDOK);  // "Send to Design"
    });
    page.UserClick(524);  // "??"
    EXPECT_DOUBLE_EQ(page.pitchValue, 2.2);
    EXPECT_DOUBLE_EQ(std::strtod(Text(kPitchEdit).c_str(), nullptr), 2.2);
    EXPECT_DOUBLE_EQ(page.gear.m_module, 2.2);
    EXPECT_EQ(page.gear.m_teethCopy, 40);
}

TEST_F(InvoluteTab, TheLibraryReadsThePageAndALoadedSetReachesTheGears)
{
    bar.GetEdit(kSpurCategory, kWheelTeethEdit)->SetEditText("60");
    page.Generate();
    const double wheelWidth = page.wheelWidth;
    ParamSet set = tessarina::Involute().values();
    EXPECT_EQ(set.gearTeeth, 60);
    EXPECT_EQ(set.pinionTeeth, page.pinionTeeth);

    set.gearTeeth = 33;
    set.pinionTeeth = 11;
    set.pitchValue = 3;
    tessarina::Involute().apply(set);
    // What the library command does after the dialog.
    page.UpdateData(FALSE);
    page.Generate();
    EXPECT_EQ(Text(kWheelTeethEdit), "33");
    EXPECT_EQ(page.gear.m_teethCopy, 33);
    EXPECT_EQ(page.pinion.m_teethCopy, 11);
    EXPECT_DOUBLE_EQ(page.gear.m_module, 3);
    EXPECT_EQ(page.wheelWidth, wheelWidth);

    // The pair finder's chosen line goes to the ribbon without a rebuild.
    tessarina::Involute().setPair(50, 25, 4);
    EXPECT_EQ(Text(kWheelTeethEdit), "50");
    EXPECT_EQ(Text(kPinionTeethEdit), "25");
    EXPECT_EQ(page.gear.m_teethCopy, 33);
}

// The page in the real frame: the type buttons narrow and widen the frame's
// pane through its shrink flag and the step its timer 1 runs.
class InvoluteTabInFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarina::InstallInvoluteTab();
        ASSERT_TRUE(frame.LoadFrame(&doc));
        g_shrinkPane = false;
    }
    void TearDown() override
    {
        tessarina::SetDesignerFactory(1, nullptr);
        tessarina::InvoluteFrame() = {};
        tessarina::Involute() = {};
        tessarina::Dialogs() = {};
        g_shrinkPane = false;
    }
    // The frame's timer runs once the loop's time goes on.
    int WidthAfterTimer()
    {
        platform::Manual().AdvanceTime(20);
        return frame.m_wndOutlookBar.Width();
    }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    CTessarinaDoc doc;
    CMainFrame frame;
};

TEST_F(InvoluteTabInFrame, TypeButtonsNarrowAndWidenThePaneThroughTheFramesTimer)
{
    const int full = frame.m_wndOutlookBar.Width();
    ASSERT_GT(full, 100);
    // The tab opens on a spur pair: the pane narrows, by at most 400 pixels.
    frame.SelectDesignerTab(1);
    ASSERT_NE(g_pInvoluteDlg, nullptr);
    InvoluteDlg& page = *g_pInvoluteDlg;
    EXPECT_TRUE(g_shrinkPane);
    EXPECT_EQ(frame.m_wndOutlookBar.Width(), full) << "nothing moves before the timer";
    const int narrow =
        std::max(full - 400, 2 * CMainFrame::kSizingFrame + CMainFrame::kPaneButtonWidth);
    EXPECT_EQ(WidthAfterTimer(), narrow);
    struct Case {
        int radio;
        bool shrunk;
    };
    // Each type with an option group widens it back; the others narrow it.
    for (const Case& c : {Case{406, false}, Case{389, true}, Case{357, false}, Case{351, true},
                          Case{352, false}, Case{398, true}, Case{593, false}}) {
        SCOPED_TRACE(c.radio);
        page.UserClick(c.radio);
        EXPECT_EQ(g_shrinkPane, c.shrunk);
        EXPECT_EQ(WidthAfterTimer(), c.shrunk ? narrow : full);
    }
    // The project tab gives the width back whatever the type.
    page.UserClick(398);
    EXPECT_EQ(WidthAfterTimer(), narrow);
    frame.SelectDesignerTab(0);
    EXPECT_FALSE(g_shrinkPane);
    EXPECT_EQ(WidthAfterTimer(), full);
}

}  // namespace
