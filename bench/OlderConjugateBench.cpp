// The conjugate generation, the slowest build a designer starts, beside
// Clipper 6 computing the same envelope: the blank disc minus the union of
// the mate's outline placed at the same rolling positions. Before the run
// the largest radial difference between the two results is printed (over
// the blank points the generation cut below the pitch circle plus two
// modules, where the Clipper disc starts). The generation trims by the
// mate's points only, so where the mate has a long straight piece (its
// root) the polygons of Clipper cut deeper.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/RatioReport.h"
#include "older/engine/ConjugateTooth.h"
#include "older/engine/GearBuild.h"
#include "older/engine/GearProfile.h"
#include "older/engine/Simplify.h"

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kScale = 1e6;  // Clipper's integer units per millimetre

struct Pair {
    const char* name;
    double teeth, mateTeeth;
};

// An involute mate of module 2, built once.
struct Setup {
    GearProfile mate;
    GearProfile gear;
};

void Prepare(Setup& s, const Pair& pair)
{
    tessarina::g_tolerance = 0.1;
    s.mate.m_thicknessFactor = 0.5;
    BuildGearProfile(true, &s.mate, false, 2.0, pair.mateTeeth, 20.0);
    s.gear.m_teeth = pair.teeth;
    s.gear.m_pitchDiameter = 2.0 * pair.teeth;
    s.gear.m_mate = &s.mate;
}

// The mate's outline as the gear sees it at each rolling step of the
// generation: the mate turned by tm about its centre at (C, 0), the gear
// turned the other way by (pi - tm) / k, until the gear has turned once.
// Only the sector of the mate that comes within three modules of the gear's
// pitch circle is kept (its run of outline points closed through the mate's
// centre): the rest of the mate never reaches the part of the blank left.
ClipperLib::Paths Placements(const Setup& s)
{
    const double rs = s.gear.m_pitchDiameter / 2, rm = s.mate.m_pitchDiameter / 2, C = rs + rm;
    const double k = s.gear.m_teeth / s.mate.m_teeth;
    const double module = s.gear.m_pitchDiameter / s.gear.m_teeth;
    const double near = rs + 3.0 * module;
    const double step = 0.001 * rs / rm;
    const int n = s.mate.m_outline.GetSize();
    ClipperLib::Paths out;
    for (double tm = 0.0; tm < kTwoPi * k; tm += step) {
        const double tg = (kPi - tm) / k;
        const double ct = std::cos(tm), st = std::sin(tm), cg = std::cos(-tg), sg = std::sin(-tg);
        auto place = [&](double x, double y) {
            const double wx = C + x * ct - y * st, wy = x * st + y * ct;
            return ClipperLib::IntPoint(
                static_cast<ClipperLib::cInt>(std::llround((wx * cg - wy * sg) * kScale)),
                static_cast<ClipperLib::cInt>(std::llround((wx * sg + wy * cg) * kScale)));
        };
        std::vector<bool> in(static_cast<size_t>(n));
        int first = -1;
        for (int i = 0; i < n; ++i) {
            const GLPoint& q = s.mate.m_outline[i];
            const double wx = C + q.x * ct - q.y * st, wy = q.x * st + q.y * ct;
            in[static_cast<size_t>(i)] = std::hypot(wx, wy) < near;
        }
        for (int i = 0; i < n && first < 0; ++i)
            if (in[static_cast<size_t>(i)] && !in[static_cast<size_t>((i + n - 1) % n)]) first = i;
        if (first < 0) continue;
        ClipperLib::Path path;
        path.push_back(place(0.0, 0.0));
        for (int j = 0; j < n; ++j) {
            const int i = (first + j) % n;
            if (!in[static_cast<size_t>(i)]) break;
            path.push_back(place(s.mate.m_outline[i].x, s.mate.m_outline[i].y));
        }
        out.push_back(path);
    }
    return out;
}

// The blank disc, cut to just beyond the gear's tips (the mate's body takes
// everything above them), minus every placement.
ClipperLib::Paths Envelope(const Setup& s, const ClipperLib::Paths& placed)
{
    const double k = s.gear.m_teeth / s.mate.m_teeth;
    const double module = s.gear.m_pitchDiameter / s.gear.m_teeth;
    const double R = s.gear.m_pitchDiameter / 2 + 2.0 * module;
    ClipperLib::Path disc;
    for (double a = 0.0; a < kTwoPi; a += 0.01 / k)
        disc.push_back({static_cast<ClipperLib::cInt>(std::llround(R * std::cos(a) * kScale)),
                        static_cast<ClipperLib::cInt>(std::llround(R * std::sin(a) * kScale))});
    // In batches: neighbouring placements overlap almost wholly, and one
    // sweep over all of them would meet every crossing of every pair.
    ClipperLib::Paths r{disc};
    constexpr size_t kBatch = 32;
    for (size_t b = 0; b < placed.size(); b += kBatch) {
        ClipperLib::Clipper u;
        for (size_t i = b; i < placed.size() && i < b + kBatch; ++i)
            u.AddPath(placed[i], ClipperLib::ptSubject, true);
        ClipperLib::Paths batch;
        u.Execute(ClipperLib::ctUnion, batch, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ClipperLib::Clipper c;
        c.AddPaths(r, ClipperLib::ptSubject, true);
        c.AddPaths(batch, ClipperLib::ptClip, true);
        ClipperLib::Paths next;
        c.Execute(ClipperLib::ctDifference, next, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        r.swap(next);
    }
    return r;
}

// The radius at which the ray from the centre at angle a leaves the result.
double RadiusAt(const ClipperLib::Paths& result, double a)
{
    const double dx = std::cos(a), dy = std::sin(a);
    double best = 0.0;
    for (const ClipperLib::Path& p : result)
        for (size_t i = 0; i < p.size(); ++i) {
            const double x1 = p[i].X / kScale, y1 = p[i].Y / kScale;
            const double x2 = p[(i + 1) % p.size()].X / kScale,
                         y2 = p[(i + 1) % p.size()].Y / kScale;
            const double ex = x2 - x1, ey = y2 - y1;
            const double den = dx * ey - dy * ex;
            if (den == 0.0) continue;
            const double t = (x1 * ey - y1 * ex) / den;
            const double u = (x1 * dy - y1 * dx) / den;
            if (t > 0.0 && u >= 0.0 && u <= 1.0) best = std::fmax(best, t);
        }
    return best;
}

void Own(benchmark::State& state, Setup& s)
{
    for (auto _ : state) {
        BuildImaginaryConjugate(s.gear);
        benchmark::DoNotOptimize(s.gear.m_outline.GetSize());
    }
    state.counters["points"] = s.gear.m_outline.GetSize();
}

void Clipper(benchmark::State& state, const Setup& s)
{
    for (auto _ : state) {
        const ClipperLib::Paths r = Envelope(s, Placements(s));
        benchmark::DoNotOptimize(r.size());
    }
}

void Register()
{
    static const Pair pairs[] = {{"Pinion12From48", 12, 48}, {"Gear48From12", 48, 12}};
    static Setup setups[2];
    for (int i = 0; i < 2; ++i) {
        const Pair& pair = pairs[i];
        Setup& s = setups[i];
        Prepare(s, pair);
        BuildImaginaryConjugate(s.gear);
        const ClipperLib::Paths r = Envelope(s, Placements(s));
        double largest = 0.0;
        const double top = s.gear.m_pitchDiameter / 2 + 2.0 * s.gear.m_pitchDiameter / pair.teeth;
        for (int j = 0; j < s.gear.m_outline.GetSize(); ++j) {
            const GLPoint& q = s.gear.m_outline[j];
            if (std::hypot(q.x, q.y) > top) continue;
            largest = std::fmax(
                largest, std::fabs(std::hypot(q.x, q.y) - RadiusAt(r, std::atan2(q.y, q.x))));
        }
        std::printf("%s: %d blank points, largest radial difference to Clipper %.4f mm\n",
                    pair.name, s.gear.m_outline.GetSize(), largest);
        benchmark::RegisterBenchmark((std::string(pair.name) + "/Own").c_str(),
                                     [&s](benchmark::State& st) { Own(st, s); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(pair.name) + "/Clipper").c_str(),
                                     [&s](benchmark::State& st) { Clipper(st, s); })
            ->Unit(benchmark::kMillisecond);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    Register();
    return bench::RunWithRatios(argc, argv, {"Clipper"});
}
