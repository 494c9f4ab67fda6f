// Triangulating the Celtic fill's layout points: the fill's own insertion
// (every triangle tested for every point, no spatial index) beside CGAL's
// Delaunay triangulation on the same points.
#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/RatioReport.h"
#include "companion/generators/DelaunayMesh.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Triangulation = CGAL::Delaunay_triangulation_2<Kernel>;

// Rings of points about a centre, as the fill lays them out over a round
// region, each point nudged a little so that no four lie on one circle.
const std::vector<GLPoint>& LayoutPoints(int count)
{
    static std::vector<GLPoint> cache[2];
    std::vector<GLPoint>& pts = cache[count > 2000 ? 1 : 0];
    if (!pts.empty()) return pts;
    std::mt19937 rng(84);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    const double kPi = 3.14159265358979323846;
    pts.emplace_back(0.0, 0.0);
    for (int ring = 1; static_cast<int>(pts.size()) < count; ++ring) {
        const int around = 6 * ring;
        for (int i = 0; i < around && static_cast<int>(pts.size()) < count; ++i) {
            const double a = 2.0 * kPi * i / around;
            pts.emplace_back(ring * std::cos(a) + jitter(rng), ring * std::sin(a) + jitter(rng));
        }
    }
    return pts;
}

template <int Count>
void Fill(benchmark::State& state)
{
    const std::vector<GLPoint>& pts = LayoutPoints(Count);
    size_t triangles = 0;
    for (auto _ : state) {
        DelaunayMesh mesh;
        mesh.Triangulate(pts);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

template <int Count>
void Cgal(benchmark::State& state)
{
    const std::vector<GLPoint>& pts = LayoutPoints(Count);
    std::vector<Kernel::Point_2> points;
    for (const GLPoint& p : pts) points.emplace_back(p.x, p.y);
    size_t triangles = 0;
    for (auto _ : state) {
        Triangulation t(points.begin(), points.end());
        triangles = static_cast<size_t>(t.number_of_faces());
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

BENCHMARK_TEMPLATE(Fill, 2000)->Name("Triangulate2k/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Cgal, 2000)->Name("Triangulate2k/CGAL")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Fill, 20000)->Name("Triangulate20k/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Cgal, 20000)->Name("Triangulate20k/CGAL")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"CGAL"});
}
