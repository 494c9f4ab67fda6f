// The panes on a 1366 x 768 screen: the properties page shows "Send to 3-axis"
// and "Send to 4th axis" without scrolling, and the height the user drags the
// properties pane to stays across a bench visit and the next start.
#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
// clang-format off
#include <wx/aui/dockart.h>
// clang-format on
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>

#include "main/panes/3dPropDlg.h"
#include "platform/testing/OwnScreen.h"
#include "platform/ui/WxWindowPlacement.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

// Created on the first call and shared by the tests after it, so the screen is started once.
platform::testing::OwnScreen& Screen()
{
    static platform::testing::OwnScreen screen(1366, 768);
    return screen;
}

// Written to the settings before the frame opens and expected back as the pane's height.
constexpr int kStoredHeight = 300;

class PaneLayoutGui : public frametest::ShownFrame {
protected:
    void StartScreen() override { ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768"; }
    void Place(wxFrame* top) override
    {
        platform::PlaceProgramWindow(top, wxSize(1366, 768), "Workspace");
        wxTheApp->SetTopWindow(top);
    }
    wxWindow* PropsPane() const
    {
        return dynamic_cast<platform::WxPaneView*>(frame->m_wndModulePane.View())->Host();
    }
    // Waits for a condition the loop brings about.
    template <class F>
    bool WaitFor(F done)
    {
        return platform::testing::WaitFor(done);
    }
};

TEST_F(PaneLayoutGui, SendButtonsShowWithoutScrolling)
{
    // Saves a picture of the frame when the variable names a file; the checks below do not depend
    // on it.
    if (const char* out = std::getenv("TESSARIN_PANE_SHOT"))
        Grab(wx->Frame()).SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG);
    C3dPropDlg& page = frame->m_wndModulePane.m_wndProps;
    auto* pageView = dynamic_cast<platform::WxDialogView*>(page.View());
    ASSERT_NE(pageView, nullptr);
    for (int id : {1322, 1324}) {
        SCOPED_TRACE(id);
        wxWindow* b = pageView->Widget(id);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->IsShownOnScreen());
        const wxRect whole = b->GetScreenRect();
        // The part left after clipping equals the whole rectangle only if no parent cuts the
        // button off.
        const wxRect seen = platform::testing::VisiblePart(b);
        EXPECT_EQ(seen, whole) << "the whole button is in sight, nothing scrolled";
        // wxRect's bottom and right edges are inclusive, so the last row of a screen 768 high is
        // 767 and the last column of one 1366 wide is 1365.
        EXPECT_LE(whole.GetBottom(), 767);
        EXPECT_LE(whole.GetRight(), 1365);
    }
}

// Drags the sash with real pointer input, then compares later heights with the one the drag
// reached, not with a computed one, as the pane need not follow the pointer to the pixel.
TEST_F(PaneLayoutGui, ADraggedPaneHeightStaysAcrossABenchVisitAndIsStored)
{
    wxWindow* pane = PropsPane();
    const int before = pane->GetSize().y;
    // The sash lies above the pane's caption: drag it 60 pixels up.
    wxAuiDockArt* art = wx->Aui().GetArtProvider();
    // From the pane's top edge this goes up past the caption and the border to about the middle of
    // the sash. The sizes come from the art provider, so the point follows the theme.
    const int above = art->GetMetric(wxAUI_DOCKART_CAPTION_SIZE) +
                      art->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE) +
                      art->GetMetric(wxAUI_DOCKART_SASH_SIZE) / 2 + 1;
    const wxRect r = pane->GetScreenRect();
    const wxPoint sash(r.x + r.width / 2, r.y - above);
    wxUIActionSimulator sim;
    ASSERT_TRUE(platform::testing::PointerTo(sim, sash));
    sim.MouseDown();
    platform::testing::InputHandled();
    // Six moves of 10 pixels each, so that the sash sees a drag with steps in between rather than
    // one jump.
    for (int dy = 10; dy <= 60; dy += 10)
        ASSERT_TRUE(platform::testing::PointerTo(sim, wxPoint(sash.x, sash.y - dy)));
    sim.MouseUp();
    // At least 40 of the 60 pixels must arrive, enough to prove that the sash was caught.
    ASSERT_TRUE(WaitFor([&] { return pane->GetSize().y >= before + 40; }))
        << "the sash moved the pane: " << before << " -> " << pane->GetSize().y;
    const int dragged = pane->GetSize().y;

    frame->Enter3AxisMode();
    // Waits until the pane is really gone; otherwise the wait for its return could succeed before
    // it was ever hidden.
    ASSERT_TRUE(WaitFor([&] { return !pane->IsShownOnScreen(); }));
    frame->ReturnToDesign();
    ASSERT_TRUE(WaitFor([&] { return pane->IsShownOnScreen(); }));
    // A pane can count as shown before its new layout is done, so the height is read after a
    // paint.
    ASSERT_TRUE(platform::testing::WaitForPaint(wx->Frame())) << "laid out again";
    EXPECT_NEAR(pane->GetSize().y, dragged, 2) << "back at the dragged height";
    // A missing entry reads as -1, far from any dragged height, and so fails the check.
    EXPECT_NEAR(platform::SettingsStore::Current().GetInt(
                    "Workspace", platform::WxFrameView::PaneSizeEntry(&frame->m_wndModulePane), -1),
                dragged, 2)
        << "and stored for the next start";
}

class PaneLayoutStoredGui : public PaneLayoutGui {
protected:
    // The entry has to be there before the frame opens, because the pane takes its starting height
    // from it.
    void BeforeOpen() override
    {
        platform::SettingsStore::Current().WriteInt("Workspace", "Pane" + Id() + "Size",
                                                    kStoredHeight);
    }
    // The pane's id in decimal, the middle part of the settings key. The key is put together by
    // hand because no frame exists yet to ask for it.
    static CString Id()
    {
        CString s;
        s.Format("%d", static_cast<int>(ID_MODULE_PANE));
        return s;
    }
};

TEST_F(PaneLayoutStoredGui, AStoredHeightIsTheStartingHeight)
{
    EXPECT_NEAR(PropsPane()->GetSize().y, kStoredHeight, 2);
}

}  // namespace
