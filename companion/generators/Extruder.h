#pragma once
// Turns a group of closed contours (an outline with holes) into a closed
// triangle solid of a given thickness: top and bottom caps from the
// tessellator and a wall under every boundary edge. The solid is stored in the
// group as a plain triangle list, centred on the group's box and on z = 0.
#include <vector>

class VCadGroup;

// One edge of a triangle mesh; both faces equal when one triangle has it.
struct Edge {
    int v1 = 0;
    int v2 = 0;
    int face1 = 0;
    int face2 = 0;
};

// The edges used by exactly one triangle, directed as in that triangle.
int BuildBoundaryEdges(int vertexCount, const std::vector<int>& indices, std::vector<Edge>& edges);

class CExtruder {
public:
    // False, and the group unchanged, for a group without contours; false with
    // an emptied solid when the tessellation fails. The flag is not used.
    bool Extrude(VCadGroup* group, double thickness, bool closedOnly);
};
