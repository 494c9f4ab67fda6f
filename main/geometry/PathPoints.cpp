/*
 * Lays 13 pick points around a box and finds the one under a position. SetBoxGrips must run before
 * FindNearPoint, and again when the pixel size changes, because the offsets are stored in world
 * units.
 */
#include "main/geometry/PathPoints.h"

#include "main/geometry/SafeSqrt.h"

CPathPoints::PixelSizeFn CPathPoints::s_pfnPixelSize = nullptr;

namespace {
void PixelSize(double* px, double* py)
{
    *px = 0.0;
    *py = 0.0;
    if (CPathPoints::s_pfnPixelSize) CPathPoints::s_pfnPixelSize(px, py);
}
}  // namespace

void CPathPoints::SetBoxGrips(const GLPoint& min, const GLPoint& max)
{
    double px, py;
    PixelSize(&px, &py);
    const struct {
        double x, y;
        int id;
    } grips[] = {
        {max.x + 10 * px, max.y + 10 * py, 11},
        {max.x + 10 * px, min.y - 10 * py, 12},
        {min.x - 10 * px, max.y + 10 * py, 9},
        {min.x - 10 * px, min.y - 10 * py, 10},
        {0, 0, 0},
        {0, max.y, 1},
        {0, min.y, 2},
        {max.x, 0, 4},
        {min.x, 0, 3},
        {max.x, max.y, 7},
        {max.x, min.y, 8},
        {min.x, max.y, 5},
        {min.x, min.y, 6},
    };
    m_Grips.RemoveAll();
    for (const auto& g : grips) {
        PathPoint p;
        p.point = GLPoint(g.x, g.y, 0.0, 0.0);
        p.id = g.id;
        m_Grips.Add(p);
    }
}

int CPathPoints::FindNearPoint(double x, double y) const
{
    double px, py;
    PixelSize(&px, &py);
    double radius = 5.0 * px;
    // The first hit wins, so the outer corner grips, added first, go before the others. With no
    // pixel size reader the radius is 0 and the strict comparison finds nothing.
    for (int i = 0; i < m_Grips.GetSize(); ++i) {
        const GLPoint& g = m_Grips[i].point;
        double dx = g.x - x, dy = g.y - y;
        if (SafeSqrt(dx * dx + dy * dy) < radius) return m_Grips[i].id;
    }
    return -1;
}
