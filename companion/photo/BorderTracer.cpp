/*
 * Turns a raster into rings of corner cells by scanning the interior row by row and following a
 * border where the value changes. TraceAll drives the scan, TraceBorder walks one ring, and
 * NextBorderPixel picks each step. They share m_marks, one mark per cell, which tells the scan
 * what it has already met and which border it is inside. The marks last for one TraceAll call, and
 * the caller's grid must stay alive during it.
 */
#include "companion/photo/BorderTracer.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Marks: 0 unvisited, k > 0 the outer border owning the cell, and two marks
// below every label. Labels are 32-bit, so a grid holds any number of borders.
constexpr std::int32_t kPassed = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHoleBorder = std::numeric_limits<std::int32_t>::min() + 1;

constexpr int kRowStep[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kColumnStep[8] = {1, 1, 0, -1, -1, -1, 0, 1};

int Value(std::int32_t cell)
{
    // Comparisons use the low eight bits, so cells 0x105 and 0x005 count as equal.
    return cell & 0xFF;
}

}  // namespace

TraceGrid* CBorderTracer::NewGrid(int width, int height, std::int32_t fill)
{
    if (width < 1 || height < 1 || width > 65535 || height > 65535) return nullptr;
    try {
        auto* g = new TraceGrid;
        g->width = width;
        g->height = height;
        // The width is widened before the product because 65535 * 65535 = 4,294,836,225 does not
        // fit a 32-bit int.
        g->cells.assign(static_cast<size_t>(width) * height, fill);
        return g;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CBorderTracer::FreeGrid(TraceGrid* grid)
{
    delete grid;
}

bool CBorderTracer::NextBorderPixel(int& row, int& column, int& direction, int value,
                                    std::int32_t mark, std::int32_t pass)
{
    // After a step in direction d, TraceBorder starts the search at d + 6, so the seventh and last
    // try is d + 12, which is d + 4 modulo 8: the way back. A one-cell-wide spur can thus be left
    // by retracing it.
    for (int tries = 0; tries < 7; ++tries, direction = (direction + 1) % 8) {
        const int r = row + kRowStep[direction], c = column + kColumnStep[direction];
        // A border that reaches the edge (a hole of the background that leaks
        // out diagonally) looks past it as past background.
        if (r < 0 || c < 0 || r >= m_grid->height || c >= m_grid->width) continue;
        std::int32_t& m = m_marks[static_cast<size_t>(r) * m_grid->width + c];
        if (Value(m_grid->At(r, c)) == value && (m == 0 || m == mark)) {
            m = mark;
            row = r;
            column = c;
            return true;
        }
        // Rejected neighbours take the pass mark whatever their value, so the scan later knows
        // which side of the border they lie on.
        if (m == 0) m = pass;
    }
    return false;
}

bool CBorderTracer::TraceBorder(int row, int column, std::int32_t mark, int value,
                                std::int32_t pass, std::vector<ChainNode>& ring)
{
    ring.clear();
    int r = row, c = column, direction = 0;
    if (!NextBorderPixel(r, c, direction, value, mark, pass)) return false;
    ring.push_back({direction, column, row});
    ring.push_back({direction, c, r});
    int previous = direction;
    // Every cell is entered at most from each of its eight neighbours.
    const long long limit = 8LL * m_grid->width * m_grid->height + 8;
    for (long long steps = 0; !(r == row && c == column) && steps < limit; ++steps) {
        direction = (direction + 6) % 8;
        if (!NextBorderPixel(r, c, direction, value, mark, pass)) break;
        // A straight run moves the last node along instead of adding one, so just the corners
        // remain. A 2 by 2 block is walked east, south, west, north and keeps four nodes; the
        // fifth, back on the start, is popped.
        if (direction == previous) {
            ring.back().column = c;
            ring.back().row = r;
        } else {
            ring.back().direction = direction;
            ring.push_back({direction, c, r});
        }
        previous = direction;
    }
    // The last node sits on the start cell again.
    ring.pop_back();
    return true;
}

ContourTree CBorderTracer::TraceAll(const TraceGrid* grid, int& borderCount)
{
    borderCount = 0;
    ContourTree tree;
    if (!grid || grid->width < 1 || grid->height < 1) return tree;
    m_grid = grid;
    std::vector<int> valueOf;  // by label; grows with the borders found
    try {
        m_marks.assign(grid->cells.size(), 0);
        valueOf.push_back(Value(grid->At(0, 0)));
    } catch (const std::bad_alloc&) {
        m_marks.clear();
        return tree;
    }
    const int background = valueOf[0];
    std::vector<ChainNode> ring;
    for (int r = 1; r < grid->height - 1; ++r) {
        std::int32_t a = 0;
        int p = background;
        for (int c = 1; c < grid->width - 1; ++c) {
            const std::int32_t m = m_marks[static_cast<size_t>(r) * grid->width + c];
            int v;
            if (m == kPassed) {
                a = 0;
                v = background;
            } else if (m == kHoleBorder) {
                a = 0;
                v = Value(grid->At(r, c));
            } else if (m != 0) {
                a = m;
                // The value comes from the label and not from the cell, since a hole trace may
                // have put this label on a neighbour holding some third value.
                v = valueOf[static_cast<size_t>(m)];
            } else {
                v = Value(grid->At(r, c));
                if (v == p) {
                    m_marks[static_cast<size_t>(r) * grid->width + c] = a;
                } else if (a != 0) {
                    if (TraceBorder(r, c, kHoleBorder, v, a, ring)) {
                        // Labels are given in order: border k is entry k - 1.
                        if (a > 0 && a <= static_cast<std::int32_t>(tree.size()))
                            tree[static_cast<size_t>(a) - 1].holes.push_back({a, ring, {}});
                    }
                    // The next cell must be compared with the region around the hole. A lone
                    // differing cell, which yields no ring, is absorbed the same way.
                    v = p;
                } else if (v != background) {
                    // A failed trace leaves the count alone, so the label is used again and
                    // valueOf, whose entry 0 is the background, stays indexed by label.
                    const std::int32_t label = borderCount + 1;
                    if (TraceBorder(r, c, label, v, kPassed, ring)) {
                        valueOf.push_back(v);
                        ++borderCount;
                        tree.push_back({label, ring, {}});
                        a = label;
                    }
                }
            }
            p = v;
        }
    }
    m_marks.clear();
    m_marks.shrink_to_fit();
    // Found last, listed first.
    std::reverse(tree.begin(), tree.end());
    // After the reversal a label no longer gives a position: with three borders, label 1 sits at
    // index 2.
    for (BorderContour& b : tree) std::reverse(b.holes.begin(), b.holes.end());
    return tree;
}
