#include "main/view/ContourTriangulation.h"
#include "main/view/OrientationSign.h"

#include <gtest/gtest.h>

#include <CGAL/Constrained_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_data_structure_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <map>
#include <random>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Library = CGAL::Constrained_triangulation_2<
    Kernel,
    CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>,
                                         CGAL::Constrained_triangulation_face_base_2<Kernel>>,
    CGAL::No_constraint_intersection_tag>;

struct Contours {
    std::deque<GLPoint> points;
    std::vector<int> sizes;

    void Add(const std::vector<std::pair<double, double>>& contour)
    {
        for (const auto& [x, y] : contour) points.push_back(GLPoint(x, y, 0, 0));
        sizes.push_back(static_cast<int>(contour.size()));
    }
};

// The same points and sides given to the library's own insertion, one constraint
// per side, and its inside faces read in its own order.
void ByTheLibrary(const Contours& c, std::vector<std::array<int, 3>>& triangles,
                  std::vector<unsigned char>& sides)
{
    Library ct;
    int next = 0;
    Library::Vertex_handle last;
    for (int size : c.sizes) {
        Library::Vertex_handle first;
        for (int k = 0; k < size; ++k, ++next) {
            const GLPoint& p = c.points[static_cast<size_t>(next)];
            auto v =
                ct.insert(Kernel::Point_2(p.x, p.y),
                          last != Library::Vertex_handle() ? last->face() : Library::Face_handle());
            v->info() = next;
            if (k == 0) {
                first = v;
            } else {
                ct.insert_constraint(last, v);
            }
            last = v;
        }
        ct.insert_constraint(last, first);
    }
    std::map<Library::Face_handle, int> depth{{ct.infinite_face(), 0}};
    std::vector<Library::Face_handle> front{ct.infinite_face()};
    while (!front.empty()) {
        const Library::Face_handle f = front.back();
        front.pop_back();
        for (int i = 0; i < 3; ++i) {
            const Library::Face_handle g = f->neighbor(i);
            if (depth.count(g)) continue;
            depth[g] = depth[f] + (f->is_constrained(i) ? 1 : 0);
            front.push_back(g);
        }
    }
    for (Library::Face_handle f : ct.finite_face_handles()) {
        if (depth[f] % 2 == 0) continue;
        triangles.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
        unsigned char mask = 0;
        for (int k = 0; k < 3; ++k) {
            if (f->is_constrained(k)) mask |= static_cast<unsigned char>(1 << k);
        }
        sides.push_back(mask);
    }
}

std::vector<std::pair<double, double>> Arc(double cx, double cy, double r, double from, double to,
                                           int steps)
{
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i <= steps; ++i) {
        const double a = from + (to - from) * i / steps;
        out.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return out;
}

// A wheel's cap as the designers make it: teeth with straight flanks of evenly
// spaced (so nearly collinear) points and rounded tips, spoke windows with straight
// sides, and a shaft hole.
Contours WheelCap(int teeth)
{
    Contours c;
    std::vector<std::pair<double, double>> rim;
    const double step = 2 * M_PI / teeth;
    for (int t = 0; t < teeth; ++t) {
        const double a = -t * step;  // clockwise
        auto at = [&](double r, double da) {
            return std::pair<double, double>(r * std::cos(a + da), r * std::sin(a + da));
        };
        for (int i = 0; i < 6; ++i) rim.push_back(at(45 + i * 0.8, -0.1 * step));
        for (const auto& p : Arc(0, 0, 50, a - 0.1 * step, a - 0.4 * step, 5)) rim.push_back(p);
        for (int i = 1; i < 6; ++i) rim.push_back(at(50 - i * 0.8, -0.4 * step));
        for (const auto& p : Arc(0, 0, 45.2, a - 0.4 * step, a - 0.98 * step, 4)) rim.push_back(p);
    }
    c.Add(rim);
    for (int s = 0; s < 5; ++s) {
        const double a0 = s * 2 * M_PI / 5 + 0.15, a1 = (s + 1) * 2 * M_PI / 5 - 0.15;
        std::vector<std::pair<double, double>> window = Arc(0, 0, 12, a0, a1, 20);
        const auto outer = Arc(0, 0, 38, a1, a0, 60);
        for (int i = 1; i < 10; ++i) {
            const double r = 12 + 26.0 * i / 10;
            window.push_back({r * std::cos(a1), r * std::sin(a1)});
        }
        window.insert(window.end(), outer.begin(), outer.end());
        for (int i = 9; i >= 1; --i) {
            const double r = 12 + 26.0 * i / 10;
            window.push_back({r * std::cos(a0), r * std::sin(a0)});
        }
        c.Add(window);
    }
    auto shaft = Arc(0, 0, 4, 0, 2 * M_PI, 48);
    shaft.pop_back();
    c.Add(shaft);
    return c;
}

}  // namespace

// Our insertion takes shortcuts past the library's work lists; the triangles, their
// order and their contour sides must stay the library's own.
TEST(ContourTriangulation, GivesTheLibrarysOwnTrianglesInItsOrder)
{
    struct Case {
        const char* name;
        Contours contours;
    };
    Contours comb;  // one long collinear run under tall teeth: sides cross many faces
    {
        std::vector<std::pair<double, double>> c;
        for (int i = 0; i <= 200; ++i) c.push_back({i * 0.25, 0});
        for (int i = 200; i >= 0; --i) c.push_back({i * 0.25, i % 2 ? 30.0 : 2.0});
        comb.Add(c);
    }
    Contours island;  // a hole with an island inside it
    island.Add({{-4, -4}, {-4, 4}, {4, 4}, {4, -4}});
    island.Add({{-3, -3}, {3, -3}, {3, 3}, {-3, 3}});
    island.Add({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
    const std::vector<Case> cases = {
        {"100-tooth wheel", WheelCap(100)},
        {"12-tooth pinion", WheelCap(12)},
        {"comb", comb},
        {"island", island},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::array<int, 3>> ours, theirs;
        std::vector<unsigned char> ourSides, theirSides;
        ASSERT_TRUE(tessarin::TriangulateSimpleContoursOnce(c.contours.points, c.contours.sizes,
                                                            ours, ourSides));
        ByTheLibrary(c.contours, theirs, theirSides);
        ASSERT_FALSE(theirs.empty());
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(ourSides, theirSides);
    }
}

// Nearly collinear triples, where the quick bound fails and the sign is summed
// exactly: the kernel's exact answer every time, at a gear's scale and far from it.
TEST(OrientationSign, AgreesWithTheExactKernelOnNearlyCollinearPoints)
{
    const auto exact = Kernel().orientation_2_object();
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int summed = 0;
    for (double scale : {1e-3, 1.0, 37.5, 1e4, 1e12}) {
        for (int k = 0; k < 20000; ++k) {
            const double ax = scale * unit(random), ay = scale * unit(random);
            const double bx = scale * unit(random), by = scale * unit(random);
            // A point on the line through a and b as doubles round it, nudged by
            // a few units in the last place, or one of the points again.
            const double t = k % 3 == 0 ? 2.0 * unit(random) : std::round(4 * unit(random));
            double cx = ax + t * (bx - ax), cy = ay + t * (by - ay);
            for (int n = static_cast<int>(random() % 4); n > 0; --n) {
                cx = std::nextafter(cx, random() % 2 ? 1e300 : -1e300);
            }
            if (k % 50 == 0) cx = ax, cy = ay;
            int sign = 2;
            ASSERT_TRUE(tessarin::OrientationSign(ax, ay, bx, by, cx, cy, sign));
            const Kernel::Point_2 a(ax, ay), b(bx, by), c(cx, cy);
            ASSERT_EQ(sign, static_cast<int>(exact(a, b, c)))
                << std::hexfloat << ax << " " << ay << " " << bx << " " << by << " " << cx << " "
                << cy;
            const double detleft = (ax - cx) * (by - cy), detright = (ay - cy) * (bx - cx);
            if (std::fabs(detleft - detright) < 1e-15 * (std::fabs(detleft) + std::fabs(detright)))
                ++summed;
        }
    }
    EXPECT_GT(summed, 10000);  // the exact sums were reached, not only the bound
    // Collinear points whose products overflow or underflow: the caller's kernel decides.
    int sign = 2;
    EXPECT_FALSE(tessarin::OrientationSign(1e200, 1e200, 2e200, 2e200, 3e200, 3e200, sign));
    EXPECT_FALSE(tessarin::OrientationSign(1e-200, 1e-200, 2e-200, 2e-200, 3e-200, 3e-200, sign));
    EXPECT_EQ(sign, 2);
}
