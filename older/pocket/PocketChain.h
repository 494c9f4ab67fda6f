#pragma once
// Chaining of pieces end to start by nearest ends.

#include "older/pocket/Pocket.h"

namespace tessarina {

using PocketEndFunction = void (*)(void* item, PocketPoint* out);

PocketList* PocketChainNearest(PocketList* list, PocketEndFunction start, PocketEndFunction end,
                               int forwardOnly, PocketList* out, double* widestGap, void** before,
                               void** after);
PocketList* PocketChain(PocketList* list, PocketEndFunction start, PocketEndFunction end,
                        int forwardOnly, PocketList* out);
double PocketChainWidestGap(const PocketList* list, PocketEndFunction start, PocketEndFunction end,
                            void** before, void** after);

}  // namespace tessarina
