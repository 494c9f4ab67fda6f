/*
 * Times two numeric building blocks: the formula parser on one expression in t, and Clipper's
 * union of two wavy closed outlines. The formula's text is handed to the parser again for every
 * sample, with only a constant changed between the calls. The union is timed over the whole path
 * from point arrays into Clipper and back to polylines, so the conversions count as well as the
 * clipping itself.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "main/geometry/ClipperBridge.h"
#include "main/geometry/FormulaParser.h"

namespace {

// The functional-gear designer evaluates its formula at every sample angle.
void BM_FormulaOverTenThousandT(benchmark::State& state)
{
    CFormulaParser parser;
    const CString formula("2*SIN(t)^2+COS(3*t)/(1+t)-ARCTAN(t/2)*_g(0)");
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < 10000; ++i) {
            // Runs from 0 to 9999 * 0.000628 = 6.279, just under a full turn.
            parser.SetFunctConst(1, i * 0.000628);
            int pos = 0;
            CString text;
            sum += parser.Evaluate(formula, pos, text, true);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FormulaOverTenThousandT)->Unit(benchmark::kMillisecond);

CArray<GLPoint> Wavy(int n, double cx, double phase)
{
    CArray<GLPoint> a;
    for (int i = 0; i < n; ++i) {
        double t = 6.283185307179586 * i / n;
        // 24 waves between radius 37 and 43; the phase keeps the second outline from being a
        // shifted copy of the first.
        double r = 40.0 + 3.0 * std::sin(24 * t + phase);
        a.Add(GLPoint(cx + r * std::cos(t), r * std::sin(t), 0.0, 0.0));
    }
    return a;
}

// Decorations and the gear engines unite outlines of thousands of points.
void BM_UnionOfTwoOutlines(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const CArray<GLPoint> a = Wavy(n, 0.0, 0.0);
    const CArray<GLPoint> b = Wavy(n, 30.0, 1.0);
    for (auto _ : state) {
        CArray<GLPoint> sa = a, sb = b;
        ClipperLib::Clipper c;
        ClipperFromPoints(c, sa, ClipperLib::ptSubject, true);
        ClipperFromPoints(c, sb, ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        CPolylineList list;
        benchmark::DoNotOptimize(PolylinesFromClipper(out, list));
    }
}
BENCHMARK(BM_UnionOfTwoOutlines)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
