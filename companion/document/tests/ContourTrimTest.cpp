/*
 * Checks how trimming changes a contour's elements: cutting out a span, moving an end or removing
 * the element. A TrimRecord names the element, a mode and two points. ApplyTrim carries it out on
 * the contour and hands back the remaining pieces, while SplitContourAtTrimPoint starts from the
 * drawing and is tested for what the intersection database finds afterwards. Contours made with
 * Own belong to the fixture's drawing, and DeleteAll frees them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

namespace {

using zarn_test::ExpectPoint;
using zarn_test::kPi;

// The radius need not be 1: the arc rows pass 2.
GLPoint OnUnitCircle(double a, double r = 1.0)
{
    return GLPoint(r * std::cos(a), r * std::sin(a));
}

// Makes its document the current one and resets the drawing's search databases before a test adds
// contours, so that FiledAt has something to query.
class ZarnContourTrim : public testing::Test {
protected:
    void SetUp() override
    {
        g_pPlumoDoc = &m_doc;
        d.ClearSearchDatabases();
    }
    void TearDown() override
    {
        d.DeleteAll();
        g_pPlumoDoc = nullptr;
    }
    // Puts the element in a contour of its own and files it in the drawing, which takes both over.
    // Tests must not delete them.
    VCadContour* Own(VCadObject* e)
    {
        auto* c = new VCadContour;
        c->AppendObject(e);
        d.AddContour(c, false);
        return c;
    }
    // The elements whose filed boxes hold p.
    std::set<VCadObject*> FiledAt(const GLPoint& p)
    {
        const double lo[2] = {p.x - 1e-3, p.y - 1e-3}, hi[2] = {p.x + 1e-3, p.y + 1e-3};
        // A set, so an element that is hit more than once counts once.
        std::set<VCadObject*> out;
        for (const ElementHit& h : d.QueryBox(aabb::AABB(lo, hi))) out.insert(h.first);
        return out;
    }
    static std::vector<GLPoint> Points(const VCadObject* e)
    {
        std::vector<GLPoint> v;
        for (int i = 0; i < e->GetPointCount(); ++i) v.push_back(e->GetPoint(i));
        return v;
    }

    CPlumoDoc m_doc;
    // Another name for the document's drawing, so contours added through d are also the ones
    // reached through g_pPlumoDoc.
    CDrawing& d = m_doc.m_Drawing;
};

// The controls lie at x = 0, 1, 2 and so on, evenly spaced, so x grows linearly with the curve's
// parameter. With three segments the curve runs from 0 to 9, and x = 4.5 is the middle of segment
// 1.
VCadObject* StraightBezier(int segments)
{
    std::vector<GLPoint> controls;
    for (int i = 0; i <= 3 * segments; ++i) controls.emplace_back(i, 0);
    return zarn_test::NewBezier(controls);
}

std::vector<GLPoint> Xs(std::initializer_list<double> xs)
{
    std::vector<GLPoint> v;
    for (double x : xs) v.emplace_back(x, 0);
    return v;
}

// Each row: one element alone in its contour, one record, and the pieces
// that are left, in contour order (start, end; arcs also sweep and direction).
TEST_F(ZarnContourTrim, ModesByKind)
{
    struct Piece {
        GLPoint start, end;
        double sweep = 0;  // arcs only
        bool ccw = true;
    };
    // On a circle the span that goes runs counter-clockwise from P to Q. With P at 0 and Q at pi/2
    // a quarter is lost, and 3pi/2 remains as a clockwise arc. With the points swapped three
    // quarters are lost, and pi/2 remains counter-clockwise. In the modes that move an end, q is
    // the new end.
    enum Make { line, circle, arc, bezier };
    struct Row {
        const char* what;
        Make make;
        int mode;
        GLPoint p, q;
        std::vector<Piece> want;
    } rows[] = {
        {"line cut out", line, 0, {3, 0}, {5, 0}, {{{0, 0}, {3, 0}}, {{5, 0}, {10, 0}}}},
        {"line cut to its end leaves no second piece",
         line,
         0,
         {3, 0},
         {10, 0},
         {{{0, 0}, {3, 0}}}},
        {"line cut to within 0.0001 of its end", line, 0, {3, 0}, {9.99995, 0}, {{{0, 0}, {3, 0}}}},
        {"line start moved", line, 1, {0, 0}, {4, 0}, {{{4, 0}, {10, 0}}}},
        {"line end moved", line, 2, {9, 0}, {4, 0}, {{{0, 0}, {4, 0}}}},
        {"line removed", line, 3, {}, {}, {}},
        {"circle P at 0, Q at pi/2: clockwise arc",
         circle,
         0,
         {1, 0},
         {0, 1},
         {{{1, 0}, {0, 1}, 3 * kPi / 2, false}}},
        {"circle P at pi/2, Q at 0: counter-clockwise arc",
         circle,
         0,
         {0, 1},
         {1, 0},
         {{{1, 0}, {0, 1}, kPi / 2, true}}},
        {"circle mode 1 opens it the same way",
         circle,
         1,
         {1, 0},
         {0, 1},
         {{{1, 0}, {0, 1}, 3 * kPi / 2, false}}},
        {"circle mode 2 likewise", circle, 2, {0, 1}, {1, 0}, {{{1, 0}, {0, 1}, kPi / 2, true}}},
        {"arc cut out: two arcs of the same circle",
         arc,
         0,
         OnUnitCircle(kPi / 4, 2),
         OnUnitCircle(3 * kPi / 4, 2),
         {{{2, 0}, OnUnitCircle(kPi / 4, 2), kPi / 4, true},
          {OnUnitCircle(3 * kPi / 4, 2), {-2, 0}, kPi / 4, true}}},
        {"arc start moved, sweep recomputed",
         arc,
         1,
         {2, 0},
         {0, 2},
         {{{0, 2}, {-2, 0}, kPi / 2, true}}},
        {"arc end moved, sweep recomputed",
         arc,
         2,
         {-2, 0},
         {0, 2},
         {{{2, 0}, {0, 2}, kPi / 2, true}}},
        {"arc removed", arc, 3, {}, {}, {}},
        {"Bezier cut out", bezier, 0, {1.5, 0}, {7.5, 0}, {{{0, 0}, {1.5, 0}}, {{7.5, 0}, {9, 0}}}},
        {"Bezier start moved", bezier, 1, {0, 0}, {4.5, 0}, {{{4.5, 0}, {9, 0}}}},
        {"Bezier end moved", bezier, 2, {9, 0}, {4.5, 0}, {{{0, 0}, {4.5, 0}}}},
        {"Bezier removed", bezier, 3, {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto* e = new VCadObject;
        switch (r.make) {
            case line:
                e->SetLine({0, 0}, {10, 0});
                break;
            case circle:
                e->SetCircle({0, 0}, 1);
                break;
            case arc:  // the upper half of radius 2
                e->SetArc({2, 0}, {0, 0}, {-2, 0}, kPi, true);
                break;
            case bezier:
                // StraightBezier allocates its own element, so the one made above the switch is
                // not needed here.
                delete e;
                e = StraightBezier(3);
                break;
        }
        VCadContour* c = Own(e);
        TrimRecord rec;
        rec.object = e;
        rec.mode = r.mode;
        rec.points[0] = r.p;
        rec.points[1] = r.q;
        // Both start out non-null, so a null afterwards shows that ApplyTrim wrote it: first is
        // null once the element is removed, second when there is no second piece.
        VCadObject* first = e;
        VCadObject* second = e;
        c->ApplyTrim(rec, first, second);
        ASSERT_EQ(c->GetCount(), static_cast<int>(r.want.size()));
        EXPECT_EQ(first, r.mode == 3 ? nullptr : e);
        EXPECT_EQ(second, r.want.size() == 2 ? c->GetObject(1) : nullptr);
        for (size_t i = 0; i < r.want.size(); ++i) {
            const VCadObject* got = c->GetObject(static_cast<int>(i));
            const Piece& w = r.want[i];
            // A piece that a cut creates must belong to the same contour as the element it came
            // from.
            EXPECT_EQ(got->owner, c);
            ExpectPoint(got->GetFirstPoint(), w.start.x, w.start.y, "start", 1e-9);
            ExpectPoint(got->GetLastPoint(), w.end.x, w.end.y, "end", 1e-9);
            if (r.make == circle || r.make == arc) {
                EXPECT_EQ(got->kind, VCadObject::arcKind);
                EXPECT_NEAR(got->arc.sweep, w.sweep, 1e-9);
                EXPECT_EQ(got->arc.ccw, w.ccw);
                ExpectPoint(got->GetPoint(1), 0, 0, "centre");
            }
        }
        EXPECT_EQ(c->splitPiece, second);
        // Frees this row's contour, so the next row starts with an empty drawing.
        d.DeleteAll();
    }
}

TEST_F(ZarnContourTrim, BezierCutAtOneAndAHalfKeepsTheFirstSegmentWhole)
{
    VCadObject* e = StraightBezier(3);
    VCadContour* c = Own(e);
    // Bend segment 0 so that "unchanged" says something.
    e->SetPoint(1, GLPoint(1, 2));
    e->SetPoint(2, GLPoint(2, -2));
    // The spline is kept apart from the element's points, so it has to be brought up to date after
    // SetPoint and before the cut.
    e->SyncSpline();
    const std::vector<GLPoint> before = Points(e);
    TrimRecord rec;
    rec.object = e;
    rec.mode = TrimRecord::moveEnd;
    // Moving the end needs the second point alone; the first keeps its default.
    rec.points[1] = GLPoint(4.5, 0);
    VCadObject *first, *second;
    c->ApplyTrim(rec, first, second);
    const std::vector<GLPoint> got = Points(e);
    ASSERT_EQ(got.size(), 7u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], before[i]) << i;
    // Halving segment 1, with controls at 3, 4, 5 and 6, gives 3, 3.5, 4 and 4.5. Point 3 is the
    // shared joint, which leaves 3.5, 4 and 4.5 for points 4 to 6.
    for (int i = 4; i < 7; ++i) ExpectPoint(got[i], 3 + 0.5 * (i - 3), 0, "first half of 1");
    EXPECT_EQ(e->spline.GetSegmentCount(), 2);
}

// A crossing at the curve's end (or rounded just past it) is position k.
TEST_F(ZarnContourTrim, BezierCutAtItsEndStaysOnTheLastSegment)
{
    for (const GLPoint& atEnd : {GLPoint(9, 0), GLPoint(9.5, 0.1)}) {
        VCadObject* e = StraightBezier(3);
        Own(e);
        const std::vector<GLPoint> before = Points(e);
        e->TrimBezierEnd(atEnd);
        EXPECT_EQ(Points(e), before) << "t = 1 on the last segment keeps all";
        // Trimming the start at the very end leaves one segment, with its four points collapsed
        // onto (9, 0), rather than an element without points.
        e->TrimBezierStart(atEnd);
        ASSERT_EQ(e->GetPointCount(), 4);
        for (const GLPoint& p : Points(e)) ExpectPoint(p, 9, 0, "all at the end");
        d.DeleteAll();
    }
    // Three points are fewer than the four a cubic segment needs, so both trims leave the element
    // as it is.
    VCadObject* shortCurve = zarn_test::NewBezier({{0, 0}, {1, 1}, {2, 0}});
    Own(shortCurve);
    const std::vector<GLPoint> before = Points(shortCurve);
    shortCurve->TrimBezierEnd(GLPoint(1, 0));
    shortCurve->TrimBezierStart(GLPoint(1, 0));
    EXPECT_EQ(Points(shortCurve), before);
}

TEST_F(ZarnContourTrim, PiecesAreFiledAgainInTheIntersectionDatabase)
{
    VCadObject* e = zarn_test::NewLine({0, 0}, {10, 0});
    VCadContour* c = Own(e);
    EXPECT_EQ(FiledAt({4, 0}), std::set<VCadObject*>{e});
    // The mode stays at its default, which cuts out the span between the two points.
    TrimRecord rec;
    rec.object = e;
    rec.points[0] = GLPoint(3, 0);
    rec.points[1] = GLPoint(5, 0);
    d.SplitContourAtTrimPoint(rec);
    ASSERT_EQ(c->GetCount(), 2);
    VCadObject* piece = c->GetObject(1);
    EXPECT_TRUE(FiledAt({4, 0}).empty()) << "the gap";
    EXPECT_EQ(FiledAt({1, 0}), std::set<VCadObject*>{e});
    EXPECT_EQ(FiledAt({8, 0}), std::set<VCadObject*>{piece});

    // The record is used again with the old points still in it; removal takes the whole piece
    // regardless of them.
    rec.object = piece;
    rec.mode = TrimRecord::remove;
    d.SplitContourAtTrimPoint(rec);
    EXPECT_EQ(c->GetCount(), 1);
    EXPECT_TRUE(FiledAt({8, 0}).empty());

    auto* circle = new VCadObject;
    circle->SetCircle({20, 0}, 1);
    Own(circle);
    rec.object = circle;
    rec.mode = TrimRecord::cutBetween;
    rec.points[0] = GLPoint(21, 0);  // the upper half goes
    rec.points[1] = GLPoint(19, 0);
    d.SplitContourAtTrimPoint(rec);
    // The query covers y from 0.998 to 1, which the full circle's box would reach. The lower half
    // ends at y = 0, so a hit here would mean the old box was still filed.
    EXPECT_TRUE(FiledAt({20, 0.999}).empty()) << "the box shrank to the lower half";
    EXPECT_EQ(FiledAt({20, -0.999}), std::set<VCadObject*>{circle});
}

}  // namespace
