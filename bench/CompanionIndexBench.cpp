// A drawing of 100,000 contours (an imported DXF of a guilloche or a traced
// photo) keeps every contour's ends in the contour index and every segment's
// box in the box tree. Each pair below runs ours beside Boost.Geometry's
// R-tree doing the same work; the ratio of their times is the figure to watch.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/kernel/AABBTree.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using PointValue = std::pair<BPoint, unsigned int>;
using BoxValue = std::pair<BBox, unsigned int>;

// Dividing by kBatch gives a stride of 100, so the refile and update benchmarks touch segments 0,
// 100, 200 and on to 99,900, spread over the whole set.
constexpr int kCount = 100000;
constexpr int kBatch = 1000;

struct Segment {
    double x0, y0, x1, y1;
};

const std::vector<Segment>& Segments()
{
    static const std::vector<Segment> segs = [] {
        std::mt19937 rng(49);
        std::uniform_real_distribution<double> pos(0.0, 2000.0), step(-3.0, 3.0);
        std::vector<Segment> v;
        for (int i = 0; i < kCount; ++i) {
            const double x = pos(rng), y = pos(rng);
            // The values in braces are evaluated from left to right, so the x step is drawn before
            // the y step and the seed gives the same segments each time. Unlike a chained walk, no
            // segment starts at another's end by design.
            v.push_back({x, y, x + step(rng), y + step(rng)});
        }
        return v;
    }();
    return segs;
}

// The generator is seeded anew in each call, so both sides of a pair search at the same points.
std::vector<GLPoint> Queries(int n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0.0, 2000.0);
    std::vector<GLPoint> q;
    for (int i = 0; i < n; ++i) q.emplace_back(pos(rng), pos(rng));
    return q;
}

// 100,000 one-line contours, added without filing.
struct Drawing {
    CDrawing d;
    Drawing()
    {
        for (const Segment& s : Segments()) {
            auto* c = new VCadContour;
            auto* e = new VCadObject;
            e->SetLine(GLPoint(s.x0, s.y0), GLPoint(s.x1, s.y1));
            c->AppendObject(e);
            c->Rebuild(true);
            // The contour gets its object and is rebuilt before the drawing receives it. Nothing
            // is filed at this point, so a search in the contour index needs
            // m_ContourNode.RebuildAll() first, as Filed() does.
            d.AddContour(c, true);
        }
    }
};

// One filed drawing shared by the nearest and refile benchmarks, built on first use and never
// deleted. BM_ContourIndexFile builds its own instead.
Drawing& Filed()
{
    static Drawing* drawing = [] {
        auto* dr = new Drawing;
        dr->d.m_ContourNode.RebuildAll();
        return dr;
    }();
    return *drawing;
}

// Three values for each segment, in the order start, end, midpoint, with the id equal to the
// position: segment 5 has 15, 16 and 17. BM_RtreeRefileMoved computes its positions from this
// layout, so the order must not change alone.
std::vector<PointValue> EndPoints()
{
    std::vector<PointValue> v;
    unsigned int id = 0;
    for (const Segment& s : Segments()) {
        v.push_back({BPoint(s.x0, s.y0), id++});
        v.push_back({BPoint(s.x1, s.y1), id++});
        v.push_back({BPoint((s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2), id++});
    }
    return v;
}

void BM_ContourIndexFile(benchmark::State& state)
{
    Drawing dr;
    for (auto _ : state) dr.d.m_ContourNode.RebuildAll();
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_RtreeFileEndPoints(benchmark::State& state)
{
    const auto values = EndPoints();
    for (auto _ : state) {
        bgi::rtree<PointValue, bgi::rstar<16>> tree;
        for (const PointValue& v : values) tree.insert(v);
        benchmark::DoNotOptimize(tree.size());
    }
    // Counts contours, not points: an iteration inserts 300,000 values but reports 100,000 items,
    // which keeps the rate comparable with BM_ContourIndexFile.
    state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_ContourIndexNearest25(benchmark::State& state)
{
    Drawing& dr = Filed();
    const auto queries = Queries(kBatch);
    size_t found = 0;
    for (auto _ : state)
        for (const GLPoint& q : queries)
            found += dr.d.m_ContourNode.FindNearEnds(q, IndexEntry::end, 9999.0).size();
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_RtreeNearest25(benchmark::State& state)
{
    const auto values = EndPoints();
    bgi::rtree<PointValue, bgi::rstar<16>> tree(values.begin(), values.end());
    const auto queries = Queries(kBatch);
    std::vector<PointValue> out;
    for (auto _ : state)
        for (const GLPoint& q : queries) {
            // The inserter appends, so without this the results of earlier queries would pile up.
            // Clearing keeps the memory for reuse.
            out.clear();
            tree.query(bgi::nearest(BPoint(q.x, q.y), 25), std::back_inserter(out));
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Each iteration moves the ends of 1,000 contours and refiles them (and back).
void BM_ContourIndexRefileMoved(benchmark::State& state)
{
    Drawing& dr = Filed();
    double shift = 0.5;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            VCadContour* c = dr.d.GetContour(i * (kCount / kBatch));
            c->GetObject(0)->points[1].point.x += shift;
            // Changing the point's coordinate does not by itself touch the index, so the contour
            // is handed over for filing after each move.
            dr.d.FileContourInTree(c);
        }
        shift = -shift;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_RtreeRefileMoved(benchmark::State& state)
{
    auto values = EndPoints();
    bgi::rtree<PointValue, bgi::rstar<16>> tree(values.begin(), values.end());
    double shift = 0.5;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            // Position of the segment's start point in the EndPoints layout. For i = 2 the segment
            // is 200 and at is 600, so 601 is its end and 602 its midpoint; the start does not
            // move and is left in place.
            const size_t at = 3 * static_cast<size_t>(i * (kCount / kBatch));
            for (size_t k : {at + 1, at + 2}) {
                // Removal looks for an equal value, so it must come before the edit.
                tree.remove(values[k]);
                // The divisor is 1 for the end and 2 for the midpoint: when the end moves by 0.5,
                // the midpoint moves by 0.25.
                bg::set<0>(values[k].first, bg::get<0>(values[k].first) + shift / (k - at));
                tree.insert(values[k]);
            }
        }
        shift = -shift;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Sorts the ends per axis into x, y order. The caller's vectors are assigned to rather than
// returned, so their memory can serve again for the next segment.
void Bounds(const Segment& s, std::vector<double>& lo, std::vector<double>& hi)
{
    lo = {std::min(s.x0, s.x1), std::min(s.y0, s.y1)};
    hi = {std::max(s.x0, s.x1), std::max(s.y0, s.y1)};
}

BBox Box(const Segment& s)
{
    return BBox(BPoint(std::min(s.x0, s.x1), std::min(s.y0, s.y1)),
                BPoint(std::max(s.x0, s.x1), std::max(s.y0, s.y1)));
}

// Files the segments' boxes one by one; reserve takes the pool's room first,
// as the intersector does for a rebuild.
void FileInAabbTree(benchmark::State& state, const std::vector<Segment>& segs, bool reserve)
{
    std::vector<double> lo, hi;
    for (auto _ : state) {
        aabb::AABBTree tree(2, 0.05, 100);
        // Inside the loop because every iteration starts with a new tree, so taking the room is
        // part of the time measured.
        if (reserve) tree.ReserveLeaves(static_cast<unsigned int>(segs.size()));
        for (const Segment& s : segs) {
            Bounds(s, lo, hi);
            tree.InsertParticle(lo, hi, {});
        }
        benchmark::DoNotOptimize(tree.GetNodeCount());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segs.size()));
}

void FileInRtree(benchmark::State& state, const std::vector<Segment>& segs)
{
    for (auto _ : state) {
        bgi::rtree<BoxValue, bgi::rstar<16>> tree;
        unsigned int id = 0;
        for (const Segment& s : segs) tree.insert({Box(s), id++});
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(segs.size()));
}

void BM_AABBTreeInsert(benchmark::State& state)
{
    FileInAabbTree(state, Segments(), false);
}

void BM_RtreeBoxInsert(benchmark::State& state)
{
    FileInRtree(state, Segments());
}

// The segments of 6,250 rings of 16 each, ring after ring, as a large
// result's contours are filed after a weld.
const std::vector<Segment>& RingSegments()
{
    static const std::vector<Segment> segs = [] {
        // 16 divides kCount exactly, so the rings yield 100,000 segments, as many as Segments()
        // does.
        constexpr int kSides = 16;
        std::mt19937 rng(31);
        std::uniform_real_distribution<double> jitter(-4.0, 4.0), radius(5.0, 15.0);
        std::vector<Segment> v;
        for (int ring = 0; ring < kCount / kSides; ++ring) {
            // The rings stand on a grid 80 wide with a pitch of 25, each centre shifted by up to 4
            // per axis. Ring 81 falls in column 1, row 1, near (25, 25). With radii of 5 to 15,
            // neighbours may overlap.
            const double cx = (ring % 80) * 25.0 + jitter(rng);
            const double cy = (ring / 80) * 25.0 + jitter(rng);
            const double r = radius(rng);
            for (int k = 0; k < kSides; ++k) {
                // The end angle of one side is computed just as the start angle of the next, so
                // sides within a ring meet exactly; the last one returns to the start up to
                // rounding.
                const double a0 = 2 * M_PI * k / kSides, a1 = 2 * M_PI * (k + 1) / kSides;
                v.push_back({cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1),
                             cy + r * std::sin(a1)});
            }
        }
        return v;
    }();
    return segs;
}

void BM_AABBTreeFileRings(benchmark::State& state)
{
    FileInAabbTree(state, RingSegments(), true);
}

void BM_RtreeFileRings(benchmark::State& state)
{
    FileInRtree(state, RingSegments());
}

// The tree and its ids are built together once, so ids[i] is the handle of Segments()[i]. The
// caller gets a copy of the ids but a reference to the one shared tree, and changes to it last.
aabb::AABBTree& FilledTree(std::vector<unsigned int>& ids)
{
    static std::vector<unsigned int> kept;
    static aabb::AABBTree* tree = [] {
        auto* t = new aabb::AABBTree(2, 0.05, 100);
        std::vector<double> lo, hi;
        for (const Segment& s : Segments()) {
            Bounds(s, lo, hi);
            kept.push_back(t->InsertParticle(lo, hi, {}));
        }
        return t;
    }();
    ids = kept;
    return *tree;
}

void BM_AABBTreeUpdate(benchmark::State& state)
{
    std::vector<unsigned int> ids;
    aabb::AABBTree& tree = FilledTree(ids);
    std::vector<double> lo, hi;
    double shift = 0.5;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            const int at = i * (kCount / kBatch);
            // A copy, so the shift counts from the original place every time: the box alternates
            // between 0.5 right and 0.5 left of it, and the tree is left with the last of these.
            Segment s = Segments()[static_cast<size_t>(at)];
            s.x0 += shift;
            s.x1 += shift;
            Bounds(s, lo, hi);
            tree.UpdateParticle(ids[static_cast<size_t>(at)], lo, hi);
        }
        shift = -shift;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_RtreeBoxUpdate(benchmark::State& state)
{
    std::vector<BoxValue> values;
    unsigned int id = 0;
    for (const Segment& s : Segments()) values.push_back({Box(s), id++});
    bgi::rtree<BoxValue, bgi::rstar<16>> tree(values.begin(), values.end());
    double shift = 0.5;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            BoxValue& v = values[static_cast<size_t>(i * (kCount / kBatch))];
            tree.remove(v);
            // Both corners move by the same amount, so the box keeps its width. The shift is added
            // to the stored value, so the next iteration brings it back.
            bg::set<bg::min_corner, 0>(v.first, bg::get<bg::min_corner, 0>(v.first) + shift);
            bg::set<bg::max_corner, 0>(v.first, bg::get<bg::max_corner, 0>(v.first) + shift);
            tree.insert(v);
        }
        shift = -shift;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Deleting a tenth of the drawing's elements one by one, oldest first.
void BM_AABBTreeRemove(benchmark::State& state)
{
    std::vector<double> lo, hi;
    for (auto _ : state) {
        state.PauseTiming();
        aabb::AABBTree tree(2, 0.05, 100);
        std::vector<unsigned int> ids;
        for (const Segment& s : Segments()) {
            Bounds(s, lo, hi);
            ids.push_back(tree.InsertParticle(lo, hi, {}));
        }
        state.ResumeTiming();
        // The ids were pushed in the order of insertion, so counting up from 0 removes the oldest
        // 10,000. They belong to this iteration's tree and mean nothing to the next one.
        for (int i = 0; i < kCount / 10; ++i) tree.RemoveParticle(ids[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(tree.GetLeafCount());
    }
    state.SetItemsProcessed(state.iterations() * (kCount / 10));
}

void BM_RtreeBoxRemove(benchmark::State& state)
{
    std::vector<BoxValue> values;
    unsigned int id = 0;
    for (const Segment& s : Segments()) values.push_back({Box(s), id++});
    for (auto _ : state) {
        state.PauseTiming();
        bgi::rtree<BoxValue, bgi::rstar<16>> tree;
        // Grown one insert at a time, like the tree in BM_AABBTreeRemove, rather than packed from
        // the whole range as in the update and query benchmarks.
        for (const BoxValue& v : values) tree.insert(v);
        state.ResumeTiming();
        for (int i = 0; i < kCount / 10; ++i) tree.remove(values[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetItemsProcessed(state.iterations() * (kCount / 10));
}

void BM_AABBTreeQuery(benchmark::State& state)
{
    std::vector<unsigned int> ids;
    aabb::AABBTree& tree = FilledTree(ids);
    const auto queries = Queries(kBatch);
    size_t found = 0;
    for (auto _ : state)
        for (const GLPoint& q : queries) {
            // A square of side 10 centred on the query point, the same window that
            // BM_RtreeBoxQuery asks for.
            const double lo[2] = {q.x - 5, q.y - 5}, hi[2] = {q.x + 5, q.y + 5};
            found += tree.Query(aabb::AABB(lo, hi)).size();
        }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_RtreeBoxQuery(benchmark::State& state)
{
    std::vector<BoxValue> values;
    unsigned int id = 0;
    for (const Segment& s : Segments()) values.push_back({Box(s), id++});
    bgi::rtree<BoxValue, bgi::rstar<16>> tree(values.begin(), values.end());
    const auto queries = Queries(kBatch);
    std::vector<BoxValue> out;
    for (auto _ : state)
        for (const GLPoint& q : queries) {
            out.clear();
            tree.query(bgi::intersects(BBox(BPoint(q.x - 5, q.y - 5), BPoint(q.x + 5, q.y + 5))),
                       std::back_inserter(out));
        }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

}  // namespace

// Benchmarks run in the order registered here. The nearest search therefore sees the shared
// drawing before the refile benchmark moves it, while BM_AABBTreeQuery searches a tree that
// BM_AABBTreeUpdate has already changed, unless a filter leaves that one out.
BENCHMARK(BM_ContourIndexFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeFileEndPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourIndexNearest25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeNearest25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContourIndexRefileMoved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeRefileMoved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AABBTreeInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeBoxInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AABBTreeFileRings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeFileRings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AABBTreeUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeBoxUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AABBTreeRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeBoxRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AABBTreeQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeBoxQuery)->Unit(benchmark::kMillisecond);
