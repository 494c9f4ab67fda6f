// The escapement module regenerates on every keystroke and spin step: the
// whole wheel, the anchor or roller and detent, the decoration, and the
// settings it stores. 200 teeth is the largest wheel its spin offers.
#include <benchmark/benchmark.h>

#include "main/clocks/EscDlg.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/SettingsStore.h"

namespace {

void Regenerate(benchmark::State& state, int radio)
{
    g_bMetric = 1;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri-Bench");
    {
        CEscDlg dlg;
        dlg.Create("", nullptr, TRUE, tessarin::EscDlgTemplate(), WS_CHILD, 1);
        dlg.LoadSettings();
        dlg.UserClick(radio);
        dlg.UserSetText(1166, "200");
        // The pallets 45 degrees either side, as the usual 30-tooth wheel has
        // them: a short span on so many teeth leaves no room for the hub.
        dlg.UserSetText(1155, "50.5");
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

BENCHMARK_CAPTURE(Regenerate, DeadBeat, 1171)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Regenerate, Recoil, 1055)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Regenerate, ChronoDead, 1172)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Regenerate, ChronoRecoil, 1175)->Unit(benchmark::kMillisecond);

}  // namespace
