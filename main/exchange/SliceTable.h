#pragma once
// The slicing module's slice table: one (first contour, last contour) group per
// plane that produced contours, from the level of each contour.
#include <vector>

#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

struct SliceGroup {
    int first = 0;
    int last = 0;
};

namespace tessarin {

// Contours of one level share a group; a new group starts where the level rises.
std::vector<SliceGroup> BuildSliceTable(const CArray<GLPoint>& levels);

}  // namespace tessarin
