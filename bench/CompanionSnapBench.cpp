// Every mouse move over the companion's canvas resolves the cursor point
// against the drawing: the nearest nodes, the element under the cursor, the
// intersection and grid snaps. Over a drawing of 100,000 elements, the whole
// resolution is timed, and its nearest-node step runs beside nanoflann's k-d
// tree answering the same 25 nearest key points; the ratio is the figure.
#include <benchmark/benchmark.h>

#include <nanoflann.hpp>

#include <cstdlib>
#include <random>
#include <vector>

#include "bench/CompanionScene.h"
#include "bench/RatioReport.h"
#include "companion/document/PlumoDoc.h"
#include "companion/view/PlumoView.h"

namespace {

constexpr int kElements = 100000;
constexpr int kGroups = 100;
constexpr int kBatch = 1000;
constexpr int kNearest = 25;

// The view with no window: a fixed client, nothing drawn.
class BenchHost : public zarn::ViewHost {
public:
    bool MakeCurrent() override { return false; }
    void ClientSize(int& w, int& h) const override { w = h = 1000; }
    void Invalidate(bool) override {}
    void StartTimer(int, int) override {}
    unsigned long TickCount() const override { return 0; }
    void PostAfterPaint(std::function<void()>) override {}
};

struct Scene {
    bench::ScopedWorkFolder folder{"zarn-snap-bench"};
    BenchHost host;
    CPlumoDoc doc;
    CPlumoView* view = nullptr;
    std::vector<GLPoint> queries;

    Scene()
    {
        bench::FillMixedDrawing(doc.m_Drawing, kElements, kGroups);
        g_bBulkEdit = 0;
        doc.m_Drawing.RebuildSearchDatabases();
        GLBounds box;
        box.min = GLPoint(0.0, 0.0, 0.0, 0.0);
        box.max = GLPoint(2000.0, 1050.0, 0.0, 0.0);
        doc.m_Drawing.SetProjectBox(box);
        view = new CPlumoView(&host);
        view->OnSize(-1, 0, 0);
        // Drawing with the line tool on a 0.1 mm grid.
        doc.m_ToolMode = 1;
        doc.m_pToolObject->Reset(VCadObject::line);
        view->gridSnapIndex = 1;
        std::mt19937 rng(85);
        std::uniform_real_distribution<double> x(0.0, 2000.0), y(0.0, 1050.0);
        for (int i = 0; i < kBatch; ++i) queries.emplace_back(x(rng), y(rng));
    }
};

Scene& TheScene()
{
    static Scene* scene = new Scene;
    return *scene;
}

// Every key point the drawing's elements file, the origin and reference
// points beside them, as nanoflann reads a point cloud.
struct NodeCloud {
    std::vector<GLPoint> points;
    size_t kdtree_get_point_count() const { return points.size(); }
    double kdtree_get_pt(size_t i, size_t dim) const
    {
        return dim == 0 ? points[i].x : points[i].y;
    }
    template <class Box>
    bool kdtree_get_bbox(Box&) const
    {
        return false;
    }
};

using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, NodeCloud>,
                                                   NodeCloud, 2>;

void BM_ResolveCursorPoint(benchmark::State& state)
{
    Scene& s = TheScene();
    double sum = 0.0;
    for (auto _ : state)
        for (const GLPoint& q : s.queries) sum += s.view->ResolveCursorPoint(q, GLPoint()).x;
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_NearestNodesOurs(benchmark::State& state)
{
    Scene& s = TheScene();
    size_t found = 0;
    for (auto _ : state)
        for (const GLPoint& q : s.queries) found += s.doc.m_Drawing.FindNearest(q).size();
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_NearestNodesNanoflann(benchmark::State& state)
{
    Scene& s = TheScene();
    static NodeCloud cloud = [&s] {
        NodeCloud c;
        c.points.emplace_back();  // the origin
        for (VCadContour* k : s.doc.m_Drawing.m_Contours)
            for (int i = 0; i < k->elements.GetSize(); ++i)
                for (const RefNode& n : k->elements[i]->nodes) c.points.push_back(n.point);
        return c;
    }();
    static KdTree tree(2, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    static const bool built = (tree.buildIndex(), true);
    benchmark::DoNotOptimize(built);
    uint32_t index[kNearest];
    double dist[kNearest];
    size_t found = 0;
    for (auto _ : state)
        for (const GLPoint& q : s.queries) {
            const double p[2] = {q.x, q.y};
            found += tree.knnSearch(p, kNearest, index, dist);
        }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("ResolveCursorPoint/Ours", BM_ResolveCursorPoint);
    benchmark::RegisterBenchmark("NearestNodes25/Ours", BM_NearestNodesOurs);
    benchmark::RegisterBenchmark("NearestNodes25/Nanoflann", BM_NearestNodesNanoflann);
    return bench::RunWithRatios(argc, argv, {"Nanoflann"});
}
