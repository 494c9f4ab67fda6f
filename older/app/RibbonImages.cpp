#include "older/app/RibbonImages.h"

#include <algorithm>
#include <cmath>

namespace tessarina {

namespace {

// A hue of its own per list and picture, so neighbours are told apart.
void Tint(UINT bitmapId, int index, double rgb[3])
{
    const double h = std::fmod(bitmapId * 29.0 + index * 67.0, 360.0) / 60.0;
    const double c = 0.85 * 0.6, x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0)), m = 0.85 - c;
    const double table[6][3] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    const int k = std::clamp(static_cast<int>(h), 0, 5);
    for (int i = 0; i < 3; ++i) rgb[i] = table[k][i] + m;
}

// A spur gear of 6 to 13 teeth with its bore, centred on the tile; bolder
// on a small tile, where thin teeth would blur.
bool GearCovers(int index, int size, double u, double v)
{
    const bool small = size <= 16;
    const double r = std::hypot(u - 0.5, v - 0.5);
    const int teeth = (small ? 5 : 6) + index % (small ? 4 : 8);
    const double a = std::atan2(v - 0.5, u - 0.5);
    const double outer = std::cos(teeth * a) > -0.1 ? (small ? 0.42 : 0.36) : (small ? 0.33 : 0.28);
    return r > (small ? 0.09 : 0.1) && r < outer;
}

// A sheet with its corner folded and lines of text.
bool PageCovers(double u, double v)
{
    if (u < 0.27 || u > 0.73 || v < 0.18 || v > 0.82) return false;
    if (u - 0.27 + 0.82 - v < 0.0) return false;
    const bool fold = u > 0.58 && v < 0.33;
    if (fold) return u - 0.58 < v - 0.18;
    const bool border = u < 0.33 || u > 0.67 || v < 0.24 || v > 0.76;
    const bool line = u > 0.38 && u < 0.62 && v > 0.4 && std::fmod((v - 0.4) / 0.1, 1.0) < 0.4;
    return border || line;
}

}  // namespace

platform::Image RibbonImage(UINT bitmapId, int index, int size)
{
    platform::Image img;
    if (bitmapId < 100 || bitmapId > 106 || index < 0 || size <= 0) return img;
    img.width = img.height = size;
    img.channels = img.fileChannels = 4;
    img.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
    double tint[3];
    Tint(bitmapId, index, tint);
    const bool page = bitmapId == 101 || bitmapId == 102;
    const double corner = 0.2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size, v = (y + 0.5) / size;
            const double cu = std::clamp(u, corner, 1.0 - corner);
            const double cv = std::clamp(v, corner, 1.0 - corner);
            if (std::hypot(u - cu, v - cv) > corner) continue;
            const bool ink = page ? PageCovers(u, v) : GearCovers(index, size, u, v);
            // The tile lightens towards its top; the glyph is a dark shade of it.
            const double light = ink ? 0.35 : 1.0 - 0.25 * v;
            BYTE* p = img.pixels.data() + (static_cast<size_t>(y) * size + x) * 4;
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<BYTE>(std::clamp(tint[i] * light, 0.0, 1.0) * 255.0);
            p[3] = 255;
        }
    return img;
}

platform::Image RibbonButtonImage(const CMFCRibbonBaseElement& e, int size)
{
    const bool large = size >= 32;
    const int index = large ? e.m_nLargeImageIndex : e.m_nSmallImageIndex;
    UINT list = large ? 103 : 104;
    if (!e.Category()) {
        list = large ? 101 : 102;
        if (CMFCRibbonBar* bar = e.Bar())
            for (const auto& t : bar->TabElements())
                if (t.get() == &e) list = 100;
    }
    return RibbonImage(list, index, size);
}

}  // namespace tessarina
