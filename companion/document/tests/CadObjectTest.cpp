/*
 * Checks how VCadObject turns points into circles, arcs and lines, and which box, angle, length
 * and nodes come out. A shape whose box or nodes are checked goes into a VCadContour first, and
 * the values are read after the contour's Rebuild(true). The line test works out its expected
 * values with GLPoint's own arithmetic and compares them byte by byte, so even a change in
 * rounding shows up.
 */
#include "companion/document/CadObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "companion/document/CadContour.h"

namespace {

TEST(ZarnCadObject, ArcsAndCirclesAreSolvedFromThreePoints)
{
    VCadObject circle;
    circle.Reset(VCadObject::circle3Point);
    for (const GLPoint& p : {GLPoint(0, 0), GLPoint(2, 0), GLPoint(1, 1)}) circle.AddPoint(p);
    // The kind turns from circle3Point to circle in this call. All three points lie 1 away from
    // (1, 0), which gives the centre and radius below.
    circle.UpdateArcFromPoints();
    EXPECT_EQ(circle.kind, VCadObject::circle);
    EXPECT_EQ(circle.arc.centre, GLPoint(1, 0, 0, 0));
    EXPECT_DOUBLE_EQ(circle.arc.radius, 1.0);
    ASSERT_EQ(circle.GetPointCount(), 3);
    // The clicked points give way to start, centre, end. The start lies at angle 0, here at x = 1
    // + 1 = 2, and equals the end because the circle is closed.
    EXPECT_EQ(circle.GetPoint(0), GLPoint(2, 0, 0, 0));
    EXPECT_EQ(circle.GetPoint(1), GLPoint(1, 0, 0, 0));
    EXPECT_EQ(circle.GetPoint(2), GLPoint(2, 0, 0, 0));

    // Start, end, then a point between: clockwise over the top.
    VCadObject arc;
    arc.Reset(VCadObject::arcKind);
    for (const GLPoint& p : {GLPoint(-1, 0), GLPoint(1, 0), GLPoint(0, 1)}) arc.AddPoint(p);
    // There is no explicit solve here: the third AddPoint has done it. The sweep stays positive
    // for a clockwise arc; only ccw carries the direction.
    EXPECT_EQ(arc.arc.valid, 1);
    EXPECT_FALSE(arc.arc.ccw);
    EXPECT_NEAR(arc.arc.sweep, 3.141592653589793, 1e-12);
    EXPECT_EQ(arc.GetPoint(1), GLPoint(0, 0, 0, 0)) << "start, centre, end";
    EXPECT_EQ(arc.GetLastPoint(), GLPoint(1, 0));

    // Collinear clicks leave the arc unsolved.
    VCadObject flat;
    flat.Reset(VCadObject::arcKind);
    for (const GLPoint& p : {GLPoint(0, 0), GLPoint(2, 0), GLPoint(1, 0)}) flat.AddPoint(p);
    EXPECT_EQ(flat.arc.valid, 0);
}

TEST(ZarnCadObject, BoxesOfEveryKind)
{
    VCadContour owner;
    auto box = [&](VCadObject* e) {
        owner.AppendObject(e);
        owner.Rebuild(true);
        return e->box;
    };
    auto* line = new VCadObject;
    line->SetLine(GLPoint(3, 1, 5, 0), GLPoint(1, 2, 0, 0));
    GLBounds b = box(line);
    // The first end's height of 5 does not reach the box, whose corners both have z 0.
    EXPECT_EQ(b.min, GLPoint(1, 1, 0, 0));
    EXPECT_EQ(b.max, GLPoint(3, 2, 0, 0));
    EXPECT_DOUBLE_EQ(line->lineAngle, std::atan2(1.0, -2.0));

    // A quarter arc counter-clockwise from (1, 0) to (0, 1) about the origin.
    auto* arc = new VCadObject;
    arc->Reset(VCadObject::arcKind);
    // This puts (h, h) on the unit circle at 45 degrees, so the third point picks the short way
    // round. Further down, (-h, -h) at 225 degrees picks the other 270 degrees between the same
    // ends.
    const double h = std::sqrt(0.5);
    for (const GLPoint& p : {GLPoint(1, 0), GLPoint(0, 1), GLPoint(h, h)}) arc->AddPoint(p);
    b = box(arc);
    EXPECT_NEAR(b.min.x, 0, 1e-6);
    EXPECT_NEAR(b.max.x, 1, 1e-6);
    EXPECT_NEAR(b.max.y, 1, 1e-6);
    EXPECT_NEAR(b.min.y, 0, 1e-6);
    // Its reverse sweep (clockwise, the long way) reaches all four extremes.
    auto* longArc = new VCadObject;
    longArc->Reset(VCadObject::arcKind);
    for (const GLPoint& p : {GLPoint(1, 0), GLPoint(0, 1), GLPoint(-h, -h)}) longArc->AddPoint(p);
    b = box(longArc);
    EXPECT_NEAR(b.min.x, -1, 1e-6);
    EXPECT_NEAR(b.min.y, -1, 1e-6);

    auto* circle = new VCadObject;
    circle->SetCircle(GLPoint(1, 2), 3);
    b = box(circle);
    EXPECT_EQ(b.min, GLPoint(-2, -1, 0, 0));
    EXPECT_EQ(b.max, GLPoint(4, 5, 0, 0));
    EXPECT_EQ(circle->GetPoint(0), GLPoint(4, 2, 0, 0));

    EXPECT_EQ(owner.box.min, GLPoint(-2, -1, 0, 0)) << "the contour's box covers them all";
}

// Bit for bit: a new line set at once and one clicked end by end, then both
// rebuilt, against GLPoint's own distance, normalisation and box growth.
TEST(ZarnCadObject, NewLinesMatchLinesBuiltEndByEnd)
{
    auto bits = [](const GLPoint& p) { return std::vector<double>{p.x, p.y, p.z, p.w}; };
    auto same = [&bits](const GLPoint& p, const GLPoint& q) {
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal. Both temporary
        // vectors live until the end of the full expression, so the pointers stay valid during the
        // call.
        return std::memcmp(bits(p).data(), bits(q).data(), 4 * sizeof(double)) == 0;
    };
    const double tiny = 1e-8;
    struct Case {
        const char* what;
        GLPoint a, b;
    } cases[] = {
        {"slanted", GLPoint(0.1, 0.7), GLPoint(-3.3, 2.9)},
        {"with height and w", GLPoint(3, 1, 5, 0.25), GLPoint(1, 2, -0.5, -7)},
        {"steps below the normalising floor", GLPoint(1, 1), GLPoint(1 + tiny, 1 - tiny)},
        {"no length", GLPoint(4, -2), GLPoint(4, -2)},
        {"beyond the box's start values", GLPoint(12000, -15000), GLPoint(20000, 9999.5)},
        {"negative zeros", GLPoint(-0.0, 0.0, -0.0, -0.0), GLPoint(0.0, -1.0, 0.0, 0.0)},
    };
    for (const Case& c : cases) {
        VCadContour owner;
        auto* set = new VCadObject;
        set->SetLine(c.a, c.b);
        auto* clicked = new VCadObject;
        clicked->Reset(VCadObject::line);
        clicked->AddPoint(c.a);
        clicked->AddPoint(c.b);
        owner.AppendObject(set);
        owner.AppendObject(clicked);
        owner.Rebuild(true);

        GLPoint unit = c.b - c.a;
        unit.Normalize();
        // The nodes are placed with Distance2D, while lineLength is held to Distance further down,
        // so the two must not be swapped.
        const double length = c.a.Distance2D(c.b);
        GLBounds box;
        zarn::Grow(box, GLPoint(c.a.x, c.a.y, 0, 0));
        zarn::Grow(box, GLPoint(c.b.x, c.b.y, 0, 0));
        // Nodes are compared by index, so this order is part of what is tested. The points at one
        // and three quarters share a type.
        const std::vector<RefNode> nodes = {
            {c.a, nodeStart},
            {c.b, nodeEnd},
            {c.a + (length * 0.5) * unit, nodeMid},
            {c.a + (length * 0.25) * unit, nodeQuarter},
            {c.a + (length * 0.75) * unit, nodeQuarter},
        };
        for (const VCadObject* e : {set, clicked}) {
            SCOPED_TRACE(std::string(c.what) + (e == set ? ", set" : ", clicked"));
            EXPECT_EQ(e->kind, VCadObject::line);
            EXPECT_TRUE(e->keep);
            ASSERT_EQ(e->GetPointCount(), 2);
            EXPECT_TRUE(same(e->GetPoint(0), c.a));
            EXPECT_TRUE(same(e->GetPoint(1), c.b));
            const double distance = c.a.Distance(c.b);
            const double angle = std::atan2(c.b.y - c.a.y, c.b.x - c.a.x);
            EXPECT_EQ(std::memcmp(&e->lineLength, &distance, sizeof distance), 0);
            EXPECT_EQ(std::memcmp(&e->lineAngle, &angle, sizeof angle), 0);
            EXPECT_TRUE(same(e->box.min, box.min));
            EXPECT_TRUE(same(e->box.max, box.max));
            ASSERT_EQ(e->nodes.size(), nodes.size());
            for (size_t k = 0; k < nodes.size(); ++k) {
                EXPECT_TRUE(same(e->nodes[k].point, nodes[k].point)) << "node " << k;
                EXPECT_EQ(e->nodes[k].type, nodes[k].type) << "node " << k;
            }
        }
    }
    // A line set over points it has already takes the new ends after them.
    VCadObject more;
    more.SetLine(GLPoint(0, 0), GLPoint(1, 0));
    more.SetLine(GLPoint(2, 0), GLPoint(3, 0));
    ASSERT_EQ(more.GetPointCount(), 4);
    EXPECT_EQ(more.GetLastPoint(), GLPoint(3, 0));
    EXPECT_EQ(more.lineLength, 1.0) << "finished once, when the first two ends were in";
}

}  // namespace
