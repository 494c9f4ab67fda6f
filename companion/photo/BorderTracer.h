#pragma once
// Border following on a raster of cell values: every run of cells that
// differs from its surroundings has its component's border followed with an
// 8-direction search, giving a ring of corner cells; holes are traced too and
// hung under their outer border. The outermost rows and columns are a frame
// that must hold the background (the value of cell (0, 0)).
#include <cstddef>
#include <cstdint>
#include <vector>

struct TraceGrid {
    int width = 0, height = 0;
    std::vector<std::int32_t> cells;  // row-major
    std::int32_t& At(int row, int column)
    {
        return cells[static_cast<std::size_t>(row) * width + column];
    }
    std::int32_t At(int row, int column) const
    {
        return cells[static_cast<std::size_t>(row) * width + column];
    }
};

// One corner of a ring: the direction code of the step that leaves it
// (0 east, 1 south-east ... 7 north-east, rows growing downward).
struct ChainNode {
    int direction = 0;
    int column = 0;
    int row = 0;
};

struct BorderContour {
    int label = 0;
    std::vector<ChainNode> chain;      // the ring, from its first node once around
    std::vector<BorderContour> holes;  // the most recently found first
};

// The outer borders, the most recently found first.
using ContourTree = std::vector<BorderContour>;

class CBorderTracer {
public:
    // Sides up to 65,535 cells; null when a side is out of range or memory runs out.
    static TraceGrid* NewGrid(int width, int height, std::int32_t fill);
    static void FreeGrid(TraceGrid* grid);
    // The contour tree of the grid (empty for a null grid, no memory or no
    // border); the count of outer borders goes to borderCount.
    ContourTree TraceAll(const TraceGrid* grid, int& borderCount);
    static void FreeContourTree(ContourTree& tree) { tree.clear(); }

private:
    bool TraceBorder(int row, int column, std::int32_t mark, int value, std::int32_t pass,
                     std::vector<ChainNode>& ring);
    bool NextBorderPixel(int& row, int& column, int& direction, int value, std::int32_t mark,
                         std::int32_t pass);

    const TraceGrid* m_grid = nullptr;
    std::vector<std::int32_t> m_marks;
};
