// The test frame shown under X: wxRibbon pages follow the categories, the
// panes sit in wxAUI, and the ribbon's buttons and update-UI run the layer's
// routing.
#include <gtest/gtest.h>

#include <chrono>

#include <wx/aui/framemanager.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>

#include "platform/ui/WxFrameView.h"
#include "platform/ui/tests/TestFrame.h"
#include "platform/ui/tests/WxTestApp.h"

namespace {

using namespace uitest;

// Each test gets a frame and view of its own: SetUp builds and shows them, TearDown destroys the
// window and lets the toolkit work that off before the next test begins. The view comes from Build
// as a plain pointer and is not deleted here.
class FrameOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.Build();
        // The view is made from the frame's ribbon and panes, so the frame has to be built first.
        view = platform::WxFrameView::Build(frame);
        frame.ShowWindow(SW_SHOW);
        Settle(400);
    }
    void TearDown() override
    {
        frame.DestroyWindow();
        Settle(50);
    }
    // Hands a click straight to the button's bar, with the id the view gave that element, so no
    // mouse position matters. The assertion on a missing bar leaves only Press; the calling test
    // goes on and fails on its own expectations.
    void Press(CMFCRibbonBaseElement* e)
    {
        wxRibbonButtonBar* bar = view->ButtonBarOf(e);
        ASSERT_NE(bar, nullptr);
        wxRibbonButtonBarEvent ev(wxEVT_RIBBONBUTTONBAR_CLICKED, view->ButtonIdOf(e), bar);
        ev.SetEventObject(bar);
        bar->ProcessWindowEvent(ev);
        Settle(50);
    }
    CTestFrame frame;
    platform::WxFrameView* view = nullptr;
};

TEST_F(FrameOnScreen, ContextCategoryPageShowsAndHidesWithTheLayer)
{
    wxRibbonBar* ribbon = view->RibbonBar();
    ASSERT_EQ(ribbon->GetPageCount(), 3u);
    EXPECT_TRUE(ribbon->IsPageShown(0));
    // Pages count from 0, so the third one belongs to the context category and starts hidden.
    EXPECT_FALSE(ribbon->IsPageShown(2));
    frame.m_wndRibbonBar.ShowContextCategories(kMilling);
    frame.m_wndRibbonBar.ActivateContextCategory(kMilling);
    Settle(100);
    EXPECT_TRUE(ribbon->IsPageShown(2));
    EXPECT_EQ(ribbon->GetActivePage(), 2);
    frame.m_wndRibbonBar.HideAllContextCategories();
    Settle(100);
    EXPECT_FALSE(ribbon->IsPageShown(2));
    // Hiding the category takes away the page that was current, so the ribbon has to fall back to
    // the first one.
    EXPECT_EQ(ribbon->GetActivePage(), 0);
}

TEST_F(FrameOnScreen, UpdateUiEnablesTheButtonAndChecksTheBox)
{
    CMFCRibbonBaseElement* simulate = frame.m_wndRibbonBar.FindByID(kSimulate);
    EXPECT_FALSE(view->ButtonEnabled(simulate));
    frame.m_canSimulate = true;
    Settle(150);  // the idle pass
    EXPECT_TRUE(view->ButtonEnabled(simulate));
    Press(simulate);
    // Comparing the whole list shows that the press ran this command once and recorded no other.
    EXPECT_EQ(frame.m_commands, std::vector<UINT>{kSimulate});

    auto* reverse =
        dynamic_cast<wxCheckBox*>(view->ControlOf(frame.m_wndRibbonBar.FindByID(kReverse)));
    ASSERT_NE(reverse, nullptr);
    // SetValue sends no event in wx, so the click that follows is made by hand; its int of 1
    // stands for a checked box.
    reverse->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, reverse->GetId());
    click.SetEventObject(reverse);
    click.SetInt(1);
    reverse->ProcessWindowEvent(click);
    Settle(150);
    EXPECT_TRUE(frame.m_reverse);
    // The box is read again after idle passes have run, so an update that disagreed with m_reverse
    // would show up here.
    EXPECT_TRUE(reverse->GetValue());
}

TEST_F(FrameOnScreen, OneCommandOnTwoButtonsReachesOneHandler)
{
    auto fronts = frame.m_wndRibbonBar.GetElementsByID(kFront);
    ASSERT_EQ(fronts.size(), 2u);
    // Both buttons carry the same command, so the bar is looked up by element, not by command id.
    EXPECT_NE(view->ButtonBarOf(fronts[0]), view->ButtonBarOf(fronts[1]));
    Press(fronts[0]);
    Press(fronts[1]);
    EXPECT_EQ(frame.m_view.m_front, 2);
}

TEST_F(FrameOnScreen, PanesDockWithTheirCaptionsAndTabs)
{
    // GetPane answers an unknown name with an invalid pane, not a null, hence the IsOk checks
    // before anything is read.
    wxAuiPaneInfo& left = view->Aui().GetPane("pane347");
    wxAuiPaneInfo& bottom = view->Aui().GetPane("pane149");
    ASSERT_TRUE(left.IsOk());
    ASSERT_TRUE(bottom.IsOk());
    EXPECT_EQ(left.caption, "System Control");
    EXPECT_EQ(bottom.caption, "Properties");
    EXPECT_EQ(left.dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(bottom.dock_direction, wxAUI_DOCK_BOTTOM);
    auto* book = dynamic_cast<wxNotebook*>(platform::WxWindowOf(&frame.m_tabs));
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(1), "Tools");
    frame.m_tabs.SetActiveTab(1);
    Settle(100);
    EXPECT_EQ(book->GetSelection(), 1);
    frame.ShowPane(&frame.m_leftPane, FALSE, FALSE, FALSE);
    Settle(100);
    EXPECT_FALSE(view->Aui().GetPane("pane347").IsShown());

    // A module opened into a tab at run time gets its page.
    CTestPane module;
    module.Create("", &frame.m_moduleTabs, TRUE, PaneTemplate(), WS_CHILD | WS_VISIBLE, 1);
    frame.m_moduleTabs.AddTab(&module, "Circular Gear Module", static_cast<UINT>(-1), FALSE);
    frame.m_moduleTabs.SetActiveTab(1);
    Settle(100);
    auto* modules = dynamic_cast<wxNotebook*>(platform::WxWindowOf(&frame.m_moduleTabs));
    ASSERT_NE(modules, nullptr);
    EXPECT_EQ(modules->GetPageCount(), 2u);
    EXPECT_EQ(modules->GetPageText(1), "Circular Gear Module");
    // The module is local to this test while the frame lives until TearDown, so its tab is removed
    // and its window destroyed before it goes out of scope.
    frame.m_moduleTabs.RemoveTab(1);
    module.DestroyWindow();
    Settle(100);
    EXPECT_EQ(modules->GetPageCount(), 1u);
}

// The toolkit will not keep a hidden page current: a tab switched to on the
// left of the current one must still be the page the user sees.
TEST_F(FrameOnScreen, EveryTabShowsItsPageWhicheverWayItIsReached)
{
    CTestPane second, third;
    second.Create("", &frame.m_moduleTabs, TRUE, PaneTemplate(), WS_CHILD | WS_VISIBLE, 1);
    third.Create("", &frame.m_moduleTabs, TRUE, PaneTemplate(), WS_CHILD | WS_VISIBLE, 1);
    frame.m_moduleTabs.AddTab(&second, "Second", static_cast<UINT>(-1), FALSE);
    frame.m_moduleTabs.AddTab(&third, "Third", static_cast<UINT>(-1), FALSE);
    auto* book = dynamic_cast<wxNotebook*>(platform::WxWindowOf(&frame.m_moduleTabs));
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->GetPageCount(), 3u);
    // Kept in tab order, so the same index names a tab in the book, in the layer and here.
    CWnd* pages[] = {&frame.m_module, &second, &third};
    // Polls for up to five seconds and returns as soon as the book's selection, the layer's active
    // tab and the page on screen all agree. IsShownOnScreen also needs every parent to be visible,
    // which IsShown alone would not tell.
    auto shows = [&](int tab) {
        wxWindow* page = platform::WxWindowOf(pages[tab]);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            if (book->GetSelection() == tab && frame.m_moduleTabs.GetActiveTab() == tab && page &&
                page->IsShownOnScreen())
                return true;
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        ADD_FAILURE() << "book " << book->GetSelection() << " active "
                      << frame.m_moduleTabs.GetActiveTab() << " shown " << page->IsShown()
                      << " on screen " << page->IsShownOnScreen();
        return false;
    };
    // By the program, then as a click on the tab does it.
    for (int tab : {2, 0, 1, 0, 2, 1}) {
        // The order matters: 2 to 0, 0 to 1, 1 to 0, 0 to 2 and 2 to 1 are five of the six moves
        // between three tabs. The sixth, 1 to 2, comes when the next loop starts from tab 1.
        frame.m_moduleTabs.SetActiveTab(tab);
        EXPECT_TRUE(shows(tab)) << "set to " << tab;
    }
    for (int tab : {2, 0, 1, 0, 2, 1}) {
        // Unlike ChangeSelection, SetSelection sends the page-changing events, so the layer hears
        // of the switch as it would from a click.
        book->SetSelection(static_cast<size_t>(tab));
        EXPECT_TRUE(shows(tab)) << "clicked " << tab;
    }
    // The last tab goes first; removing tab 1 before it would move the third page down to index 1.
    frame.m_moduleTabs.RemoveTab(2);
    frame.m_moduleTabs.RemoveTab(1);
    third.DestroyWindow();
    second.DestroyWindow();
}

TEST_F(FrameOnScreen, RibbonIsDrawn)
{
    wxRect r = view->RibbonBar()->GetScreenRect();
    wxImage shot = GrabScreen(r);
    int dark = 0;
    // A pixel counts as dark when its three channels add up to less than 300: grey 99 gives 297
    // and counts, grey 100 does not.
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            if (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 300) ++dark;
    EXPECT_GT(r.height, 40);
    EXPECT_GT(dark, 200);  // page tabs, panel captions and button labels
}

}  // namespace
