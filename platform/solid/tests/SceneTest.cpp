// The kernel operations the exchange outputs call: orientation, the
// equidistant contour's side, circles, the scene and meshes of triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/solid/SolidScene.h"

namespace {

sgCContour* Square(bool counterClockwise)
{
    std::vector<SG_POINT> p{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    if (!counterClockwise) std::reverse(p.begin() + 1, p.end());
    return sgCContour::FromPoints(p);
}

TEST(SolidScene, EquidistantLiesRightOfTravelWithRoundCorners)
{
    struct Case {
        bool ccw;
        double distance;
        double halfSide;  // of the result's straight sides, from the centre
        bool rounded;
    };
    for (const Case c : {Case{true, 1, 6, true}, Case{true, -1, 4, false}, Case{false, 1, 4, false},
                         Case{false, -1, 6, true}}) {
        SCOPED_TRACE(std::to_string(c.ccw) + " " + std::to_string(c.distance));
        sgCContour* square = Square(c.ccw);
        EXPECT_EQ(square->GetOrient({0, 0, 1}), c.ccw ? 1 : 0);
        EXPECT_EQ(square->GetOrient({0, 0, -1}), c.ccw ? 0 : 1);
        sgCContour* off = square->GetEquidistantContour(c.distance, c.distance, false);
        ASSERT_NE(off, nullptr);
        // Same travel as the source.
        EXPECT_EQ(off->GetOrient({0, 0, 1}), c.ccw ? 1 : 0);
        double maxX = -1e9, cornerDistance = 0;
        for (const SG_POINT& p : off->TravelPoints()) {
            maxX = std::max(maxX, p.x);
            cornerDistance = std::max(cornerDistance, std::hypot(p.x - 5, p.y - 5));
        }
        EXPECT_NEAR(maxX - 5, c.halfSide, 1e-5);
        // A grown square's corners are arcs round the old corners.
        if (c.rounded) EXPECT_NEAR(cornerDistance, std::hypot(5, 5) + 1, 1e-4);
        sgCObject::DeleteObject(off);
        ASSERT_TRUE(square->ChangeOrient());
        EXPECT_EQ(square->GetOrient({0, 0, 1}), c.ccw ? 0 : 1);
        sgCObject::DeleteObject(square);
    }
    // Shrunk to nothing: no contour.
    sgCContour* square = Square(true);
    EXPECT_EQ(square->GetEquidistantContour(-6, -6, false), nullptr);
    sgCObject::DeleteObject(square);
    EXPECT_EQ(platform::SolidLiveObjects(), 0);
}

TEST(SolidScene, CirclesSceneAndMeshes)
{
    SG_CIRCLE g;
    EXPECT_FALSE(g.FromCenterRadiusNormal({0, 0, 0}, 0.0, {0, 0, -1}));
    EXPECT_FALSE(g.FromCenterRadiusNormal({0, 0, 0}, 1.0, {0, 0, 0}));
    ASSERT_TRUE(g.FromCenterRadiusNormal({1, 2, 0}, 3.0, {0, 0, -1}));
    sgCCircle* c = sgCCircle::Create(g);
    ASSERT_NE(c, nullptr);
    // Counter-clockwise about its own normal, so clockwise seen from above.
    EXPECT_EQ(c->GetOrient({0, 0, -1}), 1);

    sgCScene* scene = sgCScene::GetScene();
    EXPECT_TRUE(scene->AttachObject(c));
    EXPECT_FALSE(scene->AttachObject(c));
    EXPECT_TRUE(scene->DetachObject(c));
    EXPECT_FALSE(scene->DetachObject(c));
    EXPECT_TRUE(scene->Objects().empty());
    sgCObject::DeleteObject(c);

    const double v[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0};
    // A bad index and a degenerate triangle are left out.
    const int t[9] = {0, 1, 2, 0, 1, 7, 0, 1, 3};
    sgC3DObject* body = sgFileManager::ObjectFromTriangles(v, 4, t, 3, 2.0, false);
    ASSERT_NE(body, nullptr);
    body->Triangulate(0);
    ASSERT_EQ(body->GetTriangles()->nTr, 1);
    EXPECT_EQ(body->GetTriangles()->allVertex[1].x, 2.0);
    sgCObject::DeleteObject(body);
    EXPECT_EQ(sgFileManager::ObjectFromTriangles(v, 4, t + 6, 1, 1.0, false), nullptr);
    EXPECT_EQ(platform::SolidLiveObjects(), 0);
}

}  // namespace
