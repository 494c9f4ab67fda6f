// The non-circular pair's tooth placement: the walk along both pitch curves
// (6,283 samples per lobe) that puts a tooth at every pitch of arc length and
// builds it, beside Boost.Geometry finding the same equal arc-length
// positions along the same samples; and one whole regeneration of the
// designer's start pair.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_point.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <cmath>

#include "bench/RatioReport.h"
#include "older/dialogs/NonCircPair.h"

namespace {

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;

// The designer's start pair: module 5, 21 teeth, 10 degrees, e = 0.6, orders 1 and 2.
void SetUp(NonCircPair& pair)
{
    pair.Setup(true, 5.0, 10.0, 21, 0.6, 1, 2);
}

void Own(benchmark::State& state)
{
    NonCircPair pair;
    SetUp(pair);
    for (auto _ : state) {
        pair.PlaceTeeth();
        benchmark::DoNotOptimize(pair.toothedOutline2.GetData());
    }
    state.counters["teeth"] = pair.teethBuilt[0] + pair.teethBuilt[1];
}

void Boost(benchmark::State& state)
{
    NonCircPair pair;
    SetUp(pair);
    bg::model::linestring<BoostPoint> lines[2];
    const int orders[2] = {1, 2};
    for (int g = 0; g < 2; ++g)
        for (double t = 0.0; t <= 6.2831853076; t += 0.001 / orders[g]) {
            const double r = pair.PitchRadius(orders[g], t);
            lines[g].push_back(BoostPoint(r * std::cos(t), r * std::sin(t)));
        }
    for (auto _ : state) {
        for (int g = 0; g < 2; ++g) {
            bg::model::multi_point<BoostPoint> points;
            bg::line_interpolate(lines[g], g == 0 ? pair.pitch1 : pair.pitch2, points);
            benchmark::DoNotOptimize(points.data());
        }
    }
}

void Regenerate(benchmark::State& state)
{
    NonCircPair pair;
    for (auto _ : state) {
        SetUp(pair);
        benchmark::DoNotOptimize(pair.toothedOutline1.GetData());
    }
}

void Register()
{
    benchmark::RegisterBenchmark("ToothPlacement/Own", Own)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ToothPlacement/BoostGeometry", Boost)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Regenerate/Regenerate", Regenerate)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    Register();
    return bench::RunWithRatios(argc, argv, {"BoostGeometry", "Regenerate"});
}
