// The escapement pallet builders on a wheel of known size: circle meetings,
// the Graham anchor's spans, arbor, outline and engagement angles, and the
// grasshopper frame's spans, arm length and points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "older/dialogs/PalletBuilders.h"
#include "older/engine/GearProfile.h"
#include "platform/core/LineCircle2D.h"

namespace {

constexpr double kPi = 3.1415926538;

// A 30-tooth escape wheel of outside radius 50.
struct Wheel {
    Wheel(double teeth = 30)
    {
        p.m_teeth = teeth;
        p.m_outsideRadius = 50.0;
        p.m_rootDiameter = 90.0;
        p.m_angularPitch = 6.2831853076 / teeth;
        p.m_ratchetFace = 0.1;
    }
    GearProfile p;
};

double Radius(const GLPoint& q)
{
    return std::hypot(q.x, q.y);
}

TEST(IntersectCircles, MeetingApartAndInside)
{
    struct Case {
        GLPoint c1;
        double r1;
        GLPoint c2;
        double r2;
        bool meets;
        GLPoint at;
    };
    const Case cases[] = {
        {{0, 0}, 5, {8, 0}, 5, true, {4, -3}},  // right of the way from 1 to 2
        {{0, 0}, 5, {0, 8}, 5, true, {3, 4}},  {{0, 0}, 2, {4, 0}, 2, true, {2, 0}},  // touching
        {{0, 0}, 1, {5, 0}, 1, false, {}},                                            // apart
        {{0, 0}, 5, {1, 0}, 1, false, {}},  // one inside the other
        {{2, 2}, 3, {2, 2}, 3, false, {}},  // the same circle
    };
    for (const Case& c : cases) {
        GLPoint point(-7, -7);
        EXPECT_EQ(IntersectCircles(c.c1, c.r1, c.c2, c.r2, point), c.meets) << c.c2.x << c.c2.y;
        const GLPoint want = c.meets ? c.at : GLPoint(-7, -7);
        EXPECT_NEAR(point.x, want.x, 1e-12);
        EXPECT_NEAR(point.y, want.y, 1e-12);
    }
}

TEST(IntersectExplicitLines2D, CrossingAndParallel)
{
    int flag = -1;
    GLPoint p;
    platform::IntersectExplicitLines2D(GLPoint(0, 0), GLPoint(2, 2), GLPoint(0, 2), GLPoint(2, 0),
                                       &flag, &p);
    EXPECT_EQ(flag, 1);
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.y, 1.0, 1e-12);
    platform::IntersectExplicitLines2D(GLPoint(0, 0), GLPoint(1, 1), GLPoint(0, 1), GLPoint(1, 2),
                                       &flag, &p);
    EXPECT_EQ(flag, 0);
}

TEST(GrahamPallet, HalfSpanArborAndTheSpanLimit)
{
    struct Case {
        double span, used;
    };
    for (const Case c : {Case{7.5, 7.5}, Case{10.5, 10.5}, Case{15, 14}, Case{14.5, 14.5}}) {
        Wheel w;
        GrahamPalletRecord rec;
        BuildGrahamPallet(w.p, c.span, 5.0, 1.5, 1.0, rec);
        const double phi = c.used / 30 * kPi;
        EXPECT_NEAR(w.p.m_escapeGeometry[tessarina::kSpanUsedSlot], c.used, 1e-12) << c.span;
        EXPECT_NEAR(rec.pivotDistance, 50.0 / std::cos(phi), 1e-9) << c.span;
        EXPECT_NEAR(rec.P.y, rec.pivotDistance, 1e-12);
        EXPECT_EQ(rec.P.x, 0.0);
    }
    Wheel w;
    GrahamPalletRecord rec;
    BuildGrahamPallet(w.p, 7.5, 5.0, 1.5, 1.0, rec);
    EXPECT_NEAR(7.5 / 30 * kPi, 0.785, 1e-3);
    EXPECT_NEAR(rec.pivotDistance / 50.0, 1.414, 1e-3);
    EXPECT_NEAR(rec.bossRadius, 5.0, 1e-12);  // shaft radius x (1 + boss ratio)
    EXPECT_EQ(rec.fixedAngle, 45.0);
}

TEST(GrahamPallet, OutlineClosedAboutTheArborWithTheFacesOnTheWheel)
{
    Wheel w;
    GrahamPalletRecord rec;
    BuildGrahamPallet(w.p, 7.5, 5.0, 1.5, 1.0, rec);
    const CArray<GLPoint>& o = w.p.m_work;
    ASSERT_GT(o.GetSize(), 20);
    EXPECT_EQ(o[0], o[o.GetUpperBound()]);
    const double D = rec.pivotDistance;
    double xMax = -1e9, yMax = -1e9, yMin = 1e9, nearest = 1e9;
    for (const GLPoint& q : o) {
        xMax = std::max(xMax, q.x);
        yMax = std::max(yMax, q.y);
        yMin = std::min(yMin, q.y);
        nearest = std::min(nearest, Radius(q));
    }
    // The extents are taken before the arbor moves to the origin.
    EXPECT_NEAR(rec.xMax, xMax + D, 1e-9);
    EXPECT_NEAR(rec.yMax, yMax, 1e-9);
    EXPECT_NEAR(rec.yMin, yMin, 1e-9);
    // The arbor at the origin, the boss round it the nearest part.
    EXPECT_NEAR(nearest, rec.bossRadius, 1e-6);
    // The impulse faces' middles touch 0.99 of the wheel, whose centre is at (-D, 0).
    const GLPoint entry((o[0].x + o[1].x) / 2 + D, (o[0].y + o[1].y) / 2);
    EXPECT_NEAR(Radius(entry), 0.99 * 50, 1e-9);
}

TEST(GrahamPallet, EngagementAnglesBringEachFaceEndOntoTheWheel)
{
    Wheel w;
    GrahamPalletRecord rec;
    BuildGrahamPallet(w.p, 7.5, 5.0, 1.5, 1.0, rec);
    const double* g = w.p.m_escapeGeometry;
    const GLPoint* ends[4] = {&rec.B1, &rec.B2, &rec.A1, &rec.A2};
    for (int k = 0; k < 4; ++k) {
        GLPoint x = *ends[k];
        x.Rotate(g[2 * k] * 180 / 3.141592653589793, rec.P);
        EXPECT_NEAR(Radius(x), 50.0, 1e-6) << k;
        EXPECT_NEAR(std::atan2(x.y, x.x), g[2 * k + 1], 1e-6) << k;
    }
    // Each face meets the wheel on its own side of the line to the arbor.
    EXPECT_GT(std::cos(g[5]), 0.0);
    EXPECT_LT(std::cos(g[1]), 0.0);
    EXPECT_GT(w.p.m_escapeValues560[2], 0.0);
}

TEST(GrasshopperFrame, SpanArmLengthAndPoints)
{
    struct Case {
        double span, arc;
        double spanUsed, arcUsed;
    };
    const double dFor7 = 50.0 / std::cos(7 * 12.0 / 2 * kPi / 180);
    const Case cases[] = {
        {20, 12, 14, 12},
        {7.9, 12, 7, 12},
        {15, 12, 14, 12},
        {7, 1, 7, 180 * 50 / (dFor7 * 30)},  // the arm would outreach the pivot
    };
    for (const Case& c : cases) {
        Wheel w;
        GrasshopperRecord rec;
        BuildGrasshopperEscapement(w.p, c.span, c.arc, rec);
        EXPECT_EQ(rec.spanUsed, c.spanUsed) << c.span;
        EXPECT_NEAR(rec.span, 360.0 * c.spanUsed / 30, 1e-12);
        EXPECT_NEAR(rec.arcUsed, c.arcUsed, 1e-9) << c.span << " " << c.arc;
        EXPECT_LE(rec.armLength, rec.pivotDistance + 1e-12);
        EXPECT_GT(rec.arcUsed, c.arc - 1e-12);
    }

    Wheel w;
    GrasshopperRecord rec;
    BuildGrasshopperEscapement(w.p, 8, 12, rec);
    ASSERT_EQ(w.p.m_work.GetSize(), 5);
    const GLPoint C = w.p.m_work[0], S = w.p.m_work[1], T = w.p.m_work[2], V = w.p.m_work[3],
                  G = w.p.m_work[4];
    EXPECT_NEAR(Radius(C), 50.0, 1e-9);
    EXPECT_NEAR(Radius(G), 50.0, 1e-9);
    EXPECT_NEAR(T.x, 0.0, 1e-6);  // the apex turned onto +y
    EXPECT_GT(T.y, 0.0);
    EXPECT_NEAR(std::hypot(T.x - V.x, T.y - V.y), rec.armLength, 1e-9);
    // The arm joints lie on the wheel's tangents at the pallets.
    EXPECT_NEAR((S.x - C.x) * C.x + (S.y - C.y) * C.y, 0.0, 1e-7);
    EXPECT_NEAR((V.x - G.x) * G.x + (V.y - G.y) * G.y, 0.0, 1e-7);
    EXPECT_NEAR(rec.yMax, std::max({C.y, S.y, T.y, V.y, G.y}), 1e-12);
    EXPECT_NEAR(rec.xMin, std::min({C.x, S.x, T.x, V.x, G.x}), 1e-12);
    EXPECT_NEAR(rec.diagonal, w.p.m_escapeGeometry[tessarina::kDiagonalSlot], 1e-12);
    EXPECT_NEAR(rec.travel1, 6 * std::hypot(C.x - S.x, C.y - S.y) * kPi / 180, 1e-9);
}

}  // namespace
