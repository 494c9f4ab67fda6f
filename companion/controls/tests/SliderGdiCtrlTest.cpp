// The companion's anti-aliased slider headless: range checks, rounding and
// the value text; clicks, the thumb, keys and the codes the parent gets; the
// caption forms of a short slider; where the value tip opens.
#include <gtest/gtest.h>

#include <cmath>

#include "companion/controls/SliderGdiCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScreenInput.h"

using SliderGdi::CSliderGdiCtrl;
using SliderGdi::CSliderGdiCtrlT;
using SliderGdi::SlideTipWnd;

namespace {

// The id 1611 must match the data exchange, the message map and the rectangles of the fixture
// below.
const platform::DialogTemplate& SliderTemplate()
{
    static const platform::DialogTemplate t{9311,
                                            "Slider",
                                            {
                                                {1611, platform::Ctl::Slider, "Level"},
                                                {IDOK, platform::Ctl::Button, "OK"},
                                            }};
    return t;
}

// The parent of the slider under test. It records the notification codes in the order they arrive,
// and the tests compare that list as a whole.
class SliderDlg : public CDialog {
public:
    SliderDlg() : CDialog(SliderTemplate()) {}
    CSliderGdiCtrlT<double> m_Slider;
    std::vector<UINT> m_Codes;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1611, m_Slider); }
    // One handler serves all three codes, so a single list keeps their order relative to each
    // other.
    void OnCode(NMHDR* h, LRESULT*) { m_Codes.push_back(h->code); }
    DECLARE_MESSAGE_MAP()
};

// Codes without an entry here never reach m_Codes, so a new notification needs its own line before
// a test can see it.
BEGIN_MESSAGE_MAP(SliderDlg, CDialog)
ON_NOTIFY(5, 1611, &SliderDlg::OnCode)
ON_NOTIFY(8, 1611, &SliderDlg::OnCode)
ON_NOTIFY(CSliderGdiCtrl::kReleasedCapture, 1611, &SliderDlg::OnCode)
END_MESSAGE_MAP()

constexpr UINT kReleased = CSliderGdiCtrl::kReleasedCapture;

// Works on sliders without a window or a paint: which ranges are refused, how a position is
// rounded and clamped, and how the value's text is formed.
TEST(SliderValues, RefusedRangesRoundingClampingAndValueTexts)
{
    struct Range {
        const char* what;
        double lo, hi;
        int decimals;
        double value;
    };
    // Each row breaks one rule: no width, reversed limits, a width of 0.04 below the 0.1 step of
    // one decimal, a value past the maximum, and more decimals than the type has digits for.
    for (const Range& r :
         {Range{"0 to 0", 0, 0, 1, 0}, Range{"5 to 1", 5, 1, 1, 3},
          Range{"0.04 wide at 1 decimal", 0, 0.04, 1, 0}, Range{"value outside", 0, 10, 1, 11},
          Range{"14 decimals under 100", 0, 100, 14, 0}}) {
        SCOPED_TRACE(r.what);
        CSliderGdiCtrlT<double> s;
        // A good range first, so that a refused one has something to leave untouched.
        ASSERT_TRUE(s.SetRange(-3, 3, 2, 1));
        EXPECT_FALSE(s.SetRange(r.lo, r.hi, r.decimals, r.value));
        EXPECT_EQ(s.GetMin(), -3.0) << "nothing changed";
        EXPECT_EQ(s.GetMax(), 3.0);
        EXPECT_EQ(s.GetPos(), 1.0);
        EXPECT_EQ(s.ValueText(), CString("1.00"));
    }
    CSliderGdiCtrlT<double> s;
    EXPECT_TRUE(s.SetRange(0, 100, 12, 0)) << "12 decimals are left under 100";

    struct Pos {
        double set;
        bool unclamped;
        double want;
    };
    // SetPos returns FALSE only for a value that had to be clamped: 12 becomes 10. Rounding alone
    // still returns TRUE, as with 2.346 to 2.35 and 0.00009 to 0.
    ASSERT_TRUE(s.SetRange(-10, 10, 2, 0));
    for (const Pos& p : {Pos{12, false, 10}, Pos{2.346, true, 2.35}, Pos{-2.346, true, -2.35},
                         Pos{0.00009, true, 0}}) {
        SCOPED_TRACE(p.set);
        EXPECT_EQ(s.SetPos(p.set) != FALSE, p.unclamped);
        EXPECT_DOUBLE_EQ(s.GetPos(), p.want);
    }
    // With the minimum at 1, a value that becomes 0 lies outside the range, so clamping must come
    // after the tiny value is dropped.
    ASSERT_TRUE(s.SetRange(1, 10, 2, 5));
    EXPECT_FALSE(s.SetPos(0.00001)) << "the tiny value is 0, then clamped";
    EXPECT_EQ(s.GetPos(), 1.0);

    // The text is padded to the decimals of the range, so 12.5 shows two of them.
    ASSERT_TRUE(s.SetRange(0, 100, 2, 12.5));
    EXPECT_EQ(s.ValueText(), CString("12.50"));
    ASSERT_TRUE(s.SetRange(0, 2e8, 1, 123456789.0));
    EXPECT_EQ(s.ValueText(), CString("123456789.0")) << "fixed (11) beats scientific (16)";
}

// A 300 x 30 slider at (100, 400) of a dialog whose client area is (90, 380)-(500, 460).
class SliderTest : public ::testing::Test {
protected:
    // The scripted input goes in before the dialog is created. The rectangles are in screen
    // coordinates, keyed by dialog and control id, with id 0 for the dialog's client area.
    void SetUp() override
    {
        // The previous input is kept, because TearDown has to put it back.
        m_old = platform::SetScreenInput(&m_input);
        ASSERT_TRUE(m_dlg.Create(SliderTemplate()));
        m_input.rects[{&m_dlg, 1611}] = CRect(100, 400, 400, 430);
        m_input.rects[{&m_dlg, 0}] = CRect(90, 380, 500, 460);
        ASSERT_TRUE(m_dlg.m_Slider.SetRange(0, 99, 1, 50));
        // The first paint does the layout; until then the track, thumb and groove rectangles the
        // tests read are not laid out.
        Paint();
    }
    // The dialog goes first, while the scripted input is still installed; only then does the
    // previous input return.
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        platform::SetScreenInput(m_old);
    }
    // Draws into a recording Graphics and returns its operations. A different width takes effect
    // only when a layout is pending, so a caller that changes the width has to request one first.
    std::vector<platform::GraphicsOp> Paint(int width = 300)
    {
        platform::Graphics g;
        m_dlg.m_Slider.Draw(g, CRect(0, 0, width, 30));
        return g.m_ops;
    }
    // Mouse messages take x and y in the slider's client coordinates. Key messages leave both at 0
    // and pass the key in w.
    void Send(UINT msg, int x = 0, int y = 0, WPARAM w = 0)
    {
        m_dlg.m_Slider.SendMessage(msg, w, MAKELPARAM(x, y));
    }
    // Puts the pointer over the slider: screen (250, 415) is the slider's corner (100, 400) plus
    // the client point (150, 15). The recorded codes are cleared last, so a test sees only what
    // its own gesture sends.
    void Hover()
    {
        m_input.cursor = CPoint(250, 415);
        Send(WM_MOUSEMOVE, 150, 15);
        m_dlg.m_Codes.clear();
    }

    platform::ScriptedScreenInput m_input;
    platform::ScreenInput* m_old = nullptr;
    SliderDlg m_dlg;
};

// A press beside the track jumps to that end of the range, and one in the groove takes the value
// under the pointer. A press on the thumb changes nothing, so code 5 is missing there and only the
// end of the gesture is reported.
TEST_F(SliderTest, ClicksBesideTheTrackOnTheThumbAndInTheGroove)
{
    CSliderGdiCtrl& s = m_dlg.m_Slider;
    const platform::RectF track = s.TrackRect();
    // The point pressed, the value expected from it, and the codes of the whole press and release.
    struct Click {
        const char* what;
        int x;
        double want;
        std::vector<UINT> codes;
    };
    // The thumb's centre for the value 50. It holds for every row because the loop returns to 50
    // before each press.
    const int thumb = static_cast<int>(s.ThumbRect().X + s.ThumbRect().Width / 2);
    // A press in the groove holds the mouse; the release lets it go.
    const Click clicks[] = {
        {"right of the track", static_cast<int>(track.GetRight()) + 2, 99, {5, 8, kReleased}},
        {"left of the track", static_cast<int>(s.GrooveRect().X) + 1, 0, {5, 8, kReleased}},
        {"on the thumb", thumb, 50, {8, kReleased}},
        {"in the groove", static_cast<int>(track.X + track.Width / 4), 24.8, {5, 8, kReleased}},
    };
    // A quarter of the way along the track is 99 / 4 = 24.75, which one decimal rounds to 24.8.
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.what);
        // Position, paint, then hover: the thumb must be laid out for 50 before the press, and the
        // hover clears the codes so far.
        ASSERT_TRUE(s.SetPos(50));
        Paint();
        Hover();
        Send(WM_LBUTTONDOWN, c.x, 15);
        // Checked before the release, since the press alone already sets the value.
        EXPECT_NEAR(s.GetPos(), c.want, 0.11);
        Send(WM_LBUTTONUP, c.x, 15);
        EXPECT_EQ(m_dlg.m_Codes, c.codes);
    }
    // The thumb press brought the pointer to the thumb's centre.
    EXPECT_EQ(m_input.warps.front().x, 100 + thumb);
}

// A dialog lays its controls out under the pointer: a leave or a move away
// may reach a slider between a new range and its first paint.
TEST_F(SliderTest, APointerPassingBeforeTheFirstPaintStillGetsALayout)
{
    CSliderGdiCtrl& s = m_dlg.m_Slider;
    struct Pass {
        const char* what;
        UINT message;
        int x;
    };
    for (const Pass& p : {Pass{"leave", WM_MOUSELEAVE, 0}, Pass{"move away", WM_MOUSEMOVE, 400},
                          Pass{"button up away", WM_LBUTTONUP, 400}}) {
        SCOPED_TRACE(p.what);
        // The new range makes a layout pending, and its value 10 is also its maximum, so the thumb
        // belongs at the track's right end.
        ASSERT_TRUE(s.SetRange(1, 10, 0, 10));
        Send(p.message, p.x, 15);
        // The message has overwritten the pending state, so the paint below cannot tell from the
        // state alone that a layout is due.
        ASSERT_EQ(s.State(), CSliderGdiCtrl::kNormal);
        Paint(200);
        // The bounds are one pixel narrower than the client, so 200 gives 199. The layout from
        // SetUp was made for 300.
        EXPECT_EQ(s.BoundsRect().Width, 199.0f) << "laid out for the new size";
        EXPECT_FLOAT_EQ(s.ThumbRect().X + s.ThumbRect().Width / 2, s.TrackRect().GetRight())
            << "the thumb of the new range's maximum at the track's end";
    }
}

// The press lands on the thumb and sends nothing, each of the two moves sends code 5, and the
// release sends code 8 followed by the released capture.
TEST_F(SliderTest, ADragEndsWithTheReleaseButALostFocusSendsNeither)
{
    CSliderGdiCtrl& s = m_dlg.m_Slider;
    const int y = 15, from = static_cast<int>(s.ThumbRect().X + s.ThumbRect().Width / 2);
    Hover();
    Send(WM_LBUTTONDOWN, from, y);
    Send(WM_MOUSEMOVE, from + 30, y);
    Send(WM_MOUSEMOVE, from + 60, y);
    Send(WM_LBUTTONUP, from + 60, y);
    EXPECT_EQ(m_dlg.m_Codes, (std::vector<UINT>{5, 5, 8, kReleased}));
    EXPECT_GT(s.GetPos(), 50.0);

    // The focus going elsewhere mid-drag takes the mouse without either code.
    Paint();
    // The drag above moved the thumb, so its centre is read again after a paint.
    const int at = static_cast<int>(s.ThumbRect().X + s.ThumbRect().Width / 2);
    Hover();
    Send(WM_LBUTTONDOWN, at, y);
    s.SendMessage(WM_KILLFOCUS, 0, 0);
    // The button comes up after the focus has gone; the gesture is over by then, so this must not
    // send anything either.
    Send(WM_LBUTTONUP, at, y);
    EXPECT_TRUE(m_dlg.m_Codes.empty());
}

// One decimal makes a step of 0.1, so Page Up lowers 50 by ten steps to 49. The key press sends
// code 5 and its release code 8; no capture code follows, because the mouse was not held.
TEST_F(SliderTest, PageUpStepsTenDownAndArrowsUpDownAreNotTheSliders)
{
    CSliderGdiCtrl& s = m_dlg.m_Slider;
    Send(WM_KEYDOWN, 0, 0, VK_PRIOR);
    EXPECT_DOUBLE_EQ(s.GetPos(), 49.0);
    Send(WM_KEYUP, 0, 0, VK_PRIOR);
    EXPECT_EQ(m_dlg.m_Codes, (std::vector<UINT>{5, 8}));
    m_dlg.m_Codes.clear();
    Send(WM_KEYDOWN, 0, 0, VK_UP);
    Send(WM_KEYDOWN, 0, 0, VK_DOWN);
    EXPECT_DOUBLE_EQ(s.GetPos(), 49.0);
    EXPECT_TRUE(m_dlg.m_Codes.empty());
}

TEST_F(SliderTest, AShortSliderPutsTheValueBesideTheCaptionOrShowsTheCaptionAlone)
{
    CSliderGdiCtrl& s = m_dlg.m_Slider;
    // Paints at a given width and returns the strings drawn, in drawing order.
    auto texts = [&](int width) {
        // Storing the same caption again only makes the layout pending, so that the new width is
        // used.
        s.StoreCaption(s.Caption());
        std::vector<CString> out;
        for (const platform::GraphicsOp& op : Paint(width))
            if (op.kind == platform::GraphicsOp::DrawString) out.push_back(op.text);
        return out;
    };
    s.StoreCaption("T");
    EXPECT_EQ(texts(300), (std::vector<CString>{"50.0", "T"})) << "a value box when it fits";
    EXPECT_EQ(texts(90), (std::vector<CString>{"T, Val = 50.0"}));
    // When the value shares the groove with the caption, its own box has no width.
    EXPECT_EQ(s.ValueBoxRect().Width, 0.0f);
    s.StoreCaption("Tr");
    EXPECT_EQ(texts(70), (std::vector<CString>{"Tr"})) << "the caption alone";
}

// Checks the tip's side and alignment against a work area of 1366 x 768. Each groove is 24 high,
// so its middle lies 12 below its top.
TEST(SliderTip, OpensBelowNearTheTopAndAlignsRightNearTheRightEdge)
{
    platform::ScriptedScreenInput input;
    input.workArea = CRect(0, 0, 1366, 768);
    platform::ScreenInput* old = platform::SetScreenInput(&input);
    struct Case {
        const char* what;
        CRect groove;
        bool above;
        bool alignedRight;
    };
    for (const Case& c : {Case{"elsewhere", CRect(100, 300, 400, 324), true, false},
                          Case{"near the top", CRect(100, 10, 400, 34), false, false},
                          Case{"near the right edge", CRect(1100, 300, 1365, 324), true, true}}) {
        SCOPED_TRACE(c.what);
        SlideTipWnd tip;
        ASSERT_TRUE(tip.CreateTip(c.groove, "Val = 99.0", 1));
        EXPECT_EQ(tip.m_bAbove, c.above);
        if (c.above) {
            EXPECT_LT(tip.m_WindowRect.top, c.groove.top);
            // Above the groove, the tip reaches one pixel past its middle: 300 + 12 + 1 = 313.
            EXPECT_EQ(tip.m_WindowRect.bottom, c.groove.top + c.groove.Height() / 2 + 1);
        } else {
            // Below, the tip starts at the groove's middle, 10 + 12 = 22, and must end beyond 34 +
            // 5 = 39.
            EXPECT_EQ(tip.m_WindowRect.top, c.groove.top + c.groove.Height() / 2);
            EXPECT_GT(tip.m_WindowRect.bottom, c.groove.bottom + 5);
        }
        if (c.alignedRight)
            EXPECT_EQ(tip.m_WindowRect.right, c.groove.right + 1);
        else
            EXPECT_EQ(tip.m_WindowRect.left, c.groove.left);
        // A tip aligned to the right of the groove ends at 1365 + 1 = 1366. The limit allows one
        // pixel past the work area.
        EXPECT_LE(tip.m_WindowRect.right, 1367);
    }
    platform::SetScreenInput(old);
}

}  // namespace
