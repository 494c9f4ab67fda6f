/*
 * Converts an outline to Clipper's integer coordinates, grows or shrinks it by half the tool
 * diameter with rounded corners, and appends the scaled-back results to the table.
 */
#include "main/gears/ToolPathOffsetter.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

#include "main/gears/DecorateServices.h"

namespace {
// Integer steps per drawing unit; the casts below cut off the rest, so 0.0001 becomes 1.6384 and
// then 1.
constexpr double kScale = 16384.0;
// Clipper's integer range, with room for the offset.
constexpr double kLimit = 1.0e18;
}  // namespace

bool CToolPathOffsetter::OffsetIntoTable(const CArray<GLPoint>& outline, int& index, bool outward)
{
    if (outline.GetSize() == 0) return false;
    ClipperLib::Path path;
    path.reserve(static_cast<size_t>(outline.GetSize()));
    for (int i = 0; i < outline.GetSize(); ++i) {
        const double x = outline[i].x * kScale;
        const double y = outline[i].y * kScale;
        // A point without an integer form leaves nothing to cut along.
        if (!(std::fabs(x) < kLimit) || !(std::fabs(y) < kLimit)) return true;
        path.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    }
    if (!ClipperLib::Orientation(path)) ClipperLib::ReversePath(path);
    // A tool diameter of 6 gives 3 x 16384 = 49152; the sign then selects growing or shrinking.
    double distance = m_ToolDiameter * 0.5 * kScale;
    if (!outward) distance = -distance;

    ClipperLib::Paths result;
    // NaN fails this comparison too, which leaves the result empty and no slot touched.
    if (std::fabs(distance) < kLimit) {
        ClipperLib::ClipperOffset offsetter(2.0, 0.25);
        try {
            offsetter.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
            offsetter.Execute(result, distance);
        } catch (const ClipperLib::clipperException&) {
            result.clear();
        }
    }
    for (const ClipperLib::Path& p : result) {
        // One outline can split into several paths; those that no longer fit in the table are
        // dropped, and index stops at m_SlotCount.
        if (!m_pTable || index < 0 || index >= m_SlotCount) break;
        CArray<GLPoint>& slot = m_pTable[index];
        for (const ClipperLib::IntPoint& q : p)
            slot.Add(GLPoint(static_cast<double>(q.X) / kScale, static_cast<double>(q.Y) / kScale,
                             0.0, 0.0));
        ++index;
    }
    tessarin::DecorateShowProgress(0, 0);
    return true;
}
