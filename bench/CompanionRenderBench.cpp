// One frame of the companion's drawing pass over 100,000 elements (lines,
// arcs, circles and Beziers in turn) in 2,000 groups, drawn off-screen: once
// with every Bezier's outline cache emptied before the frame (as after a
// load or a resize) and once with the caches the last frame left. The
// ratio of the two is what the cache saves.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/CompanionScene.h"
#include "bench/RatioReport.h"

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kElements = 100000;
constexpr int kGroups = 2000;
constexpr int kSide = 1000;
constexpr double kPixel = 2000.0 / kSide;

struct Scene {
    platform::OffscreenContext ctx{kSide, kSide};
    CDrawing drawing;
    std::vector<VCadObject*> beziers;

    Scene()
    {
        unsetenv("DISPLAY");
        if (!ctx.Ok() || !ctx.MakeCurrent()) std::abort();
        GetPlumoServices().UnitsPerPixel = [] { return kPixel; };
        bench::FillMixedDrawing(drawing, kElements, kGroups, &beziers);
    }
    ~Scene()
    {
        drawing.DeleteAll();
        g_bBulkEdit = 0;
        GetPlumoServices() = PlumoServices{};
    }
    void Frame()
    {
        glViewport(0, 0, kSide, kSide);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 2000, 0, 2000, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        drawing.Render();
        glFinish();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_RenderColdBezierCaches(benchmark::State& state)
{
    Scene& s = TheScene();
    for (auto _ : state) {
        state.PauseTiming();
        for (VCadObject* e : s.beziers) e->flatSegments.clear();
        state.ResumeTiming();
        s.Frame();
    }
}

void BM_RenderWarmBezierCaches(benchmark::State& state)
{
    Scene& s = TheScene();
    s.Frame();
    for (auto _ : state) s.Frame();
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Render/ColdCaches", BM_RenderColdBezierCaches)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Render/WarmCaches", BM_RenderWarmBezierCaches)
        ->Unit(benchmark::kMillisecond);
    return bench::RunWithRatios(argc, argv, {"WarmCaches"});
}
