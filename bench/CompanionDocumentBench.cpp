// Saving, opening and taking an undo snapshot of a document of 100,000
// elements (lines, arcs, circles and Beziers in 2,000 groups). Each runs beside
// the bare file work on the same bytes: the compound file written or read
// through libgsf, and the snapshot's bytes written to a file and renamed. The
// ratio shows what turning the drawing into its stream and back (with the
// indexes rebuilt after a load) adds to the file work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/CompanionScene.h"
#include "bench/RatioReport.h"
#include "companion/document/PlumoDoc.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/storage/CompoundFile.h"

namespace {

constexpr int kElements = 100000;
constexpr int kGroups = 2000;

struct Document {
    CPlumoDoc doc;
    CString path;
    std::vector<BYTE> stream;

    Document()
    {
        bench::FillMixedDrawing(doc.m_Drawing, kElements, kGroups);
        g_bBulkEdit = 0;
        doc.m_Drawing.RebuildSearchDatabases();
        path = platform::JoinPath(g_PlumoWorkFolder, "Large.zarn");
        stream = doc.StreamBytes();
        if (!doc.OnSaveDocument(path)) std::abort();
    }
};

Document& Doc()
{
    static Document d;
    return d;
}

void BM_Save(benchmark::State& state)
{
    Document& d = Doc();
    for (auto _ : state)
        if (!d.doc.OnSaveDocument(d.path)) state.SkipWithError("not saved");
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_SavePlain(benchmark::State& state)
{
    Document& d = Doc();
    const CString path = platform::JoinPath(g_PlumoWorkFolder, "Plain.zarn");
    for (auto _ : state)
        if (!platform::WriteCompoundFile(path, "Contents", d.stream))
            state.SkipWithError("not written");
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_Open(benchmark::State& state)
{
    Document& d = Doc();
    for (auto _ : state)
        if (!d.doc.OnOpenDocument(d.path)) state.SkipWithError("not opened");
    if (d.doc.m_Drawing.GetContourCount() != kElements / 5 * 2) state.SkipWithError("incomplete");
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_OpenPlain(benchmark::State& state)
{
    Document& d = Doc();
    for (auto _ : state) {
        std::string file;
        std::vector<BYTE> stream;
        if (!platform::ReadWholeFile(d.path, file) ||
            !platform::ReadCompoundStream(file, "Contents", stream))
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_Snapshot(benchmark::State& state)
{
    Document& d = Doc();
    for (auto _ : state) {
        d.doc.SaveUndoState();
        // Only one snapshot at a time on disk: each is tens of megabytes.
        state.PauseTiming();
        d.doc.ClearUndoFiles();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_SnapshotPlain(benchmark::State& state)
{
    Document& d = Doc();
    const std::string bytes(d.stream.begin(), d.stream.end());
    platform::CreateFolders(CPlumoDoc::TempDataFolder());
    const CString path = platform::JoinPath(CPlumoDoc::TempDataFolder(), "Plain.dat");
    for (auto _ : state)
        if (!platform::WriteWholeFileAtomic(path, bytes)) state.SkipWithError("not written");
    state.SetItemsProcessed(state.iterations() * kElements);
}

}  // namespace

BENCHMARK(BM_Save)->Name("Save100000Elements/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePlain)->Name("Save100000Elements/libgsf")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Name("Open100000Elements/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPlain)->Name("Open100000Elements/libgsf")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot)->Name("UndoSnapshot100000Elements/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotPlain)->Name("UndoSnapshot100000Elements/file")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const bench::ScopedWorkFolder folder("zarn-document-bench");
    return bench::RunWithRatios(argc, argv, {"libgsf", "file"});
}
