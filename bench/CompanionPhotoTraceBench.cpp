// Photo tracing beside the libraries for the same work: the mean-shift
// segmentation of a 1000 x 750 photo beside OpenCV's mean-shift filter with
// the same radii, and the tracing and fitting of its labelled regions beside
// potrace tracing the same region bitmaps.
#include <benchmark/benchmark.h>
#include <potracelib.h>

#include <cstdlib>
#include <cstring>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench/RatioReport.h"
#include "companion/document/PhotoImage.h"
#include "companion/photo/BorderTracer.h"
#include "companion/photo/MeanShift.h"

namespace {

// Two pairs of timings share one painted image. Building it also segments it, and the resulting
// label per pixel is what both tracing cases read, so they work on identical regions. The
// segmenting cases start from the raw pixels and repeat the mean shift in the timed loop. The
// tracing cases turn one label at a time into a mask in their own library's layout, and that
// conversion is timed with the tracing.
constexpr int kW = 1000, kH = 750;
constexpr int kSpatial = 4;
constexpr float kColour = 8.0f;

// Discs and bars of a few colours on a ground, with a light grain.
struct Photo {
    std::vector<BYTE> rgb;
    std::vector<int> labels;
    int regions = 0;
    Photo() : rgb(static_cast<size_t>(kW) * kH * 3)
    {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                BYTE c[3] = {225, 225, 215};
                for (int k = 0; k < 6; ++k) {
                    // Centres run from x = 120 to 870 in steps of 150, with y at 200 or 500. At
                    // radius 60 the discs stay clear of one another and of the bar on rows 361 to
                    // 389.
                    const int cx = 120 + k * 150, cy = 200 + (k % 2) * 300;
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 60 * 60) {
                        c[0] = static_cast<BYTE>(40 * k);
                        c[1] = static_cast<BYTE>(200 - 30 * k);
                        c[2] = 90;
                    }
                }
                if (y > 360 && y < 390) c[0] = c[1] = c[2] = 30;
                BYTE* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
                // The grain adds 0 to 4, so the brightest channel reaches 225 + 4 = 229 and cannot
                // wrap round in a BYTE.
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<BYTE>(c[k] + (x * 7 + y * 3 + k) % 5);
            }
        msImageProcessor e;
        e.SetImage(rgb.data(), COLOR, kH, kW);
        e.Segment(kSpatial, kColour, 100, HIGH_SPEEDUP);
        std::vector<float> modes;
        std::vector<int> counts;
        regions = e.GetRegions(labels, modes, counts);
        // With no regions the tracing loops would time empty passes.
        if (regions < 1) std::abort();
    }
};

// Built at the first call, which the cases make ahead of their timed loops, so painting and
// labelling stay out of the figures.
Photo& ThePhoto()
{
    static Photo p;
    return p;
}

void BM_SegmentOurs(benchmark::State& state)
{
    Photo& p = ThePhoto();
    for (auto _ : state) {
        msImageProcessor e;
        e.SetImage(p.rgb.data(), COLOR, kH, kW);
        e.Segment(kSpatial, kColour, 100, HIGH_SPEEDUP);
        std::vector<BYTE> out(p.rgb.size());
        e.GetResults(out.data());
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_SegmentOpenCV(benchmark::State& state)
{
    Photo& p = ThePhoto();
    const cv::Mat src(kH, kW, CV_8UC3, p.rgb.data());
    for (auto _ : state) {
        cv::Mat dst;
        cv::pyrMeanShiftFiltering(src, dst, kSpatial, kColour, 0);
        benchmark::DoNotOptimize(dst.data);
    }
}

void BM_TraceOurs(benchmark::State& state)
{
    Photo& p = ThePhoto();
    for (auto _ : state) {
        CPhotoImage photo;
        CBorderTracer tracer;
        // One cell more than the photo on each side. The loop below rewrites all the inner cells
        // for each region, so one grid serves them all without clearing.
        TraceGrid* grid = CBorderTracer::NewGrid(kW + 2, kH + 2, 0);
        size_t points = 0;
        for (int i = 0; i < p.regions; ++i) {
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    grid->At(y + 1, x + 1) = p.labels[static_cast<size_t>(y) * kW + x] == i;
            int count = 0;
            for (const BorderContour& b : tracer.TraceAll(grid, count)) {
                std::vector<GLPoint> list;
                // Takes off the margin and turns rows, which count downwards, into y upwards: grid
                // row 1, column 1 becomes (0, 0), and row 750 becomes y = -749.
                for (const ChainNode& n : b.chain)
                    list.emplace_back(n.column - 1, 1 - n.row, 0.0, 0.0);
                if (list.size() > 3) photo.FitList(list);
                points += list.size();
            }
        }
        CBorderTracer::FreeGrid(grid);
        benchmark::DoNotOptimize(points);
    }
}

void BM_TracePotrace(benchmark::State& state)
{
    Photo& p = ThePhoto();
    constexpr int bits = 8 * sizeof(potrace_word);
    // Words per row, rounded up: with 64-bit words (1000 + 63) / 64 = 16, which leaves 24 unused
    // bits at the row's end.
    const int dy = (kW + bits - 1) / bits;
    std::vector<potrace_word> map(static_cast<size_t>(dy) * kH);
    potrace_param_t* param = potrace_param_default();
    for (auto _ : state) {
        size_t curves = 0;
        for (int i = 0; i < p.regions; ++i) {
            // The loop below only sets bits, so the previous region's would otherwise remain.
            std::fill(map.begin(), map.end(), 0);
            // potrace takes the leftmost pixel from a word's highest bit: with 64-bit words, x =
            // 65 goes to word 1, shifted by 62.
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if (p.labels[static_cast<size_t>(y) * kW + x] == i)
                        map[static_cast<size_t>(y) * dy + x / bits] |= potrace_word(1)
                                                                       << (bits - 1 - x % bits);
            potrace_bitmap_t bm{kW, kH, dy, map.data()};
            potrace_state_t* st = potrace_trace(param, &bm);
            if (!st || st->status != POTRACE_STATUS_OK) std::abort();
            for (potrace_path_t* path = st->plist; path; path = path->next) curves += path->curve.n;
            potrace_state_free(st);
        }
        benchmark::DoNotOptimize(curves);
    }
    potrace_param_free(param);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Segment1000x750/Ours", BM_SegmentOurs)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Segment1000x750/OpenCV", BM_SegmentOpenCV)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TraceRegions1000x750/Ours", BM_TraceOurs)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TraceRegions1000x750/potrace", BM_TracePotrace)
        ->Unit(benchmark::kMillisecond);
    return bench::RunWithRatios(argc, argv, {"OpenCV", "potrace"});
}
