#pragma once
// The depth snapshot's grey scale: the view's depth buffer (cleared to 0, nearer is larger)
// stretched between its nearest and farthest drawn values.
#include <vector>

#include "platform/core/Types.h"

namespace tessarin {

struct DepthSpan {
    float minimum = 999.0f;  // smallest value that is not the background 0
    float maximum = 0.0f;    // largest value that is not 1
};
DepthSpan FindDepthSpan(const float* depth, size_t count);

// One grey level. A flat view (maximum not above minimum) maps to 0 instead of dividing by 0.
BYTE DepthToGrey(float v, const DepthSpan& span);

// 32-bit pixels (b, g, r, x) in the order read: grey with the fourth byte 0, or inverted with
// the fourth byte 255.
std::vector<BYTE> DepthToGreyPixels(const float* depth, int width, int height, bool invert);

}  // namespace tessarin
