#pragma once
// Between contours and Clipper's integer paths: contours are flattened into
// paths at 65536 units per drawing unit, each path keeps whether its contour
// was closed and how deeply it nests among the others, and result paths come
// back as points or as contours of lines.
#include <polyclipping/clipper.hpp>

#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "companion/document/PathContainment.h"
#include "companion/kernel/GLPoint.h"

class VCadContour;
class VCadGroup;
class VCadObject;

// A Clipper path back in drawing units (z and w 0).
std::vector<GLPoint> PathToPoints(const ClipperLib::Path& path);
// The same into out, whose room is kept.
void PathToPoints(const ClipperLib::Path& path, std::vector<GLPoint>& out);

class CClipBridge {
public:
    static constexpr double kScale = 65536.0;

    CClipBridge();
    // Waits for any helper still fitting a result.
    ~CClipBridge();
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

    // One undo step; every result path of the offset becomes a new closed
    // contour. corners: 0 round, 1 mitred, 2 square; openEnds: 0 closed line,
    // 1 butt, 2 square, 3 round. False only when the library refused the input.
    bool Offset(const std::vector<VCadContour*>& contours, double distance, int outward,
                int corners, int openEnds);
    // The same offset over the paths of the last conversion, with the
    // library's join type; the results stay in rings, each explicitly closed.
    bool PocketOffset(const std::vector<VCadContour*>& contours, double distance, int outward,
                      int joinType, int openEnds);
    // op 0 difference (the path with the largest box less the others),
    // 2 intersection (the region common to all), anything else union, over
    // the paths of the last conversion. Every result path becomes a new
    // contour; true when there was one. An intersection leaves the paths of
    // its regions turned as it handed them to the library.
    bool Boolean(int op);
    // Boolean in two steps, for a caller with work between them: the
    // library's result paths are kept (closed ones in results, open ones in
    // openResults); false when the library refused the input or gave nothing.
    bool Clip(int op);
    // Every kept result path as a new contour, closed ones first; made hears
    // of each contour as it joins the drawing.
    void MakeResults(const std::function<void(VCadContour*)>& made = {});
    // Starts fitting the kept result paths on helper threads, for a caller
    // with work to do before MakeResults; MakeResults starts it otherwise.
    // Results too few or too small to share are left to MakeResults.
    void StartFitting();
    // The points of the kept result paths, open and closed.
    size_t ResultPoints() const;
    // A result path as a new selected contour, fitted or of lines by the
    // view's "ArcsinOffsets" option, joining group when given.
    void MakeResultContour(const ClipperLib::Path& path, bool closed, VCadGroup* group);
    // Even depths outward, odd depths (holes) the other way; the stored path changes.
    static void FixOrientation(ClipperLib::Path& path, int depth);

    // out is left alone when index names no path.
    void GetPathPoints(std::vector<GLPoint>& out, int index) const;
    // A selected contour of lines through the points, closed on request,
    // added to the document's drawing (and to group when given).
    void PointsToLineContour(const std::vector<GLPoint>& points, VCadGroup* group, bool closed);

    ClipperLib::Paths results;
    ClipperLib::Paths openResults;
    ClipperLib::Clipper clipper{0};
    int largestIndex = 0;
    ClipperLib::Path currentPath;
    ClipperLib::Paths paths;
    std::vector<bool> closedFlags;
    std::vector<int> depths;
    std::list<std::vector<GLPoint>> rings;
    // Set for a bulk edit that ends by rebuilding every element and index:
    // result contours join the drawing unbuilt (see CConvertCurves).
    bool builtLater = false;

private:
    // The cosines and sines of a circle's angles at one step, as the
    // flattening loop steps through them; kept for the next circle.
    const std::vector<std::pair<double, double>>& UnitCircle(double step) const;
    bool HasUnitCircle(double step) const;
    // Appends the circle's points; with a box, widens it by them.
    void AppendCircle(const GLPoint& centre, double radius, ClipperLib::Path& path,
                      PathBox* box = nullptr) const;

    mutable std::vector<std::pair<double, double>> m_UnitCircle;
    // Where the table's least and greatest cosine and sine lie.
    mutable size_t m_UnitExtremes[4] = {0, 0, 0, 0};
    mutable double m_UnitStep = 0.0;
    mutable bool m_HasUnitCircle = false;
    // Result points handed to each fitting in turn, so that their room is
    // allocated once.
    std::vector<GLPoint> m_FitPoints;
    // The box of each path of the last conversion, for the booleans after it.
    std::vector<PathBox> m_Boxes;
    // The fitting of the results under way on helpers, between StartFitting
    // and the end of MakeResults.
    struct FitAhead;
    std::unique_ptr<FitAhead> m_Fit;
    // Kept result path i, the closed ones first.
    const ClipperLib::Path& ResultPath(size_t i) const;
    // Thins and fits result i into its job.
    void FitResult(FitAhead& ahead, size_t i) const;

    // Fills results with the offset's closed paths; false when the library refused.
    bool RunOffset(const std::vector<VCadContour*>& contours, double distance, int outward,
                   ClipperLib::JoinType join, int openEnds);
    bool Intersection(ClipperLib::PolyTree& tree);
    int Convert(const std::vector<VCadContour*>& contours);
    // Appends the element's points to path and widens box by them.
    void FlattenElement(VCadObject* e, ClipperLib::Path& path, PathBox& box);
    static constexpr size_t kUnknownCount = static_cast<size_t>(-1);
    // The number of points the contour flattens into when its elements tell
    // it without being flattened, else kUnknownCount.
    size_t KnownPointCount(const VCadContour* c) const;
    // Both ends of every line of the contour into the empty path, and their
    // box; false at an element of another kind, the box then untouched.
    static bool FlattenLines(const VCadContour* c, ClipperLib::Path& path, PathBox& box);
};
