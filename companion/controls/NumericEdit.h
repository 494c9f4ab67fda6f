#pragma once
// The companion's numbers-only edit: digits, one decimal separator, a limited
// number of decimals and a leading negative sign where allowed, typed or
// pasted. Refused input beeps and changes nothing; letters and punctuation
// are swallowed silently. Dialogs still exchange the value as text.
#include "platform/ui/Controls.h"
#include "platform/ui/DecimalText.h"

class CNumericEdit : public CEdit, public platform::DecimalTextSource {
public:
    CNumericEdit() = default;

    BYTE m_bAllowNegative = 0;
    // Characters allowed after the separator; 0 forbids the separator.
    USHORT m_nDecimalPlaces = 6;

    // The key filter: TRUE when the key is swallowed (refused keys beep).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    // The numeric prefix of the clipboard's text: an optional sign, digits
    // and at most one separator; empty when there is none.
    CString GetFilteredClipboardText();
    // The user's separator read as '.', so data exchange reads "12,5" as 12.5.
    CString DecimalText(const CString& text) const override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    enum class KeyClass { Pass, Refuse, Swallow, Digit, Separator, Minus };
    static KeyClass Classify(UINT vk);
    bool DigitAllowed(const CString& text, int start, int end) const;
    bool SeparatorAllowed(const CString& text, int start, int end) const;
    bool MinusAllowed(const CString& text, int start, int end) const;
    static int SeparatorIndex(const CString& text);
};
