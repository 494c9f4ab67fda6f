#pragma once
// Meshes for the slicing tests and the benchmark: boxes (indexed or as a
// triangle soup), a closed torus of any size, tilted, and random soups.
#include <cmath>
#include <random>

#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"

namespace slicetest {

// An axis-aligned box with outward-facing triangles, two per side, appended
// to the mesh (so two calls give two bodies).
inline void AddBox(C3DObject& o, GLPoint lo, GLPoint hi, bool indexed, int skipSide = -1)
{
    const GLPoint c[8] = {{lo.x, lo.y, lo.z, 0}, {hi.x, lo.y, lo.z, 0}, {hi.x, hi.y, lo.z, 0},
                          {lo.x, hi.y, lo.z, 0}, {lo.x, lo.y, hi.z, 0}, {hi.x, lo.y, hi.z, 0},
                          {hi.x, hi.y, hi.z, 0}, {lo.x, hi.y, hi.z, 0}};
    // bottom, top, front, right, back, left
    static const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                    {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    const int base = o.m_Vertices.GetSize();
    if (indexed)
        for (const GLPoint& p : c) o.m_Vertices.Add(p);
    for (int s = 0; s < 6; ++s) {
        if (s == skipSide) continue;
        const int* q = quads[s];
        const int tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
        for (int k : tri) {
            if (indexed)
                o.m_Indices.Add(base + k);
            else
                o.m_Vertices.Add(c[k]);
        }
    }
}

// A closed torus of 2 * around * across triangles, as a triangle soup, turned
// about x by tilt (radians) so that no plane meets its rings edge-on.
inline void AddTorus(C3DObject& o, int around, int across, double major, double minor, double tilt,
                     bool indexed)
{
    auto at = [&](int i, int j) {
        const double u = 2.0 * M_PI * (i % around) / around;
        const double v = 2.0 * M_PI * (j % across) / across;
        const double r = major + minor * std::cos(v);
        const double x = r * std::cos(u), y = r * std::sin(u), z = minor * std::sin(v);
        return GLPoint(x, y * std::cos(tilt) - z * std::sin(tilt),
                       y * std::sin(tilt) + z * std::cos(tilt), 0.0);
    };
    const int base = o.m_Vertices.GetSize();
    if (indexed)
        for (int i = 0; i < around; ++i)
            for (int j = 0; j < across; ++j) o.m_Vertices.Add(at(i, j));
    auto id = [&](int i, int j) { return base + (i % around) * across + (j % across); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < across; ++j) {
            if (indexed) {
                const int t[6] = {id(i, j), id(i + 1, j),     id(i + 1, j + 1),
                                  id(i, j), id(i + 1, j + 1), id(i, j + 1)};
                for (int k : t) o.m_Indices.Add(k);
            } else {
                const GLPoint t[6] = {at(i, j), at(i + 1, j),     at(i + 1, j + 1),
                                      at(i, j), at(i + 1, j + 1), at(i, j + 1)};
                for (const GLPoint& p : t) o.m_Vertices.Add(p);
            }
        }
}

// Random triangles in a cube of side 2 * half, many of them tall; some share
// vertices and some vertices sit on round heights, so that planes meet them.
inline void AddRandomSoup(C3DObject& o, int triangles, double half, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-half, half);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const int n = o.m_Vertices.GetSize();
            if (k > 0 && n > 3 && pick(rng) < 3) {
                o.m_Vertices.Add(o.m_Vertices[n - 1 - pick(rng) % 3]);
                continue;
            }
            GLPoint p(d(rng), d(rng), d(rng), 0.0);
            if (pick(rng) == 0) p.z = std::round(p.z);
            o.m_Vertices.Add(p);
        }
}

// Moves every vertex by up to amount along each axis.
inline void ShakeVertices(C3DObject& o, double amount, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-amount, amount);
    for (int i = 0; i < o.m_Vertices.GetSize(); ++i) {
        o.m_Vertices[i].x += d(rng);
        o.m_Vertices[i].y += d(rng);
        o.m_Vertices[i].z += d(rng);
    }
}

}  // namespace slicetest
