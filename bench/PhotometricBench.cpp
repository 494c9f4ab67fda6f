// The photometric relief's three heavy steps on four FullRes 640 x 480 photos of a lit
// dome: gradient records from the photos, their integration into heights, and the grid
// mesh the heights are laid onto.
#include <benchmark/benchmark.h>

#include "main/exchange/GradientIntegrator.h"
#include "main/exchange/PhotometricNormals.h"
#include "main/exchange/ReliefMesh.h"
#include "main/exchange/tests/LitDome.h"
#include "main/mechanism/3DObject.h"

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

// The photos are made on the first call and kept, so the benchmarks here work from the same input.
const exchangetest::LitDome& Dome()
{
    static const exchangetest::LitDome d = exchangetest::MakeLitDome(kW, kH);
    return d;
}

// Integration needs gradient records as input; they are computed once from the dome and then
// shared read-only.
const tessarin::GradientField& Field()
{
    static const tessarin::GradientField f =
        tessarin::ComputeGradientField(Dome().Set(), kW, kH, {kW, kH}, tessarin::NormalOptions{});
    return f;
}

void BM_Normals(benchmark::State& state)
{
    for (auto _ : state) {
        tessarin::GradientField f = tessarin::ComputeGradientField(Dome().Set(), kW, kH, {kW, kH},
                                                                   tessarin::NormalOptions{});
        benchmark::DoNotOptimize(f.records.data());
    }
    // One item is one pixel, 640 x 480 = 307,200 per pass, so the three steps can be compared by
    // their rate.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Normals)->Unit(benchmark::kMillisecond);

void BM_Integration(benchmark::State& state)
{
    // Fetching the field before the loop keeps the gradient step out of the integration time.
    const tessarin::GradientField& f = Field();
    for (auto _ : state) {
        // A new integrator and an empty height vector on each pass mean that no state or storage
        // carries over from the pass before.
        CGradientIntegrator integ;
        std::vector<double> heights;
        integ.Integrate(f.records, heights, kW, kH);
        benchmark::DoNotOptimize(heights.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_Integration)->Unit(benchmark::kMillisecond);

void BM_GridMesh(benchmark::State& state)
{
    // A flat surface is enough, with one height per pixel of the grid.
    std::vector<double> heights(static_cast<size_t>(kW) * kH, 1.0);
    for (auto _ : state) {
        C3DObject s;
        // The grid has to exist before heights can be laid on it, so the order of these two calls
        // matters.
        tessarin::BuildReliefGrid(s, kW, kH, kW, kH);
        tessarin::LayHeights(s, heights, kW, kH);
        benchmark::DoNotOptimize(s.m_Indices.GetData());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_GridMesh)->Unit(benchmark::kMillisecond);

}  // namespace
