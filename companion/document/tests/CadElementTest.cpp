/*
 * Checks single elements: the boxes and key points that Rebuild derives, what a copy takes along,
 * how arcs are solved from ends and sweep, and how setters and Reverse treat the stored points.
 * Key points depend on an owning contour, so those tests put the element into one first, set its
 * geometry and then rebuild. The other tests use free elements on the stack.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

using zarn_test::ExpectPoint;
using zarn_test::kPi;

namespace {

// An element rebuilt inside a contour of its own.
struct Owned {
    VCadContour contour;
    VCadObject* e = new VCadObject;
    // The contour takes the element over here, so e stays valid for as long as the contour lives
    // and is not deleted by this struct.
    Owned() { contour.AppendObject(e); }
    VCadObject& Rebuilt()
    {
        e->Rebuild();
        return *e;
    }
};

// Keeps the order of the nodes, so the comparisons below check the sequence in which Rebuild adds
// them as well as their number.
std::vector<int> Types(const VCadObject& e)
{
    std::vector<int> t;
    for (const RefNode& n : e.nodes) t.push_back(n.type);
    return t;
}

TEST(ZarnCadElement, RebuildByKind)
{
    {
        Owned o;
        // Runs right to left, so the box has to sort the coordinates: min x comes from the end
        // point and min y from the start. The quarter points are counted from the start, which
        // puts the first at (2.5, 1.25).
        o.e->SetLine(GLPoint(3, 1), GLPoint(1, 2));
        const VCadObject& e = o.Rebuilt();
        EXPECT_EQ(e.box.min, GLPoint(1, 1, 0, 0));
        EXPECT_EQ(e.box.max, GLPoint(3, 2, 0, 0));
        EXPECT_EQ(Types(e), (std::vector<int>{0, 1, 5, 16, 16}));
        ExpectPoint(e.nodes[2].point, 2, 1.5, "midpoint");
        ExpectPoint(e.nodes[3].point, 2.5, 1.25, "quarter");
        ExpectPoint(e.nodes[4].point, 1.5, 1.75, "three quarters");
    }
    {
        // Counter-clockwise from 45 to 135 degrees: crosses the +y axis at (0, 2).
        Owned o;
        // Makes a radius of 2 with both ends at y = sqrt(2). The top of the box comes from the
        // axis crossing, which is neither of the stored ends; its bottom comes from the ends.
        const double h = std::sqrt(2.0);
        o.e->SetArc(GLPoint(h, h), GLPoint(0, 0), GLPoint(-h, h), kPi / 2, true);
        const VCadObject& e = o.Rebuilt();
        EXPECT_NEAR(e.box.max.y, 2.0, 1e-12);
        EXPECT_NEAR(e.box.min.y, h, 1e-12);
        EXPECT_NEAR(e.box.min.x, -h, 1e-12);
        EXPECT_EQ(Types(e), (std::vector<int>{0, 1, 3}));
        // Ends that coincide: the whole circle.
        o.e->SetArc(GLPoint(2, 0), GLPoint(0, 0), GLPoint(2, 0), 2 * kPi, true);
        o.Rebuilt();
        EXPECT_EQ(o.e->box.min, GLPoint(-2, -2, 0, 0));
        EXPECT_EQ(o.e->box.max, GLPoint(2, 2, 0, 0));
    }
    {
        Owned o;
        o.e->SetBezier({GLPoint(0, 0), GLPoint(1, 2), GLPoint(3, 2), GLPoint(4, 0), GLPoint(5, -2),
                        GLPoint(7, -2), GLPoint(8, 0)});
        const VCadObject& e = o.Rebuilt();
        ASSERT_EQ(e.segmentBoxes.size(), 2u);
        // Seven points make two segments, and each adds two nodes of type 2 and one of type 11
        // behind the two end nodes. The spline's own nodes follow last, in a number taken from the
        // spline itself.
        std::vector<int> want{0, 1, 2, 2, 11, 2, 2, 11};
        for (int k = 0; k < e.spline.GetNodeCount(); ++k) want.push_back(12);
        EXPECT_EQ(Types(e), want);
        ASSERT_GT(e.spline.GetNodeCount(), 0);
        const GLPoint marker = e.spline.GetNode(0).m_Marker;
        EXPECT_TRUE(e.segmentBoxes[0].Contains(marker)) << "grown by the spline node";
        EXPECT_LE(e.box.max.y, 2.0) << "the tight box, not the control polygon's";
    }
    {
        Owned o;
        o.e->SetCircle(GLPoint(1, 2), 3);
        const VCadObject& e = o.Rebuilt();
        EXPECT_EQ(Types(e), (std::vector<int>{3, 1}));
        EXPECT_EQ(e.nodes[1].point, GLPoint(4, 2, 0, 0));
    }
    VCadObject loose;
    loose.SetLine(GLPoint(0, 0), GLPoint(1, 1));
    EXPECT_TRUE(loose.nodes.empty()) << "nothing without an owner";
}

TEST(ZarnCadElement, CopiesTakeGeometryAndTheCurrentLayer)
{
    CPlumoDoc doc;
    doc.m_Drawing.m_CurrentLayer = 3;
    Owned o;
    o.e->SetArc(GLPoint(1, 0), GLPoint(0, 0), GLPoint(0, 1), kPi / 2, false);
    o.e->layer = 7;
    // Gives the source nodes and a box, so that their absence in the copy means something.
    o.Rebuilt();
    g_pPlumoDoc = &doc;
    VCadObject copy(*o.e);
    // The document is a local, so the global must not keep pointing at it. The layer check on a
    // new element below also relies on there being no document.
    g_pPlumoDoc = nullptr;
    EXPECT_EQ(copy.kind, VCadObject::arcKind);
    EXPECT_EQ(copy.GetPointCount(), 3);
    EXPECT_FALSE(copy.arc.ccw);
    EXPECT_EQ(copy.layer, 3) << "the drawing's current layer, not the source's";
    EXPECT_EQ(copy.owner, nullptr);
    EXPECT_EQ(copy.elementIndex, -1);
    EXPECT_TRUE(copy.nodes.empty());
    EXPECT_FALSE(copy.keep);
    EXPECT_GT(copy.box.min.x, copy.box.max.x) << "no box";
    EXPECT_EQ(VCadObject().layer, 0) << "no document";
}

TEST(ZarnCadElement, ArcSolving)
{
    VCadObject e;
    // The stored centre (9, 9) fits none of the arcs solved here. Getting it back therefore shows
    // that nothing was solved and the stored value was used.
    e.SetArc(GLPoint(1, 0), GLPoint(9, 9), GLPoint(0, 1), kPi / 2, true);
    ExpectPoint(e.CalcArcCentre(GLPoint(1, 0), GLPoint(0, 1)), 0, 0, "ccw quarter");
    e.arc.ccw = false;
    // The same ends and sweep fit two circles, and the direction picks one: the centre lies left
    // of the way from start to end when counter-clockwise, right of it when clockwise.
    ExpectPoint(e.CalcArcCentre(GLPoint(1, 0), GLPoint(0, 1)), 1, 1, "cw quarter");
    e.arc.sweep = kPi;
    ExpectPoint(e.CalcArcCentre(GLPoint(1, 0), GLPoint(-1, 0)), 0, 0, "half: the midpoint");
    e.arc.sweep = 0.0;
    EXPECT_EQ(e.CalcArcCentre(GLPoint(1, 0), GLPoint(0, 1)), GLPoint(9, 9)) << "full turn";
    // A sweep of 0 is taken as a full turn, and the call writes 2 pi back into the element, so
    // solving a centre can change the sweep.
    EXPECT_DOUBLE_EQ(e.arc.sweep, 2 * kPi);
    // Coinciding ends with a part sweep keep the stored centre instead of NaN.
    e.arc.sweep = 1.0;
    EXPECT_EQ(e.CalcArcCentre(GLPoint(1, 0), GLPoint(1, 0)), GLPoint(9, 9));

    e.SetArc(GLPoint(1, 0), GLPoint(0, 0), GLPoint(0, 1), 0.0, true);
    // Works from the angles of the ends about the centre, not from the stored sweep of 0: from 0
    // to pi / 2 is a quarter one way and three quarters the other.
    EXPECT_DOUBLE_EQ(e.CalcSweep(), kPi / 2);
    e.arc.ccw = false;
    EXPECT_DOUBLE_EQ(e.CalcSweep(), 1.5 * kPi);

    const struct {
        double a, b, q;
        bool ccw, inside;
        // Position of q as a share of the way from a to b in the given direction. From 6.0
        // counter-clockwise to 0.5 the span is 2 pi - 5.5, about 0.783, and 0.2 lies 0.483 along
        // it, so t is about 0.617. The tolerance lets t exceed 1: 1.5005 passes with 1.0005, while
        // 1.502 is refused.
        double t;
    } rows[] = {
        {0.5, 1.5, 1.5005, true, true, 1.0005},
        {0.5, 1.5, 1.0, true, true, 0.5},
        {0.5, 1.5, 1.502, true, false, 0},
        {6.0, 0.5, 0.2, true, true, (0.2 + 2 * kPi - 6.0) / (2 * kPi - 5.5)},
        {1.5, 0.5, 0.4995, false, false, 0},
        {1.5, 0.5, 0.50005, false, true, (1.5 - 0.50005)},
        {0.5, 6.0, 0.3, false, true, 0.2 / (2 * kPi - 5.5)},
        {0.5, 6.0, 6.1, false, true, (0.5 - (6.1 - 2 * kPi)) / (2 * kPi - 5.5)},
    };
    for (const auto& r : rows) {
        // A value no accepted row yields, so a refused angle can be seen to leave the caller's t
        // alone.
        double t = -7;
        EXPECT_EQ(VCadObject::IsAngleInSweep(r.a, r.b, r.q, r.ccw, t), r.inside)
            << r.a << " " << r.q;
        EXPECT_NEAR(t, r.inside ? r.t : -7, 1e-9) << r.a << " " << r.q;
    }
    EXPECT_DOUBLE_EQ(VectorAngle(-1, 0), kPi);
    EXPECT_DOUBLE_EQ(VectorAngle(0, -1), 1.5 * kPi);
    EXPECT_DOUBLE_EQ(VectorAngle(1, 0), 0.0);
}

TEST(ZarnCadElement, ReverseTwiceRestores)
{
    VCadObject line, bezier, arc, circle;
    line.SetLine(GLPoint(1, 2), GLPoint(3, 4));
    line.points[0].flag = true;
    bezier.SetBezier({GLPoint(0, 0), GLPoint(1, 1), GLPoint(2, 1), GLPoint(3, 0)});
    arc.SetArc(GLPoint(1, 0), GLPoint(0, 0), GLPoint(0, 1), kPi / 2, true);
    circle.SetCircle(GLPoint(0, 0), 1);
    for (VCadObject* e : {&line, &bezier, &arc, &circle}) {
        const auto before = e->points;
        const bool ccw = e->arc.ccw;
        e->Reverse();
        // A circle has no ends to swap, so its first point stays where it is after a single
        // reversal.
        if (e == &circle) EXPECT_EQ(e->GetPoint(0), before[0].point);
        if (e != &circle) EXPECT_EQ(e->GetFirstPoint(), before.back().point);
        e->Reverse();
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(e->points[i].point, before[i].point);
            EXPECT_EQ(e->points[i].flag, before[i].flag);
        }
        EXPECT_EQ(e->arc.ccw, ccw);
    }
    // Two reversals would also restore flags that travelled with their points. One more tells the
    // cases apart: index 0 now holds (3, 4) but still has the flag.
    line.Reverse();
    EXPECT_TRUE(line.points[0].flag) << "flags stay where they are";
}

TEST(ZarnCadElement, SettersLayTheirPointsOut)
{
    VCadObject c;
    c.SetCircle(GLPoint(1, 2), 3);
    EXPECT_EQ(c.GetPoint(0), GLPoint(4, 2, 0, 0));
    EXPECT_EQ(c.GetPoint(1), GLPoint(1, 2, 0, 0));
    EXPECT_EQ(c.GetPoint(2), GLPoint(4, 2, 0, 0));
    EXPECT_DOUBLE_EQ(c.arc.sweep, 2 * kPi);
    EXPECT_TRUE(c.arc.ccw && c.keep);

    VCadObject a;
    a.SetArc(GLPoint(1, 0), GLPoint(0, 0), GLPoint(0, 1), kPi / 2, true);
    // Moving an end keeps the sweep and solves the centre anew. A counter-clockwise quarter from
    // (1, 0) to (-1, 0) has its centre at (0, -1), which must reach both point 1 and arc.centre.
    a.SetEndPoint(GLPoint(-1, 0));
    EXPECT_DOUBLE_EQ(a.arc.sweep, kPi / 2) << "sweep kept";
    EXPECT_DOUBLE_EQ(a.arc.radius, 1.0) << "radius kept";
    ExpectPoint(a.GetPoint(1), 0, -1, "centre of the quarter arc through the new ends");
    EXPECT_EQ(a.arc.centre, a.GetPoint(1));
}

}  // namespace
