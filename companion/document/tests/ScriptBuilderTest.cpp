/*
 * Drives a script builder against a live document and checks which contours, arcs and groups end
 * up in its drawing. The usual path is to open a contour, move the pen, add lines, arcs or
 * circles, and call Finish, which hands the contour to the drawing. Opening another contour
 * finishes the previous one as well. The builder reaches the drawing through the global
 * g_pPlumoDoc, which the fixture points at its own document.
 */
#include "companion/document/ScriptBuilder.h"

#include <gtest/gtest.h>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

namespace {

using zarn_test::ExpectPoint;
using zarn_test::kPi;

// The reference d binds to a member of m_doc, so m_doc has to be declared first. The builder is
// constructed before SetUp runs, so the global does not yet point at this document at that moment.
class ZarnScriptBuilder : public testing::Test {
protected:
    void SetUp() override { g_pPlumoDoc = &m_doc; }
    // Cleared before m_doc is destroyed, so the global does not dangle between tests.
    void TearDown() override { g_pPlumoDoc = nullptr; }
    CPlumoDoc m_doc;
    CDrawing& d = m_doc.m_Drawing;
    CScriptBuilder b;
};

TEST_F(ZarnScriptBuilder, ArcSweepsFollowTheDirectionFlag)
{
    // Sweeps are positive in both directions. From (1, 0) to (0, 1) is a quarter turn
    // counterclockwise, pi/2, and the remaining 3 pi/2 clockwise. With equal angles the flag
    // decides between nothing and a full turn.
    const struct {
        GLPoint end;
        bool ccw;
        double sweep;
    } cases[] = {
        {{0, 1}, true, kPi / 2},      {{0, 1}, false, 3 * kPi / 2},
        {{2, 0}, true, 0.0},          {{2, 0}, false, 2 * kPi},  // same angle as the start
        {{0, -1}, true, 3 * kPi / 2}, {{-1, 0}, false, kPi},
    };
    for (const auto& k : cases) {
        b.NewContour();
        b.MoveTo(GLPoint(1, 0));
        ASSERT_TRUE(b.ArcTo(k.end, GLPoint(0, 0), k.ccw));
        const VCadObject* e = b.CurrentContour()->GetObject(0);
        EXPECT_EQ(e->kind, VCadObject::arcKind);
        EXPECT_NEAR(e->arc.sweep, k.sweep, 1e-12) << k.end.x << "," << k.end.y << " " << k.ccw;
        EXPECT_EQ(e->arc.ccw, k.ccw);
        // The end (2, 0) lies 2 from the centre and the start lies 1 from it, so a radius of 1
        // shows which point sets it. The pen still goes to the end as given.
        EXPECT_NEAR(e->arc.radius, 1.0, 1e-12) << "from the start, not the end";
        ExpectPoint(b.CurrentPoint(), k.end.x, k.end.y, "pen at the end");
        b.Finish();
    }
    // One contour for each of the six cases, the arc with zero sweep included.
    EXPECT_EQ(d.GetContourCount(), 6);
}

TEST_F(ZarnScriptBuilder, CircleLeavesThePenOnItsRightAndALineGoesOnFromThere)
{
    b.NewContour();
    ASSERT_TRUE(b.AddCircle(GLPoint(5, 5), 2));
    // Centre x 5 plus radius 2 gives 7.
    ExpectPoint(b.CurrentPoint(), 7, 5, "after the circle");
    const VCadObject* circle = b.CurrentContour()->GetObject(0);
    EXPECT_EQ(circle->kind, VCadObject::circle);
    EXPECT_NEAR(circle->arc.sweep, 2 * kPi, 1e-12);
    // The circle closes its contour, so the next line goes into a new one.
    b.NewContour();
    // There is no MoveTo here: the pen position outlives the change of contour, so the line starts
    // at (7, 5).
    b.LineTo(GLPoint(9, 5));
    b.Finish();
    ASSERT_EQ(d.GetContourCount(), 2);
    const VCadObject* line = d.GetContour(1)->GetObject(0);
    EXPECT_EQ(line->kind, VCadObject::line);
    ExpectPoint(line->points[0].point, 7, 5, "line start");
    ExpectPoint(line->points[1].point, 9, 5, "line end");
}

TEST_F(ZarnScriptBuilder, DrawingWithoutAContourIsRefusedAndMovingNeedsNone)
{
    EXPECT_TRUE(b.MoveTo(GLPoint(3, 4)));
    EXPECT_FALSE(b.LineTo(GLPoint(1, 1)));
    EXPECT_FALSE(b.ArcTo(GLPoint(1, 1), GLPoint(0, 0), true));
    EXPECT_FALSE(b.AddCircle(GLPoint(0, 0), 1));
    ExpectPoint(b.CurrentPoint(), 3, 4, "the pen stays");
    b.SetDrawing(&d);  // nothing to set
    EXPECT_EQ(b.CurrentContour(), nullptr);
    EXPECT_EQ(d.GetContourCount(), 0);
}

TEST_F(ZarnScriptBuilder, EmptyContourLeavesNoTrace)
{
    b.NewGroup();
    VCadGroup* g = b.TargetGroup();
    b.NewContour();
    b.SetDrawing(&d);
    EXPECT_EQ(b.CurrentContour()->drawing, &d);
    b.Finish();
    // An empty contour is dropped on Finish, from the drawing and from the open group alike, while
    // the group itself stays.
    EXPECT_EQ(d.GetContourCount(), 0);
    EXPECT_TRUE(g->contours.empty());
    ASSERT_EQ(d.m_Groups.size(), 1u) << "the group is the drawing's from the start";
    EXPECT_EQ(d.m_Groups[0], g);
}

TEST_F(ZarnScriptBuilder, MoveInsideAContourKeepsOneContour)
{
    b.NewContour();
    b.MoveTo(GLPoint(0, 0));
    b.LineTo(GLPoint(1, 0));
    b.MoveTo(GLPoint(5, 5));
    b.LineTo(GLPoint(6, 5));
    b.EndContour();
    ASSERT_EQ(d.GetContourCount(), 1);
    // Two lines: the move between them adds no object, although it leaves a gap from (1, 0) to (5,
    // 5).
    EXPECT_EQ(d.GetContour(0)->GetCount(), 2);
    EXPECT_TRUE(d.GetContour(0)->filed) << "filed in the nesting tree";
}

TEST_F(ZarnScriptBuilder, GroupMembershipDependsOnWhenTheGroupIsClosed)
{
    // Finished while the group is open: on both sides.
    b.NewGroup();
    VCadGroup* g = b.TargetGroup();
    b.NewContour();
    b.MoveTo(GLPoint(0, 0));
    b.LineTo(GLPoint(1, 0));
    // A new contour finishes the previous one first.
    b.NewContour();
    b.MoveTo(GLPoint(0, 2));
    b.LineTo(GLPoint(1, 2));
    b.Finish();
    b.EndGroup();
    ASSERT_EQ(d.GetContourCount(), 2);
    ASSERT_EQ(g->contours.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(g->contours[static_cast<size_t>(i)], d.GetContour(i));
        ASSERT_EQ(d.GetContour(i)->groups.size(), 1u);
        EXPECT_EQ(d.GetContour(i)->groups[0], g);
    }
    // Group closed before the contour is finished: the contour names the
    // group but the group does not list it.
    b.NewGroup();
    VCadGroup* h = b.TargetGroup();
    b.NewContour();
    b.MoveTo(GLPoint(0, 4));
    b.LineTo(GLPoint(1, 4));
    b.EndGroup();
    b.Finish();
    // The two directions can disagree: a walk over h->contours misses this contour, while the
    // contour's own groups still lead to h.
    EXPECT_TRUE(h->contours.empty());
    ASSERT_EQ(d.GetContour(2)->groups.size(), 1u);
    EXPECT_EQ(d.GetContour(2)->groups[0], h);
    // No group open: no membership.
    b.NewContour();
    b.MoveTo(GLPoint(0, 6));
    b.LineTo(GLPoint(1, 6));
    b.Finish();
    EXPECT_TRUE(d.GetContour(3)->groups.empty());
    EXPECT_EQ(d.m_Groups.size(), 2u);
}

}  // namespace
