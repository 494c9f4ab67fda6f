/*
 * Checks the conversion of font glyphs into outline segments and polylines. Some tests load a font
 * file and ask for a character, then look at the returned outline and at the metrics which the
 * same call leaves in the converter. Others skip the font and hand made-up points, records and
 * polygons to the static helpers, so the expected numbers can be worked out by hand. The metrics
 * belong to the latest glyph, so a test that needs an earlier value copies it before the next
 * request.
 */
#include "companion/text/GlyphVec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "companion/text/GlyphFont.h"
#include "platform/testing/OutsideCheck.h"

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// PostScript outlines (CFF).
const char* const kNimbus = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// Looks in the directory named by the environment, or in the working directory when the variable
// is not set.
std::string Data(const char* name)
{
    const char* dir = std::getenv("TESSARIN_TEST_DATA");
    return std::string(dir ? dir : ".") + "/" + name;
}

CGlyphVec Converter(const char* file)
{
    CGlyphVec g;
    // The font is null when the file cannot be read as one, so callers assert it before reaching
    // through the pointer.
    g.font = CGlyphFont::FromFile(file, 0, 100);
    return g;
}

// Resets the global bending switch when the scope ends, also when a failed ASSERT returns early,
// so that later tests get plain lines again.
struct BendOff {
    ~BendOff() { g_bBendGlyphLines = 0; }
};

// The outline as the outside reader writes it: one line per segment.
std::string Written(const std::vector<GlyphSegment>& segments)
{
    std::ostringstream out;
    char buf[64];
    for (const GlyphSegment& s : segments) {
        out << (s.kind == GlyphSegment::start ? "M" : s.kind == GlyphSegment::lineRun ? "L" : "C");
        for (const GLPoint& p : s.points) {
            // Nine significant digits tell any two floats apart, so comparing the text is as
            // strict as comparing single-precision coordinates.
            std::snprintf(buf, sizeof buf, " %.9g %.9g", p.x, p.y);
            out << buf;
        }
        out << "\n";
    }
    return out.str();
}

TEST(GlyphVecTest, OutlinesMatchWhatFontToolsReads)
{
    for (const char* file : {kDejaVu, kNimbus}) {
        CGlyphVec g = Converter(file);
        ASSERT_TRUE(g.font) << file;
        for (int ch : {'A', 'O', 'g', '&'}) {
            char scale[32];
            // Seventeen digits carry a double over unchanged, so the script scales by exactly the
            // factor the converter uses.
            std::snprintf(scale, sizeof scale, "%.17g", g.font->Scale());
            std::string expected;
            ASSERT_EQ(platform::testing::RunCapture({"/usr/bin/python3", Data("GlyphPoints.py"),
                                                     file, std::to_string(ch), scale},
                                                    expected),
                      0)
                << expected;
            // Compares kinds, points and their order in one go; a segment split differently fails
            // as well.
            EXPECT_EQ(Written(g.GetGlyphSegments(ch, false, false)), expected)
                << file << " " << char(ch);
        }
    }
}

TEST(GlyphVecTest, BlankHasNoOutlineButItsAdvance)
{
    CGlyphVec g = Converter(kDejaVu);
    // Reads a glyph with ink first, so an outline or box left over from it would show up in the
    // checks on the blank.
    g.GetGlyphSegments('A', false, false);
    EXPECT_TRUE(g.GetGlyphSegments(' ', false, false).empty());
    EXPECT_TRUE(g.GetGlyphPolylines(' ').empty());
    EXPECT_GT(g.metrics.gmCellIncX, 10.0);
    EXPECT_EQ(g.metrics.gmBlackBoxX, 0.0);
}

TEST(GlyphVecTest, BentLinesComeInTwentyPieces)
{
    BendOff restore;
    // Edges of 20, 40 and 20 units from the origin. Bent, each is cut in 20, giving 3 * 20 = 60
    // points in the same single run.
    const std::vector<GLPoint> points{{20.0, 0.0}, {20.0, 40.0}, {0.0, 40.0}};
    for (BYTE bend : {0, 1}) {
        g_bBendGlyphLines = bend;
        std::vector<GlyphSegment> out;
        CGlyphVec::AddLineRun(out, GLPoint(0.0, 0.0), points);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, GlyphSegment::lineRun);
        ASSERT_EQ(out[0].points.size(), bend ? 60u : 3u);
        EXPECT_EQ(out[0].points.back(), GLPoint(0.0, 40.0));
        if (bend) {
            // The first edge advances by 20 / 20 = 1, so its first piece ends at (1, 0) and its
            // twentieth at the corner. The second advances by 40 / 20 = 2. The start point itself
            // is not repeated.
            EXPECT_EQ(out[0].points[0], GLPoint(1.0, 0.0));
            EXPECT_EQ(out[0].points[19], GLPoint(20.0, 0.0));
            EXPECT_EQ(out[0].points[20], GLPoint(20.0, 2.0));
        }
    }
}

TEST(GlyphVecTest, QuadraticRecordsRaisedToCubics)
{
    // One control and its end: one cubic.
    std::vector<GlyphSegment> out;
    CGlyphVec::AddQSplineBeziers(out, GLPoint(0.0, 0.0), {{30.0, 30.0}, {60.0, 0.0}});
    ASSERT_EQ(out.size(), 1u);
    // The expected controls are computed in single precision with a rounded two thirds, because
    // they are compared for equality. The inner controls lie two thirds of the way from each end
    // to the quadratic control, at about (20, 20) and (40, 20).
    const float t = 0.6666667f;
    EXPECT_EQ(out[0].points[0], GLPoint(0.0, 0.0));
    EXPECT_EQ(out[0].points[1], GLPoint(double(30.0f * t), double(30.0f * t)));
    EXPECT_EQ(out[0].points[2], GLPoint(double(60.0f + -30.0f * t), double(30.0f * t)));
    EXPECT_EQ(out[0].points[3], GLPoint(60.0, 0.0));

    // Two controls: two cubics joined where the controls' midpoint lies.
    out.clear();
    // The midpoint of (0, 10) and (10, 20) is (5, 15), which ends the first cubic and starts the
    // second.
    CGlyphVec::AddQSplineBeziers(out, GLPoint(0.0, 0.0), {{0.0, 10.0}, {10.0, 20.0}, {20.0, 0.0}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].points[3], GLPoint(5.0, 15.0));
    EXPECT_EQ(out[1].points[0], GLPoint(5.0, 15.0));
    EXPECT_EQ(out[1].points[3], GLPoint(20.0, 0.0));
}

TEST(GlyphVecTest, RecordsOfEveryKindAndBrokenOnes)
{
    GlyphPolygon square;
    square.start = GLPoint(0.0, 0.0);
    square.records = {{GlyphRecord::line, {{10.0, 0.0}, {10.0, 10.0}}},
                      {GlyphRecord::cspline, {{8.0, 12.0}, {2.0, 12.0}, {0.0, 10.0}}}};
    GlyphPolygon broken = square;
    // Puts a record of unknown kind 7 between the line and the cubic, so the polygon breaks off
    // after its line.
    broken.records.insert(broken.records.begin() + 1, GlyphRecord{7, {{5.0, 5.0}}});
    GlyphPolygon wrongType = square;
    wrongType.type = 3;

    // A cubic record keeps the rest of its polygon.
    auto segments = CGlyphVec::ParseSegments({square, square});
    // Each square gives a start, a line run and a cubic: 2 * 3 = 6. The cubic begins at the last
    // line point, (10, 10).
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(segments[2].kind, GlyphSegment::cubic);
    EXPECT_EQ(segments[2].points[0], GLPoint(10.0, 10.0));
    EXPECT_EQ(segments[2].points[3], GLPoint(0.0, 10.0));
    auto lines = CGlyphVec::ParsePolylines({square});
    ASSERT_EQ(lines.size(), 1u);
    // The start and two line points make 3, and the cubic adds 35 more.
    EXPECT_EQ(lines[0].size(), 3u + 35u);

    // An unknown record or polygon ends the decoding; what came before stays.
    EXPECT_EQ(CGlyphVec::ParseSegments({square, broken, square}).size(), 3u + 2u);
    // Segments keep the start and line run of the broken polygon, but its unfinished polyline is
    // dropped. The intact square after it is not reached in either form.
    EXPECT_EQ(CGlyphVec::ParsePolylines({square, broken, square}).size(), 1u);
    EXPECT_EQ(CGlyphVec::ParseSegments({square, wrongType, square}).size(), 3u);
}

TEST(GlyphVecTest, FlipAndMirrorWithinTheBox)
{
    // Flipping alone turns x and y: 20 - 4 = 16 and 10 - 2 = 8, where 10 is the height of the
    // upper point. Mirroring alone turns x. With both, the two turns of x cancel and only y
    // changes.
    struct Case {
        double boxX;
        bool flip, mirror;
        GLPoint expected;
    } cases[] = {
        {20.0, true, false, {16.0, 8.0}},
        {21.0, true, false, {17.0, 8.0}},
        // Both: mirrored top to bottom, x where it was.
        {20.0, true, true, {4.0, 8.0}},
        {21.0, true, true, {4.0, 8.0}},
        {20.0, false, true, {16.0, 2.0}},
    };
    for (const Case& c : cases) {
        CGlyphVec g;
        g.metrics.gmBlackBoxX = c.boxX;
        std::vector<GlyphSegment> s{{GlyphSegment::start, {{4.0, 2.0}}},
                                    {GlyphSegment::lineRun, {{4.0, 10.0}}}};
        g.FlipAndMirror(s, c.flip, c.mirror);
        EXPECT_NEAR(s[0].points[0].x, c.expected.x, 1e-9) << c.boxX << c.flip << c.mirror;
        EXPECT_NEAR(s[0].points[0].y, c.expected.y, 1e-9) << c.boxX << c.flip << c.mirror;
    }
}

TEST(GlyphVecTest, UpperCodesAreLatinOne)
{
    CGlyphVec g = Converter(kDejaVu);
    // e acute and the small e differ; the code is the character itself.
    const auto e = g.GetGlyphSegments('e', false, false);
    // Copied now, since the next glyph overwrites the metrics.
    const double eTop = g.metrics.gmptGlyphOrigin.y;
    const auto eAcute = g.GetGlyphSegments(0xE9, false, false);
    EXPECT_FALSE(eAcute.empty());
    EXPECT_GT(g.metrics.gmptGlyphOrigin.y, eTop + 5.0);
    // No result is compared here; the loop just takes the converter through the whole upper range.
    for (int ch = 128; ch < 256; ++ch) g.GetGlyphSegments(ch, false, false);
}

TEST(GlyphVecTest, GlyphTheFontCannotDeliverIsEmptyAndMovesOn)
{
    CGlyphVec g = Converter(Data("BrokenGlyph.ttf").c_str());
    ASSERT_TRUE(g.font);
    // A good glyph goes first, so that its outline or box would be noticed if it survived into the
    // failing one.
    EXPECT_FALSE(g.GetGlyphSegments('e', false, false).empty());
    EXPECT_TRUE(g.GetGlyphSegments('A', false, false).empty());
    EXPECT_TRUE(g.GetGlyphPolylines('A').empty());
    EXPECT_GT(g.metrics.gmCellIncX, 10.0);
    EXPECT_EQ(g.metrics.gmBlackBoxY, 0.0);
}

TEST(GlyphVecTest, NoFontNoOutline)
{
    CGlyphVec g;
    g.metrics.gmCellIncX = 7.0;
    EXPECT_TRUE(g.GetGlyphSegments('A', false, false).empty());
    // Without a font the metrics are left as they were, so the value set above survives.
    EXPECT_EQ(g.metrics.gmCellIncX, 7.0);
    EXPECT_FALSE(CGlyphFont::FromFile(Data("GlyphPoints.py"), 0, 100));
}

}  // namespace
