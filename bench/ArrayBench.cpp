// Appending points one by one to the framework array beside std::vector, up to
// the ten million points of a large mesh: the array must grow geometrically,
// so that its time per point stays flat as the count grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/RatioReport.h"
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"

namespace {

void BM_ArrayAppend(benchmark::State& state, int count)
{
    for (auto _ : state) {
        CArray<GLPoint> a;
        for (int i = 0; i < count; ++i) a.Add(GLPoint(i, 0.5 * i, 1, 0));
        benchmark::DoNotOptimize(a.GetData());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_VectorAppend(benchmark::State& state, int count)
{
    for (auto _ : state) {
        std::vector<GLPoint> a;
        for (int i = 0; i < count; ++i) a.push_back(GLPoint(i, 0.5 * i, 1, 0));
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int count : {100000, 1000000, 10000000}) {
        const std::string name = "Append" + std::to_string(count) + "Points";
        benchmark::RegisterBenchmark((name + "/carray").c_str(), BM_ArrayAppend, count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/vector").c_str(), BM_VectorAppend, count)
            ->Unit(benchmark::kMillisecond);
    }
    return bench::RunWithRatios(argc, argv, {"vector"});
}
