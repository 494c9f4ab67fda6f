// The fillet tool at 0.1 units a pixel: a click near a corner of two lines
// rounds it with an arc of the view's radius, or leaves the drawing alone;
// one Undo brings back the drawing's stream as it was.
#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/view/tests/ViewFixture.h"

namespace {

// Works the fillet tool through the mouse, with clicks given in drawing units and turned into
// client pixels. SetUp fixes the scale, Polyline builds the contour, and the table says whether a
// corner is rounded and where the arc must lie. A case moves the pointer to pick the corner,
// presses and releases to make the arc, then compares the geometry, or the unchanged stream where
// the tool refuses. Where an arc was made, OnUndo must give back the bytes taken before the press.
constexpr double kPi = 3.14159265358979323846;

class Fillet : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        g_bPlumoMetric = true;
        // The box is 100 units wide and the client 1000 pixels, which gives the 0.1 units a pixel
        // checked below.
        SetProjectBox(-10, -10, 90, 40);
        host.Resize(1000, 1000);
        view->OnSize(-1, 0, 0);
        ASSERT_NEAR(view->unitsPerPixelX, 0.1, 1e-12);
    }
    // Joins successive points by lines, so n points give n - 1 objects. Repeating the first point
    // at the end makes a closed contour: five points, four lines.
    VCadContour* Polyline(const std::vector<GLPoint>& pts)
    {
        auto* c = new VCadContour;
        for (size_t i = 1; i < pts.size(); ++i) {
            auto* e = new VCadObject;
            e->SetLine(pts[i - 1], pts[i]);
            c->AddObject(e, false, false);
        }
        doc->m_Drawing.AddContour(c, false);
        return c;
    }
};

TEST_F(Fillet, ACornerOfTwoLinesTakesAnArcAndUndoBringsItBack)
{
    // For the right angle at (10, 0) with radius 2 the arc starts 2 / tan(45°) = 2 before the
    // corner, at (8, 0), and ends at (10, 2). Radius 12 would need 12 units of a 10 unit leg. The
    // nearly straight pair turns by about 2.3 degrees and needs only 0.04 units of leg, so it is
    // refused for its angle, not for lack of room.
    struct Case {
        const char* what;
        std::vector<GLPoint> pts;
        double radius;
        GLPoint click;
        bool made;
        GLPoint t1, t2, centre;  // the arc's start, end and centre
        // Radians, positive as both arcs turn counter-clockwise: from (8, 0) to (10, 2) about (8,
        // 2) is a quarter turn.
        double sweep;
    } cases[] = {
        {"a right angle of 10 mm legs",
         {GLPoint(0, 0), GLPoint(10, 0), GLPoint(10, 10)},
         2.0,
         GLPoint(9, 0.5),
         true,
         GLPoint(8, 0),
         GLPoint(10, 2),
         GLPoint(8, 2),
         kPi / 2},
        {"the radius longer than a leg",
         {GLPoint(0, 0), GLPoint(10, 0), GLPoint(10, 10)},
         12.0,
         GLPoint(9, 0.5),
         false,
         {},
         {},
         {},
         0},
        {"nearly straight",
         {GLPoint(0, 0), GLPoint(10, 0), GLPoint(20, 0.4)},
         2.0,
         GLPoint(9, 0.5),
         false,
         {},
         {},
         {},
         0},
        // Near the start of the first line: the corner with the last line.
        {"the start of a closed contour",
         {GLPoint(0, 0), GLPoint(10, 0), GLPoint(10, 10), GLPoint(0, 10), GLPoint(0, 0)},
         2.0,
         GLPoint(1, 0.5),
         true,
         GLPoint(0, 2),
         GLPoint(2, 0),
         GLPoint(2, 2),
         kPi / 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The old view goes before its document is replaced, so it is never left with a destroyed
        // one. The new document then needs its project box and the view its size again.
        view.reset();
        doc = std::make_unique<CPlumoDoc>();
        view = std::make_unique<CPlumoView>(&host);
        SetProjectBox(-10, -10, 90, 40);
        view->OnSize(-1, 0, 0);
        VCadContour* c = Polyline(k.pts);
        const int count = c->GetCount();
        const bool closed = c->IsClosed();
        doc->m_ToolMode = 13;
        view->filletRadius = k.radius;
        // The state with the polyline is recorded before the tool works, and its stream kept, so
        // that a single OnUndo has to return to exactly these bytes.
        doc->SaveUndoState();
        const std::vector<BYTE> before = doc->StreamBytes();
        const CPoint at = view->DrawingToClient(k.click);
        view->OnMouseMove(0, at.x, at.y);
        // The move alone decides: a corner that cannot be rounded is not picked, and the press
        // that follows finds nothing to do.
        EXPECT_EQ(view->nodePicked, k.made);
        view->OnLButtonDown(0, at.x, at.y);
        view->OnLButtonUp(0, at.x, at.y);
        EXPECT_FALSE(view->nodePicked);
        // Fetched again from the drawing, so the checks do not lean on a pointer taken before the
        // edit.
        c = doc->m_Drawing.GetContour(0);
        if (!k.made) {
            EXPECT_EQ(c->GetCount(), count);
            EXPECT_EQ(doc->StreamBytes(), before);
            continue;
        }
        // The two lines are shortened and stay, and the arc is added between them: two objects
        // become three, four become five.
        ASSERT_EQ(c->GetCount(), count + 1);
        VCadObject* arc = nullptr;
        for (int i = 0; i < c->GetCount(); ++i)
            if (c->GetObject(i)->kind == VCadObject::arcKind) arc = c->GetObject(i);
        ASSERT_NE(arc, nullptr);
        EXPECT_NEAR(arc->GetPoint(0).Distance2D(k.t1), 0.0, 1e-5);
        EXPECT_NEAR(arc->GetPoint(2).Distance2D(k.t2), 0.0, 1e-5);
        EXPECT_NEAR(arc->arc.centre.Distance2D(k.centre), 0.0, 1e-5);
        EXPECT_NEAR(arc->arc.sweep, k.sweep, 1e-6);
        EXPECT_NEAR(arc->arc.radius, k.radius, 1e-5);
        EXPECT_EQ(c->IsClosed(), closed);
        // The legs end where the arc starts and ends.
        for (int i = 0; i < c->GetCount(); ++i) {
            // The last object's neighbour is the first one. An open contour has no such joint and
            // stops there; a closed one of five objects also checks object 4 against object 0.
            const int n = (i + 1) % c->GetCount();
            if (n == 0 && !closed) break;
            // An arc ends at its point 2 and a line at its point 1; both start at point 0.
            EXPECT_NEAR(c->GetObject(i)
                            ->GetPoint(c->GetObject(i)->kind == VCadObject::arcKind ? 2 : 1)
                            .Distance2D(c->GetObject(n)->GetPoint(0)),
                        0.0, 1e-5)
                << i;
        }
        doc->OnUndo();
        EXPECT_EQ(doc->StreamBytes(), before);
    }
}

}  // namespace
