#include "main/geometry/ClipperBridge.h"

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

void platform::SetBridgeMetricFlag(const BYTE* flag)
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
        ClipperLib::Clipper self;
        self.AddPath(path, ClipperLib::ptSubject, true);
        ClipperLib::Paths united;
        self.Execute(ClipperLib::ctUnion, united, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        if (united.empty()) return false;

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
