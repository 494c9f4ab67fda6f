// The circular gear designer regenerates on every change the user makes: the
// pair's outlines, their decoration and their extrusions must fit in a frame.
// Beside it the resampling of a whole gear outline, the walk that edits the
// outline in place against the one-pass walk the generator uses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/RatioReport.h"
#include "main/gears/Decorate.h"
#include "main/gears/DecorateServices.h"
#include "main/gears/GearPair.h"
#include "main/gears/GearPairFields.h"
#include "main/geometry/SafeSqrt.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/MeshBuilder.h"
#include "main/view/MeshServices.h"

namespace {

namespace f = platform::gearfields;

std::unique_ptr<C3DObject> Gear(double teeth, double module)
{
    auto g = std::make_unique<C3DObject>();
    C3DObject* o = g.get();
    o->m_Type = 0;
    f::Teeth(o) = teeth;
    f::Module(o) = module;
    f::PressureAngle(o) = 20.0;
    f::FaceWidthMM(o) = 10.0;
    f::FaceWidth(o) = 10.0;
    f::ToothWidthFactor(o) = 0.5;
    f::HeightFactor(o) = 1.0;
    o->m_Thickness = 10.0;
    return g;
}

// What the designer does for one gear after the user's change.
void Regenerate(CGearPair& gen, C3DObject* gear, C3DObject* partner, bool swap)
{
    gen.m_bSwap = swap;
    gen.GenerateGear(gear, partner);
    gen.BuildToothProfile();
    gen.ReplicateTeeth();
}

struct Designer {
    CGearPair gen;
    CDecorate deco;
    CMeshBuilder mesh;
    std::unique_ptr<C3DObject> wheel = Gear(100, 2);
    std::unique_ptr<C3DObject> pinion = Gear(20, 2);

    void Keystroke()
    {
        Regenerate(gen, wheel.get(), pinion.get(), false);
        Regenerate(gen, pinion.get(), wheel.get(), true);
        platform::DecorationSettings s;
        platform::SetObjectDecoration(*wheel, s);
        deco.DecorateObject(wheel.get());
        platform::SetObjectDecoration(*pinion, s);
        deco.DecorateObject(pinion.get());
        mesh.BuildExtrusion(wheel.get(), true);
        mesh.BuildExtrusion(pinion.get(), true);
        platform::TakeMeshLog();
    }
};

constexpr double kFrame = 1.0 / 60.0;

void Keystroke(benchmark::State& state)
{
    g_bMetric = 1;
    Designer d;
    for (auto _ : state) {
        d.Keystroke();
        benchmark::DoNotOptimize(d.wheel->m_Indices.GetSize());
    }
    // Frames at 60 Hz that one keystroke takes.
    state.counters["frames"] = benchmark::Counter(
        kFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["wheel_triangles"] = d.wheel->m_Indices.GetSize() / 3.0;
}

void LargeOutline(benchmark::State& state, int teeth)
{
    g_bMetric = 1;
    CGearPair gen;
    auto gear = Gear(teeth, 0.5);
    auto partner = Gear(20, 0.5);
    for (auto _ : state) {
        Regenerate(gen, gear.get(), partner.get(), false);
        benchmark::DoNotOptimize(gear->m_Outline.GetSize());
    }
    state.counters["points"] = gear->m_Outline.GetSize();
}

void LargeOutlineAndExtrusion(benchmark::State& state, int teeth)
{
    g_bMetric = 1;
    CGearPair gen;
    CMeshBuilder mesh;
    auto gear = Gear(teeth, 0.5);
    auto partner = Gear(20, 0.5);
    for (auto _ : state) {
        Regenerate(gen, gear.get(), partner.get(), false);
        mesh.BuildExtrusion(gear.get(), true);
        benchmark::DoNotOptimize(gear->m_Indices.GetSize());
        platform::TakeMeshLog();
    }
    state.counters["triangles"] = gear->m_Indices.GetSize() / 3.0;
}

double DistanceXY(const GLPoint& a, const GLPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return SafeSqrt(dx * dx + dy * dy);
}

// The walk as it was: every insertion and removal shifts the array.
void ResampleInPlace(CArray<GLPoint>& p, double steps)
{
    double length = 0.0;
    for (int i = 0; i < p.GetSize(); ++i) length += DistanceXY(p[i], p[(i + 1) % p.GetSize()]);
    const double s = length / steps;
    int i = 0;
    while (i < p.GetSize() && i <= 20000) {
        const int n = p.GetSize();
        const GLPoint a = p[i];
        const GLPoint b = p[(i + 1) % n];
        const double d = DistanceXY(a, b);
        if (std::fabs(d - s) < s / 10.0) {
            ++i;
        } else if (d > s) {
            GLPoint u = b - a;
            u.Normalize();
            GLPoint q = a + u * s;
            q.w = b.w;
            p.InsertAt(i + 1, q);
            ++i;
        } else {
            const GLPoint c = p[(i + 2) % n];
            if (std::fabs(std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x)) >
                0.25) {
                ++i;
            } else {
                p.RemoveAt((i + 1) % n);
                if (i == 0) i = 1;
            }
        }
    }
}

// The outline the generator hands to the resampling: one tooth turned round.
CArray<GLPoint> Unresampled(int teeth)
{
    g_bMetric = 1;
    CGearPair gen;
    auto gear = Gear(teeth, 0.5);
    auto partner = Gear(20, 0.5);
    gen.GenerateGear(gear.get(), partner.get());
    gen.BuildToothProfile();
    const CArray<GLPoint>& tooth = f::Outline(gear.get());
    CArray<GLPoint> out;
    for (int t = 0; t < teeth; ++t) {
        const double a = t * 6.2831853076 / teeth;
        for (int i = 0; i < tooth.GetSize(); ++i) {
            const GLPoint& p = tooth[i];
            out.Add(GLPoint(p.x * std::cos(a) - p.y * std::sin(a),
                            p.x * std::sin(a) + p.y * std::cos(a), 0, 0));
        }
    }
    return out;
}

void ResampleOnePass(benchmark::State& state, int teeth)
{
    const CArray<GLPoint> input = Unresampled(teeth);
    CPointArrayPair pair;
    for (auto _ : state) {
        CArray<GLPoint> p = input;
        pair.ResampleClosedPolyline(p, teeth * 50.0);
        benchmark::DoNotOptimize(p.GetSize());
    }
}

void ResamplePlain(benchmark::State& state, int teeth)
{
    const CArray<GLPoint> input = Unresampled(teeth);
    for (auto _ : state) {
        CArray<GLPoint> p = input;
        ResampleInPlace(p, teeth * 50.0);
        benchmark::DoNotOptimize(p.GetSize());
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Keystroke_20_100_pair/OnePass", Keystroke)
        ->Unit(benchmark::kMillisecond);
    for (int teeth : {100, 1000}) {
        const std::string n = std::to_string(teeth);
        benchmark::RegisterBenchmark(("Outline_" + n + "/OnePass").c_str(), LargeOutline, teeth)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("OutlineAndExtrusion_" + n + "/OnePass").c_str(),
                                     LargeOutlineAndExtrusion, teeth)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Resample_" + n + "/OnePass").c_str(), ResampleOnePass, teeth)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Resample_" + n + "/InPlace").c_str(), ResamplePlain, teeth)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"InPlace"});
}
