// The functional module evaluates the wheel's pitch curve for every preview
// vertex and decoration point, cuts teeth with one polygon operation per
// cutter placement, and regenerates on every change of its knots.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "main/gears/Functional.h"
#include "main/gears/FunctionalFields.h"
#include "main/gears/FunctionalToothing.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/SettingsStore.h"

namespace {

namespace gf = tessarin::gearfields;
namespace fn = tessarin::functional;

// A hundred samples cover one turn with a three-lobed radius between 24 and 30: sample 25, at a
// quarter turn, has 27 + 3 * sin(270 degrees) = 24.
void RadiusAt(benchmark::State& state)
{
    CPitchCurve curve;
    for (int i = 0; i < 100; ++i) {
        PitchSample s;
        s.angle = i * 6.2831853076 / 100.0;
        s.value = 27.0 + 3.0 * std::sin(3.0 * s.angle);
        curve.m_Samples.Add(s);
    }
    curve.Rebuild();
    double t = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.RadiusAt(t, true));
        // Stepping the angle makes successive lookups ask for different places on the curve, about
        // 630 of them before it starts again at 0.
        t += 0.01;
        if (t > 6.28) t = 0.0;
    }
}

void ToothObject(benchmark::State& state)
{
    g_bMetric = 1;
    CFunctionalToothing tooth;
    auto wheel = std::make_unique<C3DObject>();
    // Two equal samples half a turn apart make the pitch curve a circle, and its radius agrees
    // with the wheel set below: 18 teeth * module 3 / 2 = 27.
    wheel->m_PitchCurve.m_Samples.SetSize(2);
    wheel->m_PitchCurve.m_Samples[0] = {0.0, 27.0};
    wheel->m_PitchCurve.m_Samples[1] = {3.1415926538, 27.0};
    wheel->m_PitchCurve.Rebuild();
    for (auto _ : state) {
        // Written again in each iteration, so that a pass starts from these values whatever the
        // call before it left in the wheel.
        gf::Teeth(wheel.get()) = 18;
        gf::Module(wheel.get()) = 3.0;
        gf::PressureAngle(wheel.get()) = 20.0;
        gf::HeightFactor(wheel.get()) = 1.0;
        gf::ToothWidthFactor(wheel.get()) = 0.52;
        fn::Order(wheel.get()) = 1.0;
        tooth.ToothObject(wheel.get(), 0.0);
        benchmark::DoNotOptimize(wheel->m_Outline.GetSize());
    }
    state.counters["points"] = wheel->m_Outline.GetSize();
}

void Regenerate(benchmark::State& state)
{
    g_bMetric = 1;
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri-Bench");
    CFunctional dlg;
    dlg.Create("", nullptr, TRUE, tessarin::FunctionalTemplate(), WS_CHILD, 1);
    dlg.LoadSettings();
    for (auto _ : state) {
        // Set before each call, so that no iteration relies on the flag having outlived the one
        // before.
        dlg.m_bForce = true;
        dlg.Regenerate();
        benchmark::DoNotOptimize(dlg.m_pPinion->m_Outline.GetSize());
    }
    platform::SettingsStore::Current().DeleteKey();
}

BENCHMARK(RadiusAt);
BENCHMARK(ToothObject)->Unit(benchmark::kMillisecond);
BENCHMARK(Regenerate)->Unit(benchmark::kMillisecond);

}  // namespace
