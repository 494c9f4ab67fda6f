/*
 * Fills the global symbols from the user's locale once, during static initialisation, before main
 * runs.
 */
#include "older/app/NumericEditSymbols.h"

#include "platform/core/UserLocale.h"

namespace tessarina {

void NumericEditSymbols::Load()
{
    decimalSeparator = platform::UserDecimalSeparator();
    negativeSign = '-';
}

NumericEditSymbols g_numericEditSymbols = [] {
    NumericEditSymbols s;
    s.Load();
    return s;
}();

}  // namespace tessarina
