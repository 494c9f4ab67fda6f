#pragma once
// Follows the borders of the 1-cells of an int bitmap whose outermost rows and
// columns are 0: every outer border of an 8-connected group of cells and every
// hole inside one, each as the closed chain of its boundary cells in order.
#include <vector>

struct BorderCell {
    int column = 0;
    int row = 0;
    bool operator==(const BorderCell& o) const { return column == o.column && row == o.row; }
};

using BorderChain = std::vector<BorderCell>;

struct TracedBorder {
    BorderChain outer;
    std::vector<BorderChain> holes;
};

class CBorderTracer {
public:
    // Outer borders in the order their first cell comes in a row-major scan,
    // each with its holes. The bitmap's cells are renumbered while tracing
    // (border numbers, negative on the right end of a run); anything not 0
    // counts as set.
    static std::vector<TracedBorder> Trace(std::vector<int>& bitmap, int width, int height);
};
