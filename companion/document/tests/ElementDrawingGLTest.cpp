// Elements and markers read back from the frame: kind colours, the pens of
// selection and groups, hover, trim marks and the size thresholds of markers.
#include <gtest/gtest.h>

#include "companion/document/tests/RenderFixture.h"

namespace {

using namespace zarn_test;

// Add wraps one element in a contour, puts it into the drawing and returns it, so a looping test
// can remove it before the next case.
class ElementDrawing : public RenderGL {
protected:
    VCadContour* Add(VCadObject* e)
    {
        VCadContour* c = Single(e);
        Drawing().AddContour(c, false);
        return c;
    }
};

// Each case draws one element and samples a single point on it. The polyline is probed on its
// level first piece, since the second climbs from 0.025 to 3.
TEST_F(ElementDrawing, EachKindShowsItsOwnColour)
{
    struct Case {
        const char* what;
        VCadObject* e;
        GLPoint on;
        Rgb ink;
    } cases[] = {
        {"line", NewLine(GLPoint(-8, 0.025), GLPoint(8, 0.025)), GLPoint(3, 0.025), kLineInk},
        {"arc", NewArc(GLPoint(0, 0), 6, 0, kPi, true), GLPoint(0, 6), kArcInk},
        {"circle", NewCircle(GLPoint(0, 0), 6), GLPoint(0, -6), kCircleInk},
        {"bezier", NewStraightBezier(-8, 8, 0.025), GLPoint(3, 0.025), kBezierInk},
        {"polyline", NewPolyline({GLPoint(-8, 0.025), GLPoint(0, 0.025), GLPoint(8, 3)}),
         GLPoint(-3, 0.025), kBlackInk},
    };
    for (const Case& k : cases) {
        VCadContour* c = Add(k.e);
        const platform::Image img = ContourFrame(c);
        const Rgb got = Ink(img, k.on);
        EXPECT_TRUE(Shows(got, k.ink)) << k.what << " " << got;
        Drawing().RemoveContour(c, false, false);
    }
}

// Lit and unlit pixels along the row of y between x0 and x1.
struct RowRun {
    // A gap is a column whose pixel doesn't match the ink asked for, whether it is blank or of
    // another colour.
    int lit = 0, gaps = 0;
};
RowRun Along(const platform::Image& img, double y, double x0, double x1, const Rgb& ink)
{
    RowRun run;
    for (int col = RenderGL::Column(x0); col <= RenderGL::Column(x1); ++col) {
        if (RenderGL::Shows(RenderGL::At(img, col, RenderGL::Row(y)), ink))
            ++run.lit;
        else
            ++run.gaps;
    }
    return run;
}

// One contour serves all the cases, so each case sets the selection, the box flag and the group
// list afresh. Lit pixels prove the pen's colour and the gap count tells a stippled pen from a
// solid one.
TEST_F(ElementDrawing, SelectionAndGroupPensReplaceTheKindColour)
{
    struct Case {
        const char* what;
        int selection;
        bool boxShown, grouped;
        Rgb ink;
        bool stippled;
    } cases[] = {
        {"selected, box hidden", 1, false, false, {204, 0, 0}, true},
        {"selected, box shown", 1, true, false, {0, 0, 178}, false},
        {"in its group", 0, false, true, {0, 127, 0}, false},
        {"selected in its group", 1, true, true, {0, 127, 178}, false},
    };
    VCadContour* c = Add(NewLine(GLPoint(-8, 0.025), GLPoint(8, 0.025)));
    VCadGroup* g = new VCadGroup;
    Drawing().m_Groups.push_back(g);
    for (const Case& k : cases) {
        c->selection = k.selection;
        g_view.boxShown = k.boxShown;
        // A count of 0 empties the list and a count of 1 leaves just g, so the membership of one
        // case does not carry over into the next.
        c->groups.assign(k.grouped ? 1 : 0, g);
        const platform::Image img = ContourFrame(c, k.grouped ? g : nullptr);
        const RowRun run = Along(img, 0.025, -5, 5, k.ink);
        EXPECT_GT(run.lit, 150) << k.what;
        EXPECT_EQ(run.gaps > 10, k.stippled) << k.what << " gaps " << run.gaps;
    }
    c->groups.clear();
}

// Drawing uses up the hover flag: the first frame shows the wide stippled line and clears the
// flag, so a second frame of the same contour gives the plain width to compare with. On a selected
// contour the flag must outlive the frame.
TEST_F(ElementDrawing, HoverDrawsWideAndStippledOnceOnUnselectedContours)
{
    VCadContour* c = Add(NewLine(GLPoint(-8, 0.025), GLPoint(8, 0.025)));
    VCadObject* e = c->GetObject(0);
    // Ink summed across the line at x 2.5, in full pixels.
    auto width = [&](const platform::Image& img) {
        // A white pixel adds 0 and one with blue 153 adds (255 - 153) / 102 = 1, so a partly
        // covered edge pixel adds its fraction. Nine rows are summed, which leaves room for the
        // wide line on both sides.
        double ink = 0;
        for (int dy = -4; dy <= 4; ++dy) {
            const Rgb p = At(img, Column(2.5), Row(0.025) + dy);
            ink += (255 - p.b) / 102.0;
        }
        return ink;
    };
    e->hovered = true;
    platform::Image img = ContourFrame(c);
    const double wide = width(img);
    const RowRun run = Along(img, 0.025, -8, 8, kLineInk);
    EXPECT_GE(run.gaps, 15) << "one pixel off in sixteen";
    EXPECT_FALSE(e->hovered);
    // Stippling is global GL state, so if left on it would break up whatever lines are drawn next.
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    const double plain = width(ContourFrame(c));
    EXPECT_NEAR(wide / plain, 2.0, 0.3) << "twice as wide, then plain again";

    c->selection = 1;
    e->hovered = true;
    ContourFrame(c);
    EXPECT_TRUE(e->hovered) << "a selected contour keeps the flag";
}

// The mode picks the red piece: 0 is the stretch from the first trim point to the second, 1 runs
// from the element's start to the second point, 2 from the second point to the end, and 3 is the
// whole element. With line points at -4 and 4, mode 1 turns x -6 and 0 red and leaves 6 olive.
TEST_F(ElementDrawing, TrimMarksShowTheRemovedPieceInRedForOneFrame)
{
    constexpr Rgb kRed{255, 0, 0}, kOlive{102, 102, 0}, kTeal{0, 102, 102};
    const double r = 8;
    // Gives a point at an angle in degrees on radius 8, the radius of both the arc and the circle,
    // so trim points and probes lie on the curve.
    auto polar = [r](double deg) {
        return GLPoint(r * std::cos(deg * kPi / 180), r * std::sin(deg * kPi / 180));
    };
    struct Probe {
        GLPoint at;
        Rgb ink;
    };
    struct Case {
        const char* what;
        int kind, mode;
        GLPoint p0, p1;
        std::vector<Probe> probes;
    };
    const GLPoint l0(-4, 0.025), l1(4, 0.025);
    auto onLine = [](double x) { return GLPoint(x, 0.025); };
    // Probes keep clear of the trim points, where two inks meet. In "circle past 0" the piece runs
    // from 270 through 0 to 90 degrees, so 315 and 45 are red while 180 stays black.
    const std::vector<Case> cases = {
        {"line 0", 2, 0, l0, l1, {{onLine(-6), kBlackInk}, {onLine(0), kRed}, {onLine(6), kOlive}}},
        {"line 1", 2, 1, l0, l1, {{onLine(-6), kRed}, {onLine(0), kRed}, {onLine(6), kOlive}}},
        {"line 2",
         2,
         2,
         l0,
         l1,
         {{onLine(-6), kBlackInk}, {onLine(0), kBlackInk}, {onLine(6), kRed}}},
        {"line 3", 2, 3, l0, l1, {{onLine(-6), kRed}, {onLine(6), kRed}}},
        {"arc 0",
         6,
         0,
         polar(45),
         polar(135),
         {{polar(20), kArcInk}, {polar(90), kRed}, {polar(160), kBlackInk}}},
        {"arc 1",
         6,
         1,
         polar(45),
         polar(135),
         {{polar(20), kRed}, {polar(90), kRed}, {polar(160), kBlackInk}}},
        {"arc 2",
         6,
         2,
         polar(45),
         polar(135),
         {{polar(20), kArcInk}, {polar(90), kArcInk}, {polar(160), kRed}}},
        {"arc 3", 6, 3, polar(45), polar(135), {{polar(20), kRed}, {polar(160), kRed}}},
        {"circle 0",
         4,
         0,
         polar(90),
         polar(180),
         {{polar(45), kCircleInk}, {polar(135), kRed}, {polar(270), kBlackInk}}},
        {"circle 1",
         4,
         1,
         polar(90),
         polar(180),
         {{polar(45), kRed}, {polar(135), kRed}, {polar(270), kBlackInk}}},
        {"circle 2",
         4,
         2,
         polar(90),
         polar(180),
         {{polar(45), kCircleInk}, {polar(135), kCircleInk}, {polar(270), kRed}}},
        {"circle 3", 4, 3, polar(90), polar(180), {{polar(45), kRed}, {polar(270), kRed}}},
        {"circle past 0",
         4,
         0,
         polar(270),
         polar(90),
         {{polar(45), kRed}, {polar(180), kBlackInk}, {polar(315), kRed}}},
        {"bezier 0",
         3,
         0,
         l0,
         l1,
         {{onLine(-6), kBlackInk}, {onLine(0), kRed}, {onLine(6), kTeal}}},
        {"bezier 1", 3, 1, l0, l1, {{onLine(-6), kRed}, {onLine(0), kRed}, {onLine(6), kTeal}}},
        {"bezier 2", 3, 2, l0, l1, {{onLine(-6), kTeal}, {onLine(0), kTeal}, {onLine(6), kRed}}},
        {"bezier 3", 3, 3, l0, l1, {{onLine(-6), kRed}, {onLine(6), kRed}}},
    };
    for (const Case& k : cases) {
        // Kind 2 builds a line, 6 an arc, 4 a circle, and anything else, 3 in the table, a bezier.
        VCadObject* e = k.kind == 2   ? NewLine(GLPoint(-8, 0.025), GLPoint(8, 0.025))
                        : k.kind == 6 ? NewArc(GLPoint(0, 0), r, 0, kPi, true)
                        : k.kind == 4 ? NewCircle(GLPoint(0, 0), r)
                                      : NewStraightBezier(-8, 8, 0.025);
        VCadContour* c = Add(e);
        e->trimMarked = true;
        e->trimMode = k.mode;
        e->trimPoints[0] = k.p0;
        e->trimPoints[1] = k.p1;
        platform::Image img = ContourFrame(c);
        for (const Probe& p : k.probes) {
            const Rgb got = Ink(img, p.at);
            EXPECT_TRUE(Shows(got, p.ink))
                << k.what << " at " << p.at.x << ", " << p.at.y << ": " << got << " for " << p.ink;
        }
        // The frame that shows the mark also clears it, which is why drawing the same contour
        // again must give no red pixel at all.
        EXPECT_FALSE(e->trimMarked) << k.what;
        img = ContourFrame(c);
        EXPECT_EQ(Count(img, IsRed), 0) << k.what << ": gone on the next frame";
        Drawing().RemoveContour(c, false, false);
    }
}

// Each kind is tried just above and just below its limit: a line at 26 and 24 pixels, a
// half-circle arc at chords of 82 and 78, twice its radius of 41 or 39. The beziers run from minus
// to plus the named length and are probed at x 0, midway.
TEST_F(ElementDrawing, KeyPointSquaresNeedRoomOnScreen)
{
    g_view.state.nodeEdit = true;
    g_view.cursor = GLPoint(9, 9);
    // A square's outline 5 pixels right of p, above the element.
    auto squareAt = [](const platform::Image& img, const GLPoint& p) {
        // Three pixels up clears the level lines, and five to the right clears the arc, which
        // leaves its start point straight upwards, so ink found here belongs to the square.
        return !Blank(Ink(img, p + GLPoint(5 * kPx, 3 * kPx), 1));
    };
    struct Case {
        const char* what;
        VCadObject* e;
        GLPoint probe;
        bool square;
    } cases[] = {
        {"line of 26 px", NewLine(GLPoint(0, 0.025), GLPoint(26 * kPx, 0.025)), GLPoint(0, 0.025),
         true},
        {"line of 24 px", NewLine(GLPoint(0, 0.025), GLPoint(24 * kPx, 0.025)), GLPoint(0, 0.025),
         false},
        {"arc chord of 82 px", NewArc(GLPoint(0, 0), 41 * kPx, 0, kPi, true), GLPoint(41 * kPx, 0),
         true},
        {"arc chord of 78 px", NewArc(GLPoint(0, 0), 39 * kPx, 0, kPi, true), GLPoint(39 * kPx, 0),
         false},
        {"bezier chord of 52 px", NewStraightBezier(-52 * kPx, 52 * kPx, 0.025), GLPoint(0, 0.025),
         true},
        {"bezier chord of 48 px", NewStraightBezier(-48 * kPx, 48 * kPx, 0.025), GLPoint(0, 0.025),
         false},
    };
    for (const Case& k : cases) {
        VCadContour* c = Add(k.e);
        // With node editing on and the contour selected in each case, only the length decides
        // whether a square appears.
        c->selection = 1;
        EXPECT_EQ(squareAt(ContourFrame(c), k.probe), k.square) << k.what;
        Drawing().RemoveContour(c, false, false);
    }
}

// Calls the marker methods directly. The table pins down which flags hide what: the group pen
// hides rings and squares but not reference points, and a shown box hides squares but not rings.
// Selection wins over snapping for a reference point's colour.
TEST_F(ElementDrawing, RingsAndSquaresAtTheirPixelSizes)
{
    CDrawing& d = Drawing();
    const GLPoint p(0.025, 0.025);
    struct Case {
        const char* what;
        std::function<void()> draw;
        bool boxShown, groupPen;
        // For rings the inner edge is three quarters of the outer one, as 4.5 of 6 or 6.75 of 9.
        // Filled squares have an inner edge of 0.
        double inner, outer;  // pixels; 0 when nothing shows
        Rgb ink;
    };
    const std::vector<Case> cases = {
        {"key-point ring",
         [&] { d.DrawDiskMarker(p, false, false, 6); },
         false,
         false,
         4.5,
         6,
         {51, 51, 255}},
        {"dark ring",
         [&] { d.DrawDiskMarker(p, true, false, 7); },
         false,
         false,
         5.25,
         7,
         {0, 0, 0}},
        {"ring with the box shown",
         [&] { d.DrawDiskMarker(p, false, false, 6); },
         true,
         false,
         4.5,
         6,
         {51, 51, 255}},
        {"ring under the group pen",
         [&] { d.DrawDiskMarker(p, false, false, 6); },
         false,
         true,
         0,
         0,
         {}},
        {"reference point",
         [&] { d.DrawRefPointMarker(p, false, false); },
         false,
         true,
         5.25,
         7,
         {0, 0, 255}},
        {"snapped reference point",
         [&] { d.DrawRefPointMarker(p, true, false); },
         false,
         false,
         5.25,
         7,
         {255, 0, 0}},
        {"selected reference point",
         [&] { d.DrawRefPointMarker(p, true, true); },
         false,
         false,
         6.75,
         9,
         {178, 178, 178}},
        {"alert square",
         [&] { d.DrawSquareMarker(p, true, true); },
         false,
         false,
         0,
         4,
         {255, 51, 51}},
        {"filled square",
         [&] { d.DrawSquareMarker(p, true, false); },
         false,
         false,
         0,
         4,
         {51, 255, 51}},
        {"square with the box shown",
         [&] { d.DrawSquareMarker(p, true, false); },
         true,
         false,
         0,
         0,
         {}},
        {"square under the group pen",
         [&] { d.DrawSquareMarker(p, true, false); },
         false,
         true,
         0,
         0,
         {}},
    };
    for (const Case& k : cases) {
        g_view.boxShown = k.boxShown;
        d.m_bGroupPen = k.groupPen;
        const platform::Image img = Frame(k.draw);
        if (k.outer == 0) {
            EXPECT_EQ(Count(img, [](const Rgb& c) { return !Blank(c); }), 0) << k.what;
            continue;
        }
        // Halfway through the band: for a ring of 4.5 to 6 that is 5.25 pixels from the centre,
        // and for a filled square 2 pixels. All four sides are sampled so that an off-centre
        // marker fails.
        const double mid = (k.inner + k.outer) / 2 * kPx;
        for (const GLPoint& dir : {GLPoint(1, 0), GLPoint(0, 1), GLPoint(-1, 0), GLPoint(0, -1)}) {
            const Rgb got = At(img, Column(p.x + mid * dir.x), Row(p.y + mid * dir.y));
            EXPECT_TRUE(Shows(got, k.ink)) << k.what << ": " << got;
        }
        const double beyond = (k.outer + 1.5) * kPx;
        EXPECT_TRUE(Blank(At(img, Column(p.x + beyond), Row(p.y)))) << k.what << ": too big";
        if (k.inner > 1) {
            EXPECT_TRUE(Blank(At(img, Column(p.x), Row(p.y)))) << k.what << ": a ring";
        }
    }
}

}  // namespace
