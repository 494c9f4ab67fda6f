#pragma once
// The photometric relief as a mesh: the height grid laid over the photo, scaled to the
// real output size, and closed into a solid with walls down to a flat plate.
#include <functional>
#include <vector>

#include "main/geometry/GLPoint.h"
#include "main/mechanism/MeshEdge.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class C3DObject;

namespace tessarin {

// w x h vertices (c * W / w, r * H / h, 0) for grid row r from y = 0 and column c, two
// triangles per cell facing +z. Progress is (row, h).
void BuildReliefGrid(C3DObject& s, int w, int h, double photoW, double photoH,
                     const std::function<void(int, int)>& progress = nullptr);

// Quadric decimation to half the triangles, the border kept where it is.
void HalveTriangles(C3DObject& s);

// Heights are row-major with row 0 the top of the picture; it lands at the largest y.
void LayHeights(C3DObject& s, const std::vector<double>& heights, int w, int h);

// One normal per index slot: every corner gets the mean of the facet normals around its
// vertex, weighted by their areas, so the relief shades smoothly instead of facet by facet.
// Triangles added after this keep their own facet normals when drawn.
void SmoothNormals(C3DObject& s);

struct HeightSpan {
    float highest = -999.0f;  // single precision, as the output sizes are figured from it
    float lowest = 999.0f;
    double Range() const { return static_cast<double>(highest) - static_cast<double>(lowest); }
    // Rounding leaves a flat field a few 1e-14 of relief, nothing to scale by.
    bool Flat() const { return !(Range() > 1e-6); }
};
HeightSpan SpanOf(const std::vector<double>& heights);

// The relief scaled to X x Y x Z, centred in x and y with its highest point at z = 0.
// A flat relief stays flat at z = 0. Returns the lowest z.
double ScaleRelief(const C3DObject& s, C3DObject& out, double x, double y, double z, double photoW,
                   double photoH, const HeightSpan& span);

// The border edges chained into one loop of vertex indices, following the edges' own
// direction. False when they are not one loop; loop then holds what was chained.
bool ChainBorderLoop(CArray<MeshEdge> edges, CArray<int>& loop);

struct PedestalReport {
    bool oneLoop = true;       // false: "Failure in closing manifold..."
    bool injected = false;     // the plate's triangulation added crossing points
    bool plateFailed = false;  // the plate could not be triangulated at all
};
// Walls from the border loop down to a plate at plateZ, and the plate, appended to out's
// vertices and triangles, every facet facing out of the solid. surfaceIndices are the
// relief's own triangles (its border is taken from them). loop and cap receive the border
// vertices and the plate's corners.
PedestalReport ClosePedestalMesh(C3DObject& out, const CArray<int>& surfaceIndices, double plateZ,
                                 CArray<int>& loop, CArray<GLPoint>& cap);

// One grey byte per grid vertex (vertex order, row 0 at y = 0), rows turned so that the
// picture's top comes first: the lowest height black, the highest white. A flat relief is
// black all over.
std::vector<BYTE> DepthMapBytes(const std::vector<double>& gridZ, int w, int h,
                                const HeightSpan& span);

}  // namespace tessarin
