// The palette's icons, drawn in code so the program carries no image files of
// others: a few filled shapes with soft edges on a 32 x 32 transparent square.
#include <algorithm>
#include <cmath>

#include "main/app/MechBar.h"

namespace tessarin {

namespace {

constexpr int kSize = 32;

struct Rgb {
    BYTE r, g, b;
};

class Canvas {
public:
    Canvas()
    {
        m_img.width = m_img.height = kSize;
        m_img.channels = 4;
        m_img.pixels.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
    }
    platform::Image Take() { return std::move(m_img); }

    // Covers the pixel with colour c at coverage a (0..1), over what is there.
    void Blend(int x, int y, Rgb c, double a)
    {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize || a <= 0) return;
        a = std::min(a, 1.0);
        BYTE* p = m_img.pixels.data() + (static_cast<size_t>(y) * kSize + x) * 4;
        const double da = p[3] / 255.0;
        const double oa = a + da * (1 - a);
        auto mix = [&](BYTE src, BYTE dst) {
            return static_cast<BYTE>(std::lround((src * a + dst * da * (1 - a)) / oa));
        };
        p[0] = mix(c.r, p[0]);
        p[1] = mix(c.g, p[1]);
        p[2] = mix(c.b, p[2]);
        p[3] = static_cast<BYTE>(std::lround(oa * 255));
    }

    // Any shape given by its signed distance (negative inside), one pixel of
    // soft edge.
    template <class Dist>
    void Fill(Rgb c, Dist dist)
    {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) Blend(x, y, c, 0.5 - dist(x + 0.5, y + 0.5));
    }

    void Rect(double x0, double y0, double x1, double y1, Rgb c)
    {
        Fill(c, [=](double x, double y) {
            return std::max(std::max(x0 - x, x - x1), std::max(y0 - y, y - y1));
        });
    }
    void Disc(double cx, double cy, double r, Rgb c)
    {
        Fill(c, [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; });
    }
    void Ring(double cx, double cy, double r, double w, Rgb c)
    {
        Fill(c,
             [=](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r) - w / 2; });
    }
    void Line(double x0, double y0, double x1, double y1, double w, Rgb c)
    {
        Fill(c, [=](double x, double y) { return SegmentDistance(x, y, x0, y0, x1, y1) - w / 2; });
    }
    void Triangle(double ax, double ay, double bx, double by, double cx, double cy, Rgb c)
    {
        Fill(c, [=](double x, double y) {
            // Outside distance by edges; inside, minus the nearest edge.
            const double d = std::min({SegmentDistance(x, y, ax, ay, bx, by),
                                       SegmentDistance(x, y, bx, by, cx, cy),
                                       SegmentDistance(x, y, cx, cy, ax, ay)});
            const double s1 = Cross(ax, ay, bx, by, x, y);
            const double s2 = Cross(bx, by, cx, cy, x, y);
            const double s3 = Cross(cx, cy, ax, ay, x, y);
            const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
            return inside ? -d : d;
        });
    }

private:
    static double Cross(double ax, double ay, double bx, double by, double x, double y)
    {
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    }
    static double SegmentDistance(double x, double y, double x0, double y0, double x1, double y1)
    {
        const double dx = x1 - x0, dy = y1 - y0;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
    }
    platform::Image m_img;
};

constexpr Rgb kSteel{120, 130, 142};
constexpr Rgb kDark{40, 44, 52};
constexpr Rgb kWood{196, 150, 92};
constexpr Rgb kBlue{40, 100, 200};
constexpr Rgb kPaper{250, 250, 246};
constexpr Rgb kRed{200, 50, 40};
constexpr Rgb kGreen{60, 150, 80};

void DrawMill(Canvas& c)  // a block with a pocket under an end mill
{
    c.Rect(3, 19, 29, 29, kWood);
    c.Rect(12, 19, 20, 23, kDark);
    c.Rect(13, 2, 19, 10, kSteel);
    c.Rect(14.5, 10, 17.5, 20, kDark);
    c.Line(14.5, 12, 17.5, 14, 1, kSteel);
    c.Line(14.5, 16, 17.5, 18, 1, kSteel);
}

void DrawFourthAxis(Canvas& c)  // a turning stock and its rotation arrow
{
    c.Rect(6, 12, 26, 22, kWood);
    c.Disc(6, 17, 5, kWood);
    c.Ring(6, 17, 5, 1.2, kDark);
    c.Rect(0, 16, 3, 18, kSteel);
    // The upper half of a ring, ending in an arrow head.
    c.Fill(kBlue, [](double x, double y) {
        return std::max(std::abs(std::hypot(x - 16, y - 14) - 11) - 1, y - 14);
    });
    c.Triangle(23, 14, 31, 14, 27, 19, kBlue);
}

void DrawCad(Canvas& c)  // a set square and a pencil
{
    c.Triangle(3, 29, 3, 5, 27, 29, kGreen);
    c.Triangle(8, 25, 8, 16, 17, 25, kPaper);
    c.Line(12, 20, 28, 4, 4, kRed);
    c.Triangle(10, 22, 12, 18, 14, 20, kDark);
}

void DrawPrint(Canvas& c)  // a printer with a sheet
{
    c.Rect(8, 2, 24, 12, kPaper);
    c.Line(11, 6, 21, 6, 1, kSteel);
    c.Line(11, 9, 19, 9, 1, kSteel);
    c.Rect(2, 12, 30, 24, kSteel);
    c.Rect(8, 20, 24, 30, kPaper);
    c.Disc(26, 16, 1.5, kGreen);
}

void DrawDxf(Canvas& c)  // a line drawing: outline, hole and a dimension
{
    c.Rect(3, 3, 29, 29, kPaper);
    c.Line(6, 24, 6, 8, 1.5, kBlue);
    c.Line(6, 8, 26, 8, 1.5, kBlue);
    c.Line(26, 8, 26, 24, 1.5, kBlue);
    c.Line(26, 24, 6, 24, 1.5, kBlue);
    c.Ring(16, 16, 4.5, 1.5, kBlue);
    c.Line(6, 27, 26, 27, 1, kRed);
}

void DrawStl(Canvas& c)  // a shaded triangulated solid
{
    c.Triangle(16, 3, 3, 24, 16, 29, {90, 140, 210});
    c.Triangle(16, 3, 29, 24, 16, 29, {50, 90, 160});
    c.Line(16, 3, 16, 29, 1, kDark);
    c.Line(16, 3, 3, 24, 1, kDark);
    c.Line(16, 3, 29, 24, 1, kDark);
    c.Line(3, 24, 16, 29, 1, kDark);
    c.Line(29, 24, 16, 29, 1, kDark);
    c.Line(9.5, 13.5, 16, 29, 1, kDark);
}

}  // namespace

platform::Image PaletteIcon(UINT iconId)
{
    void (*draw)(Canvas&) = nullptr;
    switch (iconId) {
        case 356:
            draw = DrawMill;
            break;
        case 357:
            draw = DrawFourthAxis;
            break;
        case 359:
            draw = DrawCad;
            break;
        case 386:
            draw = DrawPrint;
            break;
        case 387:
            draw = DrawDxf;
            break;
        case 388:
            draw = DrawStl;
            break;
        default:
            return {};
    }
    Canvas c;
    draw(c);
    return c.Take();
}

}  // namespace tessarin
