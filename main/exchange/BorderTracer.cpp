/*
 * Finds the outlines of connected cell groups and their holes in one row-major scan. A cell with a
 * clear neighbour to its left or right may start a border, which is then walked round and its
 * number written into the cells. Those marks steer the rest of the scan, and lnbd carries the last
 * border crossed in the row. Afterwards the holes are attached to their outer borders. A 3x3 ring
 * around one clear cell gives an outer chain of 8 cells and a hole chain of 4.
 */
#include "main/exchange/BorderTracer.h"

#include <cstdlib>

namespace {

// Neighbours counter-clockwise on screen (rows grow downwards), east first.
constexpr int kDr[8] = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr int kDc[8] = {1, 1, 0, -1, -1, -1, 0, 1};

// Index of the step from one cell to an adjacent one. Trace passes only neighbours, so the final 0
// is just a fallback.
int DirectionTo(int r, int c, int r2, int c2)
{
    for (int d = 0; d < 8; ++d)
        if (r + kDr[d] == r2 && c + kDc[d] == c2) return d;
    return 0;
}

// A border's index in the list is its number in the bitmap; parent is such a number, 0 for none.
struct Border {
    bool hole = false;
    int parent = 0;
    BorderChain chain;
};

}  // namespace

// Topological border following: each new border's number is written into its
// cells, so the scan knows which border it last crossed (the parent rule) and
// never starts the same border twice.
std::vector<TracedBorder> CBorderTracer::Trace(std::vector<int>& f, int width, int height)
{
    std::vector<TracedBorder> result;
    if (width < 3 || height < 3 || f.size() < static_cast<size_t>(width) * height) return result;
    // Numbers from 2 up will mean borders, so other set values must become 1 first.
    for (int& v : f) v = v != 0 ? 1 : 0;
    auto at = [&](int r, int c) -> int& { return f[static_cast<size_t>(r) * width + c]; };
    auto value = [&](int r, int c) {
        return r < 0 || c < 0 || r >= height || c >= width ? 0 : at(r, c);
    };
    // Border 1 is the frame, a hole around everything.
    std::vector<Border> borders(2);
    borders[1].hole = true;
    int nbd = 1;
    const long long maxSteps = 8LL * width * height + 16;

    for (int i = 1; i + 1 < height; ++i) {
        int lnbd = 1;
        for (int j = 1; j + 1 < width; ++j) {
            const int fij = at(i, j);
            int r2 = 0, c2 = 0;
            bool start = false, hole = false;
            if (fij == 1 && value(i, j - 1) == 0) {
                start = true;
                r2 = i;
                c2 = j - 1;
            } else if (fij >= 1 && value(i, j + 1) == 0) {
                start = true;
                hole = true;
                r2 = i;
                c2 = j + 1;
                // This cell already lies on a border, which is the one just crossed. In the ring,
                // the middle row's left cell holds 2, so the hole gets parent 2.
                if (fij > 1) lnbd = fij;
            }
            if (start) {
                ++nbd;
                Border b;
                b.hole = hole;
                const Border& last = borders[static_cast<size_t>(lnbd)];
                // Two borders of the same kind are siblings and share a parent; of different
                // kinds, the new one lies directly inside the last.
                b.parent = hole == last.hole ? last.parent : lnbd;
                b.chain.push_back({j, i});

                // The first set neighbour clockwise from (r2, c2).
                const int d0 = DirectionTo(i, j, r2, c2);
                int found = -1;
                for (int k = 0; k < 8; ++k) {
                    const int d = (d0 - k + 8) % 8;
                    if (value(i + kDr[d], j + kDc[d]) != 0) {
                        found = d;
                        break;
                    }
                }
                if (found < 0) {
                    // A lone cell: the negative mark keeps it from starting a hole border as well.
                    at(i, j) = -nbd;
                } else {
                    const int r1 = i + kDr[found], c1 = j + kDc[found];
                    int pr = r1, pc = c1;  // the cell the search around (r3, c3) starts from
                    int r3 = i, c3 = j;
                    for (long long step = 0; step < maxSteps; ++step) {
                        const int dp = DirectionTo(r3, c3, pr, pc);
                        bool eastClear = false;
                        int r4 = r3, c4 = c3;
                        for (int k = 1; k <= 8; ++k) {
                            const int d = (dp + k) % 8;
                            const int rr = r3 + kDr[d], cc = c3 + kDc[d];
                            if (value(rr, cc) != 0) {
                                r4 = rr;
                                c4 = cc;
                                break;
                            }
                            if (d == 0) eastClear = true;
                        }
                        // Negative means the clear cell to the east was seen on this walk, so the
                        // scan will not start a hole border here. Otherwise only unmarked cells
                        // take the number, and older marks stay.
                        if (eastClear)
                            at(r3, c3) = -nbd;
                        else if (at(r3, c3) == 1)
                            at(r3, c3) = nbd;
                        // Being back at the start is not enough, since a thin shape can pass it
                        // twice. From the top of an upside-down V the walk returns after the left
                        // arm and must still follow the right one.
                        if (r4 == i && c4 == j && r3 == r1 && c3 == c1) break;
                        b.chain.push_back({c4, r4});
                        pr = r3;
                        pc = c3;
                        r3 = r4;
                        c3 = c4;
                    }
                }
                borders.push_back(std::move(b));
            }
            const int now = at(i, j);
            if (now != 0 && now != 1) lnbd = std::abs(now);
        }
    }

    // Maps border numbers to places in the result. A parent has a lower number than its hole, so
    // its slot is already filled.
    std::vector<int> slot(borders.size(), -1);
    for (size_t n = 2; n < borders.size(); ++n) {
        Border& b = borders[n];
        if (!b.hole) {
            slot[n] = static_cast<int>(result.size());
            result.push_back({std::move(b.chain), {}});
        } else if (b.parent >= 2 && slot[static_cast<size_t>(b.parent)] >= 0) {
            result[static_cast<size_t>(slot[static_cast<size_t>(b.parent)])].holes.push_back(
                std::move(b.chain));
        }
    }
    return result;
}
