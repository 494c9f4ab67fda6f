/*
 * Exercises CClipBridge on real document contours: offsets, pocket rings, and union, difference
 * and intersection. Offset takes the contours directly, while Boolean works on the paths that
 * ContoursToPaths loaded before it. Results are found by counting the document's contours before
 * the call and taking those added since, except for pocket rings, which stay in the bridge.
 * Expected sizes and areas come from plain geometry, with tolerances for rounding and for curves
 * made of short lines.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "companion/document/tests/PolygonOpsTest.h"

namespace {

using zarn_test::g_arcsinOffsets;

class ZarnPolygonOps : public zarn_test::PolygonDocument {
protected:
    // The contours made by one operation on `given`.
    std::vector<VCadContour*> Offset(std::vector<VCadContour*> given, double distance, int outward,
                                     int corners, int ends)
    {
        // Success is required here, so a refused offset has to be tested by calling the bridge
        // directly.
        const int before = d.GetContourCount();
        EXPECT_TRUE(m_bridge.Offset(given, distance, outward, corners, ends));
        return Since(before);
    }
    // Unlike the offset helper, this one hands the result back in ok, because having nothing in
    // common is an expected failure for an intersection.
    std::vector<VCadContour*> Boolean(std::vector<VCadContour*> given, int op, bool& ok)
    {
        const int before = d.GetContourCount();
        m_bridge.ContoursToPaths(given);
        ok = m_bridge.Boolean(op);
        return Since(before);
    }
    static int Count(const VCadContour* c, int kind)
    {
        int n = 0;
        for (int i = 0; i < c->GetCount(); ++i) n += c->GetObject(i)->kind == kind;
        return n;
    }

    // One bridge serves all rows of a test's loop, so anything left over from an earlier row would
    // show up in the next row's count or area.
    CClipBridge m_bridge;
};

TEST_F(ZarnPolygonOps, SquareOffsetOutwardRoundAndInwardSquare)
{
    struct Case {
        bool arcs;
        int outward, corners;
        double width;
    } cases[] = {{true, 1, 0, 12}, {false, 1, 0, 12}, {false, 0, 2, 8}, {true, 0, 2, 8}};
    for (const Case& k : cases) {
        // This is a global, so tests whose result depends on it set it themselves instead of
        // relying on the test that ran before.
        g_arcsinOffsets = k.arcs;
        VCadContour* square = Square(0, 0, 10);
        const int undo = Snapshots();
        std::vector<VCadContour*> made = Offset({square}, 1, k.outward, k.corners, 0);
        ASSERT_EQ(made.size(), 1u) << k.arcs << k.outward;
        VCadContour* c = made[0];
        EXPECT_TRUE(c->IsClosed());
        EXPECT_EQ(c->selection, 1);
        EXPECT_NEAR(c->box.Width(), k.width, 1e-3);
        EXPECT_NEAR(c->box.Height(), k.width, 1e-3);
        EXPECT_EQ(Snapshots(), undo + 1) << "one undo step";
        EXPECT_EQ(square->GetCount(), 4) << "the source stays";
        if (k.outward) {
            // Rounded corners: a curve or a run of short lines on each.
            EXPECT_NEAR(Area(c), 100 + 4 * 10 + zarn_test::kPi, 0.05);
            if (k.arcs)
                EXPECT_EQ(Count(c, VCadObject::arcKind), 4);
            else
                EXPECT_GT(c->GetCount(), 4 + 4 * 3);
        } else {
            EXPECT_EQ(c->GetCount(), 4);
            EXPECT_TRUE(OnlyLines(c));
            EXPECT_NEAR(c->box.min.x, 1, 1e-3);
        }
        d.DeleteAll();
    }
}

TEST_F(ZarnPolygonOps, FrameOffsetGrowsTheOutlineAndShrinksTheHole)
{
    g_arcsinOffsets = false;
    VCadContour* outer = Square(0, 0, 10);
    VCadContour* hole = Square(3, 3, 4);
    // Both squares are drawn the same way round, so the inner one need not be reversed to count as
    // a hole. It goes from 4 to 4 - 2 * 1 = 2 while the outline goes from 10 to 12.
    std::vector<VCadContour*> made = Offset({outer, hole}, 1, 1, 1, 0);
    ASSERT_EQ(made.size(), 2u);
    std::vector<double> widths;
    for (VCadContour* c : made) widths.push_back(c->box.Width());
    // Sorted because the order of the resulting contours is not part of the test.
    std::sort(widths.begin(), widths.end());
    EXPECT_NEAR(widths[0], 2, 1e-3);
    EXPECT_NEAR(widths[1], 12, 1e-3);
}

TEST_F(ZarnPolygonOps, OpenLineOffsetInwardIsTakenOutward)
{
    g_arcsinOffsets = false;
    VCadContour* line = File(zarn_test::Line(0, 0, 10, 0));
    // Inward is asked for, yet a strip of 10 x 2 comes out. The width stays 10, so this end style
    // adds nothing beyond the ends of the line.
    std::vector<VCadContour*> made = Offset({line}, 1, 0, 0, 1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->IsClosed());
    EXPECT_NEAR(made[0]->box.Width(), 10, 1e-3);
    EXPECT_NEAR(made[0]->box.Height(), 2, 1e-3);
    EXPECT_NEAR(std::fabs(Area(made[0])), 20, 1e-3);
}

TEST_F(ZarnPolygonOps, ArcToleranceFollowsTheDistanceOutwardAndTheLibraryInward)
{
    // Outward the tolerance is 1/100 of the distance: coarse corners. Inward
    // it is negative and the library's fine default rounds the hole.
    g_arcsinOffsets = false;
    VCadContour* square = Square(0, 0, 10);
    std::vector<VCadContour*> out = Offset({square}, 1, 1, 0, 0);
    ASSERT_EQ(out.size(), 1u);
    double outCorner = 0;
    for (int i = 0; i < out[0]->GetCount(); ++i) {
        const VCadObject* e = out[0]->GetObject(i);
        const double len = e->GetFirstPoint().Distance2D(e->GetLastPoint());
        // Sides are 10 long, so anything under 5 belongs to a corner. With radius 1 and a
        // tolerance of 0.01 a chord is about 2 * sqrt(0.0199) = 0.28 long, between the limits
        // below.
        if (len < 5) outCorner = std::max(outCorner, len);
    }
    EXPECT_GT(outCorner, 0.1);
    EXPECT_LT(outCorner, 0.5);
    d.DeleteAll();

    VCadContour* outer = Square(0, 0, 20);
    VCadContour* hole = Square(8, 8, 4);
    std::vector<VCadContour*> in = Offset({outer, hole}, 1, 0, 0, 0);
    ASSERT_EQ(in.size(), 2u);
    // The outline shrinks from 20 to 18 and the hole grows from 4 to 6, so the narrower contour is
    // the hole. Its sides are still 4 long, which is why the filter below uses 3.
    VCadContour* grown = in[0]->box.Width() < in[1]->box.Width() ? in[0] : in[1];
    EXPECT_NEAR(grown->box.Width(), 6, 1e-3);
    double inCorner = 0;
    for (int i = 0; i < grown->GetCount(); ++i) {
        const VCadObject* e = grown->GetObject(i);
        const double len = e->GetFirstPoint().Distance2D(e->GetLastPoint());
        if (len < 3) inCorner = std::max(inCorner, len);
    }
    EXPECT_LT(inCorner, 0.02);
}

TEST_F(ZarnPolygonOps, PocketRingsAreTheLastPassOnlyAndClosed)
{
    VCadContour* outer = Square(0, 0, 20);
    VCadContour* hole = Square(8, 8, 4, true);
    const int before = d.GetContourCount();
    m_bridge.ContoursToPaths({outer, hole});
    EXPECT_TRUE(m_bridge.PocketOffset({outer, hole}, 1, 0, ClipperLib::jtMiter, 0));
    EXPECT_EQ(m_bridge.rings.size(), 2u);
    // The second pass is measured from the given contours and not from the first rings: 20 - 2 * 2
    // = 16 and 4 + 2 * 2 = 8. It replaces the earlier rings, so there are still two.
    EXPECT_TRUE(m_bridge.PocketOffset({outer, hole}, 2, 0, ClipperLib::jtMiter, 0));
    ASSERT_EQ(m_bridge.rings.size(), 2u);
    std::vector<double> widths;
    for (const std::vector<GLPoint>& ring : m_bridge.rings) {
        // Four corners plus the first point repeated at the end.
        ASSERT_GE(ring.size(), 5u);
        EXPECT_EQ(ring.front(), ring.back());
        GLBounds b;
        for (const GLPoint& p : ring) zarn::Grow(b, p);
        widths.push_back(b.Width());
    }
    std::sort(widths.begin(), widths.end());
    EXPECT_NEAR(widths[0], 8, 1e-3);
    EXPECT_NEAR(widths[1], 16, 1e-3);
    EXPECT_EQ(d.GetContourCount(), before) << "rings make no contours";
    EXPECT_TRUE(m_bridge.results.empty());
}

TEST_F(ZarnPolygonOps, UnionOfSquaresByDirectionAndOp)
{
    // Drawn opposite ways, the overlap winds to 0 and is left out.
    g_arcsinOffsets = false;
    struct Case {
        int op;
        double dx;
        bool clockwise;
        size_t contours;
        double area;
    } cases[] = {
        {1, 5, false, 1, 175}, {5, 5, false, 1, 175},  {-1, 5, false, 1, 175},
        {1, 5, true, 0, 150},  {1, 20, false, 2, 200},
    };
    for (const Case& k : cases) {
        VCadContour* a = Square(0, 0, 10);
        VCadContour* b = Square(k.dx, k.dx, 10, k.clockwise);
        bool ok = false;
        std::vector<VCadContour*> made = Boolean({a, b}, k.op, ok);
        EXPECT_TRUE(ok) << k.op;
        // A count of 0 in the table means not checked. It is used where the two remaining L shapes
        // touch at their corners, so only their total area is compared.
        if (k.contours) EXPECT_EQ(made.size(), k.contours) << k.op << " " << k.dx;
        EXPECT_NEAR(TotalArea(made), k.area, 1e-3) << k.op << " " << k.dx;
        for (VCadContour* c : made) EXPECT_TRUE(c->IsClosed());
        EXPECT_EQ(a->GetCount() + b->GetCount(), 8) << "sources stay";
        d.DeleteAll();
    }
}

TEST_F(ZarnPolygonOps, DifferenceTakesTheLargestBoxWhateverTheOrder)
{
    g_arcsinOffsets = false;
    for (bool smallFirst : {false, true}) {
        VCadContour* small = nullptr;
        VCadContour* large = nullptr;
        // The rectangle sticks out past the square's right side at x = 10, so only 8 to 10 by 4 to
        // 6 is cut away: 100 - 4 = 96. Creation order and argument order both change with
        // smallFirst.
        if (smallFirst) small = Rect(8, 4, 12, 6);
        large = Square(0, 0, 10);
        if (!smallFirst) small = Rect(8, 4, 12, 6);
        bool ok = false;
        std::vector<VCadContour*> made =
            Boolean(smallFirst ? std::vector<VCadContour*>{small, large}
                               : std::vector<VCadContour*>{large, small},
                    0, ok);
        EXPECT_TRUE(ok);
        ASSERT_EQ(made.size(), 1u) << smallFirst;
        EXPECT_NEAR(std::fabs(Area(made[0])), 96, 1e-3) << "a notch of 2 x 2";
        EXPECT_NEAR(made[0]->box.Width(), 10, 1e-3);
        d.DeleteAll();
    }
}

TEST_F(ZarnPolygonOps, IntersectionIsWhatAllHaveInCommon)
{
    g_arcsinOffsets = false;
    struct Box {
        double x0, y0, x1, y1;
    };
    struct Case {
        std::vector<Box> boxes;
        bool ok;
        double area;
    } cases[] = {
        {{{0, 0, 10, 10}, {5, 5, 15, 15}}, true, 25},
        {{{0, 0, 10, 10}, {5, 5, 15, 15}, {7, 0, 17, 10}}, true, 15},
        {{{0, 0, 10, 10}, {20, 20, 30, 30}}, false, 0},
        // A square with its hole is one region: nothing to intersect it with.
        {{{0, 0, 10, 10}, {2, 2, 4, 4}}, false, 0},
        // The hole stays a hole where the other square covers part of it.
        {{{0, 0, 10, 10}, {2, 2, 4, 4}, {3, 3, 13, 13}}, true, 49 - 1},
    };
    for (const Case& k : cases) {
        std::vector<VCadContour*> given;
        for (const Box& b : k.boxes) given.push_back(Rect(b.x0, b.y0, b.x1, b.y1));
        bool ok = false;
        std::vector<VCadContour*> made = Boolean(given, 2, ok);
        EXPECT_EQ(ok, k.ok) << k.boxes.size();
        EXPECT_NEAR(TotalArea(made), k.area, 1e-3) << k.boxes.size();
        d.DeleteAll();
    }
}

TEST_F(ZarnPolygonOps, RefusedInputChangesNothing)
{
    // Far past the library's coordinate range once scaled.
    VCadContour* a = Square(0, 0, 10);
    VCadContour* far = Square(1e14, 0, 10);
    const int before = d.GetContourCount();
    for (int op : {0, 1, 2}) {
        // The paths are loaded again for each op, so no op depends on what a refused one left in
        // the bridge.
        m_bridge.ContoursToPaths({a, far});
        EXPECT_FALSE(m_bridge.Boolean(op)) << op;
    }
    EXPECT_FALSE(m_bridge.Offset({a, far}, 1, 1, 0, 0));
    EXPECT_EQ(d.GetContourCount(), before);
    EXPECT_EQ(a->selection, 1);
}

TEST_F(ZarnPolygonOps, EmptySetGivesNothing)
{
    // No paths were loaded, and Boolean reports that as failure, whereas both offsets accept an
    // empty list and succeed without making anything.
    EXPECT_FALSE(m_bridge.Boolean(1));
    EXPECT_TRUE(m_bridge.Offset({}, 1, 1, 0, 0));
    EXPECT_TRUE(m_bridge.PocketOffset({}, 1, 1, 0, 0));
    EXPECT_TRUE(m_bridge.rings.empty());
    EXPECT_EQ(d.GetContourCount(), 0);
}

}  // namespace
