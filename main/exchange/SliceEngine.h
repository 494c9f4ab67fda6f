#pragma once
// Cuts the slice model's triangle mesh with parallel planes, one every slice
// thickness along the viewing direction, and joins each plane's cut segments
// into contours of the model. The walk over the triangles and the joining keep
// the plain rule's results exactly (which triangles a plane meets, in index
// order, and the first matching segment in sorted order) while touching only
// the triangles near a plane and the segments near a joint.
#include <cstdint>
#include <functional>
#include <vector>

#include "main/geometry/GLPoint.h"
#include "main/geometry/VectorMath.h"

class C3DObject;

struct SegmentRecord {
    GLPoint start;  // its w holds the sort key
    GLPoint end;
    double key = 0.0;
};

struct TriangleEntry {
    int first = 0;  // first vertex, or first index when the mesh is indexed
    double lowest = 0.0;
    double highest = 0.0;
};

class CSliceEngine {
public:
    // The joint tolerance: 2e-6 as a float.
    static constexpr double kTolerance = 1.9999999949504854e-6;

    explicit CSliceEngine(C3DObject* model);

    // Measures the mesh along the view's current viewing direction and sorts
    // the triangles by their lowest distance.
    void BuildTriangleIndex();
    void BuildTriangleIndex(const unitquaternion& viewRotation);
    void Slice(double thickness);
    void SliceLayers();
    void CutLayer(double z, double next, int plane);
    // -1 all below, 1 all on or above, -2 no segment, 0 one segment appended.
    int IntersectTriangle(double z);
    void ChainContours();

    // The view's out-of-screen axis in model coordinates for an arcball rotation.
    static GLPoint ViewingDirection(const unitquaternion& viewRotation);

    // True when slicing is to stop before the next plane; by default the
    // Escape key held or pressed since the last poll.
    std::function<bool()> m_CancelPoll;

    C3DObject* m_pModel;  // not owned
    std::vector<SegmentRecord> m_Segments;
    int m_nPlanes = 0;
    GLPoint m_Normal{0.0, 0.0, -1.0, 0.0};
    double m_Lowest = 9999.0;
    double m_Highest = -9999.0;
    double m_Height = 0.0;
    bool m_bFirstSegment = true;
    GLPoint m_Reference;
    GLPoint m_Tri[3];
    bool m_bIndexed = false;
    int m_nCursor = 0;
    std::vector<TriangleEntry> m_Index;
    std::vector<double> m_Heights;

private:
    // Loads the entry's three vertices into m_Tri.
    void LoadTriangle(const TriangleEntry& e);

    // The walk's state between planes: the index entries up to m_Prefix start at
    // or below the last plane; m_Active holds those of them, from the cursor on,
    // that still reach it, in index order.
    size_t m_Prefix = 0;
    double m_WalkHeight = 0.0;
    bool m_bWalkStarted = false;
    std::vector<int> m_Active;

    // Joint search over the sorted segments: starts and ends hashed by cells of
    // m_Cell, four tolerances wide, so that a point within the tolerance lies
    // in one of the eight cells around the query.
    void BuildJointTables(double tolerance);
    int FirstMatch(bool starts, const GLPoint& p, double tolerance);
    uint64_t CellHash(int64_t cx, int64_t cy, int64_t cz) const;
    int64_t CellOf(double v) const;
    double m_Cell = 0.0;
    uint64_t m_Mask = 0;
    std::vector<int> m_StartHead, m_EndHead, m_StartNext, m_EndNext;
    std::vector<char> m_Removed;
};
