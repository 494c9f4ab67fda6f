#pragma once
// An edit that keeps its text a plain decimal number while the user types or
// pastes: a key filter, and a paste that inserts only the clipboard's numeric
// prefix. The user's separator and '.' both count as the separator.
#include "platform/ui/Controls.h"
#include "platform/ui/DecimalText.h"

class CNumericEdit : public CEdit, public platform::DecimalTextSource {
public:
    CNumericEdit() = default;

    bool m_bNegativeAllowed = false;
    USHORT m_nDecimalLimit = 6;  // characters after the separator; 0 forbids it

    // The key filter: TRUE when the key is swallowed (refused keys beep).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    // The clipboard text's numeric prefix (sign, digits, one separator), or empty.
    CString GetClipboardNumber();
    // Data exchange reads the text with '.' for the user's separator.
    CString DecimalText(const CString& text) const override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Which rule a key falls under, without the Ctrl state.
    enum class KeyClass { Pass, Refuse, Swallow, Digit, Decimal, Minus };
    static KeyClass Classify(UINT vk);
    bool DigitAllowed(const CString& text, int start, int end) const;
    bool DecimalAllowed(const CString& text, int start, int end) const;
    bool MinusAllowed(const CString& text, int start, int end) const;
    int SeparatorIndex(const CString& text) const;
};
