// Text placed straight and along an arc leaves the program whole: the DXF
// passes ezdxf's audit with the glyph curves as splines, and the SVG renders
// with ink inside every glyph contour's box.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "companion/exchange/BoardExport.h"
#include "companion/exchange/DXFExport.h"
#include "companion/text/TextLayout.h"
#include "platform/core/ProfileSettings.h"
#include "platform/testing/OutsideCheck.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class TextExport : public testing::Test {
protected:
    void SetUp() override
    {
        // Held from here to TearDown, so it spans the test's own write to AcadType.
        m_settings = std::make_unique<zarn_test::OwnSettingsKey>(
            std::initializer_list<const char*>{"AcadType"});
        folder = std::string(g_PlumoWorkFolder.GetString());
        g_bPlumoMetric = true;
    }
    void TearDown() override
    {
        // The switch is global; resetting it keeps one test's bending out of the next.
        g_bBendGlyphLines = 0;
        m_settings.reset();
    }
    // "Ag&" set straight, then along a selected arc above it.
    void PlaceText()
    {
        CTextLayout straight(&d);
        straight.m_strFontName = "DejaVu Sans";
        straight.m_dHeight = 10.0;
        ASSERT_TRUE(straight.Run({"Ag&"}));
        // Counted before the arc is added. With n glyph contours, indices 0 to n - 1 are the
        // straight text, n is the arc and the n after it lie along the arc.
        const int glyphContours = d.GetContourCount();
        auto* arc = new VCadObject;
        // A half circle of radius 30 about (30, 20), running from its right end to its left end.
        arc->SetArc(GLPoint(60, 20), GLPoint(30, 20), GLPoint(0, 20), kPi, true);
        auto* curve = new VCadContour;
        curve->AddObject(arc, false, false);
        // The selection marks the arc as the curve that the second layout sets its text on.
        curve->selection = 1;
        d.AddContour(curve, false);
        CTextLayout along(&d);
        along.m_strFontName = "DejaVu Sans";
        along.m_dHeight = 8.0;
        along.m_bOnCurve = 1;
        ASSERT_TRUE(along.Run({"Ag&"}));
        // Every glyph went onto the arc too.
        ASSERT_EQ(d.GetContourCount(), 2 * glyphContours + 1);
        // The A alone gives two contours, its outline and its hole.
        ASSERT_GE(glyphContours, 5);
        for (int i = 0; i < d.GetContourCount(); ++i) d.GetContour(i)->selection = 1;
    }

    CDrawing d;
    std::string folder;
    std::unique_ptr<zarn_test::OwnSettingsKey> m_settings;
};

TEST_F(TextExport, DxfPassesTheAuditWithSplines)
{
    PlaceText();
    g_ProfileSettings.SetInt("AcadType", 1);
    const std::string path = folder + "/text.dxf";
    CDXFExport dxf;
    ASSERT_TRUE(dxf.WriteFile(path.c_str(), &d));
    // Contours go out one at a time between WriteFile and Finish; the audit reads the file from
    // disk, so it has to wait for Finish.
    for (int i = 0; i < d.GetContourCount(); ++i) dxf.WriteContour(d.GetContour(i));
    ASSERT_TRUE(dxf.Finish());
    const platform::testing::DxfAudit audit = platform::testing::AuditDxf(path);
    ASSERT_TRUE(audit.ok) << audit.report;
    EXPECT_EQ(audit.errors, 0) << audit.report;
    int splines = 0, lines = 0;
    for (const std::string& e : audit.entities) {
        // rfind at position 0 tests for a prefix, so SPLINE is not counted as a LINE too.
        splines += e.rfind("SPLINE", 0) == 0;
        lines += e.rfind("LINE", 0) == 0;
    }
    EXPECT_GT(splines, 20);
    EXPECT_GT(lines, 20);
}

TEST_F(TextExport, SvgRendersInkInEveryGlyph)
{
    PlaceText();
    const std::string svg = folder + "/text.svg", png = folder + "/text.png";
    CBoardExport board;
    board.Save(1, svg.c_str(), &d);
    std::string report;
    const int width = 600;
    ASSERT_TRUE(platform::testing::RenderSvgToPng(svg, png, width, report)) << report;
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    // On failure cairo returns a surface in an error state instead of null, so the status is
    // checked before the pixels are touched.
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    GLBounds all;
    board.Board().Bounds(all.min.x, all.min.y, all.max.x, all.max.y);
    // Maps drawing coordinates to pixels, taking the image to span the board's bounds: all.min.x
    // falls on column 0 and all.max.x on column w - 1. Rows count downwards, so all.max.y falls on
    // row 0.
    auto px = [&](double x) { return int((x - all.min.x) / all.Width() * (w - 1)); };
    auto py = [&](double y) { return int((all.max.y - y) / all.Height() * (h - 1)); };
    // The glyph contours: all but the arc, the last one but those along it.
    int checked = 0;
    for (int i = 0; i < d.GetContourCount(); ++i) {
        VCadContour* c = d.GetContour(i);
        // Skips the guide arc, the contour that consists of a single arc.
        if (c->GetCount() == 1 && c->GetObject(0)->kind == VCadObject::arcKind) continue;
        c->Rebuild(true);
        double ink = 0.0;
        // The box is clamped to the image. Byte 3 of a pixel is alpha in cairo's ARGB32 on a
        // little-endian machine; the strongest value counts, so one pixel of alpha 77 or more
        // passes the 0.3 limit.
        for (int y = std::max(0, py(c->box.max.y)); y <= std::min(h - 1, py(c->box.min.y)); ++y)
            for (int x = std::max(0, px(c->box.min.x)); x <= std::min(w - 1, px(c->box.max.x)); ++x)
                ink = std::max(ink, data[y * stride + x * 4 + 3] / 255.0);
        EXPECT_GT(ink, 0.3) << "contour " << i;
        ++checked;
    }
    // Shows that the skip above caught the arc and no glyph contour.
    EXPECT_EQ(checked, d.GetContourCount() - 1);
    // The pixel pointer belongs to the surface, so this follows the last read.
    cairo_surface_destroy(image);
}

}  // namespace
