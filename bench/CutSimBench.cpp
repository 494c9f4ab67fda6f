// The cut simulation's height map: the whole grid built for resolution types 1 and 2, and
// one cut of 1,000 tool positions along a zig-zag over the stock.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "main/cam/CutSimMap.h"
#include "main/cam/ToolLibrary.h"
#include "main/exchange/ZMapper.h"
#include "main/mechanism/MechanismServices.h"

namespace {

void StartMap(CCutSimMap& map, int type)
{
    unsetenv("DISPLAY");
    tessarin::InstallCutSimServices();
    map.m_ResolutionType = type;
    map.m_Resolution = 1024;
    // A clock that stands still: the grid in one slice.
    map.m_Clock = [] { return 0ul; };
}

void BM_GridPreparation(benchmark::State& state)
{
    CCutSimMap map;
    StartMap(map, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        map.Init(GLPoint(0, 0, -10, 0), GLPoint(200, 100, 0, 0));
        if (!map.IsReady() || map.BlockCount() != CCutSimMap::kBlocks) {
            state.SkipWithError("no renderer");
            return;
        }
        map.Reset();
    }
}
BENCHMARK(BM_GridPreparation)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CutAt1000Positions(benchmark::State& state)
{
    CCutSimMap map;
    StartMap(map, 1);
    g_bMetric = 1;
    CTool t;
    t.m_Diameter = t.m_BottomFlat = 6.0;
    t.m_FluteLength = 20.0;
    g_ToolTable.RemoveAll();
    g_ToolTable.Add(t);
    map.SetTool(0);
    map.Init(GLPoint(0, 0, -10, 0), GLPoint(200, 100, 0, 0));
    if (!map.IsReady()) {
        state.SkipWithError("no renderer");
        return;
    }
    CArray<GLPoint> at;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            at.Add(GLPoint(5 + (i % 100) * 1.9, 5 + (i / 100) * 9.0, -2.0, 0));
        map.CutAt(at);
    }
    g_ToolTable.RemoveAll();
}
BENCHMARK(BM_CutAt1000Positions)->Unit(benchmark::kMillisecond);

}  // namespace
