/*
 * Paints a square RGBA button picture pixel by pixel from a command id and a size. The id alone
 * fixes both the background colour and the shape, so the same command looks the same at every
 * size. Shapes are tests on coordinates running from 0 to 1 rather than stored bitmaps. Nothing is
 * cached or shared between calls.
 */
#include "main/frame/RibbonIcons.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

enum class Glyph { Play, Stop, Cube, Ruler, Left, Right, Lens, Page, Diamond };

// Ids with no case of their own get the cube from 355 to 363 and the diamond everywhere else, so a
// new command has a picture before anyone picks one.
Glyph GlyphFor(UINT id)
{
    switch (id) {
        case 325:
        case 432:
        case 438:
            return Glyph::Play;
        case 326:
        case 435:
        case 439:
            return Glyph::Stop;
        case 374:
            return Glyph::Ruler;
        case 391:
        case 413:
            return Glyph::Left;
        case 390:
        case 412:
        case 382:
            return Glyph::Right;
        case 409:
        case 410:
        case 411:
            return Glyph::Lens;
        case 57600:
        case 57601:
        case 57603:
        case 57604:
            return Glyph::Page;
        default:
            return id >= 355 && id <= 363 ? Glyph::Cube : Glyph::Diamond;
    }
}

// The tile's tint: a hue of its own per command.
void Tint(UINT id, BYTE rgb[3])
{
    // Neighbouring ids land 47 degrees apart on the colour wheel, which keeps adjacent buttons
    // distinct. Id 325 gives 15275 % 360 = 155 degrees, so h is 2.58, case 2 applies and the tile
    // is (97, 216, 167).
    const double h = static_cast<double>((id * 47u) % 360u) / 60.0;
    const double s = 0.55, v = 0.85;
    const double c = v * s, x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0)), m = v - c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    rgb[0] = static_cast<BYTE>((r + m) * 255.0);
    rgb[1] = static_cast<BYTE>((g + m) * 255.0);
    rgb[2] = static_cast<BYTE>((b + m) * 255.0);
}

// Whether the glyph covers the point (u, v), both 0..1 across the tile.
bool Covers(Glyph g, double u, double v)
{
    // Half the stroke width: near() accepts this much on both sides, so lines come out 0.14 of the
    // tile wide.
    const double line = 0.07;
    auto near = [&](double a, double b) { return std::fabs(a - b) < line; };
    auto inside = [](double a, double lo, double hi) { return a >= lo && a <= hi; };
    switch (g) {
        case Glyph::Play:
            // The half height shrinks to nothing at the tip: 0.27 at u = 0.32, zero at u = 0.75.
            return u >= 0.32 && u <= 0.75 && std::fabs(v - 0.5) <= (0.75 - u) * 0.62;
        case Glyph::Stop:
            return inside(u, 0.3, 0.7) && inside(v, 0.3, 0.7);
        case Glyph::Cube: {
            const bool front = (near(u, 0.25) || near(u, 0.62)) && inside(v, 0.38, 0.75);
            const bool frontH = (near(v, 0.38) || near(v, 0.75)) && inside(u, 0.25, 0.62);
            const bool back = (near(u, 0.75) && inside(v, 0.25, 0.62)) ||
                              (near(v, 0.25) && inside(u, 0.38, 0.75));
            const bool edge = inside(u, 0.25, 0.75) && inside(v, 0.25, 0.75) &&
                              (near(u - 0.25, 0.38 - v + 0.13) || near(u - 0.62, 0.38 - v + 0.13));
            return front || frontH || back || edge;
        }
        // A base line with ticks above it, one every 0.15 across and 0.045 wide.
        case Glyph::Ruler:
            return (near(v, 0.6) && inside(u, 0.2, 0.8)) ||
                   (inside(v, 0.4, 0.6) && inside(u, 0.2, 0.8) &&
                    std::fmod((u - 0.2) / 0.15, 1.0) < 0.3);
        case Glyph::Left:
        case Glyph::Right: {
            // Mirroring u lets both arrows share one test, written for a tip at 0.2.
            const double a = g == Glyph::Left ? u : 1.0 - u;
            return (inside(a, 0.45, 0.8) && near(v, 0.5)) ||
                   (inside(a, 0.2, 0.45) && std::fabs(v - 0.5) <= (a - 0.2) * 0.9);
        }
        case Glyph::Lens: {
            const double d = std::hypot(u - 0.43, v - 0.43);
            return std::fabs(d - 0.18) < line ||
                   (u > 0.55 && v > 0.55 && u < 0.8 && v < 0.8 && std::fabs(u - v) < line * 1.4);
        }
        case Glyph::Page:
            // The last term cuts the top right corner out of the sheet.
            return inside(u, 0.3, 0.7) && inside(v, 0.22, 0.78) && !(u > 0.58 && v < 0.34);
        case Glyph::Diamond:
            return std::fabs(u - 0.5) + std::fabs(v - 0.5) < 0.22;
    }
    return false;
}

}  // namespace

platform::Image RibbonIcon(UINT commandId, int size)
{
    platform::Image img;
    if (size <= 0) return img;
    img.width = img.height = size;
    img.channels = 4;
    // Zero alpha everywhere first, so pixels skipped outside the rounded corners stay transparent.
    img.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
    BYTE tint[3];
    Tint(commandId, tint);
    const Glyph glyph = GlyphFor(commandId);
    const double r = 0.18;  // corner radius of the tile, as a fraction of the size
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps the picture symmetric at any size.
            const double u = (x + 0.5) / size, v = (y + 0.5) / size;
            // Clamping finds the nearest point of the inner square; a pixel further than r from it
            // lies outside a rounded corner. At size 32 the first pixel is 0.23 away and is
            // skipped.
            const double cu = std::clamp(u, r, 1.0 - r), cv = std::clamp(v, r, 1.0 - r);
            if (std::hypot(u - cu, v - cv) > r) continue;
            BYTE* p = img.pixels.data() + (static_cast<size_t>(y) * size + x) * 4;
            const bool ink = Covers(glyph, u, v);
            for (int c = 0; c < 3; ++c) p[c] = ink ? 32 : tint[c];
            p[3] = 255;
        }
    return img;
}

}  // namespace tessarin
