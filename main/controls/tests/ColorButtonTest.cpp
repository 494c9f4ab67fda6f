// The colour button's drawing, as the operations it records.
#include <gtest/gtest.h>

#include <algorithm>

#include "main/controls/ColorButton.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UserInput.h"

namespace {

using platform::Ctl;
using platform::DrawOp;

// Built once on the first call and then shared by every dialog in the tests. Controls 2102 and
// 2103 carry the same caption and differ only in BS_MULTILINE, so any difference in their drawing
// comes from that style.
const platform::DialogTemplate& ButtonsTemplate()
{
    static const platform::DialogTemplate t{
        9302,
        "Buttons",
        {
            {2101, Ctl::Button, "Feed", "", 0, BS_OWNERDRAW},
            {2102, Ctl::Button, "Two\nLines", "", 0, BS_OWNERDRAW | BS_MULTILINE},
            {2103, Ctl::Button, "Two\nLines", "", 0, BS_OWNERDRAW},
            {IDOK, Ctl::Button, "OK"},
        }};
    return t;
}

// A dialog whose colour buttons are public, so tests can set their colours and paint them
// directly. Create must come first wherever a test needs a real control behind a member.
class ButtonsDlg : public CDialog {
public:
    ButtonsDlg() : CDialog(ButtonsTemplate()) {}
    // Text colour first, then face: blue on yellow here, two values that can't be confused when
    // the operations are checked.
    CColorButton m_Feed{RGB(0, 0, 255), RGB(255, 255, 0)};
    CColorButton m_Multi;
    CColorButton m_Single;
    // Raised only by the click notification of 2101; clicks on the other buttons leave it alone.
    int m_Clicks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The ids here must match those in ButtonsTemplate, since the id alone pairs a member with
        // its control.
        DDX_Control(pDX, 2101, m_Feed);
        DDX_Control(pDX, 2102, m_Multi);
        DDX_Control(pDX, 2103, m_Single);
    }
    void OnFeed() { ++m_Clicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ButtonsDlg, CDialog)
ON_BN_CLICKED(2101, &ButtonsDlg::OnFeed)
END_MESSAGE_MAP()

// Default shades: highlight white, light 227, shadow 160, dark shadow 105.
constexpr COLORREF kHighlight = RGB(255, 255, 255), kLight = RGB(227, 227, 227),
                   kShadow = RGB(160, 160, 160), kDark = RGB(105, 105, 105);

// A copy of the recorded operations, which stays usable after the device context is gone.
struct Painted {
    std::vector<DrawOp> ops;
    std::vector<DrawOp> Of(DrawOp::Kind k) const
    {
        std::vector<DrawOp> r;
        // Keeps the recorded order, so element 0 is the operation drawn first and later ones lie
        // over it.
        std::copy_if(ops.begin(), ops.end(), std::back_inserter(r),
                     [k](const DrawOp& o) { return o.kind == k; });
        return r;
    }
    // The line's colour that starts at (x, y) and runs to (x2, y2).
    COLORREF LineColour(int x, int y, int x2, int y2) const
    {
        // A line is stored as start and end points in a rectangle, so the caller must give them in
        // the drawn direction. The end is one past the last pixel: the top edge of an 80 wide
        // button runs from 0 to 80. If two lines match, the first wins.
        for (const DrawOp& o : ops)
            if (o.kind == DrawOp::Line && o.rect == CRect(x, y, x2, y2)) return o.colour;
        // RGB leaves the top byte zero, so this value equals no expected colour and a missing line
        // fails the comparison.
        return 0xFFFFFFFF;
    }
};

// Paints into a fresh context each time, so operations never pile up between calls. The text
// height is fixed at 14 and the area at 80 by 30, and the expected coordinates in the tests depend
// on both.
Painted Paint(CColorButton& b)
{
    CDC dc;
    dc.m_textHeight = 14;
    b.PaintClient(dc, CRect(0, 0, 80, 30));
    return {dc.m_ops};
}

TEST(ColorButton, EnabledButtonIsRaisedWithItsCaptionUpAndLeft)
{
    ButtonsDlg dlg;
    ASSERT_TRUE(dlg.Create(ButtonsTemplate()));
    const Painted p = Paint(dlg.m_Feed);
    ASSERT_FALSE(p.ops.empty());
    // The face has to be first, because a later fill would cover the edges and the caption.
    EXPECT_EQ(p.ops[0].kind, DrawOp::FillRect);
    EXPECT_EQ(p.ops[0].rect, CRect(0, 0, 80, 30));
    EXPECT_EQ(p.ops[0].colour, RGB(255, 255, 0));
    EXPECT_EQ(p.Of(DrawOp::Line).size(), 8u);  // outer and inner edges
    EXPECT_EQ(p.LineColour(0, 0, 80, 0), kHighlight);
    EXPECT_EQ(p.LineColour(0, 29, 80, 29), kDark);
    EXPECT_EQ(p.LineColour(1, 1, 79, 1), kLight);
    // The inner ring spans 1 to 79 across, so its right edge sits in column 78.
    EXPECT_EQ(p.LineColour(78, 1, 78, 29), kShadow);
    const auto texts = p.Of(DrawOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, CString("Feed"));
    EXPECT_EQ(texts[0].colour, RGB(0, 0, 255));
    EXPECT_FALSE(texts[0].opaque);
    // Centred: (30 - 14) / 2 - 1 below the raised top at -1.
    EXPECT_EQ(texts[0].rect, CRect(2, 6, 76, 20));
    EXPECT_EQ(texts[0].format, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_TRUE(p.Of(DrawOp::FocusRect).empty());
}

TEST(ColorButton, DisabledFocusedAndPressedStates)
{
    ButtonsDlg dlg;
    ASSERT_TRUE(dlg.Create(ButtonsTemplate()));
    dlg.m_Feed.SetColors(RGB(0, 0, 255), RGB(255, 255, 0), RGB(200, 200, 200));

    // Disabled: the disabled face, an embossed caption whatever the text colour.
    dlg.m_Feed.EnableWindow(FALSE);
    Painted p = Paint(dlg.m_Feed);
    EXPECT_EQ(p.ops[0].colour, RGB(200, 200, 200));
    auto texts = p.Of(DrawOp::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].colour, RGB(255, 255, 255));
    EXPECT_EQ(texts[1].colour, RGB(128, 128, 128));
    // The white copy is drawn first, one pixel right and down, and the grey one goes over it,
    // which gives the embossed look.
    EXPECT_EQ(texts[0].rect.left - texts[1].rect.left, 1);
    EXPECT_EQ(texts[0].rect.top - texts[1].rect.top, 1);
    dlg.m_Feed.EnableWindow(TRUE);

    // Focused: black outline, the raised frame inside it, the focus rectangle 4 in.
    dlg.UserFocus(2101);
    p = Paint(dlg.m_Feed);
    // Four lines of outline plus the eight of the raised frame, which moves in by one pixel.
    EXPECT_EQ(p.Of(DrawOp::Line).size(), 12u);
    EXPECT_EQ(p.LineColour(0, 0, 80, 0), RGB(0, 0, 0));
    EXPECT_EQ(p.LineColour(79, 0, 79, 30), RGB(0, 0, 0));
    EXPECT_EQ(p.LineColour(1, 1, 79, 1), kHighlight);
    EXPECT_EQ(p.LineColour(2, 2, 78, 2), kLight);
    auto focus = p.Of(DrawOp::FocusRect);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].rect, CRect(4, 4, 76, 26));

    // Pressed (held by the mouse): a sunken two-colour outline, the caption one pixel down.
    platform::UserMessage(dlg, 2101, WM_SIZE, 0, MAKELPARAM(80, 30));
    platform::UserMessage(dlg, 2101, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    p = Paint(dlg.m_Feed);
    EXPECT_EQ(p.Of(DrawOp::Line).size(), 8u);
    EXPECT_EQ(p.LineColour(0, 0, 80, 0), kDark);
    EXPECT_EQ(p.LineColour(79, 0, 79, 30), kDark);
    EXPECT_EQ(p.LineColour(1, 1, 79, 1), kShadow);
    EXPECT_EQ(p.LineColour(1, 28, 79, 28), kShadow);
    texts = p.Of(DrawOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The raised rectangle (2, 6, 76, 20) moved by one both across and down.
    EXPECT_EQ(texts[0].rect, CRect(3, 7, 77, 21));
    // Pressing alone doesn't notify; the count moves on release.
    EXPECT_EQ(dlg.m_Clicks, 0);
    platform::UserMessage(dlg, 2101, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(dlg.m_Clicks, 1);
    EXPECT_FALSE(dlg.m_Feed.IsPressed());
}

TEST(ColorButton, MouseAndKeysClickOnlyWhenReleasedOverIt)
{
    ButtonsDlg dlg;
    ASSERT_TRUE(dlg.Create(ButtonsTemplate()));
    platform::UserMessage(dlg, 2101, WM_SIZE, 0, MAKELPARAM(80, 30));
    platform::UserMessage(dlg, 2101, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(platform::HasCapture(&dlg, 2101));
    // At x = 120 the pointer is beyond the 80 wide button, yet the button still gets the move
    // because it holds the capture.
    platform::UserMessage(dlg, 2101, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 10));
    EXPECT_FALSE(dlg.m_Feed.IsPressed());  // dragged off: drawn raised
    platform::UserMessage(dlg, 2101, WM_LBUTTONUP, 0, MAKELPARAM(120, 10));
    EXPECT_EQ(dlg.m_Clicks, 0);
    EXPECT_FALSE(platform::HasCapture(&dlg, 2101));
    platform::UserKey(dlg, 2101, VK_SPACE);  // Space pressed and released
    EXPECT_EQ(dlg.m_Clicks, 1);
    platform::UserKey(dlg, 2101, VK_RETURN);
    EXPECT_EQ(dlg.m_Clicks, 2);
    dlg.UserClick(2101);  // a program's or a test's click
    EXPECT_EQ(dlg.m_Clicks, 3);
}

TEST(ColorButton, TwoLineCaptionOnlyWithMultiline)
{
    ButtonsDlg dlg;
    ASSERT_TRUE(dlg.Create(ButtonsTemplate()));
    Painted p = Paint(dlg.m_Multi);
    auto texts = p.Of(DrawOp::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, CString("Two"));
    EXPECT_EQ(texts[1].text, CString("Lines"));
    // Two lines of 14 centred in 30: -1 + (30 - 28) / 2 - 1 from the raised top.
    EXPECT_EQ(texts[0].rect, CRect(2, -1, 76, 13));
    // Starts at 13, exactly where the first line's rectangle ends.
    EXPECT_EQ(texts[1].rect, CRect(2, 13, 76, 27));
    EXPECT_EQ(texts[0].format, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    p = Paint(dlg.m_Single);
    texts = p.Of(DrawOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    // Without BS_MULTILINE the line break stays in the text and the caption goes out as one
    // operation.
    EXPECT_EQ(texts[0].text, CString("Two\nLines"));
}

TEST(ColorButton, CaptionAlignmentStyles)
{
    // A horizontal style replaces the whole default format, while BS_TOP or BS_BOTTOM alone keeps
    // it and moves only the rectangle.
    struct Case {
        DWORD style;
        UINT format;
        int top;  // of the raised caption rectangle's line, button 30 high, text 14
    } cases[] = {
        {BS_CENTER, DT_CENTER, 6},
        {BS_LEFT, DT_LEFT, 6},
        {BS_RIGHT, DT_RIGHT, 6},
        {BS_TOP, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 1},
        {BS_BOTTOM, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 13},
        {BS_VCENTER | BS_LEFT, DT_LEFT, 6},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, because ModifyStyle only adds bits here. BS_CENTER is
        // BS_LEFT and BS_RIGHT together, so styles left from an earlier case would change the
        // next.
        ButtonsDlg dlg;
        ASSERT_TRUE(dlg.Create(ButtonsTemplate()));
        dlg.m_Feed.ModifyStyle(0, c.style);
        const auto texts = Paint(dlg.m_Feed).Of(DrawOp::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].format, c.format) << std::hex << c.style;
        EXPECT_EQ(texts[0].rect.top, c.top) << std::hex << c.style;
    }
}

// Counts the repaints the layer asks of its view.
class CountingView : public platform::WindowView {
public:
    int refreshes = 0;
    // The comparison adds 1 for the Feed button and 0 for other ids.
    void Refresh(int id) override { refreshes += id == 2101; }
    void RefreshAll() override {}
    void Show(bool) override {}
    void FocusControl(int) override {}
};

TEST(ColorButton, ColoursBeforeTheWindowOnlyStoreAndDefaultsDoNotRepaint)
{
    ButtonsDlg dlg;
    dlg.m_Feed.SetColors(RGB(1, 2, 3), RGB(4, 5, 6));  // no window yet
    EXPECT_EQ(dlg.m_Feed.m_TextColor, RGB(1, 2, 3));
    EXPECT_EQ(dlg.m_Feed.m_FaceColor, RGB(4, 5, 6));
    ASSERT_TRUE(dlg.Create(ButtonsTemplate()));
    auto view = std::make_unique<CountingView>();
    // Taken before the move, since the dialog owns the view afterwards; valid only while the
    // dialog keeps that view.
    CountingView* counted = view.get();
    dlg.SetView(std::move(view));
    dlg.m_Feed.SetDefaultColors();
    EXPECT_EQ(counted->refreshes, 0);
    EXPECT_EQ(dlg.m_Feed.m_FaceColor, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(dlg.m_Feed.m_DarkShadowColor, GetSysColor(COLOR_3DDKSHADOW));
    dlg.m_Feed.SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
    // The total since the view was set, so this one call accounts for the single repaint.
    EXPECT_EQ(counted->refreshes, 1);
    // Seven different values, so a swapped argument would show up in the fields checked.
    CColorButton all(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(all.m_LightColor, 4u);
    EXPECT_EQ(all.m_DarkShadowColor, 7u);
}

}  // namespace
