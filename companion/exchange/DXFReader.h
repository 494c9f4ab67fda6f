#pragma once
// The receiver of the DXF import: dxflib parses the file and calls it once
// per header variable, layer, block and entity; it turns lines, arcs,
// circles, polylines (bulges as arcs), splines (as Bezier curves, periodic
// ones as contours of lines) and block inserts into elements of the drawing,
// scaled from the file's units to the drawing's. Chains of very short lines
// and straight polyline runs are rebuilt through the curve converter.
//
// One receiver serves every import of the program's life; BeginImport starts
// each from nothing of the last. Entities whose numbers are not finite, or
// arcs and circles without a radius, are skipped like entity kinds the
// receiver does not handle.
#include <dl_creationadapter.h>

#include <vector>

#include "companion/kernel/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CDrawing;
class VCadContour;
class VCadObject;

// An insert whose block was not yet defined when it was read.
struct dxfinsert {
    GLPoint scale;
    GLPoint point;
    double angle = 0.0;  // degrees; inserts are not turned
    CString name;
    CDrawing* target = nullptr;
};

// A polyline vertex in drawing units; the bulge belongs to the segment that
// starts at it.
struct polypoints {
    GLPoint point;
    double bulge = 0.0;
};

class CDXFReader : public DL_CreationAdapter {
public:
    // Periodic splines of higher degree are skipped: their evaluation grows
    // with the square of the degree for every sample.
    static constexpr int kMaxSplineDegree = 25;

    CDXFReader() = default;
    CDXFReader(const CDXFReader&) = delete;
    CDXFReader& operator=(const CDXFReader&) = delete;
    ~CDXFReader() override;

    // Aims the receiver at the drawing, with no blocks, pending inserts,
    // vertices or spline of an earlier file and the unit factor 1.
    void BeginImport(CDrawing* target);
    // The end of the file: a pending chain of short lines is converted; an
    // old-style polyline whose end never came is dropped.
    void EndImport();

    void addLayer(const DL_LayerData& data) override;
    void addBlock(const DL_BlockData& data) override;
    void endBlock() override;
    void addLine(const DL_LineData& data) override;
    void addArc(const DL_ArcData& data) override;
    void addCircle(const DL_CircleData& data) override;
    void addPolyline(const DL_PolylineData& data) override;
    void addVertex(const DL_VertexData& data) override;
    void addSpline(const DL_SplineData& data) override;
    void addControlPoint(const DL_ControlPointData& data) override;
    void addKnot(const DL_KnotData& data) override;
    void addInsert(const DL_InsertData& data) override;
    void endEntity() override;
    void setVariableVector(const std::string& key, double v1, double v2, double v3,
                           int code) override;
    void setVariableString(const std::string& key, const std::string& value, int code) override;
    void setVariableInt(const std::string& key, int value, int code) override;
    void setVariableDouble(const std::string& key, double value, int code) override;

    // Polylines and short-line chains.
    void FlushPolyline();
    void FlushStraightRun();
    void AddBulgeArc(const GLPoint& p1, const GLPoint& p2, double bulge);
    void AddArcElement(const GLPoint& start, const GLPoint& end, const GLPoint& centre,
                       double sweep, bool counterClockwise);

    // Blocks: copies of the block's elements, scaled and moved, joined into
    // the target.
    void InsertBlock(const GLPoint& at, const GLPoint& scale, double angle, CDrawing* block,
                     CDrawing* target);
    void ClearBlocks();

    // Periodic splines: the control points wrapped round, the knots carried
    // on with the period's spacing, then sampled into a contour of lines.
    void WrapControlPointAtEnd(const GLPoint& p);
    void WrapControlPointAtStart(const GLPoint& p);
    void ExtendKnotEnds();
    void SamplePeriodicSpline(std::vector<GLPoint>& samples);
    GLPoint EvaluateSpline(double u);
    GLPoint DeBoor(double x, int i, int r);
    void LinesFromPoints(std::vector<GLPoint>& points, VCadContour* contour);

    CDrawing* m_pTarget = nullptr;
    CDrawing* m_pCurrentBlock = nullptr;
    BYTE m_bInBlock = 0;
    double m_Scale = 1.0;
    CArray<CDrawing*> m_Blocks;  // owned
    CArray<dxfinsert> m_PendingInserts;

    CArray<polypoints> m_Vertices;
    CArray<GLPoint> m_StraightRun;
    BYTE m_bInPolyline = 0;
    BYTE m_bClosed = 0;
    double m_LastBulge = 0.0;

    CArray<GLPoint> m_ControlPoints;
    CArray<double> m_Knots;
    int m_nDegree = 0;
    int m_nKnotCount = 0;
    int m_nSplineFlags = 0;

private:
    // Inside a block definition its drawing, else the import's target.
    CDrawing* CurrentTarget() const;
    // The drawing's layer of the entity being read, added when new.
    int EntityLayer();
    // Adds the element to the current target (joined outside blocks) on the layer.
    void Place(VCadObject* e, int layer);
    // Puts the contours the drawing gained since `before` on the layer.
    static void TagContours(CDrawing* drawing, int before, int layer);
    void ConvertSpline();
    void ConvertOpenSpline();
    void ConvertPeriodicSpline();
    void ResetSpline();
    GLPoint Scaled(double x, double y, double z) const;

    int m_nPolylineLayer = 0;     // the layer of the pending vertices
    bool m_bPolylineBad = false;  // a vertex of the open polyline was not finite
    bool m_bSplineBad = false;
    bool m_bSplineDone = false;
    std::string m_LayerName;  // the last layer looked up, and its index
    int m_nLayer = -1;
    // The periodic spline's knot spacing, one period long.
    std::vector<double> m_Period;
};
