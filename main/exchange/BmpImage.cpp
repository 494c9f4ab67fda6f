/*
 * Reads an uncompressed 24-bit bitmap into tightly packed RGB rows. ReadBmpFile takes the pixel
 * offset and header size from the first 18 bytes, then the dimensions in the layout that size
 * implies. It checks the pixel block against the file's length before allocating, and converts row
 * by row. The unique_ptr types close the file and free the image on early returns.
 */
#include "main/exchange/BmpImage.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

uint32_t U16(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8;
}

uint32_t U32(const BYTE* p)
{
    // U16 returns an unsigned 32-bit value, so the shift by 16 cannot reach a sign bit.
    return U16(p) | U16(p + 2) << 16;
}

}  // namespace

std::unique_ptr<BmpImage> ReadBmpFile(const char* path)
{
    FilePtr f(std::fopen(path, "rb"));
    if (!f) return nullptr;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return nullptr;
    const long end = std::ftell(f.get());
    if (end < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) return nullptr;
    const uint64_t fileLength = static_cast<uint64_t>(end);

    // Signature, file size and reserved words are not trusted: only the offset is used.
    BYTE head[18];
    if (std::fread(head, 1, sizeof head, f.get()) != sizeof head) return nullptr;
    const uint64_t offset = U32(head + 10);
    const uint32_t headerSize = U32(head + 14);

    // Both layouts are read as signed numbers, so a top-down bitmap shows up as a negative height
    // and is refused below.
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bitCount = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        BYTE h[8];
        if (std::fread(h, 1, sizeof h, f.get()) != sizeof h) return nullptr;
        width = static_cast<int16_t>(U16(h));
        height = static_cast<int16_t>(U16(h + 2));
        bitCount = U16(h + 6);
    } else if (headerSize == 40) {
        BYTE h[16];
        if (std::fread(h, 1, sizeof h, f.get()) != sizeof h) return nullptr;
        width = static_cast<int32_t>(U32(h));
        height = static_cast<int32_t>(U32(h + 4));
        bitCount = U16(h + 10);
        compression = U32(h + 12);
    } else {
        return nullptr;
    }
    // Palette, 16- and 32-bit pixels or a compressed block would come out scrambled.
    if (width <= 0 || height <= 0 || bitCount != 24 || compression != 0) return nullptr;

    // File rows are padded to a multiple of 4 bytes: a width of 5 has 15 pixel bytes and a stride
    // of 16.
    const uint64_t stride = (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4;
    const uint64_t blockSize = stride * static_cast<uint64_t>(height);
    // The first test keeps the subtraction from wrapping below zero. Passing both also bounds the
    // allocations by the file's real length.
    if (offset > fileLength || blockSize > fileLength - offset) return nullptr;
    if (std::fseek(f.get(), static_cast<long>(offset), SEEK_SET) != 0) return nullptr;

    auto img = std::make_unique<BmpImage>();
    img->width = static_cast<int>(width);
    img->height = static_cast<int>(height);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    img->pixels.resize(rowBytes * static_cast<size_t>(height));
    std::vector<BYTE> row(static_cast<size_t>(stride));
    for (int64_t r = 0; r < height; ++r) {
        // Reads the padding too, so the next row starts at the right place; only rowBytes of it
        // are copied.
        if (std::fread(row.data(), 1, row.size(), f.get()) != row.size()) return nullptr;
        BYTE* out = img->pixels.data() + static_cast<size_t>(r) * rowBytes;
        for (size_t i = 0; i < rowBytes; i += 3) {
            out[i] = row[i + 2];
            out[i + 1] = row[i + 1];
            out[i + 2] = row[i];
        }
    }
    return img;
}
