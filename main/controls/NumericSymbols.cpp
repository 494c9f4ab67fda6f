/*
 * Defines the one shared record, which holds '.' and '-' until Load runs.
 */
#include "main/controls/NumericSymbols.h"

#include "platform/core/UserLocale.h"

NumericSymbols g_NumericSymbols;

void NumericSymbols::Load()
{
    m_DecimalSeparator = static_cast<char16_t>(platform::UserDecimalSeparator());
    m_NegativeSign = u'-';
}
