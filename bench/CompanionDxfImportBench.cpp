// zarn's DXF import of a 50,000-entity drawing (lines, arcs, light-weight
// polylines with bulges, chains of short lines) into a drawing, beside dxflib
// parsing the same file into its empty adapter: the ratio is what the
// receiver and the drawing add over the parser.
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "bench/CompanionScene.h"
#include "bench/RatioReport.h"
#include "companion/document/Drawing.h"
#include "companion/exchange/DXFReader.h"

namespace {

std::string G(int code, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d\n%.6f\n", code, v);
    return buf;
}

// A quarter each of lines, arcs, four-vertex polylines with one bulge and
// chains of ten short lines, on a grid so that nothing joins.
const std::string& Drawing50k()
{
    static const std::string text = [] {
        std::string s = "0\nSECTION\n2\nENTITIES\n";
        const int perKind = 12500;
        for (int i = 0; i < perKind; ++i) {
            const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
            s += "0\nLINE\n8\n0\n" + G(10, x) + G(20, y) + G(11, x + 5) + G(21, y + 1);
            s += "0\nARC\n8\n0\n" + G(10, x + 8) + G(20, y + 8) + G(40, 2) + G(50, 10) + G(51, 120);
            s += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n" + G(10, x) + G(20, y + 12) + G(10, x + 4) +
                 G(20, y + 12) + G(42, 0.5) + G(10, x + 4) + G(20, y + 15) + G(10, x) +
                 G(20, y + 15);
        }
        // The chains make up the last quarter of the entities, ten lines each.
        for (int i = 0; i < perKind / 10; ++i) {
            const double x = (i % 100) * 20.0 + 10, y = (i / 100) * 20.0 + 2;
            for (int k = 0; k < 10; ++k)
                s += "0\nLINE\n8\n0\n" + G(10, x + k * 0.1) + G(20, y + (k % 2) * 0.05) +
                     G(11, x + (k + 1) * 0.1) + G(21, y + ((k + 1) % 2) * 0.05);
        }
        return s + "0\nENDSEC\n0\nEOF\n";
    }();
    return text;
}

void BM_Receiver(benchmark::State& state)
{
    const std::string& text = Drawing50k();
    for (auto _ : state) {
        CDrawing drawing;
        CDXFReader reader;
        reader.BeginImport(&drawing);
        std::istringstream stream(text);
        DL_Dxf dxf;
        dxf.in(stream, &reader);
        reader.EndImport();
        benchmark::DoNotOptimize(drawing.GetContourCount());
    }
    state.SetItemsProcessed(state.iterations() * 50000);
}

void BM_Parser(benchmark::State& state)
{
    const std::string& text = Drawing50k();
    for (auto _ : state) {
        DL_CreationAdapter adapter;
        std::istringstream stream(text);
        DL_Dxf dxf;
        benchmark::DoNotOptimize(dxf.in(stream, &adapter));
    }
    state.SetItemsProcessed(state.iterations() * 50000);
}

}  // namespace

BENCHMARK(BM_Receiver)->Name("Import50000Entities/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parser)->Name("Import50000Entities/dxflib")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const bench::ScopedWorkFolder folder("zarn-dxf-bench");
    return bench::RunWithRatios(argc, argv, {"dxflib"});
}
