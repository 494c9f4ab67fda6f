/*
 * Guards the edit's text at two entrances: PreTranslateMessage judges a key press before the edit
 * sees it, and OnPaste builds the whole new text itself. Classify sorts the key, and the matching
 * rule then tests it against the current text and selection. Both paths take the separator and the
 * minus from g_NumericSymbols, so those must be loaded first. The rules expect start not to exceed
 * end, which both callers ensure by swapping.
 */
#include "main/controls/NumericEdit.h"

#include <algorithm>

#include "main/controls/NumericSymbols.h"
#include "platform/core/MessageBeep.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UserInput.h"

namespace {
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Returns TRUE so that the key filter can pass it on as "handled"; OnPaste discards the value.
BOOL Refuse()
{
    MessageBeep(MB_ICONEXCLAMATION);
    return TRUE;
}
}  // namespace

BEGIN_MESSAGE_MAP(CNumericEdit, CEdit)
ON_MESSAGE(WM_PASTE, &CNumericEdit::OnPaste)
END_MESSAGE_MAP()

CNumericEdit::KeyClass CNumericEdit::Classify(UINT vk)
{
    // Must come first: space is 32 and would otherwise fall into the passing range 1 to 47.
    if (vk == VK_SPACE) return KeyClass::Refuse;
    if ((vk >= 48 && vk <= 57) || (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9))
        return KeyClass::Digit;
    if (vk == VK_DECIMAL || vk == VK_OEM_PERIOD) return KeyClass::Decimal;
    // Where the separator is a comma its key must type it.
    if (vk == VK_OEM_COMMA && g_NumericSymbols.CommaLocale()) return KeyClass::Decimal;
    if (vk == VK_SUBTRACT) return KeyClass::Minus;
    // Editing and navigation keys such as Backspace (8), the arrows (37 to 40) and the function
    // keys (from 112) go through. Letters (65 to 90) lie in a gap and are swallowed without a
    // beep.
    if ((vk >= 1 && vk <= 47) || (vk >= 58 && vk <= 64) || (vk >= 91 && vk <= 95) ||
        (vk >= 112 && vk <= 185) || (vk >= 229 && vk <= 254))
        return KeyClass::Pass;
    return KeyClass::Swallow;
}

int CNumericEdit::SeparatorIndex(const CString& text) const
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (g_NumericSymbols.IsSeparator(text[i])) return i;
    return -1;
}

bool CNumericEdit::DigitAllowed(const CString& text, int start, int end) const
{
    if (text.IsEmpty()) return true;
    const int sep = SeparatorIndex(text);
    // With limit 6, "1.234567" has its separator at 1 and 8 - 1 - 1 = 6 characters after it, so a
    // caret behind the separator takes no more digits. A selection is let through because typing
    // replaces it.
    if (sep >= 0 && start > sep && start == end &&
        text.GetLength() - sep - 1 >= static_cast<int>(m_nDecimalLimit))
        return false;
    // Nothing may stand in front of a leading minus.
    return !(start == 0 && start == end && text[0] == g_NumericSymbols.Negative());
}

bool CNumericEdit::DecimalAllowed(const CString& text, int start, int end) const
{
    if (text.IsEmpty()) return true;
    if (m_nDecimalLimit == 0) return false;
    // A second separator, wherever the caret or a selection that keeps the
    // first one stands.
    const int sep = SeparatorIndex(text);
    // In "12.5" the separator is at 2: selecting 1 to 3 replaces it, so a new one is allowed;
    // selecting 3 to 4 keeps it, so the key is refused.
    if (sep >= 0 && (sep < start || sep >= end)) return false;
    return !(start == 0 && start == end && text[0] == g_NumericSymbols.Negative());
}

bool CNumericEdit::MinusAllowed(const CString& text, int start, int end) const
{
    if (!m_bNegativeAllowed) return false;
    if (text.IsEmpty()) return true;
    if (start != 0) return false;
    // A bare caret may not put a minus before another minus or a leading separator. A selection
    // from 0 replaces that first character, so it is allowed.
    return !(start == end &&
             (g_NumericSymbols.IsSeparator(text[0]) || text[0] == g_NumericSymbols.Negative()));
}

BOOL CNumericEdit::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN || !Attached())
        return CEdit::PreTranslateMessage(pMsg);
    const UINT vk = static_cast<UINT>(pMsg->wParam);
    // Without this exception Classify would swallow the letters of copy, paste and cut. The high
    // bit of GetKeyState means the key is down.
    if ((GetKeyState(VK_CONTROL) & 0x8000) && (vk == 'C' || vk == 'V' || vk == 'X'))
        return CEdit::PreTranslateMessage(pMsg);
    const CString text = GetWindowText();
    int start = 0, end = 0;
    GetSel(start, end);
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
        case KeyClass::Decimal:
            allowed = DecimalAllowed(text, start, end);
            break;
        case KeyClass::Minus:
            allowed = MinusAllowed(text, start, end);
            break;
    }
    return allowed ? CEdit::PreTranslateMessage(pMsg) : Refuse();
}

CString CNumericEdit::GetClipboardNumber()
{
    CString clip;
    if (!platform::Clipboard().GetText(clip, platform::PasteFromPrimary())) return CString();
    int i = 0;
    const int n = clip.GetLength();
    while (i < n && (clip[i] == ' ' || clip[i] == '\t')) ++i;
    CString number;
    if (i < n && clip[i] == g_NumericSymbols.Negative()) {
        // The whole paste is refused, since dropping just the sign would turn "-5" into "5".
        if (!m_bNegativeAllowed) return CString();
        number += clip[i++];
    }
    bool separator = false;
    // Stops at the first character that does not fit: "12.5.3" yields "12.5", or "12" when the
    // limit is 0.
    for (; i < n; ++i) {
        const char c = clip[i];
        if (IsDigit(c)) {
            number += c;
        } else if (g_NumericSymbols.IsSeparator(c) && m_nDecimalLimit != 0 && !separator) {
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
    CString number = GetClipboardNumber();
    if (number.IsEmpty()) return Refuse(), 0;
    const CString text = GetWindowText();
    int start = 0, end = 0;
    GetSel(start, end);
    if (start > end) std::swap(start, end);
    // Start is clamped first because it is the lower bound for end.
    start = std::clamp(start, 0, text.GetLength());
    end = std::clamp(end, start, text.GetLength());
    const char minus = g_NumericSymbols.Negative();
    if (number[0] == minus && start != 0) return Refuse(), 0;
    // An insertion before an existing minus would leave the sign inside the number. A selection
    // that covers the minus replaces it and may go on.
    if (!text.IsEmpty() && text[0] == minus && start == 0 && start == end) return Refuse(), 0;
    // Pasting "2.7" at the start of "1.5" keeps the text's separator, so only "2" goes in and the
    // result is "21.5".
    const int textSep = SeparatorIndex(text);
    const int numberSep = SeparatorIndex(number);
    // A separator the paste keeps: the pasted fraction goes.
    if (m_nDecimalLimit != 0 && textSep >= 0 && numberSep >= 0 &&
        (textSep < start || textSep >= end))
        number = number.Left(numberSep);
    CString result = text.Left(start) + number + text.Mid(end);
    // The fraction is cut to the limit: with limit 2, pasting "9" at the end of "1.25" gives
    // "1.259" and then "1.25" again. The caret is held within the shortened text for the same
    // reason.
    const int sep = SeparatorIndex(result);
    if (sep >= 0 && result.GetLength() - sep - 1 > static_cast<int>(m_nDecimalLimit))
        result = result.Left(sep + 1 + static_cast<int>(m_nDecimalLimit));
    const int caret = std::min(start + number.GetLength(), result.GetLength());
    SetWindowText(result);
    SetSel(caret, caret);
    return 0;
}

CString CNumericEdit::DecimalText(const CString& text) const
{
    CString t = text;
    const char sep = g_NumericSymbols.Decimal();
    // A full stop the user typed needs no change, so there is work only when the locale's
    // separator differs.
    if (sep != '.')
        for (int i = 0; i < t.GetLength(); ++i)
            if (t[i] == sep) t.SetAt(i, '.');
    return t;
}
