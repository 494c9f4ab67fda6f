// The Celtic fill engine: its triangulation of 10,000 samples beside CGAL's
// Delaunay triangulation on the same points, and the fill from rings to
// joined cords on a 100 mm square and on a 300 mm ring with islands.
#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/RatioReport.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/generators/Pocket.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Triangulation = CGAL::Delaunay_triangulation_2<Kernel>;
// Two kinds of input feed the timings: a cached set of random points, triangulated by CPocket and
// by CGAL, and outlines turned into contours and grouped by Region for the full fill. Inputs are
// prepared before the timed loops, while each fill iteration starts from a new CPocket. The
// counters carry the result size of the last iteration, which shows whether two contenders did
// comparable work.
constexpr double kPi = 3.14159265358979323846;

const std::vector<BoundarySample>& Samples()
{
    static std::vector<BoundarySample> samples;
    // Filled on the first call only; later calls return the same points, so both triangulations
    // see identical input.
    if (!samples.empty()) return samples;
    std::mt19937 rng(93);
    std::uniform_real_distribution<double> coord(0.0, 300.0);
    for (int i = 0; i < 10000; ++i) {
        BoundarySample s;
        s.point = GLPoint(coord(rng), coord(rng));
        samples.push_back(s);
    }
    return samples;
}

void TriangulateFill(benchmark::State& state)
{
    CPocket pocket;
    // Everything lies inside, so the clipping keeps every triangle.
    auto at = [](double x, double y) { return CClipBridge::ToIntPoint(GLPoint(x, y)); };
    pocket.clipBridge.paths = {{at(-1, -1), at(301, -1), at(301, 301), at(-1, 301)}};
    for (auto _ : state) {
        // The samples are set again for each pass, so the copy of 10,000 of them counts in the
        // time.
        pocket.samples = Samples();
        pocket.TriangulateSamples();
        benchmark::DoNotOptimize(pocket.cells.data());
    }
    state.counters["cells"] = static_cast<double>(pocket.cells.size());
}

void TriangulateCgal(benchmark::State& state)
{
    std::vector<Kernel::Point_2> points;
    for (const BoundarySample& s : Samples()) points.emplace_back(s.point.x, s.point.y);
    size_t faces = 0;
    for (auto _ : state) {
        Triangulation t(points.begin(), points.end());
        // CGAL counts finite faces only. For n points with h on the hull that is 2n - 2 - h, so a
        // little under 20,000 here.
        faces = t.number_of_faces();
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = static_cast<double>(faces);
}

// Turns a polyline into a contour of n - 1 lines. Nothing closes it here, so the caller repeats
// the first point at the end. The caller also owns the returned contour.
VCadContour* Outline(const std::vector<GLPoint>& points)
{
    auto* c = new VCadContour;
    // Comparing i + 1 avoids the wrap that size() - 1 would suffer on an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        auto* e = new VCadObject;
        e->SetLine(points[i], points[i + 1]);
        c->AddObject(e, false, false);
    }
    c->Rebuild(false);
    return c;
}

std::vector<GLPoint> Circle(double cx, double cy, double r, bool clockwise)
{
    std::vector<GLPoint> pts;
    // 121 points, one every 3 degrees; at radius 150 each side is about 7.85 long.
    for (int i = 0; i <= 120; ++i) {
        const double a = (clockwise ? -2.0 : 2.0) * kPi * i / 120;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    // Rounding leaves sin(2 pi) slightly off zero, so the start is copied to make the outline
    // close exactly.
    pts.back() = pts.front();
    return pts;
}

std::vector<GLPoint> Box(double x0, double y0, double size)
{
    // With y upwards this runs clockwise, the same way round as the ring's inner circle.
    return {GLPoint(x0, y0), GLPoint(x0, y0 + size), GLPoint(x0 + size, y0 + size),
            GLPoint(x0 + size, y0), GLPoint(x0, y0)};
}

// Owns the contours while the group holds plain pointers to them. Growing the vector moves the
// unique_ptrs but not the contours, so those pointers stay valid, and as group is declared last it
// is destroyed first, before its contours.
struct Region {
    std::vector<std::unique_ptr<VCadContour>> contours;
    VCadGroup group;

    explicit Region(const std::vector<std::vector<GLPoint>>& outlines)
    {
        for (const std::vector<GLPoint>& o : outlines) {
            contours.emplace_back(Outline(o));
            group.contours.push_back(contours.back().get());
        }
        group.UpdateBounds();
    }
};

void FillSquare(benchmark::State& state)
{
    Region region({Box(0, 0, 100)});
    size_t cords = 0;
    for (auto _ : state) {
        CPocket pocket;
        pocket.cordSettings.density = 4;
        pocket.Fill(&region.group, 25, 1);
        cords = pocket.cordRecords.size();
    }
    state.counters["cords"] = static_cast<double>(cords);
}

void FillRingWithIslands(benchmark::State& state)
{
    // The outer circle runs counterclockwise and the hole and islands clockwise. Both boxes lie
    // between the circles: the left one spans x 20 to 50, where the band at y = 150 spans 0 to
    // 100.
    Region region({Circle(150, 150, 150, false), Circle(150, 150, 50, true), Box(20, 135, 30),
                   Box(250, 135, 30)});
    size_t cords = 0;
    for (auto _ : state) {
        CPocket pocket;
        pocket.cordSettings.density = 4;
        pocket.Fill(&region.group, 25, 1);
        cords = pocket.cordRecords.size();
    }
    state.counters["cords"] = static_cast<double>(cords);
}

BENCHMARK(TriangulateFill)->Name("Triangulate10k/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK(TriangulateCgal)->Name("Triangulate10k/CGAL")->Unit(benchmark::kMillisecond);
BENCHMARK(FillSquare)->Name("FillSquare100/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK(FillRingWithIslands)->Name("FillRing300/Tessarin")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"CGAL"});
}
