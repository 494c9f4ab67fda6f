#pragma once
// A small reader for the four lit photographs of the photometric module: uncompressed
// 24-bit Windows bitmaps with the core (12-byte) or info (40-byte) header.
#include <memory>
#include <vector>

#include "platform/core/Types.h"

class BmpImage {
public:
    std::vector<BYTE> pixels;  // R, G, B per pixel, rows in file order, no padding
    int width = 0;
    int height = 0;
};

// Null when the file cannot be read: another header, a top-down or empty bitmap,
// anything but uncompressed 24-bit pixels, or a file that ends before its pixels do.
std::unique_ptr<BmpImage> ReadBmpFile(const char* path);
