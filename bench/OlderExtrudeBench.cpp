// The older program's part body: GearSolid::Build of a 1,200-point gear
// outline with its bore and eight spoke windows (holes, contours, the
// contour check, extrusion with GLU-tessellated caps and side walls), beside
// CGAL's constrained Delaunay triangulation of the same cap alone.
#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_face_base_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <cmath>
#include <list>
#include <vector>

#include "bench/RatioReport.h"
#include "older/engine/GearSolid.h"
#include "platform/solid/SolidBody.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Both ends are included, so n must be at least 2 and a full circle would repeat its first point;
// the bore therefore stops at 49/50 of a turn. With to less than from the arc runs backwards.
CArray<GLPoint> Arc(double r, double from, double to, int n)
{
    CArray<GLPoint> c;
    for (int i = 0; i < n; ++i) {
        const double a = from + (to - from) * i / (n - 1);
        c.Add(GLPoint(r * std::cos(a), r * std::sin(a)));
    }
    return c;
}

// 40 teeth of 30 points each between the root radius 46 and the tip radius 50.
CArray<GLPoint> GearOutline()
{
    CArray<GLPoint> out;
    const int teeth = 40, per = 30;
    for (int k = 0; k < teeth; ++k) {
        for (int j = 0; j < per; ++j) {
            const double f = static_cast<double>(j) / per;
            // A trapezoid over one pitch: flat root, rise from 0.25 to 0.4, tip up to 0.6, fall to
            // 0.75, root again. At j = 9, f is 0.3, so lift is 1/3 and the radius 47.33.
            const double lift = f < 0.25   ? 0.0
                                : f < 0.4  ? (f - 0.25) / 0.15
                                : f < 0.6  ? 1.0
                                : f < 0.75 ? (0.75 - f) / 0.15
                                           : 0.0;
            const double a = 2 * kPi * (k + f) / teeth;
            const double r = 46 + 4 * lift;
            out.Add(GLPoint(r * std::cos(a), r * std::sin(a)));
        }
    }
    return out;
}

void SetUpGear(GearSolid& s)
{
    s.m_kind = 0;
    s.m_profile.m_thickness = 5;
    s.m_profile.m_pitchDiameter = 96;
    s.m_profile.m_cycloidal = true;  // the outline as it is, point for point
    s.m_outline = GearOutline();
    s.m_boreOutline = Arc(5, 0, 2 * kPi * 49 / 50, 50);
    for (int w = 0; w < 8; ++w) {
        // 0.08 radians are kept back at each end of a window, which leaves spokes 0.16 radians
        // wide, about 5.6 at radius 35.
        const double a0 = 2 * kPi * w / 8 + 0.08, a1 = 2 * kPi * (w + 1) / 8 - 0.08;
        CArray<GLPoint> window = Arc(35, a0, a1, 20);
        // The inner arc runs back from a1 to a0, so that, appended to the outer one, it makes a
        // single loop of 40 points that does not cross itself.
        CArray<GLPoint> inner = Arc(15, a1, a0, 20);
        window.Append(inner);
        s.m_loops[w] = window;
    }
}

void BM_Build(benchmark::State& state)
{
    auto* s = new GearSolid;
    SetUpGear(*s);
    for (auto _ : state) {
        if (!s->Build()) state.SkipWithError("no body");
        benchmark::DoNotOptimize(s->m_solid->GetTriangles()->nTr);
    }
    delete s;
}

struct FaceInfo {
    // -1 marks a face not reached yet; -1 % 2 is -1 in C++, so such a face does not count as
    // material.
    int nesting = -1;
    bool InDomain() const { return nesting % 2 == 1; }
};
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

// Nesting levels from the outside in: odd levels are material.
void MarkDomains(Cdt& cdt)
{
    // Constrained edges met by a flood wait here; the face behind them belongs to the next level.
    std::list<Cdt::Edge> border;
    auto flood = [&](Cdt::Face_handle start, int level) {
        std::list<Cdt::Face_handle> queue{start};
        while (!queue.empty()) {
            Cdt::Face_handle f = queue.front();
            queue.pop_front();
            // A face can be queued from more than one neighbour before it is marked, so it is
            // checked again when taken out.
            if (f->info().nesting != -1) continue;
            f->info().nesting = level;
            for (int i = 0; i < 3; ++i) {
                Cdt::Face_handle n = f->neighbor(i);
                if (n->info().nesting != -1) continue;
                if (cdt.is_constrained(Cdt::Edge(f, i))) {
                    border.push_back(Cdt::Edge(f, i));
                } else {
                    queue.push_back(n);
                }
            }
        }
    };
    // The infinite face lies outside the outline: its region gets 0, the gear body 1, the bore and
    // windows 2.
    flood(cdt.infinite_face(), 0);
    while (!border.empty()) {
        const Cdt::Edge e = border.front();
        border.pop_front();
        Cdt::Face_handle n = e.first->neighbor(e.second);
        // Several border edges lead to the same region; the first one floods it and the others
        // find it marked.
        if (n->info().nesting == -1) flood(n, e.first->info().nesting + 1);
    }
}

void BM_CgalCdt(benchmark::State& state)
{
    GearSolid s;
    SetUpGear(s);
    std::vector<std::vector<K::Point_2>> loops;
    auto add = [&](const CArray<GLPoint>& l) {
        std::vector<K::Point_2> pts;
        for (const GLPoint& p : l) pts.emplace_back(p.x, p.y);
        loops.push_back(std::move(pts));
    };
    add(s.m_outline);
    add(s.m_boreOutline);
    for (int w = 0; w < 8; ++w) add(s.m_loops[w]);
    for (auto _ : state) {
        // A new triangulation in each pass, since the marks live in its faces and the constraints
        // would otherwise already be there.
        Cdt cdt;
        // The last argument closes the loop, so the outlines need not repeat their first point.
        for (const auto& l : loops) cdt.insert_constraint(l.begin(), l.end(), true);
        MarkDomains(cdt);
        int triangles = 0;
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
            if (f->info().InDomain()) ++triangles;
        benchmark::DoNotOptimize(triangles);
    }
}

}  // namespace

BENCHMARK(BM_Build)->Name("Gear1200Bore8Windows/Build")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CgalCdt)->Name("Gear1200Bore8Windows/CgalCdt")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"CgalCdt"});
}
