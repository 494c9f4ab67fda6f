// The anti-aliased slider on screen: its gradient, thumb and value box as
// pixels, the pointer making it hot, and its value tip, whose only visible
// part is the balloon and which lets clicks through to the slider below.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/uiaction.h>

#include "main/controls/SliderGdiCtrl.h"
#include "main/controls/tests/SliderDlg.h"
#include "platform/testing/ServerPixels.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WxDialogView.h"

namespace {

using platform::Ctl;
using platform::testing::ServerPixels;

using slidertest::SliderDlg;
using slidertest::SliderTemplate;

struct Rgb {
    int r, g, b;
};
Rgb At(const wxImage& img, int x, int y)
{
    return {img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y)};
}
bool Near(Rgb a, Rgb b, int tol)
{
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
Rgb Lerp(Rgb a, Rgb b, float t)
{
    return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
            static_cast<int>(a.b + (b.b - a.b) * t)};
}

class SliderOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        ASSERT_TRUE(m_dlg.Create(SliderTemplate()));
        ASSERT_TRUE(m_dlg.m_Slider.SetRange(0, 100, 1, 50));
        m_view = dynamic_cast<platform::WxDialogView*>(m_dlg.View());
        ASSERT_NE(m_view, nullptr);
        m_view->Window()->Move(300, 400);  // room above for the tip
        m_view->Show(true);
        m_dlg.UserFocus(IDOK);
        const wxSize screen = wxGetDisplaySize();
        // Away from the slider.
        ASSERT_TRUE(platform::testing::PointerTo(m_sim, wxPoint(screen.x - 10, screen.y - 14)));
        ASSERT_TRUE(platform::testing::WaitForShown(m_view->Window()));
        m_window = m_view->Widget(2401);
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(m_window->IsShownOnScreen());
    }
    void TearDown() override
    {
        if (m_view) m_view->Show(false);
        m_dlg.DestroyWindow();
        platform::testing::Settle();
    }
    wxImage Shot()
    {
        EXPECT_TRUE(platform::testing::WaitForPaint(m_window));
        return ServerPixels(m_window->GetScreenRect());
    }
    static wxImage WholeScreen() { return ServerPixels(wxRect(wxPoint(0, 0), wxGetDisplaySize())); }
    wxPoint ToScreen(float x, float y) const
    {
        return m_window->ClientToScreen(wxPoint(static_cast<int>(x), static_cast<int>(y)));
    }

    SliderDlg m_dlg;
    platform::WxDialogView* m_view = nullptr;
    wxWindow* m_window = nullptr;
    wxUIActionSimulator m_sim;
};

TEST_F(SliderOnScreen, GradientThumbAndValueBoxAreDrawnWhereTheValueSays)
{
    const CSliderGdiCtrl& s = m_dlg.m_Slider;
    wxImage img = Shot();
    ASSERT_GT(s.ValueBoxRect().Width, 0) << "0.0 .. 100.0 fits a box of its own";
    const platform::RectF ctl = s.ControlRect(), bar = s.BarRect(), box = s.ValueBoxRect();

    // Above and below the bar the background shows: the bar colour at the
    // edges blending to white at 35 % of the height.
    const Rgb blue{0x5B, 0x7A, 0xCA}, white{255, 255, 255};
    const float whiteAt = 0.35f * ctl.Height;
    const int x = static_cast<int>(bar.X + bar.Width / 3);
    for (int y : {1, static_cast<int>(ctl.GetBottom()) - 2}) {
        SCOPED_TRACE(y);
        const float yc = y + 0.5f;
        const Rgb want = yc < whiteAt ? Lerp(blue, white, yc / whiteAt)
                                      : Lerp(white, blue, (yc - whiteAt) / (ctl.Height - whiteAt));
        EXPECT_TRUE(Near(At(img, x, y), want, 24))
            << At(img, x, y).r << "," << At(img, x, y).g << "," << At(img, x, y).b;
    }
    // The bar's face lets the gradient through: lighter at 35 % than at its top.
    EXPECT_GT(At(img, x, static_cast<int>(whiteAt)).r, At(img, x, static_cast<int>(bar.Y) + 2).r);

    // The thumb at 50: a light centre and a dark blue rim, gone once it moved.
    const int cy = static_cast<int>(bar.Y + bar.Height / 2);
    const platform::RectF thumb = s.ThumbRect();
    const int centre = static_cast<int>(thumb.X + thumb.Width / 2);
    const int rim = static_cast<int>(thumb.GetRight()) - 3;
    EXPECT_GT(At(img, centre, cy).r, 200);
    EXPECT_LT(At(img, rim, cy).r, At(img, centre, cy).r - 30);
    EXPECT_GT(At(img, rim, cy).b, At(img, rim, cy).r + 20);

    // The value in its box.
    auto dark = [&](const wxImage& im) {
        int n = 0;
        for (int y = static_cast<int>(box.Y) + 3; y < static_cast<int>(box.GetBottom()) - 2; ++y)
            for (int bx = static_cast<int>(box.X) + 3; bx < static_cast<int>(box.GetRight()) - 2;
                 ++bx)
                n += At(im, bx, y).r < 100 && At(im, bx, y).g < 100;
        return n;
    };
    EXPECT_GT(dark(img), 10);

    m_dlg.m_Slider.SetPos(10, TRUE);
    img = Shot();
    EXPECT_GT(At(img, rim, cy).r, 200) << "the thumb left";
    EXPECT_LT(s.ThumbRect().GetRight(), static_cast<float>(centre));
}

TEST_F(SliderOnScreen, PointerMakesItHotAndTheTipShowsOnlyItsBalloonAndLetsClicksThrough)
{
    CSliderGdiCtrl& s = m_dlg.m_Slider;
    const wxImage before = WholeScreen();
    const platform::RectF thumb = s.ThumbRect();
    const wxPoint onThumb = ToScreen(thumb.X + thumb.Width / 2, thumb.Y + thumb.Height / 2);
    ASSERT_TRUE(platform::testing::PointerTo(m_sim, onThumb));
    platform::testing::WaitFor([&] { return s.State() == CSliderGdiCtrl::kHot; });
    EXPECT_EQ(s.State(), CSliderGdiCtrl::kHot);
    const wxImage hot = Shot();
    const wxPoint c = m_window->ScreenToClient(onThumb);
    EXPECT_GT(At(hot, c.x, c.y).g, At(hot, c.x, c.y).r + 40) << "a green thumb";

    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    platform::testing::WaitFor([&] { return s.Tip() != nullptr; });
    CTipWnd* tip = s.Tip();
    ASSERT_NE(tip, nullptr);
    // Shown once the balloon's fill is on the screen.
    const wxPoint fillAt(tip->m_WindowRect.left + 4,
                         tip->m_WindowRect.top + static_cast<int>(tip->m_TextRect.Height / 2));
    platform::testing::WaitFor([&] {
        return Near(At(ServerPixels(wxRect(fillAt, wxSize(1, 1))), 0, 0), Rgb{255, 255, 0xE0}, 8);
    });
    EXPECT_EQ(tip->m_Value, CString("50.0"));
    EXPECT_TRUE(tip->m_bPointerBelow);
    const CRect w = tip->m_WindowRect;
    const wxImage shown = WholeScreen();
    auto screen = [&](const wxImage& im, int x, int y) { return At(im, w.left + x, w.top + y); };
    // The balloon's body in its fill, left of the text.
    const platform::RectF body = tip->m_TextRect;
    EXPECT_TRUE(Near(screen(shown, 4, static_cast<int>(body.Height / 2)), Rgb{255, 255, 0xE0}, 8));
    // Beside the pointer: what lay there before.
    const int strip = static_cast<int>(body.GetBottom()) + 3;
    for (const wxPoint p : {wxPoint(2, strip), wxPoint(w.Width() - 3, strip),
                            wxPoint(2, w.Height() - 2), wxPoint(w.Width() - 3, w.Height() - 2)}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(Near(screen(shown, p.x, p.y), screen(before, p.x, p.y), 0));
    }
    // The pointer reaches into the slider's bar at the thumb ...
    const wxPoint intoBar(w.left + static_cast<int>(tip->m_Apex.X),
                          ToScreen(0, s.BarRect().Y).y + 2);
    EXPECT_TRUE(Near(At(shown, intoBar.x, intoBar.y), Rgb{255, 255, 0xE0}, 40));
    EXPECT_EQ(wxWindow::FindFocus(), m_window) << "the slider keeps the focus, not the tip";

    // ... and a click on it reaches the slider: a press on the thumb, which
    // brings the pointer to the thumb's centre, then its release.
    m_dlg.m_Codes.clear();
    ASSERT_TRUE(platform::testing::PointerTo(m_sim, intoBar));
    m_sim.MouseDown();
    platform::testing::WaitFor([&] {
        return s.State() == CSliderGdiCtrl::kActive && std::abs(wxGetMousePosition().y - onThumb.y) <= 1;
    });
    platform::testing::InputHandled();
    EXPECT_EQ(s.State(), CSliderGdiCtrl::kActive);
    EXPECT_NEAR(wxGetMousePosition().y, onThumb.y, 1);
    m_sim.MouseUp();
    platform::testing::WaitFor([&] { return !m_dlg.m_Codes.empty() && m_dlg.m_Codes.back() == 4u; });
    platform::testing::InputHandled();
    ASSERT_FALSE(m_dlg.m_Codes.empty());
    EXPECT_EQ(m_dlg.m_Codes.back(), 4u);
    ASSERT_NE(s.Tip(), nullptr) << "the pointer never left the slider";

    // The next right click takes it away, and the screen is as it was.
    m_sim.MouseClick(wxMOUSE_BTN_RIGHT);
    platform::testing::WaitFor([&] { return s.Tip() == nullptr; });
    platform::testing::Settle();
    EXPECT_TRUE(platform::testing::WaitForPaint(m_view->Window())) << "the screen repaints where it was";
    EXPECT_EQ(s.Tip(), nullptr);
    const wxImage after = WholeScreen();
    EXPECT_TRUE(Near(screen(after, 4, static_cast<int>(body.Height / 2)),
                     screen(before, 4, static_cast<int>(body.Height / 2)), 0));
}

}  // namespace
