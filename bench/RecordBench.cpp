/*
 * Measures how fast object records are written to and read from an archive held in memory, with no
 * disk involved. Both benchmarks build the same set of objects and serialise it once before
 * timing, which gives the byte count for their throughput. The write case then repeats that
 * serialisation into a buffer of full size, and the read case parses the saved bytes back into new
 * objects. The records are stored back to back without a count, so the reader relies on the same
 * object constant as the writer.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "main/mechanism/3DObject.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

namespace {

// A project-sized set: 100 objects with 5,000 outline points each.
constexpr int kObjects = 100;
constexpr int kPoints = 5000;

std::vector<std::unique_ptr<C3DObject>> MakeProject()
{
    std::vector<std::unique_ptr<C3DObject>> objs;
    for (int i = 0; i < kObjects; ++i) {
        auto o = std::make_unique<C3DObject>();
        o->m_Name.Format("Spur-%d", i);
        o->m_Type = 0;
        o->m_Outline.SetSize(kPoints);
        for (int k = 0; k < kPoints; ++k) {
            // Even steps round a circle of radius 20: k = 1250 of 5000 is a quarter turn, near (0,
            // 20).
            double a = k * 6.2831853076 / kPoints;
            o->m_Outline[k] = GLPoint(std::cos(a) * 20.0, std::sin(a) * 20.0, 0.0, 0.0);
        }
        o->m_Slaves.Add("Pinion", 0, i + 1);
        objs.push_back(std::move(o));
    }
    return objs;
}

// capacity: bytes the memory file starts with, so that a run measures the
// records and not the growth of the in-memory file.
std::vector<BYTE> WriteProject(std::vector<std::unique_ptr<C3DObject>>& objs, size_t capacity = 0)
{
    CMemFile file{std::vector<BYTE>(capacity)};
    {
        // The inner scope ends the archive's life before Detach, so its buffered bytes are in the
        // file when the vector is taken out.
        CArchive ar(&file, CArchive::store);
        for (auto& o : objs) o->WriteRecord(ar);
    }
    return file.Detach();
}

void BM_WriteRecords(benchmark::State& state)
{
    auto objs = MakeProject();
    // This first write finds the total size, which the timed writes pass in as their starting
    // capacity.
    const size_t bytes = WriteProject(objs).size();
    for (auto _ : state) {
        std::vector<BYTE> out = WriteProject(objs, bytes);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);

void BM_ReadRecords(benchmark::State& state)
{
    auto objs = MakeProject();
    const std::vector<BYTE> bytes = WriteProject(objs);
    for (auto _ : state) {
        // The memory file gets its own copy of the bytes on each pass, leaving the original intact
        // for the next; that copy is part of the measured time.
        CMemFile file{std::vector<BYTE>(bytes)};
        CArchive ar(&file, CArchive::load);
        for (int i = 0; i < kObjects; ++i) {
            // ReadRecord hands back a raw pointer that the unique_ptr takes over, so each object
            // is freed before the next is read. Null means that the record could not be read.
            std::unique_ptr<C3DObject> o(C3DObject::ReadRecord(ar, 2001));
            if (!o) state.SkipWithError("record did not read back");
            benchmark::DoNotOptimize(o.get());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

}  // namespace
