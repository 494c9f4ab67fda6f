// Teeth cut on an elliptical pitch curve of 360 points by rolling a 20-tooth
// involute wheel along it, 100 depth levels and a window of a 36th of the
// frames either side. Beside it the same cut as polygon booleans in Clipper:
// the wheel's teeth about the contact point placed at every frame, united,
// and taken from the blank out to the tip curve.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <vector>

#include "bench/RatioReport.h"
#include "main/cam/PathArraySet.h"

namespace {

constexpr int kPoints = 360;
constexpr double kScale = 16384.0;  // Clipper units per millimetre

CArray<GLPoint> Ellipse()
{
    CArray<GLPoint> c;
    for (int i = 0; i < kPoints; ++i) {
        const double a = i * 2.0 * M_PI / kPoints;
        c.Add(GLPoint(50.0 * std::cos(a), 35.0 * std::sin(a)));
    }
    return c;
}

void SetupWheel(CPathArraySet& g)
{
    g.m_CancelPoll = nullptr;
    g.Setup(2.0, 20.0, 20.0, true, 0.0);
}

void Rolling(benchmark::State& state)
{
    CPathArraySet g;
    SetupWheel(g);
    CArray<GLPoint> curve = Ellipse();
    CArray<GLPoint> out;
    for (auto _ : state) {
        if (!g.Generate(curve, out, 36, 100, 0.0, false)) state.SkipWithError("not generated");
        benchmark::DoNotOptimize(out.GetData());
    }
    state.counters["points"] = out.GetSize();
}

ClipperLib::IntPoint Scaled(double x, double y)
{
    return ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(std::lround(x * kScale)),
                                static_cast<ClipperLib::cInt>(std::lround(y * kScale)));
}

// One tooth of the wheel in its own frame, centred on angle 0: the left flank
// out and the right flank back, over as many radii as the generator has levels.
std::vector<GLPoint> ToothPath(const CPathArraySet& g, int levels)
{
    std::vector<GLPoint> t;
    const double rr = g.m_RootDiameter / 2.0;
    const double step = (g.m_OutsideRadius - rr) / levels;
    for (int j = 0; j <= levels; ++j) {
        const double r = rr + j * step;
        const double a = -g.HalfToothAngle(0, r);
        t.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    for (int j = levels; j >= 0; --j) {
        const double r = rr + j * step;
        const double a = g.HalfToothAngle(0, r);
        t.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return t;
}

void Clipper(benchmark::State& state)
{
    CPathArraySet g;
    SetupWheel(g);
    CArray<GLPoint> curve = Ellipse();
    CArray<GLPoint> out;
    // One run for the wheel's placements along the curve.
    g.Generate(curve, out, 36, 1, 0.0, false);
    const std::vector<GLPoint> tooth = ToothPath(g, 100);
    const double pitch = CPathArraySet::kTwoPi / g.m_Teeth;
    size_t points = 0;
    for (auto _ : state) {
        ClipperLib::Paths placed(static_cast<size_t>(g.m_GData.GetSize()));
        ClipperLib::Path blank;
        for (int f = 0; f < g.m_GData.GetSize(); ++f) {
            const CPathArraySet::GData& d = g.m_GData[f];
            ClipperLib::Path& p = placed[static_cast<size_t>(f)];
            // Only the teeth about the contact point reach the blank: a fan of
            // five teeth closed through the wheel centre.
            const int contact =
                static_cast<int>(std::lround((CPathArraySet::kPi - d.roll) / pitch));
            for (int k = contact - 2; k <= contact + 2; ++k) {
                const double turn = d.roll + d.normalAngle + k * pitch;
                const double cs = std::cos(turn), sn = std::sin(turn);
                for (const GLPoint& q : tooth)
                    p.push_back(
                        Scaled(q.x * cs - q.y * sn + d.centre.x, q.x * sn + q.y * cs + d.centre.y));
            }
            p.push_back(Scaled(d.centre.x, d.centre.y));
            const GLPoint tip = d.pitch + d.normal * g.m_Addendum;
            blank.push_back(Scaled(tip.x, tip.y));
        }
        ClipperLib::Clipper unite;
        unite.AddPaths(placed, ClipperLib::ptSubject, true);
        ClipperLib::Paths cutter;
        unite.Execute(ClipperLib::ctUnion, cutter, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ClipperLib::Clipper cut;
        cut.AddPath(blank, ClipperLib::ptSubject, true);
        cut.AddPaths(cutter, ClipperLib::ptClip, true);
        ClipperLib::Paths gear;
        cut.Execute(ClipperLib::ctDifference, gear, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        points = 0;
        for (const ClipperLib::Path& p : gear) points += p.size();
        benchmark::DoNotOptimize(gear.data());
    }
    state.counters["points"] = static_cast<double>(points);
}

}  // namespace

BENCHMARK(Rolling)->Name("Ellipse360x100/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK(Clipper)->Name("Ellipse360x100/Clipper")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"Clipper"});
}
