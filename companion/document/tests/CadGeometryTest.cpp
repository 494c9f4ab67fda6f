/*
 * Checks the geometry of elements against values worked out by hand or by sampling: nearest
 * points, lengths, end directions, arc boxes, conversion to Bezier curves and splitting. Measuring
 * works on free elements. Splitting a line or an arc adds a second element to the contour that
 * owns it, whereas a Bezier gains points within itself. The connection test depends on the global
 * unit flag and the line split on the UnitsPerPixel hook, so both are put back after use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "companion/document/CadContour.h"
#include "companion/document/CadObject.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

using zarn_test::Polygon;

using zarn_test::ExpectPoint;
using zarn_test::kPi;

namespace {

// The points come in the order start, centre, end. The sweep is given separately because
// coinciding ends cannot tell a full turn from none.
VCadObject Arc(GLPoint s, GLPoint c, GLPoint e, double sweep, bool ccw)
{
    VCadObject a;
    a.SetArc(s, c, e, sweep, ccw);
    return a;
}

TEST(ZarnCadGeometry, DistancesWithTheirNearestPoints)
{
    VCadObject line, circle, polyline, bezier;
    line.SetLine(GLPoint(0, 0), GLPoint(10, 0));
    circle.SetCircle(GLPoint(0, 0), 2);
    polyline.SetPolyline({GLPoint(0, 0), GLPoint(10, 0), GLPoint(10, 10)});
    bezier.SetBezier({GLPoint(0, 0), GLPoint(0, 1), GLPoint(1, 1), GLPoint(1, 0)});
    const VCadObject arc = Arc(GLPoint(1, 0), GLPoint(0, 0), GLPoint(0, 1), kPi / 2, true);
    const struct {
        const char* what;
        const VCadObject* e;
        GLPoint q;
        double distance;
        GLPoint nearest;
    } rows[] = {
        {"line, clamped at the end", &line, GLPoint(15, 3), 5, GLPoint(10, 0)},
        {"line, inside", &line, GLPoint(4, -2), 2, GLPoint(4, 0)},
        {"circle", &circle, GLPoint(0, 5), 3, GLPoint(0, 2)},
        {"polyline, first leg", &polyline, GLPoint(2, 1), 1, GLPoint(2, 0)},
        {"polyline, second leg", &polyline, GLPoint(12, 5), 2, GLPoint(10, 5)},
        {"arc, on its sweep", &arc, GLPoint(2, 2), 2 - std::sqrt(0.5) * 2 + std::sqrt(8) - 2,
         GLPoint(std::sqrt(0.5), std::sqrt(0.5))},
        {"bezier", &bezier, GLPoint(0.5, 2), 1.25, GLPoint(0.5, 0.75)},
    };
    for (const auto& r : rows) {
        GLPoint n(-99, -99);
        const double d = r.e->DistanceTo(r.q, &n, -1);
        EXPECT_NEAR(d, r.q.Distance2D(r.nearest), 1e-9) << r.what;
        // The point gets a wider tolerance than the distance: near the closest spot, a shift of
        // 1e-6 along the curve changes the distance by far less than 1e-9.
        ExpectPoint(n, r.nearest.x, r.nearest.y, r.what, 1e-6);
    }
    // Off the arc's sweep the caller's point stays.
    GLPoint n(-99, -99);
    arc.DistanceTo(GLPoint(-1, -1), &n, -1);
    EXPECT_EQ(n, GLPoint(-99, -99));
    VCadObject shortBezier;
    shortBezier.SetBezier({GLPoint(0, 0), GLPoint(1, 1)});
    // Two points make no complete cubic segment, so the search finds nothing and returns its large
    // start-like value, which loses against any nearer element.
    EXPECT_EQ(shortBezier.DistanceTo(GLPoint(), &n, -1), 999999.0);
    VCadObject none;
    // An element without geometry answers -1, which is smaller than any real distance. Code
    // looking for the nearest element has to sort it out before comparing.
    EXPECT_EQ(none.DistanceTo(GLPoint(), &n, -1), -1.0);
}

TEST(ZarnCadGeometry, LengthsAndPointsAlong)
{
    VCadObject circle;
    circle.SetCircle(GLPoint(0, 0), 2);
    EXPECT_DOUBLE_EQ(circle.GetLength(), 4 * kPi);
    // A quarter of the way is the top of the circle: it is walked counter-clockwise from its
    // rightmost point.
    ExpectPoint(circle.GetPointAt(0.25), 0, 2, "circle quarter");
    VCadObject arc = Arc(GLPoint(1, 0), GLPoint(0, 0), GLPoint(0, -1), kPi / 2, false);
    EXPECT_DOUBLE_EQ(arc.GetLength(), kPi / 2);
    ExpectPoint(arc.GetPointAt(0), 1, 0, "arc start");
    ExpectPoint(arc.GetPointAt(1), 0, -1, "arc end, clockwise");
    VCadObject line;
    line.SetLine(GLPoint(1, 1), GLPoint(4, 5));
    EXPECT_DOUBLE_EQ(line.GetLength(), 5.0);
    ExpectPoint(line.GetPointAt(0.2), 1.6, 1.8, "line");

    // A Bezier never drawn is measured from its own flattening; a drawn one
    // from the pass's, until it changes again.
    VCadObject bezier;
    bezier.SetBezier({GLPoint(0, 0), GLPoint(1, 0), GLPoint(2, 0), GLPoint(3, 0)});
    EXPECT_NEAR(bezier.GetLength(), 3.0, 1e-9);
    bezier.arc.changedIndex = -1;
    // Stands in for a drawing pass. The length of 7 disagrees with the real 3 on purpose, so the
    // result shows which flattening was measured.
    bezier.flatSegments = {{GLPoint(0, 0), GLPoint(0, 7)}};
    EXPECT_DOUBLE_EQ(bezier.GetLength(), 7.0) << "the pass's flattening";
    // Setting new points makes the cached segments stale, so the length comes from the element's
    // own flattening again, without overwriting the cache.
    bezier.SetBezier({GLPoint(0, 0), GLPoint(1, 0), GLPoint(2, 0), GLPoint(4, 0)});
    EXPECT_NEAR(bezier.GetLength(), 4.0, 1e-9) << "stale after the edit";
    EXPECT_EQ(bezier.flatSegments.size(), 1u) << "the pass's cache is left alone";
    ExpectPoint(bezier.GetPointAt(1.0), 4, 0, "Bezier end");
}

TEST(ZarnCadGeometry, DirectionsAndConnection)
{
    VCadObject bezier;
    bezier.SetBezier({GLPoint(0, 0), GLPoint(1, 1), GLPoint(2, 1), GLPoint(3, 3)});
    // The last point minus the one before it, (3, 3) - (2, 1), without scaling to unit length.
    EXPECT_EQ(bezier.GetEndDirection(), GLPoint(1, 2, 0, 0));
    VCadObject line;
    line.SetLine(GLPoint(0, 0), GLPoint(2, 0));
    EXPECT_EQ(line.GetEndDirection(), GLPoint(2, 0, 0, 0));
    EXPECT_DOUBLE_EQ(line.TurnAngleTo(GLPoint(0, 1)), kPi / 2);
    // The turn is signed, left positive and right negative, and the length of the given direction
    // does not matter.
    EXPECT_DOUBLE_EQ(line.TurnAngleTo(GLPoint(0, -3)), -kPi / 2);
    EXPECT_EQ(VCadObject().TurnAngleTo(GLPoint(1, 0)), 0.0);

    VCadContour* c = Polygon({{0, 0}, {2, 0}});
    VCadObject* first = c->GetObject(0);
    auto* next = new VCadObject;
    // Leaves a gap of 0.005. That is within the metric limit of 0.01 but beyond the inch limit of
    // 0.0004, so the same coordinates change their answer with the unit flag.
    next->SetLine(GLPoint(2.005, 0), GLPoint(3, 0));
    c->AppendObject(next);
    EXPECT_TRUE(first->IsConnectedTo(next)) << "within 0.01 mm";
    g_bPlumoMetric = false;
    EXPECT_FALSE(first->IsConnectedTo(next)) << "0.01 mm is 0.0004 in";
    g_bPlumoMetric = true;
    VCadObject stranger;
    // Starts exactly where the first line ends, so only the missing common owner can make the
    // answer false.
    stranger.SetLine(GLPoint(2, 0), GLPoint(3, 0));
    EXPECT_FALSE(first->IsConnectedTo(&stranger)) << "another owner";
    delete c;
}

TEST(ZarnCadGeometry, ArcBoxIsTheSampledArcsBox)
{
    const struct {
        double a0, sweep;
        bool ccw;
    } arcs[] = {{0.3, 1.0, true},
                {0.3, 5.5, true},
                {2.0, 2.5, false},
                {-0.5, 4.0, false},
                {kPi / 2, kPi, true}};
    for (const auto& a : arcs) {
        const GLPoint c(1, -2);
        const double r = 3;
        const double a1 = a.ccw ? a.a0 + a.sweep : a.a0 - a.sweep;
        const GLPoint s(c.x + r * std::cos(a.a0), c.y + r * std::sin(a.a0));
        const GLPoint e(c.x + r * std::cos(a1), c.y + r * std::sin(a1));
        GLBounds box;
        // The centre is not passed in and has to follow from ends, radii and the two flags. For
        // ends less than a diameter apart two circles fit, and the flags decide which one and
        // which part of it. At exactly half a turn there is one circle, and the direction alone
        // picks the side.
        VCadObject::ArcBoundingBox(s, e, r, r, 0.0, a.sweep > kPi, a.ccw, &box);
        GLBounds sampled;
        // Neighbouring samples are at most 5.5e-5 rad apart, so the sampled extremes miss the true
        // ones by about 1e-9, well inside the tolerance of 1e-6.
        for (int i = 0; i <= 100000; ++i) {
            const double t = a.a0 + (a.ccw ? 1 : -1) * a.sweep * i / 100000;
            zarn::Grow(sampled, GLPoint(c.x + r * std::cos(t), c.y + r * std::sin(t)));
        }
        ExpectPoint(box.min, sampled.min.x, sampled.min.y, "min", 1e-6);
        ExpectPoint(box.max, sampled.max.x, sampled.max.y, "max", 1e-6);
    }
}

TEST(ZarnCadGeometry, ToBezierKeepsThePath)
{
    VCadObject circle;
    circle.SetCircle(GLPoint(1, 1), 2);
    ASSERT_TRUE(circle.ToBezier());
    EXPECT_EQ(circle.kind, VCadObject::bezier);
    // Four quarter pieces share their joints: 4 * 3 + 1 = 13 points. Index 3 is the end of the
    // first quarter, the top of the circle at (1, 3).
    ASSERT_EQ(circle.GetPointCount(), 13);
    EXPECT_EQ(circle.GetFirstPoint(), circle.GetLastPoint());
    EXPECT_EQ(circle.GetPoint(3), GLPoint(1, 3, 0, 0));

    VCadObject half = Arc(GLPoint(1, 0), GLPoint(0, 0), GLPoint(-1, 0), kPi, true);
    half.ToBezier();
    EXPECT_EQ(half.GetPointCount(), 7) << "two quarter pieces";
    ExpectPoint(half.GetPoint(3), 0, 1, "over the top");

    // A full-turn arc has no span between its end angles: its sweep gives it.
    VCadObject full = Arc(GLPoint(1, 0), GLPoint(0, 0), GLPoint(1, 0), 2 * kPi, true);
    full.ToBezier();
    ASSERT_EQ(full.GetPointCount(), 13);
    // Index 6 ends the second of four quarters, so it must lie opposite the start.
    ExpectPoint(full.GetPoint(6), -1, 0, "halfway round");
}

TEST(ZarnCadGeometry, SplitsInPlaceAndTheirLimits)
{
    // Makes the 5 pixels kept free at the ends 0.005 units long. The split at 9.996 is 0.004 from
    // the end and is refused, while the one at 4 goes through.
    GetPlumoServices().UnitsPerPixel = [] { return 0.001; };
    VCadContour* c = Polygon({{0, 0}, {10, 0}});
    c->GetObject(0)->SplitLineAt(GLPoint(4, 0));
    ASSERT_EQ(c->GetCount(), 2);
    EXPECT_EQ(c->GetObject(0)->GetLastPoint(), GLPoint(4, 0));
    EXPECT_EQ(c->GetObject(1)->GetFirstPoint(), GLPoint(4, 0));
    EXPECT_EQ(c->GetObject(1)->owner, c);
    c->GetObject(1)->SplitLineAt(GLPoint(9.996, 0));
    EXPECT_EQ(c->GetCount(), 2) << "within 5 pixels of an end";

    auto* arc = new VCadObject;
    arc->SetArc(GLPoint(1, 0), GLPoint(0, 0), GLPoint(-1, 0), kPi, true);
    auto* arcs = new VCadContour;
    arcs->AddObject(arc, false, false);
    // The point lies on the arc at 3 % of its half turn, too close to the start for a split.
    arc->SplitArcAt(GLPoint(std::cos(0.03 * kPi), std::sin(0.03 * kPi)));
    EXPECT_EQ(arcs->GetCount(), 1) << "3 % of the sweep";
    arc->SplitArcAt(GLPoint(0, 1));
    ASSERT_EQ(arcs->GetCount(), 2);
    // The original object stays as the first half with its sweep cut down, so the pointer remains
    // usable. The second half is a new element behind it.
    EXPECT_NEAR(arc->arc.sweep, kPi / 2, 1e-9);
    EXPECT_NEAR(arcs->GetObject(1)->arc.sweep, kPi / 2, 1e-9);
    ExpectPoint(arcs->GetObject(1)->GetFirstPoint(), 0, 1, "second half starts at the split");

    VCadObject bezier;
    bezier.SetBezier({GLPoint(0, 0), GLPoint(0, 3), GLPoint(3, 3), GLPoint(3, 0)});
    // The click is off the curve and is taken to the nearest point on it, halfway along at (1.5,
    // 2.25). One segment of 4 points becomes two with 7, and the new node sits at index 3.
    bezier.SplitBezierAt(GLPoint(1.5, 3));
    ASSERT_EQ(bezier.GetPointCount(), 7);
    ExpectPoint(bezier.GetPoint(3), 1.5, 2.25, "the split point is a node", 1e-6);
    // At the ends, and on a curve of fewer than four points, nothing happens.
    bezier.SplitBezierAt(GLPoint(3, -1));
    bezier.SplitBezierAt(GLPoint(-1, -1));
    EXPECT_EQ(bezier.GetPointCount(), 7);
    VCadObject stub;
    stub.SetBezier({GLPoint(0, 0), GLPoint(1, 1)});
    stub.SplitBezierAt(GLPoint(0.5, 0.5));
    EXPECT_EQ(stub.GetPointCount(), 2);
    delete c;
    delete arcs;
    GetPlumoServices().UnitsPerPixel = nullptr;
}

}  // namespace
