/*
 * Reads the polylines of a DXF drawing as lists of points, arcs flattened into short chords, and
 * finds a point at a given share of a curve's length. The parser drives CurveReceiver: addPolyline
 * opens a curve, addVertex extends it and endEntity finishes it.
 */
#include "platform/solid/DxfCurves.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>
#include <string>

#include "platform/core/DxfPreScan.h"
#include "platform/core/File.h"

namespace platform {
namespace {

// Radians per chord, about a hundredth of pi: a half circle becomes 100 chords.
constexpr double kArcStep = 0.031415926538;

// Polylines with their vertices; every other entity is left to the base.
class CurveReceiver : public DL_CreationAdapter {
public:
    explicit CurveReceiver(std::vector<DxfCurve>& curves) : m_curves(curves) {}

    void addPolyline(const DL_PolylineData& data) override
    {
        m_curves.emplace_back();
        m_curves.back().closed = (data.flags & 1) != 0;
        m_open = true;
        // Keeps the last bulge of one polyline from bending the next.
        m_bulge = 0.0;
    }
    void addVertex(const DL_VertexData& data) override
    {
        if (!m_open) return;
        Add(data.x, data.y, data.bulge, false);
    }
    void endEntity() override
    {
        if (!m_open) return;
        DxfCurve& c = m_curves.back();
        // A closed polyline's last bulge bends its closing segment.
        if (c.closed && m_bulge != 0.0 && !c.points.empty())
            Add(c.points.front().x, c.points.front().y, 0.0, true);
        m_open = false;
    }

private:
    // The coordinates come by value because the closing call passes the first point of the very
    // vector that grows here.
    void Add(double x, double y, double nextBulge, bool closing)
    {
        std::vector<SG_POINT>& run = m_curves.back().points;
        // A bulge belongs to the segment that leaves its vertex, so the previous one shapes this
        // segment and the new one waits.
        const double b = m_bulge;
        m_bulge = nextBulge;
        if (b == 0.0 || run.empty()) {
            if (!closing) run.push_back({x, y, 0.0});
            return;
        }
        const SG_POINT p = run.back();
        // The bulge is the tangent of a quarter of the arc's angle. From (0,0) to (2,0) with bulge
        // 1, the angle is pi, k is 0, the centre (1,0) and the radius 1; a positive bulge runs
        // counterclockwise, here through (1,-1).
        const double included = std::fabs(4.0 * std::atan(b));
        const double k = (1.0 / b - b) / 2.0;
        const double cx = ((p.x + x) - (y - p.y) * k) / 2.0;
        const double cy = ((p.y + y) + (x - p.x) * k) / 2.0;
        const double r = std::hypot(p.x - cx, p.y - cy);
        const double a = std::atan2(p.y - cy, p.x - cx);
        const double step = b > 0.0 ? kArcStep : -kArcStep;
        // Both ends are left out: the start is already stored, and the exact end is added below
        // unless it is the curve's first point. The tolerance avoids a point almost on top of the
        // end.
        for (int i = 1; i * kArcStep < included - 1e-9; ++i)
            run.push_back({cx + r * std::cos(a + i * step), cy + r * std::sin(a + i * step), 0.0});
        if (!closing) run.push_back({x, y, 0.0});
    }

    std::vector<DxfCurve>& m_curves;
    bool m_open = false;
    double m_bulge = 0.0;
};

}  // namespace

bool ReadDxfCurves(const CString& path, std::vector<DxfCurve>& curves)
{
    curves.clear();
    std::string bytes;
    // dxflib would trust the vertex counts of a damaged drawing: look first.
    if (!ReadWholeFile(path.GetString(), bytes) || !DxfGroupsAreSound(bytes)) return false;
    bool read = false;
    CurveReceiver receiver(curves);
    try {
        DL_Dxf dxf;
        std::istringstream stream(bytes);
        read = dxf.in(stream, &receiver);
    } catch (const std::exception&) {
        read = false;
    }
    curves.erase(std::remove_if(curves.begin(), curves.end(),
                                [](const DxfCurve& c) { return c.points.empty(); }),
                 curves.end());
    // A drawing that fails midway yields nothing, not the curves read so far.
    if (!read || curves.empty()) {
        curves.clear();
        return false;
    }
    return true;
}

SG_POINT PointFromCoefficient(const DxfCurve& curve, double t)
{
    const std::vector<SG_POINT>& p = curve.points;
    const size_t n = p.size();
    if (n == 0) return {0.0, 0.0, 0.0};
    if (n == 1) return p[0];
    const size_t segments = curve.closed ? n : n - 1;
    // The index wraps, so a closed curve's last segment returns to the first point.
    auto at = [&](size_t i) { return p[i % n]; };
    auto length = [&](size_t i) {
        const SG_POINT a = at(i), b = at(i + 1);
        return std::hypot(b.x - a.x, b.y - a.y);
    };
    double total = 0.0;
    for (size_t i = 0; i < segments; ++i) total += length(i);
    // Also covers points that all coincide.
    if (!(total > 0.0)) return p[0];
    double left = std::clamp(t, 0.0, 1.0) * total;
    for (size_t i = 0; i < segments; ++i) {
        const double l = length(i);
        // For (0,0), (3,0), (3,1) and t 0.5, 2 of 4 units fall in the first segment and give
        // (2,0). The last segment takes whatever rounding leaves over.
        if (left <= l || i + 1 == segments) {
            const double f = l > 0.0 ? std::min(left / l, 1.0) : 0.0;
            const SG_POINT a = at(i), b = at(i + 1);
            return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
        }
        left -= l;
    }
    return p[0];
}

}  // namespace platform
