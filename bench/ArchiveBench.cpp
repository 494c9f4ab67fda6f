/*
 * Times the storing of a point count followed by that many points into a fresh memory file through
 * an archive, at two sizes.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Archive.h"

namespace {

struct Point4 {
    double x, y, z, w;
};

// Outlines are written point by point, four doubles each.
void BM_ArchiveWritePoints(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<Point4> pts(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) pts[static_cast<size_t>(i)] = {i * 0.5, i * 0.25, 0.0, 1.0};
    for (auto _ : state) {
        CMemFile f;
        CArchive ar(&f, CArchive::store);
        ar << n;
        for (const auto& p : pts) ar << p.x << p.y << p.z << p.w;
        benchmark::DoNotOptimize(f.GetLength());
    }
    // The 32 is four doubles of 8 bytes; the leading int is not counted in the rate.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n) * 32);
}
BENCHMARK(BM_ArchiveWritePoints)->Arg(1000)->Arg(100000);

}  // namespace
