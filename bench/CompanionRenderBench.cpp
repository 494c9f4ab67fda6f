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
        g_bBulkEdit = 1;
        const int perGroup = kElements / kGroups;
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new VCadGroup;
            const double x0 = (g % 50) * 40.0, y0 = (g / 50) * 50.0;
            for (int i = 0; i < perGroup; i += 5) {
                auto* c = new VCadContour;
                const double y = y0 + i;
                auto* line = new VCadObject;
                line->SetLine(GLPoint(x0, y), GLPoint(x0 + 10, y));
                auto* arc = new VCadObject;
                arc->SetArc(GLPoint(x0 + 10, y), GLPoint(x0 + 12, y), GLPoint(x0 + 14, y),
                            3.141592653589793, true);
                auto* bezier = new VCadObject;
                bezier->SetBezier({GLPoint(x0 + 14, y), GLPoint(x0 + 16, y + 3),
                                   GLPoint(x0 + 18, y - 3), GLPoint(x0 + 20, y),
                                   GLPoint(x0 + 22, y + 3), GLPoint(x0 + 24, y - 3),
                                   GLPoint(x0 + 26, y)});
                auto* back = new VCadObject;
                back->SetLine(GLPoint(x0 + 26, y), GLPoint(x0 + 30, y + 2));
                for (VCadObject* e : {line, arc, bezier, back}) c->AppendObject(e);
                auto* circle = new VCadObject;
                circle->SetCircle(GLPoint(x0 + 35, y), 1.5);
                auto* ring = new VCadContour;
                ring->AppendObject(circle);
                for (VCadContour* k : {c, ring}) {
                    drawing.AddContour(k, true);
                    k->groups.push_back(group);
                    group->contours.push_back(k);
                }
                beziers.push_back(bezier);
            }
            drawing.m_Groups.push_back(group);
        }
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
