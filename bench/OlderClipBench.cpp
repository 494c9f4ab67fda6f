// The older program's own polygon difference beside Clipper 6 on the body
// decoration's work (the annulus minus spokes one at a time, the foam's
// bubble walls) and on random self-crossing polygons; and the whole gear
// build a designer pays for on each keystroke.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

#include "bench/RatioReport.h"
#include "older/engine/Decorate.h"
#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/PolygonClip.h"

namespace {

using Loop = std::vector<ClipVertex>;
using Shape = std::vector<Loop>;

constexpr double kTwoPi = 6.2831853076;

Loop Circle(double cx, double cy, double r, double step)
{
    Loop l;
    for (double t = 0.0; t < kTwoPi; t += step)
        l.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    return l;
}

// The body of radius 50 with the default ratios: rim 45, boss 10.
Shape Annulus()
{
    // Both rings run the same way round, so the inner one is a hole only under the even-odd rule.
    return {Circle(0, 0, 45, 0.05), Circle(0, 0, 10, 0.1)};
}

// "Standard" spokes as the decoration makes them.
std::vector<Shape> Spokes(int n)
{
    std::vector<Shape> out;
    const double w = 2.5, rOut = 47.5, rIn = 9.5;
    const double alpha = std::atan2(w, 45.0);
    double d = rOut * std::tan(0.24434609529555557) + w;
    // With these sizes d comes to about 14.3 and is cut back to 9.499, which puts the spoke's
    // inner corners inside the boss hole of radius 10, while its outer corners lie beyond the rim.
    if (d > rIn) d = 0.9999 * rIn;
    for (int i = 0; i < n; ++i) {
        const double a = kTwoPi / n * i, c = std::cos(a), s = std::sin(a);
        auto rot = [&](double x, double y) { return ClipVertex{x * c - y * s, x * s + y * c}; };
        out.push_back(
            {{rot(rOut * std::cos(alpha), rOut * std::sin(alpha)),
              rot(rOut * std::cos(alpha), -rOut * std::sin(alpha)), rot(0, -d), rot(0, d)}});
    }
    return out;
}

std::vector<Shape> Bubbles()
{
    // BuildOutlines runs with the global at 1; it is then left at 10, whatever it held before, and
    // the benchmarks run later with that value.
    tessarina::g_legRatio = 1.0;
    CDecorate d;
    d.BuildOutlines(200, 8, false, 0, 50, 10);
    tessarina::g_legRatio = 10.0;
    std::vector<Shape> out;
    for (int k = 0; k < d.m_foamCount; ++k) {
        const FoamCircle& f = d.m_foamCircles[k];
        // A bubble becomes a wall 0.5 thick: radius 3 gives rings of 3.25 and 2.75, of 32 points
        // each, and under even-odd the space inside the wall is not cut.
        out.push_back({Circle(f.m_centre.x, f.m_centre.y, f.m_radius + 0.25, 0.2),
                       Circle(f.m_centre.x, f.m_centre.y, f.m_radius - 0.25, 0.2)});
    }
    return out;
}

// The same seed gives the same polygon on every run, since unsigned overflow wraps. Each
// coordinate takes 16 bits of the seed above its lowest 8, so 0 to 65535 becomes 0 to 100.
Shape RandomLoop(int edges, unsigned seed)
{
    Loop l;
    for (int i = 0; i < edges; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double x = ((seed >> 8) & 0xFFFF) / 655.35;
        seed = seed * 1103515245u + 12345u;
        const double y = ((seed >> 8) & 0xFFFF) / 655.35;
        l.push_back({x, y});
    }
    return {l};
}

// The caller owns the result and has to release it in two steps, ClipFreePolygon for the contents
// and then delete for the object, as Own does.
ClipPolygon* ToOwn(const Shape& s)
{
    ClipPolygon* p = new ClipPolygon;
    for (const Loop& l : s) {
        ClipContour c{static_cast<int>(l.size()), const_cast<ClipVertex*>(l.data())};
        ClipAddContour(p, &c);
    }
    return p;
}

// Clipper 6 works on integers, so coordinates are scaled by a million and rounded: 47.5 becomes
// 47500000.
ClipperLib::Paths ToClipper(const Shape& s)
{
    ClipperLib::Paths out;
    for (const Loop& l : s) {
        ClipperLib::Path path;
        for (const ClipVertex& v : l)
            path.push_back({static_cast<ClipperLib::cInt>(std::llround(v.x * 1e6)),
                            static_cast<ClipperLib::cInt>(std::llround(v.y * 1e6))});
        out.push_back(path);
    }
    return out;
}

// The body minus each shape in turn, the result replacing the body.
void Own(benchmark::State& state, const Shape& body, const std::vector<Shape>& shapes)
{
    for (auto _ : state) {
        ClipPolygon* b = ToOwn(body);
        for (const Shape& s : shapes) {
            ClipPolygon* clip = ToOwn(s);
            // The body is subject and result at once, so the next shape is cut from what this one
            // left.
            ClipDifference(b, clip, b);
            ClipFreePolygon(clip);
            delete clip;
        }
        benchmark::DoNotOptimize(b->count);
        ClipFreePolygon(b);
        delete b;
    }
}

void Clipper(benchmark::State& state, const Shape& body, const std::vector<Shape>& shapes)
{
    std::vector<ClipperLib::Paths> clips;
    // The clips are converted once, ahead of the timing; the body is converted in every pass
    // because the cuts replace it.
    for (const Shape& s : shapes) clips.push_back(ToClipper(s));
    for (auto _ : state) {
        ClipperLib::Paths b = ToClipper(body);
        for (const ClipperLib::Paths& clip : clips) {
            ClipperLib::Clipper c;
            c.AddPaths(b, ClipperLib::ptSubject, true);
            c.AddPaths(clip, ClipperLib::ptClip, true);
            ClipperLib::Paths r;
            c.Execute(ClipperLib::ctDifference, r, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
            b.swap(r);
        }
        benchmark::DoNotOptimize(b.size());
    }
}

void Gear(benchmark::State& state, double teeth)
{
    GearProfile p;
    p.m_thicknessFactor = 0.5;
    p.m_spokeCount = 6;
    p.m_spokeType = 0;
    for (auto _ : state) {
        p.m_decorate.m_radius = -1.0;  // a changed setting: the decoration is rebuilt too
        BuildGearProfile(true, &p, false, 2.0, teeth, 20.0);
        benchmark::DoNotOptimize(p.m_outline.GetSize());
    }
    state.counters["points"] = p.m_outline.GetSize();
    state.counters["windows"] = p.m_decorate.m_outlineCount;
}

void Register()
{
    // The shapes and the case table are static because the registered lambdas keep references to
    // them and run after Register has returned.
    static const Shape annulus = Annulus();
    static const std::vector<Shape> s4 = Spokes(4), s20 = Spokes(20), s200 = Spokes(200);
    static const std::vector<Shape> foam = Bubbles();
    // Body and clip take different seeds; with the same one the difference would be empty.
    static const Shape r100 = RandomLoop(100, 1), r1000 = RandomLoop(1000, 3);
    static const std::vector<Shape> c100 = {RandomLoop(100, 2)}, c1000 = {RandomLoop(1000, 4)};
    struct Case {
        const char* name;
        const Shape* body;
        const std::vector<Shape>* shapes;
    };
    static const Case cases[] = {
        {"Annulus4Spokes", &annulus, &s4},     {"Annulus20Spokes", &annulus, &s20},
        {"Annulus200Spokes", &annulus, &s200}, {"Foam", &annulus, &foam},
        {"Random100", &r100, &c100},           {"Random1000", &r1000, &c1000}};
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((std::string(c.name) + "/Own").c_str(),
                                     [&c](benchmark::State& s) { Own(s, *c.body, *c.shapes); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(c.name) + "/Clipper").c_str(),
                                     [&c](benchmark::State& s) { Clipper(s, *c.body, *c.shapes); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Gear100Standard/Build", [](benchmark::State& s) {
        Gear(s, 100);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Gear1000Standard/Build", [](benchmark::State& s) {
        Gear(s, 1000);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    Register();
    // These are the parts after the slash in the names registered above.
    return bench::RunWithRatios(argc, argv, {"Clipper", "Build"});
}
