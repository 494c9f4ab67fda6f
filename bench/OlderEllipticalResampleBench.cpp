// The elliptical pair's equal arc-length resampling: 15000 intervals on a
// pitch curve of about 6300 points, beside Boost.Geometry's equal-distance
// points along a linestring; and one whole rebuild of the pair at each of the
// designer's four resolutions.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/multi_point.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <string>

#include "bench/RatioReport.h"
#include "older/engine/EllipticalPair.h"

namespace {

namespace bg = boost::geometry;
using BoostPoint = bg::model::d2::point_xy<double>;

// The designer's start pair: orders 2 and 1, e = 0.4, module 1, 30 teeth.
void SetUp(EllipticalPair& pair, int resolution)
{
    pair.cutter.Setup(1.0, 20.0, 12, 0.0, true);
    pair.SetupToothSystem(1.0, 20.0, 30, true);
    pair.wheelOrder = 2;
    pair.pinionOrder = 1;
    pair.eccentricity = 0.4;
    pair.resolutionIndex = resolution;
}

const CArray<GLPoint>& PitchCurve()
{
    static const CArray<GLPoint> curve = [] {
        EllipticalPair pair;
        SetUp(pair, 0);
        pair.Rebuild();
        pair.BuildPitchCurves();  // the fitted curve before its resampling
        return CArray<GLPoint>(pair.wheelCurve);
    }();
    return curve;
}

void Own(benchmark::State& state)
{
    EllipticalPair pair;
    for (auto _ : state) {
        CArray<GLPoint> outline = PitchCurve();
        pair.MeasureOutline(15000, outline);
        benchmark::DoNotOptimize(outline.GetData());
    }
    state.counters["points"] = PitchCurve().GetSize();
}

void Boost(benchmark::State& state)
{
    bg::model::linestring<BoostPoint> line;
    const CArray<GLPoint>& c = PitchCurve();
    for (const GLPoint& p : c) line.push_back(BoostPoint(p.x, p.y));
    line.push_back(BoostPoint(c[0].x, c[0].y));  // closed, as the resampling measures it
    const double spacing = bg::length(line) / 15000;
    for (auto _ : state) {
        bg::model::multi_point<BoostPoint> points;
        bg::line_interpolate(line, spacing, points);
        benchmark::DoNotOptimize(points.data());
    }
}

void Rebuild(benchmark::State& state, int resolution)
{
    EllipticalPair pair;
    SetUp(pair, resolution);
    for (auto _ : state) {
        pair.Rebuild();
        benchmark::DoNotOptimize(pair.wheelCurve.GetData());
    }
}

void Register()
{
    benchmark::RegisterBenchmark("Resample15000/Own", Own)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Resample15000/BoostGeometry", Boost)
        ->Unit(benchmark::kMillisecond);
    const char* names[] = {"Lo", "Med", "Hi", "Ultra"};
    for (int r = 0; r < 4; ++r)
        benchmark::RegisterBenchmark((std::string("Rebuild") + names[r] + "/Rebuild").c_str(),
                                     [r](benchmark::State& s) { Rebuild(s, r); })
            ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv)
{
    Register();
    return bench::RunWithRatios(argc, argv, {"BoostGeometry", "Rebuild"});
}
