// Saving and opening a 200-object .tth project through the document.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

constexpr int kObjects = 200;
constexpr int kOutline = 2000;
constexpr int kTriangles = 1000;

void FillProject(CTessarinMentriDoc& doc)
{
    doc.OnNewDocument();
    for (int i = 0; i < kObjects; ++i) {
        auto* o = new C3DObject;
        o->m_Name.Format("Spur-%d", i);
        o->m_Type = 0;
        o->m_Outline.SetSize(kOutline);
        for (int k = 0; k < kOutline; ++k) {
            // The outline is a circle of radius 20 in even steps: k = 500 of 2000 is a quarter
            // turn, near (0, 20).
            double a = k * 6.2831853076 / kOutline;
            o->m_Outline[k] = GLPoint(std::cos(a) * 20.0, std::sin(a) * 20.0, 0.0, 0.0);
        }
        // Triangles share no corners, so 1000 of them take 3000 vertices and as many normals.
        o->m_Vertices.SetSize(3 * kTriangles);
        o->m_Normals.SetSize(3 * kTriangles);
        for (int k = 0; k < 3 * kTriangles; ++k) {
            o->m_Vertices[k] = GLPoint(k * 0.01, k * 0.02, 1.0, 0.0);
            o->m_Normals[k] = GLPoint(0.0, 0.0, 1.0, 0.0);
        }
        o->m_Contours.GetPolyline(0)->Add(GLPoint(1.0, 1.0, 0.0, 0.0));
        // Each object names the next as its slave and the last has none: Spur-0 drives Spur-1, and
        // so on for 199 links.
        if (i + 1 < kObjects) {
            CString slave;
            slave.Format("Spur-%d", i + 1);
            o->m_Slaves.Add(slave, 0, i + 1);
        }
        doc.m_Database.AddObject(o);
    }
}

CString BenchFolder()
{
    // mkdtemp writes the unique name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tth-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? CString(dir) : CString("/tmp");
}

// The document is filled once and saved over the same path on every pass, so only the saving is
// timed.
void BM_SaveProject(benchmark::State& state)
{
    g_DataFolder = BenchFolder();
    CTessarinMentriDoc doc;
    FillProject(doc);
    CString path = platform::JoinPath(g_DataFolder, "Bench.tth");
    for (auto _ : state)
        if (!doc.OnSaveDocument(path)) state.SkipWithError("save failed");
    // The finished file is read back only for its length, which turns the pass count into bytes
    // per second.
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    std::filesystem::remove_all(g_DataFolder.str());
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

// One document writes the file and is gone before timing starts. A second one opens it on every
// pass, so from the second pass on it already holds the objects of the pass before.
void BM_OpenProject(benchmark::State& state)
{
    g_DataFolder = BenchFolder();
    CString path = platform::JoinPath(g_DataFolder, "Bench.tth");
    {
        CTessarinMentriDoc doc;
        FillProject(doc);
        if (!doc.OnSaveDocument(path)) state.SkipWithError("save failed");
    }
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    CTessarinMentriDoc doc;
    for (auto _ : state) {
        if (!doc.OnOpenDocument(path)) state.SkipWithError("open failed");
        // Reading the object count after each open keeps the loaded result in use.
        benchmark::DoNotOptimize(doc.m_Database.m_Objects.GetSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    std::filesystem::remove_all(g_DataFolder.str());
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

}  // namespace
