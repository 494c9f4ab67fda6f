// The knot designer re-traces and re-sweeps the whole knot after every wall
// line and slider change: a 100 x 100 grid is the largest "Initialize" makes.
#include <benchmark/benchmark.h>

#include "main/drives/KnotGrid.h"
#include "main/drives/KnotMesh.h"

namespace {

tessarin::KnotGrid LargestGrid()
{
    tessarin::KnotGrid g;
    g.Resize(100, 100);
    g.RebuildTiles(0.5);
    return g;
}

void BM_TraceStrands(benchmark::State& state)
{
    tessarin::KnotGrid g = LargestGrid();
    CPolylineList strands;
    for (auto _ : state) benchmark::DoNotOptimize(g.TraceStrands(strands));
    state.counters["strands"] = strands.GetSize();
}
BENCHMARK(BM_TraceStrands)->Unit(benchmark::kMillisecond);

void BM_BuildTubeMesh(benchmark::State& state)
{
    tessarin::KnotGrid g = LargestGrid();
    CPolylineList strands;
    g.TraceStrands(strands);
    tessarin::KnotProfiles profiles;
    profiles.Build(0.8, 0.5);
    CArray<GLPoint> vertices;
    CArray<int> indices;
    for (auto _ : state) {
        tessarin::SweepKnotTubes(strands, profiles.Of(tessarin::kRoundTube), 5.0, vertices,
                                 indices);
        benchmark::DoNotOptimize(indices.GetSize());
    }
    state.counters["triangles"] = indices.GetSize() / 3.0;
}
BENCHMARK(BM_BuildTubeMesh)->Unit(benchmark::kMillisecond);

}  // namespace
