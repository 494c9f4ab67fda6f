// Cursor picking and snapping over a small drawing at 0.1 units a pixel:
// nodes, points on elements, intersections, tangent points, reference points
// and the grid, with the cursor each shows.
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/view/tests/ViewFixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Component of a unit step along a 45 degree diagonal. An offset of 1.9 * kDiag in both x and y is
// 1.9 units long, which is 19 pixels at this scale; with opposite signs it runs square to the
// rising line, so it is also the distance from that line.
const double kDiag = 1.0 / std::sqrt(2.0);

// Each test starts from the same drawing, with its elements spaced so that a cursor position
// chosen near one feature is not claimed by another. Moving an element or changing the scale
// shifts the distances that the tests rely on.
class Snapping : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        // The units flag is a global, so it is set again here in case an earlier test left it in
        // inches.
        ViewFixture::SetUp();
        g_bPlumoMetric = true;
        SetProjectBox(0, 0, 100, 50);
        host.Resize(1000, 1000);
        view->OnSize(-1, 0, 0);
        // 100 units across 1000 pixels. The distances in the tests are written in units but meant
        // as pixels, so a wrong scale is fatal here and googletest then skips the test body.
        ASSERT_NEAR(view->unitsPerPixelX, 0.1, 1e-12);
        // Two lines crossing at (35, 35), away from their key points.
        AddLine(10, 10, 70, 70);
        AddLine(10, 60, 70, 0);
        // The upper half of the circle of radius 10 about (80, 30).
        arc = AddElement([](VCadObject& e) {
            e.SetArc(GLPoint(90, 30), GLPoint(80, 30), GLPoint(70, 30), kPi, true);
        });
        AddElement([](VCadObject& e) { e.SetCircle(GLPoint(20, 85), 3.0); });
        CDrawing::refpnt ref;
        ref.point = GLPoint(50, 90);
        doc->m_Drawing.AddRefPoint(ref);
    }
    // Puts one element in a contour of its own and adds that to the drawing. The callback shapes
    // the element before the contour receives it. Neither object is deleted here, and the returned
    // pointer refers to the element handed to the contour.
    template <class Fn>
    VCadObject* AddElement(Fn make)
    {
        auto* c = new VCadContour;
        auto* e = new VCadObject;
        make(*e);
        c->AddObject(e, false, false);
        doc->m_Drawing.AddContour(c, false);
        return e;
    }

    VCadObject* arc = nullptr;
};

// Runs each row through ResolveCursorPoint and then UpdateCursor, comparing the pick, the point
// and the cursor. Rows come in pairs either side of a limit: a node catches at 0.9 units but not
// at 1.1, an element at 1.9 but not at 2.1, an intersection at 0.3 but not at 0.5.
TEST_F(Snapping, TheCursorPointAndItsShape)
{
    // The tangent case draws from (80, 60): its touching point on the arc.
    const double alpha = -kPi / 2, beta = std::asin(1.0 / 3.0);
    // The distance from (80, 60) to the centre is 30 and the radius 10, so the tangent leaves the
    // centre line by asin(10 / 30). The touching point comes to about (70.57, 33.33), on the upper
    // half and so on the arc.
    const GLPoint tangent(80 + 10 * std::sin(alpha - beta), 30 - 10 * std::cos(alpha - beta));
    // 0.015 radians on a radius of 10 is 0.15 units along the arc.
    const double ta = std::atan2(tangent.y - 30, tangent.x - 80) + 0.015;  // 1.5 pixels along
    enum { kNoLine, kOutside, kInside };
    struct Case {
        const char* what;
        int mode;  // 0 no tool, 1 the line tool
        bool intersections;
        int lineFrom;  // where the line being drawn starts
        GLPoint raw;
        bool picked;
        int type;
        GLPoint want;
        int cursor;
    } cases[] = {
        {"node 9 px off", 1, true, kNoLine, GLPoint(10 - 0.9 * kDiag, 10 - 0.9 * kDiag), true,
         nodeStart, GLPoint(10, 10), CPlumoView::kCrossCursor},
        {"node 11 px off: the element's end", 1, true, kNoLine,
         GLPoint(10 - 1.1 * kDiag, 10 - 1.1 * kDiag), true, nodeNearest, GLPoint(10, 10), 2},
        {"element 19 px off, no tool", 0, true, kNoLine,
         GLPoint(20 - 1.9 * kDiag, 20 + 1.9 * kDiag), true, nodeNearest, GLPoint(20, 20),
         CPlumoView::kArrowCursor},
        {"element 19 px off, line tool", 1, true, kNoLine,
         GLPoint(20 - 1.9 * kDiag, 20 + 1.9 * kDiag), true, nodeNearest, GLPoint(20, 20), 2},
        {"element 21 px off", 1, true, kNoLine, GLPoint(20 - 2.1 * kDiag, 20 + 2.1 * kDiag), false,
         0, GLPoint(20 - 2.1 * kDiag, 20 + 2.1 * kDiag), CPlumoView::kArrowCursor},
        {"intersection 3 px off", 1, true, kNoLine, GLPoint(35 + 0.3 * kDiag, 35 + 0.3 * kDiag),
         true, nodeNearest, GLPoint(35, 35), 6},
        {"intersection 3 px off, option off", 1, false, kNoLine,
         GLPoint(35 + 0.3 * kDiag, 35 + 0.3 * kDiag), true, nodeNearest,
         GLPoint(35 + 0.3 * kDiag, 35 + 0.3 * kDiag), 2},
        {"intersection 5 px off", 1, true, kNoLine, GLPoint(35 + 0.5 * kDiag, 35 + 0.5 * kDiag),
         true, nodeNearest, GLPoint(35 + 0.5 * kDiag, 35 + 0.5 * kDiag), 2},
        {"tangent from the line's start", 1, true, kOutside,
         GLPoint(80 + 10 * std::cos(ta), 30 + 10 * std::sin(ta)), true, nodeNearest, tangent, 7},
        {"from inside the arc's circle there is no tangent", 1, true, kInside,
         GLPoint(80 + 10 * std::cos(kPi / 2), 30 + 10 * std::sin(kPi / 2)), true, nodeNearest,
         GLPoint(80 + 10 * std::cos(kPi / 2), 30 + 10 * std::sin(kPi / 2)), 2},
        {"arc 1.5 px off the tangent, no line started", 1, true, kNoLine,
         GLPoint(80 + 10 * std::cos(ta), 30 + 10 * std::sin(ta)), true, nodeNearest,
         GLPoint(80 + 10 * std::cos(ta), 30 + 10 * std::sin(ta)), 2},
        {"arc centre", 1, true, kNoLine, GLPoint(80.5, 30.2), true, nodeCentre, GLPoint(80, 30), 0},
        {"line midpoint", 1, true, kNoLine, GLPoint(40.3, 39.8), true, nodeMid, GLPoint(40, 40), 1},
        {"line quarter point", 1, true, kNoLine, GLPoint(25.2, 24.9), true, nodeQuarter,
         GLPoint(25, 25), 8},
        {"reference point", 1, true, kNoLine, GLPoint(50.5, 90.4), true, nodeRefPoint,
         GLPoint(50, 90), CPlumoView::kCrossCursor},
        {"the origin", 1, true, kNoLine, GLPoint(0.4, -0.3), true, nodeOrigin, GLPoint(0, 0),
         CPlumoView::kCrossCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->m_ToolMode = c.mode;
        // Reset comes before AddToolPoint so that a start point from the previous row cannot
        // produce a tangent in this one.
        doc->m_pToolObject->Reset(c.mode ? VCadObject::line : VCadObject::none);
        if (c.lineFrom == kOutside) doc->m_pToolObject->AddToolPoint(GLPoint(80, 60), false);
        // Two units from the centre, well within the radius of 10.
        if (c.lineFrom == kInside) doc->m_pToolObject->AddToolPoint(GLPoint(80, 32), false);
        view->snapToIntersections = c.intersections;
        const GLPoint got = view->ResolveCursorPoint(c.raw, GLPoint());
        // Must follow ResolveCursorPoint, since the shape expected depends on what that call
        // picked.
        view->UpdateCursor();
        EXPECT_EQ(view->nodePicked, c.picked);
        // The type is compared only after a pick, so the 0 in the row 21 pixels off plays no part.
        if (c.picked) EXPECT_EQ(view->pickedNode.type, c.type);
        EXPECT_NEAR(got.x, c.want.x, 1e-9);
        EXPECT_NEAR(got.y, c.want.y, 1e-9);
        EXPECT_EQ(view->currentCursor, c.cursor);
    }
}

// The points lie far from every element, leaving the grid as the only thing that can move them.
// The negative values tell rounding towards zero from rounding down: -0.3 must give -0.25, where
// rounding down would give -0.5.
TEST_F(Snapping, TheGridMovesFreePointsTowardsZero)
{
    view->gridSnapIndex = 2;  // 0.25 mm
    struct Case {
        int mode;
        double x, y;
        double wantX, wantY;
    } cases[] = {
        {1, 0.3, 97.1, 0.25, 97.0},
        {1, -0.3, 97.1, -0.25, 97.0},
        {1, 99.99, -12.6, 99.75, -12.5},
        {0, 0.3, 97.1, 0.3, 97.1},  // no tool: no grid
    };
    for (const Case& c : cases) {
        doc->m_ToolMode = c.mode;
        const GLPoint got = view->ResolveCursorPoint(GLPoint(c.x, c.y), GLPoint());
        EXPECT_FALSE(view->nodePicked);
        EXPECT_NEAR(got.x, c.wantX, 1e-5) << c.x;
        EXPECT_NEAR(got.y, c.wantY, 1e-5) << c.y;
    }
    // In inches the inch steps apply: 0.1 in.
    g_bPlumoMetric = false;
    doc->m_ToolMode = 1;
    const GLPoint got = view->ResolveCursorPoint(GLPoint(0.37, 97.1), GLPoint());
    // 0.37 holds three whole steps of 0.1, giving 0.3. A failed EXPECT does not leave the test, so
    // the global is still put back below.
    EXPECT_NEAR(got.x, 0.3, 1e-5);
    g_bPlumoMetric = true;
}

TEST_F(Snapping, ADraggedNodeIsNotCaughtByItsOwnElement)
{
    doc->m_ToolMode = 0;
    // Contour 0 holds the line from (10, 10), because SetUp adds it first. Reordering SetUp would
    // change which element this is.
    VCadObject* first = doc->m_Drawing.GetContour(0)->elements[0];
    // Beside the first line's start while that line is dragged: its nodes are
    // passed over and the next nearest, the origin, is too far to catch.
    view->nodeDragging = true;
    view->pickedNode.element = first;
    view->pickedNode.type = nodeStart;
    // The start is only about 0.36 units away and the origin about 14.5, so a result above 1.0
    // shows that the start was passed over.
    EXPECT_GT(view->SnapToNearestNode(GLPoint(10.3, 10.2)), 1.0);
    EXPECT_FALSE(view->nodePicked);
    // Not dragging: the start is caught.
    view->nodeDragging = false;
    // The same point and the same pickedNode as before; only the dragging flag differs, so it
    // alone decides whether the start counts.
    EXPECT_LT(view->SnapToNearestNode(GLPoint(10.3, 10.2)), 0.4);
    EXPECT_TRUE(view->nodePicked);
    EXPECT_EQ(view->pickedNode.element, first);
}

TEST_F(Snapping, EmptyCandidatesArePassedOver)
{
    VCadObject empty;  // no points: an entry that cannot be read
    VCadObject* line = doc->m_Drawing.GetContour(0)->elements[0];
    // Null and unreadable entries stand both before and after the real line, so the search has to
    // continue past them rather than stop at the first.
    const std::vector<ElementHit> candidates = {{nullptr, 0}, {&empty, 0}, {line, 0}, {nullptr, 1}};
    const double d = view->PickNearestAmong(candidates, GLPoint(20, 21), 2.0);
    // (20, 21) lies 1 / sqrt(2) from the line y = x, with its nearest point at (20.5, 20.5),
    // inside the limit of 2.0.
    EXPECT_NEAR(d, kDiag, 1e-9);
    ASSERT_TRUE(view->nodePicked);
    EXPECT_EQ(view->pickedNode.element, line);
    EXPECT_EQ(view->pickedNode.type, nodeNearest);
    // Picking also marks the element as hovered, a side effect on the drawing's own object.
    EXPECT_TRUE(line->hovered);
    // Nothing but empty entries: nothing picked.
    view->nodePicked = false;
    // With no usable candidate the returned distance is huge, so a caller comparing it with a
    // catch distance sees no hit.
    EXPECT_GT(view->PickNearestAmong({{nullptr, 0}, {&empty, 0}}, GLPoint(20, 21), 2.0), 1e6);
    EXPECT_FALSE(view->nodePicked);
}

// Goes through the mouse handlers instead of calling the snapping directly, to show that the
// snapped point is what reaches the tool.
TEST_F(Snapping, AMouseMoveSnapsTheCursorAndAPressUsesIt)
{
    doc->m_ToolMode = 1;
    doc->m_pToolObject->Reset(VCadObject::line);
    // Six pixels from the first line's start.
    const CPoint at = view->DrawingToClient(GLPoint(10.5, 10.3));
    const int cx = at.x, cy = at.y;
    view->OnMouseMove(0, cx, cy);
    EXPECT_TRUE(view->nodePicked);
    EXPECT_NEAR(view->cursorPoint.x, 10.0, 1e-9);
    EXPECT_NEAR(view->cursorPoint.y, 10.0, 1e-9);
    // Pressed at the same unsnapped pixel as the move; the tool must still receive exactly (10,
    // 10).
    view->OnLButtonDown(0, cx, cy);
    // Fatal, because the checks below read the first point and need one to exist.
    ASSERT_EQ(doc->m_pToolObject->GetPointCount(), 1);
    EXPECT_NEAR(doc->m_pToolObject->GetFirstPoint().x, 10.0, 1e-9);
    EXPECT_NEAR(doc->m_pToolObject->GetFirstPoint().y, 10.0, 1e-9);
}

}  // namespace
