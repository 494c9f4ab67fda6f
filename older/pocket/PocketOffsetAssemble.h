#pragma once
// The second half of the offset stage: which offset points truly lie at the
// offset distance from the input contour.

#include "older/pocket/Pocket.h"

namespace tessarina {

// P lies at the distance (per edge under spec, else D) to the right of its
// nearest point of C, or at that distance from a vertex of C.
int PocketIsValidOffsetPoint(const PocketContour* c, double d, const PocketOffsetSpec* spec,
                             const PocketPoint* p);

}  // namespace tessarina
