/*
 * Turns a depth buffer into grey pixels in two passes: FindDepthSpan finds the range of drawn
 * values, then DepthToGrey places each value within it. With nothing drawn the span stays at 999
 * to 0 and each pixel becomes 0, or 255 when inverted.
 */
#include "main/exchange/DepthToGrey.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

DepthSpan FindDepthSpan(const float* depth, size_t count)
{
    DepthSpan s;
    for (size_t i = 0; depth && i < count; ++i) {
        const float v = depth[i];
        if (v != 1.0f && v > s.maximum) s.maximum = v;
        if (v != 0.0f && v < s.minimum) s.minimum = v;
    }
    return s;
}

BYTE DepthToGrey(float v, const DepthSpan& span)
{
    if (!(v >= span.minimum)) return 0;  // below, or not a number
    if (v > span.maximum)
        return static_cast<BYTE>(std::clamp(static_cast<int>(span.maximum), 0, 255));
    const float range = span.maximum - span.minimum;
    if (!(range > 0.0f)) return 0;
    // For a span of 0.25 to 0.75, a depth of 0.5 gives 0.25 / 0.5 * 255 = 127.5, cut to 127.
    const double g = static_cast<double>(v - span.minimum) / range * 255.0;
    return static_cast<BYTE>(std::clamp(static_cast<int>(g), 0, 255));
}

std::vector<BYTE> DepthToGreyPixels(const float* depth, int width, int height, bool invert)
{
    if (!depth || width <= 0 || height <= 0) return {};
    const size_t count = static_cast<size_t>(width) * height;
    const DepthSpan span = FindDepthSpan(depth, count);
    std::vector<BYTE> out(count * 4);
    for (size_t i = 0; i < count; ++i) {
        BYTE b = DepthToGrey(depth[i], span);
        if (invert) b = static_cast<BYTE>(255 - b);
        out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = b;
        out[i * 4 + 3] = invert ? 255 : 0;
    }
    return out;
}

}  // namespace tessarin
