/*
 * Turns a caller's pixel buffer into a GL texture in three stages: enlarge to power-of-two sides,
 * shrink by whole-number blocks, upload. CreateImageTexture runs them in that order on its own
 * copy, so the caller's pixels stay untouched. Both resizers only read their source and report bad
 * arguments by returning false, which ends the call with 0 before GL is touched.
 */
#include "main/mechanism/ImageTexture.h"

#include <algorithm>
#include <vector>

#include "platform/gl/Glew.h"

#include "main/mechanism/DatabaseServices.h"

namespace {

constexpr int kMaxSide = 1024;

int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

GLenum FormatOf(int channels)
{
    switch (channels) {
        case 1:
            return GL_LUMINANCE;
        case 2:
            return GL_LUMINANCE_ALPHA;
        case 3:
            return GL_RGB;
        default:
            return GL_RGBA;
    }
}

// Works on the texture currently bound to the target, so bind first. GL's default minifying filter
// expects mipmaps; with only level 0 uploaded, the texture would be incomplete without this.
void LinearFilters(GLenum target)
{
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace

bool ResampleBilinear(const BYTE* source, int sw, int sh, int channels, BYTE* target, int tw,
                      int th)
{
    if (!source || !target || channels <= 0 || sw < 2 || sh < 2 || tw < 2 || th < 2) return false;
    // Dividing the gaps between pixels, not the pixel counts, makes both ends meet: 3 pixels to 5
    // gives a step of 2 / 4 = 0.5.
    const float sx = static_cast<float>(sw - 1) / static_cast<float>(tw - 1);
    const float sy = static_cast<float>(sh - 1) / static_cast<float>(th - 1);
    const size_t stride = static_cast<size_t>(sw) * channels;
    BYTE* out = target;
    for (int i = 0; i < th; ++i) {
        const float y = static_cast<float>(i) * sy;
        // Stops one row early so that the row below exists; the last target row then gets y0 = sh
        // - 2 and fy = 1.
        const int y0 = std::min(sh - 2, static_cast<int>(y));
        const float fy = y - static_cast<float>(y0);
        for (int j = 0; j < tw; ++j) {
            const float x = static_cast<float>(j) * sx;
            const int x0 = std::min(sw - 2, static_cast<int>(x));
            const float fx = x - static_cast<float>(x0);
            const BYTE* p00 =
                source + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0) * channels;
            const BYTE* p10 = p00 + channels;
            const BYTE* p01 = p00 + stride;
            const BYTE* p11 = p01 + channels;
            for (int c = 0; c < channels; ++c) {
                // The four weights sum to 1, and the 0.5 makes the cast round to nearest.
                const float v = p00[c] * (1 - fx) * (1 - fy) + 0.5f + p10[c] * fx * (1 - fy) +
                                p01[c] * (1 - fx) * fy + p11[c] * fx * fy;
                *out++ = static_cast<BYTE>(std::min(255, static_cast<int>(v)));
            }
        }
    }
    return true;
}

bool DownsampleBox(const BYTE* source, int sw, int sh, int channels, BYTE* target, int fx, int fy)
{
    if (!source || !target || channels <= 0 || sw <= 0 || sh <= 0 || fx <= 0 || fy <= 0)
        return false;
    const int tw = std::max(1, sw / fx);
    const int th = std::max(1, sh / fy);
    BYTE* out = target;
    for (int ty = 0; ty < th; ++ty) {
        const int y1 = std::min(sh, ty * fy + fy);
        for (int tx = 0; tx < tw; ++tx) {
            const int x1 = std::min(sw, tx * fx + fx);
            // Counts the clipped block, so a source narrower than fx still gets a true mean.
            const int count = (y1 - ty * fy) * (x1 - tx * fx);
            for (int c = 0; c < channels; ++c) {
                long sum = 0;
                for (int y = ty * fy; y < y1; ++y)
                    for (int x = tx * fx; x < x1; ++x)
                        sum += source[(static_cast<size_t>(y) * sw + x) * channels + c];
                *out++ = static_cast<BYTE>((sum + count / 2) / count);
            }
        }
    }
    return true;
}

unsigned tessarin::DatabaseServices::CreateImageTexture(const BYTE* pixels, int width, int height,
                                                        int channels, unsigned texture, int flags,
                                                        unsigned bindTarget, unsigned imageTarget)
{
    if (!pixels || width <= 0 || height <= 0 || channels < 1 || channels > 4) return 0;
    std::vector<BYTE> image(pixels, pixels + static_cast<size_t>(width) * height * channels);
    int w = width, h = height;
    // An oversized side forces this step even without the flag, so the block reduction below
    // divides evenly. For example, 1500 x 700 becomes 2048 x 1024, then fx = 2 and fy = 1 give
    // 1024 x 1024.
    if ((flags & kTexturePowerOfTwo) || w > kMaxSide || h > kMaxSide) {
        const int w2 = PowerOfTwoAtLeast(w), h2 = PowerOfTwoAtLeast(h);
        if (w2 != w || h2 != h) {
            std::vector<BYTE> resized(static_cast<size_t>(w2) * h2 * channels);
            // A side of one pixel cannot be resampled: uploading the old buffer
            // under the new size would read past its end.
            if (!ResampleBilinear(image.data(), w, h, channels, resized.data(), w2, h2)) return 0;
            image.swap(resized);
            w = w2;
            h = h2;
        }
    }
    if (w > kMaxSide || h > kMaxSide) {
        const int fx = w > kMaxSide ? w / kMaxSide : 1;
        const int fy = h > kMaxSide ? h / kMaxSide : 1;
        const int w2 = std::max(1, w / fx), h2 = std::max(1, h / fy);
        std::vector<BYTE> reduced(static_cast<size_t>(w2) * h2 * channels);
        if (!DownsampleBox(image.data(), w, h, channels, reduced.data(), fx, fy)) return 0;
        image.swap(reduced);
        w = w2;
        h = h2;
    }
    // A nonzero texture name is reused and its image replaced; 0 asks for a new one.
    GLuint id = texture;
    if (!id) glGenTextures(1, &id);
    if (!id) {
        LinearFilters(bindTarget);
        return 0;
    }
    const GLenum format = FormatOf(channels);
    // The unpack alignment is global GL state, so it is put back after the upload. At 4, a 2-pixel
    // RGB row of 6 bytes would be read as 8.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows carry no padding
    // The two targets differ for a cube map: the cube is bound, one face is filled.
    glBindTexture(bindTarget, id);
    glTexImage2D(imageTarget, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE,
                 image.data());
    LinearFilters(bindTarget);
    glBindTexture(bindTarget, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return id;
}
