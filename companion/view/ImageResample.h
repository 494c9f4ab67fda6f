#pragma once
// Images as GL textures: bilinear resampling to other sides, box shrinking by
// whole blocks, and the upload that brings a picture to power-of-two sides of
// at most 1024. Images are tightly packed 8-bit samples, channels
// interleaved. Sizes are computed in 64 bits: a picture whose bytes do not
// fit, or whose texture the GL cannot hold, is refused.
#include <cstddef>
#include <cstdint>

#include "platform/core/Types.h"

// 1 on success; 0 (nothing written) for w or h below 1, W or H below 2, c
// below 1 or a missing buffer. The destination holds W x H x c bytes.
int ResampleImageBilinear(const BYTE* src, int w, int h, int c, BYTE* dst, int W, int H);
// 1 on success; 0 for w, h, c, bx or by below 1 or a missing buffer. The
// destination holds max(1, w / bx) x max(1, h / by) x c bytes.
int DownsampleImageBox(const BYTE* src, int w, int h, int c, BYTE* dst, int bx, int by);

// The sides a picture is brought to before upload.
struct TextureSize {
    int resampledWidth = 0, resampledHeight = 0;  // after the power-of-two step
    int width = 0, height = 0;                    // uploaded
    int blockX = 1, blockY = 1;
    bool ok = false;  // false: refused
};
// flags bit 0 forces power-of-two sides; maxTexture is the GL's largest side.
TextureSize PlanTextureSize(int w, int h, int c, int flags, int maxTexture);
// The bytes of an image, 0 when they do not fit in memory's sizes.
std::uint64_t ImageBytes(std::int64_t w, std::int64_t h, std::int64_t c);

// Uploads the picture (1 to 4 channels) as level 0 of a texture, reusing the
// given name or making one; 0 when none was made or the picture is refused.
// sizeQuery (GL_MAX_TEXTURE_SIZE) is asked of the GL for the largest side.
unsigned CreateTextureFromImage(const BYTE* data, int w, int h, int c, unsigned texture, int flags,
                                unsigned textureType, unsigned textureTarget, unsigned sizeQuery);
