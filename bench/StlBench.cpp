// Reading and writing a 1,000,000-triangle binary STL file, beside the plain
// copy of the same bytes (read whole, written atomically) they should approach,
// and the read beside admesh's stl_open of the same file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/RatioReport.h"
#include "main/app/FileLoader.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/File.h"

#ifdef TESSARIN_HAVE_ADMESH
extern "C" {
#include <admesh/stl.h>
}
#endif

namespace {

constexpr int kTriangles = 1000000;

// A strip of triangles on a wavy surface, written once per run of the program.
const std::string& InputPath()
{
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "tessarin-stl-bench.stl").string();
        // Binary STL is an 80-byte header, a 4-byte triangle count and 50 bytes per triangle, here
        // 50,000,084 bytes. The zero fill already supplies the rest of the header and the two
        // attribute bytes that end each record.
        std::string bytes(84 + 50ull * kTriangles, '\0');
        std::memcpy(bytes.data(), "bench", 5);
        const std::uint32_t count = kTriangles;
        std::memcpy(bytes.data() + 80, &count, 4);
        for (int i = 0; i < kTriangles; ++i) {
            // Triangles lie on a 1000 by 1000 grid: number 2345 gets x = 345 and y = 2.
            const float x = static_cast<float>(i % 1000), y = static_cast<float>(i / 1000);
            const float z = std::sin(x * 0.01f) * std::cos(y * 0.01f);
            // Twelve floats fill 48 of the 50 bytes: the normal, then three corners. The corners
            // share one z, so the normal (0, 0, 1) fits the triangle exactly.
            const float rec[12] = {0, 0, 1, x, y, z, x + 1, y, z, x, y + 1, z};
            std::memcpy(bytes.data() + 84 + 50ull * i, rec, sizeof rec);
        }
        platform::WriteWholeFileAtomic(p.c_str(), bytes);
        return p;
    }();
    return path;
}

std::string OutputPath()
{
    // A name of its own keeps the copy and write benchmarks from replacing the input that the
    // others read.
    return (std::filesystem::temp_directory_path() / "tessarin-stl-bench-out.stl").string();
}

void BM_CopyFileBytes(benchmark::State& state)
{
    const std::string in = InputPath(), out = OutputPath();
    for (auto _ : state) {
        std::string bytes;
        platform::ReadWholeFile(in.c_str(), bytes);
        benchmark::DoNotOptimize(platform::WriteWholeFileAtomic(out.c_str(), bytes));
    }
    // One file's size is counted per pass although the bytes are both read and written, so the
    // rate is per copied file.
    state.SetBytesProcessed(state.iterations() * (84 + 50ll * kTriangles));
}
BENCHMARK(BM_CopyFileBytes)->Unit(benchmark::kMillisecond);

void BM_ReadBinaryStl(benchmark::State& state)
{
    // Asking for the path here creates the file before the timing starts.
    const std::string in = InputPath();
    CFileLoader loader;
    for (auto _ : state) {
        if (!loader.ReadStl(in.c_str())) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(loader.m_Vertices.GetData());
    }
    state.SetBytesProcessed(state.iterations() * (84 + 50ll * kTriangles));
}
BENCHMARK(BM_ReadBinaryStl)->Name("ReadBinaryStl/ours")->Unit(benchmark::kMillisecond);

#ifdef TESSARIN_HAVE_ADMESH
void BM_ReadBinaryStlAdmesh(benchmark::State& state)
{
    std::string in = InputPath();
    for (auto _ : state) {
        stl_file stl{};
        stl_open(&stl, in.data());
        if (stl_get_error(&stl)) state.SkipWithError("admesh failed");
        benchmark::DoNotOptimize(stl.facet_start);
        // Closing inside the loop frees the facets before the next pass opens the file again, and
        // its cost is part of the measured time.
        stl_close(&stl);
    }
    state.SetBytesProcessed(state.iterations() * (84 + 50ll * kTriangles));
}
BENCHMARK(BM_ReadBinaryStlAdmesh)->Name("ReadBinaryStl/admesh")->Unit(benchmark::kMillisecond);
#endif

void BM_WriteBinaryStl(benchmark::State& state)
{
    CFileLoader loader;
    loader.ReadStl(InputPath().c_str());
    C3DObject obj;
    // Just the vertices are handed to the writer's object; the load that supplies them happens
    // outside the timed loop.
    obj.m_Vertices.Copy(loader.m_Vertices);
    const std::string out = OutputPath();
    for (auto _ : state)
        if (!loader.WriteBinaryStl(&obj, out.c_str())) state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * (84 + 50ll * kTriangles));
}
BENCHMARK(BM_WriteBinaryStl)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"admesh"});
}
