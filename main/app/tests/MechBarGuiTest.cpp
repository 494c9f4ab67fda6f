// The palette on screen in a tabbed left pane, as the main frame holds it:
// the icons reach the wx buttons once the tab gives the palette its view,
// "Dev" is not shown, and a wx click opens the module.
#include <gtest/gtest.h>

#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main/app/MechBar.h"
#include "platform/testing/ToolkitWarnings.h"
#include "platform/testing/WxWait.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WxFrameView.h"
#include "platform/ui/WxUiLoop.h"

namespace {

// Keeps the module types in the order they were opened. The other host calls fall back to the base
// class.
struct Host : MechBarHost {
    std::vector<int> opened;
    void OpenModule(int type) override { opened.push_back(type); }
};

// wx is started once for the suite, while frame, pane, tab and palette are built anew for each
// test. The tests then look up the real wx buttons by control id and compare what reaches `host`.
class PaletteOnScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // These are static because wx takes argc by reference and may keep using argv after the
        // call. The array ends in a null pointer, as for main.
        static int argc = 1;
        static char name[] = "main_app_gui_tests";
        static char* argv[] = {name, nullptr};
        platform::testing::FailOnToolkitWarnings();
        // The application object must be in place before wxEntryStart, which would otherwise have
        // to make one itself. wx owns it from here on.
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        // No main loop runs in these tests, and Pending and Dispatch work on the active loop, so
        // one is made active by hand.
        wxEventLoopBase::SetActive(new wxGUIEventLoop);
        platform::InstallWxLayer();
    }
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create("Main"));
        pane.Create("System Control", &frame, CRect(0, 0, 270, 500), FALSE, 347,
                    WS_CHILD | WS_VISIBLE | CBRS_LEFT);
        tabs.Create(CMFCTabCtrl::STYLE_3D_VS2005, CRect(), &pane, 1);
        pane.SetTabs(&tabs);
        ASSERT_TRUE(
            bar.Create("Tools", &pane, FALSE, 320, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 2));
        // The icons are assigned before the frame's wx view is built, so the tests also cover
        // their later transfer to the wx buttons.
        bar.InitButtons();
        tabs.AddTab(&bar, "Tools", 1, FALSE);
        frame.DockPane(&pane);
        view = platform::WxFrameView::Build(frame);
        frame.ShowWindow(SW_SHOW);
        ASSERT_TRUE(platform::testing::WaitForShown(view->Frame()));
        // The idle pass is called by hand as no main loop does it. The wait for painting comes
        // after it, so that its changes are on screen when the test begins.
        frame.OnIdleUpdateCmdUI();
        ASSERT_TRUE(platform::testing::WaitForPaint(view->Frame()));
    }
    void TearDown() override
    {
        // Destroyed while the fixture's members still exist. Settling afterwards lets wx work off
        // what it put off until later.
        frame.DestroyWindow();
        platform::testing::Settle();
    }
    // Gives null when the palette has no wx view or the id has no button widget, so callers assert
    // before they use it.
    wxAnyButton* Button(int id)
    {
        auto* v = dynamic_cast<platform::WxDialogView*>(bar.View());
        return v ? dynamic_cast<wxAnyButton*>(v->Widget(id)) : nullptr;
    }

    // Declared before `bar`, which is handed a reference to it, so it is built first and destroyed
    // last.
    Host host;
    CFrameWnd frame;
    CDockablePane pane;
    CMFCTabCtrl tabs;
    CMechBar bar{host, [](const CString&, const std::vector<CString>&) { return -1; }};
    platform::WxFrameView* view = nullptr;
};

TEST_F(PaletteOnScreen, IconsOnTheirButtonsDevHiddenClicksOpenModules)
{
    for (int id : {1301, 1302, 1298, 342, 344, 346}) {
        wxAnyButton* b = Button(id);
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(b->GetBitmap().IsOk()) << id;
        EXPECT_EQ(32, b->GetBitmap().GetWidth()) << id;
    }
    // 1017 carries only a caption, so its bitmap must be invalid rather than blank.
    ASSERT_NE(Button(1017), nullptr);
    EXPECT_FALSE(Button(1017)->GetBitmap().IsOk());
    ASSERT_NE(Button(1297), nullptr);
    EXPECT_FALSE(Button(1297)->IsShown());

    // The event goes straight to the button's handlers without any mouse input. Id and source
    // object are filled in as in a real click, since handlers may go by either.
    wxCommandEvent click(wxEVT_BUTTON, Button(1017)->GetId());
    click.SetEventObject(Button(1017));
    Button(1017)->ProcessWindowEvent(click);
    platform::testing::Settle();
    EXPECT_EQ(std::vector<int>{0}, host.opened);
}

// Pumps until the state shows, for at most two seconds.
bool WaitFor(const std::function<bool()>& shown)
{
    wxStopWatch sw;
    while (!shown() && sw.Time() < 2000) {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        // Dispatch deals with native events only. Queued wx events and idle work need their own
        // calls, or a state that depends on them would never show.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
    }
    // Asked once more after the time is up, so a state reached in the last round still counts. The
    // condition runs many times and must have no side effects.
    return shown();
}

TEST_F(PaletteOnScreen, ButtonsOpenOnTheFirstClickAtEveryScrollPositionAndShowWhole)
{
    // Each pair is a control id and the type OpenModule must receive for it, such as 1240 and 33.
    const std::pair<int, int> modules[] = {
        {1017, 0},  {1024, 1},  {1021, 2},  {1018, 6},  {1023, 7},  {1020, 9},
        {1027, 11}, {1016, 13}, {1025, 14}, {1019, 18}, {1237, 25}, {1277, 26},
        {1238, 27}, {1022, 31}, {1239, 32}, {1240, 33},
    };
    wxWindow* w = Button(1017);
    ASSERT_NE(w, nullptr);
    wxScrolledWindow* scroll = nullptr;
    // Climbs through the parents, so the test does not rely on how many windows lie between button
    // and scroller. The step runs once more after the match, so `w` is not to be used below.
    for (; w && !scroll; w = w->GetParent()) scroll = dynamic_cast<wxScrolledWindow*>(w);
    ASSERT_NE(scroll, nullptr);
    const int pageHeight = scroll->GetClientSize().y;
    ASSERT_GT(scroll->GetVirtualSize().y, pageHeight) << "the palette scrolls at this height";

    // At the pane's width the right column stays clear of the scroll bar.
    const int bar = std::max(16, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, scroll));
    EXPECT_LE(Button(1302)->GetScreenRect().GetRight(), scroll->GetScreenRect().GetRight() - bar)
        << "\"4th axis\" is cut at its right edge";

    int ppu = 1;
    scroll->GetScrollPixelsPerUnit(nullptr, &ppu);
    // A direction that does not scroll reports 0 units, which would divide by zero below.
    ppu = std::max(ppu, 1);
    // Scroll counts in units, not pixels. For example, 700 virtual pixels, a page of 500 and 10
    // pixels per unit give 20, and the stops below become 0, 6, 13 and 20.
    const int last = (scroll->GetVirtualSize().y - pageHeight) / ppu;
    wxUIActionSimulator sim;
    int clicked = 0;
    for (int unit : {0, last / 3, 2 * last / 3, last}) {
        scroll->Scroll(0, unit);
        ASSERT_TRUE(WaitFor([&] { return scroll->GetViewStart().y == unit; }));
        const wxRect page = scroll->GetScreenRect();
        for (const auto& [id, module] : modules) {
            wxWindow* b = Button(id);
            const wxRect r = b->GetScreenRect();
            // Only a button wholly in view, as a user would click it.
            if (r.GetTop() < page.GetTop() || r.GetBottom() > page.GetTop() + pageHeight) continue;
            // Taken before each click because `opened` grows through all scroll positions, and
            // only an entry added by this click counts.
            const size_t before = host.opened.size();
            ASSERT_TRUE(platform::testing::PointerTo(
                sim, wxPoint(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2)));
            sim.MouseClick();
            EXPECT_TRUE(WaitFor([&] { return host.opened.size() > before; }))
                << "button " << id << " at scroll " << unit << " needed another click";
            // Without a new entry, back() would read an earlier click's module or an empty vector.
            if (host.opened.size() > before) {
                EXPECT_EQ(host.opened.back(), module) << id;
                ++clicked;
            }
            // A click moves the focus, and a wx scrolled window may scroll to bring a focused
            // child into view.
            EXPECT_EQ(scroll->GetViewStart().y, unit) << "the click scrolled the palette";
        }
    }
    // Buttons out of view are skipped above, so without a minimum the test could pass having
    // clicked nothing.
    EXPECT_GE(clicked, 10);
}

}  // namespace
