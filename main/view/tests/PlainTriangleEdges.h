/*
 * Lists the sides in a triangle list that find no partner running the opposite way. A first pass
 * records the rising sides (start index below end index) and chains each to its start vertex. A
 * second pass lets each falling side close one open record, or adds a record of its own. Records
 * whose two faces are still equal are the result, rising sides first.
 */
#pragma once
// The boundary-edge search as first written: each falling side walks the list of
// rising sides leaving its end vertex. Kept to check the grouped search against.
#include <vector>

#include "main/view/MeshEdge.h"
#include "platform/core/Array.h"

namespace plainedges {

inline int BuildTriangleEdges(int vertexCount, const CArray<int>& indices, CArray<MeshEdge>& edges)
{
    const int triangles = indices.GetSize() / 3;
    std::vector<MeshEdge> made;
    std::vector<int> first(static_cast<size_t>(vertexCount > 0 ? vertexCount : 0), -1);
    std::vector<int> next;
    std::vector<int> last(first.size(), -1);
    // One index out of range drops the whole triangle, but a still counts it, so face numbers keep
    // matching the input.
    auto valid = [&](int a) {
        for (int k = 0; k < 3; ++k) {
            int v = indices[a * 3 + k];
            if (v < 0 || v >= vertexCount) return false;
        }
        return true;
    };
    static const int kSide[3][2] = {{2, 0}, {0, 1}, {1, 2}};
    for (int a = 0; a < triangles; ++a) {
        if (!valid(a)) continue;
        for (const auto& s : kSide) {
            int i1 = indices[a * 3 + s[0]];
            int i2 = indices[a * 3 + s[1]];
            if (i1 >= i2) continue;
            int id = static_cast<int>(made.size());
            made.push_back({i1, i2, a, a});
            next.push_back(-1);
            auto u = static_cast<size_t>(i1);
            if (last[u] < 0) {
                first[u] = id;
            } else {
                next[static_cast<size_t>(last[u])] = id;
            }
            last[u] = id;
        }
    }
    for (int a = 0; a < triangles; ++a) {
        if (!valid(a)) continue;
        for (const auto& s : kSide) {
            int i1 = indices[a * 3 + s[0]];
            int i2 = indices[a * 3 + s[1]];
            if (i1 <= i2) continue;
            bool found = false;
            for (int e = first[static_cast<size_t>(i2)]; e >= 0; e = next[static_cast<size_t>(e)]) {
                MeshEdge& m = made[static_cast<size_t>(e)];
                // Equal faces mark a record as open, so it is closed once at most. In {0,1,2,
                // 1,0,3, 0,1,4} side 1-0 of triangle 1 closes 0-1 of triangle 0, and 0-1 of
                // triangle 2 stays in the result.
                if (m.vertexB == i1 && m.faceA == m.faceB) {
                    m.faceB = a;
                    found = true;
                    break;
                }
            }
            if (!found) {
                made.push_back({i1, i2, a, a});
                next.push_back(-1);
            }
        }
    }
    edges.RemoveAll();
    for (const MeshEdge& m : made) {
        if (m.faceA == m.faceB) edges.Add(m);
    }
    return edges.GetSize();
}

}  // namespace plainedges
