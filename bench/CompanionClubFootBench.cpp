// zarn's club-foot escapement: Regen with the fork assembly, and one
// simulation step (the pallet-face contact of a tooth corner) beside the same
// segment-circle contact computed with Boost.Geometry, the circle as a ring
// of 720 points.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <cmath>
#include <vector>

#include "bench/RatioReport.h"
#include "companion/clubfoot/ClubFootEngine.h"
#include "companion/document/Drawing.h"

namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BLine = bg::model::linestring<BPoint>;

// Each benchmark builds its own engine through Engine, whose Regen call comes before any contact
// point is read. The two contact benchmarks then walk the same list of pallet angles, one calling
// the engine's solver, the other rotating the pallet face and intersecting it with a polygonal
// circle. Only the work per angle is timed; the circle and the tooth's own angle are prepared
// beforehand.
constexpr double kPi = 3.14159265358979323846;

zarn::ClubFootEngine Engine(CDrawing& d)
{
    zarn::ClubFootEngine e;
    e.SetDefaults(true);
    e.m_bAddFork = 1;
    e.Regen(d);
    return e;
}

void BM_Regen(benchmark::State& state)
{
    CDrawing d;
    zarn::ClubFootEngine e = Engine(d);
    for (auto _ : state) {
        e.Regen(d);
        benchmark::DoNotOptimize(d.m_PreviewLines.data());
    }
}

// The pallet angles of one swing, stepped through.
std::vector<double> Swing()
{
    std::vector<double> x;
    // Dividing by 99 makes the 100 values include both ends, 0 and -10 degrees, about 0.1 degree
    // apart.
    for (int i = 0; i < 100; ++i) x.push_back(-10.0 * kPi / 180.0 * i / 99.0);
    return x;
}

void BM_StepZarn(benchmark::State& state)
{
    CDrawing d;
    zarn::ClubFootEngine e = Engine(d);
    const std::vector<double> swing = Swing();
    size_t i = 0;
    for (auto _ : state) {
        // The modulo starts the swing again after 100 steps, however many iterations the library
        // chooses.
        const double x = swing[i++ % swing.size()];
        benchmark::DoNotOptimize(
            e.SolvePalletFaceContact(e.m_ptEntryLock, e.m_ptEntryRelease, e.m_ptToothCorner, x));
    }
}

void BM_StepBoost(benchmark::State& state)
{
    CDrawing d;
    zarn::ClubFootEngine e = Engine(d);
    const std::vector<double> swing = Swing();
    const double r = e.m_ptToothCorner.Length();
    BLine ring;
    // Half-degree steps, with k = 720 repeating the start to close the circle. The chords lie
    // inside the true circle by at most about 0.0000095 r.
    for (int k = 0; k <= 720; ++k) {
        const double a = 2 * kPi * k / 720;
        ring.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    const GLPoint P = e.m_ptPalletCentre;
    const double toothAngle = std::atan2(e.m_ptToothCorner.y, e.m_ptToothCorner.x);
    size_t i = 0;
    for (auto _ : state) {
        const double x = swing[i++ % swing.size()];
        // Copies, because Rotate changes the point in place and each step must start from the
        // unrotated face.
        GLPoint a = e.m_ptEntryLock, b = e.m_ptEntryRelease;
        // x is in radians, as the engine's solver receives it, while Rotate is given degrees.
        a.Rotate(x * 180.0 / kPi, P);
        b.Rotate(x * 180.0 / kPi, P);
        const BLine segment{{a.x, a.y}, {b.x, b.y}};
        std::vector<BPoint> hits;
        bg::intersection(segment, ring, hits);
        // With no crossing the result is 0; with two, only the first reported one is used.
        const double angle = hits.empty() ? 0.0 : std::atan2(hits[0].y(), hits[0].x()) - toothAngle;
        benchmark::DoNotOptimize(angle);
    }
}

}  // namespace

BENCHMARK(BM_Regen)->Name("ClubFootRegenWithFork/zarn")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepZarn)->Name("ClubFootContact/zarn")->Unit(benchmark::kNanosecond);
BENCHMARK(BM_StepBoost)->Name("ClubFootContact/boost")->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"boost"});
}
