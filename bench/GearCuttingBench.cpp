// Gear cutting on the rotary axis: the tooth-space passes of a 200-tooth
// helical gear (root clearing, flank shaving and root walls) beside Clipper's
// offset of the gear outline by the cutter's radius, and the walk of that path
// written as its .tap program beside writing the same bytes alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/GearFixture.h"
#include "bench/OutlineOffset.h"
#include "bench/RatioReport.h"
#include "main/gcodemod/GearCutWalk.h"
#include "main/gcodemod/ToothPathGen.h"
#include "platform/core/File.h"

namespace {

// The generator keeps a bare pointer to the gear, so the gear has to live as long as gen does.
// Declaring gen last sees to that, since members are destroyed in reverse order.
struct Helical200 {
    Helical200() : gear(bench::Gear(200, 1.0)), partner(bench::Gear(20, 1.0))
    {
        namespace f = tessarin::gearfields;
        // Kind and helix are set before the gear is regenerated, so the profile is built with them
        // in place.
        f::GearKind(gear.get()) = 1;
        f::HelixAngle(gear.get()) = 0.2;
        CGearPair pair;
        bench::Regenerate(pair, gear.get(), partner.get(), false);
        gen.m_pObject = gear.get();
        gen.m_bRooting = gen.m_bToothing = gen.m_bRootWalls = true;
        gen.m_ToolDiameter = 0.5;
        gen.m_DepthPerPass = 0.5;
        gen.m_ClearFraction = 0.1;
        gen.m_StepOver = 0.25;
        gen.m_BlankThickness = 10;
        gen.m_SafeZ = 5;
    }
    std::unique_ptr<C3DObject> gear, partner;
    CToothPathGen gen;
};

tessarin::GearCutJob Job(const C3DObject& gear)
{
    tessarin::GearCutJob job;
    job.fourth = true;
    // Read from the gear passed in, which Helical200 has already regenerated; bench::Gear alone
    // doesn't fill this field.
    job.blankRadius = gear.m_TipRadius;
    job.feed = 300;
    return job;
}

std::string OutputPath()
{
    return (std::filesystem::temp_directory_path() / "tessarin-gear-cutting-bench.tap").string();
}

void BM_GenerateHelical200(benchmark::State& state)
{
    Helical200 h;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.gen.Generate());
        benchmark::DoNotOptimize(h.gen.m_Path.GetData());
    }
    // Counted after the loop, so it is the length of the last path generated.
    state.counters["moves"] = h.gen.m_Path.GetSize();
}

void BM_ClipperOffset(benchmark::State& state)
{
    Helical200 h;
    const double scale = 16384.0;
    // The outline is converted once, outside the loop, so only the offset is timed. Clipper works
    // in integers: at this scale the cutter's radius of 0.5 * 0.5 = 0.25 becomes 4096 units.
    const ClipperLib::Path outline = bench::ClipperOutline(*h.gear, scale);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            bench::OffsetOutline(outline, 0.5 * h.gen.m_ToolDiameter, scale).data());
}

void BM_WalkAndWriteProgram(benchmark::State& state)
{
    Helical200 h;
    // The path is generated once beforehand; the loop times the walk, the program text and the
    // write together.
    h.gen.Generate();
    const tessarin::GearCutJob job = Job(*h.gear);
    for (auto _ : state) {
        // A new walk for each iteration, so nothing recorded by the one before can end up in the
        // program.
        tessarin::GearCutWalk walk;
        walk.Walk4th(h.gen.m_Path, job);
        benchmark::DoNotOptimize(tessarin::WriteGearCutFile(
            OutputPath().c_str(), tessarin::GearCutProgram(*h.gear, job, walk)));
    }
}

// The floor for the program: its bytes written atomically once they exist.
void BM_WriteSameBytes(benchmark::State& state)
{
    // The program is made once in an inner scope, which frees the gear and its path before timing
    // starts and leaves just the bytes.
    std::string bytes;
    {
        Helical200 h;
        h.gen.Generate();
        const tessarin::GearCutJob job = Job(*h.gear);
        tessarin::GearCutWalk walk;
        walk.Walk4th(h.gen.m_Path, job);
        tessarin::WriteGearCutFile(OutputPath().c_str(),
                                   tessarin::GearCutProgram(*h.gear, job, walk));
        platform::ReadWholeFile(OutputPath().c_str(), bytes);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::WriteWholeFileAtomic(OutputPath().c_str(), bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
// The initializer runs before main and is there for its side effect: the benchmarks must be
// registered by the time RunWithRatios starts them.
const bool registered = [] {
    benchmark::RegisterBenchmark("ToothPasses/Generate", BM_GenerateHelical200)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ToothPasses/ClipperOffset", BM_ClipperOffset)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Program/WalkAndWrite", BM_WalkAndWriteProgram)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Program/WriteSameBytes", BM_WriteSameBytes)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"ClipperOffset", "WriteSameBytes"});
}
