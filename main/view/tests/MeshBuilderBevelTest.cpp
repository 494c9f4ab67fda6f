/*
 * Builds small bevel gears with CMeshBuilder and checks the meshes, the progress reports and the
 * log lines that come out. The fixture records the progress reports, and the tests work the ring
 * count out from that record; ring j then starts at vertex j times the 80 outline points. The
 * slice setting and the progress callback are globals, so they are set before a test and put back
 * after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/view/MeshBuilder.h"
#include "main/view/tests/MeshFixtures.h"

using namespace meshfix;
using meshcheck::Circle;
using meshcheck::IndexClosed;
using meshcheck::SignedVolume;
using Lines = std::vector<std::string>;

namespace {

class Bevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarin::TakeMeshLog();
        g_SliceMM = 0.5;
        tessarin::GetMeshServices().showProgress = [this](int pos, int range) {
            progress.emplace_back(pos, range);
        };
    }
    void TearDown() override
    {
        // The callback holds this fixture's address, so it must be gone before the fixture is
        // destroyed; a later build would otherwise write into a dead progress list.
        tessarin::GetMeshServices().showProgress = nullptr;
        // The refusal test ends with a NaN slice, which would otherwise carry over to tests
        // outside this fixture.
        g_SliceMM = 0.5;
    }

    // A bevel gear of 16 teeth, pitch radius 20, on a 45 degree cone.
    std::unique_ptr<C3DObject> Gear(double faceWidth, int type = 0)
    {
        auto obj = Object(GearOutline(16, 18, 22), faceWidth);
        obj->m_Name = "Bevel";
        GearKind(obj.get()) = 4;
        PitchRadius(obj.get()) = 20;
        SetDedendum(obj.get(), 2);
        RootRadius(obj.get()) = 18;
        HelixAngle(obj.get()) = 0.7853981633974483;
        ConeDistance(obj.get()) = 20 / std::sin(0.7853981633974483);
        BevelType(obj.get()) = type;
        ShaftHole(obj.get()).Copy(Circle(4, 12));
        return obj;
    }

    // The ring count: the wall loop reports one progress step per band.
    int Rings() const
    {
        int bands = 0;
        // Entry 0 is the opening report of 0 and the planned count, so counting starts at 1 and
        // stops at the closing (0, 0). Six rings have five bands between them, hence the one added
        // at the end.
        for (size_t i = 1; i < progress.size() && progress[i] != std::make_pair(0, 0); ++i) {
            ++bands;
        }
        return bands + 1;
    }

    CMeshBuilder builder;
    std::vector<std::pair<int, int>> progress;
};

}  // namespace

TEST_F(Bevel, RingCountFollowsTheAxialWidthAndSlice)
{
    struct Case {
        double axial;
        int n;
    };
    // With a slice of 0.5, a width of 3 gives 3 / 0.5 = 6 rings, 0.5 gives 1, which is raised to
    // 2, and 40 gives 80, which is held at 30.
    for (Case c : {Case{3, 6}, Case{0.5, 2}, Case{40, 30}}) {
        // the axial width is |cos 45 deg| x the face width
        auto obj = Gear(c.axial / std::cos(0.7853981633974483));
        // An axial width of 40 needs a face width of about 56.6, more than the helper's cone
        // distance of about 28.3.
        ConeDistance(obj.get()) = 100;
        // Rings() stops at the first (0, 0), so reports left from the last case would be counted
        // instead of the new ones.
        progress.clear();
        builder.BuildBevelGear(obj.get());
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress[0], std::make_pair(0, c.n)) << c.axial;
        // repeated addition of the ring offset may leave room for one more ring
        EXPECT_GE(Rings(), c.n) << c.axial;
        EXPECT_LE(Rings(), c.n + 1) << c.axial;
        if (c.n < 30) {
            EXPECT_EQ(Rings(), c.n) << c.axial;
        }
        EXPECT_EQ(Log(), (Lines{"Creating Bevel..", "Creating Bevel.."}));
        EXPECT_EQ(progress.back(), std::make_pair(0, 0));
    }
}

TEST_F(Bevel, StraightAndSpiralBodiesAreClosed)
{
    for (int type : {0, 1, 2}) {
        for (int collar : {0, 30}) {
            auto obj = Gear(5.0, type);
            CollarRadiusPct(obj.get()) = collar;
            builder.BuildBevelGear(obj.get());
            EXPECT_TRUE(IndexClosed(obj->m_Indices)) << type << " " << collar;
            EXPECT_GT(SignedVolume(obj->m_Vertices, obj->m_Indices), 0.0) << type << " " << collar;
        }
    }
}

TEST_F(Bevel, StraightRingsAreScaledUnturnedCopies)
{
    auto obj = Gear(5.0, 0);
    FlipAxisFlag(obj.get()) = 1;
    builder.BuildBevelGear(obj.get());
    builder.BuildBevelProfile(obj.get(), 1.0);
    const int m = 80;
    const int K = Rings();
    ASSERT_GE(K, 2);
    for (int j = 0; j < K; ++j) {
        const GLPoint& p = obj->m_Vertices[j * m + 3];
        EXPECT_NEAR(std::atan2(p.y, p.x), std::atan2(obj->m_Outline[3].y, obj->m_Outline[3].x),
                    1e-12);
    }
    // flipped: the vertices keep their built z (ring 0 at the back, z >= 0 there)
    EXPECT_NEAR(obj->m_Vertices[3].z, builder.m_Points1[3].z, 1e-12);
    EXPECT_EQ(obj->m_Axis.z, 1.0);
}

TEST_F(Bevel, HandTurnsSpiralRingsOppositeWays)
{
    double turn[2];
    for (int left : {0, 1}) {
        auto obj = Gear(5.0, 1);
        HandFlag(obj.get()) = static_cast<BYTE>(left);
        builder.BuildBevelGear(obj.get());
        const int K = Rings();
        const GLPoint& a = obj->m_Vertices[0];
        const GLPoint& b = obj->m_Vertices[(K - 1) * 80];
        // remainder brings the difference into -pi to pi, so a turn across the atan2 jump at 180
        // degrees does not read as nearly a full circle.
        turn[left] = std::remainder(std::atan2(b.y, b.x) - std::atan2(a.y, a.x), 6.283185307179586);
        EXPECT_NE(turn[left], 0.0);
    }
    EXPECT_NEAR(turn[0], -turn[1], 1e-9);
}

// Fault: a face width of zero, a non-finite one or a zero slice made no rings and the
// faces then read rings that did not exist. Such a bevel is refused.
TEST_F(Bevel, BadWidthOrSliceIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double width, slice, cone;
    };
    for (Case c : {Case{0, 0.5, 28}, Case{5, 0.5, 0}, Case{nan, 0.5, 28}, Case{5, 0, 28},
                   Case{5, -0.5, 28}, Case{5, nan, 28}}) {
        auto obj = Gear(c.width);
        ConeDistance(obj.get()) = c.cone;
        // A leftover vertex, so that the empty check proves a refused build clears the old mesh
        // and does not merely add nothing.
        obj->m_Vertices.Add(GLPoint());
        g_SliceMM = c.slice;
        builder.BuildBevelGear(obj.get());
        EXPECT_TRUE(obj->m_Vertices.IsEmpty()) << c.width << " " << c.slice;
        EXPECT_TRUE(obj->m_Indices.IsEmpty());
        EXPECT_EQ(Log(), (Lines{"Creating Bevel..",
                                "Bevel Failed. Bad face width or slice setting in object Bevel!"}));
    }
}
