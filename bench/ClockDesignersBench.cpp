// The grasshopper and ratchet designers rebuild their parts on every keystroke
// and spin step: the grasshopper's layout, arms, frame and resampled wheel, the
// Geneva driver and cross, the gravity ratchet wheel and pawl, each with its
// decoration; the modules' regenerations add the settings they store and the
// preview box. 200 teeth is the largest count their spins offer.
#include <benchmark/benchmark.h>

#include "main/clocks/GrassHopper.h"
#include "main/clocks/GrasshopperGeometry.h"
#include "main/clocks/RatchetDlg.h"
#include "main/clocks/RatchetGeometry.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/SettingsStore.h"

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

void GrassHopperModule(benchmark::State& state)
{
    g_bMetric = 1;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri-Bench");
    {
        CGrassHopper dlg;
        dlg.Create("", nullptr, TRUE, tessarin::GrassHopperTemplate(), WS_CHILD, 1);
        dlg.LoadSettings();
        dlg.UserSetText(1166, "200");
        dlg.UserSetText(1155, "56.5");
        dlg.UserClick(1149);
        for (auto _ : state) {
            dlg.Regenerate();
            benchmark::DoNotOptimize(dlg.m_pWheel->m_Outline.GetSize());
        }
        state.counters["points"] = dlg.m_pWheel->m_Outline.GetSize();
        if (dlg.m_pWheel->m_Outline.IsEmpty()) state.SkipWithError("no geometry");
    }
    platform::SettingsStore::Current().DeleteKey();
}

void RatchetModule(benchmark::State& state, int radio)
{
    g_bMetric = 1;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri-Bench");
    {
        CRatchetDlg dlg;
        dlg.Create("", nullptr, TRUE, tessarin::RatchetDlgTemplate(), WS_CHILD, 1);
        dlg.LoadSettings();
        dlg.UserClick(radio);
        dlg.UserSetText(1166, "200");
        for (auto _ : state) {
            dlg.Regenerate();
            benchmark::DoNotOptimize(dlg.m_pPinion->m_Outline.GetSize());
        }
        state.counters["points"] =
            dlg.m_pWheel->m_Outline.GetSize() + dlg.m_pPinion->m_Outline.GetSize();
        if (dlg.m_pPinion->m_Outline.IsEmpty()) state.SkipWithError("no geometry");
    }
    platform::SettingsStore::Current().DeleteKey();
}

BENCHMARK(Grasshopper)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ratchet, Geneva, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ratchet, GravityRatchet, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(GrassHopperModule)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RatchetModule, Geneva, 1181)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RatchetModule, GravityRatchet, 1184)->Unit(benchmark::kMillisecond);

}  // namespace
