#pragma once
// The decimal separator and negative sign of the user's locale, as the
// numbers-only edits and the typed entry of the canvas read them.
#include "platform/core/Types.h"

struct NumericLocale {
    char16_t m_chDecimal = u'.';
    char16_t m_chNegative = u'-';

    // The defaults, then the user's separator; the C library's numeric
    // category names no negative sign, so that stays '-'.
    void Load();
    char Decimal() const { return static_cast<char>(m_chDecimal); }
    char Negative() const { return static_cast<char>(m_chNegative); }
    // The period key types '.' in every locale, so it counts as one too.
    bool IsSeparator(char c) const { return c == '.' || c == Decimal(); }
    bool CommaLocale() const { return m_chDecimal == u','; }
};

// Loaded at program start, before any window; read by every numeric edit.
extern NumericLocale g_NumericLocale;
