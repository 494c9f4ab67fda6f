#pragma once

// One feature edge of an object's mesh: two vertex indices and the two
// triangles beside it (faceA == faceB for an edge with one triangle). An edge
// whose first index is negative is not drawn.
struct MeshEdge {
    int vertexA = 0;
    int vertexB = 0;
    int faceA = 0;
    int faceB = 0;
};
