// One frame of the companion's drawing pass over 100,000 elements (lines,
// arcs, circles and Beziers in turn) in 2,000 groups, drawn off-screen: once
// with every Bezier's outline cache emptied before the frame (as after a
// load or a resize) and once with the caches the last frame left. The
// ratio of the two is what the cache saves. A third case paints the same
// drawing as the document's through the editing view: its projection, the
// drawing, the progress dial, the overlay's messages and read-out and the
// orientation inset.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "bench/CompanionScene.h"
#include "bench/RatioReport.h"

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/view/PlumoView.h"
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

// The view on the benchmark's context: no window, no timers.
class ContextHost : public zarn::ViewHost {
public:
    bool MakeCurrent() override { return TheScene().ctx.MakeCurrent(); }
    void ClientSize(int& w, int& h) const override { w = h = kSide; }
    void Invalidate(bool) override {}
    void StartTimer(int, int) override {}
    unsigned long TickCount() const override { return 0; }
    void PostAfterPaint(std::function<void()>) override {}
};

void BM_RenderThroughTheView(benchmark::State& state)
{
    TheScene();
    bench::ScopedWorkFolder folder("zarn-render-bench");
    ContextHost host;
    {
        CPlumoDoc doc;
        bench::FillMixedDrawing(doc.m_Drawing, kElements, kGroups);
        GLBounds box;
        box.min = GLPoint(0.0, 0.0, 0.0, 0.0);
        box.max = GLPoint(2000.0, 2000.0, 0.0, 0.0);
        doc.m_Drawing.SetProjectBox(box);
        CPlumoView view(&host);
        view.progressFraction = 0.5;
        view.arcballActive = true;
        for (int i = 0; i < 11; ++i) view.ShowStatusMessage("Drawing ready.");
        view.OnDraw();
        for (auto _ : state) view.OnDraw();
        doc.m_Drawing.DeleteAll();
        g_bBulkEdit = 0;
    }
    // The view took its entries of the seam with it; the drawing passes want the pixel size.
    GetPlumoServices().UnitsPerPixel = [] { return kPixel; };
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
    benchmark::RegisterBenchmark("Render/ThroughTheView", BM_RenderThroughTheView)
        ->Unit(benchmark::kMillisecond);
    return bench::RunWithRatios(argc, argv, {"WarmCaches"});
}
