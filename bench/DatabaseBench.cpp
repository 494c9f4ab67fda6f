#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kTrain = 200;

// A train of 200 gears, each meshing with the next; every tenth carries a
// second gear on its shaft. Each gear is a disc of 64 indexed triangles.
void BuildTrain(C3DDatabase& db)
{
    platform::MechSettings() = platform::MechanismSettings{};
    C3DObject* prev = nullptr;
    for (int i = 0; i < kTrain; ++i) {
        auto* o = new C3DObject;
        o->m_Name = "Gear";
        o->m_Type = i % 10 == 9 ? 1 : 0;
        o->m_Teeth = 20 + i % 7;
        o->m_PitchRadius = 5;
        o->m_Position = GLPoint((i % 20) * 10.0 - 95.0, (i / 20) * 10.0 - 45.0, 0, 0);
        o->m_Vertices.Add(GLPoint(0, 0, 0, 0));
        for (int k = 0; k < 64; ++k) {
            const double a = k * 6.2831853076 / 64;
            o->m_Vertices.Add(GLPoint(5 * std::cos(a), 5 * std::sin(a), 0, 0));
            for (int v : {0, 1 + k, 1 + (k + 1) % 64}) o->m_Indices.Add(v);
        }
        db.AddObject(o);
        if (prev) prev->m_Slaves.Add(o->m_Name, i % 10 == 9 ? 1 : 0, -1);
        prev = o;
    }
    db.m_pSelected = db.m_Objects[0];
}

void BM_SimulationStepOf200Train(benchmark::State& state)
{
    C3DDatabase db;
    BuildTrain(db);
    for (auto _ : state) {
        db.RotateSelected(0.025);
        benchmark::DoNotOptimize(db.m_Objects[kTrain - 1]->m_Angle);
    }
}
BENCHMARK(BM_SimulationStepOf200Train);

void BM_DrawOf200Train(benchmark::State& state)
{
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx(640, 480);
    if (!ctx.Ok()) {
        state.SkipWithError(ctx.Error());
        return;
    }
    C3DDatabase db;
    BuildTrain(db);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-100, 100, -75, 75, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    db.DrawObjects();  // builds the display lists once
    glFinish();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        db.DrawObjects();
        glFinish();
    }
}
BENCHMARK(BM_DrawOf200Train)->Unit(benchmark::kMillisecond);

}  // namespace
