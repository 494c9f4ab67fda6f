/*
 * Makes toolbar pictures as RGBA images without loading a file. Each shape function paints on a
 * Canvas that starts out fully transparent, working in a 32-unit square scaled to the wanted size,
 * so later fills cover earlier ones. ToolBarIcon picks a shape by command, while UserImageTile
 * cuts one square tile out of a strip and resizes it. Both return an empty image when they have
 * nothing to show.
 */
#include "companion/frame/ToolBarIcons.h"

#include <algorithm>
#include <cmath>

#include "companion/frame/PlumoApp.h"
#include "companion/frame/PlumoResources.h"

namespace zarn {

namespace {

struct Canvas {
    platform::Image img;
    explicit Canvas(int size)
    {
        img.width = img.height = size;
        img.channels = 4;
        img.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
    }
    // Coordinates in a 32-unit square, scaled to the size.
    void Fill(double x0, double y0, double x1, double y1, BYTE r, BYTE g, BYTE b)
    {
        // The far edges are left out and the products are cut to whole pixels: at size 16 the
        // scale is 0.5, so 7 to 25 paints columns 3 to 11.
        const double s = img.width / 32.0;
        for (int y = static_cast<int>(y0 * s); y < static_cast<int>(y1 * s); ++y)
            for (int x = static_cast<int>(x0 * s); x < static_cast<int>(x1 * s); ++x)
                Put(x, y, r, g, b);
    }
    void Frame(double x0, double y0, double x1, double y1, BYTE r, BYTE g, BYTE b)
    {
        Fill(x0, y0, x1, y0 + 1, r, g, b);
        Fill(x0, y1 - 1, x1, y1, r, g, b);
        Fill(x0, y0, x0 + 1, y1, r, g, b);
        Fill(x1 - 1, y0, x1, y1, r, g, b);
    }
    void Put(int x, int y, BYTE r, BYTE g, BYTE b)
    {
        // Anything off the canvas is dropped, so shapes may overrun the edge without writing
        // outside the buffer.
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        BYTE* p = img.pixels.data() + (static_cast<size_t>(y) * img.width + x) * 4;
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 0xFF;
    }
};

platform::Image Page(int size)
{
    Canvas c(size);
    c.Fill(7, 3, 25, 29, 255, 255, 255);
    c.Frame(7, 3, 25, 29, 60, 60, 60);
    c.Fill(19, 3, 25, 9, 200, 200, 200);
    c.Frame(19, 3, 25, 9, 60, 60, 60);
    return c.img;
}

platform::Image Folder(int size)
{
    Canvas c(size);
    c.Fill(3, 8, 14, 12, 220, 170, 40);
    c.Fill(3, 11, 29, 27, 240, 200, 60);
    c.Frame(3, 11, 29, 27, 120, 80, 0);
    return c.img;
}

platform::Image Disk(int size)
{
    Canvas c(size);
    c.Fill(4, 4, 28, 28, 40, 80, 170);
    c.Fill(9, 4, 23, 13, 230, 230, 230);
    c.Fill(8, 18, 24, 28, 250, 250, 250);
    c.Frame(4, 4, 28, 28, 20, 40, 90);
    return c.img;
}

platform::Image Gear(int size)
{
    Canvas c(size);
    const double s = size / 32.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measures from the pixel's centre to the middle of the 32-unit square, which keeps
            // the shape the same at each size.
            const double dx = (x + 0.5) / s - 16, dy = (y + 0.5) / s - 16;
            const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            // cos(8a) is positive on eight stretches of a turn, giving eight teeth out to 13.5
            // with gaps at 10.5; the r > 4 test leaves the hub open.
            const double outer = std::cos(8 * a) > 0 ? 13.5 : 10.5;
            if (r < outer && r > 4) c.Put(x, y, 110, 110, 120);
        }
    return c.img;
}

}  // namespace

platform::Image ToolBarIcon(UINT command, int size)
{
    switch (command) {
        case ID_FILE_NEW:
            return Page(size);
        case ID_FILE_OPEN:
            return Folder(size);
        case ID_FILE_SAVE:
            return Disk(size);
        case ID_OPTIONS:
            return Gear(size);
        default:
            return platform::Image();
    }
}

platform::Image UserImageTile(const platform::Image& strip, int index, int size)
{
    // Wide arithmetic: a tall strip's tile times an index overflows an int.
    const long long tile = strip.height;
    // Only a whole tile is accepted: a 64x16 strip has indexes 0 to 3, as 4 would need 80 columns.
    // The buffer and channel tests keep the three-byte reads below inside the pixels.
    if (strip.Empty() || tile <= 0 || size <= 0 || index < 0 ||
        (static_cast<long long>(index) + 1) * tile > strip.width ||
        static_cast<size_t>(strip.width) * strip.height * strip.channels > strip.pixels.size() ||
        strip.channels < 3)
        return platform::Image();
    Canvas c(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Nearest-pixel scaling: with 16-pixel tiles, index 2 and size 32, x = 31 reads column
            // 32 + 15 = 47.
            const BYTE* p = strip.Pixel(static_cast<int>(index * tile + x * tile / size),
                                        static_cast<int>(y * tile / size));
            c.Put(x, y, p[0], p[1], p[2]);
        }
    return c.img;
}

}  // namespace zarn
