/*
 * Builds the shared locale record during static initialisation, setting defaults before the user's
 * separator replaces one.
 */
#include "companion/controls/NumericLocale.h"

#include "platform/core/UserLocale.h"

NumericLocale g_NumericLocale = [] {
    NumericLocale l;
    l.Load();
    return l;
}();

void NumericLocale::Load()
{
    m_chDecimal = u'.';
    m_chNegative = u'-';
    m_chDecimal = static_cast<char16_t>(platform::UserDecimalSeparator());
}
