/*
 * Reads the separator through a temporary locale object, leaving the process and thread locales
 * unchanged.
 */
#include "platform/core/UserLocale.h"

#include <cstring>

#include <langinfo.h>
#include <locale.h>

namespace platform {

char UserDecimalSeparator()
{
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    char c = '.';
    if (radix && std::strlen(radix) == 1 && static_cast<unsigned char>(radix[0]) < 0x80)
        c = radix[0];
    // The character is already copied, because radix may not outlive loc.
    freelocale(loc);
    return c;
}

}  // namespace platform
