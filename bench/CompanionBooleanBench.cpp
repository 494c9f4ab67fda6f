// The companion's polygon commands at the sizes traced photos and gear plates
// give: welding 1,000 overlapping circles, offsetting one contour of 10,000
// segments and re-fitting 1,000 traced contours. The weld and the offset run
// beside the clipping library doing the bare polygon work on the same paths;
// the ratio shows what flattening, result fitting and filing add to it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/CompanionScene.h"
#include "bench/RatioReport.h"
#include "companion/document/CadContour.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"

namespace {

constexpr double kPi = 3.141592653589793;

CPlumoDoc& Doc()
{
    static CPlumoDoc doc;
    return doc;
}

// Contours from index `from` on leave the drawing.
void DropFrom(int from)
{
    CDrawing& d = Doc().m_Drawing;
    while (d.GetContourCount() > from)
        d.RemoveContour(d.GetContour(d.GetContourCount() - 1), false, false);
}

std::vector<VCadContour*> Circles()
{
    std::vector<VCadContour*> out;
    for (int i = 0; i < 1000; ++i) {
        auto* e = new VCadObject;
        e->SetCircle(GLPoint(8.0 * (i % 40), 8.0 * (i / 40)), 5.0);
        auto* c = new VCadContour;
        c->AddObject(e, false, false);
        c->Rebuild(false);
        Doc().m_Drawing.AddContour(c, false);
        out.push_back(c);
    }
    return out;
}

// A closed wavy ring of n lines.
VCadContour* Ring(int n, double r, double wobble, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-wobble, wobble);
    std::vector<GLPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        const double rr = r + 0.5 * std::sin(12 * a) + noise(rng);
        pts.emplace_back(rr * std::cos(a), rr * std::sin(a));
    }
    auto* c = new VCadContour;
    for (int i = 0; i < n; ++i) {
        auto* e = new VCadObject;
        e->SetLine(pts[static_cast<size_t>(i)], pts[static_cast<size_t>((i + 1) % n)]);
        c->AppendObject(e);
    }
    c->Rebuild(false);
    return c;
}

void BM_Weld(benchmark::State& state)
{
    DropFrom(0);
    const std::vector<VCadContour*> circles = Circles();
    const int kept = Doc().m_Drawing.GetContourCount();
    for (auto _ : state) {
        CClipBridge bridge;
        bridge.ContoursToPaths(circles);
        benchmark::DoNotOptimize(bridge.Boolean(1));
        state.PauseTiming();
        DropFrom(kept);
        state.ResumeTiming();
    }
    DropFrom(0);
}

void BM_WeldLibrary(benchmark::State& state)
{
    DropFrom(0);
    CClipBridge bridge;
    bridge.ContoursToPaths(Circles());
    DropFrom(0);
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(bridge.paths, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ClipperLib::Paths out;
        ClipperLib::ClosedPathsFromPolyTree(tree, out);
        benchmark::DoNotOptimize(out.size());
    }
}

void BM_Offset(benchmark::State& state)
{
    DropFrom(0);
    VCadContour* ring = Ring(10000, 100, 0.05, 7);
    Doc().m_Drawing.AddContour(ring, false);
    for (auto _ : state) {
        CClipBridge bridge;
        benchmark::DoNotOptimize(bridge.Offset({ring}, 2.0, 1, 0, 0));
        state.PauseTiming();
        DropFrom(1);
        state.ResumeTiming();
    }
    DropFrom(0);
}

void BM_OffsetLibrary(benchmark::State& state)
{
    VCadContour* ring = Ring(10000, 100, 0.05, 7);
    CClipBridge bridge;
    bridge.ContoursToPaths({ring});
    delete ring;
    const double d = 2.0 * CClipBridge::kScale;
    for (auto _ : state) {
        ClipperLib::ClipperOffset offsetter(2.0, 0.025);
        offsetter.ArcTolerance = d / 100.0;
        offsetter.AddPaths(bridge.paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::PolyTree tree;
        offsetter.Execute(tree, d);
        ClipperLib::Paths out;
        ClipperLib::ClosedPathsFromPolyTree(tree, out);
        benchmark::DoNotOptimize(out.size());
    }
}

void BM_OptimizeTraced(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        DropFrom(0);
        for (int i = 0; i < 1000; ++i) {
            VCadContour* c = Ring(200, 4, 0.02, static_cast<unsigned>(i));
            c->selection = 1;
            Doc().m_Drawing.AddContour(c, false);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(Doc().OptimizeSelection());
    }
    DropFrom(0);
    state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

BENCHMARK(BM_Weld)->Name("Weld1000Circles/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldLibrary)->Name("Weld1000Circles/clipper")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Offset)->Name("Offset10000Segments/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetLibrary)->Name("Offset10000Segments/clipper")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizeTraced)->Name("Optimize1000Traced")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const bench::ScopedWorkFolder folder("zarn-bench");
    const int rc = bench::RunWithRatios(argc, argv, {"clipper"});
    return rc;
}
