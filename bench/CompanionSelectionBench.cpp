// Turning and resizing a selection of 100,000 elements with the companion's
// selection box: the keyboard turn and a drag of the right-hand grip, each
// applied to every selected contour at the release (the undo snapshot and
// the index rebuild included, as the user waits for them). Beside them,
// Eigen's Affine2d maps the same defining points; the ratio is the figure.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>

#include <vector>

#include "bench/CompanionScene.h"
#include "bench/RatioReport.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/view/PlumoView.h"
#include "platform/core/Process.h"

namespace {

constexpr int kElements = 100000;
constexpr int kGroups = 100;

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
    bench::ScopedWorkFolder folder{"zarn-selection-bench"};
    BenchHost host;
    CPlumoDoc doc;
    CPlumoView* view = nullptr;
    std::vector<Eigen::Vector2d> points;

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
        for (VCadGroup* g : doc.m_Drawing.m_Groups) {
            g->selected = 1;
            for (VCadContour* c : g->contours) c->selection = 1;
        }
        view->selectionBoxActive = true;
        view->selectionBox.Update(false);
        for (VCadContour* c : doc.m_Drawing.m_Contours)
            for (int i = 0; i < c->elements.GetSize(); ++i)
                for (int k = 0; k < c->elements[i]->GetPointCount(); ++k) {
                    const GLPoint p = c->elements[i]->GetPoint(k);
                    points.emplace_back(p.x, p.y);
                }
    }
};

Scene& TheScene()
{
    static Scene* scene = new Scene;
    return *scene;
}

void BM_RotateOurs(benchmark::State& state)
{
    Scene& s = TheScene();
    int step = 1;
    for (auto _ : state) {
        // Page Up, then Page Down: the drawing stays where it was.
        s.view->selectionBox.Nudge(GLPoint(0.0, 0.0, 0.0, 0.0), true, step);
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_ScaleOurs(benchmark::State& state)
{
    Scene& s = TheScene();
    CSelectionBox& box = s.view->selectionBox;
    bool wider = true;
    for (auto _ : state) {
        const GLPoint grip = box.m_grips[CSelectionBox::kRight];
        const double w = box.m_origBox.Width();
        const GLPoint to(grip.x + (wider ? w * 0.25 : -w * 0.2), grip.y, 0.0, 0.0);
        box.OnLButtonDown(grip);
        box.OnMouseMove(to);
        box.OnLButtonUp(to);
        wider = !wider;
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

template <bool Rotate>
void BM_Eigen(benchmark::State& state)
{
    Scene& s = TheScene();
    const GLPoint c = s.view->selectionBox.m_origBox.Center();
    Eigen::Affine2d t = Eigen::Affine2d::Identity();
    if (Rotate) {
        t.translate(Eigen::Vector2d(c.x, c.y)).rotate(0.001).translate(Eigen::Vector2d(-c.x, -c.y));
    } else {
        t.translate(Eigen::Vector2d(c.x, c.y)).scale(Eigen::Vector2d(1.25, 1.0));
        t.translate(Eigen::Vector2d(-c.x, -c.y));
    }
    std::vector<Eigen::Vector2d> out(s.points.size());
    for (auto _ : state) {
        for (size_t i = 0; i < s.points.size(); ++i) out[i] = t * s.points[i];
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

}  // namespace

int main(int argc, char** argv)
{
    // As zarn does: freed blocks are kept for the next snapshot's stream.
    platform::KeepFreedMemory();
    benchmark::RegisterBenchmark("Rotate100k/Ours", BM_RotateOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Rotate100k/Eigen", BM_Eigen<true>)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Scale100k/Ours", BM_ScaleOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Scale100k/Eigen", BM_Eigen<false>)->Unit(benchmark::kMillisecond);
    return bench::RunWithRatios(argc, argv, {"Eigen"});
}
