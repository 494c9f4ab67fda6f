#pragma once
// 8-bit images in memory (1 to 4 interleaved channels, rows top first, no row
// padding) as GL textures that any fixed-function driver takes: power-of-two
// sides of at most 1024 pixels, reached by one bilinear pass and one box
// reduction. The upload itself is CreateImageTexture (DatabaseServices.h).
#include "platform/core/Types.h"

// Bit 0 of CreateImageTexture's flags: resample to power-of-two sides.
constexpr int kTexturePowerOfTwo = 1;

// Bilinear resampling that maps the corner pixels onto each other, so the same
// size is an exact copy. False for a side below 2 pixels (source or target),
// no channels or a missing buffer; target holds tw x th x channels bytes.
bool ResampleBilinear(const BYTE* source, int sw, int sh, int channels, BYTE* target, int tw,
                      int th);

// Rounded means of fx x fy blocks into (sw / fx) x (sh / fy) pixels, at least
// one each way; a block past the right or bottom edge takes what lies inside.
bool DownsampleBox(const BYTE* source, int sw, int sh, int channels, BYTE* target, int fx, int fy);
