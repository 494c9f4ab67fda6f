#include "companion/document/CadObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "companion/document/CadContour.h"

namespace {

TEST(ZarnCadObject, ArcsAndCirclesAreSolvedFromThreePoints)
{
    VCadObject circle;
    circle.Reset(VCadObject::circle3Point);
    for (const GLPoint& p : {GLPoint(0, 0), GLPoint(2, 0), GLPoint(1, 1)}) circle.AddPoint(p);
    circle.UpdateArcFromPoints();
    EXPECT_EQ(circle.kind, VCadObject::circle);
    EXPECT_EQ(circle.arc.centre, GLPoint(1, 0, 0, 0));
    EXPECT_DOUBLE_EQ(circle.arc.radius, 1.0);
    ASSERT_EQ(circle.GetPointCount(), 3);
    EXPECT_EQ(circle.GetPoint(0), GLPoint(2, 0, 0, 0));
    EXPECT_EQ(circle.GetPoint(1), GLPoint(1, 0, 0, 0));
    EXPECT_EQ(circle.GetPoint(2), GLPoint(2, 0, 0, 0));

    // Start, end, then a point between: clockwise over the top.
    VCadObject arc;
    arc.Reset(VCadObject::arcKind);
    for (const GLPoint& p : {GLPoint(-1, 0), GLPoint(1, 0), GLPoint(0, 1)}) arc.AddPoint(p);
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
    EXPECT_EQ(b.min, GLPoint(1, 1, 0, 0));
    EXPECT_EQ(b.max, GLPoint(3, 2, 0, 0));
    EXPECT_DOUBLE_EQ(line->lineAngle, std::atan2(1.0, -2.0));

    // A quarter arc counter-clockwise from (1, 0) to (0, 1) about the origin.
    auto* arc = new VCadObject;
    arc->Reset(VCadObject::arcKind);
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

}  // namespace
