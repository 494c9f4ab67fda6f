// Tooth cutting rolls a rack cutter along the pitch curve with one polygon
// operation per placement: the resolution sets how many placements a space
// takes. Regeneration of the non-circular module runs on every change.
#include <benchmark/benchmark.h>

#include <memory>

#include "main/gears/NonCirc.h"
#include "main/gears/NonCircEngine.h"
#include "main/gears/NonCircFields.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/SettingsStore.h"

namespace {

namespace gf = tessarin::gearfields;
namespace nc = tessarin::noncirc;

// The wheel is handed to the caller with its gear fields filled in only; it has no outline until
// an engine has been set up on it and has cut it.
std::unique_ptr<C3DObject> EllipticalWheel()
{
    auto o = std::make_unique<C3DObject>();
    gf::Teeth(o.get()) = 20;
    gf::Module(o.get()) = 3;
    gf::PressureAngle(o.get()) = 20;
    gf::HeightFactor(o.get()) = 1;
    gf::ToothWidthFactor(o.get()) = 0.5;
    nc::WheelOrder(o.get()) = 1;
    nc::PinionOrder(o.get()) = 1;
    nc::Order(o.get()) = 1;
    nc::Eccentricity(o.get()) = 0.3;
    nc::LobeAsymmetry(o.get()) = 1;
    return o;
}

void CutTeeth(benchmark::State& state, double minStep)
{
    g_bMetric = 1;
    CNonCircEngine engine;
    auto wheel = EllipticalWheel();
    engine.SetupElliptical(wheel.get());
    // Set after SetupElliptical, so the cuts run with this case's step whatever the setup leaves
    // in the field.
    engine.m_MinCutStep = minStep;
    // Engine and wheel are set up once and cut again in every pass, so the setup stays out of the
    // timing and the counters below describe the last cut.
    for (auto _ : state) {
        engine.CutTeeth(wheel.get(), 0.0);
        benchmark::DoNotOptimize(wheel->m_Outline.GetSize());
    }
    state.counters["points"] = wheel->m_Outline.GetSize();
    // Two station angles make one space, so 40 angles report 20 spaces.
    state.counters["spaces"] = engine.m_StationAngles.GetSize() / 2;
}

void Regenerate(benchmark::State& state)
{
    g_bMetric = 1;
    // The key is switched before the dialog exists and loads its settings, so the run works under
    // a key of its own, which DeleteKey removes at the end.
    platform::SettingsStore::SetCurrentKey("Tessarin-Mentri-Bench");
    CNonCirc dlg;
    dlg.Create("", nullptr, TRUE, tessarin::NonCircTemplate(), WS_CHILD, 1);
    dlg.LoadSettings();
    for (auto _ : state) {
        dlg.Regenerate();
        benchmark::DoNotOptimize(dlg.m_pWheel->m_Outline.GetSize());
    }
    platform::SettingsStore::Current().DeleteKey();
}

BENCHMARK_CAPTURE(CutTeeth, Norm, 0.2)->Unit(benchmark::kMillisecond);
// A quarter of Norm's step, on the same wheel.
BENCHMARK_CAPTURE(CutTeeth, Ultra, 0.05)->Unit(benchmark::kMillisecond);
BENCHMARK(Regenerate)->Unit(benchmark::kMillisecond);

}  // namespace
