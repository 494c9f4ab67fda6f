/*
 * Builds a height field as a triangle mesh, shapes and scales it, and closes it into a solid, all
 * on the vertex and index arrays of C3DObject. BuildReliefGrid numbers the vertices row by row and
 * LayHeights depends on that numbering, so heights have to go on before HalveTriangles thins the
 * mesh. SpanOf measures the heights, and ScaleRelief and DepthMapBytes both take such a span to
 * map heights to their output range. ClosePedestalMesh belongs after the scaling, because it
 * appends walls and plate to the finished surface.
 */
#include "main/exchange/ReliefMesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "main/mechanism/3DObject.h"
#include "main/view/PolyTessellator.h"
#include "main/view/SimpMesh.h"

namespace tessarin {

// Vertex (r, c) gets number r * w + c, which the index loop below and LayHeights rely on. A zero
// or negative size leaves the mesh empty, since the arrays are cleared before the check.
void BuildReliefGrid(C3DObject& s, int w, int h, double photoW, double photoH,
                     const std::function<void(int, int)>& progress)
{
    s.m_Vertices.RemoveAll();
    s.m_Indices.RemoveAll();
    if (w <= 0 || h <= 0) return;
    s.m_Vertices.SetSize(0, 4096);
    for (int r = 0; r < h; ++r) {
        if (progress) progress(r, h);
        // The step is photoW / w, so the last column stops one step short of photoW: with w = 4
        // and photoW = 8 the columns stand at 0, 2, 4 and 6.
        for (int c = 0; c < w; ++c) s.m_Vertices.Add(GLPoint(c * photoW / w, r * photoH / h, 0, 0));
    }
    s.m_Indices.SetSize(0, 8192);
    // A single row or column has no cells, so it keeps its vertices but gets no triangles.
    for (int r = 0; r + 1 < h; ++r) {
        for (int c = 0; c + 1 < w; ++c) {
            const int a = r * w + c;
            const int b = (r + 1) * w + c;
            // With w = 3 the first cell has a = 0 and b = 3, giving 3, 0, 1 and 1, 4, 3; both run
            // counter-clockwise seen from +z.
            for (int i : {b, a, a + 1, a + 1, b + 1, b}) s.m_Indices.Add(i);
        }
    }
}

// The simplifier works on the global arrays S::vertices and S::triangles, so two calls must not
// overlap in time. A mesh without one whole triangle is left as it was.
void HalveTriangles(C3DObject& s)
{
    namespace S = SimpMesh::Simplify;
    if (s.m_Indices.GetSize() < 3) return;
    S::vertices.clear();
    S::triangles.clear();
    for (const GLPoint& p : s.m_Vertices) S::vertices.push_back({{p.x, p.y, p.z}});
    for (int t = 0; t + 2 < s.m_Indices.GetSize(); t += 3)
        S::triangles.push_back({{s.m_Indices[t], s.m_Indices[t + 1], s.m_Indices[t + 2]}, 0});
    S::simplify_mesh(static_cast<int>(S::triangles.size() / 2), 6);
    s.m_Vertices.RemoveAll();
    s.m_Indices.RemoveAll();
    // Taken over in the simplifier's own order, because the surviving triangles index into that
    // array. Normals laid out for the old index slots no longer fit after this.
    for (const S::Vertex& v : S::vertices) s.m_Vertices.Add(GLPoint(v.p.x, v.p.y, v.p.z, 0));
    for (const S::Triangle& t : S::triangles)
        if (!t.deleted)
            for (int i : t.v) s.m_Indices.Add(i);
    S::vertices.clear();
    S::triangles.clear();
}

void LayHeights(C3DObject& s, const std::vector<double>& heights, int w, int h)
{
    // Heights go on only while the mesh still has one vertex per grid point; otherwise r * w + c
    // would name the wrong vertex, so a mismatch changes nothing.
    if (s.m_Vertices.GetSize() != w * h || heights.size() != static_cast<size_t>(w) * h) return;
    // Picture rows run downwards while y runs upwards: with h = 3, grid row 0 takes picture row 2.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            s.m_Vertices[r * w + c].z = heights[static_cast<size_t>(h - 1 - r) * w + c];
}

// The first pass adds each facet's normal to its three vertices, the second reads the sums back
// through the index slots. A facet with an index out of range is left out, and such a slot gets
// +z.
void SmoothNormals(C3DObject& s)
{
    const int nv = s.m_Vertices.GetSize();
    const int ni = s.m_Indices.GetSize() / 3 * 3;
    std::vector<GLPoint> sum(static_cast<size_t>(std::max(nv, 0)), GLPoint(0, 0, 0, 0));
    auto valid = [nv](int i) { return i >= 0 && i < nv; };
    for (int k = 0; k < ni; k += 3) {
        const int a = s.m_Indices[k], b = s.m_Indices[k + 1], c = s.m_Indices[k + 2];
        if (!valid(a) || !valid(b) || !valid(c)) continue;
        // The cross product's length is twice the area: larger facets weigh more.
        const GLPoint n =
            Cross(s.m_Vertices[b] - s.m_Vertices[a], s.m_Vertices[c] - s.m_Vertices[a]);
        for (int v : {a, b, c}) sum[static_cast<size_t>(v)] += n;
    }
    // Sized by index slots, not vertices: slot k belongs to corner k of the index list, with a
    // trailing incomplete triangle cut off.
    s.m_Normals.SetSize(ni);
    for (int k = 0; k < ni; ++k) {
        const int v = s.m_Indices[k];
        const GLPoint n = valid(v) ? sum[static_cast<size_t>(v)] : GLPoint(0, 0, 0, 0);
        // Divided by its own length: a mesh in small units has tiny sums, which the
        // point's own normalising would round to zero component by component.
        const double len = n.Length();
        // A vertex whose facet normals cancel out, or have no area, has no direction of its own
        // and falls back to +z.
        s.m_Normals[k] =
            len > 0.0 ? GLPoint(n.x / len, n.y / len, n.z / len, 0.0) : GLPoint(0, 0, 1, 0);
    }
}

// An empty field keeps the starting values, so Range() is -1998 and Flat() holds. A NaN height
// fails both comparisons and is passed over.
HeightSpan SpanOf(const std::vector<double>& heights)
{
    HeightSpan s;
    for (double v : heights) {
        const float f = static_cast<float>(v);
        if (f > s.highest) s.highest = f;
        if (f < s.lowest) s.lowest = f;
    }
    return s;
}

double ScaleRelief(const C3DObject& s, C3DObject& out, double x, double y, double z, double photoW,
                   double photoH, const HeightSpan& span)
{
    const double sx = x / photoW;
    const double sy = y / photoH;
    const double range = span.Range();
    // 0 / 0 for a flat field would put every vertex at NaN.
    const bool flat = span.Flat();
    // With heights from 1 to 3 and z = 10 the factor is 5, so the lowest point lands at (1 - 3) *
    // 5 = -10 and the highest at 0.
    const double sz = flat ? 0.0 : z / range;
    // A starting value above the scaled heights, which lie at or about 0 and below; a mesh without
    // vertices returns it unchanged.
    double lowest = 999.0;
    out.m_Vertices.SetSize(s.m_Vertices.GetSize());
    for (int i = 0; i < s.m_Vertices.GetSize(); ++i) {
        const GLPoint& v = s.m_Vertices[i];
        GLPoint p(v.x * sx - x / 2.0, v.y * sy - y / 2.0, (v.z - span.highest) * sz, v.w);
        // The zero factor alone would still let a NaN height through.
        if (flat) p.z = 0.0;
        lowest = std::min(lowest, p.z);
        out.m_Vertices[i] = p;
    }
    out.m_Indices.SetSize(s.m_Indices.GetSize());
    for (int i = 0; i < s.m_Indices.GetSize(); ++i) out.m_Indices[i] = s.m_Indices[i];
    return lowest;
}

// Walks from edge to edge, adding the vertex each edge is entered by, so the first vertex is not
// repeated at the end: edges 0-1, 1-2, 2-0 give 0, 1, 2. No edges count as success with an empty
// loop.
bool ChainBorderLoop(CArray<MeshEdge> edges, CArray<int>& loop)
{
    loop.RemoveAll();
    if (edges.IsEmpty()) return true;
    // Edges by the vertex they start from, and by the one they end at for borders whose
    // edges do not all run the same way.
    std::unordered_multimap<int, int> byVertex;
    for (int i = 0; i < edges.GetSize(); ++i) {
        byVertex.emplace(edges[i].vertexA, i);
        byVertex.emplace(edges[i].vertexB, i);
    }
    // Each edge is filed under both of its ends, so without this mark the walk would turn straight
    // back along the edge it came by.
    std::vector<bool> used(static_cast<size_t>(edges.GetSize()), false);
    int remaining = edges.GetSize();
    loop.Add(edges[0].vertexA);
    int current = edges[0].vertexB;
    used[0] = true;
    --remaining;
    while (remaining > 0) {
        int next = -1;
        auto range = byVertex.equal_range(current);
        for (auto it = range.first; it != range.second; ++it) {
            if (used[static_cast<size_t>(it->second)]) continue;
            // The edge leaving this vertex first: it keeps the border's direction.
            if (next < 0 || edges[it->second].vertexA == current) next = it->second;
        }
        // A dead end with edges left over means a gap or a second border; two separate triangles
        // stop here after the first three edges.
        if (next < 0) return false;
        used[static_cast<size_t>(next)] = true;
        --remaining;
        loop.Add(current);
        const MeshEdge& e = edges[next];
        current = e.vertexA == current ? e.vertexB : e.vertexA;
    }
    return true;
}

PedestalReport ClosePedestalMesh(C3DObject& out, const CArray<int>& surfaceIndices, double plateZ,
                                 CArray<int>& loop, CArray<GLPoint>& cap)
{
    PedestalReport report;
    BuildTriangleEdges(out.m_Vertices.GetSize(), surfaceIndices, out.m_Edges);
    report.oneLoop = ChainBorderLoop(out.m_Edges, loop);
    const int k = loop.GetSize();
    cap.RemoveAll();
    // Fewer than three border vertices enclose nothing, so no walls or plate are added.
    if (k < 3) return report;

    // The walls face out when the loop runs counter-clockwise seen from above, as the border
    // of a surface facing up does; a loop the other way round gets its walls turned.
    double area = 0.0;
    // Shoelace sum, twice the signed area: the unit square taken counter-clockwise gives 0 + 1 + 1
    // + 0 = 2, and the other way round -2.
    for (int j = 0; j < k; ++j) {
        const GLPoint& p = out.m_Vertices[loop[j]];
        const GLPoint& q = out.m_Vertices[loop[(j + 1) % k]];
        area += p.x * q.y - q.x * p.y;
    }
    const bool ccw = area >= 0.0;
    // Plate corner j becomes vertex n0 + j, in the same order as cap. The walls and the
    // tessellator's indices below both count on this.
    const int n0 = out.m_Vertices.GetSize();
    for (int j = 0; j < k; ++j) {
        const GLPoint& v = out.m_Vertices[loop[j]];
        GLPoint bottom(v.x, v.y, plateZ, v.w);
        // A separate copy, because adding to the array may move its storage and leave v dangling.
        out.m_Vertices.Add(bottom);
        cap.Add(bottom);
    }
    for (int j = 0; j < k; ++j) {
        const int v = loop[j];
        const int vn = loop[(j + 1) % k];
        const int b = n0 + j;
        // The modulo joins the last wall to the first: with k = 4 and j = 3, bn is n0 again.
        const int bn = n0 + (j + 1) % k;
        const int tri[6] = {vn, v, b, bn, vn, b};
        for (int t = 0; t < 2; ++t) {
            const int* p = tri + 3 * t;
            if (ccw) {
                for (int i = 0; i < 3; ++i) out.m_Indices.Add(p[i]);
            } else {
                // Swapping two corners reverses the triangle's facing.
                out.m_Indices.Add(p[1]);
                out.m_Indices.Add(p[0]);
                out.m_Indices.Add(p[2]);
            }
        }
    }

    CPolyTessellator tess;
    CArray<int> plate;
    CArray<GLPoint> points;
    if (!tess.AddContour(cap) || !tess.Tessellate() || !tess.GetIndices(plate) ||
        !tess.GetVertices(points)) {
        // The walls are already in out at this point and stay there, leaving the solid open below.
        report.plateFailed = true;
        return report;
    }
    if (points.GetSize() > k) {
        report.injected = true;
        // Added points follow the k corners directly, so index i from the tessellator still means
        // vertex n0 + i.
        for (int i = k; i < points.GetSize(); ++i)
            out.m_Vertices.Add(GLPoint(points[i].x, points[i].y, plateZ, 0.0));
    }
    // The tessellator's triangles face up; the plate is the solid's underside.
    for (int t = 0; t + 2 < plate.GetSize(); t += 3) {
        out.m_Indices.Add(n0 + plate[t]);
        out.m_Indices.Add(n0 + plate[t + 2]);
        out.m_Indices.Add(n0 + plate[t + 1]);
    }
    return report;
}

std::vector<BYTE> DepthMapBytes(const std::vector<double>& gridZ, int w, int h,
                                const HeightSpan& span)
{
    // Stays all zero for a flat span or a grid of another size; a negative dimension counts as 0.
    std::vector<BYTE> out(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), 0);
    const double range = span.Range();
    if (span.Flat() || gridZ.size() != out.size()) return out;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const double z = gridZ[static_cast<size_t>(r) * w + c];
            // With heights from 1 to 3, z = 2 gives 1 / 2 * 255 = 127.5, stored as 127. The span
            // is in single precision, so a height can fall just outside it, and the clamp keeps
            // the cast within a byte.
            const double v = (range - (span.highest - z)) / range * 255.0;
            out[static_cast<size_t>(h - 1 - r) * w + c] =
                static_cast<BYTE>(std::clamp(v, 0.0, 255.0));
        }
    }
    return out;
}

}  // namespace tessarin
