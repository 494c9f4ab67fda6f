#pragma once
// One drawing element: line, Bezier, circle, arc or polyline, with the
// defining points, the solved arc data and the box the indexes read.
#include <cstddef>
#include <vector>

#include "companion/kernel/BezierSpline.h"
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"

class VCadContour;

struct ElementPoint {
    GLPoint point;
    bool flag = false;
};

struct ArcData {
    int valid = 0;
    double sweep = 3.141592653589793;
    GLPoint centre;
    bool ccw = true;
    double radius = 0.0;
    int changedIndex = -1;
};

class VCadObject {
public:
    enum Kind {
        none = 0,
        line = 2,
        bezier = 3,
        circle = 4,
        arcKind = 6,
        circle3Point = 7,
        polyline = 9
    };

    VCadObject() = default;
    VCadObject(const VCadObject&) = delete;
    VCadObject& operator=(const VCadObject&) = delete;

    int GetPointCount() const { return static_cast<int>(points.size()); }
    GLPoint GetPoint(int i) const { return points[static_cast<size_t>(i)].point; }
    GLPoint GetFirstPoint() const { return points.front().point; }
    GLPoint GetLastPoint() const { return points.back().point; }

    void Reset(int newKind);
    void AddPoint(const GLPoint& p);
    void UpdateArcFromPoints();
    void SetLine(GLPoint a, GLPoint b);
    void SetBezier(const std::vector<GLPoint>& controls);
    void SetCircle(const GLPoint& centre, double radius);
    void SetPolyline(const std::vector<GLPoint>& run);
    void SyncSpline();
    // Box of the element in the drawing plane; nothing without an owner.
    void Rebuild();

    std::vector<ElementPoint> points;
    ArcData arc;
    CBezierSpline spline;
    VCadContour* owner = nullptr;
    double lineLength = 0.0;
    double lineAngle = 0.0;
    bool keep = false;
    int kind = none;
    int elementIndex = -1;
    int contourIndex = -1;
    GLBounds box;

private:
    void FinishLine();
    void FinishArc();
    // Circle through three points in single precision; clears arc.valid when collinear.
    GLPoint CircumCentre(const GLPoint& p0, const GLPoint& p1, const GLPoint& p2);
    void RebuildArcBox();
};
