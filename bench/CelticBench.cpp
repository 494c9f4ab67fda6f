// The knot designer re-traces and re-sweeps the whole knot after every wall
// line and slider change: a 100 x 100 grid is the largest "Initialize" makes.
// The tube sweep runs beside the same sweep appending to std::vector, over
// three grid sizes: it should stay linear in the grid's cells.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/RatioReport.h"

#include "main/drives/KnotGrid.h"
#include "main/drives/KnotMesh.h"

namespace {

tessarin::KnotGrid Grid(int side)
{
    tessarin::KnotGrid g;
    g.Resize(side, side);
    g.RebuildTiles(0.5);
    return g;
}

tessarin::KnotGrid LargestGrid()
{
    return Grid(100);
}

// The sweep of every strand into rings of the section, as the designer's.
void SweepIntoVectors(CPolylineList& strands, const CArray<GLPoint>& section, double width,
                      std::vector<GLPoint>& vertices, std::vector<int>& indices)
{
    vertices.clear();
    indices.clear();
    const int b = section.GetSize();
    for (int s = 0; s < strands.GetSize(); ++s) {
        const CArray<GLPoint>& pts = *strands.GetPolyline(s);
        const int n = pts.GetSize();
        // An empty strand has no last ring: the closing quads below would reach back to v0 - b,
        // into another strand's vertices or below zero.
        if (n == 0) continue;
        // All strands share one vertex array, so ring numbers within a strand are shifted by the
        // count of vertices already there.
        const int v0 = static_cast<int>(vertices.size());
        auto quad = [&indices, b](int ring, int other, int j) {
            // The last corner of the section joins the first again: with eight corners, j = 7
            // gives jn = 0.
            const int jn = (j + 1) % b;
            // Two triangles for each quad, sharing the diagonal from ring + j to other + jn.
            for (int v : {ring + j, other + j, other + jn, ring + j, other + jn, ring + jn})
                indices.push_back(v);
        };
        for (int k = 0; k < n; ++k) {
            // The strand is a closed loop, so its last point looks towards the first.
            GLPoint direction = pts[(k + 1) % n] - pts[k];
            direction.Normalize();
            for (int j = 0; j < b; ++j) {
                const GLPoint q = section[j] * static_cast<float>(width);
                vertices.push_back(tessarin::RotateToDirection(q, direction) + pts[k]);
            }
            if (k >= 1)
                for (int j = 0; j < b; ++j) quad(v0 + k * b, v0 + (k - 1) * b, j);
        }
        // Joins the first ring to the last one and closes the tube. With 100 points and 8 corners
        // that makes 99 * 8 + 8 = 800 quads, or 4800 indices.
        for (int j = 0; j < b; ++j) quad(v0, v0 + (n - 1) * b, j);
    }
}

void BM_SweepTubes(benchmark::State& state, int side)
{
    tessarin::KnotGrid g = Grid(side);
    CPolylineList strands;
    g.TraceStrands(strands);
    tessarin::KnotProfiles profiles;
    profiles.Build(0.8, 0.5);
    for (auto _ : state) {
        // The arrays start empty in every iteration, so their growth is part of the time, as it is
        // for the vectors in BM_SweepTubesVector.
        CArray<GLPoint> vertices;
        CArray<int> indices;
        tessarin::SweepKnotTubes(strands, profiles.Of(tessarin::kRoundTube), 5.0, vertices,
                                 indices);
        benchmark::DoNotOptimize(indices.GetData());
    }
}

void BM_SweepTubesVector(benchmark::State& state, int side)
{
    // Grid, profiles and width must equal those of BM_SweepTubes, or the ratio compares different
    // meshes.
    tessarin::KnotGrid g = Grid(side);
    CPolylineList strands;
    g.TraceStrands(strands);
    tessarin::KnotProfiles profiles;
    profiles.Build(0.8, 0.5);
    for (auto _ : state) {
        std::vector<GLPoint> vertices;
        std::vector<int> indices;
        SweepIntoVectors(strands, profiles.Of(tessarin::kRoundTube), 5.0, vertices, indices);
        benchmark::DoNotOptimize(indices.data());
    }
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
    // Unlike in BM_SweepTubes, the arrays outlive the iterations, so each sweep after the first is
    // handed the previous mesh to replace.
    CArray<GLPoint> vertices;
    CArray<int> indices;
    for (auto _ : state) {
        tessarin::SweepKnotTubes(strands, profiles.Of(tessarin::kRoundTube), 5.0, vertices,
                                 indices);
        benchmark::DoNotOptimize(indices.GetSize());
    }
    // Three indices make a triangle.
    state.counters["triangles"] = indices.GetSize() / 3.0;
}
BENCHMARK(BM_BuildTubeMesh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The sides double, so the cells go 625, 2500, 10000: a linear sweep takes about four times as
    // long at each step. The part of the name before the slash is shared by the two contenders,
    // and the part after it tells them apart for the ratio report. The benchmarks registered by
    // macro above have no vector partner.
    for (int side : {25, 50, 100}) {
        const std::string name = "KnotTubes" + std::to_string(side) + "x" + std::to_string(side);
        benchmark::RegisterBenchmark((name + "/designer").c_str(), BM_SweepTubes, side)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/vector").c_str(), BM_SweepTubesVector, side)
            ->Unit(benchmark::kMillisecond);
    }
    return bench::RunWithRatios(argc, argv, {"vector"});
}
