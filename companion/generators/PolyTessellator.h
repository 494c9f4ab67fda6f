#pragma once
// Triangulates a planar polygon of several closed contours (an outline and its
// holes) with GLU's tessellator: a vertex list and three indices per triangle.
// GLU needs no GL context for this, so it runs headless. The tessellation
// state is process-wide: one tessellator at work at a time, UI thread only.
#include <string>
#include <vector>

#include "companion/kernel/GLPoint.h"

class CPolyTessellator {
public:
    CPolyTessellator();
    ~CPolyTessellator();
    CPolyTessellator(const CPolyTessellator&) = delete;
    CPolyTessellator& operator=(const CPolyTessellator&) = delete;

    // The outer contour, stored counter-clockwise; false for fewer than 3 points.
    bool SetFirstContour(const std::vector<GLPoint>& points);
    // A hole or an island, stored clockwise; false for fewer than 3 points or
    // before a first contour.
    bool AddContour(const std::vector<GLPoint>& points);
    // False with no contour or on a GLU error (LastError() then says which).
    bool Tessellate();
    // Every record (input points, then combine points) as (x, y, z, 0).
    bool GetVertices(std::vector<GLPoint>& out);
    // Three indices per triangle. Fetched before the vertices, they refer to
    // the points in the order the caller gave them.
    bool GetIndices(std::vector<int>& out);

    // Counts turns, not area: true when right turns are at least as many as left.
    static bool IsClockwise(const std::vector<GLPoint>& points);
    void AssignReversed(std::vector<GLPoint>& points);
    void RestoreOrder();

    bool IsContourReversed(int contour) const;
    int ContourCount() const;
    int VertexCount() const;
    int TriangleCount() const;
    static std::string LastError();

private:
    std::vector<GLPoint> m_Scratch;
    bool VerticesPending = true;
    std::vector<bool> m_Reversed;
};
