// The companion's curve tools on traced-photo sizes: fitting point runs,
// thinning a long run and asking the reference nodes for their 25 nearest.
// Thinning and the nearest-node queries run beside Boost.Geometry doing the
// same work; the ratio of their times is the figure to watch.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <random>
#include <vector>

#include "companion/document/RefNodes.h"
#include "companion/kernel/BezierFitter.h"
#include "companion/kernel/SimplifyPoints.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;

// A noisy spiral, as a photo border traces.
std::vector<GLPoint> Spiral(int n, unsigned seed, double noise)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-noise, noise);
    std::vector<GLPoint> v;
    for (int i = 0; i < n; ++i) {
        // Radius grows by 3 per radian. 5000 points reach an angle of about 10 and a radius of 50;
        // a million reach about 2000 radians, some 318 turns, and a radius near 6020.
        const double a = i * 0.002, r = 20 + 3 * a;
        v.emplace_back(r * std::cos(a) + d(rng), r * std::sin(a) + d(rng));
    }
    return v;
}

void BM_FitterHundredRunsOf5000(benchmark::State& state)
{
    // The runs are built before timing, and the run number serves as seed, so the hundred differ
    // in their noise but repeat from one execution to the next.
    std::vector<CArray<GLPoint>> runs(100);
    for (size_t k = 0; k < runs.size(); ++k)
        for (const GLPoint& p : Spiral(5000, static_cast<unsigned>(k), 0.01)) runs[k].Add(p);
    CBezierFitter fitter;
    for (auto _ : state)
        for (const CArray<GLPoint>& run : runs) {
            fitter.Fit(run, 0.005);
            benchmark::DoNotOptimize(fitter.m_Results.GetSize());
        }
    // Items are points, 500,000 per iteration, so the reported rate is points per second.
    state.SetItemsProcessed(state.iterations() * 100 * 5000);
}

const std::vector<GLPoint>& Million()
{
    // Built once on first use and shared, so both simplifiers thin the same points.
    static const std::vector<GLPoint> pts = Spiral(1000000, 3, 0.05);
    return pts;
}

void BM_SimplifyMillion(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(SimplifyPoints(Million(), 0.02, false).size());
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_BoostSimplifyMillion(benchmark::State& state)
{
    // The conversion to Boost's points happens before the loop and stays out of the time.
    bg::model::linestring<BPoint> line, out;
    for (const GLPoint& p : Million()) line.push_back(BPoint(p.x, p.y));
    for (auto _ : state) {
        out.clear();
        // The same distance, 0.02, as the one given to SimplifyPoints; changing one alone would
        // make the ratio meaningless.
        bg::simplify(line, out, 0.02);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}

// Shared by both nearest-node benchmarks, which also use the same seeds, 5 for nodes and 9 for
// queries, and so search identical data.
constexpr int kNodes = 100000;
constexpr int kQueries = 1000;

std::vector<GLPoint> Scatter(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    // 100,000 nodes over 2000 x 2000 leave 40 square units per node, so 25 neighbours typically
    // lie within a radius of about 18.
    std::uniform_real_distribution<double> pos(0.0, 2000.0);
    std::vector<GLPoint> v;
    for (int i = 0; i < n; ++i) v.emplace_back(pos(rng), pos(rng));
    return v;
}

void BM_RefNodesNearest25(benchmark::State& state)
{
    CRefNodes db;
    // Called while the set is still empty; the nodes then go in one by one through AddNode. All of
    // this precedes the loop, so only the searches are timed.
    db.RebuildIndex();
    int id = 0;
    for (const GLPoint& p : Scatter(kNodes, 5)) db.AddNode(p, id++);
    const std::vector<GLPoint> queries = Scatter(kQueries, 9);
    for (auto _ : state)
        for (const GLPoint& q : queries) benchmark::DoNotOptimize(db.FindNearest(q, 25).size());
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_RtreeNearest25(benchmark::State& state)
{
    std::vector<std::pair<BPoint, int>> values;
    int id = 0;
    for (const GLPoint& p : Scatter(kNodes, 5)) values.push_back({BPoint(p.x, p.y), id++});
    // Building from a range lets Boost pack the tree in one go, with at most 16 entries per node.
    // This too is outside the timing.
    bgi::rtree<std::pair<BPoint, int>, bgi::rstar<16>> tree(values.begin(), values.end());
    const std::vector<GLPoint> queries = Scatter(kQueries, 9);
    std::vector<std::pair<BPoint, int>> out;
    for (auto _ : state)
        for (const GLPoint& q : queries) {
            // The back inserter appends, so without this the list would grow by 25 with each
            // query.
            out.clear();
            tree.query(bgi::nearest(BPoint(q.x, q.y), 25), std::back_inserter(out));
            benchmark::DoNotOptimize(out.size());
        }
    // Items are queries here, 1000 per iteration, not nodes.
    state.SetItemsProcessed(state.iterations() * kQueries);
}

}  // namespace

BENCHMARK(BM_FitterHundredRunsOf5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimplifyMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostSimplifyMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefNodesNearest25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtreeNearest25)->Unit(benchmark::kMillisecond);
