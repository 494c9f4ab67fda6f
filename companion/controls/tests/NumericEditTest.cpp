// The companion's numeric edit driven by control id: keys, pastes and the
// data exchange, in the C locale and in a decimal-comma locale.
#include <gtest/gtest.h>

#include <vector>

#include "companion/controls/NumericEdit.h"
#include "companion/controls/NumericLocale.h"
#include "companion/controls/tests/UserLocale.h"
#include "platform/core/Prompt.h"
#include "platform/core/SoundSink.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UserInput.h"

namespace {

using platform::Ctl;

// The template, the data exchange and the test calls find the edit by this one id, so all of them
// must keep using it.
constexpr int kEdit = 2001;

// The template is built on the first call and then lives until the process ends, so the
// constructor and Create receive the same object.
const platform::DialogTemplate& NumbersTemplate()
{
    static const platform::DialogTemplate t{9401,
                                            "Numbers",
                                            {
                                                {kEdit, Ctl::NumberEdit, "Value"},
                                                {IDOK, Ctl::Button, "OK"},
                                            }};
    return t;
}

// A dialog with one numeric edit bound both as a control and as a double. The tests set the edit's
// limits through m_Edit and read the converted number from m_Value.
class NumbersDlg : public CDialog {
public:
    NumbersDlg() : CDialog(NumbersTemplate()) {}
    CNumericEdit m_Edit;
    double m_Value = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The control is bound before its number is exchanged, so the tests can set m_Edit's
        // limits once the dialog exists.
        DDX_Control(pDX, kEdit, m_Edit);
        DDX_Text(pDX, kEdit, m_Value);
    }
};

using controlstest::UserLocale;

// One key press: the text and selection before it, the edit's limits, and the result. In rows with
// ctrl set, want is not compared, because those rows check only that the filter lets the key pass.
struct KeyCase {
    UINT vk;
    bool ctrl;
    const char* text;
    int selStart, selEnd;
    int places;
    bool negative;
    const char* want;  // the text afterwards
    bool beep;
};

// Plays each row against one shared dialog. Every row sets text, selection, places and the sign
// flag again, so no row depends on the one before it. Without Ctrl, the function plays the part of
// the edit itself: it inserts the character whenever the filter did not consume the key.
void RunKeys(const std::vector<KeyCase>& cases)
{
    NumbersDlg dlg;
    ASSERT_TRUE(dlg.Create(NumbersTemplate()));
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.vk << (c.ctrl ? "+Ctrl" : "") << " into \""
                                          << c.text << "\" sel " << c.selStart << "-" << c.selEnd
                                          << " places " << c.places << (c.negative ? " neg" : ""));
        platform::ScriptedClipboard clipboard;  // Ctrl+V finds nothing to paste
        // The text goes in before the selection, because the selection's positions count
        // characters of this text.
        dlg.SetDlgItemText(kEdit, c.text);
        platform::MoveFocus(&dlg, kEdit);
        dlg.m_Edit.SetSel(c.selStart, c.selEnd);
        dlg.m_Edit.m_nDecimalPlaces = static_cast<USHORT>(c.places);
        dlg.m_Edit.m_bAllowNegative = c.negative;
        // A fresh sink for each row, created after the set-up, so that only the key's own sounds
        // are counted.
        platform::CountingSoundSink sounds;
        if (c.ctrl) {
            // Ctrl counts as held until the end of this block, which covers the filter call below.
            platform::KeysHeld held(MK_CONTROL);
            MSG msg{&dlg.m_Edit, WM_KEYDOWN, c.vk, 0};
            EXPECT_FALSE(dlg.m_Edit.PreTranslateMessage(&msg)) << "reaches the edit";
        } else {
            // A key the filter lets through types its character.
            MSG msg{&dlg.m_Edit, WM_KEYDOWN, c.vk, 0};
            // A nonzero result means the filter consumed the key, and then the text must stay as
            // it was.
            if (!dlg.m_Edit.PreTranslateMessage(&msg)) {
                char ch = 0;
                // The virtual key codes of the main digits equal their characters; the keypad's
                // start at VK_NUMPAD0, so VK_NUMPAD0 + 7 gives '7'.
                if (c.vk >= '0' && c.vk <= '9') ch = static_cast<char>(c.vk);
                if (c.vk >= VK_NUMPAD0 && c.vk <= VK_NUMPAD0 + 9)
                    ch = static_cast<char>('0' + c.vk - VK_NUMPAD0);
                if (c.vk == VK_OEM_PERIOD) ch = '.';
                // The keypad's decimal key types the separator of the loaded locale, a comma under
                // de_DE, while the period key above types a point in every locale.
                if (c.vk == VK_DECIMAL) ch = g_NumericLocale.Decimal();
                if (c.vk == VK_OEM_COMMA) ch = ',';
                if (c.vk == VK_SUBTRACT || c.vk == VK_OEM_MINUS) ch = '-';
                if (ch) {
                    CString t = dlg.Control(kEdit).text;
                    // The character replaces the selection. For "1.25" with 3-4 selected and the
                    // key '3', Left(3) is "1.2" and Mid(4) is empty, which gives "1.23". With
                    // start equal to end it is a plain insertion.
                    t = t.Left(c.selStart) + CString(ch) + t.Mid(c.selEnd);
                    dlg.SetDlgItemText(kEdit, t);
                }
            }
            EXPECT_EQ(dlg.Control(kEdit).text, CString(c.want));
        }
        EXPECT_EQ(sounds.Count("SystemExclamation"), c.beep ? 1 : 0);
        // Total and exclamation count must agree, so a row also fails when any other sound is
        // played.
        EXPECT_EQ(sounds.Total(), sounds.Count("SystemExclamation"));
    }
}

// Cases that hold whatever the user's separator is.
const std::vector<KeyCase> kCommonKeys = {
    // 1.25 with 2 places: a third decimal beeps, a digit in front is taken.
    {'3', false, "1.25", 4, 4, 2, false, "1.25", true},
    {'3', false, "1.25", 0, 0, 2, false, "31.25", false},
    {'3', false, "1.25", 3, 4, 2, false, "1.23", false},
    {VK_NUMPAD0 + 7, false, "", 0, 0, 2, false, "7", false},
    // The keypad's decimal key: a second separator beeps, over the first it replaces it.
    {VK_DECIMAL, false, "12.5", 4, 4, 2, false, "12.5", true},
    {VK_OEM_PERIOD, false, "12.5", 4, 4, 2, false, "12.5", true},
    {VK_OEM_PERIOD, false, "12.5", 2, 2, 2, false, "12.5", true},
    {VK_OEM_PERIOD, false, "125", 2, 2, 0, false, "125", true},  // 0 places: none at all
    {VK_OEM_PERIOD, false, "125", 2, 2, 2, false, "12.5", false},
    // Nothing in front of the sign.
    {'4', false, "-3", 0, 0, 2, true, "-3", true},
    {'4', false, "-3", 2, 2, 2, true, "-34", false},
    {'4', false, "-3", 0, 2, 2, true, "4", false},
    // Minus keys: never without negatives; first only, once.
    {VK_SUBTRACT, false, "", 0, 0, 2, false, "", true},
    {VK_OEM_MINUS, false, "5", 0, 0, 2, false, "5", true},
    {VK_OEM_MINUS, false, "", 0, 0, 2, true, "-", false},
    {VK_SUBTRACT, false, "5", 0, 0, 2, true, "-5", false},
    {VK_SUBTRACT, false, "5", 1, 1, 2, true, "5", true},
    {VK_SUBTRACT, false, "-5", 0, 0, 2, true, "-5", true},
    {VK_SUBTRACT, false, ".5", 0, 0, 2, true, ".5", true},
    {VK_SUBTRACT, false, "-5", 0, 1, 2, true, "-5", false},  // retypes the selected sign
    // Space beeps; letters and punctuation are swallowed silently.
    {VK_SPACE, false, "1", 1, 1, 2, false, "1", true},
    {'A', false, "1", 1, 1, 2, false, "1", false},
    {0xBF, false, "1", 1, 1, 2, false, "1", false},  // "/"
    {107, false, "1", 1, 1, 2, false, "1", false},   // keypad +
    // Ctrl+C, X and V reach the edit; Ctrl+A is the letter.
    {'C', true, "1", 1, 1, 2, false, "1", false},
    {'X', true, "1", 1, 1, 2, false, "1", false},
    {'V', true, "1", 1, 1, 2, false, "1", false},
    {'A', false, "12", 0, 2, 2, false, "12", false},
};

// Runs the shared rows with a point as separator, then the comma, which is dropped here without a
// beep.
TEST(CompanionNumericEdit, KeyTable)
{
    UserLocale c("C");
    // Stops at once when the locale did not load, as the rows would otherwise fail for a reason
    // that has nothing to do with the keys.
    ASSERT_EQ(g_NumericLocale.Decimal(), '.');
    RunKeys(kCommonKeys);
    // The comma is no separator here.
    RunKeys({{VK_OEM_COMMA, false, "1", 1, 1, 2, false, "1", false}});
}

// Runs the same shared rows again with a comma as separator. A point already in the text still
// counts as a separator: "12.5" refuses a second one here too. The extra rows cover the comma key,
// which now obeys the rules of the period: refused at 0 places and refused when the text has a
// separator.
TEST(CompanionNumericEdit, KeyTableInADecimalCommaLocale)
{
    UserLocale de("de_DE.UTF-8");
    ASSERT_EQ(g_NumericLocale.Decimal(), ',') << "the install script sets up de_DE.UTF-8";
    RunKeys(kCommonKeys);
    RunKeys({
        // The main keyboard's comma types the separator, under its rules.
        {VK_OEM_COMMA, false, "1", 1, 1, 2, false, "1,", false},
        {VK_OEM_COMMA, false, "12", 1, 1, 0, false, "12", true},
        {VK_OEM_COMMA, false, "1,2", 3, 3, 2, false, "1,2", true},
        {VK_OEM_PERIOD, false, "1,2", 3, 3, 2, false, "1,2", true},
        {VK_DECIMAL, false, "1,2", 1, 2, 2, false, "1,2", false},
        {'3', false, "1,25", 4, 4, 2, false, "1,25", true},
    });
}

// Sends a whole string through the dialog's typing path instead of single filter calls. With 4
// places "-0,1234" is accepted, the 5 is one decimal too many and beeps, and the x is dropped
// silently, hence exactly one beep.
TEST(CompanionNumericEdit, TypedThroughTheLayer)
{
    UserLocale de("de_DE.UTF-8");
    NumbersDlg dlg;
    ASSERT_TRUE(dlg.Create(NumbersTemplate()));
    dlg.m_Edit.m_nDecimalPlaces = 4;
    dlg.m_Edit.m_bAllowNegative = 1;
    platform::CountingSoundSink sounds;
    dlg.UserType(kEdit, "-0,12345x");
    EXPECT_EQ(dlg.Control(kEdit).text, CString("-0,1234"));
    EXPECT_EQ(sounds.Count("SystemExclamation"), 1);
}

// One paste: the clipboard, the edit's state before it, and the text and caret expected
// afterwards. In refused rows the caret column is not read.
struct PasteCase {
    const char* clip;  // null: nothing on the clipboard
    const char* text;
    int selStart, selEnd;
    int places;
    bool negative;
    const char* want;  // null: refused with a beep, nothing changes
    int caret;
};

// Plays each paste as a Ctrl+V sent through the dialog. One clipboard serves all rows, and its
// content is set again for each of them.
void RunPastes(const std::vector<PasteCase>& cases)
{
    NumbersDlg dlg;
    ASSERT_TRUE(dlg.Create(NumbersTemplate()));
    platform::ScriptedClipboard clipboard;
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "paste \"" << (c.clip ? c.clip : "(none)") << "\" into \"" << c.text
                     << "\" sel " << c.selStart << "-" << c.selEnd << " places " << c.places);
        // The flag separates a clipboard without text from one whose text is empty.
        clipboard.hasText = c.clip != nullptr;
        clipboard.text = c.clip ? c.clip : "";
        dlg.SetDlgItemText(kEdit, c.text);
        dlg.m_Edit.m_nDecimalPlaces = static_cast<USHORT>(c.places);
        dlg.m_Edit.m_bAllowNegative = c.negative;
        platform::CountingSoundSink sounds;
        platform::MoveFocus(&dlg, kEdit);
        // The selection is set after the focus has moved, so it is the last thing to touch the
        // caret before the paste.
        dlg.m_Edit.SetSel(c.selStart, c.selEnd);
        platform::UserKey(dlg, kEdit, 'V', MK_CONTROL);
        // A refused paste must leave the text alone and beep once; the caret is not checked for
        // it.
        if (!c.want) {
            EXPECT_EQ(dlg.Control(kEdit).text, CString(c.text));
            EXPECT_EQ(sounds.Count("SystemExclamation"), 1);
            continue;
        }
        EXPECT_EQ(dlg.Control(kEdit).text, CString(c.want));
        EXPECT_EQ(sounds.Total(), 0);
        // Both start at -1, which no row expects, so a GetSel that filled in nothing would fail
        // the checks.
        int a = -1, b = -1;
        dlg.m_Edit.GetSel(a, b);
        EXPECT_EQ(a, c.caret);
        // Start and end are equal: after a paste nothing stays selected and the caret stands
        // behind the inserted text.
        EXPECT_EQ(b, c.caret);
    }
}

// Pasting keeps the leading part that is still a valid number and cuts surplus decimals off. In
// the row "3.75" at the end of "1.2", the text has its separator already, so only the 3 goes in
// and the result is "1.23". When 0-3 is selected that separator is replaced too, and all of "3.75"
// fits. The comma in "1,5" ends the number in this locale.
TEST(CompanionNumericEdit, PasteTakesTheNumericPrefix)
{
    UserLocale c("C");
    RunPastes({
        {"  42abc", "", 0, 0, 2, false, "42", 2},
        {"7.125", "", 0, 0, 2, false, "7.12", 4},
        {"12.5", "", 0, 0, 0, false, "12", 2},
        {"-3", "", 0, 0, 2, false, nullptr, 0},  // no negatives: nothing left to paste
        {"-3", "", 0, 0, 2, true, "-3", 2},
        {"-3", "5", 1, 1, 2, true, nullptr, 0},  // a sign goes first only
        {"9", "-1", 2, 2, 2, true, nullptr, 0},  // no selection in a signed text
        {"9", "-1", 1, 2, 2, true, "-9", 2},
        {"3.75", "1.2", 3, 3, 2, false, "1.23", 4},  // the text keeps its separator
        {"3.75", "1.2", 0, 3, 2, false, "3.75", 4},
        {"1,5", "", 0, 0, 2, false, "1", 1},
        {"abc", "1", 1, 1, 2, false, nullptr, 0},
        {nullptr, "1", 1, 1, 2, false, nullptr, 0},
    });
}

// The comma now belongs to the number: "1,567" is cut to "1,56" at 2 places. The last row shows
// that a point in the existing text also counts as the separator, so only the 3 of "3,75" is
// added.
TEST(CompanionNumericEdit, PasteInADecimalCommaLocale)
{
    UserLocale de("de_DE.UTF-8");
    RunPastes({
        {"1,567", "", 0, 0, 2, false, "1,56", 4},
        {"2,5x", "", 0, 0, 4, true, "2,5", 3},
        {"3,75", "1.2", 3, 3, 2, false, "1.23", 4},
    });
}

// Reading accepts the locale's comma as well as a point, and both texts must give 12.5. Writing
// uses the point whatever the locale is.
TEST(CompanionNumericEdit, DataExchangeReadsTheUsersSeparator)
{
    UserLocale de("de_DE.UTF-8");
    platform::ScriptedPrompts prompts;
    NumbersDlg dlg;
    ASSERT_TRUE(dlg.Create(NumbersTemplate()));
    for (const char* text : {"12,5", "12.5"}) {
        dlg.SetDlgItemText(kEdit, text);
        ASSERT_TRUE(dlg.UpdateData(TRUE)) << text;
        EXPECT_DOUBLE_EQ(dlg.m_Value, 12.5) << text;
    }
    // Written back in the C locale, as files and settings keep numbers.
    dlg.UpdateData(FALSE);
    EXPECT_EQ(dlg.Control(kEdit).text, CString("12.5"));
}

}  // namespace
