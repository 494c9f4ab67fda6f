// The Trim tool and intersection snapping search along the element under the
// cursor on every mouse move: one box query over the element, then the
// nearest crossing ahead and behind. The drawing holds 50,000 lines, Bezier
// curves, circles and arcs; the cursor sweeps across it element by element.
// No library searches along mixed curves, so that figure stands alone; on a
// drawing of lines only, the same search runs beside Boost.Geometry's R-tree
// and segment intersection, and the ratio of their times is the figure to watch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <random>
#include <vector>

#include "bench/RatioReport.h"
#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/Trimmer.h"

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using BSegment = bg::model::segment<BPoint>;
using BoxValue = std::pair<BBox, size_t>;

constexpr int kCount = 50000;
constexpr double kSide = 2000.0;
constexpr double kPi = 3.141592653589793;

struct Drawing {
    CDrawing d;
    std::vector<VCadObject*> sweep;  // elements the cursor passes, left to right

    explicit Drawing(bool linesOnly)
    {
        std::mt19937 rng(59);
        std::uniform_real_distribution<double> pos(0.0, kSide), step(-15.0, 15.0),
            radius(2.0, 10.0), angle(0.0, 2 * kPi), sweepAngle(0.5, 5.0);
        for (int i = 0; i < kCount; ++i) {
            const GLPoint at(pos(rng), pos(rng));
            auto* e = new VCadObject;
            switch (linesOnly ? 0 : i % 4) {
                case 0:
                    e->SetLine(at, at + GLPoint(step(rng), step(rng)));
                    break;
                case 1: {
                    std::vector<GLPoint> controls{at};
                    for (int k = 0; k < 6; ++k)
                        controls.push_back(controls.back() + GLPoint(step(rng), step(rng)));
                    e->SetBezier(controls);
                    break;
                }
                case 2:
                    e->SetCircle(at, radius(rng));
                    break;
                default: {
                    const double r = radius(rng), a0 = angle(rng), s = sweepAngle(rng);
                    const bool ccw = i % 8 == 3;
                    const double a1 = ccw ? a0 + s : a0 - s;
                    e->SetArc(at + GLPoint(r * std::cos(a0), r * std::sin(a0)), at,
                              at + GLPoint(r * std::cos(a1), r * std::sin(a1)), s, ccw);
                    break;
                }
            }
            auto* c = new VCadContour;
            c->AppendObject(e);
            d.AddContour(c, false);
        }
        // The cursor runs along y = 1000 and meets what lies across that line.
        for (VCadContour* c : d.m_Contours) {
            VCadObject* e = c->GetObject(0);
            if (e->box.min.y <= kSide / 2 && e->box.max.y >= kSide / 2) sweep.push_back(e);
        }
        std::sort(sweep.begin(), sweep.end(), [](const VCadObject* a, const VCadObject* b) {
            return a->box.min.x < b->box.min.x;
        });
    }
};

Drawing& Mixed()
{
    static Drawing* drawing = new Drawing(false);
    return *drawing;
}

Drawing& LinesOnly()
{
    static Drawing* drawing = new Drawing(true);
    return *drawing;
}

std::vector<ElementHit> Candidates(CDrawing& d, const VCadObject* e)
{
    const double lo[2] = {e->box.min.x, e->box.min.y}, hi[2] = {e->box.max.x, e->box.max.y};
    return d.QueryBox(aabb::AABB(lo, hi));
}

// Each iteration is one cursor position: query, then search both ways.
void Sweep(benchmark::State& state, Drawing& dr)
{
    CTrimmer trimmer;
    size_t i = 0, found = 0, candidates = 0;
    for (auto _ : state) {
        VCadObject* e = dr.sweep[i];
        i = (i + 1) % dr.sweep.size();
        const std::vector<ElementHit> hits = Candidates(dr.d, e);
        candidates += hits.size();
        const GLPoint pick = e->GetPointAt(0.5);
        bool ahead = false, behind = false;
        benchmark::DoNotOptimize(trimmer.TrimFindIntersections(e, hits, pick, ahead, true, -1, -1));
        benchmark::DoNotOptimize(
            trimmer.TrimFindIntersections(e, hits, pick, behind, false, -1, -1));
        found += ahead + behind;
    }
    state.counters["elements"] = static_cast<double>(dr.sweep.size());
    state.counters["candidates"] =
        benchmark::Counter(static_cast<double>(candidates), benchmark::Counter::kAvgIterations);
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

void BM_TrimFindMixed(benchmark::State& state)
{
    Sweep(state, Mixed());
}

void BM_TrimFindLines(benchmark::State& state)
{
    Sweep(state, LinesOnly());
}

// The same sweep over the same lines: boxes in an R-tree, each candidate
// segment intersected, the nearest crossing kept on either side of the middle.
void BM_BoostLines(benchmark::State& state)
{
    Drawing& dr = LinesOnly();
    std::vector<BSegment> segments;
    std::vector<BoxValue> boxes;
    for (VCadContour* c : dr.d.m_Contours) {
        const VCadObject* e = c->GetObject(0);
        const GLPoint a = e->GetFirstPoint(), b = e->GetLastPoint();
        segments.emplace_back(BPoint(a.x, a.y), BPoint(b.x, b.y));
        boxes.push_back({BBox(BPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                              BPoint(std::max(a.x, b.x), std::max(a.y, b.y))),
                         boxes.size()});
    }
    std::vector<size_t> sweep;
    for (const VCadObject* e : dr.sweep) sweep.push_back(static_cast<size_t>(e->owner->index));
    const bgi::rtree<BoxValue, bgi::rstar<16>> tree(boxes.begin(), boxes.end());
    std::vector<BoxValue> hits;
    std::vector<BPoint> crossings;
    size_t i = 0, found = 0;
    for (auto _ : state) {
        const size_t k = sweep[i];
        i = (i + 1) % sweep.size();
        const BSegment& a = segments[k];
        hits.clear();
        tree.query(bgi::intersects(boxes[k].first), std::back_inserter(hits));
        const double length = bg::distance(a.first, a.second);
        double ahead = 2.0, behind = -1.0;
        for (const BoxValue& h : hits) {
            if (h.second == k) continue;
            crossings.clear();
            bg::intersection(a, segments[h.second], crossings);
            for (const BPoint& p : crossings) {
                const double t = bg::distance(a.first, p) / length;
                if (t >= 0.5) ahead = std::min(ahead, t);
                if (t <= 0.5) behind = std::max(behind, t);
            }
        }
        found += (ahead <= 1.0) + (behind >= 0.0);
    }
    state.counters["found"] =
        benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_TrimFindMixed);

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("SweepLines/Ours", BM_TrimFindLines);
    benchmark::RegisterBenchmark("SweepLines/BoostGeometry", BM_BoostLines);
    return bench::RunWithRatios(argc, argv, {"BoostGeometry"});
}
