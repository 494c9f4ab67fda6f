// zarn's exports of a 100,000-element drawing: the DXF writer beside dxflib
// writing the same entities directly, the SVG board beside cairo stroking
// the same polylines directly, and the fast-path writer over the same
// contours (no library writes that program; it stands alone).
#include <benchmark/benchmark.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/CompanionScene.h"
#include "bench/RatioReport.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/Drawing.h"
#include "companion/exchange/BoardExport.h"
#include "companion/exchange/DXFExport.h"
#include "companion/exchange/FastPathWriter.h"

namespace {

constexpr int kElements = 100000;

// Filled on the first call, never deleted, and shared by all the export benchmarks, which read it
// without changing it here. Every contour is left with selection = 1, so the exporters meet a
// fully selected drawing.
CDrawing& Scene()
{
    static CDrawing* drawing = [] {
        auto* d = new CDrawing;
        bench::FillMixedDrawing(*d, kElements, 100);
        g_bBulkEdit = 0;
        for (int i = 0; i < d->GetContourCount(); ++i) d->GetContour(i)->selection = 1;
        return d;
    }();
    return *drawing;
}

std::string OutPath(const char* name)
{
    return std::string(g_PlumoWorkFolder.GetString()) + "/" + name;
}

void BM_DxfZarn(benchmark::State& state)
{
    CDrawing& d = Scene();
    const std::string path = OutPath("zarn.dxf");
    for (auto _ : state) {
        CDXFExport dxf;
        dxf.WriteFile(path.c_str(), &d);
        for (int i = 0; i < d.GetContourCount(); ++i) dxf.WriteContour(d.GetContour(i));
        benchmark::DoNotOptimize(dxf.Finish());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_DxfLibrary(benchmark::State& state)
{
    CDrawing& d = Scene();
    const std::string path = OutPath("dxflib.dxf");
    const DL_Attributes attributes("0", 256, -1, "BYLAYER", 1.0);
    for (auto _ : state) {
        DL_Dxf dxf;
        std::unique_ptr<DL_WriterA> dw(dxf.out(path.c_str(), DL_Codes::AC1009));
        dxf.writeHeader(*dw);
        // dxflib's writeHeader leaves the HEADER section open for further variables, so it has to
        // be closed before the entities begin.
        dw->sectionEnd();
        dw->sectionEntities();
        for (int i = 0; i < d.GetContourCount(); ++i) {
            const VCadContour* c = d.GetContour(i);
            for (int j = 0; j < c->GetCount(); ++j) {
                const VCadObject* e = c->GetObject(j);
                const GLPoint a = e->GetFirstPoint(), b = e->GetLastPoint(), m = e->arc.centre;
                // Worked out for every kind, but used only by the arc and the circle, where the
                // first point lies on the curve.
                const double r = std::hypot(a.x - m.x, a.y - m.y);
                switch (e->kind) {
                    case VCadObject::line:
                        dxf.writeLine(*dw, DL_LineData(a.x, a.y, 0, b.x, b.y, 0), attributes);
                        break;
                    case VCadObject::arcKind:
                        // DXF wants arc angles in degrees, hence the factor 180 / pi. With the
                        // centre at (0, 0) and the first point at (0, 2), r is 2 and the start
                        // angle 90; a first point at (0, -2) gives -90.
                        dxf.writeArc(
                            *dw,
                            DL_ArcData(m.x, m.y, 0, r,
                                       std::atan2(a.y - m.y, a.x - m.x) * 57.29577951308232,
                                       std::atan2(b.y - m.y, b.x - m.x) * 57.29577951308232),
                            attributes);
                        break;
                    case VCadObject::circle:
                        dxf.writeCircle(*dw, DL_CircleData(m.x, m.y, 0, r), attributes);
                        break;
                    case VCadObject::bezier:
                        // Neighbouring cubic pieces share an end point, so the step is 3. Seven
                        // points give pieces 0 to 3 and 3 to 6; fewer than four give none.
                        for (int k = 0; k + 3 < e->GetPointCount(); k += 3) {
                            dxf.writeSpline(*dw, DL_SplineData(3, 8, 4, 0, 8), attributes);
                            // Four zeros and four ones clamp the cubic at both ends, which makes
                            // the spline the same curve as the Bezier piece. The entity has
                            // announced 8 knots and 4 control points, so exactly that many must
                            // follow.
                            for (double knot : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
                                dxf.writeKnot(*dw, DL_KnotData(knot));
                            for (int q = k; q < k + 4; ++q)
                                dxf.writeControlPoint(
                                    *dw,
                                    DL_ControlPointData(e->GetPoint(q).x, e->GetPoint(q).y, 0, 1));
                        }
                        break;
                    default:
                        break;
                }
            }
        }
        dw->sectionEnd();
        dw->dxfEOF();
        dw->close();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_SvgZarn(benchmark::State& state)
{
    CDrawing& d = Scene();
    const std::string path = OutPath("zarn.svg");
    for (auto _ : state) {
        CBoardExport board;
        board.Save(1, path.c_str(), &d);
        benchmark::DoNotOptimize(board.Board().Shapes().size());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_SvgCairo(benchmark::State& state)
{
    CDrawing& d = Scene();
    CBoardExport shapes;
    // The polylines are collected before the loop, so the time covers cairo's drawing and writing
    // alone.
    for (int i = 0; i < d.GetContourCount(); ++i) shapes.AddContour(d.GetContour(i));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    shapes.Board().Bounds(x0, y0, x1, y1);
    const std::string path = OutPath("cairo.svg");
    for (auto _ : state) {
        cairo_surface_t* s = cairo_svg_surface_create(path.c_str(), x1 - x0, y1 - y0);
        cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_MM);
        cairo_t* cr = cairo_create(s);
        // Cairo applies the later call to a point first, so (x, y) becomes (x - x0, y1 - y) and
        // the y axis turns to point down. With bounds (10, 20) to (110, 70), the point (10, 70)
        // lands on (0, 0) and (110, 20) on (100, 50). Swapping the two calls would move the
        // drawing off the page.
        cairo_scale(cr, 1, -1);
        cairo_translate(cr, -x0, -y1);
        // A tenth of a point, turned into millimetres: about 0.035.
        cairo_set_line_width(cr, 0.1 * 25.4 / 72);
        for (const auto& shape : shapes.Board().Shapes()) {
            cairo_move_to(cr, shape[0].first, shape[0].second);
            for (const auto& p : shape) cairo_line_to(cr, p.first, p.second);
            // Stroking also clears the path, so the next shape starts from nothing.
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        // Finishing the surface completes the file; destroying it afterwards only drops the
        // reference.
        cairo_surface_finish(s);
        cairo_surface_destroy(s);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_FastPath(benchmark::State& state)
{
    CDrawing& d = Scene();
    FastPathSettings s;
    s.useZ = true;
    s.depth = -2;
    s.perPass = -1;
    for (auto _ : state) {
        CFastPathWriter writer(s);
        benchmark::DoNotOptimize(writer.WriteProgram(d.m_Groups, d).size());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

}  // namespace

BENCHMARK(BM_DxfZarn)->Name("DxfExport100000Elements/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfLibrary)->Name("DxfExport100000Elements/dxflib")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgZarn)->Name("SvgExport100000Elements/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgCairo)->Name("SvgExport100000Elements/cairo")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastPath)->Name("FastPath100000Elements/zarn")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Has to outlive the run, since OutPath builds its names from the work folder while the
    // benchmarks execute.
    const bench::ScopedWorkFolder folder("zarn-export-bench");
    return bench::RunWithRatios(argc, argv, {"dxflib", "cairo"});
}
