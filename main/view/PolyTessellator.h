#pragma once
// Turns one outer contour and any number of hole contours into triangles through
// the GLU tessellator (odd winding, normal +z); triangles come out counter-clockwise
// seen from +z. Each instance holds its own polygon; no GL context is needed.
#include <array>
#include <deque>
#include <vector>

#include "main/geometry/GLPoint.h"
#include "main/view/MeshEdge.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class CPolyTessellator {
public:
    CPolyTessellator();
    ~CPolyTessellator();
    CPolyTessellator(const CPolyTessellator&) = delete;
    CPolyTessellator& operator=(const CPolyTessellator&) = delete;

    bool AddContour(const CArray<GLPoint>& outline);
    bool AddHole(const CArray<GLPoint>& contour);
    bool Tessellate();
    // Tessellate for two polygons, the second's triangulation on a thread of its own
    // while this one does the first's: the triangles two calls in a row give. Each
    // result as Tessellate returns it.
    static void TessellateBoth(CPolyTessellator& first, CPolyTessellator& second, bool& firstOk,
                               bool& secondOk);
    bool GetVertices(CArray<GLPoint>& out);
    bool GetIndices(CArray<int>& out);

    // The triangles' sides that lie on a contour, as BuildTriangleEdges finds them in
    // `indices` (GetIndices' triangles), read from the triangulation instead of matched
    // side by side. False, touching nothing, when the sweep made the triangles.
    bool GetContourEdges(const CArray<int>& indices, CArray<MeshEdge>& edges) const;

    bool IsClockwise(const CArray<GLPoint>& points) const;
    void AssignReversed(CArray<GLPoint>& points);

    // Points the tessellator created where contours cross, and the last error text.
    bool CreatedCrossings() const { return m_bCrossing; }
    int GetInputCount() const { return m_InputCount; }
    const CString& GetLastError() const { return m_Error; }

    bool m_bRemapIndices = true;
    // Every polygon through the GLU sweep, the form the faster path is checked against.
    bool m_bSweepOnly = false;
    std::vector<bool> m_Reversed;  // one per contour, in the order added

private:
    bool StoreContour(const CArray<GLPoint>& points, bool wantClockwise);
    void StartTessellation();
    bool Sweep();
    void Discard();

    static void OnBegin(unsigned int type, void* self);
    static void OnVertex(void* vertex, void* self);
    static void OnCombine(double coords[3], void* data[4], float weight[4], void** out, void* self);
    static void OnError(unsigned int code, void* self);
    void Emit(int a, int b, int c) { m_Triangles.push_back({a, b, c}); }

    CArray<GLPoint> m_Scratch;
    // Records handed to GLU by address: a deque never moves them while it grows.
    std::deque<GLPoint> m_Store;
    std::vector<int> m_ContourSizes;
    int m_InputCount = 0;
    bool m_bHaveStore = false;
    std::vector<std::array<int, 3>> m_Triangles;
    std::vector<unsigned char> m_ContourSides;  // per triangle, from the triangulation

    unsigned int m_PrimType = 1280;
    int m_Buffered = 0;
    int m_B0 = 0;
    int m_B1 = 0;
    bool m_bOddStrip = false;
    bool m_bCrossing = false;
    bool m_bError = false;
    CString m_Error;
};

// The edges used by exactly one triangle, each running as in its triangle, both face
// numbers set to that triangle. Returns their number.
int BuildTriangleEdges(int vertexCount, const CArray<int>& indices, CArray<MeshEdge>& edges);
