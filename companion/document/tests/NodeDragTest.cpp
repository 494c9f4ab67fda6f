/*
 * Drags single nodes of lines, arcs and Bezier curves and checks where the points land, in the
 * dragged element and in its neighbours along the contour. Each test chains elements into one
 * contour of the fixture's drawing, then passes a target point and a reference node made of a
 * position and a type; the position has to match a point of the element for a drag to take hold.
 * Screen scale and the Ctrl key come from replaced service hooks, so the five pixel limit is
 * always 0.5 units here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

namespace {

using zarn_test::ExpectPoint;
using zarn_test::kPi;
using zarn_test::NewBezier;
using zarn_test::NewLine;

bool g_ctrl = false;

class ZarnNodeDrag : public testing::Test {
protected:
    void SetUp() override
    {
        // The global document pointer and the hooks are in place before a test drags anything, and
        // TearDown undoes both so that no later test sees them.
        g_pPlumoDoc = &m_doc;
        d.ClearSearchDatabases();
        g_ctrl = false;
        // Five pixels are half a unit.
        GetPlumoServices().UnitsPerPixel = [] { return 0.1; };
        GetPlumoServices().CtrlDown = [] { return g_ctrl; };
    }
    void TearDown() override
    {
        GetPlumoServices() = PlumoServices{};
        d.DeleteAll();
        g_pPlumoDoc = nullptr;
    }
    // Builds one contour in the order given, so elements next to each other in the list are
    // neighbours whose ends are matched. The contour is handed to the drawing and not deleted
    // here; TearDown empties the drawing.
    VCadContour* Chain(std::vector<VCadObject*> elements)
    {
        auto* c = new VCadContour;
        for (VCadObject* e : elements) c->AppendObject(e);
        d.AddContour(c, false);
        return c;
    }
    CPlumoDoc m_doc;
    CDrawing& d = m_doc.m_Drawing;
};

TEST_F(ZarnNodeDrag, LineEndStaysOutOfFivePixelsOfTheOtherEndButTheNeighbourFollows)
{
    VCadObject* before = NewLine({0, 0}, {9.9, 0});  // a gap the matching closes
    VCadObject* dragged = NewLine({10, 0}, {10, 5});
    Chain({before, dragged});
    // The steps build on each other: the third is refused and so leaves the start at (12, 1),
    // where the second put it. The limit itself counts as too close, since (10, 4.5) is exactly
    // 0.5 from the end (10, 5).
    struct Step {
        const char* what;
        GLPoint to;
        GLPoint start;
    } steps[] = {
        {"0.3 from the end: refused", {10, 4.7}, {10, 0}},
        {"moved", {12, 1}, {12, 1}},
        {"exactly 0.5 from the end: refused", {10, 4.5}, {12, 1}},
    };
    for (const Step& s : steps) {
        // The node is taken from the current first point, because after the second step the old
        // (10, 0) would match neither end.
        dragged->DragLineNode(s.to, RefNode(dragged->GetFirstPoint(), nodeStart));
        ExpectPoint(dragged->GetFirstPoint(), s.start.x, s.start.y, s.what);
        ExpectPoint(dragged->GetLastPoint(), 10, 5, s.what);
        ExpectPoint(before->GetLastPoint(), s.start.x, s.start.y, s.what);
    }
    dragged->DragLineNode({11, 6}, RefNode(GLPoint(10, 5), nodeEnd));
    ExpectPoint(dragged->GetLastPoint(), 11, 6, "the end node moves the end");
    ExpectPoint(dragged->GetFirstPoint(), 12, 1, "and not the start");
    dragged->DragLineNode({50, 50}, RefNode(GLPoint(30, 30), nodeEnd));
    ExpectPoint(dragged->GetLastPoint(), 11, 6, "a node on neither end moves nothing");
}

TEST_F(ZarnNodeDrag, ArcEndKeepsItsSweepAndRefitsItsCentre)
{
    auto* arc = new VCadObject;
    arc->SetArc({2, 0}, {0, 0}, {-2, 0}, kPi, true);
    VCadObject* after = NewLine({-2.1, 0}, {-2, -5});  // a gap, closed only by a move
    Chain({arc, after});

    // Within half a unit of the start: refused, and the neighbour is not matched.
    arc->DragArcNode({2.2, 0.2}, RefNode(GLPoint(-2, 0), nodeEnd));
    // The target is about 0.28 from the start (2, 0), inside the 0.5 limit.
    ExpectPoint(arc->GetLastPoint(), -2, 0, "refused");
    ExpectPoint(after->GetFirstPoint(), -2.1, 0, "neighbour not matched");

    arc->DragArcNode({-3, 0}, RefNode(arc->GetLastPoint(), nodeEnd));
    ExpectPoint(arc->GetLastPoint(), -3, 0, "end");
    EXPECT_DOUBLE_EQ(arc->arc.sweep, kPi);
    EXPECT_TRUE(arc->arc.ccw);
    // The ends are now (2, 0) and (-3, 0). With the sweep kept at a half turn, the centre has to
    // be their midpoint, (2 - 3) / 2 = -0.5.
    ExpectPoint(arc->GetPoint(1), -0.5, 0, "a half turn stands on the chord's middle", 1e-9);
    ExpectPoint(arc->arc.centre, -0.5, 0, "stored centre");
    ExpectPoint(after->GetFirstPoint(), -3, 0, "neighbour");

    arc->DragArcNode({1, -1}, RefNode(GLPoint(2, 0), nodeStart));
    ExpectPoint(arc->GetFirstPoint(), 1, -1, "the start node moves the start");
    EXPECT_DOUBLE_EQ(arc->arc.sweep, kPi);
    // The midpoint of (1, -1) and (-3, 0) is (-1, -0.5).
    ExpectPoint(arc->GetPoint(1), -1, -0.5, "centre between the new ends", 1e-9);
}

TEST_F(ZarnNodeDrag, BezierEndJointsPullTheirHandleAndTheNeighbours)
{
    VCadObject* before = NewLine({-5, 0}, {0, 0});
    VCadObject* curve = NewBezier({{0, 0}, {1, 1}, {2, 1}, {3, 0}});
    VCadObject* after = NewLine({3, 0}, {8, 0});
    Chain({before, curve, after});

    curve->DragHandle({0.5, -0.5}, RefNode(GLPoint(0, 0), nodeJoint));
    ExpectPoint(curve->GetPoint(0), 0.5, -0.5, "first point");
    // The end moved by (0.5, -0.5), and the same step takes the handle from (1, 1) to (1.5, 0.5),
    // so the curve keeps its tangent there.
    ExpectPoint(curve->GetPoint(1), 1.5, 0.5, "its handle by the same step");
    ExpectPoint(curve->GetPoint(2), 2, 1, "the other handle stays");
    ExpectPoint(before->GetLastPoint(), 0.5, -0.5, "previous element's end");

    curve->DragHandle({3, 1}, RefNode(GLPoint(3, 0), nodeJoint));
    ExpectPoint(curve->GetPoint(3), 3, 1, "last point");
    ExpectPoint(curve->GetPoint(2), 2, 2, "its handle");
    ExpectPoint(after->GetFirstPoint(), 3, 1, "next element's start");
    // The spline holds input points of its own, which must be brought along with the element's
    // points.
    EXPECT_EQ(curve->spline.GetInputPoints()[3], GLPoint(3, 1)) << "the spline follows";
}

TEST_F(ZarnNodeDrag, HandleSearchStartsAfterTheFirstPoint)
{
    VCadObject* curve = NewBezier({{0, 0}, {1, 1}, {2, 1}, {3, 0}});
    Chain({curve});
    // The position matches point 0 exactly, so only the search's starting index keeps it from
    // moving.
    curve->DragHandle({5, 5}, RefNode(GLPoint(0, 0), nodeHandle));
    ExpectPoint(curve->GetPoint(0), 0, 0, "index 0 is no handle");
    curve->DragHandle({1, 3}, RefNode(GLPoint(1, 1), nodeHandle));
    ExpectPoint(curve->GetPoint(1), 1, 3, "a handle moves alone");
    ExpectPoint(curve->GetPoint(0), 0, 0, "its end stays");
    // Here the position matches a handle and only the node type is wrong.
    curve->DragHandle({9, 9}, RefNode(GLPoint(2, 1), nodeMid));
    ExpectPoint(curve->GetPoint(2), 2, 1, "other node types move nothing");
}

// Three straight segments: nodes at points 3 and 6, handles of length 1,
// markers one unit above the anchors.
TEST_F(ZarnNodeDrag, SplineNodeTurnsAloneOrWithCtrlAllTogether)
{
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "Ctrl held" : "alone");
        std::vector<GLPoint> straight;
        // Ten points make three cubic segments, since neighbours share an end: 3 * 3 + 1.
        for (int i = 0; i < 10; ++i) straight.emplace_back(i, 0);
        VCadObject* curve = NewBezier(straight);
        Chain({curve});
        ASSERT_EQ(curve->spline.GetNodeCount(), 2);
        ExpectPoint(curve->spline.GetNode(0).m_Marker, 3, 1, "marker", 1e-6);
        // The drag works from the saved nodes, so they are stored before it starts; the last test
        // shows that without them nothing moves.
        curve->spline.SaveNodes();
        const BezierNode other = curve->spline.GetSavedNode(1);
        g_ctrl = ctrl;

        // A quarter turn clockwise, one unit further out.
        curve->DragHandle({5, 0}, RefNode(GLPoint(3, 1), nodeSplineNode));
        // The marker goes from one unit above the anchor to two units right of it. The handle at
        // (2, 0) therefore turns from left to up and grows from length 1 to 2, giving (3, 2).
        ExpectPoint(curve->GetPoint(2), 3, 2, "incoming handle", 1e-6);
        ExpectPoint(curve->GetPoint(4), 3, -2, "outgoing handle", 1e-6);
        ExpectPoint(curve->GetPoint(3), 3, 0, "anchor stays");
        ExpectPoint(curve->spline.GetNode(0).m_Marker, 5, 0, "marker at the cursor");
        for (int h : {other.m_nPrev, other.m_nNext}) {
            const GLPoint was = h == other.m_nPrev ? other.m_PrevHandle : other.m_NextHandle;
            const GLPoint now = curve->GetPoint(h);
            if (!ctrl) {
                EXPECT_EQ(now, was) << h;
                continue;
            }
            // Turned by the same quarter and pushed out by the same unit.
            const GLPoint m = other.m_Marker;
            // Distance and angle are measured from the saved marker, not from the anchor. A handle
            // starts at the square root of 2 from it, about 1.414, and should end at about 2.414.
            EXPECT_NEAR(now.Distance2D(m), was.Distance2D(m) + 1, 1e-6) << h;
            double turn =
                std::atan2(now.y - m.y, now.x - m.x) - std::atan2(was.y - m.y, was.x - m.x);
            // The difference of two atan2 results can be a full turn off. For the handle at (5, 0)
            // it goes from -135 to +135 degrees, a difference of 270, which wraps to the expected
            // -90.
            turn = std::remainder(turn, 2 * kPi);
            EXPECT_NEAR(turn, -kPi / 2, 1e-6) << h;
        }
        d.DeleteAll();
    }
}

TEST_F(ZarnNodeDrag, SplineNodeWithoutSavedNodesStaysPut)
{
    std::vector<GLPoint> straight;
    for (int i = 0; i < 7; ++i) straight.emplace_back(i, 0);
    VCadObject* curve = NewBezier(straight);
    Chain({curve});
    curve->DragHandle({5, 0}, RefNode(GLPoint(3, 1), nodeSplineNode));
    // The node sits at point 3 with its marker at (3, 1), so the drag does aim at a real marker;
    // only the SaveNodes call is left out.
    ExpectPoint(curve->GetPoint(2), 2, 0, "no drag was begun");
}

}  // namespace
