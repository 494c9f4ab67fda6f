// The editing view's image resamplers on a 3000 x 2000 RGB photo beside stb's
// resizer doing the same sizes: the bilinear step to powers of two (4096 x
// 2048) and the box shrink of that to 1024 x 1024.
#include <benchmark/benchmark.h>

#include <stb/stb_image_resize.h>

#include <cstdlib>
#include <vector>

#include "bench/RatioReport.h"
#include "companion/view/ImageResample.h"

namespace {

// One lazily built Photo supplies the buffers for four timed loops, two per resampling step, so
// both contenders of a pair read the same pixels. The bilinear output doubles as the box input, so
// the constructor fills it once and no benchmark depends on another having run first. A resize
// that reports failure aborts the process instead of yielding a time.
constexpr int kW = 3000, kH = 2000, kC = 3;
constexpr int kPw = 4096, kPh = 2048, kT = 1024;

struct Photo {
    std::vector<BYTE> photo, pow2, out;
    Photo() : photo(size_t(kW) * kH * kC), pow2(size_t(kPw) * kPh * kC), out(size_t(kT) * kT * kC)
    {
        // The fixed seed repeats the same pixels on every run. The product wraps modulo 2^32 and
        // the top byte is kept, since the low bits of such a generator have short periods; the
        // first byte is 211.
        unsigned v = 12345;
        for (BYTE& b : photo) {
            v = v * 1103515245u + 12345u;
            b = static_cast<BYTE>(v >> 24);
        }
        ResampleImageBilinear(photo.data(), kW, kH, kC, pow2.data(), kPw, kPh);
    }
};

Photo& ThePhoto()
{
    static Photo p;
    return p;
}

void BM_BilinearOurs(benchmark::State& state)
{
    Photo& p = ThePhoto();
    for (auto _ : state) {
        if (!ResampleImageBilinear(p.photo.data(), kW, kH, kC, p.pow2.data(), kPw, kPh))
            std::abort();
        benchmark::DoNotOptimize(p.pow2.data());
    }
}

void BM_BilinearStb(benchmark::State& state)
{
    Photo& p = ThePhoto();
    // A buffer of its own keeps stb's result out of pow2, which the box benchmarks read.
    std::vector<BYTE> dst(p.pow2.size());
    for (auto _ : state) {
        // The zeros are row strides, which stb takes as tightly packed rows: 3000 x 3 = 9000 bytes
        // in, 4096 x 3 = 12288 out.
        if (!stbir_resize_uint8(p.photo.data(), kW, kH, 0, dst.data(), kPw, kPh, 0, kC))
            std::abort();
        benchmark::DoNotOptimize(dst.data());
    }
}

void BM_BoxOurs(benchmark::State& state)
{
    Photo& p = ThePhoto();
    for (auto _ : state) {
        // The last two arguments are shrink factors, 4096 / 1024 = 4 across and 2048 / 1024 = 2
        // down.
        if (!DownsampleImageBox(p.pow2.data(), kPw, kPh, kC, p.out.data(), kPw / kT, kPh / kT))
            std::abort();
        benchmark::DoNotOptimize(p.out.data());
    }
}

void BM_BoxStb(benchmark::State& state)
{
    Photo& p = ThePhoto();
    for (auto _ : state) {
        if (!stbir_resize_uint8(p.pow2.data(), kPw, kPh, 0, p.out.data(), kT, kT, 0, kC))
            std::abort();
        benchmark::DoNotOptimize(p.out.data());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Bilinear3000x2000To4096x2048/Ours", BM_BilinearOurs)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Bilinear3000x2000To4096x2048/stb", BM_BilinearStb)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Box4096x2048To1024x1024/Ours", BM_BoxOurs)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Box4096x2048To1024x1024/stb", BM_BoxStb)
        ->Unit(benchmark::kMillisecond);
    return bench::RunWithRatios(argc, argv, {"stb"});
}
