#pragma once
// The number symbols every numeric edit reads: filled once at start from the
// user's numeric locale, before any window exists.
#include "platform/core/Types.h"

struct NumericSymbols {
    char16_t m_DecimalSeparator = u'.';
    // The C library's numeric category names no negative sign: always '-'.
    char16_t m_NegativeSign = u'-';

    // Reads the user's separator (a symbol that is not one plain character
    // keeps the full stop).
    void Load();
    char Decimal() const { return static_cast<char>(m_DecimalSeparator); }
    char Negative() const { return static_cast<char>(m_NegativeSign); }
    // The user's separator, or the full stop that is always taken as one too.
    bool IsSeparator(char c) const { return c == '.' || c == Decimal(); }
    bool CommaLocale() const { return m_DecimalSeparator == u','; }
};

extern NumericSymbols g_NumericSymbols;
