#include "main/exchange/LaserJob.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace tessarin {

namespace {

constexpr double kTwoPi = 6.2831853076;
constexpr double kSpiralStep = 0.68;  // radians between arc ends
constexpr double kFirstRadius = 0.05;

void Line(std::string& out, const char* format, double a)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a);
    out += buf;
}

void Line(std::string& out, const char* format, double a, double b)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b);
    out += buf;
}

void Arc(std::string& out, double x, double y, double i, double j)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "G3X%.3f Y%.3f I%.3f J%.3f \n", x, y, i, j);
    out += buf;
}

// Passes along one axis with rows stepping along the other. The head steps to
// a row before its pass, so the first pass runs at 0 and the last row is
// engraved too.
void Raster(std::string& out, const char* lead, const char* far, const char* step, double length,
            double across, double s, double ramp)
{
    Line(out, lead, ramp);
    bool forward = true;
    if (std::fabs(across) > 0 && s > 0) {
        for (double y = 0; y < std::fabs(across); y += s) {
            Line(out, step, y);
            if (forward)
                Line(out, far, length + ramp);
            else
                Line(out, lead, ramp);
            forward = !forward;
        }
    }
}

}  // namespace

std::string LaserMotionText(int pattern, double width, double height, double& s, double ramp)
{
    std::string out;
    const double cx = width / 2.0, cy = height / 2.0;
    switch (pattern) {
        case kRasterXY:
            Raster(out, "G1X-%.3f\n", "G1X%.3f\n", "Y %.2f  \n", width, height, s, ramp);
            break;
        case kRasterYX:
            Raster(out, "G1Y-%.3f\n", "G1Y%.3f\n", "X %.2f  \n", height, width, s, ramp);
            break;
        case kSpiral: {
            Line(out, "G0X%.3fY%.3f G90.1\n", cx, cy);
            if (s <= 0) s = 0.1;
            const double rmax = std::sqrt(cy * cy + cx * cx);
            double a = 0.0, q = kFirstRadius, px = 0.0, py = 0.0;
            do {
                const double x = q * std::cos(a), y = q * std::sin(a);
                // The centre of the circle of radius q through p and c, left of the chord.
                const double mx0 = (px + x) / 2.0, my0 = (py + y) / 2.0;
                const double dx = mx0 - px, dy = my0 - py;
                const double d = std::sqrt(dx * dx + dy * dy);
                // A chord longer than the diameter (small step-overs near the start)
                // gets the circle over the chord: an arc about the spiral's centre
                // would end on another radius than it starts, and controllers
                // refuse it.
                double mx = mx0, my = my0;
                if (d <= q && d > 0) {
                    const double h = std::sqrt(q * q - d * d);
                    mx = mx0 + h * -dy / d;
                    my = my0 + h * dx / d;
                }
                Arc(out, x + cx, y + cy, mx + cx, my + cy);
                px = x;
                py = y;
                a += kSpiralStep;
                q = a / kTwoPi * s;
            } while (q < rmax);
            break;
        }
        case kCircles: {
            Line(out, "G0X%.3fY%.3f G90.1\n", cx, cy);
            if (s <= 0) s = 0.1;
            const double rmax = std::sqrt(cy * cy + cx * cx);
            double q = kFirstRadius;
            do {
                Line(out, "G0X%.3f Y%.3f \n", cx + q, cy);
                Arc(out, cx - q, cy, cx, cy);
                Arc(out, cx + q, cy, cx, cy);
                q += s;
            } while (q < rmax);
            break;
        }
        default:
            return out;
    }
    out += "M5M30 \n";
    return out;
}

std::string DimFileBytes(const BYTE* image, int imageWidth, int imageHeight, double width,
                         double height, int pattern)
{
    std::string out;
    auto put = [&out](const auto& v) {
        char b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        out.append(b, sizeof v);
    };
    put(std::int32_t{imageWidth});
    put(std::int32_t{imageHeight});
    put(width);
    put(height);
    put(std::int32_t{pattern});
    put(std::int32_t{0});
    put(kDimHeaderMarker);
    if (image && imageWidth > 0 && imageHeight > 0)
        out.append(reinterpret_cast<const char*>(image),
                   static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight));
    return out;
}

CString JobStem(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int slash = path.ReverseFind('/');
    return dot > slash ? path.Left(dot) : path;
}

}  // namespace tessarin
