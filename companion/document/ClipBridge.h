#pragma once
// Between contours and Clipper's integer paths: contours are flattened into
// paths at 65536 units per drawing unit, each path keeps whether its contour
// was closed and how deeply it nests among the others, and result paths come
// back as points or as contours of lines.
#include <polyclipping/clipper.hpp>

#include <list>
#include <vector>

#include "companion/kernel/GLPoint.h"

class VCadContour;
class VCadGroup;
class VCadObject;

// A Clipper path back in drawing units (z and w 0).
std::vector<GLPoint> PathToPoints(const ClipperLib::Path& path);

class CClipBridge {
public:
    static constexpr double kScale = 65536.0;

    CClipBridge() = default;
    CClipBridge(const CClipBridge&) = delete;
    CClipBridge& operator=(const CClipBridge&) = delete;

    // Truncates toward zero; z and w are dropped.
    static ClipperLib::IntPoint ToIntPoint(const GLPoint& p);

    // One path per contour in order, with closed flags and nesting depths;
    // the depth goes into each contour's holeMark and the last container
    // found into its container. Gives the number of paths.
    int ContoursToPaths(const std::vector<VCadContour*>& contours);
    // The same, but every contour's container is cleared first.
    int SelectionToPaths(const std::list<VCadContour*>& contours);

    void FlattenBezier(VCadObject* e, ClipperLib::Path& path);
    void FlattenCircle(const VCadObject* e, ClipperLib::Path& path) const;
    void FlattenArc(const VCadObject* e, ClipperLib::Path& path) const;

    // Every result path of the offset becomes a new closed contour. The
    // polygon operations supply it; until then it goes to the services' hook.
    bool Offset(const std::vector<VCadContour*>& contours, double distance, int outward,
                int corners, int openEnds);

    // out is left alone when index names no path.
    void GetPathPoints(std::vector<GLPoint>& out, int index) const;
    // A selected contour of lines through the points, closed on request,
    // added to the document's drawing (and to group when given).
    void PointsToLineContour(const std::vector<GLPoint>& points, VCadGroup* group, bool closed);

    ClipperLib::Paths results;
    ClipperLib::Clipper clipper{0};
    int largestIndex = 0;
    ClipperLib::Path currentPath;
    ClipperLib::Paths paths;
    std::vector<bool> closedFlags;
    std::vector<int> depths;
    std::list<std::vector<GLPoint>> rings;

private:
    int Convert(const std::vector<VCadContour*>& contours);
    void FlattenElement(VCadObject* e);
};
