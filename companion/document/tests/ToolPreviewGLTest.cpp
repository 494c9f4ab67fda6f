// The element under construction drawn as a rubber band to the cursor.
#include <gtest/gtest.h>

#include "companion/document/HarrisVine.h"
#include "companion/document/tests/RenderFixture.h"

namespace {

using namespace zarn_test;

// Sets up the document's own tool element directly, without the click rules, and renders a frame
// holding that element alone. The tests then judge the preview by ink at chosen points and by the
// absence of ink farther out.
class ToolPreview : public RenderGL {
protected:
    // The tool element of kind with its clicks, the cursor at cursor.
    VCadObject* Tool(int kind, std::initializer_list<GLPoint> clicks, const GLPoint& cursor)
    {
        VCadObject* e = m_doc.m_pToolObject;
        e->Reset(kind);
        // AppendPoint stores the points as given, so a test can place control points that clicks
        // alone would not produce.
        for (const GLPoint& p : clicks) e->AppendPoint(p);
        // An element without this flag is not drawn, so each preview needs it set.
        e->keep = true;
        g_view.cursor = cursor;
        return e;
    }
    platform::Image ToolFrame()
    {
        return Frame([&] { Drawing().DrawToolElement(); });
    }
    static int Inked(const platform::Image& img)
    {
        return Count(img, [](const Rgb& c) { return !Blank(c); });
    }
    // Inked pixels farther than r from p.
    static int InkedBeyond(const platform::Image& img, const GLPoint& p, double r)
    {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Turns the pixel's centre into drawing coordinates. Rows count downward from the
                // top, so y is taken from the upper edge. This holds for the ordinary view centred
                // on the origin.
                const double dx = (x + 0.5) * kPx - kHalfSpan - p.x;
                const double dy = kHalfSpan - (y + 0.5) * kPx - p.y;
                n += std::hypot(dx, dy) > r && !Blank(At(img, x, y));
            }
        return n;
    }
};

TEST_F(ToolPreview, RubberBandsRunToTheCursorInTheirElementColours)
{
    struct Case {
        const char* what;
        int kind;
        std::vector<GLPoint> clicks;
        GLPoint cursor;
        std::vector<GLPoint> on;
        Rgb ink;
    };
    // The horizontal lines lie at y = 0.025, half a pixel up, so that they run through a row of
    // pixels and not along the border of two. For the arc, the ends (-4, 0) and (4, 0) with the
    // cursor at (0, 4) give radius 4 about the origin, and the second sample is the point at 1
    // radian on it.
    const std::vector<Case> cases = {
        {"line",
         VCadObject::line,
         {GLPoint(-6, 0.025)},
         GLPoint(6, 0.025),
         {GLPoint(-3, 0.025), GLPoint(3, 0.025)},
         kLineInk},
        {"arc through the cursor",
         VCadObject::arcKind,
         {GLPoint(-4, 0), GLPoint(4, 0)},
         GLPoint(0, 4),
         {GLPoint(0, 4), GLPoint(4 * std::cos(1.0), 4 * std::sin(1.0))},
         kArcInk},
        {"arc's first leg",
         VCadObject::arcKind,
         {GLPoint(-4, 0.025)},
         GLPoint(4, 0.025),
         {GLPoint(0, 0.025)},
         kBlackInk},
        {"bezier and its leg to the cursor",
         VCadObject::bezier,
         {GLPoint(-8, 0.025), GLPoint(-7, 0.025), GLPoint(-5, 0.025), GLPoint(-4, 0.025)},
         GLPoint(4, 0.025),
         {GLPoint(-6, 0.025), GLPoint(0, 0.025)},
         kBezierInk},
        {"box",
         VCadObject::boxKind,
         {GLPoint(-4, -4)},
         GLPoint(4, 3),
         {GLPoint(0, -4), GLPoint(4, 0), GLPoint(0, 3), GLPoint(-4, 0)},
         kBlackInk},
        {"ruler",
         VCadObject::ruler,
         {GLPoint(-4, 0.025)},
         GLPoint(4, 0.025),
         {GLPoint(0, 0.025)},
         kBlackInk},
    };
    for (const Case& k : cases) {
        // Tool takes an initializer list and the table holds vectors, so the element starts empty
        // and the points follow one by one.
        VCadObject* e = Tool(k.kind, {}, k.cursor);
        for (const GLPoint& p : k.clicks) e->AppendPoint(p);
        // The four points are raw control points of one segment, so the spline has to be brought
        // into step with them before drawing.
        if (k.kind == VCadObject::bezier) e->SyncSpline();
        // Whatever pen the last frame's contours left.
        Drawing().m_bGroupPen = true;
        const platform::Image img = ToolFrame();
        for (const GLPoint& p : k.on) {
            const Rgb got = Ink(img, p);
            EXPECT_TRUE(Shows(got, k.ink)) << k.what << " at " << p.x << ", " << p.y << ": " << got;
        }
    }
    Tool(VCadObject::line, {GLPoint(-6, 0)}, GLPoint(6, 0))->keep = false;
    EXPECT_EQ(Inked(ToolFrame()), 0) << "an element not kept shows nothing";
}

TEST_F(ToolPreview, CentreCircleRunsThroughTheCursorAndShrinksToAPointOnItsCentre)
{
    const GLPoint c(1, 1);
    Tool(VCadObject::circleCentre, {c}, GLPoint(4, 1));
    platform::Image img = ToolFrame();
    // The cursor is 3 from the centre, so the circle must pass all four of these points and not
    // only the cursor.
    for (const GLPoint& p : {GLPoint(4, 1), GLPoint(1, 4), GLPoint(-2, 1), GLPoint(1, -2)})
        EXPECT_TRUE(Shows(Ink(img, p), kBlackInk)) << p.x << ", " << p.y;
    // Three pixels of slack allow for the width of the line.
    EXPECT_EQ(InkedBeyond(img, c, 3 + 3 * kPx), 0);
    // Drawing the preview also fills in the element's arc, here as a full turn.
    EXPECT_EQ(m_doc.m_pToolObject->arc.sweep, 2 * kPi);

    // Seen close up, 0.1 across the frame: a ring of 40 pixels' radius.
    g_view.cursor = c;
    // The cursor on the centre gives radius 0, which is shown as a ring of fixed size on the
    // screen. The samples below still use the ordinary view's scale, so (0, 0) is the middle of
    // the frame, where the centre now lies, and 2 units are the 40 pixels.
    img = Frame([&] { Drawing().DrawToolElement(); }, c, 0.05);
    EXPECT_FALSE(Blank(Ink(img, GLPoint(2, 0))));
    EXPECT_FALSE(Blank(Ink(img, GLPoint(0, -2))));
    EXPECT_TRUE(Blank(Ink(img, GLPoint(0, 0))));
    EXPECT_EQ(InkedBeyond(img, GLPoint(0, 0), 2 + 3 * kPx), 0);
}

TEST_F(ToolPreview, ThreePointCirclePassesThroughTheCursor)
{
    Tool(VCadObject::circle3Point, {GLPoint(-3, 0), GLPoint(3, 0)}, GLPoint(0, 3));
    platform::Image img = ToolFrame();
    // About the origin with radius 3, and the legs from the clicks to the cursor.
    for (const GLPoint& p : {GLPoint(0, -3), GLPoint(0, 3), GLPoint(0, 0), GLPoint(1.5, 1.5)})
        EXPECT_TRUE(Shows(Ink(img, p), kBlackInk)) << p.x << ", " << p.y;
    EXPECT_EQ(InkedBeyond(img, GLPoint(0, 0), 3 + 3 * kPx), 0);

    // All three points are now on y = 0, so there is no circle to solve and only the straight line
    // may remain.
    g_view.cursor = GLPoint(6, 0);
    img = ToolFrame();
    EXPECT_TRUE(Shows(Ink(img, GLPoint(0, 0)), kBlackInk)) << "collinear: the line between";
    EXPECT_TRUE(Blank(Ink(img, GLPoint(0, -3))));
}

TEST_F(ToolPreview, SpiralEndsOnTheCursorCircleAndTurnsWithTheCursor)
{
    CDrawing& d = Drawing();
    d.m_SpiralRatio = 1.2;
    d.m_SpiralInitial = 0.5;
    d.m_SpiralDamping = 0;
    const GLPoint a(0, 0);
    // The cursors lie in different directions and distances, so a spiral with a fixed orientation
    // could not meet them all.
    for (const GLPoint& cursor : {GLPoint(6, 2), GLPoint(-2, 6), GLPoint(-5, -3.5)}) {
        Tool(VCadObject::spiral, {a}, cursor);
        const platform::Image img = ToolFrame();
        const double r = cursor.Distance2D(a);
        EXPECT_TRUE(Shows(Ink(img, cursor), kArcInk)) << "its end on the cursor " << cursor.x;
        EXPECT_EQ(InkedBeyond(img, a, r + 3 * kPx), 0) << "nothing beyond the cursor circle";
    }

    // Damped to a ratio of 1 long before the cursor distance.
    d.m_SpiralDamping = 5;
    Tool(VCadObject::spiral, {a}, GLPoint(8, 0));
    platform::Image img = ToolFrame();
    EXPECT_GT(Inked(img), 0);
    // The growth stops well inside the cursor's distance of 8, so the preview must end by itself
    // and not wait to reach the cursor circle.
    EXPECT_EQ(InkedBeyond(img, a, 4), 0);

    // Settings that make no spiral draw nothing, and the frame ends.
    d.m_SpiralRatio = 1.0;
    d.m_SpiralDamping = 0;
    EXPECT_EQ(Inked(ToolFrame()), 0);
}

TEST_F(ToolPreview, VineBranchesEndBelowFivePixels)
{
    // A root two high with a child of six pixels at (5, 0) and one of four at (-5, 0).
    auto node = [](double height, const GLPoint& position) {
        auto n = std::make_unique<VineNode>();
        n->rectangle.min = GLPoint(0, 0);
        // The branch's size on screen comes from this rectangle, while its place comes from
        // origin. A node of height 2 is 2.6 wide.
        n->rectangle.max = GLPoint(1.3 * height, height);
        n->origin = position;
        return n;
    };
    auto root = node(2, GLPoint(0, 0));
    root->turnedChild = node(6 * kPx, GLPoint(5, 0));
    root->straightChild = node(4 * kPx, GLPoint(-5, 0));
    // The vine takes over the whole tree, so root must not be used after this.
    Drawing().m_Vine.SetRoot(std::move(root));
    // Aimed 37 degrees up: the tree itself is not turned. The rubber band is
    // the vine's last one, so the repaint keeps this tree.
    const double lean = CHarrisVine::kStemLean;
    Drawing().m_Vine.m_LastStart = GLPoint(0, 0);
    Drawing().m_Vine.m_LastEnd = GLPoint(std::cos(lean), std::sin(lean));
    Tool(VCadObject::vine, {GLPoint(0, 0)}, GLPoint(std::cos(lean), std::sin(lean)));
    const platform::Image img = ToolFrame();
    // Ink is sorted by column alone. That is enough because the root, 2.6 wide at the origin,
    // stays within 3 of the middle, and the children at 5 and -5 lie beyond it.
    int near = 0, far = 0, root_ = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (Blank(At(img, x, y))) continue;
            const double px = (x + 0.5) * kPx - kHalfSpan;
            if (px > 4.5) ++near;
            if (px < -4.5) ++far;
            if (std::fabs(px) < 3) ++root_;
        }
    EXPECT_GT(near, 0) << "the six-pixel branch";
    EXPECT_EQ(far, 0) << "the four-pixel branch is cut off";
    EXPECT_GT(root_, 0) << "the root";
    EXPECT_EQ(Drawing().m_Vine.m_LastEnd, g_view.cursor) << "the generator saw the rubber band";
}

}  // namespace
