#pragma once
// The solid kernel's contour check on an outline of the engine: the loop of
// segments between its points, closed, must neither cross nor touch itself.
#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/solid/SolidObject.h"

inline bool PassesContourCheck(const CArray<GLPoint>& outline)
{
    const int n = outline.GetSize();
    if (n < 3) return false;
    std::vector<sgCObject*> lines;
    for (int i = 0; i < n; ++i) {
        const GLPoint& a = outline[i];
        const GLPoint& b = outline[(i + 1) % n];
        sgCLine* line = sgCLine::Create(a.x, a.y, 0.0, b.x, b.y, 0.0);
        if (!line) {
            for (sgCObject* o : lines) sgCObject::DeleteObject(o);
            return false;
        }
        lines.push_back(line);
    }
    sgCContour* c = sgCContour::CreateContour(lines.data(), static_cast<int>(lines.size()));
    if (!c) return false;
    const bool ok = c->IsClosed() && !c->IsSelfIntersecting();
    sgCObject::DeleteObject(c);
    return ok;
}
