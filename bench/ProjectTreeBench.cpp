// The project tree's work at every placement, click and mouse move: a rebuild
// in each arrangement, the object flags after a click, and the hover
// highlight, on a project of 200 objects.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "main/app/TessarinMentriDoc.h"
#include "main/frame/ProjectPane.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "platform/core/SettingsStore.h"
#include "shared/ZarData.h"

namespace {

constexpr int kObjects = 200;
// A shaft and its nine gears make a group of ten, so 200 objects give 20 shafts and 180 gears.
constexpr int kPerShaft = 9;

// Shafts with nine gears each; every gear a mesh of 64 points.
struct Project {
    // The segment name and the settings key are set before the document and the pane are built, so
    // that their construction already runs under the benchmark's own names. The process id keeps
    // runs at the same time apart.
    Project()
    {
        const std::string segment = "TessarinTreeBench" + std::to_string(getpid());
        setenv(zardata::kSegmentNameEnv, segment.c_str(), 1);
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri-Bench");
        doc = std::make_unique<CTessarinMentriDoc>();
        pane.Create("Project", nullptr, CRect(0, 0, 200, 400), FALSE, 340, WS_CHILD | WS_VISIBLE);
        for (int i = 0; i < kObjects; ++i) {
            auto* o = new C3DObject;
            const bool shaft = i % (kPerShaft + 1) == 0;
            o->m_Name.Format("%s%d", shaft ? "Shaft" : "Gear", i);
            o->m_Type = shaft ? 4 : 0;
            // Integer division gives a shaft and its gears one id: object 10 is a shaft with id 1,
            // and gears 11 to 19 get id 1 too.
            o->m_ShaftId = i / (kPerShaft + 1);
            o->m_Position = GLPoint(10.0 * i, 0.0, 0.0, 0.0);
            o->m_ShaftDiameter = 3.0;
            o->m_Vertices.SetSize(64);
            o->m_Indices.SetSize(3 * 64);
            doc->m_Database.m_Objects.Add(o);
        }
    }
    // Members are destroyed in reverse order, so declaring the document first keeps it alive until
    // the pane is gone.
    std::unique_ptr<CTessarinMentriDoc> doc;
    CProjectPane pane;
};

// The benchmarks share this one project, and selections or an arrangement left by one would reach
// the next, so each fills the tree again before relying on it.
Project& TheProject()
{
    static Project p;
    return p;
}

void BM_FillTree(benchmark::State& state)
{
    Project& p = TheProject();
    // The arrangement comes from the Arg values at the registration below, one run for each.
    const int sort = static_cast<int>(state.range(0));
    for (auto _ : state) {
        p.pane.FillTree(sort);
        benchmark::DoNotOptimize(p.pane.m_wndFileView.GetCount());
    }
}
BENCHMARK(BM_FillTree)->Arg(145)->Arg(146)->Arg(147)->Unit(benchmark::kMicrosecond);

void BM_UpdateObjectFlags(benchmark::State& state)
{
    Project& p = TheProject();
    p.pane.FillTree(145);
    CViewTree& t = p.pane.m_wndFileView;
    // A few selected items, as after a Ctrl click or two.
    int n = 0;
    // The walk follows tree order and selects every 50th item, so the flags update meets both
    // selected and unselected ones.
    for (HTREEITEM h = t.GetRootItem(); h; h = t.GetNextTreeItem(h, CViewTree::kTreeOrder))
        if (++n % 50 == 0) t.SetItemState(h, TVIS_SELECTED, TVIS_SELECTED);
    for (auto _ : state) {
        t.UpdateObjectFlags();
        benchmark::DoNotOptimize(p.doc->m_Database.m_Objects[0]->m_Selected);
    }
}
BENCHMARK(BM_UpdateObjectFlags)->Unit(benchmark::kMicrosecond);

void BM_HighlightNearestObject(benchmark::State& state)
{
    Project& p = TheProject();
    p.pane.FillTree(145);
    auto& view = tessarin::View();
    // HighlightNearestObject takes no arguments, so the ray is placed in the shared view before
    // the call; it points straight down z.
    view.pickRayDir = GLPoint(0.0, 0.0, -1.0, 0.0);
    double x = 0.0;
    for (auto _ : state) {
        view.pickRayFar = GLPoint(x, 1.0, 1000.0, 0.0);
        // The ray moves 7 units a pass, from 0 to 2002, and then starts again at 0. The objects
        // stand at x = 0 to 1990, so the sweep passes over the whole row.
        x = x > 2000.0 ? 0.0 : x + 7.0;
        p.pane.m_wndFileView.HighlightNearestObject();
    }
}
BENCHMARK(BM_HighlightNearestObject)->Unit(benchmark::kMicrosecond);

}  // namespace
