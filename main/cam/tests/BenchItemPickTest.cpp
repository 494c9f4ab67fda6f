/*
 * Checks which points hit a bench item and its profiles, before and after a quarter turn, and how
 * the item reports and deletes its cut paths. Each test builds its item on a plate from the
 * fixture and sets position and angle directly. The box test calls UpdateExtents after each such
 * change, while PickProfile follows a new angle without it.
 */
#include <string>

#include "main/cam/tests/WorkBenchFixture.h"

namespace {

using benchtest::WorkBenchTest;

constexpr double kQuarter = 3.14159265358979323846 / 2;

CCutPath* PathOf(int profile, double depth)
{
    auto* p = new CCutPath;
    p->m_Settings.m_Profile = profile;
    p->m_Settings.m_Depth = depth;
    return p;
}

TEST_F(WorkBenchTest, AnItemTurnedAQuarterIsHitWhereItsShapeNowLies)
{
    // 100 x 40 with the clearance: 125 x 65 about the position.
    C3DObject* o = Plate("Bar");
    o->m_BoundsMin = GLPoint(-50, -20, 0, 0);
    o->m_BoundsMax = GLPoint(50, 20, 0, 0);
    CBenchItem item(*o);
    item.m_Position = GLPoint(200, 200, 0, 0);
    item.UpdateExtents();
    const GLPoint lo = item.m_ExtentsMin, hi = item.m_ExtentsMax;
    // The half sizes are 62.5 and 32.5, so a point 50 off the centre is inside along x and outside
    // along y; the quarter turn swaps the two.
    EXPECT_TRUE(item.HitTest(GLPoint(250, 200, 0, 0)));
    EXPECT_FALSE(item.HitTest(GLPoint(200, 250, 0, 0)));
    item.m_Angle = kQuarter;
    item.UpdateExtents();
    EXPECT_TRUE(item.HitTest(GLPoint(200, 250, 0, 0)));
    EXPECT_FALSE(item.HitTest(GLPoint(250, 200, 0, 0)));
    EXPECT_FALSE(item.HitTest(GLPoint(200, 262.5, 0, 0)));  // the edge itself is outside
    // The extents rectangle does not turn with the item.
    EXPECT_EQ(item.m_ExtentsMin, lo);
    EXPECT_EQ(item.m_ExtentsMax, hi);
}

TEST_F(WorkBenchTest, PickProfileFindsTheHoleACutOutTheBodyOrNothing)
{
    CBenchItem item(*Plate("Gear"));
    item.m_Position = GLPoint(100, 100, 0, 0);
    struct Row {
        double x, y;
        int profile;
    };
    // Cut-outs 0 (-25, 25), 1 (25, 25) and 2 (0, -25), each 10 wide.
    const Row rows[] = {{100, 100, 101}, {102, 97, 101}, {75, 125, 0},
                        {125, 125, 1},   {100, 75, 2},   {140, 100, 102},
                        {100, 60, 102},  {151, 100, -1}, {100, 40, -1}};
    // Points count relative to the item: (75, 125) lies (-25, 25) from its position, in cut-out 0.
    // 101 stands for the hole, 102 for the body and -1 for a miss.
    for (const Row& r : rows)
        EXPECT_EQ(item.PickProfile(GLPoint(r.x, r.y, 0, 0)), r.profile) << r.x << "," << r.y;
    // Turned a quarter, cut-out 1 now lies up and left.
    item.m_Angle = kQuarter;
    // Turned back by a quarter, the offset (-25, 25) becomes (25, 25), the middle of cut-out 1,
    // and (25, 0) becomes (0, -25), that of cut-out 2.
    EXPECT_EQ(item.PickProfile(GLPoint(75, 125, 0, 0)), 1);
    EXPECT_EQ(item.PickProfile(GLPoint(125, 100, 0, 0)), 2);
    EXPECT_EQ(CBenchItem().PickProfile(GLPoint()), -1);  // no object
}

TEST_F(WorkBenchTest, PathDepthsAndDeletingTheProfilesPaths)
{
    CBenchItem item(*Plate("Gear"));
    // -999 is the answer of an item without paths.
    EXPECT_DOUBLE_EQ(item.ShallowestPathDepth(), -999);
    // Depths are stored negated: their magnitudes count.
    for (int profile : {102, 3, 0, 3, 101}) item.m_Paths.Add(PathOf(profile, -5.0));
    item.m_Paths[2]->m_Settings.m_Depth = -3.0;
    EXPECT_DOUBLE_EQ(item.ShallowestPathDepth(), -3.0);
    // Taken before the deletion, so that the loop below can tell that the same path objects remain
    // in their old order.
    CCutPath* keep[3] = {item.m_Paths[0], item.m_Paths[2], item.m_Paths[4]};
    item.DeletePathsOfProfile(3);
    ASSERT_EQ(item.m_Paths.GetSize(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(item.m_Paths[i], keep[i]);
    item.DeletePathsOfProfile(7);
    EXPECT_EQ(item.m_Paths.GetSize(), 3);
}

}  // namespace
