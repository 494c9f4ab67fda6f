// The SVG and EPS export: shapes per element kind, arcs walked by their
// step to their end point, the unit and format, every SVG rendered by
// rsvg-convert and every EPS measured by Ghostscript.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/BoardExport.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/testing/OutsideCheck.h"

namespace {

using namespace zarn_test;

// Filled by the message hook that SetUp installs and emptied before each test, so a test finds
// only the messages of its own exports.
std::vector<CString> g_messages;

class BoardExport : public PolygonDocument {
protected:
    // The base fixture goes first, since the hook and the work folder are settled on top of it.
    // The hook captures nothing, which is why the message list lives outside the fixture.
    void SetUp() override
    {
        PolygonDocument::SetUp();
        g_messages.clear();
        GetPlumoServices().ShowMessage = [](const CString& text) { g_messages.push_back(text); };
        folder = std::string(g_PlumoWorkFolder.GetString()) + "/boards";
        platform::CreateFolders(folder.c_str());
    }
    // Appends in the order given, and the export is expected to keep that order. The elements are
    // raw pointers from new, handed on with the contour to File.
    VCadContour* Chain(std::vector<VCadObject*> elements)
    {
        auto* c = new VCadContour;
        for (VCadObject* e : elements) c->AppendObject(e);
        return File(c);
    }
    static VCadObject* ArcOf(GLPoint s, GLPoint c, GLPoint end, double sweep, bool ccw)
    {
        auto* e = new VCadObject;
        e->SetArc(s, c, end, sweep, ccw);
        return e;
    }
    static VCadObject* LineOf(GLPoint a, GLPoint b)
    {
        auto* e = new VCadObject;
        e->SetLine(a, b);
        return e;
    }
    // The result of the read is not checked: if nothing was read into the empty string, the search
    // for the format mark fails and shows it. A file shorter than 400 bytes comes back whole.
    std::string Head(const std::string& path)
    {
        std::string bytes;
        platform::ReadWholeFile(path.c_str(), bytes);
        return bytes.substr(0, 400);
    }
    std::string folder;
};

TEST_F(BoardExport, TheFileTypeChoosesTheFormatAndTheDrawingTheUnit)
{
    Square(2, 3, 10);
    // Names and types are crossed on purpose: type 1 gives SVG even as a.eps, types 2 and 7 give
    // EPS even as c.svg. The unit ends in a quote, so the text looked for is width="10mm" or
    // width="10in" in full; an empty unit skips that check.
    const struct {
        int type;
        const char* name;
        bool metric;
        const char* mark;
        const char* unit;
    } cases[] = {
        {1, "a.eps", true, "<svg", "mm\""},
        {1, "b.svg", false, "<svg", "in\""},
        {2, "c.svg", true, "%!PS-Adobe-3.0 EPSF", ""},
        {7, "d.eps", false, "%!PS-Adobe-3.0 EPSF", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        g_bPlumoMetric = k.metric;
        const std::string path = folder + "/" + k.name;
        CBoardExport().Save(k.type, path.c_str(), &d);
        const std::string head = Head(path);
        EXPECT_NE(head.find(k.mark), std::string::npos) << head;
        if (*k.unit) {
            EXPECT_NE(head.find(std::string("width=\"10") + k.unit), std::string::npos) << head;
        }
        // Once Save is done, no partly written file may be left beside the result.
        EXPECT_FALSE(platform::FileExists(CString((path + ".part").c_str())));
    }
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(BoardExport, ArcsWalkTheirStepToTheEndPoint)
{
    g_bPlumoMetric = true;
    const GLPoint c(0, 0, 0, 0), s(10, 0, 0, 0), e(-10, 0, 0, 0);
    CBoardExport board;
    // The temporary arc is freed at the end of this statement, so the board must hold points of
    // its own by the time the shapes are checked.
    board.AddArc(*std::unique_ptr<VCadObject>(ArcOf(s, c, e, M_PI, true)));
    // Start and end coincide and the sweep is zero: a single point is expected, neither a full
    // circle nor an empty shape.
    board.AddArc(*std::unique_ptr<VCadObject>(ArcOf(s, c, s, 0.0, true)));
    board.AddArc(*std::unique_ptr<VCadObject>(ArcOf(s, c, e, M_PI, false)));
    const auto& shapes = board.Board().Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    // Thirty-two whole steps of 0.1 radian, then the end point itself.
    ASSERT_EQ(shapes[0].size(), 33u);
    // Index 31 is the last whole step, 31 * 0.1 = 3.1 radians; the next, 3.2, would pass the sweep
    // of about 3.1416.
    EXPECT_NEAR(shapes[0][31].first, 10 * std::cos(3.1), 1e-12);
    EXPECT_NEAR(shapes[0][31].second, 10 * std::sin(3.1), 1e-12);
    // Compared exactly: 10 * sin(pi) in doubles is about 1e-15 rather than 0, so the end must be
    // taken from the arc and not calculated.
    EXPECT_EQ(shapes[0].back(), CBoard::Point(-10.0, 0.0));
    EXPECT_EQ(shapes[1], (std::vector<CBoard::Point>{{10.0, 0.0}}));
    // Clockwise: down from the start.
    EXPECT_LT(shapes[2][1].second, 0.0);
    EXPECT_EQ(shapes[2].back(), CBoard::Point(-10.0, 0.0));
}

TEST_F(BoardExport, OneShapePerElementInOrderOnlyFromSelectedContours)
{
    g_bPlumoMetric = true;
    // The first chain runs along the x axis: a line from 0 to 10, a half circle about 15 to 20,
    // then the Bezier from 20 to 26.
    const GLPoint a(0, 0, 0, 0), b(10, 0, 0, 0), m(15, 0, 0, 0), t(20, 0, 0, 0);
    auto* bez = new VCadObject;
    bez->SetBezier({t, GLPoint(22, 5, 0, 0), GLPoint(24, 5, 0, 0), GLPoint(26, 0, 0, 0)});
    Chain({LineOf(a, b), ArcOf(b, m, t, M_PI, true), bez});
    auto* circle = new VCadObject;
    circle->SetCircle(GLPoint(50, 50, 0, 0), 5);
    Chain({circle});
    auto* poly = new VCadObject;
    poly->SetPolyline({GLPoint(0, 60, 0, 0), GLPoint(5, 60, 0, 0), GLPoint(5, 65, 0, 0)});
    Chain({poly});
    // Changing the selection to 2 is what keeps this square out of the export.
    Square(100, 100, 5)->selection = 2;
    // Taken before the export, to compare with the same curve flattened afterwards.
    const std::vector<GLPoint> before = bez->spline.FlattenAll();
    CBoardExport board;
    board.Save(1, (folder + "/mixed.svg").c_str(), &d);
    const auto& shapes = board.Board().Shapes();
    ASSERT_EQ(shapes.size(), 5u)
        << "line, arc, Bezier, circle, polyline; not the unselected square";
    EXPECT_EQ(shapes[0], (std::vector<CBoard::Point>{{0.0, 0.0}, {10.0, 0.0}}));
    EXPECT_EQ(shapes[1].front(), CBoard::Point(10.0, 0.0));
    EXPECT_EQ(shapes[1].back(), CBoard::Point(20.0, 0.0));
    EXPECT_EQ(shapes[2].front(), CBoard::Point(20.0, 0.0));
    EXPECT_NEAR(shapes[2].back().first, 26.0, 1e-12);
    // The circle closes on its own start, at the Part's step.
    EXPECT_EQ(shapes[3].front(), shapes[3].back());
    // At 0.1 radian a step, the angles 0 to 6.2 give 63 points, and the return to the start makes
    // 64.
    EXPECT_EQ(shapes[3].size(), 64u);
    EXPECT_EQ(shapes[4].size(), 3u);
    EXPECT_EQ(bez->spline.FlattenAll().size(), before.size())
        << "the drawing's curve keeps its own tolerances";
}

// Reads byte 3 of a four-byte pixel, where Cairo's ARGB32 keeps alpha on a little-endian machine.
// Rows are found by the stride, which may exceed width * 4. Nothing checks x and y, so the caller
// keeps them inside the image.
double AlphaAt(cairo_surface_t* png, int x, int y)
{
    const unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    return data[y * stride + x * 4 + 3] / 255.0;
}

TEST_F(BoardExport, RsvgConvertDrawsTheContoursWhereTheyAre)
{
    g_bPlumoMetric = true;
    // The square spans 0 to 10 on both axes, so at 200 pixels one unit is 20 pixels. Image rows
    // count downwards: y = 5 falls on row 100 and y = 7.5 on row 50.
    Square(0, 0, 10);
    Chain({LineOf(GLPoint(0, 5, 0, 0), GLPoint(10, 5, 0, 0))});
    Chain({ArcOf(GLPoint(7.5, 2.5, 0, 0), GLPoint(5, 2.5, 0, 0), GLPoint(2.5, 2.5, 0, 0), M_PI,
                 false)});
    const std::string svg = folder + "/ink.svg", png = folder + "/ink.png";
    CBoardExport().Save(1, svg.c_str(), &d);
    std::string report;
    ASSERT_TRUE(platform::testing::RenderSvgToPng(svg, png, 200, report)) << report;
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), 200);
    EXPECT_EQ(cairo_image_surface_get_height(image), 200);
    // Takes the strongest of five rows, so a line may land a pixel or two off. It reads y - 2 to y
    // + 2, which makes 197 the lowest row that can be asked for in an image of 200.
    auto inkNear = [&](int x, int y) {
        double best = 0.0;
        for (int dy = -2; dy <= 2; ++dy) best = std::max(best, AlphaAt(image, x, y + dy));
        return best;
    };
    EXPECT_GT(inkNear(100, 100), 0.2) << "the middle line";
    EXPECT_GT(inkNear(100, 197), 0.2) << "the lowest point of the clockwise half circle";
    EXPECT_EQ(inkNear(100, 50), 0.0) << "nothing in the upper half's middle";
    EXPECT_EQ(inkNear(40, 150), 0.0) << "nothing inside the half circle";
    cairo_surface_destroy(image);
}

TEST_F(BoardExport, GhostscriptFindsTheShapesBox)
{
    for (const bool metric : {true, false}) {
        g_bPlumoMetric = metric;
        Rect(2, 3, 12, 8);
        const std::string eps = folder + "/box.eps";
        CBoardExport().Save(2, eps.c_str(), &d);
        const platform::testing::EpsBox box = platform::testing::GhostscriptBox(eps);
        ASSERT_TRUE(box.ok) << box.report;
        // PostScript measures in points, 72 to the inch: 10 units wide is about 28.35 points in
        // millimetres and 720 in inches.
        const double pt = metric ? 72.0 / 25.4 : 72.0;
        EXPECT_NEAR(box.x1 - box.x0, 10 * pt, 0.3) << box.report;
        EXPECT_NEAR(box.y1 - box.y0, 5 * pt, 0.3) << box.report;
        // The second pass must measure its own rectangle only, in the other unit.
        d.DeleteAll();
    }
}

TEST_F(BoardExport, AFileThatCannotBeCreatedIsReported)
{
    Square(0, 0, 1);
    // SetUp creates the boards folder but not this one below it, so opening the file fails.
    const std::string path = folder + "/missing/a.svg";
    CBoardExport().Save(1, path.c_str(), &d);
    EXPECT_EQ(g_messages,
              (std::vector<CString>{CString(("File : " + path + " - Failed to open.").c_str())}));
    EXPECT_FALSE(platform::FileExists(CString(path.c_str())));
}

}  // namespace
