// The numeric edit's key filter, paste and data exchange, driven by control id.
#include <gtest/gtest.h>

#include "main/controls/tests/ControlsFixture.h"
#include "platform/core/Prompt.h"
#include "platform/core/SoundSink.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UserInput.h"

namespace {

using controlstest::NumbersDlg;

enum Outcome { Passed, Refused, Swallowed };

const char* Name(Outcome o)
{
    return o == Passed ? "passed" : o == Refused ? "refused" : "swallowed";
}

struct KeyCase {
    UINT vk;
    bool ctrl;
    const char* text;
    int selStart, selEnd;
    int limit;
    bool negative;
    Outcome want;
};

Outcome Press(NumbersDlg& dlg, const KeyCase& c)
{
    dlg.SetDlgItemText(2001, c.text);
    dlg.m_Edit.SetSel(c.selStart, c.selEnd);
    dlg.m_Edit.m_nDecimalLimit = static_cast<USHORT>(c.limit);
    dlg.m_Edit.m_bNegativeAllowed = c.negative;
    platform::CountingSoundSink sounds;
    platform::KeysHeld held(c.ctrl ? MK_CONTROL : 0);
    MSG msg{&dlg.m_Edit, WM_KEYDOWN, c.vk, 0};
    const BOOL swallowed = dlg.m_Edit.PreTranslateMessage(&msg);
    const int beeps = sounds.Count("SystemExclamation");
    EXPECT_EQ(beeps, sounds.Total());
    if (!swallowed) {
        EXPECT_EQ(beeps, 0);
        return Passed;
    }
    return beeps == 1 ? Refused : Swallowed;
}

void RunTable(const std::vector<KeyCase>& cases)
{
    NumbersDlg dlg;
    ASSERT_TRUE(dlg.Create(controlstest::NumbersTemplate()));
    for (const KeyCase& c : cases) {
        const Outcome got = Press(dlg, c);
        EXPECT_EQ(got, c.want) << "key " << c.vk << (c.ctrl ? "+Ctrl" : "") << " into \"" << c.text
                               << "\" sel " << c.selStart << "-" << c.selEnd << " limit " << c.limit
                               << (c.negative ? " neg" : "") << ": " << Name(got);
    }
}

// Cases that hold whatever the user's separator is.
const std::vector<KeyCase> kCommonKeys = {
    // Digits into an empty edit, the decimal key with a limit of 0.
    {'5', false, "", 0, 0, 0, false, Passed},
    {VK_DECIMAL, false, "5", 1, 1, 0, false, Refused},
    {VK_OEM_PERIOD, false, "", 0, 0, 0, false, Passed},
    {VK_NUMPAD0 + 7, false, "", 0, 0, 2, false, Passed},
    // 1.25 with a limit of 2: no third decimal, digits in front of the separator.
    {'3', false, "1.25", 4, 4, 2, false, Refused},
    {'3', false, "1.25", 0, 0, 2, false, Passed},
    {'3', false, "1.25", 1, 1, 2, false, Passed},
    {'3', false, "1.25", 3, 4, 2, false, Passed},  // replaces the selected decimal
    // -3 with the caret at 0: nothing goes in front of the minus.
    {'4', false, "-3", 0, 0, 2, true, Refused},
    {VK_DECIMAL, false, "-3", 0, 0, 2, true, Refused},
    {VK_SUBTRACT, false, "-3", 0, 0, 2, true, Refused},
    {'4', false, "-3", 2, 2, 2, true, Passed},
    {'4', false, "-3", 0, 2, 2, true, Passed},  // the whole text selected
    // Minus: the main keyboard's key is swallowed; the keypad's only first, only when allowed.
    {VK_OEM_MINUS, false, "", 0, 0, 2, true, Swallowed},
    {VK_SUBTRACT, false, "", 0, 0, 2, false, Refused},
    {VK_SUBTRACT, false, "", 0, 0, 2, true, Passed},
    {VK_SUBTRACT, false, "3", 0, 0, 2, true, Passed},
    {VK_SUBTRACT, false, "3", 1, 1, 2, true, Refused},
    {VK_SUBTRACT, false, ".5", 0, 0, 2, true, Refused},
    // One separator: every caret position, in front of it too, and a
    // selection that keeps it; a selection over it may be retyped.
    {VK_OEM_PERIOD, false, "1.2", 3, 3, 2, false, Refused},
    {VK_OEM_PERIOD, false, "1.2", 0, 0, 2, false, Refused},
    {VK_OEM_PERIOD, false, "1.2", 1, 1, 2, false, Refused},
    {VK_OEM_PERIOD, false, "1.25", 3, 4, 2, false, Refused},
    {VK_OEM_PERIOD, false, "1.25", 1, 2, 2, false, Passed},
    // Space refused; letters swallowed except copy, paste and cut with Ctrl.
    {VK_SPACE, false, "1", 1, 1, 2, false, Refused},
    {'A', false, "1", 1, 1, 2, false, Swallowed},
    {'V', false, "1", 1, 1, 2, false, Swallowed},
    {'V', true, "1", 1, 1, 2, false, Passed},
    {'C', true, "1", 1, 1, 2, false, Passed},
    {'X', true, "1", 1, 1, 2, false, Passed},
    {'A', true, "1", 1, 1, 2, false, Swallowed},
    // Navigation, editing and function keys go on.
    {VK_BACK, false, "1.25", 4, 4, 2, false, Passed},
    {VK_LEFT, false, "1.25", 4, 4, 2, false, Passed},
    {VK_DELETE, false, "1.25", 0, 0, 2, false, Passed},
    {112, false, "1", 1, 1, 2, false, Passed},
    {0xBF, false, "1", 1, 1, 2, false, Swallowed},  // "/"
};

class NumericEdit : public ::testing::Test {
protected:
    void SetUp() override { g_NumericSymbols.Load(); }
};

TEST_F(NumericEdit, KeyFilterTable)
{
    controlstest::UserLocale c("C");
    ASSERT_EQ(g_NumericSymbols.Decimal(), '.');
    RunTable(kCommonKeys);
    // The comma is no separator here: its key is swallowed and a comma in the
    // text does not count.
    RunTable({
        {VK_OEM_COMMA, false, "1", 1, 1, 2, false, Swallowed},
        {VK_OEM_PERIOD, false, "1,2", 3, 3, 2, false, Passed},
    });
}

TEST_F(NumericEdit, KeyFilterTableInADecimalCommaLocale)
{
    controlstest::UserLocale de("de_DE.UTF-8");
    ASSERT_EQ(g_NumericSymbols.Decimal(), ',') << "the install script sets up de_DE.UTF-8";
    RunTable(kCommonKeys);
    RunTable({
        // The comma key types the separator and follows its rules.
        {VK_OEM_COMMA, false, "", 0, 0, 0, false, Passed},
        {VK_OEM_COMMA, false, "1", 1, 1, 2, false, Passed},
        {VK_OEM_COMMA, false, "5", 1, 1, 0, false, Refused},
        // "." and "," both count, so "1.2.3" and "1,2.3" cannot be typed.
        {VK_OEM_COMMA, false, "1.2", 3, 3, 2, false, Refused},
        {VK_OEM_PERIOD, false, "1,2", 3, 3, 2, false, Refused},
        {VK_DECIMAL, false, "1,2", 0, 0, 2, false, Refused},
        {'3', false, "1,25", 4, 4, 2, false, Refused},
        {'3', false, "1,25", 1, 1, 2, false, Passed},
        {VK_SUBTRACT, false, ",5", 0, 0, 2, true, Refused},
    });
}

TEST_F(NumericEdit, TypingThroughTheLayer)
{
    NumbersDlg dlg;
    ASSERT_TRUE(dlg.Create(controlstest::NumbersTemplate()));
    dlg.m_Edit.m_nDecimalLimit = 0;
    platform::CountingSoundSink sounds;
    dlg.UserType(2001, "5.");
    EXPECT_EQ(dlg.Control(2001).text, CString("5"));
    EXPECT_EQ(sounds.Count("SystemExclamation"), 1);
    dlg.m_Edit.m_nDecimalLimit = 2;
    dlg.UserType(2001, "45.678");  // focus selects all: the text is replaced
    EXPECT_EQ(dlg.Control(2001).text, CString("45.67"));
    EXPECT_EQ(sounds.Count("SystemExclamation"), 2);
    dlg.UserType(2001, "-12");  // the main keyboard's minus: swallowed, silent
    EXPECT_EQ(dlg.Control(2001).text, CString("12"));
    EXPECT_EQ(sounds.Count("SystemExclamation"), 2);
}

struct PasteCase {
    const char* clip;  // null: nothing on the clipboard
    const char* text;
    int selStart, selEnd;
    int limit;
    bool negative;
    const char* want;  // null: refused, nothing changes
    int caret;
};

void RunPastes(const std::vector<PasteCase>& cases)
{
    NumbersDlg dlg;
    ASSERT_TRUE(dlg.Create(controlstest::NumbersTemplate()));
    platform::ScriptedClipboard clipboard;
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "paste \"" << (c.clip ? c.clip : "(none)") << "\" into \"" << c.text
                     << "\" sel " << c.selStart << "-" << c.selEnd << " limit " << c.limit);
        clipboard.hasText = c.clip != nullptr;
        clipboard.text = c.clip ? c.clip : "";
        dlg.SetDlgItemText(2001, c.text);
        dlg.m_Edit.m_nDecimalLimit = static_cast<USHORT>(c.limit);
        dlg.m_Edit.m_bNegativeAllowed = c.negative;
        platform::CountingSoundSink sounds;
        // Selection after the focus moved: the paste keeps it.
        platform::MoveFocus(&dlg, 2001);
        dlg.m_Edit.SetSel(c.selStart, c.selEnd);
        platform::UserKey(dlg, 2001, 'V', MK_CONTROL);
        if (!c.want) {
            EXPECT_EQ(dlg.Control(2001).text, CString(c.text));
            EXPECT_EQ(sounds.Count("SystemExclamation"), 1);
            continue;
        }
        EXPECT_EQ(dlg.Control(2001).text, CString(c.want));
        EXPECT_EQ(sounds.Total(), 0);
        int a = -1, b = -1;
        dlg.m_Edit.GetSel(a, b);
        EXPECT_EQ(a, c.caret);
        EXPECT_EQ(b, c.caret);
    }
}

TEST_F(NumericEdit, PasteTakesTheNumericPrefix)
{
    controlstest::UserLocale c("C");
    RunPastes({
        {"  12.345abc", "", 0, 0, 2, false, "12.34", 5},
        {"\t7x", "", 0, 0, 2, false, "7", 1},
        {"-7", "", 0, 0, 2, false, nullptr, 0},
        {"-7", "", 0, 0, 2, true, "-7", 2},
        {"-7", "5", 1, 1, 2, true, nullptr, 0},  // a minus only goes first
        {"3", "-5", 0, 0, 2, true, nullptr, 0},  // nothing in front of a minus
        {"3", "-5", 0, 2, 2, true, "3", 1},
        {"3.75", "1.2", 3, 3, 2, false, "1.23", 4},  // the text keeps its separator
        {"3.75", "1.2", 0, 3, 2, false, "3.75", 4},  // ... unless the selection takes it
        {"3.75", "1.2", 0, 1, 2, false, "3.2", 1},   // a separator right behind the selection
        {"9", "1.25", 4, 4, 2, false, "1.25", 4},    // cut back to the limit
        {"12.5", "", 0, 0, 0, false, "12", 2},       // limit 0: no separator taken
        {"1,5", "", 0, 0, 2, false, "1", 1},         // a comma is no separator here
        {"", "1", 1, 1, 2, false, nullptr, 0},
        {"abc", "1", 1, 1, 2, false, nullptr, 0},
        {nullptr, "1", 1, 1, 2, false, nullptr, 0},
    });
}

TEST_F(NumericEdit, PasteInADecimalCommaLocale)
{
    controlstest::UserLocale de("de_DE.UTF-8");
    ASSERT_EQ(g_NumericSymbols.Decimal(), ',');
    RunPastes({
        {"1,567", "", 0, 0, 2, false, "1,56", 4},
        {"1.567", "", 0, 0, 2, false, "1.56", 4},
        {"3,75", "1.2", 3, 3, 2, false, "1.23", 4},
        {"3.75", "1,2", 3, 3, 2, false, "1,23", 4},
        {"1,2,3", "", 0, 0, 6, false, "1,2", 3},
    });
}

TEST_F(NumericEdit, EveryPasteRouteEndsInTheNumericPaste)
{
    NumbersDlg dlg;
    ASSERT_TRUE(dlg.Create(controlstest::NumbersTemplate()));
    dlg.m_Edit.m_nDecimalLimit = 2;
    platform::ScriptedClipboard clipboard;
    clipboard.Put("1.239");
    clipboard.hasPrimary = true;
    clipboard.primaryText = "4.5x";
    platform::UserKey(dlg, 2001, 'V', MK_CONTROL);
    EXPECT_EQ(dlg.Control(2001).text, CString("1.23"));
    dlg.SetDlgItemText(2001, "");
    platform::UserKey(dlg, 2001, VK_INSERT, MK_SHIFT);
    EXPECT_EQ(dlg.Control(2001).text, CString("1.23"));
    dlg.SetDlgItemText(2001, "");
    platform::UserPaste(dlg, 2001);  // the edit's own menu
    EXPECT_EQ(dlg.Control(2001).text, CString("1.23"));
    EXPECT_EQ(clipboard.reads, 3);
    dlg.SetDlgItemText(2001, "");
    platform::UserPaste(dlg, 2001, true);  // the middle button: the primary selection
    EXPECT_EQ(dlg.Control(2001).text, CString("4.5"));
    EXPECT_EQ(clipboard.primaryReads, 1);
}

TEST_F(NumericEdit, DataExchangeReadsEitherSeparatorAndWritesTheFullStop)
{
    controlstest::UserLocale de("de_DE.UTF-8");
    platform::ScriptedPrompts prompts;
    NumbersDlg dlg;
    ASSERT_TRUE(dlg.Create(controlstest::NumbersTemplate()));
    dlg.UpdateData(FALSE);
    for (const char* text : {"1,25", "1.25", " 1,25 "}) {
        dlg.SetDlgItemText(2001, text);
        ASSERT_TRUE(dlg.UpdateData(TRUE)) << text;
        EXPECT_DOUBLE_EQ(dlg.m_Value, 1.25) << text;
    }
    dlg.UpdateData(FALSE);
    EXPECT_EQ(dlg.Control(2001).text, CString("1.25"));
    // Outside a comma locale a comma is no number.
    controlstest::UserLocale c("C");
    dlg.SetDlgItemText(2001, "1,25");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
}

}  // namespace
