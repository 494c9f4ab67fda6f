#pragma once
// A group of contours and the solid it may carry (an extrusion or a loaded
// mesh), which the solid display compiles into a display list.
#include <vector>

#include "companion/kernel/GLBounds.h"
#include "platform/core/Types.h"

class VCadContour;

class VCadGroup {
public:
    std::vector<VCadContour*> contours;
    int selected = 0;

    GLBounds box;
    std::vector<int> triangles;  // three vertex indices per triangle
    std::vector<GLPoint> vertices;
    std::vector<GLPoint> faceNormals;
    BYTE rebuild = 0;
    GLPoint normal{0.0, 0.0, -1.0, 0.0};
    double spin = 0.0;
    int material = 0;
    unsigned int displayList = 0;
};
