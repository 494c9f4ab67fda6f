// The anti-aliased slider headless: its value model, its layout and states,
// the mouse and keys (with the key state and the pointer scripted), its
// notifications and its value tip.
#include <gtest/gtest.h>

#include <cmath>

#include "main/controls/SliderGdiCtrl.h"
#include "main/controls/tests/SliderDlg.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScreenInput.h"

namespace {

using platform::Ctl;
using platform::GraphicsOp;

// ---- the value model ----

TEST(SliderValues, RangesPositionsRoundingAndText)
{
    // The arguments are the lowest value, the highest value, the decimals and the position.
    CSliderGdiCtrlT<double> d;
    EXPECT_TRUE(d.SetRange(0, 1, 0, 0));
    EXPECT_TRUE(d.SetRange(0, 1, 1, 0));
    EXPECT_TRUE(d.SetRange(0, 1, 2, 0.5));
    // At two decimals 0.004 rounds to 0.00, so both limits would be 0.
    EXPECT_FALSE(d.SetRange(0, 0.004, 2, 0)) << "equal rounded limits";
    EXPECT_EQ(d.GetMax(), 1.0) << "a failed call changes nothing";
    // The limit 1000 takes four of the roughly 15 decimal digits a double holds, which leaves 11:
    // 20 decimals are refused and 11 pass.
    EXPECT_FALSE(d.SetRange(0, 1000, 20, 0)) << "11 digits left";
    EXPECT_TRUE(d.SetRange(0, 1000, 11, 0));
    EXPECT_FALSE(d.SetRange(0, 1, 2, 2)) << "value outside";
    EXPECT_FALSE(d.SetRange(0, INFINITY, 2, 0));

    // An int slider refuses decimals above zero but takes zero or a negative count; -1 rounds to
    // tens, which leaves 500 as it is.
    CSliderGdiCtrlT<int> i;
    EXPECT_FALSE(i.SetRange(0, 100, 1, 0));
    EXPECT_TRUE(i.SetRange(0, 100, 0, 0));
    EXPECT_TRUE(i.SetRange(0, 1000, -1, 500));
    EXPECT_EQ(i.ValueText(), CString("500"));

    CSliderGdiCtrlT<float> f;  // 0 .. 255, 1 decimal
    // A position past the limit is reported as a failure and still moves the slider, to the
    // nearest limit: 300 becomes 255.
    EXPECT_FALSE(f.SetPos(300));
    EXPECT_EQ(f.GetPos(), 255.0);
    // SetPos stores the rounded value, so even RawValue gives 12.3 for 12.345. A drag differs: it
    // keeps the digits beyond the shown ones.
    EXPECT_TRUE(f.SetPos(12.345));
    EXPECT_DOUBLE_EQ(f.RawValue(), 12.3);
    EXPECT_EQ(f.ValueText(), CString("12.3"));

    struct Round {
        double x;
        int d;
        double want;
    };
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. Negative decimals round to the
    // left of the point: -2 turns 1234 into 1200.
    for (const Round& r : {Round{2.5, 0, 3}, Round{-2.5, 0, -3}, Round{0.004, 2, 0},
                           Round{1234, -2, 1200}, Round{0.0001, 2, 0}, Round{-0.05, 1, -0.1}}) {
        SCOPED_TRACE(r.x);
        EXPECT_DOUBLE_EQ(CSliderGdiCtrl::Round(r.x, r.d), r.want);
    }

    struct Text {
        double x;
        int d;
        const char* want;
    };
    CSliderGdiCtrlT<double> t;
    ASSERT_TRUE(t.SetRange(-1000, 1000, 6, 0));
    EXPECT_EQ(t.ValueText(), CString("0.0e+00"));
    // With six decimals, zero and 0.000001 switch to the exponent form, while 0.001234 stays in
    // fixed notation; with five decimals zero is fixed too. Negative decimals print no fraction.
    for (const Text& c : {Text{0, 6, "0.0e+00"}, Text{0, 5, "0.00000"}, Text{12.5, 1, "12.5"},
                          Text{-7.25, 2, "-7.25"}, Text{0.001234, 6, "0.001234"},
                          Text{0.000001, 6, "1.0e-06"}, Text{150, -1, "150"}}) {
        SCOPED_TRACE(c.want);
        // MakeValueText formats the number it is given with the slider's current decimals, so
        // these are set first; the slider's own position plays no part.
        ASSERT_TRUE(t.SetDecimals(c.d));
        EXPECT_EQ(t.MakeValueText(c.x), CString(c.want));
    }
}

TEST(SliderValues, LimitsKeepTheDecimalsAndClampOnlyWhenAsked)
{
    CSliderGdiCtrlT<double> s;
    ASSERT_TRUE(s.SetRange(0, 100, 1, 80));
    // The position 80 lies above the new maximum of 50. Without the third argument the call fails,
    // and with TRUE the position is pulled down to 50.
    EXPECT_FALSE(s.SetLimits(0, 50)) << "the value would leave them";
    EXPECT_TRUE(s.SetLimits(0, 50, TRUE));
    EXPECT_EQ(s.GetPos(), 50.0);
    EXPECT_EQ(s.GetDecimals(), 1);
    // At one decimal 10.04 becomes 10.0, the same as the lower limit. Clamping the value cannot
    // help with an empty range.
    EXPECT_FALSE(s.SetLimits(10, 10.04, TRUE)) << "equal once rounded";
    EXPECT_FALSE(s.SetDecimals(20));
    EXPECT_TRUE(s.SetDecimals(3));
}

// ---- behaviour in a dialog ----

using slidertest::SliderDlg;
using slidertest::SliderTemplate;

// A 300 x 30 slider at (100, 400) of a dialog whose client area is (90, 380)-(500, 460).
class SliderTest : public ::testing::Test {
protected:
    // The scripted input goes in before the dialog exists, and the rectangles follow because they
    // are keyed by the dialog's address. Id 0 stands for the dialog's own client area. The closing
    // paint lays the slider out, so a test can read its rectangles at once.
    void SetUp() override
    {
        m_old = platform::SetScreenInput(&m_input);
        ASSERT_TRUE(m_dlg.Create(SliderTemplate()));
        m_input.rects[{&m_dlg, 2401}] = CRect(100, 400, 400, 430);
        m_input.rects[{&m_dlg, 0}] = CRect(90, 380, 500, 460);
        Paint();
    }
    // The dialog is destroyed while the scripted input is still installed. The earlier input must
    // then come back, because m_input ends with the fixture and the global setting would point at
    // a dead object.
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        platform::SetScreenInput(m_old);
    }
    std::vector<GraphicsOp> Paint()
    {
        // The Graphics object records its drawing operations in m_ops, so a test can check them
        // without a screen. The rectangle has the size of the scripted one, 300 x 30, moved to the
        // origin.
        platform::Graphics g;
        m_dlg.m_Slider.Draw(g, CRect(0, 0, 300, 30));
        return g.m_ops;
    }
    LRESULT Send(UINT msg, int x = 0, int y = 0, WPARAM w = 0)
    {
        return m_dlg.m_Slider.SendMessage(msg, w, MAKELPARAM(x, y));
    }
    // Into the hot state, as the pointer entering it does.
    void Hover(int x = 150, int y = 15)
    {
        // The pointer is kept in screen coordinates and the message carries client ones, 100 and
        // 400 less. Both are set so that they agree whichever the slider consults.
        m_input.cursor = CPoint(100 + x, 400 + y);
        Send(WM_MOUSEMOVE, x, y);
    }

    // Declared before m_dlg and so destroyed after it, which keeps the input alive for as long as
    // the dialog.
    platform::ScriptedScreenInput m_input;
    platform::ScreenInput* m_old = nullptr;
    SliderDlg m_dlg;
};

TEST_F(SliderTest, LayoutPutsTheValueInABoxWhenItFits)
{
    const CSliderGdiCtrl& s = m_dlg.m_Slider;
    // Headless fonts: characters half the size wide; "255.0" is 5 characters.
    const float size = s.FontSize();
    // This comes to 37.5 x 0.3 = 11.25. Five characters of half that size take 28.125, which fits
    // the box of 39.5.
    EXPECT_FLOAT_EQ(size, (29 * 1.5f - 6) * 0.3f);
    EXPECT_FLOAT_EQ(s.ControlRect().Width, 299);
    // Box width w2 = 1.5 x 29 = 43.5 (below w1 = 0.3 x 295).
    EXPECT_FLOAT_EQ(s.ValueBoxRect().Width, 43.5f - 4);
    EXPECT_FLOAT_EQ(s.BarRect().Width, 299 - 43.5f - 2);
    // The bar is 253.5 wide and a fifth of it is 50.7, so the cap of 23 applies here.
    EXPECT_FLOAT_EQ(s.ThumbRect().Width, std::min(s.BarRect().Width * 0.2f, 23.0f));
    // The channel starts half a thumb, 11.5, inside the bar, so a thumb centred on the minimum
    // still lies wholly on the bar.
    EXPECT_FLOAT_EQ(s.ChannelRect().X, s.BarRect().X + s.ThumbRect().Width / 2);

    // A range whose values cannot fit: no box, the bar takes the width.
    ASSERT_TRUE(m_dlg.m_Slider.SetRange(-1e9, 1e9, 3, 0));
    // The new range changes the layout, and painting again brings the rectangles up to date before
    // they are read.
    Paint();
    EXPECT_EQ(s.ValueBoxRect().Width, 0.0f);
    EXPECT_FLOAT_EQ(s.BarRect().Width, 295);
}

TEST_F(SliderTest, DrawsTheGradientTheBarTheThumbAndTheValue)
{
    m_dlg.m_Slider.SetCaption("Level");
    const auto ops = Paint();
    ASSERT_GE(ops.size(), 7u);
    EXPECT_EQ(ops[0].brush.kind, platform::Brush::LinearGradient);
    EXPECT_EQ(ops[0].brush.colour1, CSliderGdiCtrl::kBarColour);
    EXPECT_EQ(ops[0].brush.colour2, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(ops[0].brush.focus, 0.35f);
    std::vector<CString> texts;
    const GraphicsOp* thumb = nullptr;
    for (const GraphicsOp& op : ops) {
        if (op.kind == GraphicsOp::DrawString) texts.push_back(op.text);
        if (op.kind == GraphicsOp::FillPath && op.brush.kind == platform::Brush::PathGradient)
            thumb = &op;
    }
    // The order counts: the value is drawn before the caption.
    EXPECT_EQ(texts, (std::vector<CString>{"0.0", "Level"}));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->brush.centre, 0x9BFFFFFFu);
    EXPECT_EQ(thumb->brush.surround.size(), 4u);
    // Hot: a green centre.
    Hover();
    for (const GraphicsOp& op : Paint()) {
        if (op.brush.kind == platform::Brush::PathGradient) {
            // Only the colour part changes from white to green; the leading 9B is the same as in
            // the normal state.
            EXPECT_EQ(op.brush.centre, 0x9B00FF00u);
        }
    }
}

TEST_F(SliderTest, ClicksDragsAndReleasesSetTheValueAndNotify)
{
    CSliderGdiCtrl& s = m_dlg.m_Slider;
    ASSERT_TRUE(s.SetPos(100));
    Paint();
    // Not hot: a press is not taken.
    Send(WM_LBUTTONDOWN, 200, 15);
    EXPECT_EQ(s.GetPos(), 100.0);
    Hover();
    EXPECT_EQ(s.State(), CSliderGdiCtrl::kHot);
    // Setting the position, the refused press and the hover together leave a single 5.
    EXPECT_EQ(m_dlg.m_Codes, (std::vector<UINT>{5}));
    m_dlg.m_Codes.clear();

    // Left of the channel: the minimum.
    Send(WM_LBUTTONDOWN, static_cast<int>(s.BarRect().X) + 1, 15);
    EXPECT_EQ(s.GetPos(), 0.0);
    EXPECT_EQ(s.State(), CSliderGdiCtrl::kActive);
    ASSERT_NE(platform::CursorClip(), nullptr) << "held to the bar";
    // Dragged: more digits kept than shown, GetPos rounds.
    Send(WM_MOUSEMOVE, 100, 15);
    // A pixel rarely falls on a whole tenth, so the dragged value has digits that GetPos drops at
    // one decimal.
    EXPECT_NE(s.RawValue(), s.GetPos());
    EXPECT_DOUBLE_EQ(s.GetPos(), CSliderGdiCtrl::Round(s.RawValue(), 1));
    Send(WM_LBUTTONUP, 100, 15);
    EXPECT_EQ(platform::CursorClip(), nullptr);
    EXPECT_EQ(s.State(), CSliderGdiCtrl::kHot);
    // The press changed the value to 0 and the move changed it again, a 5 for each; the release
    // adds the 4.
    EXPECT_EQ(m_dlg.m_Codes, (std::vector<UINT>{5, 5, 4}));

    // A press on the thumb moves the pointer to its centre and keeps the value.
    m_dlg.m_Codes.clear();
    const double before = s.RawValue();
    const float tx = s.ThumbRect().X + s.ThumbRect().Width / 2;
    Send(WM_LBUTTONDOWN, static_cast<int>(tx), 15);
    EXPECT_EQ(s.RawValue(), before);
    ASSERT_FALSE(m_input.warps.empty());
    // Warps are in screen coordinates, hence the slider's left edge of 100 is added.
    EXPECT_EQ(m_input.warps.back().x, 100 + static_cast<int>(tx));
    EXPECT_TRUE(m_dlg.m_Codes.empty());
    Send(WM_LBUTTONUP, 400, 15);  // outside the bar
    // The point 400 lies beyond the slider's width of 300, so the release ends in the normal
    // state, unlike the earlier release at 100, which went back to hot.
    EXPECT_EQ(s.State(), CSliderGdiCtrl::kNormal);
}

TEST_F(SliderTest, HeldNavigationKeysBlockTheMouse)
{
    CSliderGdiCtrl& s = m_dlg.m_Slider;
    Hover();
    for (UINT vk : {VK_RIGHT, VK_LEFT}) {
        SCOPED_TRACE(vk);
        // The slider is already hot and a press at 200 would raise the value, so the held key
        // alone accounts for the press being ignored.
        m_input.keys = {vk};
        Send(WM_LBUTTONDOWN, 200, 15);
        EXPECT_EQ(s.GetPos(), 0.0);
        EXPECT_EQ(s.State(), CSliderGdiCtrl::kHot);
    }
}

TEST_F(SliderTest, KeysStepByTheUnitAndTenUnitsWithinTheLimits)
{
    CSliderGdiCtrl& s = m_dlg.m_Slider;
    ASSERT_TRUE(s.SetRange(0, 255, 0, 250));
    Paint();
    struct Key {
        double from;
        UINT vk;
        double want;
    };
    // With no decimals the unit is 1 and a page is 10. From 250 a page forward would reach 260 and
    // stops at 255; from 7 a page back would reach -3 and stops at 0. VK_RIGHT at 255 changes
    // nothing, yet it must still notify.
    for (const Key& k : {Key{250, VK_NEXT, 255}, Key{5, VK_PRIOR, 0}, Key{7, VK_PRIOR, 0},
                         Key{100, VK_NEXT, 110}, Key{100, VK_LEFT, 99}, Key{255, VK_RIGHT, 255},
                         Key{100, VK_HOME, 0}, Key{100, VK_END, 255}}) {
        SCOPED_TRACE(testing::Message() << k.from << " key " << k.vk);
        ASSERT_TRUE(s.SetPos(k.from));
        // SetPos comes before the codes are cleared, so the list below holds only what the key
        // itself sends.
        m_dlg.m_Codes.clear();
        Send(WM_KEYDOWN, 0, 0, k.vk);
        EXPECT_EQ(s.GetPos(), k.want);
        EXPECT_EQ(s.State(), CSliderGdiCtrl::kActive);
        // The pointer follows the thumb.
        EXPECT_EQ(
            m_input.warps.back().x,
            100 + static_cast<int>(s.ChannelRect().X + s.ChannelRect().Width * (k.want / 255)));
        Send(WM_KEYUP, 0, 0, k.vk);
        // Key down sends 5 and key up sends 4, even where the value stayed at its limit.
        EXPECT_EQ(m_dlg.m_Codes, (std::vector<UINT>{5, 4}));
        EXPECT_EQ(s.State(), CSliderGdiCtrl::kHot);
    }
    m_dlg.m_Codes.clear();
    Send(WM_KEYDOWN, 0, 0, VK_UP);
    EXPECT_TRUE(m_dlg.m_Codes.empty()) << "Up and Down are not the slider's";
}

TEST_F(SliderTest, TipComesWithARightClickAndGoesWithTheNextLeavingOrTheThumbLeaving)
{
    CSliderGdiCtrl& s = m_dlg.m_Slider;
    s.SetCaption("Level");
    Paint();
    // No hover comes first: a right click needs no hot state, unlike a left press.
    Send(WM_RBUTTONDOWN, 50, 15);
    ASSERT_NE(s.Tip(), nullptr);
    EXPECT_EQ(s.Tip()->m_Caption, CString("Level"));
    EXPECT_EQ(s.Tip()->m_Value, CString("0.0"));
    EXPECT_TRUE(s.Tip()->IsWindow());
    Send(WM_RBUTTONDOWN, 50, 15);
    EXPECT_EQ(s.Tip(), nullptr);

    Send(WM_RBUTTONDOWN, 50, 15);
    ASSERT_NE(s.Tip(), nullptr);
    Send(WM_MOUSELEAVE);
    EXPECT_EQ(s.Tip(), nullptr);

    // The parent scrolled the thumb out of its client area.
    Send(WM_RBUTTONDOWN, 50, 15);
    ASSERT_NE(s.Tip(), nullptr);
    // The client area now starts at x = 200 while the slider starts at 100, so the thumb for 10 of
    // 255 lies to the left of it. SetPos with TRUE is what makes the slider notice.
    m_input.rects[{&m_dlg, 0}] = CRect(200, 380, 500, 460);
    s.SetPos(10, TRUE);
    EXPECT_EQ(s.Tip(), nullptr);
    // ... and no tip is made for a thumb outside it.
    Send(WM_RBUTTONDOWN, 50, 15);
    EXPECT_EQ(s.Tip(), nullptr);
}

// ---- the tip's layout ----

TEST(TipLayout, AboveOrBelowTheBarRightAlignedAtTheEdgeAndWidenedToOneLine)
{
    platform::ScriptedScreenInput input;
    platform::ScreenInput* old = platform::SetScreenInput(&input);
    // 8 points at 96 dpi are 10.67 pixels, and 1.2 times that gives 12.8.
    const float fh = 8 * 96.0f / 72 * 1.2f;  // the headless line height
    struct Case {
        const char* what;
        CRect anchor;
        const char* text;
        int lines;
        bool below;
        int wantLeft, wantRight;  // window; the balloon is W = bar + 1 wide
        int wantTop, wantBottom;
    };
    // One line needs 1.5 x 12.8 + 0.5 = 19.7, rounded up to 20.
    const int H = static_cast<int>(std::ceil(1.5f * fh + 0.5f));
    // The first window starts at 300 - 20 - 5 = 275. For the bar at 10 that would be -15, off the
    // screen, so the balloon goes below. In the last case left alignment would end at 1100 + 266 +
    // 2 = 1368, past 1366. A -1 means the edge is not checked.
    const Case cases[] = {
        {"elsewhere: above, down to the bar's middle", CRect(100, 300, 400, 324), "Val = 1.0", 1,
         true, 100, 100 + 301 + 2, 300 - H - 5, 312 + 1},
        {"near the top: below, pointing up", CRect(100, 10, 400, 34), "Val = 1.0", 1, false, 100,
         403, 22, 34 + H + 5 + 1},
        {"near the right edge: right-aligned", CRect(1100, 300, 1365, 324), "Val = 1.0", 1, true,
         1365 - 266 - 1, 1366, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTipWnd tip;
        ASSERT_TRUE(tip.CreateTip(c.anchor, c.text, c.lines));
        EXPECT_EQ(tip.m_bPointerBelow, c.below);
        if (c.wantLeft >= 0) {
            EXPECT_EQ(tip.m_WindowRect.left, c.wantLeft);
        }
        EXPECT_EQ(tip.m_WindowRect.right, c.wantRight);
        if (c.wantTop != -1) {
            EXPECT_EQ(tip.m_WindowRect.top, c.wantTop);
        }
        if (c.wantBottom != -1) {
            EXPECT_EQ(tip.m_WindowRect.bottom, c.wantBottom);
        }
        tip.SetValue("1.0", 30, true);
        // The tip of the pointer touches the window edge that faces the bar, and the text body
        // takes the opposite edge.
        EXPECT_FLOAT_EQ(tip.m_Apex.Y, c.below ? tip.m_ClientRect.GetBottom() : 0.0f);
        if (c.below)
            EXPECT_FLOAT_EQ(tip.m_TextRect.Y, 0);
        else
            EXPECT_FLOAT_EQ(tip.m_TextRect.GetBottom(), tip.m_ClientRect.GetBottom());
    }

    // A caption longer than the bar: wider in steps of one font height.
    CTipWnd wide;
    const CString caption = "A caption much longer than the bar it belongs to";
    const platform::SizeF size = wide.MeasureText(60, caption, 2, 1366);
    const float natural = caption.GetLength() * (8 * 96.0f / 72) * 0.5f;
    // The 48 characters need 256. Sixteen steps of 12.8 from 60 give 264.8, the first width that
    // holds them, hence the bound of one step above the natural width.
    EXPECT_GE(size.Width, natural);
    EXPECT_LT(size.Width, natural + fh);
    EXPECT_NEAR(std::fmod(size.Width - 60, fh), 0, 1e-3);
    // Two lines were allowed, but the widened text needs one, and the height is that of one.
    EXPECT_FLOAT_EQ(size.Height, 1.5f * fh);

    // A line break never fills one line: it stops at the work area's width.
    const platform::SizeF broken = wide.MeasureText(60, "Level\nVal = 3.0", 2, 1366);
    EXPECT_FLOAT_EQ(broken.Width, 1366);
    EXPECT_FLOAT_EQ(broken.Height, 2 * 1.1f * 2 * fh);
    platform::SetScreenInput(old);
}

}  // namespace
