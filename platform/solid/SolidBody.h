#pragma once
// A triangulated body and its boundary representation: the triangles with
// flat normals for drawing, and per piece the vertices and edges, where the
// edges worth drawing (outline edges and sharp side edges) carry a flag.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/solid/SolidObject.h"

struct SG_ALL_TRIANGLES {
    int nTr;
    SG_POINT* allVertex;    // three per triangle, in order
    SG_VECTOR* allNormals;  // one per vertex, laid out the same way
};

struct SG_EDGE {
    std::uint16_t begin_vertex_index;
    std::uint16_t end_vertex_index;
    unsigned char edge_type;  // & 7 not 0: a feature edge, drawn
};
static_assert(sizeof(SG_EDGE) == 6, "SG_EDGE is 6 bytes");

class sgCBRepPiece {
public:
    int GetEdgesCount() const { return static_cast<int>(m_edges.size()); }
    const SG_EDGE* GetEdges() const { return m_edges.data(); }
    int GetVertexesCount() const { return static_cast<int>(m_vertices.size()); }
    const SG_POINT* GetVertexes() const { return m_vertices.data(); }

private:
    friend class sgC3DObject;
    std::vector<SG_POINT> m_vertices;
    std::vector<SG_EDGE> m_edges;
};

class sgCBRep {
public:
    int GetPiecesCount() const { return static_cast<int>(m_pieces.size()); }
    const sgCBRepPiece* GetPiece(int i) const
    {
        return i >= 0 && i < GetPiecesCount() ? &m_pieces[static_cast<std::size_t>(i)] : nullptr;
    }

private:
    friend class sgC3DObject;
    std::vector<sgCBRepPiece> m_pieces;
};

class sgC3DObject : public sgCObject {
public:
    // Publishes the triangle list (any type; calling again changes nothing).
    bool Triangulate(int type);
    // Builds the boundary representation with its edge flags (the arguments
    // select nothing here; calling again changes nothing).
    void SetUp(int mode, bool force);

    // Null before Triangulate.
    const SG_ALL_TRIANGLES* GetTriangles() const { return m_published ? &m_all : nullptr; }
    // Null before SetUp.
    const sgCBRep* GetBRep() const { return m_brepBuilt ? &m_brep : nullptr; }
    // Bodies stay where they were built: the identity, for glMultMatrixd.
    const double* GetWorldMatrixData() const { return m_matrix; }

    // What the extruder hands over: triangles (three vertices each, outward
    // counter-clockwise), and the edges it marks as features (pairs of
    // vertex positions).
    struct Mesh {
        std::vector<SG_POINT> vertices;
        std::vector<SG_POINT> normals;
        std::vector<std::pair<SG_POINT, SG_POINT>> features;
    };
    static sgC3DObject* FromMesh(Mesh mesh);

private:
    sgC3DObject() = default;

    Mesh m_mesh;
    SG_ALL_TRIANGLES m_all{0, nullptr, nullptr};
    bool m_published = false;
    sgCBRep m_brep;
    bool m_brepBuilt = false;
    double m_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
