// The grasshopper and ratchet designers rebuild their parts on every keystroke
// and spin step: the grasshopper's layout, arms, frame and resampled wheel, the
// Geneva driver and cross, the gravity ratchet wheel and pawl, each with its
// decoration. 200 teeth is the largest count their spins offer.
#include <benchmark/benchmark.h>

#include "main/clocks/GrasshopperGeometry.h"
#include "main/clocks/RatchetGeometry.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace {

void Grasshopper(benchmark::State& state)
{
    g_bMetric = 1;
    C3DObject wheel;
    tessarin::GrasshopperGeometry geo;
    geo.Attach(&wheel);
    geo.m_In.teeth = 200;
    // The pallets as far apart as on the usual 30-tooth wheel.
    geo.m_In.span = 56.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(geo.Rebuild());
        benchmark::DoNotOptimize(wheel.m_Outline.GetSize());
    }
    state.counters["points"] = wheel.m_Outline.GetSize();
    if (wheel.m_Outline.IsEmpty()) state.SkipWithError("no geometry");
}

void Ratchet(benchmark::State& state, int kind)
{
    g_bMetric = 1;
    C3DObject wheel, pinion;
    tessarin::RatchetGeometry geo;
    geo.Attach(&wheel, &pinion);
    geo.m_In.kind = kind;
    geo.m_In.teeth = 200;
    for (auto _ : state) {
        benchmark::DoNotOptimize(geo.Rebuild());
        benchmark::DoNotOptimize(pinion.m_Outline.GetSize());
    }
    state.counters["points"] = wheel.m_Outline.GetSize() + pinion.m_Outline.GetSize();
    if (wheel.m_Outline.IsEmpty() || pinion.m_Outline.IsEmpty()) state.SkipWithError("no geometry");
}

BENCHMARK(Grasshopper)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ratchet, Geneva, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ratchet, GravityRatchet, 1)->Unit(benchmark::kMillisecond);

}  // namespace
