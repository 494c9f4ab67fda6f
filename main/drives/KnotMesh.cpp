/*
 * Turns knot strands into a triangle mesh and bends the result. KnotProfiles holds the
 * cross-sections; SweepKnotTubes takes one, scales it, turns it to the heading at a strand point
 * with RotateToDirection and sets it down there as a ring. Indices into one shared vertex array
 * tie the rings together. ApplyPlanarModifier is a later step on finished vertices: it shifts z
 * alone, so the indices stay valid.
 */
#include "main/drives/KnotMesh.h"

#include <cmath>

#include "main/geometry/SafeSqrt.h"
#include "main/view/MeshArrays.h"

namespace tessarin {

void KnotProfiles::Build(double m1, double m2)
{
    round.RemoveAll();
    // The step is pi/32, so the points run from y = 1 to just short of y = -1. The sweep joins the
    // last point to the first, which makes the flat base.
    for (int i = 0; i < 32; ++i) {
        const double a = i * 0.09817477043125;
        round.Add(GLPoint(0, std::cos(a), m1 * std::sin(a), 0));
    }
    ribbon.RemoveAll();
    for (const GLPoint& p :
         {GLPoint(0, 1, 0, 0), GLPoint(0, 1, 0.5, 0), GLPoint(0, -1, 0.5, 0), GLPoint(0, -1, 0, 0)})
        ribbon.Add(p);
    rib.RemoveAll();
    // The groove floor sinks as m2 grows: 0.5, level with the top, for 0, and 0.3 for 0.4.
    const double groove = 0.5 - 0.5 * m2;
    for (const GLPoint& p :
         {GLPoint(0, 1.2, 0, 0), GLPoint(0, 1, 0.5, 0), GLPoint(0, 1 - m1, 0.5, 0),
          GLPoint(0, 1 - m1, groove, 0), GLPoint(0, m1 - 1, groove, 0), GLPoint(0, m1 - 1, 0.5, 0),
          GLPoint(0, -1, 0.5, 0), GLPoint(0, -1.2, 0, 0)})
        rib.Add(p);
}

const CArray<GLPoint>& KnotProfiles::Of(int shape) const
{
    if (shape == kRibbon) return ribbon;
    if (shape == kRecessedRib) return rib;
    return round;
}

// Only x and y of the direction count. A heading along +y turns (0, 1, z) into (-1, 0, z), the
// strand's left side.
GLPoint RotateToDirection(const GLPoint& q, const GLPoint& direction)
{
    const double phi = std::atan2(direction.y, direction.x);
    const double c = std::cos(phi), s = std::sin(phi);
    return GLPoint(q.x * c - q.y * s, q.y * c + q.x * s, q.z, q.w);
}

void SweepKnotTubes(CPolylineList& strands, const CArray<GLPoint>& section, double width,
                    CArray<GLPoint>& vertices, CArray<int>& indices,
                    const std::function<void(int pos)>& progress)
{
    vertices.RemoveAll();
    indices.RemoveAll();
    const int b = section.GetSize();
    if (b == 0) return;
    const int strandCount = strands.GetSize();
    // Every strand point is one ring of b vertices and b quads.
    long long rings = 0;
    for (int s = 0; s < strandCount; ++s) rings += strands.GetPolyline(s)->GetSize();
    ReserveTotal(vertices, rings * b);
    ReserveTotal(indices, rings * b * 6);
    for (int s = 0; s < strandCount; ++s) {
        if (progress) progress(s);
        const CArray<GLPoint>& pts = *strands.GetPolyline(s);
        const int n = pts.GetSize();
        if (n == 0) continue;
        const int v0 = vertices.GetSize();
        auto quad = [&indices, b](int ring, int other, int j) {
            const int jn = (j + 1) % b;
            for (int v : {ring + j, other + j, other + jn, ring + j, other + jn, ring + jn})
                indices.Add(v);
        };
        for (int k = 0; k < n; ++k) {
            // The last point heads for the first, as the tube closes there.
            GLPoint direction = pts[(k + 1) % n] - pts[k];
            direction.Normalize();
            for (int j = 0; j < b; ++j) {
                const GLPoint q = section[j] * static_cast<float>(width);
                vertices.Add(RotateToDirection(q, direction) + pts[k]);
            }
            if (k >= 1)
                for (int j = 0; j < b; ++j) quad(v0 + k * b, v0 + (k - 1) * b, j);
        }
        // The last ring joins the first: the tube closes on itself.
        for (int j = 0; j < b; ++j) quad(v0, v0 + (n - 1) * b, j);
    }
    NormalGrowth(vertices);
    NormalGrowth(indices);
}

void ApplyPlanarModifier(CArray<GLPoint>& vertices, int mode, double magnitude,
                         const KnotExtent& grid)
{
    if (mode != kPlanarDish && mode != kPlanarSphere) return;
    const double A = 4 * grid.cellHeight * magnitude;
    const double R = 0.5 * std::sqrt(std::pow(grid.cellWidth * grid.columns, 2) +
                                     std::pow(grid.rows * grid.cellHeight, 2));
    // An empty grid has no diagonal to divide by and leaves the mesh unbent.
    if (!(R > 0)) return;
    for (int k = 0; k < vertices.GetSize(); ++k) {
        GLPoint& v = vertices[k];
        const double r = SafeSqrt(v.x * v.x + v.y * v.y);
        // With A = 20 the shift is 20 at the origin, 10 at R / 2 and 0 at R; past R it changes
        // sign.
        const double delta = A - (r / R) * A;
        v.z += mode == kPlanarDish ? -delta : delta;
    }
}

}  // namespace tessarin
