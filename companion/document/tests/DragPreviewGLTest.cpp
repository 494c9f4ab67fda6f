// The selection box's drag drawn before it is let go: every kind where the
// drag puts it with the model untouched, arcs and circles under uneven
// scales, and the Bezier outline cache refreshed only where it went stale.
#include <gtest/gtest.h>

#include "companion/document/tests/RenderFixture.h"
#include "platform/core/SettingsStore.h"

namespace {

using namespace zarn_test;

// The colour expected where the dragged shape is drawn.
constexpr Rgb kBoxPen{0, 0, 178};

// Sets up a drag in which the numbers agree: the start box is 4 units wide, the current one 8, so
// the factor is 2, and the corner (0, 0) goes to (-8, -8). A point p therefore lands at 2p - 8 on
// both axes. Tests choose the kind of drag through the scaling and rotating flags.
class DragPreview : public RenderGL {
protected:
    void SetUp() override
    {
        RenderGL::SetUp();
        g_view.boxShown = true;
        ViewDrawState& v = g_view.state;
        v.startBox.min = GLPoint(0, 0, 0, 0);
        v.startBox.max = GLPoint(4, 4, 0, 0);
        v.currentBox.min = GLPoint(-8, -8, 0, 0);
        v.currentBox.max = GLPoint(0, 0, 0, 0);
        v.scaleFactors = GLPoint(2, 2, 1, 0);
    }
    // The locks live in the current settings store and not in the fixture, so both go back to 1,
    // the state that the tests take as the default.
    void TearDown() override
    {
        Lock("LockArcs", 1);
        Lock("LockCircles", 1);
        RenderGL::TearDown();
    }
    static void Lock(const char* key, int value)
    {
        platform::SettingsStore::Current().WriteInt("Settings", key, value);
    }
    // Marks the contour selected directly, without a click or a selection box, so that the drag
    // applies to it.
    VCadContour* AddSelected(VCadObject* e)
    {
        VCadContour* c = Single(e);
        Drawing().AddContour(c, false);
        c->selection = 1;
        return c;
    }
    static std::vector<GLPoint> Points(const VCadObject* e)
    {
        std::vector<GLPoint> out;
        for (const ElementPoint& p : e->points) out.push_back(p.point);
        return out;
    }
};

TEST_F(DragPreview, EveryKindIsDrawnWhereTheDragPutsItAndTheModelStays)
{
    struct Case {
        const char* what;
        // A factory and not a finished element, because each of the two drags needs a new one: the
        // contour is removed at the end of every pass.
        std::function<VCadObject*()> make;
        GLPoint probe;  // a point of the element
        int kind;
    } cases[] = {
        {"line", [] { return NewLine(GLPoint(1, 1), GLPoint(3, 3)); }, GLPoint(2, 2),
         VCadObject::line},
        {"arc", [] { return NewArc(GLPoint(2, 2), 1, 0, kPi, true); }, GLPoint(2, 3),
         VCadObject::arcKind},
        {"circle", [] { return NewCircle(GLPoint(2, 2), 1); }, GLPoint(2, 1), VCadObject::circle},
        {"bezier", [] { return NewStraightBezier(1, 3, 2); }, GLPoint(2, 2), VCadObject::bezier},
        {"polyline",
         [] {
             return NewPolyline({GLPoint(1, 1), GLPoint(3, 1), GLPoint(3, 3)});
         },
         GLPoint(2, 1), VCadObject::polyline},
    };
    struct Drag {
        const char* what;
        bool scaling, rotating;
        GLPoint (*moved)(const GLPoint&);
    } drags[] = {
        // Twice the size, from the start box's corner to the current box's.
        {"scaled", true, false, [](const GLPoint& p) { return GLPoint(2 * p.x - 8, 2 * p.y - 8); }},
        // A half turn about the pivot at the origin.
        {"turned", false, true, [](const GLPoint& p) { return GLPoint(-p.x, -p.y); }},
    };
    for (const Drag& drag : drags) {
        g_view.state.scaling = drag.scaling;
        g_view.state.rotating = drag.rotating;
        // Angle and pivot are set in the scaled pass as well; the two flags above decide which
        // movement is drawn.
        g_view.state.rotationAngle = kPi;
        g_view.state.pivotSet = true;
        for (const Case& k : cases) {
            VCadContour* c = AddSelected(k.make());
            VCadObject* e = c->GetObject(0);
            const std::vector<GLPoint> before = Points(e);
            const platform::Image img = ContourFrame(c);
            // Ink at the new place and none at the old one are both needed, or a shape drawn twice
            // would pass. The polyline's (2, 1) goes to (-4, -6) when scaled and to (-2, -1) when
            // turned.
            const Rgb there = Ink(img, drag.moved(k.probe));
            EXPECT_TRUE(Shows(there, kBoxPen)) << drag.what << " " << k.what << ": " << there;
            EXPECT_TRUE(Blank(Ink(img, k.probe))) << drag.what << " " << k.what;
            EXPECT_EQ(e->kind, k.kind) << drag.what << " " << k.what;
            const std::vector<GLPoint> after = Points(e);
            EXPECT_TRUE(before == after) << drag.what << " " << k.what << ": the model moved";
            Drawing().RemoveContour(c, false, false);
        }
    }
}

TEST_F(DragPreview, UnevenScalesKeepLockedCurvesRoundAndTurnUnlockedArcsIntoBeziers)
{
    g_view.state.scaling = true;
    g_view.state.scaleFactors = GLPoint(2, 3, 1, 0);
    // (x, y) goes to (2x - 8, 3y - 8).
    VCadContour* arc = AddSelected(NewArc(GLPoint(2, 2), 1, 0, kPi, true));
    // The arc's ends (3, 2) and (1, 2) go to (-2, -2) and (-6, -2), which a round arc of radius 2
    // can still join.
    platform::Image img = ContourFrame(arc);
    EXPECT_EQ(arc->GetObject(0)->kind, VCadObject::arcKind) << "locked by default";
    EXPECT_TRUE(Shows(Ink(img, GLPoint(-2, -2)), kBoxPen)) << "its start follows the box";
    EXPECT_TRUE(Shows(Ink(img, GLPoint(-6, -2)), kBoxPen)) << "and so does its end";

    Lock("LockArcs", 0);
    img = ContourFrame(arc);
    // The frame changes the element in the model, so it is fetched again before its kind is read.
    // The stretched shape is looked for one frame later.
    VCadObject* e = arc->GetObject(0);
    EXPECT_EQ(e->kind, VCadObject::bezier) << "the first uneven frame converts it";
    img = ContourFrame(arc);
    // The arc's top (2, 3) goes to (-4, 1). A round arc between the same ends would reach only
    // (-4, 0), so ink here proves the uneven stretch.
    EXPECT_TRUE(Shows(Ink(img, GLPoint(-4, 1)), kBoxPen)) << "then it stretches with the box";
    Drawing().RemoveContour(arc, false, false);

    VCadContour* circle = AddSelected(NewCircle(GLPoint(2, 2), 1));
    img = ContourFrame(circle);
    EXPECT_EQ(circle->GetObject(0)->kind, VCadObject::circle);
    // The centre goes to (-4, -2); the radius takes the smaller factor.
    EXPECT_TRUE(Shows(Ink(img, GLPoint(-2, -2)), kBoxPen));
    EXPECT_TRUE(Shows(Ink(img, GLPoint(-4, 0)), kBoxPen));
    // With factors 2 and 3 the radius becomes 2. Had the larger factor been used, the circle would
    // pass through this point.
    EXPECT_TRUE(Blank(Ink(img, GLPoint(-4, 1))));
}

// Works on flatSegments, the flattened points kept as one run per cubic segment. The box is hidden
// in these tests, so what they see is the cache and not a drag.
class BezierCache : public DragPreview {
protected:
    // Six curved segments along x.
    VCadContour* AddWave()
    {
        std::vector<GLPoint> controls;
        // Nineteen controls are 3 * 6 + 1. Every third one lies on the axis as a segment's end,
        // and the handles between them at height 2 bend each segment.
        for (int i = 0; i <= 18; ++i) controls.emplace_back(-9 + i, (i % 3 == 0) ? 0 : 2);
        VCadContour* c = Single(NewBezier(controls));
        Drawing().AddContour(c, false);
        return c;
    }
    static size_t PointsIn(const VCadObject* e)
    {
        size_t n = 0;
        for (const auto& run : e->flatSegments) n += run.size();
        return n;
    }
};

TEST_F(BezierCache, AMovedPointReflattensOnlyTheSegmentsBesideIt)
{
    g_view.boxShown = false;
    VCadContour* c = AddWave();
    VCadObject* e = c->GetObject(0);
    ContourFrame(c);
    ASSERT_EQ(e->flatSegments.size(), 6u);
    const std::vector<GLPoint> stale{GLPoint(99, 99)};
    struct Case {
        int moved;
        std::vector<bool> fresh;
    } cases[] = {
        {4, {true, true, true, false, false, false}},
        // Past the cache's length the whole curve is flattened again.
        {16, {true, true, true, true, true, true}},
    };
    for (const Case& k : cases) {
        // Each run is replaced by a single point far off the curve, so one that still equals it
        // after the frame was not flattened again.
        for (auto& run : e->flatSegments) run = stale;
        e->SetPoint(k.moved, e->GetPoint(k.moved) + GLPoint(0, 0.5));
        e->SyncSpline();
        // The frame finds the stale segments through this index and sets it back to -1. If the
        // edit had not recorded it, the checks below would say nothing about the refresh.
        ASSERT_EQ(e->arc.changedIndex, k.moved);
        ContourFrame(c);
        for (size_t j = 0; j < 6; ++j)
            EXPECT_EQ(e->flatSegments[j] != stale, k.fresh[j])
                << "moved " << k.moved << " entry " << j;
        EXPECT_EQ(e->arc.changedIndex, -1);
    }
}

TEST_F(BezierCache, AResizeReflattensEverythingAtTheNewPixelSize)
{
    g_view.boxShown = false;
    VCadContour* c = AddWave();
    VCadObject* e = c->GetObject(0);
    ContourFrame(c);
    const size_t fine = PointsIn(e);
    // Larger pixels alone leave the cached runs as they are. The resized flag set further down is
    // what makes the next frame flatten them again, with fewer points.
    GetPlumoServices().UnitsPerPixel = [] { return 20 * kPx; };
    ContourFrame(c);
    EXPECT_EQ(PointsIn(e), fine) << "kept while nothing changed";
    g_view.state.resized = true;
    ContourFrame(c);
    EXPECT_LT(PointsIn(e), fine) << "coarser at the larger pixel";
    EXPECT_EQ(e->flatSegments.size(), 6u);
}

}  // namespace
