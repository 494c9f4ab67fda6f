/*
 * Builds small test contours and measures meshes without depending on how they were split into
 * triangles. Contours are point lists in the xy plane; meshes are a vertex array plus an index
 * array read three at a time, where an incomplete last triple is ignored. Closedness looks at
 * index numbers only, so a mesh with duplicated vertices has to go through Welded before
 * IndexClosed can judge its shape. The signed measures take counter-clockwise as positive.
 */
#pragma once
// Checks shared by the mesh tests: closedness, signed volume, welding.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "main/geometry/GLPoint.h"
#include "main/view/MeshEdge.h"
#include "main/view/PolyTessellator.h"
#include "platform/core/Array.h"

namespace meshcheck {

inline CArray<GLPoint> Poly(std::initializer_list<std::pair<double, double>> pts)
{
    CArray<GLPoint> out;
    for (auto [x, y] : pts) out.Add(GLPoint(x, y, 0.0, 0.0));
    return out;
}

// Starts at (cx + r, cy) in either direction; only the sign of the angle changes. With r = 1 and n
// = 4 the points are (1,0), (0,1), (-1,0), (0,-1), or the second and fourth swapped for ccw =
// false.
inline CArray<GLPoint> Circle(double r, int n, bool ccw = true, double cx = 0, double cy = 0)
{
    CArray<GLPoint> out;
    for (int i = 0; i < n; ++i) {
        double a = 6.283185307179586 * i / n * (ccw ? 1 : -1);
        out.Add(GLPoint(cx + r * std::cos(a), cy + r * std::sin(a), 0.0, 0.0));
    }
    return out;
}

// Every directed edge of every triangle has its reverse, as often as itself.
inline bool IndexClosed(const CArray<int>& idx)
{
    std::map<std::pair<int, int>, int> count;
    for (int t = 0; t + 2 < idx.GetSize(); t += 3) {
        for (int k = 0; k < 3; ++k) ++count[{idx[t + k], idx[t + (k + 1) % 3]}];
    }
    for (auto& [e, n] : count) {
        auto it = count.find({e.second, e.first});
        if (it == count.end() || it->second != n) return false;
    }
    return true;
}

// Sums the signed tetrahedra between the origin and each triangle, a . (b x c) / 6. Outward
// winding gives a positive result, and the choice of origin cancels out only for a closed mesh.
// The triangle (1,0,0), (0,1,0), (0,0,1) adds 1/6.
inline double SignedVolume(const CArray<GLPoint>& v, const CArray<int>& idx)
{
    double vol = 0.0;
    for (int t = 0; t + 2 < idx.GetSize(); t += 3) {
        const GLPoint& a = v[idx[t]];
        const GLPoint& b = v[idx[t + 1]];
        const GLPoint& c = v[idx[t + 2]];
        GLPoint n = Cross(b, c);
        vol += a.x * n.x + a.y * n.y + a.z * n.z;
    }
    return vol / 6.0;
}

// Indices renumbered so that vertices closer than eps share one number; degenerate
// triangles (two equal corners after welding) are dropped.
inline CArray<int> Welded(const CArray<GLPoint>& v, const CArray<int>& idx, double eps = 1e-9)
{
    std::map<std::tuple<long long, long long, long long>, int> cell;
    std::vector<int> map(static_cast<size_t>(v.GetSize()));
    for (int i = 0; i < v.GetSize(); ++i) {
        auto key =
            std::make_tuple(std::llround(v[i].x / eps / 1000), std::llround(v[i].y / eps / 1000),
                            std::llround(v[i].z / eps / 1000));
        auto it = cell.find(key);
        // The first vertex in a cell stands for all later ones, so the returned numbers still
        // index the original v.
        map[static_cast<size_t>(i)] = it == cell.end() ? (cell[key] = i) : it->second;
    }
    CArray<int> out;
    for (int t = 0; t + 2 < idx.GetSize(); t += 3) {
        int a = map[static_cast<size_t>(idx[t])];
        int b = map[static_cast<size_t>(idx[t + 1])];
        int c = map[static_cast<size_t>(idx[t + 2])];
        if (a == b || b == c || a == c) continue;
        out.Add(a);
        out.Add(b);
        out.Add(c);
    }
    return out;
}

// Shoelace sum, positive for counter-clockwise contours. With no points the loop never runs, so
// the modulo by the size is never reached, and the result is 0.
inline double PolyArea(const CArray<GLPoint>& p)
{
    double a = 0;
    for (int i = 0; i < p.GetSize(); ++i) {
        const GLPoint& u = p[i];
        const GLPoint& w = p[(i + 1) % p.GetSize()];
        a += u.x * w.y - w.x * u.y;
    }
    return a * 0.5;
}

// Plain tuples compare and print as a whole, and the order of the edges is kept.
inline std::vector<std::tuple<int, int, int, int>> EdgeList(const CArray<MeshEdge>& e)
{
    std::vector<std::tuple<int, int, int, int>> out;
    for (const MeshEdge& m : e) out.emplace_back(m.vertexA, m.vertexB, m.faceA, m.faceB);
    return out;
}

// What a tessellation covers, whatever triangles it splits it into: the vertex and
// triangle counts, the triangles' summed and smallest area, and the boundary as
// directed segments by their end points.
struct Coverage {
    int vertices = 0;
    int triangles = 0;
    double area = 0.0;
    // Signed, so one flipped triangle shows up as a negative value even when the total area looks
    // right.
    double smallest = 0.0;
    // A multiset ignores the order of segments but keeps repeats; coordinates are compared
    // exactly.
    std::multiset<std::array<double, 4>> boundary;
};

inline Coverage CoverageOf(const CArray<GLPoint>& v, const CArray<int>& idx)
{
    Coverage c;
    c.vertices = v.GetSize();
    c.triangles = idx.GetSize() / 3;
    // Infinity lets the first triangle set the minimum; with no triangles the value stays 0.
    c.smallest = c.triangles > 0 ? INFINITY : 0.0;
    for (int t = 0; t + 2 < idx.GetSize(); t += 3) {
        const GLPoint& a = v[idx[t]];
        const GLPoint& b = v[idx[t + 1]];
        const GLPoint& d = v[idx[t + 2]];
        const double area = 0.5 * ((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
        c.area += area;
        c.smallest = std::min(c.smallest, area);
    }
    CArray<MeshEdge> edges;
    BuildTriangleEdges(v.GetSize(), idx, edges);
    for (const MeshEdge& e : edges) {
        const GLPoint& a = v[e.vertexA];
        const GLPoint& b = v[e.vertexB];
        c.boundary.insert({a.x, a.y, b.x, b.y});
    }
    return c;
}

}  // namespace meshcheck
