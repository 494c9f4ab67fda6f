#pragma once
// The symbols the older program's numeric edits accept: the user's decimal
// separator and negative sign, read once during static initialisation while
// the program itself keeps numbers in the C locale.

namespace tessarina {

struct NumericEditSymbols {
    char decimalSeparator = '.';
    // The C library's numeric category names no negative sign: always '-'.
    char negativeSign = '-';
    // From the user's numeric locale; '.' when it gives none that is one
    // plain character.
    void Load();
};

extern NumericEditSymbols g_numericEditSymbols;

}  // namespace tessarina
