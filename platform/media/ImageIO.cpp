/*
 * Decodes and encodes images through stb, with the limits from the header applied around it.
 * LoadImage checks the size in the file's header, then reads the bytes and leaves the decoding to
 * DecodeImage, which checks again for callers that bring their own bytes. SaveImage encodes in
 * memory and writes the file only when that worked.
 */
#include "platform/media/ImageIO.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>

#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace platform {

namespace {
// Takes over stb's buffer, copies it and frees it. n is the file's own channel count even when
// another was asked for: a 4-channel file loaded with channels 3 holds 3 bytes a pixel and keeps 4
// in fileChannels. A null buffer leaves out untouched.
bool Take(unsigned char* data, int w, int h, int n, int channels, Image& out)
{
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.channels = channels ? channels : n;
    out.fileChannels = n;
    out.pixels.assign(data, data + static_cast<size_t>(w) * h * out.channels);
    stbi_image_free(data);
    return true;
}

// Both limits matter: 8192 x 8192 is exactly the most pixels allowed, while 16384 x 16384 passes
// on its sides and fails on its pixels. The product is taken in long long because int could
// overflow.
bool WithinLimits(int w, int h)
{
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide &&
           static_cast<long long>(w) * h <= kMaxImagePixels;
}
}  // namespace

bool LoadImage(const CString& path, Image& out, int channels, CString& message)
{
    message.Empty();
    const CString file = NormalizePath(path);
    int w = 0, h = 0, n = 0;
    if (!stbi_info(file, &w, &h, &n)) {
        message.Format("%s could not be read as an image.", file.GetString());
        return false;
    }
    if (!WithinLimits(w, h)) {
        message.Format("%s is not read: it is %d x %d pixels, and images of at most %d pixels a "
                       "side and %lld megapixels are read.",
                       file.GetString(), w, h, kMaxImageSide, kMaxImagePixels / (1024 * 1024));
        return false;
    }
    // Decoded from its bytes, as DecodeImage does: stb's file reading takes
    // pixel data past the end of a cut-off file as black where the same bytes
    // in memory are refused. Bytes past what the largest image of this size
    // could take are not read: the file is not an image of it.
    const long long most = static_cast<long long>(w) * h * 9 + 16LL * 1024 * 1024;
    std::string bytes;
    struct stat st {};
    // The order counts: the size on disk is checked before any of it is read. A 100 x 100 image
    // may take 90000 bytes plus 16 MiB.
    if (stat(file, &st) != 0 || st.st_size <= 0 || st.st_size > most || st.st_size > INT_MAX ||
        !ReadWholeFile(file, bytes) || !DecodeImage(reinterpret_cast<const BYTE*>(bytes.data()),
                                                    bytes.size(), out, channels)) {
        message.Format("%s is damaged and could not be read as an image.", file.GetString());
        return false;
    }
    return true;
}

bool LoadImage(const CString& path, Image& out, int channels)
{
    CString message;
    return LoadImage(path, out, channels, message);
}

bool DecodeImage(const BYTE* bytes, size_t count, Image& out, int channels)
{
    // stb takes the length as an int, so a larger count could not be passed on.
    if (!bytes || count == 0 || count > static_cast<size_t>(INT_MAX)) return false;
    int w = 0, h = 0, n = 0;
    const int length = static_cast<int>(count);
    if (!stbi_info_from_memory(bytes, length, &w, &h, &n) || !WithinLimits(w, h)) return false;
    unsigned char* data = stbi_load_from_memory(bytes, length, &w, &h, &n, channels);
    // The load writes w and h anew, so they are checked again before Take computes the copy's size
    // from them.
    if (data && !WithinLimits(w, h)) {
        stbi_image_free(data);
        return false;
    }
    return Take(data, w, h, n, channels, out);
}

namespace {
// Called several times for one image, so it has to add to the string, not replace it.
void Append(void* ctx, void* data, int size)
{
    auto* s = static_cast<std::string*>(ctx);
    s->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

// An unknown extension leaves ok at 0 and fails before any file is touched. Upper case works too,
// and jpegQuality counts for JPEG only.
bool SaveImage(const CString& path, const Image& img, int jpegQuality)
{
    if (img.Empty() || img.width <= 0 || img.height <= 0) return false;
    CString ext = ExtensionOf(path);
    ext.MakeLower();
    std::string bytes;
    int ok = 0;
    if (ext == ".png")
        ok = stbi_write_png_to_func(Append, &bytes, img.width, img.height, img.channels, img.pixels.data(),
                                    img.width * img.channels);
    else if (ext == ".jpg" || ext == ".jpeg")
        ok = stbi_write_jpg_to_func(Append, &bytes, img.width, img.height, img.channels, img.pixels.data(),
                                    jpegQuality);
    else if (ext == ".bmp")
        ok = stbi_write_bmp_to_func(Append, &bytes, img.width, img.height, img.channels, img.pixels.data());
    if (!ok) return false;
    return WriteWholeFileAtomic(NormalizePath(path), bytes);
}

void FlipRows(Image& img)
{
    size_t row = static_cast<size_t>(img.width) * img.channels;
    std::vector<BYTE> tmp(row);
    // Swaps from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, while row 2 stays.
    for (int y = 0; y < img.height / 2; ++y) {
        BYTE* a = img.pixels.data() + y * row;
        BYTE* b = img.pixels.data() + (img.height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace platform
