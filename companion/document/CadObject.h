#pragma once
// One drawing element: line, Bezier, circle, arc or polyline (and the tool
// kinds while a drawing tool collects clicks), with the defining points, the
// solved arc data, the box and the key-point nodes the indexes read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "companion/document/ElementTable.h"
#include "companion/document/RefNode.h"
#include "companion/kernel/BezierSpline.h"
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"

class CArchive;
class VCadContour;
struct VineNode;

struct ElementPoint {
    GLPoint point;
    bool flag = false;
};

// An element's box ids in the intersection tree. All kinds but a Bezier have
// one, so up to two live in place and only a longer list takes a block: the
// block per element was a good part of making and dropping large results.
// Reads like the std::vector<int> it replaces.
class ElementIds {
public:
    using value_type = int;
    using size_type = std::size_t;
    using iterator = int*;
    using const_iterator = const int*;

    ElementIds() = default;
    ElementIds(std::initializer_list<int> ids) { Assign(ids.begin(), ids.size()); }
    ElementIds(const ElementIds& other) { Assign(other.data(), other.size()); }
    ElementIds& operator=(const ElementIds& other)
    {
        if (this != &other) Assign(other.data(), other.size());
        return *this;
    }
    ElementIds& operator=(std::initializer_list<int> ids)
    {
        Assign(ids.begin(), ids.size());
        return *this;
    }
    ~ElementIds()
    {
        if (OnHeap()) delete[] m_Heap;
    }

    int* data() { return OnHeap() ? m_Heap : m_Inline; }
    const int* data() const { return OnHeap() ? m_Heap : m_Inline; }
    int* begin() { return data(); }
    int* end() { return data() + m_Size; }
    const int* begin() const { return data(); }
    const int* end() const { return data() + m_Size; }
    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity; }
    bool empty() const { return m_Size == 0; }
    int& operator[](size_t i) { return data()[i]; }
    int operator[](size_t i) const { return data()[i]; }
    int at(size_t i) const;
    int front() const { return data()[0]; }
    int back() const { return data()[m_Size - 1]; }
    // Keeps the room it has, as a vector's clear does.
    void clear() { m_Size = 0; }
    void push_back(int id)
    {
        if (m_Size == m_Capacity) Grow(2 * static_cast<size_t>(m_Capacity));
        data()[m_Size++] = id;
    }
    operator std::vector<int>() const { return std::vector<int>(begin(), end()); }
    friend bool operator==(const ElementIds& a, const std::vector<int>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const ElementIds& a, const ElementIds& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    static constexpr std::uint32_t kInline = 2;
    bool OnHeap() const { return m_Capacity > kInline; }
    void Assign(const int* ids, size_t count);
    void Grow(size_t capacity);

    union {
        int m_Inline[kInline] = {0, 0};
        int* m_Heap;
    };
    std::uint32_t m_Size = 0;
    std::uint32_t m_Capacity = kInline;
};

struct ArcData {
    int valid = 0;
    double sweep = 3.141592653589793;
    GLPoint centre;
    bool ccw = true;
    double radius = 0.0;
    // Bezier only: the one control point that changed at the last hand-over
    // to the spline, 999999 when the whole set changed.
    int changedIndex = -1;
};

// Angle of (x, y) in [0, 2 pi).
double VectorAngle(double x, double y);
// Cubic pieces of at most a quarter turn for the arc of radius r about the
// origin from angle a0 to a1, four control points each.
std::vector<std::vector<GLPoint>> ArcToBezierPieces(double r, double a0, double a1);
std::vector<GLPoint> ArcPieceToBezier(double r, double b, double c);
// Direction and sweep of the arc about c from s to e that passes through t.
void SweepThrough(const GLPoint& s, const GLPoint& e, const GLPoint& t, const GLPoint& c, bool& ccw,
                  double& sweep);

class VCadObject;
// The quarter arcs of a spiral from a out to the circle through b with the
// spiral settings (ratio per quarter turn g, damping value, start radius),
// the last cut on that circle, all turned so that the outer end points at b.
// None for a ratio not above 1, a start radius not above 0 or b inside it;
// capped when the quarter turns ran out first.
std::vector<std::unique_ptr<VCadObject>> SpiralArcs(const GLPoint& a, const GLPoint& b, double g,
                                                    double dampingValue, double r0, bool& capped);

class VCadObject {
public:
    enum Kind {
        none = 0,
        line = 2,
        bezier = 3,
        circle = 4,
        refPoint = 5,
        arcKind = 6,
        circle3Point = 7,
        boxKind = 8,
        polyline = 9,
        circleCentre = 10,
        ruler = 11,
        spiral = 12,
        vine = 13
    };

    // New elements go on the drawing's current layer.
    VCadObject();
    // Kind, points and arc data; no owner, indices, box, nodes or keep.
    VCadObject(const VCadObject& other);
    VCadObject& operator=(const VCadObject&) = delete;
    // Leaves the intersection database, unless a bulk edit is on: then the
    // boxes stay until the rebuild and only the handle tells they are stale.
    ~VCadObject();
    static void* operator new(std::size_t size) { return zarn::ElementStorage::Allocate(size); }
    static void operator delete(void* block, std::size_t size)
    {
        zarn::ElementStorage::Release(block, size);
    }

    int GetPointCount() const { return static_cast<int>(points.size()); }
    GLPoint GetPoint(int i) const { return points[static_cast<size_t>(i)].point; }
    GLPoint GetFirstPoint() const { return points.front().point; }
    GLPoint GetLastPoint() const { return points.back().point; }

    void Reset(int newKind);
    void Clear();
    void ResetPoints();
    void CopyPointsFrom(const VCadObject& other);
    void CopyFrom(const VCadObject& other);
    void AddPoint(const GLPoint& p);
    void InsertPoint(int index, const GLPoint& p);
    void SetPoint(int index, const GLPoint& p) { points[static_cast<size_t>(index)].point = p; }
    void UpdateArcFromPoints();
    void SyncSpline();

    // Setters: geometry given directly, not by tool clicks.
    void SetLine(GLPoint a, GLPoint b);
    void SetArc(const GLPoint& start, const GLPoint& centre, const GLPoint& end, double sweep,
                bool ccw);
    void SetCircle(const GLPoint& centre, double radius);
    void SetBezier(const std::vector<GLPoint>& controls);
    void SetPolyline(std::vector<GLPoint> run);
    void SetStartPoint(const GLPoint& p);
    void SetEndPoint(const GLPoint& p);

    // Arc solving from the stored sweep and direction.
    GLPoint CalcArcCentre(const GLPoint& start, const GLPoint& end);
    double CalcSweep() const;
    static bool IsAngleInSweep(double a, double b, double q, bool ccw, double& t);
    bool ArcContainsAngle(const GLPoint& p, double& t) const;
    void Reverse();

    // Box and key-point nodes from the defining points, then filed in the
    // drawing's intersection database; nothing without an owner.
    void Rebuild();

    // The element record of the document stream, versions 777 to 779 read.
    // Counts that cannot fit in the bytes left and point lists too short for
    // the kind are refused with the archive's error.
    static constexpr int kStreamVersion = 779;
    static constexpr size_t kMinStreamBytes = 184;
    void Serialize(CArchive& ar);
    // After loading: an arc with a NaN centre becomes a full circle at
    // (-100, -100); then points that are not finite and arc sweeps past a
    // full turn are refused.
    void RepairAndCheckLoaded();
    // Defining point without any of AddPoint's completion steps.
    void AppendPoint(const GLPoint& p) { points.push_back({p, false}); }

    // Points along a line at 1/2, 1/4 and 3/4 of its plane length.
    GLPoint GetMidPoint() const { return LinePointAtFraction(0.5); }
    GLPoint GetQuarterPoint() const { return LinePointAtFraction(0.25); }
    GLPoint GetThreeQuarterPoint() const { return LinePointAtFraction(0.75); }

    // Geometry. Distances are in the plane; nearest is written only when found.
    double DistanceTo(const GLPoint& q, GLPoint* nearest, int segment) const;
    double GetLength() const;
    GLPoint GetPointAt(double t);
    GLPoint GetEndDirection() const;
    double TurnAngleTo(const GLPoint& v) const;
    // The angle in radians from the element's direction at its start to v,
    // counter-clockwise positive; 0 for an element without a direction.
    GLPoint GetStartDirection() const;
    double GetStartAngle(const GLPoint& v) const;
    bool IsConnectedTo(const VCadObject* other) const;
    // A circle or arc becomes a Bezier of the same path.
    bool ToBezier();
    // In place, inside the owner contour; nothing near the ends.
    void SplitArcAt(const GLPoint& p);
    void SplitBezierAt(const GLPoint& p);
    void SplitLineAt(const GLPoint& p);
    // Trim cuts of a Bezier. Each keeps the part before (End) or after
    // (Start) the curve point nearest p; a curve of fewer than four points
    // stays as it is.
    void TrimBezierEnd(const GLPoint& p);
    void TrimBezierStart(const GLPoint& p);
    // A new Bezier for the part after q; this one keeps the part before p.
    VCadObject* SplitBezierCopy(const GLPoint& p, const GLPoint& q);
    // Takes other's points after the shared joint (at the end) or before it.
    void AppendBezier(const VCadObject& other, bool atEnd);

    // Dragging a grabbed key point (node.point is where it was grabbed) to d.
    // Line and arc ends keep five pixels from the other end and take the
    // contour's neighbour along; an arc keeps its sweep and refits its centre.
    void DragLineNode(GLPoint d, RefNode node);
    void DragArcNode(GLPoint d, RefNode node);
    // Bezier grips by node type: a handle, an on-curve joint with both its
    // handles, or a spline node turning its two handles (all nodes with Ctrl).
    void DragHandle(GLPoint d, RefNode node);
    void MoveBezierHandle(const RefNode& node, const GLPoint& d);
    void MoveBezierJoint(const RefNode& node, const GLPoint& d);
    void TurnBezierNode(const RefNode& node, const GLPoint& d);
    // Every spline node but skip: handles turned by da about the node's
    // marker and lengthened by dl, from the nodes saved when the drag began.
    void RotateHandles(int skip, double dl, double da);

    // Drawing tools. A clicked or typed point: 0 complete, 1 start over,
    // 2 more points wanted, 3 complete and the stroke ends.
    enum ToolResult { toolComplete = 0, toolDiscard = 1, toolMore = 2, toolEnd = 3 };
    int AddToolPoint(GLPoint p, bool flag);
    bool AddBezierToolPoint(GLPoint p, bool flag);
    void PushPointRecord(const ElementPoint& record) { points.push_back(record); }
    ElementPoint GetPointRecord(int index) const { return points[static_cast<size_t>(index)]; }
    // The arc's centre through start, end and t; arc.valid says whether they
    // make a circle.
    void SolveArcThrough(const GLPoint& t);
    // Clicks start, end and a point on the arc become start, centre, end.
    void FinishArc();
    // False, and the element untouched, when the three points are collinear.
    bool FinishThreePointCircle();
    void FinishCentreCircle();
    // The four lines go into a contour of the document's drawing.
    void FinishBox();
    // Quarter arcs about the first point out to the last, built into a
    // contour of the document's drawing with its spiral settings.
    void FinishSpiral();
    void BuildSpiral();
    // The drawing's vine tree, aimed at the cursor, as template copies.
    void FinishVine();
    void PlaceVineNode(const VineNode* node, double angle, int level, int side);
    // A copy of a unit-high vine template becomes the node's piece: scaled
    // to its box, turned by its quarter turns, moved to its place, then
    // turned by angle about the vine's start.
    void PlaceAsVineCopy(const VineNode& node, double angle, const GLPoint& start);

    // Transforms: circles and arcs stay circular.
    void Rotate(double angle, const GLPoint& centre, bool rebuild);
    void Scale(const GLPoint& from, const GLPoint& to, const GLPoint& factors);
    void ScaleAndOffset(const GLPoint& offset, const GLPoint& scale);
    int SmoothBezier();

    // The exact box of an elliptical arc given by its ends, radii, rotation and flags.
    static void ArcBoundingBox(const GLPoint& start, const GLPoint& end, double rx, double ry,
                               double rotation, bool largeArc, bool sweep, GLBounds* out);
    // Circle through three points in single precision; clears arc.valid when collinear.
    GLPoint CircumCentre(const GLPoint& p0, const GLPoint& p1, const GLPoint& p2);

    std::vector<ElementPoint, zarn::ElementListAllocator<ElementPoint>> points;
    std::vector<int> extraInts;
    ElementIds dbIds;
    std::vector<GLBounds> segmentBoxes;
    std::vector<RefNode, zarn::ElementListAllocator<RefNode>> nodes;
    std::vector<std::vector<GLPoint>> flatSegments;
    ArcData arc;
    CBezierSpline spline;
    VCadContour* owner = nullptr;
    int layer = 0;
    double lineLength = 0.0;
    double lineAngle = 0.0;
    bool keep = false;
    int kind = none;
    ElementPoint lastToolPoint;
    bool hovered = false;
    bool trimMarked = false;
    int trimMode = 0;
    GLPoint trimPoints[2];
    int elementIndex = -1;
    int contourIndex = -1;
    GLBounds box;
    const zarn::ElementHandle handle = zarn::ElementTable::Acquire(this);

private:
    GLPoint LinePointAtFraction(double f) const;
    double DistanceToLine(const GLPoint& q, GLPoint* nearest) const;
    double DistanceToCircle(const GLPoint& q, GLPoint* nearest) const;
    double DistanceToArc(const GLPoint& q, GLPoint* nearest) const;
    double DistanceToBezier(const GLPoint& q, GLPoint* nearest, int segment) const;
    double DistanceToPolyline(const GLPoint& q, GLPoint* nearest) const;
    double BezierLength() const;
    void FinishLine();
    void RecentreArc();
    void RebuildLine();
    void RebuildBezier();
    void RebuildCircle();
    void RebuildArc();
    void RebuildPolyline();
};
