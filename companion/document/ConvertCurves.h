#pragma once
// Turns a point run (handed over or flattened from a contour) into one new
// contour of lines, arcs, circles and Bezier curves for the drawing.
#include <vector>

#include <clipper.hpp>

#include "companion/kernel/BezierFitter.h"
#include "companion/kernel/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/Types.h"

class CDrawing;
struct CurveSettings;
class VCadContour;
class VCadGroup;
class VCadObject;

class CConvertCurves {
public:
    enum { noRun = 0, arcRun = 1 };

    // A stretch of the thinned run and what it becomes.
    struct Piece {
        enum Kind { lines, arc, beziers };
        Kind kind = lines;
        size_t first = 0;
        int count = 0;
        std::vector<CadObj> fitted;  // the Beziers' fit, made beforehand
    };
    // How a run converts: thinned and cut into pieces, before any element
    // is made.
    struct Fitting {
        bool made = false;          // false: the run was too short for a contour
        int before = 0, after = 0;  // points before and after thinning
        std::vector<Piece> pieces;
    };

    BOOL LoadContour(VCadContour* contour);
    void Convert(CDrawing* drawing);
    // Convert in two steps. The first works on the run alone (thinned in
    // place) and touches nothing else, so it may go on another thread; the
    // second, on the document's thread, makes the contour from the thinned
    // run and joins it to the drawing.
    void Prepare(const CurveSettings& settings, Fitting& fitting);
    void Build(CDrawing* drawing, const Fitting& fitting);
    BOOL SetPoints(const std::vector<GLPoint>& points);
    void SetClosed(bool closed) { m_bClosed = closed ? 1 : 0; }

    void LoadLine(const VCadObject& e);
    void LoadBezier(VCadObject& e);
    void LoadCircle(const VCadObject& e);
    void LoadArc(const VCadObject& e);
    void LoadPolyline(const VCadObject& e);

    int FindArcRun(int& kind);
    // The same with the view's settings already read: the conversion asks
    // once for its whole run.
    int FindArcRun(int& kind, const CurveSettings& settings);
    int CheckArcRun(int k);
    void MakeArc(int k);
    void MakeBeziers(int k);
    void FitBeziers(int k, std::vector<CadObj>& fitted) const;
    void AppendFitted(const std::vector<CadObj>& fitted);
    void MakeLines(int k);
    size_t Remaining() const { return m_Points.size() - m_First; }

    VCadGroup* m_pGroup = nullptr;
    std::vector<GLPoint> m_Points;
    // Where the run still to convert starts in m_Points; the finders and
    // makers count from here.
    size_t m_First = 0;
    BYTE m_bClosed = 0;
    // In a bulk edit that rebuilds every element and index at its end, the
    // new contour joins the drawing as filed but unbuilt: building its
    // elements now would only be done again.
    bool m_bBuiltLater = false;
    CDrawing* m_pDrawing = nullptr;
    VCadContour* m_pContour = nullptr;
};

// Clipper's integer paths back to drawing units (the bridge scales by 65536).
void PathToGLPoints(const ClipperLib::Path& path, CArray<GLPoint>& out);
