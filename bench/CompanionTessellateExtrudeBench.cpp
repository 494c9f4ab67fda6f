// zarn's plane extrusion on an outline of 10,000 points with 50 holes:
// tessellating its caps through GLU beside CGAL's constrained Delaunay
// triangulation of the same polygon (inside faces marked by nesting), and the
// whole extrusion (caps, boundary edges, walls, flat triangle list).
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <cmath>
#include <list>
#include <numbers>
#include <vector>

#include "bench/RatioReport.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoServices.h"
#include "companion/generators/Extruder.h"
#include "companion/generators/PolyTessellator.h"

namespace {

using Outline = std::vector<GLPoint>;

// A wavy outer ring of 10,000 points and 50 small square-ish holes, clockwise.
std::vector<Outline> Polygon()
{
    // The outer ring has to be entry 0, because TessellateZarn passes that entry to
    // SetFirstContour and the rest to AddContour.
    std::vector<Outline> out(1);
    const int n = 10000;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        // The radius swings between 980 and 1020 in 40 waves of 250 points each, so the ring has
        // concave stretches.
        const double r = 1000.0 + 20.0 * std::sin(40 * a);
        out[0].emplace_back(r * std::cos(a), r * std::sin(a));
    }
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 5; ++j) {
            // Centres lie 100 apart and the holes have radius 30, which leaves gaps of 40. The
            // farthest centre, (-450, -200), is about 492 from the origin, so its hole ends near
            // 522, well within the ring's 980.
            const double cx = -450 + 100.0 * i, cy = -200 + 100.0 * j;
            Outline hole;
            for (int k = 0; k < 16; ++k) {
                const double a = -2 * std::numbers::pi * k / 16;
                hole.emplace_back(cx + 30 * std::cos(a), cy + 30 * std::sin(a));
            }
            out.push_back(hole);
        }
    return out;
}

const std::vector<Outline>& Shape()
{
    static const std::vector<Outline> shape = Polygon();
    return shape;
}

void TessellateZarn(benchmark::State& state)
{
    size_t triangles = 0;
    for (auto _ : state) {
        CPolyTessellator tess;
        tess.SetFirstContour(Shape()[0]);
        for (size_t i = 1; i < Shape().size(); ++i) tess.AddContour(Shape()[i]);
        tess.Tessellate();
        std::vector<GLPoint> v;
        std::vector<int> idx;
        tess.GetVertices(v);
        tess.GetIndices(idx);
        triangles = idx.size() / 3;
        benchmark::DoNotOptimize(idx.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

struct FaceInfo {
    int nesting = -1;
    // The area between ring and holes has level 1 and counts as inside; 0 is outside the ring and
    // 2 is within a hole. An unmarked face gives -1 % 2 == -1, so it is not inside either.
    bool Inside() const { return nesting % 2 == 1; }
};
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

// Faces reached from the infinite face without crossing a constraint get
// level 0, those behind one constraint level 1, and so on.
void MarkDomains(CDT& cdt)
{
    std::list<CDT::Edge> border;
    auto flood = [&](CDT::Face_handle start, int level) {
        if (start->info().nesting != -1) return;
        std::list<CDT::Face_handle> queue{start};
        while (!queue.empty()) {
            CDT::Face_handle f = queue.front();
            queue.pop_front();
            // Two neighbours can both queue a face before it is marked, so the test is repeated
            // when it comes out.
            if (f->info().nesting != -1) continue;
            f->info().nesting = level;
            for (int i = 0; i < 3; ++i) {
                CDT::Face_handle n = f->neighbor(i);
                if (n->info().nesting != -1) continue;
                // Edge (f, i) is the side shared with neighbor(i). A constrained side is kept for
                // the next level instead of being crossed.
                if (cdt.is_constrained(CDT::Edge(f, i)))
                    border.emplace_back(f, i);
                else
                    queue.push_back(n);
            }
        }
    };
    // Hull edges that span the ring's dents are not constraints, so level 0 spreads through them
    // into the pockets between the waves.
    flood(cdt.infinite_face(), 0);
    while (!border.empty()) {
        CDT::Edge e = border.front();
        border.pop_front();
        CDT::Face_handle n = e.first->neighbor(e.second);
        // A ring leaves one border entry per edge. The first floods the region behind it and the
        // others find it already marked.
        if (n->info().nesting == -1) flood(n, e.first->info().nesting + 1);
    }
}

void TessellateCgal(benchmark::State& state)
{
    size_t triangles = 0;
    for (auto _ : state) {
        CDT cdt;
        for (const Outline& o : Shape()) {
            std::vector<K::Point_2> pts;
            pts.reserve(o.size());
            for (const GLPoint& p : o) pts.emplace_back(p.x, p.y);
            cdt.insert_constraint(pts.begin(), pts.end(), true);
        }
        MarkDomains(cdt);
        // The count grows by one per inside face, so it restarts in each iteration. With 10,800
        // points and 50 holes the result is 10,800 + 2 * 50 - 2 = 10,898.
        triangles = 0;
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
            if (f->info().Inside()) ++triangles;
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

void ExtrudeZarn(benchmark::State& state)
{
    g_bBulkEdit = 1;
    VCadGroup group;
    std::vector<VCadContour*> contours;
    for (const Outline& o : Shape()) {
        auto* c = new VCadContour;
        for (size_t i = 0; i < o.size(); ++i) {
            auto* e = new VCadObject;
            // The modulo closes the contour: the line from point 9,999 of the outer ring ends at
            // point 0.
            e->SetLine(o[i], o[(i + 1) % o.size()]);
            c->AddObject(e, false, false);
        }
        group.contours.push_back(c);
        contours.push_back(c);
    }
    size_t points = 0;
    for (auto _ : state) {
        CExtruder().Extrude(&group, 2.0, true);
        points = group.solidVertices.size();
        benchmark::DoNotOptimize(group.solidVertices.data());
    }
    state.counters["triangles"] = static_cast<double>(points / 3);
    // The contours are deleted through the second list, so the group's own list is emptied first
    // and group is destroyed without pointers to freed contours.
    group.contours.clear();
    for (VCadContour* c : contours) delete c;
    g_bBulkEdit = 0;
}

BENCHMARK(TessellateZarn)->Name("Tessellate10k50/Zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(TessellateCgal)->Name("Tessellate10k50/CGAL")->Unit(benchmark::kMillisecond);
BENCHMARK(ExtrudeZarn)->Name("Extrude10k50/Zarn")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"CGAL"});
}
