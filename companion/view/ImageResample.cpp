/*
 * Turns a tightly packed 8-bit image into an OpenGL texture of a size the driver accepts.
 * CreateTextureFromImage asks PlanTextureSize for the sizes, then stretches a copy to powers of
 * two with ResampleImageBilinear where needed, and averages it down with DownsampleImageBox where
 * a side exceeds 1024. The finished pixels are uploaded as a single level. Failures in planning,
 * resampling or allocation return 0 before any texture is touched.
 */
#include "companion/view/ImageResample.h"

#include <GL/glew.h>

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr int kLargestSide = 1024;

std::int64_t PowerOfTwoAtLeast(std::int64_t v)
{
    std::int64_t p = 1;
    while (p < v) p *= 2;
    return p;
}

}  // namespace

// Returns 0 both for a side below 1 and for a product beyond ptrdiff_t. The limit is divided
// rather than the sizes multiplied first, so the checks themselves cannot overflow.
std::uint64_t ImageBytes(std::int64_t w, std::int64_t h, std::int64_t c)
{
    if (w < 1 || h < 1 || c < 1) return 0;
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());
    const std::uint64_t uw = static_cast<std::uint64_t>(w), uh = static_cast<std::uint64_t>(h),
                        uc = static_cast<std::uint64_t>(c);
    if (uw > limit / uh) return 0;
    if (uw * uh > limit / uc) return 0;
    return uw * uh * uc;
}

int ResampleImageBilinear(const BYTE* src, int w, int h, int c, BYTE* dst, int W, int H)
{
    if (w < 1 || h < 1 || W < 2 || H < 2 || c < 1 || !src || !dst) return 0;
    // Maps the first and last rows onto each other, which is why H and W must be at least 2.
    // Stretching 2 pixels to 3 gives a step of 0.5, so the middle one is their average.
    const float stepY = static_cast<float>(h - 1) / static_cast<float>(H - 1);
    const float stepX = static_cast<float>(w - 1) / static_cast<float>(W - 1);
    const size_t rowIn = static_cast<size_t>(w) * c;
    const size_t rowOut = static_cast<size_t>(W) * c;
    for (int i = 0; i < H; ++i) {
        const float sy = stepY * static_cast<float>(i);
        int iy = static_cast<int>(sy);
        // Keeps iy + 1 inside the image: the last output row uses row h - 2 with weight 1 on the
        // next. For h = 1 this yields -1, which the next line lifts to 0.
        if (iy > h - 2) iy = h - 2;
        if (iy < 0) iy = 0;
        const float fy = h > 1 ? sy - static_cast<float>(iy) : 0.0f;
        const int iy1 = h > 1 ? iy + 1 : iy;
        for (int j = 0; j < W; ++j) {
            const float sx = stepX * static_cast<float>(j);
            int ix = static_cast<int>(sx);
            if (ix > w - 2) ix = w - 2;
            if (ix < 0) ix = 0;
            const float fx = w > 1 ? sx - static_cast<float>(ix) : 0.0f;
            const int ix1 = w > 1 ? ix + 1 : ix;
            const BYTE* p00 = src + iy * rowIn + static_cast<size_t>(ix) * c;
            const BYTE* p10 = src + iy * rowIn + static_cast<size_t>(ix1) * c;
            const BYTE* p01 = src + iy1 * rowIn + static_cast<size_t>(ix) * c;
            const BYTE* p11 = src + iy1 * rowIn + static_cast<size_t>(ix1) * c;
            BYTE* out = dst + i * rowOut + static_cast<size_t>(j) * c;
            for (int k = 0; k < c; ++k) {
                // The added 0.5 makes the truncating cast round to nearest.
                const float v = p00[k] * (1.0f - fx) * (1.0f - fy) + p10[k] * fx * (1.0f - fy) +
                                p01[k] * (1.0f - fx) * fy + p11[k] * fx * fy + 0.5f;
                out[k] = static_cast<BYTE>(std::min(255.0f, std::max(0.0f, v)));
            }
        }
    }
    return 1;
}

int DownsampleImageBox(const BYTE* src, int w, int h, int c, BYTE* dst, int bx, int by)
{
    if (w < 1 || h < 1 || c < 1 || bx < 1 || by < 1 || !src || !dst) return 0;
    // Whole blocks only: w = 10 with bx = 4 gives 2 columns and leaves the last 2 pixels out. A
    // side shorter than its block still gives one, cut to size by the min below.
    const int n = std::max(1, w / bx), m = std::max(1, h / by);
    const size_t rowIn = static_cast<size_t>(w) * c;
    for (int i = 0; i < m; ++i) {
        const int y0 = by * i;
        const int bh = std::min(by, h - y0);
        for (int j = 0; j < n; ++j) {
            const int x0 = bx * j;
            const int bw = std::min(bx, w - x0);
            const std::uint64_t count = static_cast<std::uint64_t>(bw) * bh;
            for (int k = 0; k < c; ++k) {
                std::uint64_t sum = 0;
                for (int y = y0; y < y0 + bh; ++y) {
                    const BYTE* row = src + y * rowIn;
                    for (int x = x0; x < x0 + bw; ++x) sum += row[static_cast<size_t>(x) * c + k];
                }
                // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4
                // = 3.
                dst[(static_cast<size_t>(i) * n + j) * c + k] =
                    static_cast<BYTE>((sum + count / 2) / count);
            }
        }
    }
    return 1;
}

// Only plans sizes. An image of 3000 x 500 is over 1024 wide, so it is stretched to 4096 x 512,
// then averaged in blocks of 4 x 1 to 1024 x 512. With flag 1 set, 300 x 200 becomes 512 x 256.
TextureSize PlanTextureSize(int w, int h, int c, int flags, int maxTexture)
{
    TextureSize t;
    if (w < 1 || h < 1 || c < 1 || c > 4 || ImageBytes(w, h, c) == 0) return t;
    // Held in 64 bits because the next power of two above a large int may not fit in an int.
    std::int64_t W = w, H = h;
    if ((flags & 1) || w > kLargestSide || h > kLargestSide) {
        W = PowerOfTwoAtLeast(w);
        H = PowerOfTwoAtLeast(h);
    }
    // The power-of-two copy must be one the resampler can address.
    if (W > std::numeric_limits<int>::max() || H > std::numeric_limits<int>::max() ||
        ImageBytes(W, H, c) == 0)
        return t;
    t.resampledWidth = static_cast<int>(W);
    t.resampledHeight = static_cast<int>(H);
    t.blockX = W > kLargestSide ? static_cast<int>(W / kLargestSide) : 1;
    t.blockY = H > kLargestSide ? static_cast<int>(H / kLargestSide) : 1;
    t.width = std::max(1, t.resampledWidth / t.blockX);
    t.height = std::max(1, t.resampledHeight / t.blockY);
    t.ok = t.width <= maxTexture && t.height <= maxTexture;
    return t;
}

unsigned CreateTextureFromImage(const BYTE* data, int w, int h, int c, unsigned texture, int flags,
                                unsigned textureType, unsigned textureTarget, unsigned sizeQuery)
{
    if (!data) return 0;
    GLint largest = 0;
    glGetIntegerv(sizeQuery, &largest);
    // Falls back to 1024 when the query yields no usable limit.
    if (largest <= 0) largest = kLargestSide;
    const TextureSize plan = PlanTextureSize(w, h, c, flags, largest);
    if (!plan.ok) return 0;
    std::vector<BYTE> image;
    int cw = w, ch = h;
    try {
        image.assign(data, data + ImageBytes(w, h, c));
        if (plan.resampledWidth != w || plan.resampledHeight != h) {
            std::vector<BYTE> out(ImageBytes(plan.resampledWidth, plan.resampledHeight, c));
            if (!ResampleImageBilinear(image.data(), w, h, c, out.data(), plan.resampledWidth,
                                       plan.resampledHeight))
                return 0;
            image.swap(out);
            cw = plan.resampledWidth;
            ch = plan.resampledHeight;
        }
        if (plan.blockX > 1 || plan.blockY > 1) {
            std::vector<BYTE> out(ImageBytes(plan.width, plan.height, c));
            DownsampleImageBox(image.data(), cw, ch, c, out.data(), plan.blockX, plan.blockY);
            image.swap(out);
            cw = plan.width;
            ch = plan.height;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    GLuint name = texture;
    if (name == 0) glGenTextures(1, &name);
    if (name != 0) {
        static const GLenum formats[] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
        // The plan was accepted only for c from 1 to 4, so the index stays inside the table.
        const GLenum format = formats[c - 1];
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // Rows are packed without padding: 3 RGB pixels take 9 bytes, where an alignment of 4
        // would read 12. The caller's setting is put back after the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBindTexture(textureType, name);
        glTexImage2D(textureTarget, 0, static_cast<GLint>(format), cw, ch, 0, format,
                     GL_UNSIGNED_BYTE, image.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    glTexParameteri(textureType, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded, and OpenGL's default minifying filter expects mipmaps, so without
    // this the texture would be incomplete.
    glTexParameteri(textureType, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    return name;
}
