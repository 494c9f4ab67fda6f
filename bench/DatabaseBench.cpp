/*
 * Times a train of 200 gears in a C3DDatabase in two ways: one RotateSelected step, and one whole
 * DrawObjects frame in an offscreen GL context. Both build the same train before their loop, so
 * its construction is not timed. The drawing case creates its context first and stops with an
 * error if that fails.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "bench/GearTrain.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kTrain = 200;

// A train of 200 gears, each a disc of 64 indexed triangles.
void BuildTrain(C3DDatabase& db)
{
    bench::BuildGearTrain(db, kTrain, true);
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
        // Waits until GL has finished the frame; otherwise the loop could time little more than
        // handing over commands.
        glFinish();
    }
}
BENCHMARK(BM_DrawOf200Train)->Unit(benchmark::kMillisecond);

}  // namespace
