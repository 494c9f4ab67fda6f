#pragma once
// Image files through stb: photographs in, snapshots and bitmaps out.
#include <vector>

#include "platform/core/String.h"

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;            // 1, 3 or 4
    int fileChannels = 0;        // the file's own, whatever was asked for
    std::vector<BYTE> pixels;    // rows top to bottom, no padding
    bool Empty() const { return pixels.empty(); }
    const BYTE* Pixel(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * channels; }
};

// The largest image read: its sides and its pixels. The header is checked
// before anything is allocated, so a small file cannot ask for gigabytes.
inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

// Loads any format stb knows; channels 0 keeps the file's own. A refused file
// leaves out as it was; message says why, naming the file.
bool LoadImage(const CString& path, Image& out, int channels, CString& message);
bool LoadImage(const CString& path, Image& out, int channels = 0);
// The same from the bytes of an image file held in memory.
bool DecodeImage(const BYTE* bytes, size_t count, Image& out, int channels = 0);
// The format follows the extension: .png, .jpg/.jpeg, .bmp. Written atomically.
bool SaveImage(const CString& path, const Image& img, int jpegQuality = 90);
// Flips rows: GL reads bottom-up, files are top-down.
void FlipRows(Image& img);

}  // namespace platform
