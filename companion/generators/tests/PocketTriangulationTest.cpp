// The Celtic fill's triangulation against CGAL's Delaunay triangulation, and
// the tolerance comparisons it rests on.
#include <gtest/gtest.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>

#include "companion/generators/DelaunayMesh.h"
#include "companion/generators/FillGeometry.h"
#include "companion/generators/Pocket.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<Vb>;
using Triangulation = CGAL::Delaunay_triangulation_2<Kernel, Tds>;
using Triple = std::array<int, 3>;

// Puts the three point numbers in ascending order, so that a triangle compares equal whatever
// corner it starts at and whichever way it turns: 7, 2, 5 and 5, 7, 2 both become 2, 5, 7.
Triple Sorted(int a, int b, int c)
{
    Triple t{a, b, c};
    std::sort(t.begin(), t.end());
    return t;
}

TEST(ZarnCelticTriangulation, EqualsCgalOnRandomPoints)
{
    std::mt19937 rng(93);
    std::uniform_real_distribution<double> coord(0.0, 100.0);
    std::vector<GLPoint> points;
    for (int i = 0; i < 200; ++i) points.emplace_back(coord(rng), coord(rng));

    CPocket pocket;
    // Samples go in by the order of the points, so a corner's sample number is also the index into
    // points, the same number CGAL is given below.
    for (const GLPoint& p : points) {
        BoundarySample s;
        s.point = p;
        pocket.samples.push_back(s);
    }
    // A region around everything, so no triangle is clipped away.
    auto corner = [](double x, double y) { return CClipBridge::ToIntPoint(GLPoint(x, y)); };
    pocket.clipBridge.paths = {
        {corner(-1, -1), corner(101, -1), corner(101, 101), corner(-1, 101)}};
    pocket.TriangulateSamples();

    std::set<Triple> ours;
    int turns = 0;
    for (const KnotCell& c : pocket.cells) {
        ours.insert(Sorted(c.corners[0].sample, c.corners[1].sample, c.corners[2].sample));
        const double cross = (c.corners[1].x - c.corners[0].x) * (c.corners[2].y - c.corners[0].y) -
                             (c.corners[1].y - c.corners[0].y) * (c.corners[2].x - c.corners[0].x);
        // Each cell adds 1 or -1 by the sign of its cross product, so the sum reaches the cell
        // count in size only if all cells turn the same way. Which way that is does not matter.
        turns += cross > 0 ? 1 : -1;
    }
    EXPECT_EQ(std::abs(turns), static_cast<int>(pocket.cells.size())) << "one orientation";

    std::vector<std::pair<Kernel::Point_2, int>> input;
    for (size_t i = 0; i < points.size(); ++i)
        input.emplace_back(Kernel::Point_2(points[i].x, points[i].y), static_cast<int>(i));
    Triangulation reference(input.begin(), input.end());
    std::set<Triple> theirs;
    // CGAL closes the hull with faces to an infinite vertex, which carries no point number, so
    // only finite faces are read.
    for (auto f = reference.finite_faces_begin(); f != reference.finite_faces_end(); ++f)
        theirs.insert(Sorted(f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()));
    EXPECT_EQ(ours, theirs);
}

TEST(ZarnCelticTriangulation, ToleranceComparisons)
{
    struct Case {
        double a, b;
        int ulps;
        bool equal;
    } cases[] = {
        {1e-30, 5e-8, 2, true},  // below 1e-7 however small
        {1000.0, 1000.0000000001, 2, true},
        {1000.0, 1000.001, 2, false},
    };
    // A purely relative test would part 1e-30 from 5e-8. At 1000 a gap of 1e-10 is already
    // hundreds of steps of a double, yet it must pass with a limit of 2, while a gap of 0.001 must
    // not.
    for (const Case& k : cases)
        EXPECT_EQ(AlmostEqual(k.a, k.b, k.ulps), k.equal) << k.a << " " << k.b;

    const MeshEdge e(MeshVertex(1, 2), MeshVertex(3, 4));
    const MeshEdge reversed(MeshVertex(3, 4), MeshVertex(1, 2));
    EXPECT_TRUE(MeshEdge::SameEnds(e, reversed));
    // The ends are swapped and their third values differ, 0 and 1 against 7 and 8, so the match
    // must rest on coordinates alone.
    const CellEdge s{CellCorner{1, 2, 0}, CellCorner{3, 4, 1}, 0};
    const CellEdge t{CellCorner{3, 4, 7}, CellCorner{1, 2, 8}, 0};
    EXPECT_TRUE(s.SameAs(t));
}

}  // namespace
