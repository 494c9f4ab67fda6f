#pragma once
// Quadric-error decimation of one mesh at a time, over meshoptimizer. Callers fill the
// global lists, simplify, then read the remaining vertices and the triangles not deleted.
#include <vector>

namespace SimpMesh::Simplify {

struct vec3f {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct Vertex {
    vec3f p;
};

struct Triangle {
    int v[3] = {0, 0, 0};
    int deleted = 0;
};

extern std::vector<Vertex> vertices;
extern std::vector<Triangle> triangles;

// Decimates towards targetCount triangles. The mesh's open border stays where it is, so a
// relief keeps the outline its walls are built on; aggressiveness 5 to 8 is customary and
// only loosens how far a collapse may move the surface. Afterwards the vertex list holds the
// vertices still used, in their old order, and every triangle refers to them.
void simplify_mesh(int targetCount, double aggressiveness = 7);

}  // namespace SimpMesh::Simplify
