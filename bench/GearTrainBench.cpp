/*
 * Times gear-train searches that cycle through four target ratios at a tolerance taken from the
 * benchmark's argument, and reports the average number of results, so that a change in speed can
 * be told from a change in what is found.
 */
#include <benchmark/benchmark.h>

#include "main/mechanism/GearTrainSearch.h"
#include "platform/testing/TempDir.h"

namespace {

// The factoring files are made once in a sandboxed data folder; each
// iteration is one three-pair search over all 1,254,890 triples.
void BM_ThreePairSearchOverAllTriples(benchmark::State& state)
{
    static platform::testing::SandboxHome home;
    // Comes after home, so the files land in the sandbox; both are static because the library may
    // call this function several times.
    static const bool built = tessarin::BuildFactoringFile(2);
    if (!built) {
        state.SkipWithError("factoring data could not be written");
        return;
    }
    const double ratios[] = {0.318309886, 0.036630037, 0.787401575, 0.001388888};
    size_t found = 0;
    int k = 0;
    for (auto _ : state) {
        tessarin::GearTrainQuery q;
        q.desiredRatio = ratios[k++ % 4];
        q.pairMode = 2;
        // The argument counts billionths: 1 gives 1e-9 and 1000 gives 1e-6.
        q.tolerance = static_cast<double>(state.range(0)) * 1e-9;
        q.minTeeth = 6;
        q.maxTeeth = 200;
        const tessarin::GearTrainSearchResult r = tessarin::SearchGearTrain(q);
        found += r.results.size();
        benchmark::DoNotOptimize(r.results.data());
    }
    state.counters["results/search"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ThreePairSearchOverAllTriples)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
