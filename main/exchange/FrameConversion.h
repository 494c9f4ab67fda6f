#pragma once
// A camera frame into an 8-bit grey picture of width x height, row 0 the top row. 16-bit
// frames come top row first and give their luma byte; 24- and 32-bit frames come bottom row
// first and give the mean of their colour bytes, or their luma byte where they have one.
#include <cstddef>

#include "platform/core/Types.h"

namespace tessarin {

// The bytes a frame of the size needs; 0 for a bit count that is not converted.
size_t FrameBytesNeeded(int bitsPerPixel, int width, int height);
// False, with nothing written, for a frame shorter than it must be or of another bit count.
// lumaByte: the byte of each pixel (of each pair at 16 bits) holding the luma, or -1 to
// average the colour bytes (16 bits then take the first byte).
bool ConvertFrame(const BYTE* data, size_t length, int bitsPerPixel, int lumaByte, int width,
                  int height, BYTE* grey);

}  // namespace tessarin
