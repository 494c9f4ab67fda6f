// The main frame on screen: ribbon, both panes and the 3D view in a real
// window, a milling category shown and hidden, the progress bar's gauge.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/ribbon/bar.h>
#include <wx/sizer.h>

#include <chrono>
#include <cstdlib>
#include <set>

#include "main/app/TessarinMentriDoc.h"
#include "main/frame/MainFrame.h"
#include "main/frame/RibbonIcons.h"
#include "main/viewwin/TTView.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxUiLoop.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

class MainFrameGui : public frametest::ShownFrame {
protected:
    // What the screen shows of the whole window.
    wxImage Screenshot()
    {
        wxImage img = Grab(wx->Frame());
        if (const char* bin = std::getenv("TESSARIN_BIN_DIR"); bin && img.IsOk())
            img.SaveFile(
                wxString::FromUTF8(platform::JoinPath(bin, "../main-frame.png").GetString()),
                wxBITMAP_TYPE_PNG);
        return img;
    }
    static int Colours(const wxImage& img, const wxRect& r)
    {
        std::set<unsigned> seen;
        for (int y = r.y; y < r.GetBottom(); y += 2)
            for (int x = r.x; x < r.GetRight(); x += 2)
                seen.insert((img.GetRed(x, y) << 16) | (img.GetGreen(x, y) << 8) |
                            img.GetBlue(x, y));
        return static_cast<int>(seen.size());
    }
    // Pixels of r that differ clearly between two pictures.
    static int Differing(const wxImage& a, const wxImage& b, const wxRect& r)
    {
        int n = 0;
        for (int y = r.y; y < r.GetBottom(); ++y)
            for (int x = r.x; x < r.GetRight(); ++x)
                n += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) +
                         std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                         std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) >
                     30;
        return n;
    }
    static wxRect In(wxWindow* w, wxWindow* top)
    {
        wxRect r = w->GetScreenRect();
        wxPoint o = top->GetScreenPosition();
        return wxRect(r.x - o.x, r.y - o.y, r.width, r.height);
    }
};

TEST_F(MainFrameGui, ShowsRibbonPanesAndViewAndSwitchesTheMillingCategory)
{
    wxFrame* top = wx->Frame();
    ASSERT_TRUE(top->IsShown());
    wxRibbonBar* ribbon = wx->RibbonBar();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_TRUE(ribbon->IsPageShown(0));
    EXPECT_FALSE(ribbon->IsPageShown(1));
    EXPECT_FALSE(ribbon->IsPageShown(2));
    EXPECT_EQ(ribbon->GetActivePage(), 0);
    for (CDockablePane* p : frame->Panes()) {
        auto* pv = dynamic_cast<platform::WxPaneView*>(p->View());
        ASSERT_NE(pv, nullptr);
        EXPECT_TRUE(pv->Host()->IsShownOnScreen()) << p->Caption().GetString();
    }
    EXPECT_GE(view->FrameCount(), 1);

    const wxImage shot = Screenshot();
    ASSERT_TRUE(shot.IsOk());
    const wxRect ribbonRect = In(ribbon, top);
    const wxRect viewRect = In(view, top);
    EXPECT_GT(ribbonRect.height, 40);
    EXPECT_GT(viewRect.width, 300);
    EXPECT_GT(Colours(shot, ribbonRect), 8) << "the ribbon shows its panels and labels";
    // The view's background is a gradient between two light blues, not the toolkit's grey.
    const int cx = viewRect.x + viewRect.width / 2, cy = viewRect.y + viewRect.height / 2;
    EXPECT_GT(shot.GetBlue(cx, cy), shot.GetRed(cx, cy));

    // On screen: the 3-axis page replaces the design page, the panes go and
    // the view turns white; Return brings the design page back.
    frame->Enter3AxisMode();
    // Waits for the screen to show the change (the page and the view repaint).
    auto waitScreen = [&](auto shows) {
        wxImage img;
        platform::testing::WaitFor(
            [&] {
                platform::testing::WaitForPaint(top, std::chrono::seconds(2));
                img = Screenshot();
                return img.IsOk() && shows(img);
            },
            std::chrono::seconds(15));
        return img;
    };
    const int mx = viewRect.x + 8, my = viewRect.y + viewRect.height * 3 / 4;
    auto white = [&](const wxImage& img) {
        return img.GetRed(mx, my) + img.GetGreen(mx, my) + img.GetBlue(mx, my) > 720;
    };
    EXPECT_TRUE(ribbon->IsPageShown(1));
    EXPECT_EQ(ribbon->GetActivePage(), 1);
    const wxImage milling = waitScreen([&](const wxImage& img) {
        return Differing(img, shot, ribbonRect) > ribbonRect.width * ribbonRect.height / 20 &&
               white(img);
    });
    ASSERT_TRUE(milling.IsOk());
    const int changed = Differing(milling, shot, ribbonRect);
    EXPECT_GT(changed, ribbonRect.width * ribbonRect.height / 20) << "the 3-axis page shows";
    // Beside the bench's table, which stands in the middle.
    EXPECT_GT(milling.GetRed(mx, my) + milling.GetGreen(mx, my) + milling.GetBlue(mx, my), 720)
        << "the view is white in a milling mode";
    frame->ReturnToDesign();
    EXPECT_FALSE(ribbon->IsPageShown(1));
    EXPECT_EQ(ribbon->GetActivePage(), 0);
    const wxImage design = waitScreen(
        [&](const wxImage& img) { return Differing(img, shot, ribbonRect) < changed / 4; });
    ASSERT_TRUE(design.IsOk());
    EXPECT_LT(Differing(design, shot, ribbonRect), changed / 4) << "the design page is back";
}

// A look changes how the ribbon is drawn and nothing else of the window.
TEST_F(MainFrameGui, LooksRedrawTheRibbonOnly)
{
    wxFrame* top = wx->Frame();
    frame->OnApplicationLook(215);
    Settled();
    const wxImage blue = Screenshot();
    frame->OnApplicationLook(216);
    Settled();
    const wxImage black = Screenshot();
    ASSERT_TRUE(blue.IsOk() && black.IsOk());
    const wxRect ribbonRect = In(wx->RibbonBar(), top);
    EXPECT_GT(Differing(blue, black, ribbonRect), ribbonRect.width * ribbonRect.height / 4);
    for (CDockablePane* p : frame->Panes()) {
        auto* pv = dynamic_cast<platform::WxPaneView*>(p->View());
        ASSERT_NE(pv, nullptr);
        const wxRect paneRect = In(pv->Host(), top);
        EXPECT_EQ(Differing(blue, black, paneRect), 0) << p->Caption().GetString();
    }
    // Below the view's messages, which fade as time goes.
    wxRect lower = In(view, top);
    lower.y += lower.height / 2;
    lower.height /= 2;
    EXPECT_EQ(Differing(blue, black, lower), 0);
}

TEST_F(MainFrameGui, ProgressGaugeFollowsTheFrame)
{
    auto* gauge = dynamic_cast<wxGauge*>(wx->ControlOf(frame->m_pProgressBar));
    ASSERT_NE(gauge, nullptr);
    frame->ShowProgress(0, 40);
    frame->ShowProgress(30, -1);
    EXPECT_EQ(gauge->GetRange(), 40);
    EXPECT_EQ(gauge->GetValue(), 30);
    frame->ShowProgress(40, 40);
    EXPECT_EQ(gauge->GetValue(), 39);
    frame->ShowProgress(-1, -1);
    frame->ShowProgress(0, 0);
    EXPECT_EQ(gauge->GetRange(), 100);
    EXPECT_EQ(gauge->GetValue(), 0);
    // Pixels of a photo, then the rows of a much smaller grid: the shorter range comes while
    // the position still stands far beyond it.
    frame->ShowProgress(0, 19200);
    frame->ShowProgress(15000, -1);
    frame->ShowProgress(7, 112);
    EXPECT_EQ(gauge->GetRange(), 112);
    EXPECT_EQ(gauge->GetValue(), 7);

    // While the simulation runs, the project tab stops it.
    view->ToggleSimulation(false);
    ASSERT_TRUE(view->m_bSimulating);
    frame->ShowProjectTab(0);
    EXPECT_FALSE(view->m_bSimulating);
}

}  // namespace
