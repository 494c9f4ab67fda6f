// The circular gear designer regenerates on every change the user makes: the
// pair's outlines, their decoration and their extrusions must fit in a frame.
// Beside it the resampling of a whole gear outline, the walk that edits the
// outline in place against the one-pass walk the generator uses.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "bench/GearFixture.h"
#include "bench/RatioReport.h"
#include "main/gears/Decorate.h"
#include "main/gears/DecorateServices.h"
#include "main/gears/GearPair.h"
#include "main/gears/GearPairFields.h"
#include "main/gears/tests/PlainResample.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/MeshBuilder.h"
#include "main/view/MeshServices.h"
#include "platform/core/Process.h"

namespace {

namespace f = tessarin::gearfields;

using bench::Gear;
using bench::Regenerate;

struct Designer {
    CGearPair gen;
    CDecorate deco;
    CMeshBuilder mesh;
    std::unique_ptr<C3DObject> wheel = Gear(100, 2);
    std::unique_ptr<C3DObject> pinion = Gear(20, 2);

    void Keystroke()
    {
        Regenerate(gen, wheel.get(), pinion.get(), false);
        Regenerate(gen, pinion.get(), wheel.get(), true);
        tessarin::DecorationSettings s;
        tessarin::SetObjectDecoration(*wheel, s);
        deco.DecorateObject(wheel.get());
        tessarin::SetObjectDecoration(*pinion, s);
        deco.DecorateObject(pinion.get());
        mesh.BuildExtrusionPair(wheel.get(), pinion.get(), true);
        tessarin::TakeMeshLog();
    }
};

constexpr double kFrame = 1.0 / 60.0;
constexpr double kGoal = 0.002;

// The clock's time per keystroke since `start`: the pinion's cap is triangulated on a
// second thread, whose time the CPU column leaves out.
double SecondsPerKeystroke(const benchmark::State& state,
                           std::chrono::steady_clock::time_point start)
{
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return state.iterations() > 0 ? took.count() / static_cast<double>(state.iterations()) : 0.0;
}

void Keystroke(benchmark::State& state)
{
    g_bMetric = 1;
    Designer d;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        d.Keystroke();
        benchmark::DoNotOptimize(d.wheel->m_Indices.GetSize());
    }
    const double seconds = SecondsPerKeystroke(state, start);
    // Frames at 60 Hz that one keystroke takes.
    state.counters["frames"] = seconds / kFrame;
    // The keystroke's time as a multiple of the 2 ms it must stay under.
    state.counters["of_2ms_goal"] = seconds / kGoal;
    state.counters["wheel_triangles"] = d.wheel->m_Indices.GetSize() / 3.0;
}

// A keystroke that reshapes both teeth (a new pressure angle each time):
// nothing of an earlier regeneration can be kept.
void KeystrokeReshaping(benchmark::State& state)
{
    g_bMetric = 1;
    Designer d;
    int typed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const double angle = 20.0 + 0.001 * (++typed % 1000);
        f::PressureAngle(d.wheel.get()) = angle;
        f::PressureAngle(d.pinion.get()) = angle;
        d.Keystroke();
        benchmark::DoNotOptimize(d.wheel->m_Indices.GetSize());
    }
    state.counters["of_2ms_goal"] = SecondsPerKeystroke(state, start) / kGoal;
}

void LargeOutline(benchmark::State& state, int teeth)
{
    g_bMetric = 1;
    CGearPair gen;
    auto gear = Gear(teeth, 0.5);
    auto partner = Gear(20, 0.5);
    for (auto _ : state) {
        Regenerate(gen, gear.get(), partner.get(), false);
        benchmark::DoNotOptimize(gear->m_Outline.GetSize());
    }
    state.counters["points"] = gear->m_Outline.GetSize();
}

void LargeOutlineAndExtrusion(benchmark::State& state, int teeth)
{
    g_bMetric = 1;
    CGearPair gen;
    CMeshBuilder mesh;
    auto gear = Gear(teeth, 0.5);
    auto partner = Gear(20, 0.5);
    for (auto _ : state) {
        Regenerate(gen, gear.get(), partner.get(), false);
        mesh.BuildExtrusion(gear.get(), true);
        benchmark::DoNotOptimize(gear->m_Indices.GetSize());
        tessarin::TakeMeshLog();
    }
    state.counters["triangles"] = gear->m_Indices.GetSize() / 3.0;
}

// The outline the generator hands to the resampling: one tooth turned round.
CArray<GLPoint> Unresampled(int teeth)
{
    g_bMetric = 1;
    CGearPair gen;
    auto gear = Gear(teeth, 0.5);
    auto partner = Gear(20, 0.5);
    gen.GenerateGear(gear.get(), partner.get());
    gen.BuildToothProfile();
    const CArray<GLPoint>& tooth = tessarin::gearfields::Outline(gear.get());
    CArray<GLPoint> out;
    for (int t = 0; t < teeth; ++t) {
        const double a = t * 6.2831853076 / teeth;
        for (int i = 0; i < tooth.GetSize(); ++i) {
            const GLPoint& p = tooth[i];
            out.Add(GLPoint(p.x * std::cos(a) - p.y * std::sin(a),
                            p.x * std::sin(a) + p.y * std::cos(a), 0, 0));
        }
    }
    return out;
}

void ResampleOnePass(benchmark::State& state, int teeth)
{
    const CArray<GLPoint> input = Unresampled(teeth);
    CPointArrayPair pair;
    for (auto _ : state) {
        CArray<GLPoint> p = input;
        pair.ResampleClosedPolyline(p, teeth * 50.0);
        benchmark::DoNotOptimize(p.GetSize());
    }
}

void ResamplePlain(benchmark::State& state, int teeth)
{
    const CArray<GLPoint> input = Unresampled(teeth);
    for (auto _ : state) {
        CArray<GLPoint> p = input;
        plainresample::ResampleInPlace(p, teeth * 50.0);
        benchmark::DoNotOptimize(p.GetSize());
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Keystroke_20_100_pair/Designer", Keystroke)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("KeystrokeReshaping_20_100_pair/Designer", KeystrokeReshaping)
        ->Unit(benchmark::kMillisecond);
    for (int teeth : {100, 1000}) {
        const std::string n = std::to_string(teeth);
        benchmark::RegisterBenchmark(("Outline_" + n + "/Designer").c_str(), LargeOutline, teeth)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("OutlineAndExtrusion_" + n + "/Designer").c_str(),
                                     LargeOutlineAndExtrusion, teeth)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Resample_" + n + "/OnePass").c_str(), ResampleOnePass, teeth)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Resample_" + n + "/InPlace").c_str(), ResamplePlain, teeth)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    // The program keeps freed blocks for the next rebuild; so does its keystroke here.
    platform::KeepFreedMemory();
    return bench::RunWithRatios(argc, argv, {"InPlace"});
}
