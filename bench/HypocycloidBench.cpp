// The hypocycloid module regenerates both gears on every change: the cage with
// its pin holes, the spur's teeth traced along the pin path, both decorated.
#include <benchmark/benchmark.h>

#include "main/gears/HypoDlg.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/SettingsStore.h"

namespace {

void Regenerate(benchmark::State& state)
{
    g_bMetric = 1;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri-Bench");
    {
        CHypoDlg dlg;
        dlg.Create("", nullptr, TRUE, tessarin::HypoDlgTemplate(), WS_CHILD, 1);
        dlg.LoadSettings();
        dlg.SetDlgItemText(1030, "40");
        dlg.SetDlgItemText(1031, "24");
        dlg.SetDlgItemText(1264, "4");
        for (auto _ : state) {
            dlg.Regenerate();
            benchmark::DoNotOptimize(dlg.m_pSpur->m_Outline.GetSize());
        }
        state.counters["spur points"] = dlg.m_pSpur->m_Outline.GetSize();
        state.counters["cage contours"] = dlg.m_pCage->m_Contours.GetSize();
    }
    platform::SettingsStore::Current().DeleteKey();
}

BENCHMARK(Regenerate)->Unit(benchmark::kMillisecond);

}  // namespace
