#include "platform/media/ImageIO.h"

#include <stb_image.h>
#include <stb_image_write.h>
#include <climits>
#include <cstring>

#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace platform {

namespace {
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
}  // namespace

bool LoadImage(const CString& path, Image& out, int channels)
{
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(NormalizePath(path), &w, &h, &n, channels);
    return Take(data, w, h, n, channels, out);
}

bool DecodeImage(const BYTE* bytes, size_t count, Image& out, int channels)
{
    if (!bytes || count == 0 || count > static_cast<size_t>(INT_MAX)) return false;
    int w = 0, h = 0, n = 0;
    unsigned char* data =
        stbi_load_from_memory(bytes, static_cast<int>(count), &w, &h, &n, channels);
    return Take(data, w, h, n, channels, out);
}

namespace {
void Append(void* ctx, void* data, int size)
{
    auto* s = static_cast<std::string*>(ctx);
    s->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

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
    for (int y = 0; y < img.height / 2; ++y) {
        BYTE* a = img.pixels.data() + y * row;
        BYTE* b = img.pixels.data() + (img.height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace platform
