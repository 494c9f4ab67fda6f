// A DXF import hands the drawing one line at a time, each touching the last
// one of its polyline: 100,000 lines in runs of 100. Each of ours runs beside
// Boost.Geometry's R-tree doing the same search and upkeep; the ratio of their
// times is the figure to watch.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReport.h"

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using PointValue = std::pair<BPoint, unsigned int>;
using BoxValue = std::pair<BBox, unsigned int>;
using Rtree = bgi::rtree<PointValue, bgi::rstar<16>>;
using BoxRtree = bgi::rtree<BoxValue, bgi::rstar<16>>;

// With these sizes there are 1,000 runs, and kLines / kMoved is the stride of 100 at which
// BM_RtreeRefileMoved picks its lines.
constexpr int kLines = 100000;
constexpr int kRun = 100;
constexpr int kCursors = 10000;
constexpr int kMoved = 1000;

struct Segment {
    double x0, y0, x1, y1;
};

// Random walks: each run starts somewhere new, each line at the last one's end.
const std::vector<Segment>& Lines()
{
    // Built on the first call and kept for the life of the process. The fixed seed gives both
    // sides of a pair the same segments in the same order.
    static const std::vector<Segment> lines = [] {
        std::mt19937 rng(55);
        std::uniform_real_distribution<double> pos(0.0, 2000.0), step(-3.0, 3.0);
        std::vector<Segment> v;
        double x = 0, y = 0;
        for (int i = 0; i < kLines; ++i) {
            if (i % kRun == 0) {
                x = pos(rng);
                y = pos(rng);
            }
            // Each coordinate moves by at most 3, so a line is no longer than about 4.25, and a
            // walk that starts near the edge may leave the 0 to 2000 square.
            const double nx = x + step(rng), ny = y + step(rng);
            v.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
        }
        return v;
    }();
    return lines;
}

std::vector<GLPoint> Cursors()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0.0, 2000.0);
    std::vector<GLPoint> q;
    for (int i = 0; i < kCursors; ++i) q.emplace_back(pos(rng), pos(rng));
    return q;
}

void Arrive(CDrawing& d)
{
    d.ClearSearchDatabases();
    for (const Segment& s : Lines()) {
        auto* e = new VCadObject;
        e->SetLine(GLPoint(s.x0, s.y0), GLPoint(s.x1, s.y1));
        d.AddObject(e, true, false);
    }
}

// One drawing shared by the rebuild, refile and nearest benchmarks, filled on the first call and
// never deleted. What one of them changes is still there for the next, so a benchmark that deletes
// contours has to build its own, as BM_DrawingDeleteHalf does.
CDrawing& Arrived()
{
    static CDrawing* d = [] {
        auto* drawing = new CDrawing;
        Arrive(*drawing);
        return drawing;
    }();
    return *d;
}

// Sorts the ends per axis, because a box needs its min corner below its max corner, then widens it
// by grow on all four sides. A segment from (10, 20) to (8, 21) with grow 0.5 gives (7.5, 19.5) to
// (10.5, 21.5).
BBox Box(const Segment& s, double grow)
{
    return BBox(BPoint(std::min(s.x0, s.x1) - grow, std::min(s.y0, s.y1) - grow),
                BPoint(std::max(s.x0, s.x1) + grow, std::max(s.y0, s.y1) + grow));
}

void BM_DrawingAddObjectChained(benchmark::State& state)
{
    for (auto _ : state) {
        // Made anew in every iteration so that the lines arrive in an empty drawing. Its
        // construction and destruction fall inside the timing, as those of the two R-trees do in
        // BM_RtreeAddChained.
        CDrawing d;
        Arrive(d);
        benchmark::DoNotOptimize(d.GetContourCount());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The same arrival: an end near the new line's first point, then both ends
// and the line's box filed.
void BM_RtreeAddChained(benchmark::State& state)
{
    for (auto _ : state) {
        Rtree ends;
        BoxRtree boxes;
        std::vector<PointValue> near;
        unsigned int id = 0;
        for (const Segment& s : Lines()) {
            near.clear();
            // The search has to come before the two inserts, or the nearest end would be the
            // line's own first point at distance zero. For the very first line the tree is empty
            // and near stays empty.
            ends.query(bgi::nearest(BPoint(s.x0, s.y0), 1), std::back_inserter(near));
            benchmark::DoNotOptimize(near.size());
            ends.insert({BPoint(s.x0, s.y0), id});
            ends.insert({BPoint(s.x1, s.y1), id});
            // The id goes up here, after both ends have used it, so a line's ends and its box
            // carry the same number.
            boxes.insert({Box(s, 0.0), id++});
        }
        benchmark::DoNotOptimize(boxes.size());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_IntersectorRebuildAll(benchmark::State& state)
{
    CDrawing& d = Arrived();
    for (auto _ : state) d.m_Intersector.RebuildAll();
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_RtreeFileBoxes(benchmark::State& state)
{
    for (auto _ : state) {
        BoxRtree boxes;
        unsigned int id = 0;
        for (const Segment& s : Lines()) boxes.insert({Box(s, 0.5), id++});
        benchmark::DoNotOptimize(boxes.size());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// 1,000 lines move a little and are filed again, in place.
void BM_IntersectorRefileMoved(benchmark::State& state)
{
    CDrawing& d = Arrived();
    std::vector<VCadObject*> moved;
    for (int i = 0; i < kMoved; ++i) {
        // Goes once round the contours before taking a second object from any. With 400 contours,
        // i = 850 gives contour 50 and object 850 / 400 = 2, wrapped by that contour's count. The
        // drawing must hold contours and none of them may be empty, or a remainder divides by
        // zero.
        VCadContour* c = d.GetContour(i % d.GetContourCount());
        moved.push_back(c->GetObject((i / d.GetContourCount()) % c->GetCount()));
    }
    double shift = 0.3;
    for (auto _ : state) {
        for (VCadObject* e : moved) {
            e->points[1].point.x += shift;
            e->Rebuild();
        }
        // Each iteration undoes the one before, so the lines do not drift however many run. After
        // an odd number the shared drawing keeps the shift.
        shift = -shift;
    }
    state.SetItemsProcessed(state.iterations() * kMoved);
}

void BM_RtreeRefileMoved(benchmark::State& state)
{
    std::vector<BoxValue> values;
    unsigned int id = 0;
    for (const Segment& s : Lines()) values.push_back({Box(s, 0.5), id++});
    BoxRtree boxes(values.begin(), values.end());
    const int step = kLines / kMoved;
    double shift = 0.3;
    for (auto _ : state) {
        for (int i = 0; i < kMoved; ++i) {
            BoxValue& v = values[static_cast<size_t>(i * step)];
            // The R-tree finds the entry to remove by its value, so v must still equal what was
            // inserted; with the corner changed first, the old box would stay in the tree. As v
            // refers into values, the array follows the tree into the next iteration.
            boxes.remove(v);
            bg::set<bg::max_corner, 0>(v.first, bg::get<bg::max_corner, 0>(v.first) + shift);
            boxes.insert(v);
        }
        shift = -shift;
    }
    state.SetItemsProcessed(state.iterations() * kMoved);
}

void BM_DrawingFindNearest(benchmark::State& state)
{
    CDrawing& d = Arrived();
    const auto cursors = Cursors();
    size_t found = 0;
    for (auto _ : state)
        for (const GLPoint& p : cursors) found += d.FindNearest(p).size();
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kCursors);
}

// The boxes within the snap square, then the 25 nearest key points.
void BM_RtreeFindNearest(benchmark::State& state)
{
    std::vector<BoxValue> boxes;
    std::vector<PointValue> points;
    unsigned int id = 0;
    for (const Segment& s : Lines()) {
        boxes.push_back({Box(s, 0.5), id});
        points.push_back({BPoint(s.x0, s.y0), id});
        points.push_back({BPoint(s.x1, s.y1), id});
        // The midpoint is the third key point of the line, and the id moves on only after it, so
        // the box and its three points share one number.
        points.push_back({BPoint((s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2), id++});
    }
    BoxRtree boxTree(boxes.begin(), boxes.end());
    Rtree pointTree(points.begin(), points.end());
    const auto cursors = Cursors();
    std::vector<BoxValue> hit;
    std::vector<PointValue> nearest;
    size_t found = 0;
    for (auto _ : state)
        for (const GLPoint& p : cursors) {
            hit.clear();
            nearest.clear();
            boxTree.query(bgi::intersects(BBox(BPoint(p.x - 1, p.y - 1), BPoint(p.x + 1, p.y + 1))),
                          std::back_inserter(hit));
            pointTree.query(bgi::nearest(BPoint(p.x, p.y), 25), std::back_inserter(nearest));
            found += hit.size() + nearest.size();
        }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kCursors);
}

void BM_DrawingDeleteHalf(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* d = new CDrawing;
        Arrive(*d);
        for (int i = 0; i < d->GetContourCount(); i += 2) d->GetContour(i)->selection = 1;
        state.ResumeTiming();
        // The one step that is timed. Filling and selecting must be repeated because the deletion
        // uses the drawing up, and they run with the clock stopped, as does the destructor.
        d->DeleteSelectedContours();
        state.PauseTiming();
        delete d;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines / 2);
}

void BM_RtreeDeleteHalf(benchmark::State& state)
{
    std::vector<BoxValue> values;
    unsigned int id = 0;
    for (const Segment& s : Lines()) values.push_back({Box(s, 0.5), id++});
    for (auto _ : state) {
        state.PauseTiming();
        BoxRtree boxes(values.begin(), values.end());
        state.ResumeTiming();
        // Removes runs 0, 2, 4 and so on: i from 0 to 99 goes, 100 to 199 stays, which makes
        // 50,000 removals in all.
        for (size_t i = 0; i < values.size(); ++i)
            if ((i / kRun) % 2 == 0) boxes.remove(values[i]);
        benchmark::DoNotOptimize(boxes.size());
    }
    state.SetItemsProcessed(state.iterations() * kLines / 2);
}

// The variable exists so that its initializer runs before main and registers the pairs. The two
// names of a pair differ only after the slash, and "Rtree" there is the word main hands to
// RunWithRatios.
const bool registered = [] {
    const struct {
        const char* name;
        void (*ours)(benchmark::State&);
        void (*rtree)(benchmark::State&);
        benchmark::TimeUnit unit;
    } cases[] = {
        {"AddObjectChained", BM_DrawingAddObjectChained, BM_RtreeAddChained,
         benchmark::kMillisecond},
        {"FileAll", BM_IntersectorRebuildAll, BM_RtreeFileBoxes, benchmark::kMillisecond},
        {"RefileMoved1000", BM_IntersectorRefileMoved, BM_RtreeRefileMoved,
         benchmark::kMicrosecond},
        {"FindNearest10000", BM_DrawingFindNearest, BM_RtreeFindNearest, benchmark::kMillisecond},
        {"DeleteHalf", BM_DrawingDeleteHalf, BM_RtreeDeleteHalf, benchmark::kMillisecond},
    };
    for (const auto& c : cases) {
        benchmark::RegisterBenchmark((std::string(c.name) + "/Zarn").c_str(), c.ours)->Unit(c.unit);
        benchmark::RegisterBenchmark((std::string(c.name) + "/Rtree").c_str(), c.rtree)
            ->Unit(c.unit);
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"Rtree"});
}
