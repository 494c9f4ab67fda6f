/*
 * Holds the one table of designer entries, made on first call.
 */
#include "older/dialogs/InvoluteAccess.h"

namespace tessarina {

InvoluteAccess& Involute()
{
    static InvoluteAccess access;
    return access;
}

}  // namespace tessarina
