// Tessellation of decorated gear faces, the step of an extrusion that grows
// fastest with the tooth count: the GLU sweep, GLU on the same contours cleaned
// of near-duplicate and collinear points, CGAL's constrained triangulation as the
// mesh builder now calls it, and the scanbeam clipper's triangle strips.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/GearFixture.h"
#include "bench/RatioReport.h"
#include "main/gears/Decorate.h"
#include "main/gears/DecorateServices.h"
#include "main/gears/GearPair.h"
#include "main/gears/GearPairFields.h"
#include "main/geometry/ScanbeamClipper.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/MeshObjectFields.h"
#include "main/view/PolyTessellator.h"

namespace {

namespace m = tessarin::meshfields;

// The contours of a decorated spur gear face: outline, spoke windows, shaft hole.
std::vector<CArray<GLPoint>> GearFace(int teeth)
{
    g_bMetric = 1;
    auto gear = bench::Gear(teeth, 0.5);
    auto partner = bench::Gear(20, 0.5);
    CGearPair gen;
    bench::Regenerate(gen, gear.get(), partner.get(), false);
    // The settings are attached first, since DecorateObject is handed nothing but the gear. The
    // 20-tooth partner serves the generator and is dropped on return.
    tessarin::SetObjectDecoration(*gear, tessarin::DecorationSettings{});
    CDecorate deco;
    deco.DecorateObject(gear.get());
    C3DObject* o = gear.get();
    std::vector<CArray<GLPoint>> out{m::Outline(o)};
    // The hole list is read up to its first empty polyline, so it has to end with one.
    for (int i = 0; m::Holes(o).GetPolyline(i)->GetSize() > 0; ++i)
        out.push_back(*m::Holes(o).GetPolyline(i));
    if (m::ShaftHole(o).GetSize() >= 3) out.push_back(m::ShaftHole(o));
    return out;
}

// Drops points within 1e-9 of the last one kept and points on the line
// through their neighbours (within 1e-12 of the segment's length).
CArray<GLPoint> Cleaned(const CArray<GLPoint>& in)
{
    CArray<GLPoint> out;
    const int n = in.GetSize();
    for (int i = 0; i < n; ++i) {
        const GLPoint& p = in[i];
        if (out.GetSize() > 0) {
            const GLPoint& q = out[out.GetSize() - 1];
            if (std::hypot(p.x - q.x, p.y - q.y) < 1e-9) continue;
        }
        // The left neighbour is the last point kept, not the last one read, so a run of small
        // bends is judged against what the result really contains. Before anything is kept, the
        // point before p in the closed contour stands in.
        const GLPoint& a = out.GetSize() > 0 ? out[out.GetSize() - 1] : in[(i + n - 1) % n];
        const GLPoint& b = in[(i + 1) % n];
        // The cross product over the length of a-b is p's distance from that line. For a = (0, 0),
        // b = (2, 0) and p = (1, 0.001) it is -0.002 against a limit of 2e-12, so p stays. A
        // closing point that repeats the first has b equal to p, gives 0 and is dropped.
        const double cross = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
        if (std::fabs(cross) < 1e-12 * std::hypot(b.x - a.x, b.y - a.y)) continue;
        out.Add(p);
    }
    return out;
}

void Tessellate(benchmark::State& state, const std::vector<CArray<GLPoint>>& face, bool sweep)
{
    CArray<GLPoint> verts;
    CArray<int> idx;
    for (auto _ : state) {
        CPolyTessellator tess;
        tess.m_bSweepOnly = sweep;
        // face[0] must be the outline, the order GearFace produces; the rest go in as holes.
        tess.AddContour(face[0]);
        for (size_t k = 1; k < face.size(); ++k) tess.AddHole(face[k]);
        tess.Tessellate();
        tess.GetVertices(verts);
        tess.GetIndices(idx);
        benchmark::DoNotOptimize(idx.GetSize());
    }
    state.counters["triangles"] = idx.GetSize() / 3.0;
}

void Strips(benchmark::State& state, const std::vector<CArray<GLPoint>>& face)
{
    // The polygon is assembled once and reused, so the loop times the triangulation and the
    // release of its strips.
    ClipPolygon poly;
    for (const CArray<GLPoint>& c : face) {
        std::vector<ClipVertex> v;
        for (const GLPoint& p : c) v.push_back({p.x, p.y});
        ClipVertexList l{static_cast<int>(v.size()), v.data()};
        AddContourToPolygon(&poly, &l, 0);
    }
    int triangles = 0;
    for (auto _ : state) {
        ClipTristrip t;
        TriangulateClipPolygon(&poly, &t);
        triangles = 0;
        // A strip of n vertices holds n - 2 triangles, so 5 vertices give 3.
        for (int s = 0; s < t.stripCount; ++s) triangles += t.strips[s].count - 2;
        ReleaseClipTristrip(&t);
    }
    ReleaseClipPolygon(&poly);
    state.counters["triangles"] = triangles;
}

std::vector<std::vector<CArray<GLPoint>>> g_faces;

// Runs during static initialisation, after g_faces above it is constructed, so the gears are
// generated at start-up whatever benchmarks are then selected.
const bool registered = [] {
    // Room for three tooth counts times two versions. The reference face is still used after the
    // cleaned version is pushed, and a reallocation there would leave it dangling.
    g_faces.reserve(6);
    for (int teeth : {100, 400, 1000}) {
        g_faces.push_back(GearFace(teeth));
        const auto& face = g_faces.back();
        std::vector<CArray<GLPoint>> cleaned;
        for (const CArray<GLPoint>& c : face) cleaned.push_back(Cleaned(c));
        g_faces.push_back(cleaned);
        const auto& clean = g_faces.back();
        const std::string n = "GearFace_" + std::to_string(teeth);
        benchmark::RegisterBenchmark((n + "/GLU").c_str(), Tessellate, face, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/GLUCleaned").c_str(), Tessellate, clean, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/Constrained").c_str(), Tessellate, face, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/ScanbeamStrips").c_str(), Strips, face)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, {"GLU"});
}
