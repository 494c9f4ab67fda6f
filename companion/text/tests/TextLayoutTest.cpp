/*
 * Checks the layout of text in straight lines and along selected curves. A test sets the layout's
 * options, adds curves to the drawing if it needs them, and calls Run, which appends the glyphs to
 * the drawing as contours. Positions are then compared with values worked out from glyph metrics
 * and the layout's scale. Curves are added before the text, so the contours of the glyphs follow
 * them in the drawing. The last test covers the splitting of strings into character codes and
 * lines.
 */
#include "companion/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/Drawing.h"
#include "companion/document/PlumoServices.h"
#include "companion/text/GlyphFont.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Starts inverted, with the minimum above the maximum, so the first point added sets all four
// sides.
struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    void Add(const GLPoint& p)
    {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    GLPoint Centre() const { return GLPoint((x0 + x1) / 2, (y0 + y1) / 2); }
};

// Bounds the points the objects hold, not the drawn curve between them.
Box BoxOf(const VCadContour* c)
{
    Box b;
    for (int i = 0; i < c->GetCount(); ++i)
        for (int k = 0; k < c->GetObject(i)->GetPointCount(); ++k)
            b.Add(c->GetObject(i)->GetPoint(k));
    return b;
}

class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_layout.m_strFontName = "DejaVu Sans";
        m_layout.m_dHeight = 10.0;
    }
    void TearDown() override
    {
        // Both are global: the bending switch, and the services in which a test replaces
        // ShowMessage.
        g_bBendGlyphLines = 0;
        GetPlumoServices() = PlumoServices{};
    }
    // Contours made from the first on.
    Box BoxFrom(int first, int count = 1 << 30)
    {
        // The default count of 1 << 30 means all the rest, and leaves room for adding first
        // without overflowing an int.
        Box b;
        for (int i = first; i < m_drawing.GetContourCount() && i < first + count; ++i) {
            const Box c = BoxOf(m_drawing.GetContour(i));
            b.Add(GLPoint(c.x0, c.y0));
            b.Add(GLPoint(c.x1, c.y1));
        }
        return b;
    }
    // The metrics of one character in the layout's face.
    GlyphMetrics Metrics(int ch)
    {
        // Reads through the layout's own converter, so the layout must have picked its face first;
        // the tests call Run or BuildTextBlocks before this. The result is a copy and stays valid
        // when another character is read.
        m_layout.m_glyphs.ReadOutline(ch);
        return m_layout.m_glyphs.metrics;
    }
    VCadContour* AddSelected(std::initializer_list<VCadObject*> elements)
    {
        auto* c = new VCadContour;
        for (VCadObject* e : elements) c->AddObject(e, false, false);
        // Selected contours serve as the curves for the text. Each is also noted in m_curves,
        // which Placed subtracts; a test that empties the drawing has to clear m_curves too, or
        // the count comes out too low.
        c->selection = 1;
        m_drawing.AddContour(c, false);
        m_curves.push_back(c);
        return c;
    }
    // Drawn right to left, so the text on it reads left to right, upright.
    VCadContour* AddLine(double length, double y = 0.0)
    {
        auto* e = new VCadObject;
        e->SetLine(GLPoint(length, y), GLPoint(0.0, y));
        return AddSelected({e});
    }
    VCadContour* AddArc()
    {
        auto* e = new VCadObject;
        // A quarter circle of radius 50 about the origin, from (50, 0) to (0, 50).
        e->SetArc(GLPoint(50, 0), GLPoint(0, 0), GLPoint(0, 50), kPi / 2, true);
        return AddSelected({e});
    }
    VCadContour* AddCircle(double r)
    {
        auto* e = new VCadObject;
        e->SetCircle(GLPoint(0, 0), r);
        return AddSelected({e});
    }
    int Placed() const { return m_drawing.GetContourCount() - int(m_curves.size()); }

    // Declared before the layout, which keeps a pointer to it, so the drawing is destroyed after
    // the layout.
    CDrawing m_drawing;
    CTextLayout m_layout{&m_drawing};
    std::vector<VCadContour*> m_curves;
};

TEST_F(TextLayoutTest, StraightLines)
{
    // The counts follow from the letters: A has an outline and a hole, V and l have one contour
    // each. "AV\nAl" therefore gives 2 + 1 + 2 + 1 = 6. Justify 2 sets lines flush right.
    struct Case {
        const char* text;
        int justify;
        int contours;
    } cases[] = {
        {"A", 0, 2},    {"O", 0, 2},      {"A\nA\nA", 0, 6}, {"AA\nA", 2, 6},
        {"A\tA", 0, 4}, {"A\n\nA", 0, 4}, {"AV\nAl", 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Empties the drawing so that contour indices start at 0 again for each case.
        m_drawing.DeleteAll();
        m_layout.m_nJustify = c.justify;
        ASSERT_TRUE(m_layout.Run(CTextLayout::SplitLines(c.text)));
        ASSERT_EQ(m_drawing.GetContourCount(), c.contours);
        for (int i = 0; i < c.contours; ++i) EXPECT_TRUE(m_drawing.GetContour(i)->IsClosed());
        // Metrics are in the font's own measure; this factor brings them to drawing units.
        const double s = m_layout.m_dScale;
        const GlyphMetrics a = Metrics('A');
        const double h = m_layout.m_dMaxHeight * s;
        const double left = a.gmptGlyphOrigin.x * s;
        const std::string text = c.text;
        if (text == "A") {
            EXPECT_NEAR(BoxFrom(0).y1 - BoxFrom(0).y0, 10.0, 1e-5);
            EXPECT_NEAR(BoxFrom(0).y0, 0.0, 1e-5);
        } else if (text == "O") {
            // The hole lies inside the outline.
            Box outer = BoxFrom(0, 1), inner = BoxFrom(1, 1);
            // The order of outline and hole is not relied on; the wider one is taken as the
            // outline.
            if (inner.x1 - inner.x0 > outer.x1 - outer.x0) std::swap(inner, outer);
            EXPECT_GT(inner.x0, outer.x0);
            EXPECT_LT(inner.x1, outer.x1);
            EXPECT_GT(inner.y0, outer.y0);
            EXPECT_LT(inner.y1, outer.y1);
        } else if (text == "A\nA\nA") {
            for (int line = 0; line < 3; ++line) {
                // The first of three lines stands at 2h and each further one 1.15h lower: 2h,
                // 0.85h, -0.3h.
                EXPECT_NEAR(BoxFrom(2 * line, 2).y0, 2 * h - 1.15 * h * line, 1e-5);
                EXPECT_NEAR(BoxFrom(2 * line, 2).x0, left, 1e-5);
            }
        } else if (text == "AA\nA") {
            // The short line ends where the long one does.
            EXPECT_NEAR(BoxFrom(4, 2).x1, BoxFrom(0, 4).x1, 1e-5);
            // The long line is one A wider, so the short one moves right by one advance.
            EXPECT_NEAR(BoxFrom(4, 2).x0, left + a.gmCellIncX * s, 1e-5);
        } else if (text == "A\tA") {
            // The tab moves on by the advance of the glyph before it.
            EXPECT_NEAR(BoxFrom(2, 2).x0, left + 2 * a.gmCellIncX * s, 1e-5);
        } else if (text == "AV\nAl") {
            // Right-justified lines end flush, whatever the bearing of their
            // last glyph.
            EXPECT_NEAR(BoxFrom(5, 1).x1, BoxFrom(2, 1).x1, 1e-5);
        } else if (text == "A\n\nA") {
            EXPECT_NEAR(BoxFrom(0, 2).y0, 2 * h, 1e-5);
            // The empty line still takes up its height, so the second A is two steps of 1.15h
            // down.
            EXPECT_NEAR(BoxFrom(2, 2).y0, 2 * h - 2.3 * h, 1e-5);
        }
    }
}

TEST_F(TextLayoutTest, FaceThatCannotBeLoadedSaysSo)
{
    // Static, so that the lambda can store into it without a capture.
    static CString shown;
    GetPlumoServices().ShowMessage = [](const CString& text) { shown = text; };
    // Sends each request to an empty file that holds no font. The former resolver is put back
    // right after Run, before the remaining checks.
    const auto previous = CGlyphFont::SetResolver(
        [](const CString&, int, bool, int&) { return std::string("/dev/null"); });
    EXPECT_FALSE(m_layout.Run({"Abc"}));
    CGlyphFont::SetResolver(previous);
    EXPECT_EQ(shown, CTextLayout::kFontNotLoaded);
    EXPECT_EQ(m_drawing.GetContourCount(), 0);
}

TEST_F(TextLayoutTest, TimesNewRomanResolvesToAnInstalledFace)
{
    m_layout.m_strFontName = "Times New Roman";
    ASSERT_TRUE(m_layout.Run({"A"}));
    EXPECT_EQ(m_drawing.GetContourCount(), 2);
    // The substitute is named here, so the test depends on Liberation Serif being installed.
    EXPECT_EQ(m_layout.m_hFont->FamilyName(), "Liberation Serif");
    // A copy, because the next Run replaces the font it is compared with.
    const std::string regular = m_layout.m_hFont->File();
    m_layout.m_bBold = 1;
    m_layout.m_bItalic = 1;
    ASSERT_TRUE(m_layout.Run({"A"}));
    EXPECT_NE(m_layout.m_hFont->File(), regular);
    EXPECT_NE(m_layout.m_hFont->File().find("BoldItalic"), std::string::npos);
}

TEST_F(TextLayoutTest, OnCurves)
{
    enum Check {
        kFill,
        kRepeatScale,
        kCentre,
        kOneRun,
        kSpace,
        kSeveral,
        kArcFromEnd,
        kOver,
        kOn,
        kUnder,
        kSkipBeforeStart,
        kStretchKeepsLast
    };
    // Each row sets the options for one check, and the switch below holds the matching
    // expectations. SCOPED_TRACE prints the check's number, kFill being 0.
    struct Case {
        Check check;
        const char* text;
        int stretch, repeat, justify, loc, reverse;
    } cases[] = {
        {kFill, "AV", 1, 0, 0, 0, 0},
        {kRepeatScale, "AV", 1, 1, 0, 0, 0},
        {kCentre, "AV", 0, 0, 1, 0, 0},
        {kOneRun, "A\nV", 0, 0, 0, 0, 0},
        {kSpace, "A A", 0, 0, 0, 0, 0},
        {kSeveral, "AV", 0, 1, 0, 0, 0},
        {kArcFromEnd, "V", 0, 0, 0, 0, 0},
        {kOver, "A", 0, 0, 0, 0, 0},
        {kOn, "A", 0, 0, 0, 1, 0},
        {kUnder, "A", 0, 0, 0, 2, 0},
        {kSkipBeforeStart, ".A", 0, 0, 0, 0, 1},
        {kStretchKeepsLast, "Ag&", 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        m_drawing.DeleteAll();
        m_curves.clear();
        if (c.check == kArcFromEnd || c.check == kStretchKeepsLast) {
            AddArc();
        } else {
            // The short line goes in first, so it is curve 0 and the long one has to be served
            // after it.
            if (c.check == kSeveral) AddLine(30.0, 50.0);
            AddLine(100.0);
        }
        m_layout.m_bOnCurve = 1;
        m_layout.m_bStretch = c.stretch;
        m_layout.m_bRepeat = c.repeat;
        m_layout.m_nJustify = c.justify;
        m_layout.m_nCurveLoc = c.loc;
        m_layout.m_bReverse = c.reverse;
        ASSERT_TRUE(m_layout.Run(CTextLayout::SplitLines(c.text)));
        ASSERT_EQ(m_layout.m_aBlocks.size(), 1u);
        const TextBlock& block = m_layout.m_aBlocks[0];
        // After a run, start.x is the distance along the curve at which the pen came to rest. Text
        // on these lines starts from the end at x = 0, so there the distance equals x.
        const TextCurve& curve = m_layout.m_aCurves[0];
        const Box all = BoxFrom(int(m_curves.size()));
        const GlyphMetrics a = Metrics('A');
        switch (c.check) {
            case kFill:
                // One percent is kept free at each end: of a length of 100, 98 remain, from 1 to
                // 99. The block is scaled to fill just that.
                EXPECT_NEAR(curve.scale, 98.0 / block.width, 1e-9);
                EXPECT_NEAR(all.x0, 1.0 + a.gmptGlyphOrigin.x * curve.scale, 1e-6);
                // 99 - 98 = 1 is where the text starts; the advances of A and V are then added.
                EXPECT_NEAR(curve.start.x,
                            99.0 - block.width * curve.scale +
                                Metrics('A').gmCellIncX * curve.scale +
                                Metrics('V').gmCellIncX * curve.scale,
                            1e-6);
                break;
            case kRepeatScale:
                // Repeating takes precedence over stretching, so the scale stays that of plain
                // text.
                EXPECT_EQ(curve.scale, m_layout.m_dScale);
                break;
            case kCentre:
                // Centred text ends at half of 100 plus its width. The block's width runs to the
                // right edge of the last glyph's ink, so the V is set back by its bearing and box,
                // and the pen then moves on by its advance.
                EXPECT_NEAR(
                    curve.start.x,
                    (100.0 + block.width * curve.scale) / 2.0 -
                        (Metrics('V').gmptGlyphOrigin.x + Metrics('V').gmBlackBoxX) * curve.scale +
                        Metrics('V').gmCellIncX * curve.scale,
                    1e-6);
                break;
            case kOneRun:
                // On a curve the line break is dropped and both lines form one block: 2 + 1 = 3
                // contours.
                EXPECT_EQ(block.text, "AV");
                EXPECT_EQ(Placed(), 3);
                break;
            case kSpace:
                // The space draws nothing but moves the pen by its own advance, so two A's and a
                // blank add up.
                EXPECT_NEAR(curve.start.x,
                            1.0 + (2 * a.gmCellIncX + Metrics(' ').gmCellIncX) * curve.scale, 1e-6);
                EXPECT_EQ(Placed(), 4);
                break;
            case kSeveral: {
                // The text ran past the end of the short curve, and the long one
                // still gets it.
                ASSERT_EQ(m_layout.m_aCurves.size(), 2u);
                int onLong = 0, onShort = 0;
                for (int i = 2; i < m_drawing.GetContourCount(); ++i) {
                    const Box b = BoxOf(m_drawing.GetContour(i));
                    // The lines lie at 0 and 50 and the letters are 10 high, so 40 separates the
                    // two texts.
                    if (b.y0 > 40.0) {
                        EXPECT_LT(b.x1, 30.0);
                        ++onShort;
                    } else {
                        ++onLong;
                    }
                }
                // Repeated up to the end of each.
                EXPECT_GT(onShort, 3);
                EXPECT_LT(onShort, onLong);
                break;
            }
            case kArcFromEnd: {
                // Counter-clockwise: the text begins at the arc's end, above it.
                const GLPoint centre = BoxFrom(1).Centre();
                // The arc ends at (0, 50), where y is the larger coordinate; text at its other end
                // would have x larger.
                EXPECT_LT(centre.x, centre.y);
                for (int i = 1; i < m_drawing.GetContourCount(); ++i) {
                    const Box b = BoxOf(m_drawing.GetContour(i));
                    EXPECT_GE(std::hypot(b.Centre().x, b.Centre().y), 50.0);
                }
                break;
            }
            case kOver:
                EXPECT_NEAR(all.y0, 0.0, 1e-6);
                EXPECT_NEAR(all.y1, 10.0, 1e-6);
                break;
            case kOn:
                // Location 1 lowers the glyph by 0.3 of its height and location 2 by 0.75.
                EXPECT_NEAR(all.y0, -0.3 * 10.0, 1e-6);
                break;
            case kUnder:
                EXPECT_NEAR(all.y0, -0.75 * 10.0, 1e-6);
                break;
            case kSkipBeforeStart:
                // The mirrored full stop reaches back before the start and is left
                // out; the A goes on from the same place.
                EXPECT_EQ(Placed(), 2);
                // Just the A's advance is added to the start at 1; the skipped full stop does not
                // move the pen.
                EXPECT_NEAR(curve.start.x, 1.0 + a.gmCellIncX * curve.scale, 1e-6);
                break;
            case kStretchKeepsLast: {
                // Stretched over the arc, the ampersand's ink ends short of its
                // end, so it is placed like the two glyphs before it.
                EXPECT_FALSE(m_layout.m_bPastEnd);
                const double advances =
                    Metrics('A').gmCellIncX + Metrics('g').gmCellIncX + Metrics('&').gmCellIncX;
                EXPECT_NEAR(curve.start.x, curve.length * 0.01 + advances * curve.scale, 1e-6);
                const GlyphMetrics amp = Metrics('&');
                // Placing the ampersand by the right edge of its ink gives the same pen position
                // as adding up the advances, so the two ways agree.
                EXPECT_NEAR(curve.length * 0.01 + block.width * curve.scale -
                                (amp.gmptGlyphOrigin.x + amp.gmBlackBoxX) * curve.scale +
                                amp.gmCellIncX * curve.scale,
                            curve.start.x, 1e-6);
                break;
            }
        }
    }
}

TEST_F(TextLayoutTest, AutoRepeatEnds)
{
    // Filling the curve, until the next glyph would run past its end.
    AddLine(100.0);
    m_layout.m_bOnCurve = 1;
    m_layout.m_bRepeat = 1;
    ASSERT_TRUE(m_layout.Run({"I"}));
    const double step = Metrics('I').gmCellIncX * m_layout.m_dScale;
    EXPECT_EQ(Placed(), int((98.0 - 1.0) / step) + 1);
    EXPECT_LT(BoxFrom(1).x1, 100.0);

    // Nothing that moves the pen: one pass and done.
    m_drawing.DeleteAll();
    m_curves.clear();
    AddLine(100.0);
    ASSERT_TRUE(m_layout.Run({"\t\t"}));
    EXPECT_EQ(Placed(), 0);

    // A first glyph that begins before the start, whatever the start: eleven
    // tries of 1 % each, then the curve is given up.
    m_drawing.DeleteAll();
    m_curves.clear();
    m_layout.m_bReverse = 1;
    m_layout.m_bOnCurve = 0;
    // Run off the curve first, to learn the scale and the dot's metrics that the curve's length is
    // derived from.
    ASSERT_TRUE(m_layout.BuildTextBlocks({"."}));
    const GlyphMetrics dot = Metrics('.');
    // Makes the dot's bearing a fifth of the curve. The start moves no further than 12 %, so the
    // mirrored dot still reaches back before it.
    const double length = dot.gmptGlyphOrigin.x * m_layout.m_dScale / 0.2;
    // Makes sure that the dot fits the usable 98 % at normal scale, so the scale assumed for the
    // length is the one used.
    ASSERT_GT(0.98 * length / dot.gmBlackBoxX, m_layout.m_dScale);
    AddLine(length);
    m_layout.m_bOnCurve = 1;
    ASSERT_TRUE(m_layout.Run({"."}));
    EXPECT_EQ(Placed(), 0);
    // The first 1 % and eleven moves of 1 % make 12 %.
    EXPECT_NEAR(m_layout.m_aCurves[0].start.x, 0.12 * length, 1e-9);
}

TEST_F(TextLayoutTest, StraightEdgesBendWithTheCurve)
{
    m_layout.m_bOnCurve = 1;
    AddLine(100.0);
    ASSERT_TRUE(m_layout.Run({"I"}));
    ASSERT_EQ(Placed(), 1);
    // Across a straight stretch the pieces of each edge merge.
    EXPECT_LE(m_drawing.GetContour(1)->GetCount(), 8);

    m_drawing.DeleteAll();
    m_curves.clear();
    // Letters twice as tall as the circle's radius, so that the edges bend too strongly to merge.
    m_layout.m_dHeight = 20.0;
    AddCircle(10.0);
    ASSERT_TRUE(m_layout.Run({"I"}));
    ASSERT_EQ(Placed(), 1);
    const int n = m_drawing.GetContour(1)->GetCount();
    EXPECT_GT(n, 8);
    EXPECT_LE(n, 4 * 20);
    EXPECT_TRUE(m_drawing.GetContour(1)->IsClosed());
}

}  // namespace

namespace {

TEST(TextCodesTest, LowBytesOfUtf16Units)
{
    // The euro sign U+20AC keeps its low byte AC. The last character, U+1F600, becomes the units
    // D83D and DE00, hence 3D and 00.
    EXPECT_EQ(CTextLayout::CharacterCodes("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              (std::vector<int>{0x41, 0xE9, 0xAC, 0x3D, 0x00}));
    // A sequence cut short keeps its bytes.
    EXPECT_EQ(CTextLayout::CharacterCodes("\xE2\x82"), (std::vector<int>{0xE2, 0x82}));
    // The carriage return goes away with the line feed, and a closing line feed leaves an empty
    // last line.
    EXPECT_EQ(CTextLayout::SplitLines("a\r\nb\n"), (std::vector<CString>{"a", "b", ""}));
}

}  // namespace
