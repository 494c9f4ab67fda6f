/*
 * Decodes slice stacks, thins and unwraps contours, and formats them as CLI text. A stack is a run
 * of records, each a height, a 32-bit point count and the raw points of one contour, closed by a
 * marker in place of a height. The CLI writer does not read a stack itself: its caller lists the
 * contours, with heights and a layer count, and passes the finished text on to be saved. No state
 * is kept between calls.
 */
#include "companion/exchange/SliceStack.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "platform/core/File.h"

namespace {

constexpr double kEndMarker = -999.0;
// Shared by UnwrapRings and CliText, so that both see a new ring layer at the same size of step.
const double kRingTolerance = static_cast<double>(1e-7f * 5.0f);

void AppendFixed(std::string& out, double v, int decimals)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    out.append(buf, r.ptr);
}

}  // namespace

SliceStack ReadSliceStack(const std::string& bytes)
{
    SliceStack stack;
    size_t at = 0;
    double last = kEndMarker;
    const size_t size = bytes.size();
    while (size - at >= 8) {
        double z;
        std::memcpy(&z, bytes.data() + at, 8);
        at += 8;
        if (z == kEndMarker) {
            stack.complete = true;
            break;
        }
        if (!std::isfinite(z) || size - at < 4) break;
        std::uint32_t n;
        std::memcpy(&n, bytes.data() + at, 4);
        at += 4;
        // The product is formed in 64 bits so that a huge count cannot wrap and pass. The test has
        // to come before the resize, or a damaged count would ask for that much memory.
        if (static_cast<std::uint64_t>(n) * sizeof(GLPoint) > size - at) break;
        SliceRecord r;
        r.z = z;
        r.points.resize(n);
        if (n) std::memcpy(r.points.data(), bytes.data() + at, n * sizeof(GLPoint));
        at += n * sizeof(GLPoint);
        // Only neighbours are compared: heights 1, 1, 2, 1 count as three layers.
        if (z != last) {
            ++stack.layers;
            last = z;
        }
        stack.records.push_back(std::move(r));
    }
    return stack;
}

SliceStack ReadSliceStackFile(const CString& path)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) return {};
    return ReadSliceStack(bytes);
}

// An error accumulator: each contour adds 300, and passing n grants one more drawing. With n = 600
// the indices drawn are 0, 2, 4 and so on, 300 in all. An empty contour does not use up the grant,
// which waits for the next one with points.
std::vector<int> OverlayContours(const std::vector<int>& pointCounts)
{
    std::vector<int> drawn;
    const long n = static_cast<long>(pointCounts.size());
    long a = 0;
    bool draw = true;
    for (long i = 0; i < n; ++i) {
        a += 300;
        if (a > n) {
            a -= n;
            draw = true;
        }
        if (pointCounts[i] > 0 && draw) {
            drawn.push_back(static_cast<int>(i));
            draw = false;
        }
    }
    return drawn;
}

UnwrappedRings UnwrapRings(const std::vector<std::vector<GLPoint>>& rings)
{
    UnwrappedRings out;
    double lastRadius = 0.0;
    for (const std::vector<GLPoint>& ring : rings) {
        std::vector<GLPoint> flat;
        if (!ring.empty()) {
            // The first point sets the radius for the whole ring, so the unwrapped contour is flat
            // even if later points stray a little.
            const double r = std::sqrt(ring[0].x * ring[0].x + ring[0].z * ring[0].z);
            if (std::fabs(r - lastRadius) > kRingTolerance) {
                ++out.layers;
                lastRadius = r;
            }
            out.maxCircumference = std::max(out.maxCircumference, 2.0 * std::numbers::pi * r);
            flat.reserve(ring.size());
            for (const GLPoint& p : ring) {
                // The quarter turn moves angle zero to -z: (0, y, -r) gives 0 and (r, y, 0) gives
                // pi/2. For (-r, y, 0) the sum is 3pi/2, which is brought back to -pi/2.
                double a = std::atan2(p.z, p.x) + std::numbers::pi / 2.0;
                if (a > std::numbers::pi) a -= 2.0 * std::numbers::pi;
                flat.emplace_back(r * a, p.y, r, 0.0);
            }
        }
        out.contours.push_back(std::move(flat));
    }
    return out;
}

// The sum is minus twice the signed area. The unit square (0,0), (1,0), (1,1), (0,1) gives -2 and
// so 1; a contour without area gives 0.
int CliDirection(const std::vector<GLPoint>& points)
{
    double s = 0.0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const GLPoint& prev = points[(i + n - 1) % n];
        const GLPoint& p = points[i];
        s += (prev.x + p.x) * (prev.y - p.y);
    }
    return s < 0.0 ? 1 : 0;
}

std::string CliText(const std::vector<CliContour>& contours, int layerCount, bool metric,
                    bool cylindrical)
{
    std::string out = "$$HEADERSTART\r\n   $$ASCII\r\n$$UNITS / ";
    AppendFixed(out, metric ? 1.0 : 25.4, 1);
    out += " \r\n   $$DATE / 010118 \r\n$$LAYERS / " + std::to_string(layerCount) +
           " \r\n$$HEADEREND\r\n$$GEOMETRYSTART\r\n";
    double last = kEndMarker;
    int id = 0;
    for (const CliContour& c : contours) {
        const bool changed =
            cylindrical ? std::fabs(c.height - last) > kRingTolerance : c.height != last;
        if (changed) {
            out += "$$LAYER / ";
            AppendFixed(out, c.height, 4);
            out += " \r\n";
            last = c.height;
        }
        // Tested after the layer line, so an empty contour can still open its layer but takes no
        // polyline id.
        if (!c.points || c.points->empty()) continue;
        const std::vector<GLPoint>& pts = *c.points;
        out += "$$POLYLINE / " + std::to_string(++id) + "," + std::to_string(CliDirection(pts)) +
               "," + std::to_string(pts.size());
        for (const GLPoint& p : pts) {
            out += ", ";
            AppendFixed(out, p.x, 4);
            out += ", ";
            AppendFixed(out, p.y, 4);
        }
        out += "\r\n";
    }
    out += "$$GEOMETRYEND \r\n";
    return out;
}

bool WriteCliFile(const CString& path, const std::string& text)
{
    return platform::WriteWholeFileAtomic(path, text);
}
