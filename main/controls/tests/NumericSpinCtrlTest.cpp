// The floating-point spin: its integer mirror, the buddy's text and stepping.
#include <gtest/gtest.h>

#include "main/controls/tests/ControlsFixture.h"

namespace {

using controlstest::NumbersDlg;

// A dialog whose controls are created and bound, with short readers for the state of the control
// itself. The tests compare these raw values (edit 2002 and spin 2003) with what the spin class
// reports. Table tests build a new one per case where a previous range or position could leak into
// the next.
struct Opened {
    NumbersDlg dlg;
    Opened()
    {
        EXPECT_TRUE(dlg.Create(controlstest::NumbersTemplate()));
        // Runs the data exchange that binds the members to their controls, so that a later
        // SetRange or SetPos reaches a real window.
        dlg.UpdateData(FALSE);
    }
    CString Buddy() const { return dlg.Control(2002).text; }
    int Pos() const { return dlg.Control(2003).pos; }
    int Upper() const { return dlg.Control(2003).upper; }
};

TEST(NumericSpin, RangeMapsOntoTheIntegerPosition)
{
    // The range is the size of max - min divided by the step, at most 32767, and the position is
    // (pos - min) / step. So 10 / 0.5 gives 20 and 2.5 / 0.5 gives 5; halfway through the capped
    // range, 16383.5 rounds to 16384.
    struct Case {
        double min, max, step, pos;
        int range, intPos;
    } cases[] = {
        {0, 10, 0.5, 2.5, 20, 5}, {0, 100000, 0.001, 50000, 32767, 16384},  // capped
        {10, 0, 1, 4, 10, 0},     // a falling range: its size, and below it
        {0, 10, 0.5, -3, 20, 0},  // below and above: the ends
        {0, 10, 0.5, 12, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " step " << c.step);
        Opened o;
        o.dlg.m_Spin.SetRange(c.min, c.max, c.step);
        o.dlg.m_Spin.SetPos(c.pos);
        EXPECT_EQ(o.Upper(), c.range);
        EXPECT_EQ(o.dlg.Control(2003).lower, 0);
        EXPECT_EQ(o.Pos(), c.intPos);
        EXPECT_DOUBLE_EQ(o.dlg.m_Spin.GetPos(), c.pos);  // shown unclamped
    }
    Opened o;
    o.dlg.m_Spin.SetRange(0, 10, 0.5);
    o.dlg.m_Spin.SetPos(2.5);
    EXPECT_EQ(o.Buddy(), CString("2.5"));
    // Step 0 stores the limits and leaves range and position alone.
    o.dlg.m_Spin.SetRange(0, 50, 0);
    EXPECT_EQ(o.Upper(), 20);
    EXPECT_EQ(o.Pos(), 5);
    double lo = 0, hi = 0, step = 1;
    // The stored limits now differ from the control's range, which still counts 20 units of 0.5.
    o.dlg.m_Spin.GetRange(lo, hi, step);
    EXPECT_EQ(hi, 50);
    EXPECT_EQ(step, 0);
}

TEST(NumericSpin, FormatsTheBuddyText)
{
    // Trimming removes zeros only behind a decimal symbol, also in front of an exponent: 1.20e+06
    // becomes 1.2e+06. With -1 decimals the value gets six significant digits, so 1234567 reads
    // 1.23457e+06.
    struct Case {
        int decimals;
        bool trim;
        double value;
        const char* want;
    } cases[] = {
        {3, true, 0.1 + 0.2, "0.3"},
        {3, true, 2.0, "2"},
        {3, true, 2.5, "2.5"},
        {3, true, 1234567.0, "1.235e+06"},
        {3, false, 2.5, "2.500"},
        {3, false, 1234567.0, "1.235e+06"},
        {0, true, 100.0, "100"},  // no decimal symbol: the zeros stay
        {2, true, 1200000.0, "1.2e+06"},
        {-1, true, 0.1 + 0.2, "0.3"},
        {-1, true, 1234567.0, "1.23457e+06"},
    };
    Opened o;
    for (const Case& c : cases) {
        o.dlg.m_Spin.SetDecimalPlaces(c.decimals);
        o.dlg.m_Spin.SetTrimTrailingZeros(c.trim);
        EXPECT_EQ(o.dlg.m_Spin.FormatValue(c.value), CString(c.want))
            << c.value << " with " << c.decimals << " decimals";
    }
    // Setting the places does not reformat; the next SetPos does.
    o.dlg.m_Spin.SetDecimalPlaces(-1);
    o.dlg.m_Spin.SetPos(2.0);
    o.dlg.m_Spin.SetDecimalPlaces(2);
    o.dlg.m_Spin.SetTrimTrailingZeros(false);
    EXPECT_EQ(o.Buddy(), CString("2"));
    o.dlg.m_Spin.SetPos(2.0);
    EXPECT_EQ(o.Buddy(), CString("2.00"));
    o.dlg.m_Spin.SetFormatString("%.1f mm");
    o.dlg.m_Spin.SetPos(3.25);
    // 3.25 is exact in binary, so one decimal is a true tie and goes to the even digit, 3.2.
    EXPECT_EQ(o.Buddy(), CString("3.2 mm"));
    // A null format drops the custom text, and the next SetPos writes a plain number again.
    o.dlg.m_Spin.SetFormatString(nullptr);
    o.dlg.m_Spin.SetPos(3.25);
    EXPECT_EQ(o.Buddy(), CString("3.25"));
}

TEST(NumericSpin, SteppingClampsOrWrapsWithinATolerance)
{
    // A step that passes a limit ends on that limit, or on the opposite one when wrapping: 9.8 +
    // 0.5 = 10.3 becomes 10 or 0. An excess of 5e-9 is within the tolerance and is kept, which
    // only a nine-digit format makes visible.
    struct Case {
        bool wrap;
        double from;
        bool up;
        const char* format;
        const char* want;
    } cases[] = {
        {false, 9.8, true, nullptr, "10"},
        {true, 9.8, true, nullptr, "0"},
        {false, 0.2, false, nullptr, "0"},
        {true, 0.2, false, nullptr, "10"},
        {false, 3.3, true, nullptr, "3.8"},  // not snapped to the step
        {false, 9.500000005, true, "%.9f", "10.000000005"},
        {true, 9.500000005, true, "%.9f", "10.000000005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.from << (c.up ? " up" : " down") << (c.wrap ? " wrapping" : ""));
        Opened o;
        // Wrapping belongs to the control, so the case picks the spin; both write to the same
        // buddy.
        CNumericSpinCtrl& spin = c.wrap ? o.dlg.m_WrapSpin : o.dlg.m_Spin;
        const int id = c.wrap ? 2004 : 2003;
        spin.SetRange(0, 10, 0.5);
        spin.SetFormatString(c.format);
        spin.SetPos(c.from);
        o.dlg.UserSpin(id, c.up);
        EXPECT_EQ(o.Buddy(), CString(c.want));
    }
}

TEST(NumericSpin, ParentHandlerSeesTheSteppedValue)
{
    Opened o;
    o.dlg.m_Spin.SetRange(6, 200, 1);
    o.dlg.m_Spin.SetDecimalPlaces(0);
    o.dlg.m_Spin.SetPos(10);
    const int before = o.Pos();
    o.dlg.UserSpin(2003, true);
    EXPECT_EQ(o.dlg.m_ParentCalls, 1);
    // The buddy must already hold the new value when the parent's handler runs, or the handler
    // would read 10.
    EXPECT_EQ(o.dlg.m_SeenByParent, CString("11"));
    EXPECT_EQ(o.Pos(), before + 1);  // the control moved its own position
    // The arrow keys in the buddy step the spin as well.
    o.dlg.UserKey(2002, VK_DOWN);
    EXPECT_EQ(o.Buddy(), CString("10"));
    EXPECT_EQ(o.dlg.m_ParentCalls, 2);
}

TEST(NumericSpin, WithoutABuddyReadsZeroAndShowsNothing)
{
    Opened o;
    o.dlg.SetDlgItemText(2002, "7");
    o.dlg.m_Lonely.SetRange(0, 10, 1);
    o.dlg.m_Lonely.SetPos(4);
    // GetPos takes its value from the buddy's text, so without one it gives 0 although the control
    // stands at 4.
    EXPECT_EQ(o.dlg.m_Lonely.GetPos(), 0.0);
    EXPECT_EQ(o.dlg.Control(2005).pos, 4);
    EXPECT_EQ(o.Buddy(), CString("7"));
    o.dlg.UserSpin(2005, true);
    EXPECT_EQ(o.Buddy(), CString("7"));
}

TEST(NumericSpin, RangeSetBeforeBindingIsAppliedThen)
{
    NumbersDlg dlg;
    dlg.m_Spin.SetRange(0, 4, 0.25);
    dlg.m_Spin.SetPos(1.0);  // no window yet: nothing to show
    ASSERT_TRUE(dlg.Create(controlstest::NumbersTemplate()));
    dlg.UpdateData(FALSE);
    // 4 / 0.25 = 16 units, worked out from the range stored before there was a window.
    EXPECT_EQ(dlg.Control(2003).upper, 16);
}

}  // namespace
