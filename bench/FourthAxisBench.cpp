// The rotary bench's work on a 200-tooth helical gear: root clearing, root
// walls and tangential shaving with their job path, the shaped cutter's job,
// the job path alone, and 10,000 simulation frames along the result.
// Beside the operations Clipper offsets the whole gear outline by the cutter's
// radius, the cutter-centre path a 2D CAM library gives for the same gear;
// beside the job path and the simulation, floors over plain arrays: the moves
// copied per tooth with their A offset, and a walk of the same step length
// along the straight moves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/OutlineOffset.h"
#include "bench/RatioReport.h"
#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/CncToolState.h"
#include "main/cam/ToolLibrary.h"
#include "main/cam/WorkBench4.h"
#include "main/gears/tests/GearPairTestFixture.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"

namespace {

constexpr int kTeeth = 200;
constexpr int kFrames = 10000;
constexpr double kTwoPi = 6.2831853076;

tessarin::CncToolState g_state;

// A 200-tooth helical wheel of module 1, 20 degrees, in millimetres, with a
// 1 mm mill as the current tool.
struct Setup {
    std::unique_ptr<C3DObject> gear;
    CWorkBench4 bench;

    Setup()
    {
        g_bMetric = 1;
        CTool t;
        t.m_Name = "Mill 1";
        t.m_ToolNumber = 1;
        t.m_Diameter = 1.0;
        t.m_FeedRate = 300;
        t.m_PlungeRate = 100;
        t.m_SpindleSpeed = 9000;
        g_ToolTable.RemoveAll();
        g_ToolTable.Add(t);
        g_state.m_CurrentTool = t;
        g_state.m_Feed = 300;
        g_state.m_Plunge = 100;
        g_state.m_Spindle = 9000;
        g_state.m_DepthPerPass = 0.5;
        g_state.m_StepOver = 0.3;
        GetCamServices().ToolState = [] { return &g_state; };

        gearpairtest::GearSpec w, p;
        w.teeth = kTeeth;
        w.module = 1.0;
        w.kind = 1;
        w.helix = gearpairtest::Rad(20);
        p.teeth = 20;
        p.module = 1.0;
        p.kind = 1;
        p.helix = w.helix;
        gearpairtest::Pair pair(w, p);
        pair.Generate(true);
        gear = std::move(pair.wheel);
        gear->m_Name = "Wheel";
        bench.SendObject(*gear);
    }
    void ToothOperations()
    {
        bench.ClearToothPasses();
        bench.MakeRootingPaths();
        bench.MakeRootWallPaths();
        bench.MakeTangentialPaths();
    }
};

void OperationsBench(benchmark::State& state)
{
    Setup s;
    for (auto _ : state) {
        s.ToothOperations();
        benchmark::DoNotOptimize(s.bench.m_JobPath.GetSize());
    }
    state.counters["moves"] = s.bench.m_JobPath.GetSize();
}

void ShapedBench(benchmark::State& state)
{
    Setup s;
    for (auto _ : state) {
        s.bench.ClearShapedPasses();
        s.bench.MakeShapedToolPaths();
        benchmark::DoNotOptimize(s.bench.m_JobPath.GetSize());
    }
    state.counters["moves"] = s.bench.m_JobPath.GetSize();
}

// The whole outline offset outwards by the cutter's radius.
void ClipperOffset(benchmark::State& state)
{
    Setup s;
    const double scale = 16384.0;
    const ClipperLib::Path outline = bench::ClipperOutline(*s.gear, scale);
    for (auto _ : state) benchmark::DoNotOptimize(bench::OffsetOutline(outline, 0.5, scale).data());
}

void JobPathBench(benchmark::State& state)
{
    Setup s;
    s.ToothOperations();
    for (auto _ : state) {
        s.bench.BuildJobPath();
        benchmark::DoNotOptimize(s.bench.m_JobPath.GetSize());
    }
}

// The floor: the operations' moves copied once per tooth, turned by its A.
void JobPathPlainArray(benchmark::State& state)
{
    Setup s;
    s.ToothOperations();
    std::vector<std::vector<CToothPassMove>> ops;
    for (int op : {CWorkBench4::kRooting, CWorkBench4::kRootWalls, CWorkBench4::kTangential}) {
        const CArray<CToothPassMove>& moves = s.bench.m_OpPaths[op];
        ops.emplace_back(moves.GetData(), moves.GetData() + moves.GetSize());
    }
    std::vector<CToothPassMove> job;
    for (auto _ : state) {
        job.clear();
        for (const auto& moves : ops)
            for (int k = 0; k < kTeeth; ++k) {
                const double offset = k * kTwoPi / kTeeth;
                for (CToothPassMove m : moves) {
                    m.m_Position.w += offset;
                    job.push_back(m);
                }
            }
        benchmark::DoNotOptimize(job.data());
    }
}

void SimulationBench(benchmark::State& state)
{
    Setup s;
    s.ToothOperations();
    s.bench.ToggleSimulation(false);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) s.bench.StepSimulation();
        benchmark::DoNotOptimize(s.bench.m_SimPosition);
    }
}

// The floor: the same step length along the moves' straight lines.
void SimulationPlainWalk(benchmark::State& state)
{
    Setup s;
    s.ToothOperations();
    const CArray<CToothPassMove>& path = s.bench.m_JobPath;
    std::vector<GLPoint> points;
    for (int i = 0; i < path.GetSize(); ++i) points.push_back(path[i].m_Position);
    const double step = s.bench.m_SimSpeed * 2.0 / 100.0;
    GLPoint at(0, 0, 0, 0);
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            double e = step;
            for (size_t visited = 0; visited < points.size() && e > 0; ++visited) {
                const GLPoint d = points[next] - at;
                const double L = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                if (L < e) {
                    at = points[next];
                    next = (next + 1) % points.size();
                    e -= L;
                    continue;
                }
                const double f = e / L;
                at = GLPoint(at.x + f * d.x, at.y + f * d.y, at.z + f * d.z, at.w + f * d.w);
                break;
            }
        }
        benchmark::DoNotOptimize(at);
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("ToothOperations/Bench", OperationsBench)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ToothOperations/ClipperOffset", ClipperOffset)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShapedCutter/Bench", ShapedBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShapedCutter/ClipperOffset", ClipperOffset)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("JobPath/Bench", JobPathBench)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("JobPath/PlainArray", JobPathPlainArray)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Simulation10000/Bench", SimulationBench)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Simulation10000/PlainWalk", SimulationPlainWalk)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"ClipperOffset", "PlainArray", "PlainWalk"});
}
