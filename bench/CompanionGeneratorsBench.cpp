// The companion's pattern generators at their working sizes: the guilloche
// wizard's full preview at its default settings and the cycloidal rotor's
// profile at 10,000 samples. Beside each, Clipper offsets a polygon of as many
// points taken from the same curve: one library pass over that many points,
// the reference the ratio is read against.
#include <benchmark/benchmark.h>

#include <clipper.hpp>
#include <vector>

#include "bench/RatioReport.h"
#include "companion/generators/CycloidalReducer.h"
#include "companion/generators/Guilloche.h"

namespace {

ClipperLib::Path ToPath(const std::vector<GLPoint>& pts)
{
    ClipperLib::Path path;
    path.reserve(pts.size());
    for (const GLPoint& p : pts)
        path.emplace_back(static_cast<ClipperLib::cInt>(p.x * 65536),
                          static_cast<ClipperLib::cInt>(p.y * 65536));
    return path;
}

void Offset(benchmark::State& state, const ClipperLib::Path& path)
{
    for (auto _ : state) {
        ClipperLib::ClipperOffset offset;
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        offset.Execute(out, 0.5 * 65536);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(path.size()));
}

size_t PreviewPoints()
{
    size_t n = 0;
    for (const auto& run : CGuillocheGeometry(GuillocheSettings{}).Fill()) n += run.size();
    return n;
}

void GuillochePreview(benchmark::State& state)
{
    const GuillocheSettings s;
    size_t points = 0;
    for (auto _ : state) {
        const CGuillocheGeometry g(s);
        const auto outer = g.OuterEnvelope(), inner = g.InnerEnvelope();
        const auto runs = g.Fill();
        points = outer.size() + inner.size();
        for (const auto& run : runs) points += run.size();
        benchmark::DoNotOptimize(runs.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points));
}

void GuillocheClipper(benchmark::State& state)
{
    // The outer envelope sampled as densely as the preview's points.
    GuillocheSettings s;
    const CGuillocheGeometry g(s);
    const size_t n = PreviewPoints() + 2 * CGuillocheGeometry::kEnvelopeSamples;
    std::vector<GLPoint> envelope;
    for (size_t i = 0; i < n; ++i) envelope.push_back(g.OuterPoint(6.283185307179586 * i / n));
    Offset(state, ToPath(envelope));
}

CCycloidalReducer DefaultReducer()
{
    CCycloidalReducer r;
    r.UpdateParameters(ReducerInputs{});
    return r;
}

void ReducerProfile(benchmark::State& state)
{
    const CCycloidalReducer r = DefaultReducer();
    for (auto _ : state) {
        const auto profile =
            CCycloidalReducer::ThinProfile(r.SampleProfile(CCycloidalReducer::rotor1, 10000), 0.2);
        benchmark::DoNotOptimize(profile.data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void ReducerClipper(benchmark::State& state)
{
    Offset(state, ToPath(DefaultReducer().SampleProfile(CCycloidalReducer::rotor1, 10000)));
}

BENCHMARK(GuillochePreview)->Name("GuillocheFullPreview/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK(GuillocheClipper)->Name("GuillocheFullPreview/Clipper")->Unit(benchmark::kMillisecond);
BENCHMARK(ReducerProfile)->Name("ReducerProfile10k/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK(ReducerClipper)->Name("ReducerProfile10k/Clipper")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"Clipper"});
}
