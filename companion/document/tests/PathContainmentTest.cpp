/*
 * Checks the fast containment helpers against slow but plain answers. The point test is compared
 * with the Clipper library's own polygon test, and the box grid with a loop over all boxes.
 * Shapes, boxes and probes come from generators with fixed seeds, so a failure repeats with the
 * same shape or round number. The probes lean towards borders, shared cells and degenerate shapes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "companion/document/PathContainment.h"

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;

// Star-like paths with repeated, collinear and horizontal stretches, so that
// points land on vertices, on edges and on the lines through them.
Path Star(std::mt19937& rng, int n, ClipperLib::cInt cx, ClipperLib::cInt cy)
{
    std::uniform_int_distribution<int> r(5, 60);
    Path p;
    for (int i = 0; i < n; ++i) {
        // The angle grows by equal steps through one full turn while the radius jumps, and the
        // casts cut the coordinates to whole numbers.
        const double a = 6.283185307179586 * i / n;
        const int rr = r(rng);
        p.emplace_back(cx + static_cast<ClipperLib::cInt>(rr * std::cos(a)),
                       cy + static_cast<ClipperLib::cInt>(rr * std::sin(a)));
        // Every seventh vertex is doubled to give an edge of no length, and every fifth is
        // followed by a horizontal edge nine units long.
        if (i % 7 == 0) p.push_back(p.back());
        if (i % 5 == 0) p.emplace_back(p.back().X + 9, p.back().Y);
    }
    return p;
}

TEST(PathContainment, PointTestAnswersAsTheLibrary)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-70, 70);
    for (int shape = 0; shape < 40; ++shape) {
        Path path = Star(rng, 3 + shape * 3, 0, 0);
        if (shape == 0) path = {IntPoint(0, 0), IntPoint(10, 0)};  // too short: outside
        if (shape == 1) path = {IntPoint(0, 0), IntPoint(10, 0), IntPoint(10, 10)};
        // Edges of no length only: the border is the one point.
        if (shape == 2) path = {IntPoint(4, 4), IntPoint(4, 4), IntPoint(4, 4)};
        // A flattened chain of lines: every joint twice, the last the first.
        if (shape == 3) {
            Path doubled;
            // Two copies of each vertex go in, so every second edge has no length.
            for (const IntPoint& q : Star(rng, 30, 0, 0)) doubled.insert(doubled.end(), 2, q);
            doubled.push_back(doubled.front());
            path = doubled;
        }
        const CPointInPath test(path);
        // The vertices are probed as well, because the library answers -1 on the border, 1 inside
        // and 0 outside, and the comparison covers all three.
        std::vector<IntPoint> probes(path.begin(), path.end());
        for (size_t i = 0; i + 1 < path.size(); ++i)
            probes.emplace_back((path[i].X + path[i + 1].X) / 2, (path[i].Y + path[i + 1].Y) / 2);
        for (int k = 0; k < 3000; ++k) probes.emplace_back(coord(rng), coord(rng));
        for (const IntPoint& p : probes)
            ASSERT_EQ(test.Test(p), ClipperLib::PointInPolygon(p, path))
                << "shape " << shape << " at " << p.X << "," << p.Y;
    }
}

TEST(PathContainment, GridFindsEveryBoxHoldingAPointOrABox)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pos(0, 2000), size(0, 80);
    std::vector<PathBox> boxes;
    for (int i = 0; i < 600; ++i) {
        PathBox b;
        if (i % 50 == 7) {
            boxes.push_back(b);  // an empty path's box
            continue;
        }
        b.minX = pos(rng);
        b.minY = pos(rng);
        const int s = i % 40 == 0 ? 1500 : size(rng);  // a few over many cells
        b.maxX = b.minX + s;
        // Every third box has no height. It is flat but not empty, and can still hold points on
        // its line.
        b.maxY = b.minY + (i % 3 == 0 ? 0 : s);
        boxes.push_back(b);
    }
    const CPathBoxGrid grid(boxes);
    std::vector<int> found;
    for (int k = 0; k < 2000; ++k) {
        // The third point has x = -5, left of every box, since no box starts below 0. It must add
        // nothing to the result.
        IntPoint pts[3] = {IntPoint(pos(rng), pos(rng)), IntPoint(pos(rng), pos(rng)),
                           IntPoint(-5, 3000)};
        // Puts a point exactly on a corner. k is even here and the empty boxes have odd indices
        // (7, 57, 107 and so on), so none of them is picked.
        if (k % 4 == 0) pts[0] = IntPoint(boxes[k % 600].maxX, boxes[k % 600].minY);
        grid.Holding(pts, 3, found);
        // The loop lists each box once in rising index order, so the grid must return that order
        // without repeats even when several points fall into one box.
        std::vector<int> expected;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (!boxes[i].IsEmpty() &&
                std::any_of(pts, pts + 3, [&](const IntPoint& p) { return boxes[i].Holds(p); }))
                expected.push_back(static_cast<int>(i));
        ASSERT_EQ(found, expected) << k;

        // Even rounds ask with one of the boxes itself, so that borders coincide; odd rounds ask
        // with a random box.
        PathBox q = boxes[k % 600];
        if (k % 2) {
            q.minX = pos(rng);
            q.minY = pos(rng);
            q.maxX = q.minX + size(rng);
            q.maxY = q.minY + size(rng);
        }
        // The vector still holds the previous result, so the call has to replace its content
        // rather than add to it.
        grid.Holding(q, found);
        expected.clear();
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].Holds(q) && !boxes[i].IsEmpty()) expected.push_back(static_cast<int>(i));
        ASSERT_EQ(found, expected) << k;
    }
}

TEST(PathContainment, GridFindsBoxesForProbesSharingCells)
{
    // A contour's first few points lie close together, mostly in one cell,
    // sometimes with one outside every box between two in the same cell, or
    // over a cell's edge and back.
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> pos(0, 1000), size(1, 60), step(-6, 6);
    std::vector<PathBox> boxes;
    for (int i = 0; i < 400; ++i) {
        PathBox b;
        b.minX = pos(rng);
        b.minY = pos(rng);
        b.maxX = b.minX + size(rng);
        b.maxY = b.minY + size(rng);
        boxes.push_back(b);
    }
    const CPathBoxGrid grid(boxes);
    std::vector<int> found;
    for (int k = 0; k < 3000; ++k) {
        IntPoint pts[5];
        pts[0] = IntPoint(pos(rng), pos(rng));
        for (int q = 1; q < 5; ++q)
            pts[q] = IntPoint(pts[q - 1].X + step(rng), pts[q - 1].Y + step(rng));
        // This is set after the walk, so points 3 and 4 stay near the first two and the far point
        // stands between neighbours.
        if (k % 3 == 1) pts[2] = IntPoint(-50, 2000);
        // A repeated point must not list its boxes twice.
        if (k % 5 == 2) pts[3] = pts[0];
        grid.Holding(pts, 5, found);
        std::vector<int> expected;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (std::any_of(pts, pts + 5, [&](const IntPoint& p) { return boxes[i].Holds(p); }))
                expected.push_back(static_cast<int>(i));
        ASSERT_EQ(found, expected) << k;
    }
}

}  // namespace
