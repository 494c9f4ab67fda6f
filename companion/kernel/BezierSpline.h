#pragma once
// The poly-cubic curve of one Bezier element: control polygon P0..P3k, the
// per-segment power-basis coefficients for evaluation, the joint markers of
// the node-editing grips, and adaptive flattening into point runs.
#include <vector>

#include "companion/kernel/GLPoint.h"

// One interior joint between two segments.
struct BezierNode {
    int m_nPrev = 0;   // incoming handle (m_nIndex - 1)
    int m_nIndex = 0;  // the joint, a multiple of 3
    int m_nNext = 0;   // outgoing handle (m_nIndex + 1)
    // On the bisector of the two handles, at the shorter handle's length from the joint.
    GLPoint m_Marker;
    GLPoint m_PrevHandle;
    GLPoint m_NextHandle;
    double m_dHandleLength = 0.0;
};

class CBezierSpline {
public:
    CBezierSpline();
    ~CBezierSpline();

    // length: limit on a chord's squared length; cosine: the bend a midpoint may show.
    void SetTolerances(double length, double cosine);
    // Stores in changedPoint the index of the one or two moved points (the last of
    // them), -1 when none moved, 999999 for more or a list of another length; then
    // takes the new points and rebuilds.
    void FindChangedPoint(const std::vector<GLPoint>& points, int& changedPoint);
    // Fits a smooth polygon through on-curve points; closes it when the last point
    // lies on the first. The node list is left as it was.
    void ComputeHandles(std::vector<GLPoint> points, double factor);
    void Build();
    void BuildCoefficients();

    // No range check: segment must be below GetSegmentCount().
    GLPoint PointAt(int segment, double t) const;
    // Runs are empty for a segment outside the curve.
    std::vector<GLPoint> FlattenSegment(int segment) const;
    std::vector<GLPoint> FlattenRange(int segment, double t0, double t1) const;
    // From position a to b, each a segment index plus a fraction.
    std::vector<GLPoint> Flatten(double a, double b) const;
    std::vector<GLPoint> FlattenAll() const;

    std::vector<GLPoint> GetInputPoints() const { return m_Points; }
    int GetSegmentCount() const { return m_nSegments; }
    int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    BezierNode GetNode(int i) const { return m_Nodes.at(i); }
    BezierNode GetSavedNode(int i) const { return m_SavedNodes.at(i); }
    int GetSavedNodeCount() const { return static_cast<int>(m_SavedNodes.size()); }
    // A turned node's grip stays under the cursor, wherever the handles put it.
    void SetNodeMarker(int i, const GLPoint& p) { m_Nodes.at(i).m_Marker = p; }
    // The view keeps the nodes as they were when a drag starts.
    void SaveNodes() { m_SavedNodes = m_Nodes; }

private:
    int Subdivide(int segment, double t0, double t1, std::vector<GLPoint>& run, int at,
                  int depth) const;
    void TakePoints(const std::vector<GLPoint>& points);

    double m_dLengthTol;
    double m_dAngleTol;
    std::vector<GLPoint> m_Points;
    std::vector<GLPoint> m_Coeffs;
    int m_nSegments = 0;
    std::vector<BezierNode> m_Nodes;
    std::vector<BezierNode> m_SavedNodes;
};
