#include "main/frame/TreeImages.h"

#include <cmath>

namespace tessarin {

namespace {

constexpr int kSize = 16;

void Put(platform::Image& img, int x, int y, BYTE r, BYTE g, BYTE b)
{
    BYTE* p = img.pixels.data() + (static_cast<size_t>(y) * img.width + x) * 3;
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

}  // namespace

// Bitmap 172: the project toolbar's seven 32-pixel buttons, each a tinted
// tile with a bar per button so they tell apart, then the pictures of the
// three sorts the sort button shows: by shaft, as a list, by type.
platform::Image ToolStrip()
{
    constexpr int kTool = 32, kCount = 7, kSorts = 3;
    platform::Image img;
    img.width = kTool * (kCount + kSorts);
    img.height = kTool;
    img.channels = 3;
    img.pixels.assign(static_cast<size_t>(img.width) * img.height * 3, 0);
    static const BYTE tints[kCount][3] = {{70, 120, 200}, {60, 160, 90},  {200, 120, 40},
                                          {170, 80, 160}, {40, 150, 170}, {150, 150, 60},
                                          {120, 120, 120}};
    for (int i = 0; i < kCount; ++i)
        for (int y = 0; y < kTool; ++y)
            for (int x = 0; x < kTool; ++x) {
                const bool edge = x < 3 || y < 3 || x > kTool - 4 || y > kTool - 4;
                const bool bar = y >= 8 + 2 * (i % 4) && y < 12 + 2 * (i % 4) && x > 7 && x < 25;
                const BYTE* t = tints[i];
                if (edge)
                    Put(img, i * kTool + x, y, 230, 230, 230);
                else if (bar)
                    Put(img, i * kTool + x, y, 255, 255, 255);
                else
                    Put(img, i * kTool + x, y, t[0], t[1], t[2]);
            }
    for (int i = 0; i < kSorts; ++i) {
        const int x0 = (kCount + i) * kTool;
        for (int y = 0; y < kTool; ++y)
            for (int x = 0; x < kTool; ++x) {
                bool ink = false;
                if (i == 0) {
                    // A shaft with two wheels on it.
                    const double upper = std::hypot(x - 15.5, y - 10.5);
                    const double lower = std::hypot(x - 15.5, y - 22.5);
                    ink = (x >= 14 && x <= 17 && y >= 3 && y <= 28) ||
                          (upper >= 5.0 && upper <= 7.0) || (lower >= 3.0 && lower <= 5.0);
                } else if (i == 1) {
                    // Four rows, each with its bullet.
                    const int row = (y - 5) % 6;
                    ink =
                        y >= 5 && y < 29 && row < 3 && ((x >= 5 && x <= 7) || (x >= 11 && x <= 26));
                } else {
                    // Two groups, each with a member indented under it.
                    const int row = (y - 4) / 7;
                    const bool group = row % 2 == 0;
                    ink = y >= 4 && y < 30 && (y - 4) % 7 < 3 &&
                          (group ? x >= 4 && x <= 24 : x >= 10 && x <= 27);
                }
                if (ink)
                    Put(img, x0 + x, y, 30, 60, 130);
                else
                    Put(img, x0 + x, y, 235, 235, 235);
            }
    }
    return img;
}

platform::Image TreeBitmap(UINT bitmapId)
{
    if (bitmapId == 172) return ToolStrip();
    platform::Image img;
    if (bitmapId != 177 && bitmapId != 178) return img;
    img.width = kSize * 4;
    img.height = kSize;
    img.channels = 3;
    img.pixels.assign(static_cast<size_t>(img.width) * img.height * 3, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < img.width; ++x) Put(img, x, y, 255, 0, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double r = std::hypot(x - 7.5, y - 7.5);
            // 0: a solid wheel with its bore; 1: only its outline.
            if (r <= 7.0 && r >= 2.5) Put(img, x, y, 40, 90, 170);
            if (r <= 7.0 && r >= 6.0) Put(img, kSize + x, y, 110, 110, 110);
            if (r <= 2.0) Put(img, kSize + x, y, 110, 110, 110);
            // 2: a group box; 3: a small mark before an information line.
            if (x >= 2 && x <= 13 && y >= 4 && y <= 12) Put(img, 2 * kSize + x, y, 200, 160, 60);
            if (x >= 6 && x <= 9 && y >= 6 && y <= 9) Put(img, 3 * kSize + x, y, 90, 90, 90);
        }
    return img;
}

}  // namespace tessarin
