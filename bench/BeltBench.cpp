// The pulley and sprocket designers rebuild their outlines on every change of
// type or tooth count: tooth space, then the whole wheel. 200 teeth is the
// largest wheel the designers are used for.
#include <benchmark/benchmark.h>

#include "main/drives/BeltProfile.h"
#include "main/drives/SprocketProfile.h"
#include "main/mechanism/MechanismServices.h"

namespace {

void Pulley(benchmark::State& state, int beltType)
{
    g_bMetric = 1;
    CBeltProfile belt;
    for (auto _ : state) {
        belt.SetBelt(beltType, 200);
        belt.BuildToothSpace();
        belt.BuildFullOutline();
        benchmark::DoNotOptimize(belt.m_Unit.GetData());
    }
    state.counters["points"] = belt.m_Unit.GetSize();
    if (belt.m_Unit.IsEmpty()) state.SkipWithError("no outline");
}

void Sprocket(benchmark::State& state)
{
    g_bMetric = 1;
    CSprocketProfile sprocket;
    for (auto _ : state) {
        sprocket.SetChain(2, 200);
        sprocket.BuildToothSpace();
        sprocket.BuildFullOutline();
        benchmark::DoNotOptimize(sprocket.m_Profile.GetData());
    }
    state.counters["points"] = sprocket.m_Profile.GetSize();
    if (sprocket.m_Profile.IsEmpty()) state.SkipWithError("no outline");
}

BENCHMARK_CAPTURE(Pulley, GT2_5, 15)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Pulley, HTD5mm, 18)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sprocket)->Unit(benchmark::kMicrosecond);

}  // namespace
