#pragma once
// Helpers shared by the library's own sources only.

#include "older/pocket/Pocket.h"

namespace tessarina {

PocketEdge* PocketAllocEdgeRecord();
void PocketFreeEdgeRecord(PocketEdge* edge);

}  // namespace tessarina
