// Saving and loading a large Tessarina project (300 parts, 1,200-point
// outlines, 20 loops each) beside writing and reading the same bytes with one
// buffered fwrite and fread: the floor for the same work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/RatioReport.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/ProjectFile.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

namespace {

// The process id keeps runs at the same time apart, while the name stays the same within one run,
// so main can delete the file that the benchmarks wrote.
std::string ScratchPath()
{
    return "/tmp/older-project-bench-" + std::to_string(getpid()) + ".tprj";
}

// Points lie 0.01 rad apart whatever n is: 1200 of them reach 11.99 rad, nearly two turns, and 60
// reach 0.59 rad, an open arc.
CArray<GLPoint> Ring(double r, int n)
{
    CArray<GLPoint> p;
    for (int i = 0; i < n; ++i) p.Add(GLPoint(r * std::cos(i * 0.01), r * std::sin(i * 0.01), 0.0));
    return p;
}

// The project lives in the global g_Mechanism. The library may call a benchmark several times
// while it settles the iteration count, so filling starts with a clear to keep the project at 300
// parts.
void FillProject()
{
    g_Mechanism.Clear();
    for (int i = 0; i < 300; ++i) {
        auto* part = new GearSolid;
        part->m_name = ("Involute-" + std::to_string(i + 1)).c_str();
        part->m_outline = Ring(40.0 + i, 1200);
        // The count has to match the number of loops filled on the next line.
        part->m_profile.m_decorationCount = 20;
        for (int k = 0; k < 20; ++k) part->m_loops[k] = Ring(5.0 + k, 60);
        g_Mechanism.m_parts.Add(part);
    }
}

// modeCreate empties the file on each pass, so every save writes the project from the start and
// the file does not grow.
void SaveOwn(benchmark::State& state)
{
    FillProject();
    const std::string path = ScratchPath();
    for (auto _ : state) {
        CFile file;
        file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store);
        tessarina::WriteProject(ar, "Bench", g_Mechanism);
        // The archive buffers its output, so it is closed while the file beneath it is still open.
        ar.Close();
        file.Close();
    }
}

// The file to read is written here, outside the timed loop, so the benchmark also works when a
// filter leaves the save cases out.
void LoadOwn(benchmark::State& state)
{
    FillProject();
    const std::string path = ScratchPath();
    {
        CFile file;
        file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store);
        tessarina::WriteProject(ar, "Bench", g_Mechanism);
        ar.Close();
    }
    // The source project is dropped before timing, since loading fills a separate LoadedProject
    // that is built and destroyed within each pass.
    g_Mechanism.Clear();
    for (auto _ : state) {
        CFile file;
        file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary);
        CArchive ar(&file, CArchive::load);
        tessarina::LoadedProject p;
        // SkipWithError does not leave the loop body; it marks the run as failed and the loop
        // stops at its next check. The ratio report passes over such runs.
        if (tessarina::ReadProject(ar, p, 1) != tessarina::ProjectRead::ok) state.SkipWithError("refused");
        benchmark::DoNotOptimize(p.parts.size());
    }
}

// The floors get their bytes from the same writer as the project's own save, so both sides move
// the same amount of data.
std::vector<char> ProjectBytes()
{
    FillProject();
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        tessarina::WriteProject(ar, "Bench", g_Mechanism);
        // Closing flushes the archive, which must happen before the memory file's bytes are copied
        // out below.
        ar.Close();
    }
    g_Mechanism.Clear();
    return std::vector<char>(mem.Bytes().begin(), mem.Bytes().end());
}

void SaveFloor(benchmark::State& state)
{
    const std::vector<char> bytes = ProjectBytes();
    const std::string path = ScratchPath();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void LoadFloor(benchmark::State& state)
{
    const std::vector<char> bytes = ProjectBytes();
    const std::string path = ScratchPath();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    // The buffer is sized once and reused, so the floor pays for opening, reading and closing but
    // not for allocation.
    std::vector<char> in(bytes.size());
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(in.data(), 1, in.size(), f));
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Save300Parts/Own", SaveOwn)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Save300Parts/Fwrite", SaveFloor)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Load300Parts/Own", LoadOwn)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Load300Parts/Fread", LoadFloor)->Unit(benchmark::kMillisecond);
    // Two references serve because each case holds just one of them: Save300Parts is measured
    // against Fwrite and Load300Parts against Fread.
    const int rc = bench::RunWithRatios(argc, argv, {"Fwrite", "Fread"});
    std::remove(ScratchPath().c_str());
    g_Mechanism.Clear();
    return rc;
}
