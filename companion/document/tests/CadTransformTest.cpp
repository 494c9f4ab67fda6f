/*
 * Checks how circles, arcs, Bezier curves and group meshes react to rotating and scaling, and how
 * a new group gets its name, bounds and frame. Some tests transform a VCadObject directly; others
 * go through a VCadContour, where the LockCircles setting and the linked groups come into play.
 * The fixture switches the current settings key for each test and sets another one afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/core/CrtRand.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

using zarn_test::Polygon;

using zarn_test::ExpectPoint;
using zarn_test::kPi;

namespace {

// Every companion test works on the companion's own key in a sandbox.
class ZarnCadTransform : public ::testing::Test {
protected:
    void SetUp() override { platform::SettingsStore::SetCurrentKey("Radez"); }
    void TearDown() override { platform::SettingsStore::SetCurrentKey("Tessarin-Mentri"); }
    // As a member, the sandbox is built before SetUp and destroyed after TearDown, so it surrounds
    // both key changes.
    platform::testing::SandboxHome m_home;
};

TEST_F(ZarnCadTransform, CirclesStayCircles)
{
    VCadObject c;
    c.SetCircle(GLPoint(2, 0), 1);
    c.Rotate(kPi / 2, GLPoint(0, 0), false);
    ExpectPoint(c.arc.centre, 0, 2, "centre turned");
    // The turn carries the centre from (2, 0) to (0, 2), but the first point is set anew at angle
    // 0, giving (1, 2). Turning the old first point (3, 0) would have given (0, 3).
    EXPECT_EQ(c.GetPoint(0), c.arc.centre + GLPoint(1, 0, 0, 0)) << "first point at angle 0";
    // The arguments are the base point, a shift and the factors. The centre takes each factor on
    // its own axis, so y goes from 2 to 6, while the radius takes min(2, 3) = 2.
    c.Scale(GLPoint(0, 0), GLPoint(0, 0), GLPoint(2, 3, 1, 1));
    EXPECT_DOUBLE_EQ(c.arc.radius, 2.0) << "the smaller factor";
    ExpectPoint(c.arc.centre, 0, 6, "centre scaled");
    c.Scale(GLPoint(0, 0), GLPoint(0, 0), GLPoint(-1, 1, 1, 1));
    EXPECT_DOUBLE_EQ(c.arc.radius, 2.0) << "a mirror keeps the radius";
    ExpectPoint(c.arc.centre, 0, 6, "on the mirror axis");
    // Factors of exactly 1 only move.
    c.Scale(GLPoint(0, 0), GLPoint(5, 0), GLPoint(1, 1, 7, 7));
    ExpectPoint(c.arc.centre, 5, 6, "moved");
    EXPECT_EQ(c.arc.centre.z, 0.0) << "z not multiplied";
}

TEST_F(ZarnCadTransform, ArcsKeepTheirSweepThroughMappedEnds)
{
    VCadObject a;
    a.SetArc(GLPoint(1, 0), GLPoint(0, 0), GLPoint(0, 1), kPi / 2, true);
    a.Scale(GLPoint(0, 0), GLPoint(0, 0), GLPoint(-1, 1, 1, 1));
    EXPECT_FALSE(a.arc.ccw) << "mirrored";
    EXPECT_DOUBLE_EQ(a.arc.sweep, kPi / 2);
    ExpectPoint(a.GetPoint(0), -1, 0, "start");
    ExpectPoint(a.arc.centre, 0, 0, "centre");
    // A quarter circle stretched in one axis is no longer circular, so the ends are mapped, the
    // sweep is kept and the centre must move to fit. The ends (-2, 0) and (0, 1) are sqrt(5)
    // apart, which for a quarter turn means a radius of sqrt(2.5), about 1.58.
    a.Scale(GLPoint(0, 0), GLPoint(0, 0), GLPoint(2, 1, 1, 1));
    EXPECT_DOUBLE_EQ(a.arc.sweep, kPi / 2);
    ExpectPoint(a.GetPoint(0), -2, 0, "stretched start");
    ExpectPoint(a.GetPoint(2), 0, 1, "stretched end");
    EXPECT_NEAR(a.arc.radius, a.arc.centre.Distance2D(a.GetPoint(2)), 1e-9) << "still an arc";
}

TEST_F(ZarnCadTransform, LockSettingsDecideWhetherCirclesStretch)
{
    for (int lock : {1, 0}) {
        platform::SettingsStore::Current().WriteInt("Settings", "LockCircles", lock);
        for (const GLPoint& f : {GLPoint(2, 1, 1, 1), GLPoint(2, 2, 1, 1)}) {
            auto* circle = new VCadObject;
            circle->SetCircle(GLPoint(0, 0), 1);
            VCadContour c;
            c.AddObject(circle, false, false);
            c.Scale(GLPoint(0, 0), GLPoint(0, 0), f, true, false);
            // Of the four combinations only one converts the circle: unlocked with factors 2 and
            // 1. The object changes its kind in place, so the pointer stays usable.
            const bool stretched = lock == 0 && f.x != f.y;
            EXPECT_EQ(circle->kind, stretched ? VCadObject::bezier : VCadObject::circle) << lock;
            if (stretched) {
                // Four cubic pieces sharing their joints need 4 * 3 + 1 = 13 points. Index 3 is
                // the end of the first quarter.
                EXPECT_EQ(circle->GetPointCount(), 13);
                ExpectPoint(circle->GetPoint(0), 2, 0, "stretched in x");
                ExpectPoint(circle->GetPoint(3), 0, 1, "not in y");
            }
        }
    }
    // The main program's file is never touched.
    EXPECT_NE(platform::SettingsStore::Current().FilePath().Find("Radez"), -1);
}

TEST_F(ZarnCadTransform, SmoothBezierAnchorsAndArcPieces)
{
    for (int n : {7, 8}) {
        std::vector<GLPoint> pts;
        for (int i = 0; i < n; ++i) pts.emplace_back(i, i % 2);
        VCadObject b;
        b.SetBezier(pts);
        const int count = b.SmoothBezier();
        // Every third point is an anchor, and so is the last one. Seven points have anchors 0, 3
        // and 6 and stay 7 points; eight add index 7 as a fourth anchor and become 10.
        const int anchors = n == 7 ? 3 : 4;
        EXPECT_EQ(count, 3 * (anchors - 1) + 1) << n;
        EXPECT_EQ(b.GetPoint(3), GLPoint(3, 1, 0, 0)) << n;
        EXPECT_EQ(b.GetLastPoint(), pts.back()) << n;
        EXPECT_EQ(b.arc.changedIndex, 999999) << n;
    }
    const struct {
        double a0, a1;
        size_t pieces;
    } rows[] = {{0, kPi, 2},     {0, 2 * kPi, 4}, {0, 100 * kPi / 180, 2},
                {1, 1.00005, 0}, {kPi, 0, 2},     {0, 5 * kPi, 4}};
    for (const auto& r : rows) {
        const auto pieces = ArcToBezierPieces(1.0, r.a0, r.a1);
        EXPECT_EQ(pieces.size(), r.pieces) << r.a0 << " " << r.a1;
    }
    const auto hundred = ArcToBezierPieces(2.0, 0, 100 * kPi / 180);
    ExpectPoint(hundred[0][3], 0, 2, "a quarter first");
    ExpectPoint(hundred[1][3], 2 * std::cos(100 * kPi / 180), 2 * std::sin(100 * kPi / 180),
                "then 10 degrees");
    ExpectPoint(hundred[0][1], 2, 2 * 0.5522847498, "the usual handle");
}

TEST_F(ZarnCadTransform, MeshGroupsFollowTheirContour)
{
    VCadGroup g;
    g.solid.solidMode = 2;
    g.hasOutline = true;
    g.solidVertices = {GLPoint(1, 0, 2, 0), GLPoint(-1, 0, 5, 0)};
    VCadContour* c = Polygon({{-1, -1}, {1, -1}, {1, 1}});
    // The link is made in both directions: the contour finds the group to transform, and the group
    // takes its bounds from the contour.
    c->groups.push_back(&g);
    g.contours.push_back(c);
    g.UpdateBounds();

    c->Rotate(kPi / 2, GLPoint(0, 0));
    EXPECT_TRUE(g.solidChanged);
    ExpectPoint(g.solidVertices[0], 0, 1, "turned about the group's centre", 1e-9);
    // The heights 2 and 5 have their middle at 3.5, so they become -1.5 and 1.5. Doubling then
    // gives the 3.0 expected below.
    EXPECT_EQ(g.solidVertices[0].z, -1.5) << "re-centred on the origin in z too";

    g.solidChanged = false;
    c->Scale(GLPoint(0, 0), GLPoint(0, 0), GLPoint(2, 2, 1, 1), false, false);
    EXPECT_TRUE(g.solidChanged);
    EXPECT_NEAR(g.solidVertices[1].z, 3.0, 1e-9) << "z scaled with equal factors";
    ExpectPoint(g.solid.centre, c->box.Center().x, c->box.Center().y, "block centre");
    c->Scale(GLPoint(0, 0), GLPoint(0, 0), GLPoint(1, 3, 1, 1), false, false);
    EXPECT_NEAR(g.solidVertices[1].z, 3.0, 1e-9) << "unequal factors leave z";
    g.solidChanged = false;
    c->Scale(GLPoint(0, 0), GLPoint(0, 0), GLPoint(2, 2, 1, 1), false, true);
    EXPECT_FALSE(g.solidChanged) << "skipMesh";
    // Rotation needs exactly one group.
    VCadGroup outer;
    outer.solid.solidMode = 2;
    c->groups.push_back(&outer);
    c->Rotate(kPi, GLPoint(0, 0));
    EXPECT_FALSE(g.solidChanged);
    // The group outlives the contour in this scope, so its list is emptied first and holds no
    // dangling pointer when the group is destroyed.
    g.contours.clear();
    delete c;
}

TEST_F(ZarnCadTransform, GroupsNameBoundsAndBlocks)
{
    platform::CrtSrand(1);
    const int first = platform::CrtRand() % 999;
    // Seeding again makes the constructor draw the same number that was just read. The remainder
    // lies between 0 and 998, hence one to three digits in the pattern below.
    platform::CrtSrand(1);
    VCadGroup g;
    EXPECT_EQ(std::string(g.name), "UnNamed-" + std::to_string(first));
    EXPECT_TRUE(std::regex_match(std::string(VCadGroup().name), std::regex("UnNamed-[0-9]{1,3}")));
    EXPECT_EQ(g.solid.material, 14);
    EXPECT_EQ(g.solid.spareInt, 25);
    EXPECT_EQ(g.solid.normal, GLPoint(0, 0, -1, 0));
    EXPECT_EQ(g.pivot, GLPoint(0, 0, 1, 0));
    EXPECT_EQ(g.solid.carried.size(), GroupSolidInfo::kRecordBytes - GroupSolidInfo::kNamedBytes);
    EXPECT_EQ(GroupLink().ratio, 1.0);

    g.UpdateBounds();
    EXPECT_GT(g.box.min.x, g.box.max.x) << "no contours: empty";
    EXPECT_EQ(g.solid.centre, GLPoint(0, 0, 0, 0));
    g.hasOutline = true;
    g.solidVertices = {GLPoint(0, 0, 2, 0), GLPoint(1, 1, 5, 0)};
    VCadContour* c = Polygon({{0, 0}, {4, 2}});
    g.contours.push_back(c);
    g.UpdateBounds();
    EXPECT_EQ(g.solidBox.min.z, 2.0);
    EXPECT_EQ(g.solidBox.max.z, 5.0);
    // The centre comes from the contour's box, (0, 0) to (4, 2), and not from the mesh, whose own
    // middle is (0.5, 0.5, 3.5).
    EXPECT_EQ(g.solid.centre, GLPoint(2, 1, 0, 0));
    // The frame puts the mesh about the origin.
    g.UpdateGroupFrame();
    ExpectPoint(g.solidVertices[0], -0.5, -0.5, "centred");
    EXPECT_EQ(g.solidVertices[0].z, -1.5);
    g.ClearOutline();
    EXPECT_TRUE(g.solidVertices.empty());
    EXPECT_FALSE(g.hasOutline);
    g.contours.clear();
    delete c;
}

}  // namespace
