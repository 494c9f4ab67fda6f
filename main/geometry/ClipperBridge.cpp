#include "main/geometry/ClipperBridge.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kScale = 16384.0;
// Clipper refuses coordinates beyond hiRange (2^62 - 1); every double below 2^62
// truncates to an integer inside it.
constexpr double kLimit = 4611686018427387904.0;

const BYTE* g_metricFlag = nullptr;

bool IsMetric()
{
    return g_metricFlag && *g_metricFlag;
}

}  // namespace

// A disk inside the even-odd region, clear of every edge by more than the
// unit or so that Clipper's rounding moves an edge, leaves the self-union a
// polygon. The disk's centre is tried a little way into the outline from its
// lowest vertex; anything less clear is left to the union itself.
bool tessarin::SelfUnionHasArea(const ClipperLib::Path& path)
{
    using Wide = __int128;
    const size_t n = path.size();
    if (n < 3) return false;
    // Exact crossings in 128 bits and distances good to far below a unit.
    constexpr ClipperLib::cInt kRange = ClipperLib::cInt(1) << 40;
    size_t iv = 0;
    for (size_t i = 0; i < n; ++i) {
        const ClipperLib::IntPoint& p = path[i];
        if (p.X >= kRange || p.X <= -kRange || p.Y >= kRange || p.Y <= -kRange) return false;
        const ClipperLib::IntPoint& m = path[iv];
        if (p.Y < m.Y || (p.Y == m.Y && p.X < m.X)) iv = i;
    }
    const ClipperLib::IntPoint v = path[iv];
    // Into the corner at v: along the sum of the unit directions to its
    // neighbours (both lie above v, or level with it on its right).
    auto unit = [&](const ClipperLib::IntPoint& p, double& ux, double& uy) {
        const double dx = static_cast<double>(p.X - v.X), dy = static_cast<double>(p.Y - v.Y);
        const double len = std::sqrt(dx * dx + dy * dy);
        if (!(len > 0.0)) return false;
        ux = dx / len;
        uy = dy / len;
        return true;
    };
    double ax, ay, bx, by;
    if (!unit(path[(iv + n - 1) % n], ax, ay) || !unit(path[(iv + 1) % n], bx, by)) return false;
    double ux = ax + bx, uy = ay + by;
    const double ul = std::sqrt(ux * ux + uy * uy);
    if (!(ul > 1e-9)) return false;
    ux /= ul;
    uy /= ul;

    constexpr double kClear = 4.0;
    for (double depth : {64.0, 16.0}) {
        const ClipperLib::IntPoint c(v.X + static_cast<ClipperLib::cInt>(std::llround(depth * ux)),
                                     v.Y + static_cast<ClipperLib::cInt>(std::llround(depth * uy)));
        bool inside = false;
        bool clear = true;
        for (size_t i = 0; i < n && clear; ++i) {
            const ClipperLib::IntPoint& p = path[i];
            const ClipperLib::IntPoint& q = path[(i + 1) % n];
            // Distance from c to the segment pq.
            const double ex = static_cast<double>(q.X - p.X), ey = static_cast<double>(q.Y - p.Y);
            const double cx = static_cast<double>(c.X - p.X), cy = static_cast<double>(c.Y - p.Y);
            const double len2 = ex * ex + ey * ey;
            double t = len2 > 0.0 ? (cx * ex + cy * ey) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double dx = cx - t * ex, dy = cy - t * ey;
            clear = dx * dx + dy * dy > kClear * kClear;
            // Even-odd: does pq cross the ray from c towards +x?
            if ((p.Y > c.Y) != (q.Y > c.Y)) {
                const Wide side =
                    Wide(q.X - p.X) * Wide(c.Y - p.Y) - Wide(c.X - p.X) * Wide(q.Y - p.Y);
                if ((side > 0) == (q.Y > p.Y)) inside = !inside;
            }
        }
        if (clear && inside) return true;
    }
    return false;
}

void tessarin::SetBridgeMetricFlag(const BYTE* flag)
{
    g_metricFlag = flag;
}

bool ClipperFromPoints(ClipperLib::Clipper& clipper, CArray<GLPoint>& outline,
                       ClipperLib::PolyType type, bool ccw)
{
    if (outline.GetSize() == 0) return false;

    for (int i = 1; i < outline.GetSize();) {
        double dx = outline[i].x - outline[i - 1].x;
        double dy = outline[i].y - outline[i - 1].y;
        if (std::sqrt(dx * dx + dy * dy) < 0.00001)
            outline.RemoveAt(i);
        else
            ++i;
    }

    // A NaN or out-of-range value has no integer form; converting it anyway is
    // undefined behaviour before Clipper even gets to refuse it.
    ClipperLib::Path path;
    path.reserve(static_cast<size_t>(outline.GetSize()));
    for (int i = 0; i < outline.GetSize(); ++i) {
        double x = outline[i].x * kScale;
        double y = outline[i].y * kScale;
        if (!(std::fabs(x) < kLimit) || !(std::fabs(y) < kLimit)) return false;
        path.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    }

    try {
        if (!tessarin::SelfUnionHasArea(path)) {
            ClipperLib::Clipper self;
            self.AddPath(path, ClipperLib::ptSubject, true);
            ClipperLib::Paths united;
            self.Execute(ClipperLib::ctUnion, united, ClipperLib::pftEvenOdd,
                         ClipperLib::pftEvenOdd);
            if (united.empty()) return false;
        }

        if ((ClipperLib::Area(path) >= 0.0) != ccw) ClipperLib::ReversePath(path);
        return clipper.AddPath(path, type, true);
    } catch (const ClipperLib::clipperException&) {
        return false;
    }
}

void PointsFromClipper(const ClipperLib::Path& path, CArray<GLPoint>& out)
{
    out.RemoveAll();
    for (const ClipperLib::IntPoint& p : path) {
        out.Add(GLPoint(static_cast<double>(p.X) / kScale, static_cast<double>(p.Y) / kScale, 0.0,
                        0.0));
    }
}

int PolylinesFromClipper(const ClipperLib::Paths& paths, CPolylineList& list)
{
    const double minArea = IsMetric() ? 1.0 : 0.05;
    if (paths.empty()) return 0;
    int kept = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        list.GetPolyline(static_cast<int>(i))->RemoveAll();
        // Scaled once, not squared: 16384 times the area in drawing units.
        double area = ClipperLib::Area(paths[i]) / kScale;
        if (area > minArea) {
            PointsFromClipper(paths[i], *list.GetPolyline(kept));
            ++kept;
        }
    }
    return static_cast<int>(paths.size());
}
