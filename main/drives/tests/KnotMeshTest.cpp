// The knot's tube mesh: counts per strand point, every tube closed, the
// cross-sections, the turn to the strand's heading and the dish and dome.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "main/drives/KnotGrid.h"
#include "main/drives/KnotMesh.h"

namespace {

using namespace tessarin;

// Each undirected edge's triangle count, and whether any directed edge repeats.
struct EdgeCount {
    std::map<std::pair<int, int>, int> uses;
    bool orientedTwice = false;
};
EdgeCount CountEdges(const CArray<int>& idx)
{
    EdgeCount e;
    std::map<std::pair<int, int>, int> directed;
    for (int t = 0; t + 2 < idx.GetSize(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const int a = idx[t + k], b = idx[t + (k + 1) % 3];
            ++e.uses[{std::min(a, b), std::max(a, b)}];
            if (++directed[{a, b}] > 1) e.orientedTwice = true;
        }
    }
    return e;
}

void TracedKnot(int columns, int rows, CPolylineList& strands)
{
    KnotGrid g;
    g.Resize(columns, rows);
    g.RebuildTiles(0.5);
    g.TraceStrands(strands);
}

TEST(KnotMeshTest, EveryStrandBecomesAClosedTubeOfItsSection)
{
    KnotProfiles profiles;
    profiles.Build(0.8, 0.5);
    struct Case {
        int shape, ringSize;
    };
    for (const Case c : {Case{kRoundTube, 32}, Case{kRibbon, 4}, Case{kRecessedRib, 8}}) {
        SCOPED_TRACE(c.shape);
        EXPECT_EQ(profiles.Of(c.shape).GetSize(), c.ringSize);
        // One strand of 80 points, then a knot of several.
        for (int size : {2, 6}) {
            CPolylineList strands;
            TracedKnot(size, size, strands);
            int points = 0;
            for (int s = 0; s < strands.GetSize(); ++s) points += strands.GetPolyline(s)->GetSize();
            CArray<GLPoint> v;
            CArray<int> idx;
            std::vector<int> steps;
            SweepKnotTubes(strands, profiles.Of(c.shape), 2.5, v, idx,
                           [&steps](int s) { steps.push_back(s); });
            EXPECT_EQ(v.GetSize(), c.ringSize * points);
            EXPECT_EQ(idx.GetSize() / 3, 2 * c.ringSize * points);
            EXPECT_EQ(static_cast<int>(steps.size()), strands.GetSize());
            const EdgeCount e = CountEdges(idx);
            for (const auto& [edge, n] : e.uses) {
                ASSERT_EQ(n, 2) << "edge " << edge.first << "-" << edge.second;
                ASSERT_LT(edge.second, v.GetSize());
            }
            EXPECT_FALSE(e.orientedTwice) << "neighbouring triangles face the same way";
        }
    }
}

// The meshes of a few knots, every shape and bend, hashed bit for bit: the
// sweep's speed-ups must leave them exactly as they were.
TEST(KnotMeshTest, MeshesStayBitForBit)
{
    KnotProfiles profiles;
    profiles.Build(0.8, 0.5);
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (int size : {3, 7, 12}) {
        CPolylineList strands;
        TracedKnot(size, size + 1, strands);
        for (int shape : {kRoundTube, kRibbon, kRecessedRib}) {
            for (int mode : {kPlanarNone, kPlanarDish, kPlanarSphere}) {
                CArray<GLPoint> v;
                CArray<int> idx;
                SweepKnotTubes(strands, profiles.Of(shape), 2.5, v, idx);
                KnotExtent extent;
                extent.columns = size;
                extent.rows = size + 1;
                ApplyPlanarModifier(v, mode, 0.3, extent);
                mix(v.GetData(), sizeof(GLPoint) * static_cast<size_t>(v.GetSize()));
                mix(idx.GetData(), sizeof(int) * static_cast<size_t>(idx.GetSize()));
            }
        }
    }
    EXPECT_EQ(h, 6080406022240570003ull);
}

TEST(KnotMeshTest, CrossSectionsFollowTheirModifiers)
{
    KnotProfiles p;
    p.Build(1.0, 0.5);
    // "Mod 1%" at 100: the round tube is as high as it is half wide.
    double top = 0;
    for (int i = 0; i < 32; ++i) {
        EXPECT_DOUBLE_EQ(p.round[i].x, 0.0);
        EXPECT_NEAR(std::hypot(p.round[i].y, p.round[i].z), 1.0, 1e-12);
        top = std::max(top, p.round[i].z);
    }
    EXPECT_NEAR(top, 1.0, 1e-3);
    EXPECT_DOUBLE_EQ(p.round[0].y, 1.0);
    EXPECT_GT(p.round[31].y, -1.0) << "the last point stops short of the half turn";
    // ... and the recessed rib's inner top points meet at y = 0.
    for (int i : {2, 3, 4, 5}) EXPECT_DOUBLE_EQ(p.rib[i].y, 0.0);
    EXPECT_DOUBLE_EQ(p.rib[3].z, 0.25) << "the groove is half the height deep";
    p.Build(0.3, 1.0);
    EXPECT_NEAR(p.rib[2].y, 0.7, 1e-12);
    EXPECT_NEAR(p.rib[5].y, -0.7, 1e-12);
    EXPECT_DOUBLE_EQ(p.rib[4].z, 0.0);
    EXPECT_DOUBLE_EQ(p.ribbon[1].z, 0.5);
}

TEST(KnotMeshTest, RingsTurnToTheHeadingAndStayUpright)
{
    // A strand heading along (3, 4) that climbs: the section's y axis turns
    // to (-4, 3), its height is not tilted.
    CPolylineList strands;
    CArray<GLPoint>& s = *strands.GetPolyline(0);
    s.Add(GLPoint(5, 0, 0, 0));
    s.Add(GLPoint(8, 4, 3, 0));
    s.Add(GLPoint(0, 0, 0, 0));
    CArray<GLPoint> section;
    section.Add(GLPoint(0, 1, 0.5, 0));
    CArray<GLPoint> v;
    CArray<int> idx;
    SweepKnotTubes(strands, section, 2.0, v, idx);
    ASSERT_EQ(v.GetSize(), 3);
    EXPECT_NEAR(v[0].x, 5 - 2 * 4 / 5.0, 1e-12);
    EXPECT_NEAR(v[0].y, 2 * 3 / 5.0, 1e-12);
    EXPECT_NEAR(v[0].z, 1.0, 1e-12);
    // The last point heads for the first, along +x: no turn.
    EXPECT_NEAR(v[2].x, 0.0, 1e-12);
    EXPECT_NEAR(v[2].y, 2.0, 1e-12);
    const GLPoint q = RotateToDirection(GLPoint(0, 1, 2, 0), GLPoint(0, -1, 0, 0));
    EXPECT_NEAR(q.x, 1.0, 1e-12);
    EXPECT_NEAR(q.y, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(q.z, 2.0);
}

TEST(KnotMeshTest, DishAndDomeFallLinearlyFromTheCentre)
{
    const KnotExtent grid{10, 10, 6, 6};
    const double R = 0.5 * std::sqrt(60.0 * 60.0 + 60.0 * 60.0);
    struct Case {
        int mode;
        double sign;
    };
    for (const Case c : {Case{kPlanarDish, -1}, Case{kPlanarSphere, 1}, Case{kPlanarNone, 0}}) {
        SCOPED_TRACE(c.mode);
        CArray<GLPoint> v;
        v.Add(GLPoint(0, 0, 1, 0));
        v.Add(GLPoint(30, -30, 1, 0));
        v.Add(GLPoint(R / 2 * std::cos(0.3), R / 2 * std::sin(0.3), 1, 0));
        ApplyPlanarModifier(v, c.mode, 0.10, grid);
        EXPECT_NEAR(v[0].z, 1 + c.sign * 4, 1e-9) << "the centre";
        EXPECT_NEAR(v[1].z, 1, 1e-9) << "a corner stays";
        EXPECT_NEAR(v[2].z, 1 + c.sign * 2, 1e-9) << "halfway out";
        EXPECT_DOUBLE_EQ(v[1].x, 30.0);
    }
}

}  // namespace
