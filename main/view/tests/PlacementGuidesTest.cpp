/*
 * Checks the guide lines and the two-coloured circle drawn while one object is placed around a
 * target gear. Each test sets up a Pair, adjusts phase, style or type, and calls
 * BuildPlacementGuides, which returns red and blue circle points plus red line points. The circle
 * has 300 points in all, and the object's phase decides how many are red.
 */
#include "main/view/PlacementGuides.h"

#include <gtest/gtest.h>

#include <cmath>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"

namespace {

constexpr double kPi = 3.1415926538;

void ExpectPoint(const GLPoint& p, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-6) << what;
    EXPECT_NEAR(p.y, y, 1e-6) << what;
    EXPECT_NEAR(p.z, z, 1e-6) << what;
}

struct Pair {
    C3DDatabase db;
    C3DObject o, t;
    Pair()
    {
        t.m_Type = 0;
        t.m_Position = GLPoint(10, 20, 5, 0);
        o.m_Position = GLPoint(13, 24, 5, 0);  // 5 from the target
    }
};

TEST(PlacementGuides, RoundGearCircleSplitsAtThePlacementAngle)
{
    struct Case {
        double phase;
        size_t red;
    } cases[] = {{0.0, 0}, {kPi / 2 + 0.01, 76}, {-kPi / 2 - 0.01, 225}, {2 * kPi - 1e-9, 300}};
    for (const Case& c : cases) {
        Pair p;
        p.o.m_Phase = c.phase;
        const auto g = tessarin::BuildPlacementGuides(p.db, p.o, p.t);
        EXPECT_EQ(g.redPoints.size(), c.red) << c.phase;
        EXPECT_EQ(g.redPoints.size() + g.bluePoints.size(), 300u) << c.phase;
        for (const GLPoint& q : g.bluePoints) {
            const GLPoint d = q - p.t.m_Position;
            EXPECT_NEAR(d.Length(), 5.0, 1e-6);
        }
        ASSERT_EQ(g.redLines.size(), 4u);
        ExpectPoint(g.redLines[0], 15, 20, 5, "radius line along the target's x");
        ExpectPoint(g.redLines[1], 10, 20, 5, "to the centre");
        ExpectPoint(g.redLines[2], 13, 24, 5, "from the object");
    }
}

TEST(PlacementGuides, BevelCircleLiesAtTheObjectsHeight)
{
    Pair p;
    p.t.m_GearStyle = 4;
    // Only the height differs from the target's 5; the radius is still measured in the xy plane,
    // sqrt(9 + 16) = 5.
    p.o.m_Position = GLPoint(13, 24, 9, 0);
    p.o.m_Phase = kPi;
    const auto g = tessarin::BuildPlacementGuides(p.db, p.o, p.t);
    ASSERT_EQ(g.redLines.size(), 4u);
    const GLPoint foot = g.redLines[0];
    ExpectPoint(foot, 10, 20, 9, "foot below the object on the target's axis");
    ExpectPoint(g.redLines[3], 15, 20, 9, "radius line at that height");
    EXPECT_EQ(g.redPoints.size() + g.bluePoints.size(), 300u);
    for (const GLPoint& q : g.redPoints) EXPECT_NEAR(q.z, 9.0, 1e-6);
}

TEST(PlacementGuides, OtherTargetsHaveNone)
{
    for (int type : {4, 13, 14, 17}) {
        Pair p;
        p.t.m_Type = type;
        // A new Pair for each type keeps everything but the target type equal to the round gear
        // case.
        EXPECT_TRUE(tessarin::BuildPlacementGuides(p.db, p.o, p.t).Empty()) << type;
    }
}

}  // namespace
