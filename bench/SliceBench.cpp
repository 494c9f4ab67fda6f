// Slicing a closed mesh of 1,000,000 triangles into 400 layers: the engine's
// triangle index and plane loop with the joining of segments into contours,
// beside CGAL's polygon mesh slicer (its AABB tree over the edges and one cut
// per plane, polylines joined by the mesh's connectivity).
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_slicer.h>
#include <CGAL/Surface_mesh.h>

#include <vector>

#include "bench/RatioReport.h"
#include "main/exchange/SliceEngine.h"
#include "main/exchange/tests/SliceMeshes.h"
#include "main/mechanism/3DObject.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

constexpr int kAround = 1000;
constexpr int kAcross = 500;  // 2 * 1000 * 500 triangles
constexpr int kLayers = 400;

// The torus is built on the first call and kept for the life of the program, so both benchmarks
// cut the same mesh and its construction stays out of their loops. Engine reads its results from
// m_Contours of this shared object; Cgal takes just the vertices and indices.
C3DObject& Torus()
{
    static C3DObject* o = [] {
        auto* t = new C3DObject;
        slicetest::AddTorus(*t, kAround, kAcross, 60.0, 20.0, 0.35, true);
        return t;
    }();
    return *o;
}

// The thickness that gives exactly kLayers planes along z.
double Thickness()
{
    const CArray<GLPoint>& v = Torus().m_Vertices;
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i < v.GetSize(); ++i) {
        lo = std::min(lo, v[i].z);
        hi = std::max(hi, v[i].z);
    }
    // The extra half layer keeps the last plane below the top. With a height of 40.05 the step is
    // 0.1: plane 400 lies 40.0 above the bottom, and a 401st, at 40.1, would miss the mesh.
    return (hi - lo) / (kLayers + 0.5);
}

void Engine(benchmark::State& state)
{
    C3DObject& o = Torus();
    const double t = Thickness();
    size_t points = 0;
    for (auto _ : state) {
        // A fresh engine per pass puts the index build inside the timing, as the slicer's
        // constructor is in Cgal.
        CSliceEngine e(&o);
        e.m_CancelPoll = nullptr;
        e.BuildTriangleIndex(unitquaternion());
        e.Slice(t);
        // Another plane count would mean different work from the 400 cuts made in Cgal, so the run
        // is reported as an error.
        if (e.m_nPlanes != kLayers) state.SkipWithError("wrong plane count");
        points = 0;
        for (int i = 0; i < o.m_Contours.GetSize(); ++i)
            points += static_cast<size_t>(o.m_Contours.GetPolyline(i)->GetSize());
        benchmark::DoNotOptimize(points);
    }
    state.counters["contours"] = o.m_Contours.GetSize();
    state.counters["points"] = static_cast<double>(points);
}

void Cgal(benchmark::State& state)
{
    C3DObject& o = Torus();
    Mesh mesh;
    std::vector<Mesh::Vertex_index> ids;
    const CArray<GLPoint>& v = o.m_Vertices;
    for (int i = 0; i < v.GetSize(); ++i)
        ids.push_back(mesh.add_vertex(Kernel::Point_3(v[i].x, v[i].y, v[i].z)));
    const CArray<int>& idx = o.m_Indices;
    // The bound i + 2 drops an incomplete triple at the end of the index array.
    for (int i = 0; i + 2 < idx.GetSize(); i += 3)
        mesh.add_face(ids[idx[i]], ids[idx[i + 1]], ids[idx[i + 2]]);
    double lo = 1e300;
    for (int i = 0; i < v.GetSize(); ++i) lo = std::min(lo, v[i].z);
    const double t = Thickness();
    size_t points = 0, polylines = 0;
    for (auto _ : state) {
        CGAL::Polygon_mesh_slicer<Mesh, Kernel> slicer(mesh);
        points = polylines = 0;
        for (int i = 1; i <= kLayers; ++i) {
            std::vector<std::vector<Kernel::Point_3>> cut;
            // This plane is z = lo + i * t. Counting from 1 leaves out the plane through the
            // lowest points, which would just touch the mesh.
            slicer(Kernel::Plane_3(0, 0, 1, -(lo + i * t)), std::back_inserter(cut));
            polylines += cut.size();
            for (const auto& p : cut) points += p.size();
        }
        benchmark::DoNotOptimize(points);
    }
    state.counters["contours"] = static_cast<double>(polylines);
    state.counters["points"] = static_cast<double>(points);
}

BENCHMARK(Engine)->Name("Slice1M400/Tessarin")->Unit(benchmark::kMillisecond);
BENCHMARK(Cgal)->Name("Slice1M400/CGAL")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"CGAL"});
}
