// The box designer rebuilds all six plates, their joints, extrusions and shaft
// holes at every change; a clock's frame is pierced by a score of arbors. The
// bearing designer turns both races and a ring of rollers into meshes at every
// regeneration.
#include <benchmark/benchmark.h>

#include "main/drives/BearingDlg.h"
#include "main/drives/Boxing.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "platform/core/SettingsStore.h"

namespace {

struct BenchHost : tessarin::ModuleHost {
    C3DDatabase db;
    C3DDatabase* Database() override { return &db; }
};

void BoxingRegenerate(benchmark::State& state)
{
    g_bMetric = 1;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri-Bench");
    {
        BenchHost host;
        tessarin::ModuleHost* previous = tessarin::SetModuleHost(&host);
        // Twenty arbors along -z in a 4 x 5 grid, two along x through the sides.
        for (int i = 0; i < 22; ++i) {
            auto* s = new C3DObject;
            s->m_Type = 4;
            s->m_Name = "Shaft";
            s->m_ShaftDiameter = 5;
            if (i < 20) {
                s->m_Position = GLPoint(-30 + 20 * (i % 4), -32 + 16 * (i / 4), 0, 0);
            } else {
                s->m_Axis = GLPoint(1, 0, 0, 0);
                s->m_Position = GLPoint(0, 10 * (i - 20), 5, 0);
            }
            host.db.AddObject(s);
        }
        {
            CBoxing dlg;
            dlg.Create("", nullptr, TRUE, tessarin::BoxingTemplate(), WS_CHILD, 1);
            dlg.LoadSettings();
            for (int id : {1083, 1267, 1268, 1269, 1270, 1271}) dlg.UserClick(id);
            dlg.UserSetText(1175, "8");
            for (auto _ : state) {
                dlg.Regenerate();
                benchmark::DoNotOptimize(dlg.m_pPlates[0]->m_Vertices.GetSize());
            }
            state.counters["holes"] = dlg.m_pPlates[0]->m_Param7296;
            if (dlg.m_pPlates[0]->m_Param7296 != 20) state.SkipWithError("not every hole cut");
        }
        tessarin::SetModuleHost(previous);
    }
    platform::SettingsStore::Current().DeleteKey();
}

void BearingRegenerate(benchmark::State& state)
{
    g_bMetric = 1;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri-Bench");
    {
        CBearingDlg dlg;
        dlg.Create("", nullptr, TRUE, tessarin::BearingDlgTemplate(), WS_CHILD, 1);
        dlg.LoadSettings();
        dlg.UserClick(1083);
        for (auto _ : state) {
            dlg.Regenerate();
            benchmark::DoNotOptimize(dlg.m_pObject->m_Vertices.GetSize());
        }
        state.counters["vertices"] = dlg.m_pObject->m_Vertices.GetSize();
        if (!dlg.m_Roller) state.SkipWithError("no roller bearing");
    }
    platform::SettingsStore::Current().DeleteKey();
}

BENCHMARK(BoxingRegenerate)->Unit(benchmark::kMillisecond);
BENCHMARK(BearingRegenerate)->Unit(benchmark::kMillisecond);

}  // namespace
