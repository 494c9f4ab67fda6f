/*
 * Turns packed camera rows into grey bytes, with FrameBytesNeeded as the gate that keeps
 * ConvertFrame's reads inside the delivered data.
 */
#include "main/exchange/FrameConversion.h"

namespace tessarin {

size_t FrameBytesNeeded(int bitsPerPixel, int width, int height)
{
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return 0;
    if (width <= 0 || height <= 0) return 0;
    // Widened before multiplying, so the product is not formed in int.
    return static_cast<size_t>(width) * static_cast<size_t>(height) *
           static_cast<size_t>(bitsPerPixel / 8);
}

bool ConvertFrame(const BYTE* data, size_t length, int bitsPerPixel, int lumaByte, int width,
                  int height, BYTE* grey)
{
    const size_t need = FrameBytesNeeded(bitsPerPixel, width, height);
    if (!need || !data || !grey || length < need) return false;
    const size_t w = static_cast<size_t>(width);
    const size_t stride = static_cast<size_t>(bitsPerPixel / 8);
    if (bitsPerPixel == 16) {
        const size_t at = lumaByte == 1 ? 1 : 0;
        for (size_t i = 0, n = w * static_cast<size_t>(height); i < n; ++i)
            grey[i] = data[i * 2 + at];
        return true;
    }
    for (int r = 0; r < height; ++r) {
        // The last delivered row is the picture's top.
        const BYTE* src = data + static_cast<size_t>(height - 1 - r) * w * stride;
        BYTE* out = grey + static_cast<size_t>(r) * w;
        if (lumaByte >= 0 && static_cast<size_t>(lumaByte) < stride) {
            for (size_t c = 0; c < w; ++c) out[c] = src[c * stride + lumaByte];
        } else {
            for (size_t c = 0; c < w; ++c) {
                const BYTE* p = src + c * stride;
                // The sum is an int, so 255 * 3 = 765 does not wrap; a fourth byte is left out.
                out[c] = static_cast<BYTE>((p[0] + p[1] + p[2]) / 3);
            }
        }
    }
    return true;
}

}  // namespace tessarin
