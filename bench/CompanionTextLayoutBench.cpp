// zarn's text tool laying out 2,000 characters into contours of lines and
// Beziers, beside cairo turning the same text in the same face and size into
// a path (cairo_text_path) and flattening it (cairo_copy_path_flat).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/CompanionScene.h"
#include "bench/RatioReport.h"
#include "companion/document/Drawing.h"
#include "companion/text/GlyphFont.h"
#include "companion/text/TextLayout.h"

namespace {

constexpr int kLines = 20;
constexpr int kPerLine = 100;
constexpr double kHeight = 10.0;
const char* const kFace = "DejaVu Sans";

std::vector<CString> Text()
{
    const std::string pangram = "The quick brown fox jumps over the lazy dog 0123456789 & ";
    std::vector<CString> lines;
    for (int i = 0; i < kLines; ++i) {
        std::string line;
        while (line.size() < kPerLine) line += pangram;
        // Each line starts one character further into the repeated pangram, so neighbouring lines
        // hold different text.
        lines.emplace_back(line.substr(static_cast<size_t>(i), kPerLine).c_str());
    }
    return lines;
}

void BM_Zarn(benchmark::State& state)
{
    const std::vector<CString> text = Text();
    CDrawing drawing;
    for (auto _ : state) {
        CTextLayout layout(&drawing);
        layout.m_strFontName = kFace;
        layout.m_dHeight = kHeight;
        layout.Run(text);
        benchmark::DoNotOptimize(drawing.GetContourCount());
        // Emptying the drawing is kept off the clock, yet it must happen each time, or contours of
        // earlier iterations would pile up in the drawing.
        state.PauseTiming();
        drawing.DeleteAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
}

// The outlines alone, without the drawing that files every new element in
// its indexes.
void BM_ZarnOutlines(benchmark::State& state)
{
    const std::vector<CString> text = Text();
    CGlyphVec glyphs;
    glyphs.font = CGlyphFont::Create(kFace, CTextLayout::kCellHeight, 400, false);
    for (auto _ : state) {
        size_t points = 0;
        for (const CString& line : text)
            for (int ch : CTextLayout::CharacterCodes(line))
                for (const GlyphSegment& s : glyphs.GetGlyphSegments(ch, false, false))
                    points += s.points.size();
        // Summing the point counts gives the loop a result that depends on each glyph's segments,
        // and DoNotOptimize keeps the compiler from dropping it.
        benchmark::DoNotOptimize(points);
    }
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
}

void BM_Cairo(benchmark::State& state)
{
    const std::vector<CString> text = Text();
    // The same em in drawing units as the layout gives its capital A.
    CDrawing drawing;
    CTextLayout probe(&drawing);
    probe.m_strFontName = kFace;
    probe.m_dHeight = kHeight;
    // The next line reads m_dScale and m_hFont from the probe, so the text blocks have to be built
    // first; a single A is enough.
    probe.BuildTextBlocks({"A"});
    const double em = probe.m_dScale * probe.m_hFont->Scale() * probe.m_hFont->UnitsPerEm();
    // The surface is tiny because nothing is painted on it; it only serves to create the context
    // in which the paths are built.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 16, 16);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, kFace, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, em);
    for (auto _ : state) {
        double y = 0.0;
        size_t parts = 0;
        for (const CString& line : text) {
            // cairo_text_path appends to the current path. Without a new path for each line, the
            // flat copy would hold the earlier lines again and parts would count them repeatedly.
            cairo_new_path(cr);
            cairo_move_to(cr, 0.0, y);
            cairo_text_path(cr, line.GetString());
            cairo_path_t* path = cairo_copy_path_flat(cr);
            // num_data counts the entries of the path's data array, headers as well as points, so
            // parts is a measure of output and not a number of points.
            parts += static_cast<size_t>(path->num_data);
            cairo_path_destroy(path);
            y += em * 1.15;
        }
        benchmark::DoNotOptimize(parts);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * kLines * kPerLine);
}

}  // namespace

BENCHMARK(BM_Zarn)->Name("TextLayout2000Characters/zarn")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cairo)->Name("TextLayout2000Characters/cairo")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZarnOutlines)->Name("TextOutlines2000Characters/zarn")->Unit(benchmark::kMillisecond);
// BM_Cairo is registered a second time under the outlines name, so that both zarn benchmarks have
// a cairo row with the same prefix.
BENCHMARK(BM_Cairo)->Name("TextOutlines2000Characters/cairo")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const bench::ScopedWorkFolder folder("zarn-text-bench");
    return bench::RunWithRatios(argc, argv, {"cairo"});
}
