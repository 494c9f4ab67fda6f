// The indicator module's regeneration with three hands and a pendulum of 2,000
// vertices each: every change reads, scales, opens and extrudes all four
// drawings again. Beside it dxflib reading the same four files, the floor the
// module stands on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/RatioReport.h"
#include "main/clocks/IndicatorDlg.h"
#include "main/exchange/DXFImportAdapter.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

constexpr int kVertices = 2000;
const char* const kNames[4] = {"HandA", "HandB", "HandC", "P-Bob"};

// A closed outline of n vertices along +y: a wavy blade from -20 to 80.
std::string Drawing(int n)
{
    // DXF stores each item as a group code on one line and its value on the next. Code 90 below
    // gives the number of vertices, and 70 with value 1 marks the polyline as closed, so the first
    // vertex isn't repeated at the end.
    auto g = [](int code, const std::string& v) { return std::to_string(code) + "\n" + v + "\n"; };
    std::string s = g(0, "SECTION") + g(2, "ENTITIES") + g(0, "LWPOLYLINE") + g(8, "0") +
                    g(90, std::to_string(n)) + g(70, "1");
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * 3.141592653589793 * i / n;
        // The outline starts at the tip (0, 80), passes the tail (0, -20) halfway round and runs
        // counterclockwise; a quarter of the way it is at x = -3.5, y = 30.
        const double y = 30.0 + 50.0 * std::cos(t);
        const double x = -(3.0 + 0.5 * std::sin(9 * t)) * std::sin(t);
        s += g(10, std::to_string(x)) + g(20, std::to_string(y));
    }
    return s + g(0, "ENDSEC") + g(0, "EOF");
}

// Sets up the data folder and the four drawings for as long as it lives. home must stay declared
// before resources, whose initializer takes its path from it.
struct Folder {
    Folder() : resources("TESSARIN_RESOURCE_DIR", home.dir().path())
    {
        // The key is chosen before IndicatorFolder is asked for the path.
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        const std::filesystem::path dir(tessarin::IndicatorFolder().GetString());
        std::filesystem::create_directories(dir);
        for (const char* name : kNames)
            std::ofstream(dir / (std::string(name) + ".dxf")) << Drawing(kVertices);
    }
    platform::testing::SandboxHome home;
    platform::testing::ScopedEnv resources;
};

void RegenerateModule(benchmark::State& state)
{
    // Made before the dialog, so the drawings are on disk when it loads them.
    Folder folder;
    CIndicatorDlg dlg;
    if (!dlg.Create("", nullptr, TRUE, tessarin::IndicatorDlgTemplate(), WS_CHILD | WS_VISIBLE,
                    1)) {
        state.SkipWithError("the module page does not open");
        return;
    }
    // Has to be stored before LoadSettings, which is called on the next line.
    WriteProfileInt("Settings", "LastIndicator2", 2);
    dlg.LoadSettings();
    // Without this check a failed load would go unnoticed and the loop would time a module with no
    // drawing.
    if (dlg.m_pPendulum->m_Outline.IsEmpty()) {
        state.SkipWithError("the drawings did not load");
        return;
    }
    for (auto _ : state) {
        dlg.Regenerate();
        benchmark::DoNotOptimize(dlg.m_pPendulum->m_Vertices.GetData());
    }
    state.counters["outline"] = dlg.m_pHands[0]->m_Outline.GetSize();
}

void DxflibRead(benchmark::State& state)
{
    Folder folder;
    // One list serves for the four reads of an iteration, and its size is consumed after each so
    // that no read can be dropped.
    CPolylineList shapes;
    for (auto _ : state)
        for (const char* name : kNames) {
            tessarin::ReadDxfPolylines(
                platform::JoinPath(tessarin::IndicatorFolder(), CString(name) + ".dxf"), shapes);
            benchmark::DoNotOptimize(shapes.GetSize());
        }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("FourShapes/Regenerate", RegenerateModule)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FourShapes/DxflibRead", DxflibRead)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    // Names the dxflib half of the pair as the reference for the ratio.
    return bench::RunWithRatios(argc, argv, {"DxflibRead"});
}
