// The pocketing library's DXF writer and reader beside dxflib: the same
// 100,000 lines and arcs written as ASCII DXF and read back.
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReport.h"
#include "older/pocket/PocketDxf.h"

namespace {

using namespace tessarina;

constexpr int kCount = 100000;

// One record serves both entity kinds: a line takes the two points, an arc takes the first as its
// centre, with r and the two angles.
struct Piece {
    double x0, y0, x1, y1, r, a0, a1;
};

const std::vector<Piece>& Pieces()
{
    static const std::vector<Piece> pieces = [] {
        std::vector<Piece> out;
        // A fixed seed, so both libraries get the same values in every run.
        unsigned seed = 7;
        auto next = [&seed]() {
            seed = seed * 1103515245u + 12345u;
            return ((seed >> 8) & 0xFFFF) / 655.35;
        };
        // Braces evaluate their items from left to right, so the order of the next() calls is
        // fixed. next() gives 0 to 100, hence radii from 1 to 11 and angles from 0 to 360.
        for (int i = 0; i < kCount; ++i) out.push_back({next(), next(), next(), next(), 1 + next() / 10, next() * 3.6, next() * 3.6});
        return out;
    }();
    return pieces;
}

std::string Path(const char* name)
{
    // The process id keeps two runs at the same time from writing to each other's files.
    return (std::filesystem::temp_directory_path() / (std::string("pocket-dxf-bench-") +
                                                       std::to_string(getpid()) + name))
        .string();
}

void OwnWrite(const std::string& path)
{
    DxfFile* f = DxfOpen(path.c_str(), DxfWrite | DxfAscii);
    int i = 0;
    for (const Piece& p : Pieces()) {
        const double a[3] = {p.x0, p.y0, 0}, b[3] = {p.x1, p.y1, 0};
        // Even pieces are lines and odd ones arcs, 50,000 of each; DxflibWrite splits them the
        // same way.
        if (i++ % 2 == 0) DxfWriteLine(f, a, b);
        else DxfWriteArc(f, a, p.r, p.a0, p.a1);
    }
    DxfClose(f);
}

void DxflibWrite(const std::string& path)
{
    DL_Dxf dxf;
    std::unique_ptr<DL_WriterA> dw(dxf.out(path.c_str(), DL_Codes::AC1009));
    const DL_Attributes attributes("0", 256, -1, "BYLAYER", 1.0);
    dxf.writeHeader(*dw);
    // writeHeader leaves its section open, so it has to be ended before the entities section
    // starts.
    dw->sectionEnd();
    dw->sectionEntities();
    int i = 0;
    for (const Piece& p : Pieces()) {
        if (i++ % 2 == 0) dxf.writeLine(*dw, DL_LineData(p.x0, p.y0, 0, p.x1, p.y1, 0), attributes);
        else dxf.writeArc(*dw, DL_ArcData(p.x0, p.y0, 0, p.r, p.a0, p.a1), attributes);
    }
    dw->sectionEnd();
    dw->dxfEOF();
    dw->close();
}

// dxflib calls these back while it parses, and no list is kept here; the count shows whether
// entities were lost, and the sum makes use of a coordinate of each one.
class Count : public DL_CreationAdapter {
public:
    int n = 0;
    double sum = 0;
    void addLine(const DL_LineData& d) override { ++n, sum += d.x1; }
    void addArc(const DL_ArcData& d) override { ++n, sum += d.cx; }
};

void Write(benchmark::State& state, bool own)
{
    const std::string path = Path(own ? "-own-w.dxf" : "-dxflib-w.dxf");
    for (auto _ : state) own ? OwnWrite(path) : DxflibWrite(path);
    std::filesystem::remove(path);
}

void Read(benchmark::State& state, bool own)
{
    const std::string path = Path(own ? "-own-r.dxf" : "-dxflib-r.dxf");
    // Each reader gets the file its own library wrote, made before the timing starts.
    own ? OwnWrite(path) : DxflibWrite(path);
    for (auto _ : state) {
        if (own) {
            DxfFile* f = DxfOpen(path.c_str(), DxfRead);
            PocketList* list = PocketNewList();
            DxfReadEntities(f, nullptr, list);
            if (PocketListCount(list) != kCount) state.SkipWithError("entities lost");
            // Freeing the list and its entities is part of the timed pass, as a new list is filled
            // each time.
            PocketFreeList(list, DxfFreeEntityItem);
            DxfClose(f);
        } else {
            Count count;
            DL_Dxf dxf;
            dxf.in(path, &count);
            if (count.n != kCount) state.SkipWithError("entities lost");
            benchmark::DoNotOptimize(count.sum);
        }
    }
    std::filesystem::remove(path);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("WriteLinesArcs/Pocket", [](benchmark::State& s) { Write(s, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WriteLinesArcs/Dxflib", [](benchmark::State& s) { Write(s, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadLinesArcs/Pocket", [](benchmark::State& s) { Read(s, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadLinesArcs/Dxflib", [](benchmark::State& s) { Read(s, false); })
        ->Unit(benchmark::kMillisecond);
    // The part after the slash in the names of the two dxflib cases.
    return bench::RunWithRatios(argc, argv, {"Dxflib"});
}
