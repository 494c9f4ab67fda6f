/*
 * Encodes pictures in memory with stb and passes the finished bytes to one atomic file write, so a
 * failed encode leaves the disk untouched. Colour frames go to the encoder as they are, once their
 * size is checked; depth values first become grey pixels. Scaling and the result text touch no
 * file and can be called in any order.
 */
#include "main/exchange/SnapshotWriter.h"

#include <stb_image_write.h>

#include <string>

#include "main/exchange/DepthToGrey.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace tessarin {

namespace {
// stb may hand over its output in several pieces, so each is added to the string behind ctx.
void Append(void* ctx, void* data, int size)
{
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                           static_cast<size_t>(size));
}

bool Writable(const platform::Image& img)
{
    // The encoder and Stretch read raw bytes by these three numbers, so the buffer must match them
    // exactly.
    return img.width > 0 && img.height > 0 &&
           (img.channels == 1 || img.channels == 3 || img.channels == 4) &&
           img.pixels.size() == static_cast<size_t>(img.width) * img.height * img.channels;
}
}  // namespace

bool SnapshotWriter::SaveColour(const CString& path, const platform::Image& frame)
{
    if (path.IsEmpty() || !Writable(frame)) return false;
    std::string bytes;
    if (!stbi_write_jpg_to_func(Append, &bytes, frame.width, frame.height, frame.channels,
                                frame.pixels.data(), 90))
        return false;
    return platform::WriteWholeFileAtomic(platform::NormalizePath(path), bytes);
}

bool SnapshotWriter::SaveDepth(const CString& path, const float* depth, int width, int height,
                               bool invert)
{
    if (path.IsEmpty() || !depth || width <= 0 || height <= 0) return false;
    const std::vector<BYTE> bgrx = DepthToGreyPixels(depth, width, height, invert);
    if (bgrx.empty()) return false;
    // Grey needs no fourth byte: a 24-bit BMP every reader takes.
    platform::Image grey;
    grey.width = width;
    grey.height = height;
    grey.channels = 3;
    grey.pixels.resize(static_cast<size_t>(width) * height * 3);
    // The first byte of each four-byte pixel fills three: pixel 2 takes bgrx[8] into bytes 6 to 8.
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        grey.pixels[i * 3] = grey.pixels[i * 3 + 1] = grey.pixels[i * 3 + 2] = bgrx[i * 4];
    std::string bytes;
    if (!stbi_write_bmp_to_func(Append, &bytes, width, height, 3, grey.pixels.data())) return false;
    return platform::WriteWholeFileAtomic(platform::NormalizePath(path), bytes);
}

platform::Image SnapshotWriter::Stretch(const platform::Image& source, int width, int height)
{
    platform::Image out;
    if (!Writable(source) || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.channels = source.channels;
    out.pixels.resize(static_cast<size_t>(width) * height * out.channels);
    const int c = source.channels;
    for (int y = 0; y < height; ++y) {
        // Multiplying first, in 64 bits, keeps the fraction: 4 rows shown in 2 put row 1 at 1 * 4
        // / 2 = 2. As y stays below height, sy stays below the source's height.
        const int sy = static_cast<int>(static_cast<long long>(y) * source.height / height);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(static_cast<long long>(x) * source.width / width);
            const BYTE* p = source.Pixel(sx, sy);
            BYTE* q = out.pixels.data() + (static_cast<size_t>(y) * width + x) * c;
            for (int k = 0; k < c; ++k) q[k] = p[k];
        }
    }
    return out;
}

CString SnapshotWriter::Message(bool saved, const CString& path, COLORREF& colour)
{
    // Both branches set colour, so the caller need not.
    if (saved) {
        colour = 0;
        return "Snapshot recorded in projects folder.";
    }
    colour = 0x8F;
    CString text;
    text.Format("Could not write the snapshot file %s.", path.GetString());
    return text;
}

}  // namespace tessarin
