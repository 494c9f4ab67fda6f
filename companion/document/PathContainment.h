#pragma once
// Fast containment questions over the bridge's integer paths, with the very
// answers of the clipping library's PointInPolygon: boxes of paths in a
// uniform grid, so that only paths whose boxes hold a point (or a box) are
// tested, and a path's edges in bands of y, so that a point is tested against
// the edges its horizontal line meets rather than against all of them.
#include <polyclipping/clipper.hpp>

#include <memory>
#include <vector>

struct PathBox {
    ClipperLib::cInt minX = 0, minY = 0, maxX = -1, maxY = -1;

    static PathBox Of(const ClipperLib::Path& path);
    bool IsEmpty() const { return maxX < minX; }
    bool Holds(const ClipperLib::IntPoint& p) const
    {
        return p.X >= minX && p.X <= maxX && p.Y >= minY && p.Y <= maxY;
    }
    bool Holds(const PathBox& b) const
    {
        return !b.IsEmpty() && b.minX >= minX && b.maxX <= maxX && b.minY >= minY && b.maxY <= maxY;
    }
};

// The boxes of a set of paths, found by the grid cells they cover.
class CPathBoxGrid {
public:
    explicit CPathBoxGrid(const std::vector<PathBox>& boxes);
    // Indices, ascending and once each, of the boxes holding any of the points.
    void Holding(const ClipperLib::IntPoint* points, size_t count, std::vector<int>& out) const;
    // Indices, ascending, of the boxes holding the whole box b.
    void Holding(const PathBox& b, std::vector<int>& out) const;

private:
    int CellX(ClipperLib::cInt x) const;
    int CellY(ClipperLib::cInt y) const;

    const std::vector<PathBox>& m_Boxes;
    PathBox m_All;
    int m_Columns = 0, m_Rows = 0;
    double m_CellW = 1.0, m_CellH = 1.0;
    // The boxes of cell k are m_Items[m_Starts[k]] up to m_Items[m_Starts[k + 1]],
    // ascending: one array, not one per cell. Empty when no box is.
    std::vector<unsigned> m_Starts;
    std::vector<int> m_Items;
    std::vector<int> m_Large;  // boxes over too many cells: tried for every question
};

// ClipperLib::PointInPolygon for one path, asked many times: 0 outside, 1
// inside, -1 on the border.
class CPointInPath {
public:
    explicit CPointInPath(const ClipperLib::Path& path);
    // The same, for a path whose box is known.
    CPointInPath(const ClipperLib::Path& path, const PathBox& box);
    int Test(const ClipperLib::IntPoint& pt) const;

private:
    // An edge by its two ends, so that a test reads each edge in one place;
    // trivial, so that the list is not cleared before it is filled.
    struct Edge {
        ClipperLib::cInt x0, y0, x1, y1;
    };
    ClipperLib::cInt m_MinY = 0;
    double m_BandH = 1.0;
    // The edges of band k are m_Edges[m_Starts[k]] up to m_Edges[m_Starts[k + 1]],
    // in the path's order: one array, not one per band.
    std::vector<unsigned> m_Starts;
    std::unique_ptr<Edge[]> m_Edges;
};
