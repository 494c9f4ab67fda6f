#pragma once
// Bodies made by moving a contour: the extrusion of an outline with holes.
#include "platform/solid/SolidBody.h"

class sgKinematic {
public:
    // Sweeps the closed outline and its holes along the vector. Caps are the
    // outline with its holes by the even-odd rule; holes at another height
    // are carried into the outline's plane along the vector first. Side walls
    // for the outline and every hole, all faces outward with flat normals.
    // Null for an open or missing outline, a zero or in-plane vector, a point
    // that is not finite, or caps that triangulate to nothing. Outline and
    // holes stay the caller's; null holes are skipped. closed = false leaves
    // the caps off.
    static sgC3DObject* Extrude(const sgCContour* outline, sgCContour* const* holes, int holeCount,
                                const SG_VECTOR& vector, bool closed = true);
};
