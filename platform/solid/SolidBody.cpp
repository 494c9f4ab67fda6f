/*
 * Holds a triangle mesh and serves it in two forms. FromMesh takes the mesh over; Triangulate
 * publishes pointers straight into it, and SetUp derives vertices and edges from it once. The two
 * calls are independent and may come in either order, and the published pointers hold as long as
 * the body does.
 */
#include "platform/solid/SolidBody.h"

#include <cstddef>
#include <map>
#include <tuple>

namespace {

using Key = std::tuple<double, double, double>;

Key KeyOf(const SG_POINT& p)
{
    return {p.x, p.y, p.z};
}

}  // namespace

sgC3DObject* sgC3DObject::FromMesh(Mesh mesh)
{
    auto* body = new sgC3DObject;
    body->m_mesh = std::move(mesh);
    return body;
}

bool sgC3DObject::Triangulate(int)
{
    m_all.nTr = static_cast<int>(m_mesh.vertices.size() / 3);
    m_all.allVertex = m_mesh.vertices.data();
    m_all.allNormals = m_mesh.normals.data();
    m_published = true;
    return true;
}

void sgC3DObject::SetUp(int, bool)
{
    if (m_brepBuilt) return;
    sgCBRepPiece piece;
    std::map<Key, int> index;
    // Corners merge when their coordinates are exactly equal; there is no tolerance.
    auto vertexOf = [&](const SG_POINT& p) {
        auto [it, added] = index.emplace(KeyOf(p), static_cast<int>(piece.m_vertices.size()));
        if (added) piece.m_vertices.push_back(p);
        return it->second;
    };
    std::map<std::pair<int, int>, unsigned char> edges;
    auto edgeKey = [](int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
    for (std::size_t t = 0; t + 2 < m_mesh.vertices.size(); t += 3) {
        int v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = vertexOf(m_mesh.vertices[t + static_cast<std::size_t>(k)]);
        // emplace leaves an existing entry alone, so an edge shared by two triangles is listed
        // once, whichever way each runs it: (3, 7) and (7, 3) give the same key.
        for (int k = 0; k < 3; ++k) edges.emplace(edgeKey(v[k], v[(k + 1) % 3]), 0);
    }
    for (const auto& [a, b] : m_mesh.features) {
        auto ia = index.find(KeyOf(a)), ib = index.find(KeyOf(b));
        if (ia == index.end() || ib == index.end()) continue;
        auto it = edges.find(edgeKey(ia->second, ib->second));
        if (it != edges.end()) it->second = 1;
    }
    // Indices are 16-bit: a body beyond that many corners keeps only the
    // edges it can name.
    for (const auto& [key, flag] : edges) {
        // edgeKey puts the larger index second, so this one test covers both.
        if (key.second > 0xFFFF) continue;
        piece.m_edges.push_back(SG_EDGE{static_cast<std::uint16_t>(key.first),
                                        static_cast<std::uint16_t>(key.second), flag});
    }
    m_brep.m_pieces.push_back(std::move(piece));
    m_brepBuilt = true;
}
