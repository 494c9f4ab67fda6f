#pragma once
// Delaunay triangulation of the Celtic fill's layout points (Bowyer-Watson
// insertion) and the small vertex and edge routines the fill's cell stages use.
#include <vector>

#include "companion/kernel/GLPoint.h"

struct MeshVertex {
    double x = 0.0;
    double y = 0.0;
    int index = -1;  // position of the point in the input list

    MeshVertex() = default;
    MeshVertex(double x_, double y_, int index_ = -1) : x(x_), y(y_), index(index_) {}
};

// Both coordinates almost equal (two units in the last place, or the float 1e-7).
bool AlmostEqual(const MeshVertex& a, const MeshVertex& b);

double SquaredDistance2D(const MeshVertex& p, const MeshVertex& q);
double SquaredNorm2D(const MeshVertex& p);

// Unsigned angle between p - centre and q - centre, in [0, pi].
double AngleAtVertex(MeshVertex centre, const MeshVertex& p, const MeshVertex& q);

struct MeshEdge {
    MeshVertex v;
    MeshVertex w;
    unsigned char bad = 0;  // marked for removal during one insertion

    MeshEdge() = default;
    MeshEdge(const MeshVertex& v_, const MeshVertex& w_) : v(v_), w(w_) {}

    // The same two end points in either order, compared exactly.
    static bool SameEnds(const MeshEdge& e, const MeshEdge& f);
};

struct MeshTriangle {
    MeshVertex a;
    MeshVertex b;
    MeshVertex c;
    MeshEdge e1;            // (a, b)
    MeshEdge e2;            // (b, c)
    MeshEdge e3;            // (c, a)
    unsigned char bad = 0;  // marked for removal during one insertion

    MeshTriangle() = default;
    MeshTriangle(const MeshVertex& a_, const MeshVertex& b_, const MeshVertex& c_)
        : a(a_), b(b_), c(c_), e1(a_, b_), e2(b_, c_), e3(c_, a_)
    {
    }

    // Inside or on the circumcircle.
    bool CircumcircleContains(const MeshVertex& v) const;
    // A corner almost equal to v.
    bool HasVertex(const MeshVertex& v) const;
};

class DelaunayMesh {
public:
    std::vector<MeshTriangle> triangles;
    std::vector<MeshEdge> edges;  // every triangle's three edges, inner edges twice
    std::vector<MeshVertex> vertices;

    DelaunayMesh() = default;

    // Adds to the triangle and edge lists without emptying them first. Only x
    // and y of the points are read.
    DelaunayMesh& Triangulate(const std::vector<GLPoint>& points);
    std::vector<MeshVertex>& Vertices() { return vertices; }
};
