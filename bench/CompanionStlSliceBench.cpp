// zarn's STL meshes of 1,000,000 triangles: reading the binary file beside
// assimp's importer reading the same file, and planar slicing into 200
// layers (triangle index, plane loop, chaining into contours and the slice
// stack) beside CGAL's polygon mesh slicer cutting the same planes.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_slicer.h>
#include <CGAL/Surface_mesh.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#ifdef TESSARIN_HAVE_ASSIMP
#include <assimp/scene.h>
#include <assimp/Importer.hpp>
#endif

#include "bench/RatioReport.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoServices.h"
#include "companion/exchange/FileLoader.h"
#include "companion/exchange/SliceStack.h"
#include "companion/exchange/StlSlicer.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

// A closed torus mesh is generated once, written out as a binary STL and kept in memory, and the
// cases all draw on that one shape. The reading cases load the file afresh in each pass; the
// slicing cases build their input from the points and indices before the timed loop. Both slicers
// take their spacing from the same step, and the counters report triangles, contours and points so
// that the amounts of work can be compared.
constexpr int kAround = 1000;
constexpr int kAcross = 500;  // 2 * 1000 * 500 triangles
constexpr int kLayers = 200;

struct Torus {
    std::vector<GLPoint> points;  // the grid's vertices
    std::vector<int> indices;     // three per triangle
    std::string stl;              // the binary file
    std::string folder;
    double zmin = 1e300, zmax = -1e300;
};

const Torus& Shape()
{
    // Stays allocated until the program ends, so the returned reference remains valid for all
    // cases.
    static Torus* t = [] {
        auto* s = new Torus;
        const double R = 60.0, r = 20.0;
        for (int i = 0; i < kAround; ++i)
            for (int j = 0; j < kAcross; ++j) {
                // The height depends on v alone, so the 1000 vertices that share a j lie at one z.
                const double u = 2 * std::numbers::pi * i / kAround;
                // A little tilt, so planes meet the grid's rings off their vertices.
                const double v = 2 * std::numbers::pi * (j + 0.35) / kAcross;
                const GLPoint p((R + r * std::cos(v)) * std::cos(u),
                                (R + r * std::cos(v)) * std::sin(u), r * std::sin(v), 0.0);
                s->points.push_back(p);
                s->zmin = std::min(s->zmin, p.z);
                s->zmax = std::max(s->zmax, p.z);
            }
        // The modulo joins the last row and column to the first: at(1000, 3) is at(0, 3) = 3.
        // Without it the surface would have open edges and the cuts would not close.
        const auto at = [](int i, int j) { return (i % kAround) * kAcross + (j % kAcross); };
        // Two triangles per grid cell, sharing the diagonal from (i, j) to (i + 1, j + 1) and both
        // wound anticlockwise seen from outside: 1000 * 500 * 2 = 1,000,000.
        for (int i = 0; i < kAround; ++i)
            for (int j = 0; j < kAcross; ++j)
                for (int k : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1),
                              at(i, j + 1)})
                    s->indices.push_back(k);
        s->folder = (std::filesystem::temp_directory_path() / "zarn-stl-bench").string();
        // Creates both levels at once; the outer one has to exist before torus.stl is written into
        // it.
        std::filesystem::create_directories(s->folder + "/TempData");
        g_PlumoWorkFolder = CString(s->folder);
        VCadGroup g;
        g.hasOutline = true;
        g.solidVertices = s->points;
        g.solidIndices = s->indices;
        s->stl = s->folder + "/torus.stl";
        CFileLoader().WriteBinaryStl(CString(s->stl), &g);
        return s;
    }();
    return *t;
}

// The extra half layer keeps the last plane inside the shape. The height is just under 40, so a
// step is about 0.1995 and plane 200 lies half a step, about 0.1, below the top; dividing by 200
// would put it on the topmost vertices.
double Step()
{
    const Torus& t = Shape();
    return (t.zmax - t.zmin) / (kLayers + 0.5);
}

void ReadZarn(benchmark::State& state)
{
    const Torus& t = Shape();
    size_t corners = 0;
    for (auto _ : state) {
        CFileLoader loader;
        if (!loader.ImportStl(CString(t.stl))) state.SkipWithError("not read");
        corners = loader.Vertices.size();
        benchmark::DoNotOptimize(corners);
    }
    state.counters["triangles"] = static_cast<double>(corners / 3);
}

#ifdef TESSARIN_HAVE_ASSIMP
void ReadAssimp(benchmark::State& state)
{
    const Torus& t = Shape();
    size_t faces = 0;
    for (auto _ : state) {
        Assimp::Importer importer;
        // Flags of 0 ask for no post-processing, so the import alone is timed. The scene belongs
        // to the importer and goes with it at the end of the pass.
        const aiScene* scene = importer.ReadFile(t.stl, 0);
        if (!scene || scene->mNumMeshes == 0) {
            state.SkipWithError("not read");
            break;
        }
        faces = scene->mMeshes[0]->mNumFaces;
        benchmark::DoNotOptimize(faces);
    }
    state.counters["triangles"] = static_cast<double>(faces);
}
BENCHMARK(ReadAssimp)->Name("ReadStl1M/Assimp")->Unit(benchmark::kMillisecond);
#endif

void SliceZarn(benchmark::State& state)
{
    const Torus& t = Shape();
    // As an imported file gives it: a plain triangle list.
    VCadGroup g;
    g.hasOutline = true;
    g.solidVertices.reserve(t.indices.size());
    // Writes out 3,000,000 corners, repeating shared vertices, and leaves solidIndices empty.
    for (int i : t.indices) g.solidVertices.push_back(t.points[i]);
    size_t contours = 0, points = 0;
    for (auto _ : state) {
        // Made anew in each pass, so nothing built for an earlier cut is reused.
        CStlSlicer slicer(&g);
        slicer.Slice(Step(), 0);
        if (slicer.LayerCount() != kLayers) state.SkipWithError("wrong plane count");
        // Reading the stack back serves only the counters, so the clock is stopped for it.
        state.PauseTiming();
        const SliceStack stack = ReadSliceStackFile(CStlSlicer::SliceFilePath());
        contours = stack.records.size();
        points = 0;
        for (const SliceRecord& r : stack.records) points += r.points.size();
        state.ResumeTiming();
    }
    state.counters["contours"] = static_cast<double>(contours);
    state.counters["points"] = static_cast<double>(points);
}

void SliceCgal(benchmark::State& state)
{
    const Torus& t = Shape();
    Mesh mesh;
    std::vector<Mesh::Vertex_index> ids;
    // Ids are stored in the order of the points, so the triangle indices apply to them directly.
    // Sharing vertices connects neighbouring faces, which the slicer needs to chain its cuts.
    for (const GLPoint& p : t.points)
        ids.push_back(mesh.add_vertex(Kernel::Point_3(p.x, p.y, p.z)));
    for (size_t i = 0; i + 2 < t.indices.size(); i += 3)
        mesh.add_face(ids[t.indices[i]], ids[t.indices[i + 1]], ids[t.indices[i + 2]]);
    size_t polylines = 0, points = 0;
    for (auto _ : state) {
        // Constructing the slicer builds its search tree over the mesh's edges, so that cost is
        // timed in each pass.
        CGAL::Polygon_mesh_slicer<Mesh, Kernel> slicer(mesh);
        polylines = points = 0;
        for (int i = 1; i <= kLayers; ++i) {
            std::vector<std::vector<Kernel::Point_3>> cut;
            // The plane is given as ax + by + cz + d = 0, hence the minus sign for a cut at height
            // z. A level plane meets the torus in an outer and an inner ring, so 200 planes give
            // 400 polylines.
            slicer(Kernel::Plane_3(0, 0, 1, -(t.zmin + i * Step())), std::back_inserter(cut));
            polylines += cut.size();
            for (const auto& p : cut) points += p.size();
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["contours"] = static_cast<double>(polylines);
    state.counters["points"] = static_cast<double>(points);
}

// These register the cases before main starts, so main has only to run them.
BENCHMARK(ReadZarn)->Name("ReadStl1M/Zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(SliceZarn)->Name("Slice1M200/Zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(SliceCgal)->Name("Slice1M200/CGAL")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"Assimp", "CGAL"});
}
