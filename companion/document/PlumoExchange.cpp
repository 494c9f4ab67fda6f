/*
 * Hands out the one PlumoExchange, built on first use.
 */
#include "companion/document/PlumoExchange.h"

PlumoExchange& GetPlumoExchange()
{
    static PlumoExchange exchange;
    return exchange;
}
