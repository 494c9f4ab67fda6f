// One frame of Tessarina's gear train: StepMechanism over chains of 50, 200
// and 1,000 meshing gears, and over 200 gears that all bear one name, beside
// a floor that applies the same angle updates to a flat array.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/RatioReport.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Simulation.h"

namespace {

// A chain in which every gear drives the next, the teeth alternating 20 and 40.
void FillChain(int count, bool sameName)
{
    g_Mechanism.Clear();
    for (int i = 0; i < count; ++i) {
        auto* part = new GearSolid;
        part->m_name = sameName ? "Wheel" : ("Gear-" + std::to_string(i)).c_str();
        part->m_masterName =
            i == 0 ? "None" : (sameName ? "Wheel" : ("Gear-" + std::to_string(i - 1)).c_str());
        part->m_onMasterShaft = 0;
        part->m_profile.m_teeth = i % 2 ? 40 : 20;
        g_Mechanism.m_parts.Add(part);
    }
    g_Mechanism.m_driverPart = 0;
}

void Own(benchmark::State& state, int n, bool sameName)
{
    FillChain(n, sameName);
    for (auto _ : state) {
        StepMechanism(g_Mechanism, 0.0105);
        benchmark::DoNotOptimize(g_Mechanism.m_parts[g_Mechanism.m_parts.GetSize() - 1]->m_angle);
    }
    g_Mechanism.Clear();
}

// The same updates on plain doubles: each follower's angle and speed from its
// predecessor's by the tooth ratio.
void Floor(benchmark::State& state, int n)
{
    std::vector<double> angle(n, 0.0), speed(n, 1.0), teeth(n);
    for (int i = 0; i < n; ++i) teeth[i] = i % 2 ? 40 : 20;
    for (auto _ : state) {
        angle[0] += 0.0105;
        for (int i = 1; i < n; ++i) {
            const double c = teeth[i - 1] / teeth[i];
            speed[i] = c * speed[i - 1];
            angle[i] = -c * angle[i - 1];
        }
        benchmark::DoNotOptimize(angle.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (int n : {50, 200, 1000}) {
        const std::string c = "Chain" + std::to_string(n);
        benchmark::RegisterBenchmark((c + "/Own").c_str(), Own, n, false);
        benchmark::RegisterBenchmark((c + "/Array").c_str(), Floor, n);
    }
    benchmark::RegisterBenchmark("SameName200/Own", Own, 200, true);
    benchmark::RegisterBenchmark("SameName200/Array", Floor, 200);
    return bench::RunWithRatios(argc, argv, {"Array"});
}
