// The Celtic fill from a group to its cord surfaces, on a 100 mm square and
// on a 300 mm ring with islands, and the cord surface stage beside the same
// cross-sections swept along the same paths with Eigen's affine transforms.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/RatioReport.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/generators/Pocket.h"

namespace {

// Two measurements share the outline helpers and one set of cord settings. The first runs the
// whole fill on a new CPocket per iteration and counts the surface points. The second fills the
// square once, keeps that pocket, and then times only the sweep of its cord records, by
// BuildRibbons and by a hand-written Eigen loop. Settings must be applied before Fill in both.
constexpr double kPi = 3.14159265358979323846;

VCadContour* Outline(const std::vector<GLPoint>& points)
{
    auto* c = new VCadContour;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        auto* e = new VCadObject;
        e->SetLine(points[i], points[i + 1]);
        c->AddObject(e, false, false);
    }
    c->Rebuild(false);
    return c;
}

// Steps of 3 degrees from angle 0, giving 121 points with the last equal to the first, as Outline
// needs for a closed contour.
std::vector<GLPoint> Circle(double cx, double cy, double r, bool clockwise)
{
    std::vector<GLPoint> pts;
    for (int i = 0; i <= 120; ++i) {
        const double a = (clockwise ? -2.0 : 2.0) * kPi * i / 120;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    pts.back() = pts.front();
    return pts;
}

std::vector<GLPoint> Box(double x0, double y0, double size)
{
    return {GLPoint(x0, y0), GLPoint(x0, y0 + size), GLPoint(x0 + size, y0 + size),
            GLPoint(x0 + size, y0), GLPoint(x0, y0)};
}

// The group's plain pointers refer to contours owned here, so a Region has to outlive each use of
// its group.
struct Region {
    std::vector<std::unique_ptr<VCadContour>> contours;
    VCadGroup group;

    explicit Region(const std::vector<std::vector<GLPoint>>& outlines)
    {
        for (const std::vector<GLPoint>& o : outlines) {
            contours.emplace_back(Outline(o));
            group.contours.push_back(contours.back().get());
        }
        // Runs once all contours are in the group, so that the bounds can take in each of them.
        group.UpdateBounds();
    }
};

// RibbonsEigen repeats profile 2 and amplitude 0.3 as literals, so a change here has to be made
// there too, or the contenders sweep different cross-sections.
void Settings(CPocket& pocket)
{
    pocket.cordSettings.density = 4;
    pocket.cordSettings.widths.assign(10, 0.5);
    pocket.cordSettings.profiles.assign(10, 2);
    pocket.cordSettings.frequencies.assign(10, 5.0);
    pocket.cordSettings.amplitudes.assign(10, 0.3);
    pocket.cordSettings.asymmetric.assign(10, false);
    pocket.cordSettings.removed.assign(10, false);
}

void Fill(benchmark::State& state, const std::vector<std::vector<GLPoint>>& outlines)
{
    Region region(outlines);
    size_t points = 0;
    for (auto _ : state) {
        CPocket pocket;
        Settings(pocket);
        pocket.Fill(&region.group, 25, 1);
        // Reset in each pass, so the counter shows the points of one fill and not a running sum.
        points = 0;
        for (const std::vector<GLPoint>& s : pocket.cordSurfaces) points += s.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["surface points"] = static_cast<double>(points);
}

void FillSquare(benchmark::State& state)
{
    Fill(state, {Box(0, 0, 100)});
}

void FillRing(benchmark::State& state)
{
    Fill(state, {Circle(150, 150, 150, false), Circle(150, 150, 50, true), Box(20, 135, 30),
                 Box(250, 135, 30)});
}

// The square's joined cords, kept so both contenders sweep the same paths.
CPocket& SquareCords()
{
    static Region region({Box(0, 0, 100)});
    static CPocket pocket;
    // The first caller fills the pocket, before its timed loop begins, so either ribbon benchmark
    // can run alone or first.
    if (pocket.cordRecords.empty()) {
        Settings(pocket);
        pocket.Fill(&region.group, 25, 1);
    }
    return pocket;
}

void RibbonsEngine(benchmark::State& state)
{
    CPocket& pocket = SquareCords();
    for (auto _ : state) {
        pocket.BuildRibbons();
        benchmark::DoNotOptimize(pocket.cordSurfaces.data());
    }
}

// Each path point's cross-section placed by one affine map (translation,
// heading about z, pitch about x, the two scales), joined into quads.
void RibbonsEigen(benchmark::State& state)
{
    CPocket& pocket = SquareCords();
    const CordProfile& profile = pocket.tile.m_Profiles[2];
    std::vector<Eigen::Vector3d> outline;
    for (const GLPoint& p : profile.outline) outline.emplace_back(p.x, p.y, p.z);
    const double base = 0.5 * pocket.cellSize / 1.4142135;
    // Kept across iterations: clear() leaves the capacity in place, so later passes mostly avoid
    // allocating for the output.
    std::vector<std::vector<Eigen::Vector3d>> surfaces(pocket.cordRecords.size());
    for (auto _ : state) {
        for (size_t c = 0; c < pocket.cordRecords.size(); ++c) {
            std::vector<Eigen::Vector3d>& out = surfaces[c];
            out.clear();
            // Declared per cord and not per segment, so the surface runs on across the joins
            // between segments but never from one cord to the next.
            std::vector<Eigen::Vector3d> prev, next;
            for (const std::vector<GLPoint>& seg : pocket.cordRecords[c].segments)
                for (size_t l = 0; l + 1 < seg.size(); ++l) {
                    const GLPoint& p = seg[l];
                    const GLPoint& q = seg[l + 1];
                    // The quarter turn lays the outline's x axis across the path: for a step along
                    // +x, atan2 gives 0 and the outline's x axis points along +y.
                    const double heading = std::atan2(q.y - p.y, q.x - p.x) + kPi / 2.0;
                    // Swings between 0 and 0.3, so the scale runs from 0.7 to 1.0 of base. At l =
                    // 0 it is 0.15, a scale of 0.85, and the wave restarts with each segment.
                    const double a = 0.3 * (std::sin(l * 0.1) + 1.0) / 2.0;
                    // Applied right to left: scale, pitch by 0.1 radian, turn to the heading, then
                    // move to q, the far end of the step. Scaling has to come first to act along
                    // the outline's own axes.
                    const Eigen::Affine3d m = Eigen::Translation3d(q.x, q.y, 0.0) *
                                              Eigen::AngleAxisd(heading, Eigen::Vector3d::UnitZ()) *
                                              Eigen::AngleAxisd(0.1, Eigen::Vector3d::UnitX()) *
                                              Eigen::Scaling(base * (1 - a), 1.0, base * (1 - a));
                    next.clear();
                    for (const Eigen::Vector3d& v : outline) next.push_back(m * v);
                    // The first cross-section has no predecessor and is joined to itself, giving
                    // quads of zero length. Every step thus adds 4n points: an outline of 8 points
                    // over 99 steps gives 3168.
                    if (prev.empty()) prev = next;
                    const size_t n = next.size();
                    // The modulo joins the last outline point back to the first, closing the tube.
                    for (size_t k = 0; k < n; ++k)
                        out.insert(out.end(), {prev[k], prev[(k + 1) % n], next[(k + 1) % n], next[k]});
                    // Hands this cross-section on as the next step's predecessor without copying
                    // it.
                    prev.swap(next);
                }
        }
        benchmark::DoNotOptimize(surfaces.data());
    }
}

BENCHMARK(FillSquare)->Name("FillSquare100/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK(FillRing)->Name("FillRing300/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK(RibbonsEngine)->Name("CordSurfaces/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK(RibbonsEigen)->Name("CordSurfaces/Eigen")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"Eigen"});
}
