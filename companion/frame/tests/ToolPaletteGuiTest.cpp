// The tool palette in zarn's frame on a 1366x768 screen: every button and the
// slider in view, the line tool chosen by a real click, a line drawn with it
// by synthetic clicks, and the radial menu opened over the canvas; each shown
// in a screenshot beside the test programs.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/timer.h>

#include "companion/tools/RadialMenuWindow.h"

#include "companion/frame/tests/ShownFrame.h"

namespace {

using frametest::SaveShot;
using frametest::WaitFor;

// Pixels of the drawing's line colour (blue, well off the paper's near-white).
int LinePixels(const wxImage& img, const wxRect& r)
{
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(img.GetHeight(), r.GetBottom() + 1); ++y)
        for (int x = std::max(0, r.x); x < std::min(img.GetWidth(), r.GetRight() + 1); ++x)
            n += img.GetRed(x, y) + img.GetGreen(x, y) < 360 && img.GetBlue(x, y) > 150;
    return n;
}

class PaletteOnScreen : public frametest::ShownFrame {
protected:
    void InstallSeams() override
    {
        frame->m_wndToolsPane.m_wndToolsMain.InstallTransparencySeam();
        zarn::InstallRadialMenu();
    }
    wxWindow* Control(int id) { return PaletteControl(id); }
};

TEST_F(PaletteOnScreen, EveryButtonInViewTheLineToolByAClickAndALineDrawn)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    std::vector<int> ids(std::begin(CToolsMain::kButtonIds), std::end(CToolsMain::kButtonIds));
    ids.push_back(CToolsMain::IDC_TRANSPARENCY);
    // Whole and in view, or so once the pane's page is scrolled to its end.
    auto inView = [&](int id) {
        wxWindow* w = Control(id);
        return w && platform::testing::VisiblePart(w) == w->GetScreenRect() &&
               screen.Contains(w->GetScreenRect());
    };
    std::vector<int> hidden;
    for (int id : ids) {
        SCOPED_TRACE(id);
        wxWindow* w = Control(id);
        ASSERT_NE(w, nullptr);
        EXPECT_GE(w->GetSize().x, 32);
        EXPECT_GE(w->GetSize().y, 24);
        if (!inView(id)) hidden.push_back(id);
    }
    wxWindow* slider = Control(CToolsMain::IDC_TRANSPARENCY);
    if (!hidden.empty()) {
        wxWindow* page = slider;
        while (page->GetParent() && !dynamic_cast<wxScrolledWindow*>(page))
            page = page->GetParent();
        auto* scroller = dynamic_cast<wxScrolledWindow*>(page);
        ASSERT_NE(scroller, nullptr) << hidden.size() << " controls out of view and no scrolling";
        scroller->Scroll(0, scroller->GetVirtualSize().y);
        WaitFor([&] { return std::all_of(hidden.begin(), hidden.end(), inView); });
        EXPECT_TRUE(platform::testing::WaitForPaint(scroller));
        for (int id : hidden) {
            const wxRect r = Control(id)->GetScreenRect(),
                         v = platform::testing::VisiblePart(Control(id));
            const wxRect s = scroller->GetScreenRect();
            EXPECT_TRUE(inView(id))
                << id << " reachable by scrolling " << r.x << "," << r.y << " " << r.width << "x"
                << r.height << " seen " << v.y << "+" << v.height << " page " << s.y << "+"
                << s.height << " virtual " << scroller->GetVirtualSize().y << " frame "
                << wx->Frame()->GetScreenRect().GetBottom();
        }
    }

    // A real click on "Draw Lines.": the line tool, shown checked.
    CPlumoDoc* doc = app.GetDocument();
    wxUIActionSimulator sim;
    const wxRect line = Control(1000)->GetScreenRect();
    ASSERT_TRUE(platform::testing::PointerTo(sim, line.GetPosition() + wxPoint(line.width / 2, line.height / 2)));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return doc->m_ToolMode == 1; }));
    ASSERT_TRUE(WaitFor([&] { return palette->Button(1000)->GetCheck() == 1; }));
    // The slicer's way of setting the transparency: the slider follows.
    SetViewTransparency(0.4);
    EXPECT_DOUBLE_EQ(palette->transparencySlider.GetPos(), 40.0);
    EXPECT_DOUBLE_EQ(canvas->View().transparency, 0.4);
    wxWindow* pane = slider;
    while (pane->GetParent() && !dynamic_cast<wxScrolledWindow*>(pane)) pane = pane->GetParent();
    EXPECT_TRUE(platform::testing::WaitForPaint(pane));
    SaveShot(platform::testing::ServerPixels(pane->GetScreenRect().Intersect(screen)),
             "zarn-tool-palette.png");

    // Two clicks on the canvas draw a line.
    const int before = doc->m_Drawing.GetContourCount();
    const wxSize size = canvas->GetClientSize();
    const wxPoint a = canvas->ClientToScreen(wxPoint(size.x / 4, size.y / 2));
    const wxPoint b = canvas->ClientToScreen(wxPoint(size.x * 3 / 4, size.y / 2));
    for (const wxPoint& p : {a, b}) {
        ASSERT_TRUE(platform::testing::PointerTo(sim, p));
        sim.MouseClick();
        platform::testing::InputHandled();
    }
    ASSERT_TRUE(WaitFor([&] { return doc->m_Drawing.GetContourCount() > before; }));
    NextFrame();
    const wxRect c = canvas->GetScreenRect();
    const wxImage shot = platform::testing::ServerPixels(c);
    SaveShot(shot, "zarn-line-drawn.png");
    EXPECT_GT(LinePixels(shot, wxRect(size.x * 3 / 8, size.y / 2 - 3, size.x / 4, 7)), 40)
        << "the line along the canvas's middle";
}

TEST_F(PaletteOnScreen, ARightClickOpensTheRadialMenuInsideTheScreen)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxSize size = canvas->GetClientSize();
    const wxPoint at = canvas->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    CRect seen;
    int polls = 0;
    // The menu runs its own loop: look at it from a timer inside that loop,
    // then close it with the right button.
    wxTimer timer;
    bool rightSent = false, cancelled = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const CRect r = zarn::OpenRadialMenuRect();
        if (r.IsRectEmpty() || ++polls < 10) return;
        if (rightSent) {
            // The right button did not reach the menu: end it so the test ends.
            if (polls > 60) {
                cancelled = true;
                timer.Stop();
                zarn::CancelOpenRadialMenu();
            }
            return;
        }
        rightSent = true;
        seen = r;
        SaveShot(platform::testing::ServerPixels(
                     wxRect(r.left - 20, r.top - 20, r.Width() + 40, r.Height() + 40)),
                 "zarn-radial-menu.png");
        Display* x = XOpenDisplay(nullptr);
        XTestFakeButtonEvent(x, 3, True, 0);
        XTestFakeButtonEvent(x, 3, False, 0);
        XFlush(x);
        XCloseDisplay(x);
    });
    timer.Start(50);
    wxUIActionSimulator sim;
    ASSERT_TRUE(platform::testing::PointerTo(sim, at));
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return !seen.IsRectEmpty() && !canvas->RadialMenuOpen(); }, 20));
    timer.Stop();
    EXPECT_EQ(seen.Width(), 288);
    EXPECT_EQ(seen.Height(), 288);
    EXPECT_TRUE(screen.Contains(wxRect(seen.left, seen.top, seen.Width(), seen.Height())));
    EXPECT_NEAR(seen.CenterPoint().x, at.x, 1);
    EXPECT_NEAR(seen.CenterPoint().y, at.y, 1);
    EXPECT_TRUE(zarn::OpenRadialMenuRect().IsRectEmpty());
    EXPECT_FALSE(cancelled) << "the right button closes the menu";
}

}  // namespace
