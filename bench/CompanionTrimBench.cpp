// The Trim tool and intersection snapping search along the element under the
// cursor on every mouse move: one box query over the element, then the
// nearest crossing ahead and behind. The drawing holds 50,000 lines, Bezier
// curves, circles and arcs; the cursor sweeps across it element by element.
// No library searches along mixed curves like this, so the figure stands alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/Trimmer.h"

namespace {

constexpr int kCount = 50000;
constexpr double kSide = 2000.0;
constexpr double kPi = 3.141592653589793;

struct Drawing {
    CDrawing d;
    std::vector<VCadObject*> sweep;  // elements the cursor passes, left to right

    Drawing()
    {
        std::mt19937 rng(59);
        std::uniform_real_distribution<double> pos(0.0, kSide), step(-15.0, 15.0),
            radius(2.0, 10.0), angle(0.0, 2 * kPi), sweepAngle(0.5, 5.0);
        for (int i = 0; i < kCount; ++i) {
            const GLPoint at(pos(rng), pos(rng));
            auto* e = new VCadObject;
            switch (i % 4) {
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
    static Drawing* drawing = new Drawing;
    return *drawing;
}

std::vector<ElementHit> Candidates(CDrawing& d, const VCadObject* e)
{
    const double lo[2] = {e->box.min.x, e->box.min.y}, hi[2] = {e->box.max.x, e->box.max.y};
    return d.QueryBox(aabb::AABB(lo, hi));
}

// Each iteration is one cursor position: query, then search both ways.
void BM_TrimFindSweep(benchmark::State& state)
{
    Drawing& dr = Mixed();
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
BENCHMARK(BM_TrimFindSweep);

}  // namespace
