/*
 * Filters what reaches the edit control by two routes. A key press is sorted by Classify, checked
 * against the current text and selection by the matching rule, and then goes on to CEdit or stops
 * here. A paste is first cut down to a number, then merged into the text, which is written back
 * whole. Both routes read the sign and separator from g_NumericLocale and find the separator with
 * SeparatorIndex.
 */
#include "companion/controls/NumericEdit.h"

#include <algorithm>

#include "companion/controls/NumericLocale.h"
#include "platform/core/MessageBeep.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/UserInput.h"

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// TRUE tells the message loop that the key is dealt with, so the edit does not see it.
BOOL Refuse()
{
    MessageBeep(MB_ICONEXCLAMATION);
    return TRUE;
}

bool StartsWithSign(const CString& text)
{
    return !text.IsEmpty() && text[0] == g_NumericLocale.Negative();
}

}  // namespace

BEGIN_MESSAGE_MAP(CNumericEdit, CEdit)
ON_MESSAGE(WM_PASTE, &CNumericEdit::OnPaste)
END_MESSAGE_MAP()

CNumericEdit::KeyClass CNumericEdit::Classify(UINT vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9))
        return KeyClass::Digit;
    if (vk == VK_DECIMAL || vk == VK_OEM_PERIOD) return KeyClass::Separator;
    // Where the separator is a comma the main keyboard's comma key types it.
    if (vk == VK_OEM_COMMA && g_NumericLocale.CommaLocale()) return KeyClass::Separator;
    if (vk == VK_SUBTRACT || vk == VK_OEM_MINUS) return KeyClass::Minus;
    if (vk == VK_SPACE) return KeyClass::Refuse;
    // These ranges also cover the separator and minus keys (VK_DECIMAL is 110, VK_OEM_MINUS 189),
    // so this test has to come after theirs.
    if (vk == 0 || (vk >= 'A' && vk <= 'Z') || (vk >= 106 && vk <= 111) ||
        (vk >= 186 && vk <= 228) || vk >= 255)
        return KeyClass::Swallow;
    return KeyClass::Pass;
}

int CNumericEdit::SeparatorIndex(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (g_NumericLocale.IsSeparator(text[i])) return i;
    return -1;
}

bool CNumericEdit::DigitAllowed(const CString& text, int start, int end) const
{
    if (text.IsEmpty()) return true;
    const int sep = SeparatorIndex(text);
    // A bare caret behind the separator adds a decimal, so the count must still have room: with 2
    // places "1.25" has its separator at 1 and 4 - 1 - 1 = 2 decimals, and is full. A selection
    // replaces characters and passes.
    if (sep >= 0 && start == end && start > sep &&
        text.GetLength() - sep - 1 >= static_cast<int>(m_nDecimalPlaces))
        return false;
    // Nothing is typed in front of the sign.
    return !(start == 0 && start == end && StartsWithSign(text));
}

bool CNumericEdit::SeparatorAllowed(const CString& text, int start, int end) const
{
    if (text.IsEmpty()) return true;
    if (m_nDecimalPlaces == 0) return false;
    // A second separator never: only a selection over the first may retype it.
    const int sep = SeparatorIndex(text);
    // A separator at index sep is replaced only when start <= sep < end.
    if (sep >= 0 && (sep < start || sep >= end)) return false;
    return !(start == 0 && start == end && StartsWithSign(text));
}

bool CNumericEdit::MinusAllowed(const CString& text, int start, int end) const
{
    if (!m_bAllowNegative) return false;
    if (text.IsEmpty()) return true;
    if (start != 0) return false;
    // With a sign or separator in front, a minus must replace at least that first character; a
    // bare caret would put a second sign before "-5".
    if (g_NumericLocale.IsSeparator(text[0]) || StartsWithSign(text)) return start != end;
    return true;
}

BOOL CNumericEdit::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN || !Attached())
        return CEdit::PreTranslateMessage(pMsg);
    const UINT vk = static_cast<UINT>(pMsg->wParam);
    // Copy, paste and cut pass before Classify, which would swallow their letters.
    if ((GetKeyState(VK_CONTROL) & 0x8000) && (vk == 'C' || vk == 'V' || vk == 'X'))
        return CEdit::PreTranslateMessage(pMsg);
    const CString text = GetWindowText();
    int start = 0, end = 0;
    GetSel(start, end);
    // The rules below rely on start <= end.
    if (start > end) std::swap(start, end);
    bool allowed = true;
    switch (Classify(vk)) {
        case KeyClass::Pass:
            return CEdit::PreTranslateMessage(pMsg);
        case KeyClass::Swallow:
            return TRUE;
        case KeyClass::Refuse:
            allowed = false;
            break;
        case KeyClass::Digit:
            allowed = DigitAllowed(text, start, end);
            break;
        case KeyClass::Separator:
            allowed = SeparatorAllowed(text, start, end);
            break;
        case KeyClass::Minus:
            allowed = MinusAllowed(text, start, end);
            break;
    }
    return allowed ? CEdit::PreTranslateMessage(pMsg) : Refuse();
}

// Stops at the first character that does not fit instead of rejecting the whole text: "  12.5 kg"
// gives "12.5", and with 0 decimal places "12".
CString CNumericEdit::GetFilteredClipboardText()
{
    CString clip;
    if (!platform::Clipboard().GetText(clip, platform::PasteFromPrimary())) return CString();
    int i = 0;
    const int n = clip.GetLength();
    while (i < n && (clip[i] == ' ' || clip[i] == '\t')) ++i;
    CString number;
    if (i < n && clip[i] == g_NumericLocale.Negative()) {
        // A negative number is refused whole; dropping the sign would paste a different value.
        if (!m_bAllowNegative) return CString();
        number += clip[i++];
    }
    bool separator = false;
    for (; i < n; ++i) {
        const char c = clip[i];
        if (IsDigit(c)) {
            number += c;
        } else if (g_NumericLocale.IsSeparator(c) && m_nDecimalPlaces > 0 && !separator) {
            separator = true;
            number += c;
        } else {
            break;
        }
    }
    return number;
}

LRESULT CNumericEdit::OnPaste(WPARAM, LPARAM)
{
    if (!Attached() || (GetStyle() & ES_READONLY)) return 0;
    CString p = GetFilteredClipboardText();
    if (p.IsEmpty()) return Refuse(), 0;
    const CString text = GetWindowText();
    int start = 0, end = 0;
    GetSel(start, end);
    if (start > end) std::swap(start, end);
    // Both ends are forced into the text, with end no lower than start, so Left and Mid below
    // neither overlap nor run past it.
    start = std::clamp(start, 0, text.GetLength());
    end = std::clamp(end, start, text.GetLength());
    if (p[0] == g_NumericLocale.Negative() && start != 0) return Refuse(), 0;
    if (StartsWithSign(text) && start == end) return Refuse(), 0;
    const int textSep = SeparatorIndex(text);
    const int pasteSep = SeparatorIndex(p);
    // The text keeps its separator: the pasted fraction goes.
    if (m_nDecimalPlaces > 0 && textSep >= 0 && pasteSep >= 0 &&
        (textSep < start || textSep >= end))
        p = p.Left(pasteSep);
    CString result = text.Left(start) + p + text.Mid(end);
    const int sep = SeparatorIndex(result);
    // Surplus decimals are cut, not rounded: with 2 places "1.239" has its separator at 1 and
    // keeps 1 + 1 + 2 = 4 characters, "1.23".
    if (sep >= 0 && result.GetLength() - sep - 1 > static_cast<int>(m_nDecimalPlaces))
        result = result.Left(sep + 1 + static_cast<int>(m_nDecimalPlaces));
    // The cut above may have shortened the text to less than start plus the pasted length.
    const int caret = std::min(start + p.GetLength(), result.GetLength());
    SetWindowText(result);
    SetSel(caret, caret);
    return 0;
}

CString CNumericEdit::DecimalText(const CString& text) const
{
    CString t = text;
    const char sep = g_NumericLocale.Decimal();
    if (sep != '.')
        for (int i = 0; i < t.GetLength(); ++i)
            if (t[i] == sep) t.SetAt(i, '.');
    return t;
}
