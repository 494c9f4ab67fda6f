// The companion's polygon commands at the sizes traced photos and gear plates
// give: offsetting one contour of 10,000 segments and a ring of 3,000, and
// re-fitting 1,000 traced contours. The offsets run beside the clipping
// library doing the bare polygon work on the same paths; the ratio shows what
// flattening, result fitting and filing add to it.
// The weld, subtract and intersect commands, as the menu runs them, grow over
// three sizes each beside the library's union, difference and intersection of
// the same paths: their nesting search must grow as the library does. As in
// zarn, the commands take their undo snapshot, fit their results and file
// their indexes on helper threads beside their own; the library works on
// one. So the ratios are of wall time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/CompanionScene.h"
#include "bench/RatioReport.h"
#include "companion/document/CadContour.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/Process.h"

namespace {

constexpr double kPi = 3.141592653589793;

// One document serves all benchmarks and is built at the first call, when main has already set up
// memory and folder. Contours left behind would be seen by the next benchmark, so each one clears
// the drawing before it fills it and again at its end.
CPlumoDoc& Doc()
{
    static CPlumoDoc doc;
    return doc;
}

// Contours from index `from` on leave the drawing.
void DropFrom(int from)
{
    // Removing from the end keeps the indexes of the earlier contours valid: DropFrom(1) leaves
    // contour 0 and discards what was filed after it.
    CDrawing& d = Doc().m_Drawing;
    while (d.GetContourCount() > from)
        d.RemoveContour(d.GetContour(d.GetContourCount() - 1), false, false);
}

// A closed wavy ring of n lines.
VCadContour* Ring(int n, double r, double wobble, unsigned seed, double cx = 0)
{
    // A fixed seed makes the ring repeatable, so a command and the library can each build their
    // own copy and still work on the same points.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-wobble, wobble);
    std::vector<GLPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n;
        // A wave of twelve periods and 0.5 height, plus the noise: with r = 100 and wobble = 0.05
        // the radius stays between 99.45 and 100.55.
        const double rr = r + 0.5 * std::sin(12 * a) + noise(rng);
        pts.emplace_back(cx + rr * std::cos(a), rr * std::sin(a));
    }
    auto* c = new VCadContour;
    for (int i = 0; i < n; ++i) {
        auto* e = new VCadObject;
        // All points exist before the first line is made, so each line ends exactly where the next
        // begins, and the modulo brings the last one back to point 0.
        e->SetLine(pts[static_cast<size_t>(i)], pts[static_cast<size_t>((i + 1) % n)]);
        c->AppendObject(e);
    }
    c->Rebuild(false);
    // The caller has to pass the contour on to the drawing or delete it.
    return c;
}

void BM_Offset(benchmark::State& state)
{
    DropFrom(0);
    VCadContour* ring = Ring(10000, 100, 0.05, 7);
    Doc().m_Drawing.AddContour(ring, false);
    for (auto _ : state) {
        CClipBridge bridge;
        benchmark::DoNotOptimize(bridge.Offset({ring}, 2.0, 1, 0, 0));
        // The offset files its result in the drawing. Dropping it off the clock keeps the source
        // ring alone, so each iteration meets the same drawing instead of a growing one.
        state.PauseTiming();
        DropFrom(1);
        state.ResumeTiming();
    }
    DropFrom(0);
}

void BM_OffsetLibrary(benchmark::State& state)
{
    // Same size, wobble and seed as in BM_Offset. The ring can go once its paths are made, since
    // the loop reads only bridge.paths.
    VCadContour* ring = Ring(10000, 100, 0.05, 7);
    CClipBridge bridge;
    bridge.ContoursToPaths({ring});
    delete ring;
    const double d = 2.0 * CClipBridge::kScale;
    for (auto _ : state) {
        ClipperLib::ClipperOffset offsetter(2.0, 0.025);
        // This replaces the tolerance given to the constructor. It is a hundredth of the distance,
        // so for an offset of 2.0 the arcs may stray by 0.02 in drawing units.
        offsetter.ArcTolerance = d / 100.0;
        offsetter.AddPaths(bridge.paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::PolyTree tree;
        offsetter.Execute(tree, d);
        ClipperLib::Paths out;
        ClipperLib::ClosedPathsFromPolyTree(tree, out);
        benchmark::DoNotOptimize(out.size());
    }
}

void BM_OptimizeTraced(benchmark::State& state)
{
    for (auto _ : state) {
        // The command alters the contours it re-fits, so the drawing is made anew for every
        // iteration, off the clock. Seeding by i makes the 1000 contours differ from each other
        // but not between iterations.
        state.PauseTiming();
        DropFrom(0);
        for (int i = 0; i < 1000; ++i) {
            VCadContour* c = Ring(200, 4, 0.02, static_cast<unsigned>(i));
            c->selection = 1;
            Doc().m_Drawing.AddContour(c, false);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(Doc().OptimizeSelection());
    }
    DropFrom(0);
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The drawings of the growth rows, every contour selected.
void ScatteredCircles(int count)
{
    // The smallest square grid that holds them all: 1000 circles need 32 columns, and circle 33 is
    // centred at (8, 8).
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int i = 0; i < count; ++i) {
        auto* e = new VCadObject;
        e->SetCircle(GLPoint(8.0 * (i % side), 8.0 * (i / side)), 5.0);
        auto* c = new VCadContour;
        c->AddObject(e, false, false);
        c->Rebuild(false);
        c->selection = 1;
        Doc().m_Drawing.AddContour(c, false);
    }
}

void PlateWithHoles(int count)
{
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    // Leaves a margin of 10 between the plate's edge and the outermost hole centres. For 1000
    // holes the side is 32 and w is 330, with centres from 10 to 320.
    const double w = 10.0 * side + 10;
    auto* plate = new VCadContour;
    const GLPoint corners[] = {GLPoint(0, 0), GLPoint(w, 0), GLPoint(w, w), GLPoint(0, w)};
    for (int k = 0; k < 4; ++k) {
        auto* e = new VCadObject;
        e->SetLine(corners[k], corners[(k + 1) % 4]);
        plate->AppendObject(e);
    }
    plate->Rebuild(false);
    plate->selection = 1;
    // The plate goes in before the holes: LibraryBench takes the first path as the subject of the
    // difference and all others as clips.
    Doc().m_Drawing.AddContour(plate, false);
    for (int i = 0; i < count; ++i) {
        auto* e = new VCadObject;
        e->SetCircle(GLPoint(10.0 + 10.0 * (i % side), 10.0 + 10.0 * (i / side)), 3.0);
        auto* c = new VCadContour;
        c->AddObject(e, false, false);
        c->Rebuild(false);
        c->selection = 1;
        Doc().m_Drawing.AddContour(c, false);
    }
}

// Two overlapping rings, each an outline and its hole of n segments.
void TwoRings(int n)
{
    // Entries 0 and 1 are the outline and hole of the ring around x = 0, entries 2 and 3 those of
    // the ring around x = 30. LibraryBench splits the paths after the second, so the order
    // matters. In all, 4 * n segments: 120000 at the largest size.
    const double cx[] = {0, 0, 30, 30}, r[] = {50, 40, 50, 38};
    for (int k = 0; k < 4; ++k) {
        VCadContour* c = Ring(n, r[k], 0.05, static_cast<unsigned>(k + 1), cx[k]);
        c->selection = 1;
        Doc().m_Drawing.AddContour(c, false);
    }
}

using Build = void (*)(int);
using Command = void (CPlumoDoc::*)();

void CommandBench(benchmark::State& state, Build build, int size, Command command)
{
    for (auto _ : state) {
        // A command replaces the contours it works on, so it cannot run twice on one drawing.
        // Clearing and rebuilding stay off the clock; only the command itself is timed.
        state.PauseTiming();
        DropFrom(0);
        build(size);
        state.ResumeTiming();
        (Doc().*command)();
    }
    DropFrom(0);
}

void LibraryBench(benchmark::State& state, Build build, int size, ClipperLib::ClipType op)
{
    DropFrom(0);
    build(size);
    CClipBridge bridge;
    // The drawing is needed only to get the same paths the command would see; it is emptied again
    // before the timing.
    bridge.ContoursToPaths(Doc().m_Drawing.GetSelectedContours(1));
    DropFrom(0);
    ClipperLib::Paths subject, clip;
    for (size_t i = 0; i < bridge.paths.size(); ++i) {
        // For the union every path is a clip and the subject stays empty, as overlaps among the
        // clips alone are merged too. The difference has path 0 as subject, the intersection paths
        // 0 and 1.
        if (op == ClipperLib::ctUnion)
            clip.push_back(bridge.paths[i]);
        else if (op == ClipperLib::ctDifference)
            (i == 0 ? subject : clip).push_back(bridge.paths[i]);
        else
            (i < 2 ? subject : clip).push_back(bridge.paths[i]);
    }
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.AddPaths(clip, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        // In the intersection each operand is an outline with its hole. Even-odd keeps the hole
        // open whichever way the contours run, while non-zero would fill it if both ran the same
        // way.
        clipper.Execute(
            op, tree,
            op == ClipperLib::ctIntersection ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero,
            op == ClipperLib::ctIntersection ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero);
        ClipperLib::Paths out;
        ClipperLib::ClosedPathsFromPolyTree(tree, out);
        benchmark::DoNotOptimize(out.size());
    }
}

void BM_OffsetRing(benchmark::State& state)
{
    DropFrom(0);
    VCadContour* ring = Ring(3000, 100, 0.05, 7);
    Doc().m_Drawing.AddContour(ring, false);
    for (auto _ : state) {
        CClipBridge bridge;
        benchmark::DoNotOptimize(bridge.Offset({ring}, 2.0, 1, 0, 0));
        // As in BM_Offset, the result is dropped off the clock and the ring at index 0 stays for
        // the next iteration.
        state.PauseTiming();
        DropFrom(1);
        state.ResumeTiming();
    }
    DropFrom(0);
}

void BM_OffsetRingLibrary(benchmark::State& state)
{
    // Must match the ring of BM_OffsetRing in size, wobble and seed.
    VCadContour* ring = Ring(3000, 100, 0.05, 7);
    CClipBridge bridge;
    bridge.ContoursToPaths({ring});
    delete ring;
    const double d = 2.0 * CClipBridge::kScale;
    for (auto _ : state) {
        ClipperLib::ClipperOffset offsetter(2.0, 0.025);
        offsetter.ArcTolerance = d / 100.0;
        offsetter.AddPaths(bridge.paths, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        ClipperLib::PolyTree tree;
        offsetter.Execute(tree, d);
        ClipperLib::Paths out;
        ClipperLib::ClosedPathsFromPolyTree(tree, out);
        benchmark::DoNotOptimize(out.size());
    }
}

void RegisterCommands()
{
    struct Row {
        const char* name;
        Build build;
        // What a size counts depends on the builder: circles or holes in the first two rows,
        // segments of each of the four contours in the last.
        int sizes[3];
        Command command;
        // Has to be the library's counterpart of the command in the same row, since the two are
        // reported as a ratio.
        ClipperLib::ClipType op;
    } rows[] = {
        {"WeldCircles",
         ScatteredCircles,
         {1000, 3000, 10000},
         &CPlumoDoc::OnWeld,
         ClipperLib::ctUnion},
        {"SubtractHoles",
         PlateWithHoles,
         {1000, 3000, 10000},
         &CPlumoDoc::OnSubtract,
         ClipperLib::ctDifference},
        {"IntersectRings",
         TwoRings,
         {3000, 10000, 30000},
         &CPlumoDoc::OnIntersect,
         ClipperLib::ctIntersection},
    };
    for (const Row& r : rows) {
        for (int size : r.sizes) {
            const std::string name = r.name + std::to_string(size);
            // The arguments are copied into the registered benchmark, so the local table may go
            // out of scope before anything runs.
            benchmark::RegisterBenchmark((name + "/zarn").c_str(), CommandBench, r.build, size,
                                         r.command)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/clipper").c_str(), LibraryBench, r.build, size,
                                         r.op)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

// Explicit names give each pair a common part before the slash, as in RegisterCommands, so that
// the report can match them.
BENCHMARK(BM_OffsetRing)->Name("OffsetRing3000/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetRingLibrary)->Name("OffsetRing3000/clipper")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Offset)->Name("Offset10000Segments/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetLibrary)->Name("Offset10000Segments/clipper")->Unit(benchmark::kMillisecond);
// Has no library partner, as Clipper offers no re-fitting of contours.
BENCHMARK(BM_OptimizeTraced)->Name("Optimize1000Traced")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The commands run as in zarn, which keeps freed blocks for the next command.
    platform::KeepFreedMemory();
    // A named object, so that the folder lasts until main returns; a temporary would end with its
    // own statement.
    const bench::ScopedWorkFolder folder("zarn-bench");
    RegisterCommands();
    const int rc = bench::RunWithRatios(argc, argv, {"clipper"}, bench::Clock::wall);
    return rc;
}
