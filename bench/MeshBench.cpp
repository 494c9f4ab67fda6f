// A designer regenerates the gear body on every keystroke: extruding and twisting a
// 100-tooth outline of about 5,000 points is on the user's path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "main/view/MeshObjectFields.h"
#include "main/view/MeshServices.h"

namespace {

using namespace tessarin::meshfields;

// 100 teeth of 50 points each: root arc, rising flank, tip arc, falling flank.
std::unique_ptr<C3DObject> GearObject(int kind)
{
    auto obj = std::make_unique<C3DObject>();
    obj->m_Name = "Gear";
    const int teeth = 100;
    const int per = 50;
    const double root = 48.0;
    const double tip = 52.0;
    const double pitch = 6.283185307179586 / teeth;
    for (int k = 0; k < teeth; ++k) {
        for (int j = 0; j < per; ++j) {
            // u is the place within one tooth, from 0 to 0.98. Points 0 to 9 lie on the root, 10
            // to 22 rise, 23 to 37 lie on the tip and 38 to 49 fall; point 15, at u = 0.3, gets 48
            // + 4 * 0.1 / 0.25 = 49.6.
            const double u = static_cast<double>(j) / per;
            double r = root;
            if (u >= 0.2 && u < 0.45) r = root + (tip - root) * (u - 0.2) / 0.25;
            if (u >= 0.45 && u < 0.75) r = tip;
            if (u >= 0.75) r = tip - (tip - root) * (u - 0.75) / 0.25;
            const double a = -(k + u) * pitch;  // clockwise, as the designers make it
            obj->m_Outline.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0, 0));
        }
    }
    for (int i = 0; i < 64; ++i) {
        // The angle grows here, so this inner circle runs counterclockwise, against the outer
        // outline.
        const double a = 6.283185307179586 * i / 64;
        obj->m_Outline2.Add(GLPoint(5 * std::cos(a), 5 * std::sin(a), 0, 0));
    }
    Thickness(obj.get()) = 10.0;
    // Midway between the root radius of 48 and the tip radius of 52.
    PitchRadius(obj.get()) = 50.0;
    GearKind(obj.get()) = kind;
    HelixAngle(obj.get()) = 0.3;
    MetricFlag(obj.get()) = 1;
    CollarRadiusPct(obj.get()) = 0.0;
    return obj;
}

void BM_BuildExtrusion(benchmark::State& state)
{
    auto obj = GearObject(0);
    CMeshBuilder builder;
    for (auto _ : state) {
        builder.BuildExtrusion(obj.get(), true);
        benchmark::DoNotOptimize(obj->m_Indices.GetSize());
    }
    // Three indices make one triangle.
    state.counters["triangles"] = obj->m_Indices.GetSize() / 3.0;
    tessarin::TakeMeshLog();
}
BENCHMARK(BM_BuildExtrusion)->Unit(benchmark::kMillisecond);

void BM_BuildTwistedExtrusion(benchmark::State& state)
{
    auto obj = GearObject(static_cast<int>(state.range(0)));
    CMeshBuilder builder;
    for (auto _ : state) {
        builder.BuildTwistedExtrusion(obj.get());
        benchmark::DoNotOptimize(obj->m_Indices.GetSize());
        // Taken in each iteration, so that messages from one build don't pile up over a long run.
        tessarin::TakeMeshLog();
    }
    state.counters["triangles"] = obj->m_Indices.GetSize() / 3.0;
}
// The arguments are gear kinds, passed to GearObject; the outline is the same for both.
BENCHMARK(BM_BuildTwistedExtrusion)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_BuildTwistedPreview(benchmark::State& state)
{
    // The same object as for argument 1 of the twisted extrusion above, so the two times can be
    // compared directly.
    auto obj = GearObject(1);
    CMeshBuilder builder;
    for (auto _ : state) {
        builder.BuildTwistedExtrusionNoCaps(obj.get());
        benchmark::DoNotOptimize(obj->m_Indices.GetSize());
        tessarin::TakeMeshLog();
    }
}
BENCHMARK(BM_BuildTwistedPreview)->Unit(benchmark::kMillisecond);

}  // namespace
