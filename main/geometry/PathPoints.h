#pragma once
// Pick points (grips) of a workbench item around its extents, and three
// diameters taken from the item's mechanism object.
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

class C3DObject;

struct PathPoint {
    GLPoint point;
    int id = 0;
};

struct PathDiameter {
    double value = 0.0;
    int index = 0;
};

class CPathPoints {
public:
    CPathPoints() = default;
    ~CPathPoints() = default;

    // The 13 grips of the extents (minX, minY) - (maxX, maxY).
    void SetBoxGrips(const GLPoint& min, const GLPoint& max);
    // Id of the first grip within 5 pixels of (x, y); -1 when none.
    int FindNearPoint(double x, double y) const;
    // Pitch radius, the double at record offset 1776 and tip radius; defined
    // with the record in main/mechanism.
    void SetDiameters(const C3DObject* obj);

    CArray<PathPoint> m_Grips;
    CArray<PathDiameter> m_Diameters;

    // The view's world size of one screen pixel (CTTView::m_PixelWidth and
    // m_PixelHeight). The view installs its reader; without a view it is 0.
    using PixelSizeFn = void (*)(double* width, double* height);
    static PixelSizeFn s_pfnPixelSize;
};
