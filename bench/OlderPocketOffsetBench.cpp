// The pocketing library's whole toolpath computation (chaining the outline's
// lines into a contour, then the offset with its corners, starts and leads)
// beside Clipper 6's round offset of the same polygon by the same distance.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>

#include "bench/RatioReport.h"
#include "older/pocket/tests/PocketOutlines.h"

namespace {

using namespace tessarina;
using pocketoutlines::Outline;

// Coordinates are rounded to integers at a millionth of a unit, so a radius of 0.1 becomes 100000
// and the arc tolerance of 1e-5 becomes 10.
constexpr double kClipperScale = 1e6;

// The outline is chained into a contour again on every pass, so building and releasing it count in
// the time along with the offset itself.
void Pocket(benchmark::State& state, const Outline& pts, double radius, int mode)
{
    for (auto _ : state) {
        // Chaining runs at 0.0001 and the offset at 1e-6. The previous pass left the finer value
        // set, so the coarser one has to be set again before each build.
        PocketSetScale(0.0001);
        PocketSetEpsilonFactor(10.0);
        PocketList* elements = nullptr;
        PocketContour* c = pocketoutlines::BuildOutline(pts, &elements);
        PocketSetScale(1e-6);
        PocketOptions* o = PocketNewOptions();
        PocketSetOffset(o, radius);
        PocketSetMode(o, static_cast<unsigned char>(mode));
        PocketPathList* paths = PocketNewPathList();
        benchmark::DoNotOptimize(PocketCompute(c, o, paths));
        PocketFreePathList(paths);
        PocketFreeOptions(o);
        // The contour goes back together with the element list that BuildOutline filled, and only
        // once the paths computed from it have been freed.
        pocketoutlines::ReleaseOutline(c, elements);
    }
}

// Rounding to integers happens once, before the timed loop, so the measured time is the offset
// alone.
void Clipper(benchmark::State& state, const Outline& pts, double radius, int mode)
{
    ClipperLib::Path path;
    for (const PocketPoint& p : pts)
        path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                        static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale))});
    for (auto _ : state) {
        // Paths added to a ClipperOffset stay in it, so each pass needs a fresh one or the polygon
        // would pile up.
        ClipperLib::ClipperOffset offset;
        // The pocket's arcs are exact; Clipper's round joins within 1e-5.
        offset.ArcTolerance = 1e-5 * kClipperScale;
        offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        // A negative distance shrinks a closed polygon and a positive one grows it: mode 1 with
        // radius 0.1 gives -100000, mode 2 gives 100000.
        offset.Execute(out, (mode == 1 ? -radius : radius) * kClipperScale);
        benchmark::DoNotOptimize(out.data());
    }
}

const Outline& Gear200()
{
    static const Outline g = pocketoutlines::Gear(200);
    return g;
}

const Outline& Wavy2000()
{
    static const Outline w = pocketoutlines::Wavy(2000);
    return w;
}

// The lambdas run after this function has returned, so they capture by value. The text after the
// slash is the contender name that the ratio report splits off.
void Register(const char* name, const Outline& (*pts)(), double radius, int mode)
{
    const std::string base = name;
    benchmark::RegisterBenchmark((base + "/pocket").c_str(), [=](benchmark::State& s) {
        Pocket(s, pts(), radius, mode);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "/clipper").c_str(), [=](benchmark::State& s) {
        Clipper(s, pts(), radius, mode);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    Register("Gear200Inward", &Gear200, 0.1, 1);
    Register("Gear200Outward", &Gear200, 0.1, 2);
    Register("Wavy2000Inward", &Wavy2000, 2.0, 1);
    Register("Wavy2000Outward", &Wavy2000, 2.0, 2);
    return bench::RunWithRatios(argc, argv, {"clipper"});
}
