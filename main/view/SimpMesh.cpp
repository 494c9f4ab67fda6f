/*
 * Reduces a triangle mesh that is held in two global lists. The live triangles are flattened into
 * an index array and a float position array, meshoptimizer picks the triangles to keep, and both
 * lists are rebuilt from its answer. Since the lists are shared state, a caller has to be done
 * with one mesh before it loads the next.
 */
#include "main/view/SimpMesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cfloat>

namespace SimpMesh::Simplify {

std::vector<Vertex> vertices;
std::vector<Triangle> triangles;

void simplify_mesh(int targetCount, double aggressiveness)
{
    std::vector<unsigned> indices;
    indices.reserve(triangles.size() * 3);
    const int n = static_cast<int>(vertices.size());
    for (const Triangle& t : triangles) {
        if (t.deleted) continue;
        // A triangle with an index outside the vertex list is dropped; the library would read past
        // the positions with it.
        if (std::any_of(t.v, t.v + 3, [n](int i) { return i < 0 || i >= n; })) continue;
        for (int i : t.v) indices.push_back(static_cast<unsigned>(i));
    }
    std::vector<float> positions;
    positions.reserve(vertices.size() * 3);
    for (const Vertex& v : vertices) {
        positions.push_back(static_cast<float>(v.p.x));
        positions.push_back(static_cast<float>(v.p.y));
        positions.push_back(static_cast<float>(v.p.z));
    }
    std::vector<unsigned> kept(indices.size());
    size_t count = indices.size();
    if (!indices.empty()) {
        // The library counts indices, not triangles: 500 triangles become 1500, and a negative
        // target becomes 0.
        const size_t target = static_cast<size_t>(std::max(targetCount, 0)) * 3;
        // The error bound is relative to the mesh's extent: the triangle count decides.
        const float error = static_cast<float>(std::max(aggressiveness, 1.0)) * 0.05f;
        count = meshopt_simplify(kept.data(), indices.data(), indices.size(), positions.data(),
                                 vertices.size(), sizeof(float) * 3, target, error,
                                 meshopt_SimplifyLockBorder, nullptr);
    }
    kept.resize(count);

    // Compact: the vertices still used, in their old order.
    std::vector<int> remap(vertices.size(), -1);
    // 0 only marks a vertex as used; the next loop replaces it with the new index, while dropped
    // vertices keep -1.
    for (unsigned i : kept) remap[i] = 0;
    std::vector<Vertex> used;
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (remap[i] < 0) continue;
        remap[i] = static_cast<int>(used.size());
        used.push_back(vertices[i]);
    }
    vertices.swap(used);
    triangles.clear();
    for (size_t i = 0; i + 2 < kept.size(); i += 3) {
        Triangle t;
        for (int k = 0; k < 3; ++k) t.v[k] = remap[kept[i + static_cast<size_t>(k)]];
        triangles.push_back(t);
    }
}

}  // namespace SimpMesh::Simplify
