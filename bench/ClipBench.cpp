// Polygon booleans against Clipper 6 in one run: the scanbeam clipper on
// random self-crossing polygons, stars and sets of squares (Clipper on the same
// points scaled to integers), and the bridge that the decorations and gear
// engines go through, against Clipper alone on the same integer paths.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReport.h"
#include "main/geometry/ClipperBridge.h"
#include "main/geometry/ScanbeamClipper.h"

namespace {

// A gear-like outline: a circle with a wave of 100 teeth, counter-clockwise.
CArray<GLPoint> Wavy(int n, double cx, double r)
{
    CArray<GLPoint> p;
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        // The wave is 4 % of the radius, so r = 50 runs between 48 and 52. A tooth gets n / 100
        // points: 5 at n = 500 and 50 at n = 5000.
        const double rr = r * (1.0 + 0.04 * std::sin(100.0 * a));
        p.Add(GLPoint(cx + rr * std::cos(a), rr * std::sin(a), 0, 0));
    }
    return p;
}

ClipperLib::Path Scaled(const CArray<GLPoint>& p)
{
    ClipperLib::Path out;
    for (const GLPoint& q : p)
        out.emplace_back(static_cast<ClipperLib::cInt>(q.x * 16384.0),
                         static_cast<ClipperLib::cInt>(q.y * 16384.0));
    return out;
}

void BridgeUnion(benchmark::State& state, int n)
{
    BYTE metric = 1;
    // The bridge is given the address of a local, which is why the flag is set back to null before
    // the function returns.
    tessarin::SetBridgeMetricFlag(&metric);
    CArray<GLPoint> a = Wavy(n, 0.0, 50.0);
    CArray<GLPoint> b = Wavy(n, 30.0, 40.0);
    CPolylineList list;
    for (auto _ : state) {
        // The conversion into integer paths and back into polylines happens inside the loop,
        // because that is the cost the bridge adds over ClipperUnion.
        ClipperLib::Clipper c;
        ClipperFromPoints(c, a, ClipperLib::ptSubject, true);
        ClipperFromPoints(c, b, ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(PolylinesFromClipper(out, list));
    }
    tessarin::SetBridgeMetricFlag(nullptr);
}

void ClipperUnion(benchmark::State& state, int n)
{
    // These are the outlines of BridgeUnion, already scaled before the clock starts, so only
    // Clipper's own work is timed here.
    const ClipperLib::Path a = Scaled(Wavy(n, 0.0, 50.0));
    const ClipperLib::Path b = Scaled(Wavy(n, 30.0, 40.0));
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPath(a, ClipperLib::ptSubject, true);
        c.AddPath(b, ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(out.size());
    }
}

using Contour = std::vector<ClipVertex>;
using Operand = std::vector<Contour>;

struct Operands {
    Operand subject, clip;
};

Operands RandomPolygons(int edges)
{
    // Each contender builds its own operands, and seeding by the edge count gives both the same
    // points. Subject and clip draw one after the other from the same generator, so they differ
    // from each other.
    std::mt19937 rng(static_cast<unsigned>(edges));
    std::uniform_real_distribution<double> at(0.0, 1000.0);
    Operands o;
    for (Operand* p : {&o.subject, &o.clip}) {
        Contour c(static_cast<size_t>(edges));
        for (ClipVertex& v : c) v = {at(rng), at(rng)};
        p->push_back(c);
    }
    return o;
}

Contour Star(int edges, double cx, double cy)
{
    Contour c;
    for (int i = 0; i < edges; ++i) {
        const double a = 6.283185307179586 * i / edges;
        // Odd points lie at 400 and even ones at 250. The edge count should be even, otherwise the
        // first and last points are both inner ones; 1000 edges give 500 spikes.
        const double r = i % 2 ? 400.0 : 250.0;
        c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return c;
}

Operands Stars(int edges)
{
    // The second star is moved by (100, 50), so that the two outlines cross many times.
    return {{Star(edges, 500, 500)}, {Star(edges, 600, 550)}};
}

// Squares of side 40 scattered over 1000 x 1000, half of them the subject.
Operands Squares(int count)
{
    std::mt19937 rng(5);
    // Corners stay at or below 960, so a square of side 40 ends within 1000.
    std::uniform_real_distribution<double> at(0.0, 960.0);
    Operands o;
    for (int i = 0; i < count; ++i) {
        // Separate declarators are evaluated in order, so x always takes the first number and y
        // the second.
        const double x = at(rng), y = at(rng);
        (i % 2 ? o.clip : o.subject)
            .push_back({{x, y}, {x + 40, y}, {x + 40, y + 40}, {x, y + 40}});
    }
    return o;
}

// Holds an operand in the scanbeam clipper's own form for as long as the benchmark runs, and
// releases it at the end.
struct Record {
    ClipPolygon p;
    explicit Record(const Operand& o)
    {
        for (const Contour& c : o) {
            // The vertex list borrows the contour's storage. The cast is there because the list
            // wants a pointer to non-const vertices while the operand is const.
            ClipVertexList l{static_cast<int>(c.size()), const_cast<ClipVertex*>(c.data())};
            AddContourToPolygon(&p, &l, 0);
        }
    }
    ~Record() { ReleaseClipPolygon(&p); }
};

ClipperLib::Paths Integer(const Operand& o)
{
    ClipperLib::Paths out;
    for (const Contour& c : o) {
        ClipperLib::Path p;
        // Five decimals are kept and the rest is cut off: 1000 becomes 100000000.
        for (const ClipVertex& v : c)
            p.emplace_back(static_cast<ClipperLib::cInt>(v.x * 1e5),
                           static_cast<ClipperLib::cInt>(v.y * 1e5));
        out.push_back(p);
    }
    return out;
}

void Scanbeam(benchmark::State& state, Operands (*make)(int), int size, int op)
{
    // Operands are built and converted before the loop in both contenders, so neither is charged
    // for its input format.
    const Operands o = make(size);
    Record a(o.subject), b(o.clip);
    for (auto _ : state) {
        ClipPolygon r;
        ClipPolygons(op, &a.p, &b.p, &r);
        benchmark::DoNotOptimize(r.contourCount);
        // The result is released inside the timed loop, just as Clipper6 destroys its output paths
        // at the end of each iteration.
        ReleaseClipPolygon(&r);
    }
}

void Clipper6(benchmark::State& state, Operands (*make)(int), int size, int op)
{
    const Operands o = make(size);
    const ClipperLib::Paths a = Integer(o.subject), b = Integer(o.clip);
    // The op number indexes this table, so its order has to follow the numbering of the operations
    // that ClipPolygons takes. If the two drift apart, the ratios silently compare different
    // booleans.
    const ClipperLib::ClipType type[] = {ClipperLib::ctDifference, ClipperLib::ctIntersection,
                                         ClipperLib::ctXor, ClipperLib::ctUnion};
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPaths(a, ClipperLib::ptSubject, true);
        c.AddPaths(b, ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        // On polygons that cross themselves the fill rule decides what is inside, so it belongs to
        // the comparison: under even-odd, a region wound twice is a hole.
        c.Execute(type[op], out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(out.size());
    }
}

void Register(const std::string& name, Operands (*make)(int), int size, int op)
{
    benchmark::RegisterBenchmark((name + "/Scanbeam").c_str(), Scanbeam, make, size, op)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/Clipper6").c_str(), Clipper6, make, size, op)
        ->Unit(benchmark::kMillisecond);
}

// The initialiser of this constant does the registering, so it runs before main and the benchmarks
// are known when RunWithRatios starts. The value itself carries nothing. Only names and arguments
// are stored here; the operands are built when a benchmark runs.
const bool registered = [] {
    for (int n : {100, 1000, 5000}) {
        Register("RandomIntersection_" + std::to_string(n), RandomPolygons, n, ClipIntersection);
        Register("RandomUnion_" + std::to_string(n), RandomPolygons, n, ClipUnion);
    }
    for (int n : {1000, 10000}) Register("StarUnion_" + std::to_string(n), Stars, n, ClipUnion);
    Register("Squares1000Intersection", Squares, 1000, ClipIntersection);
    Register("Squares1000Union", Squares, 1000, ClipUnion);
    // These pairs share the Clipper6 suffix with the others, so the same report covers them.
    for (int n : {500, 5000}) {
        const std::string name = "BridgeUnion_" + std::to_string(n);
        benchmark::RegisterBenchmark((name + "/Bridge").c_str(), BridgeUnion, n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/Clipper6").c_str(), ClipperUnion, n)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    // Clipper's edge arrays are large blocks: left to the allocator's defaults,
    // whether they come as fresh pages (a page fault each) depends on what ran
    // before, and the contender that runs second pays for the first.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    // Memory freed at the top of the heap is kept up to this amount, 536870912 bytes, which still
    // fits the int that mallopt takes. It has to be set before the first benchmark runs.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    return bench::RunWithRatios(argc, argv, {"Clipper6"});
}
