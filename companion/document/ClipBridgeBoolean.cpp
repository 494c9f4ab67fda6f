// The bridge's polygon operations: offsets, pocket rings and the booleans.
// The library throws for input it refuses; every run is caught so that a
// refusal leaves the drawing as it was and reports failure.
#include <algorithm>
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/ClipBridge.h"
#include "companion/document/ConvertCurves.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"

namespace {

using namespace ClipperLib;

JoinType CornerJoin(int corners)
{
    switch (corners) {
        case 1:
            return jtMiter;
        case 2:
            return jtSquare;
        default:
            return jtRound;
    }
}

EndType OpenEnd(int openEnds)
{
    return static_cast<EndType>(std::clamp(openEnds, 0, 3) + 1);
}

// Every point of inner inside outer or on its border.
bool Within(const Path& inner, const Path& outer)
{
    if (inner.empty() || &inner == &outer) return false;
    for (const IntPoint& p : inner)
        if (PointInPolygon(p, outer) == 0) return false;
    return true;
}

}  // namespace

void CClipBridge::FixOrientation(Path& path, int depth)
{
    const bool positive = Orientation(path);
    if (depth % 2 == 0 ? !positive : positive) ReversePath(path);
}

void CClipBridge::MakeResultContour(const Path& path, bool closed, VCadGroup* group)
{
    const std::vector<GLPoint> points = PathToPoints(path);
    if (!ViewArcsinOffsets()) {
        PointsToLineContour(points, group, closed);
        return;
    }
    CConvertCurves converter;
    converter.m_pGroup = group;
    converter.SetPoints(points);
    converter.SetClosed(closed);
    converter.Convert(DocumentDrawing());
}

bool CClipBridge::RunOffset(const std::vector<VCadContour*>& contours, double distance, int outward,
                            JoinType join, int openEnds)
{
    results.clear();
    double d = outward == 1 ? distance : -distance;
    // Open contours have no inside: they always grow.
    if (std::none_of(contours.begin(), contours.end(),
                     [](const VCadContour* c) { return c->IsClosed(); }))
        d = std::fabs(d);
    const double scaled = d * kScale;
    // An inward offset hands the library a negative tolerance, which it
    // replaces by its own default.
    double tolerance = scaled / 100.0;
    if (std::fabs(tolerance) < 0.25) tolerance = 0.25;
    ClipperOffset offsetter(2.0, 0.025);
    offsetter.Clear();
    offsetter.ArcTolerance = tolerance;
    try {
        for (size_t i = 0; i < paths.size(); ++i) {
            FixOrientation(paths[i], depths[i]);
            offsetter.AddPath(paths[i], join, closedFlags[i] ? etClosedPolygon : OpenEnd(openEnds));
        }
        PolyTree tree;
        offsetter.Execute(tree, scaled);
        ClosedPathsFromPolyTree(tree, results);
    } catch (const clipperException&) {
        results.clear();
        return false;
    }
    return true;
}

bool CClipBridge::Offset(const std::vector<VCadContour*>& contours, double distance, int outward,
                         int corners, int openEnds)
{
    if (g_pPlumoDoc) g_pPlumoDoc->SaveUndoState();
    ContoursToPaths(contours);
    const bool ok = RunOffset(contours, distance, outward, CornerJoin(corners), openEnds);
    for (const Path& p : results) MakeResultContour(p, true, nullptr);
    results.clear();
    return ok;
}

bool CClipBridge::PocketOffset(const std::vector<VCadContour*>& contours, double distance,
                               int outward, int joinType, int openEnds)
{
    rings.clear();
    const auto join = static_cast<JoinType>(std::clamp(joinType, 0, 2));
    const bool ok = RunOffset(contours, distance, outward, join, openEnds);
    for (const Path& p : results) {
        std::vector<GLPoint> ring = PathToPoints(p);
        if (!ring.empty() && !ring.front().IsNear(ring.back(), 0.01)) ring.push_back(ring.front());
        rings.push_back(std::move(ring));
    }
    results.clear();
    return ok;
}

bool CClipBridge::Intersection(PolyTree& tree)
{
    // A region is an outline of even depth with the holes directly inside it.
    // Depths count whole containment here: the conversion's probe of a few
    // start points takes a square that merely overlaps another for its hole.
    const size_t n = paths.size();
    std::vector<int> depth(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (j != i && Within(paths[i], paths[j])) ++depth[i];
    std::vector<Paths> regions;
    for (size_t i = 0; i < n; ++i) {
        if (depth[i] % 2 != 0) continue;
        Paths region{paths[i]};
        for (size_t j = 0; j < n; ++j)
            if (depth[j] == depth[i] + 1 && Within(paths[j], paths[i])) region.push_back(paths[j]);
        FixOrientation(region[0], 0);
        for (size_t k = 1; k < region.size(); ++k) FixOrientation(region[k], 1);
        regions.push_back(std::move(region));
    }
    if (regions.size() < 2) return false;
    Paths running = regions[0];
    for (size_t k = 1; k < regions.size(); ++k) {
        clipper.Clear();
        clipper.AddPaths(running, ptSubject, true);
        clipper.AddPaths(regions[k], ptClip, true);
        if (k + 1 == regions.size())
            return clipper.Execute(ctIntersection, tree, pftNonZero, pftNonZero);
        running.clear();
        clipper.Execute(ctIntersection, running, pftNonZero, pftNonZero);
    }
    return false;
}

bool CClipBridge::Boolean(int op)
{
    clipper.Clear();
    results.clear();
    PolyTree tree;
    try {
        if (op == 2) {
            if (!Intersection(tree)) return false;
        } else {
            for (size_t i = 0; i < paths.size(); ++i) {
                PolyType role;
                if (op == 0)
                    role = static_cast<int>(i) == largestIndex ? ptSubject : ptClip;
                else  // an open contour counts as closed between its ends
                    role = closedFlags[i] ? ptClip : ptSubject;
                clipper.AddPath(paths[i], role, true);
            }
            clipper.Execute(op == 0 ? ctDifference : ctUnion, tree, pftNonZero, pftNonZero);
        }
    } catch (const clipperException&) {
        clipper.Clear();
        return false;
    }
    clipper.Clear();
    ClosedPathsFromPolyTree(tree, results);
    size_t made = results.size();
    for (const Path& p : results) MakeResultContour(p, true, nullptr);
    results.clear();
    OpenPathsFromPolyTree(tree, results);
    made += results.size();
    for (const Path& p : results) MakeResultContour(p, false, nullptr);
    results.clear();
    return made > 0;
}
