// Two fills at once, each on its own tile set: what one fill's worker computes
// must not depend on the other running beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "companion/generators/CellMap.h"
#include "companion/generators/DelaunayMesh.h"
#include "companion/generators/Pocket.h"
#include "companion/generators/Tile.h"

namespace {

// Keeps a fill's outputs at each stage, in the order they were produced, so a difference can be
// traced to the tile, the triangulation, the mapping or the tube rings.
struct FillResult {
    std::vector<std::vector<TileStrand>> slots;
    std::vector<GLPoint> rings;
    std::vector<double> spins;
    std::vector<int> corners;
    std::vector<GLPoint> mapped;
};

// The calls one fill makes of its tile, triangulation and maps, in its order.
FillResult RunFill(CTile& tile, unsigned seed, int profileBase)
{
    FillResult r;
    std::vector<double> thickness(10, 0.5), freq(10, 2.0), amp(10, 0.1);
    std::vector<int> profiles(10);
    // Base 0 gives 0 to 5 and then 0 to 3; base 3 starts at 3, 4, 5, 0. The two fills therefore
    // give the same cord different profiles.
    for (int i = 0; i < 10; ++i) profiles[i] = (profileBase + i) % 6;
    std::vector<bool> asym(10, false), removed(10, false);
    // The settings are locals passed by address; they stay alive through the last use of the tile
    // below.
    tile.SetCordSettings(&thickness, &profiles, &freq, &amp, &asym, &removed);
    tile.BuildTile(0, 1, false);
    tile.BuildTile(1, 2, false);
    tile.BuildTile(2, 3, false);
    tile.BuildTile(3, 4, false);
    tile.BuildTile(4, 2, true);
    tile.BuildTile(5, 1, true);
    tile.BuildTile(6, 2, true);
    tile.BuildTile(7, 3, true);
    r.slots = tile.m_TileSlots;

    // The engine is local and seeded, so a repeated seed gives the same 400 points whatever the
    // other thread does.
    std::mt19937 rng(seed);
    std::vector<GLPoint> points;
    for (int i = 0; i < 400; ++i)
        points.emplace_back((rng() % 100000) / 1000.0, (rng() % 100000) / 1000.0);
    DelaunayMesh mesh;
    mesh.Triangulate(points);
    // An equilateral triangle of side 1: its height is 0.5 + 0.3660254 = 0.8660254.
    const GLPoint source[3] = {GLPoint(-0.5, -0.5), GLPoint(0.5, -0.5), GLPoint(0.0, 0.3660254)};
    for (const MeshTriangle& t : mesh.triangles) {
        r.corners.insert(r.corners.end(), {t.a.index, t.b.index, t.c.index});
        const GLPoint target[3] = {GLPoint(t.a.x, t.a.y), GLPoint(t.b.x, t.b.y),
                                   GLPoint(t.c.x, t.c.y)};
        CellMap map;
        map.SetFromTriangles(source, target);
        for (const TileStrand& s : tile.m_TileSlots[7])
            for (const TileNode& n : s.nodes) r.mapped.push_back(map.Map(n.position));
    }

    // The tube stage: a ring at every step along a cord, every profile.
    std::vector<GLPoint> ring;
    for (int step = 0; step < 60; ++step) {
        const double phase = step / 60.0;
        const double width = 0.5 * (1.0 + 0.1 * CPocket::Sigmoid(2.0 * phase, step % 2));
        tile.PlaceProfile(ring, step % 6, 0.0, GLPoint(0, 0, 1, 0), phase * 6.0, 0.2 * phase, width,
                          0.3, GLPoint(step, 0.5 * step, 0, 0), phase, 10.0);
        // The same ring vector goes into every call, so its points are copied out before the next
        // step.
        r.rings.insert(r.rings.end(), ring.begin(), ring.end());
        // Profile 4 is read after every step, not just when step % 6 is 4, so a change made while
        // placing another profile shows up too.
        r.spins.push_back(tile.m_Profiles[4].spin);
    }
    return r;
}

void ExpectSame(const FillResult& a, const FillResult& b)
{
    EXPECT_TRUE(a.slots == b.slots);
    EXPECT_TRUE(a.rings == b.rings);
    EXPECT_EQ(a.spins, b.spins);
    EXPECT_EQ(a.corners, b.corners);
    EXPECT_TRUE(a.mapped == b.mapped);
}

TEST(ZarnCelticFillThreads, TwoFillsAtOnceMatchTheirSingleRuns)
{
    CTile alone1, alone2;
    // The reference runs finish before any thread starts. Seeds and profile bases differ between
    // the fills, so values leaking from one to the other would not go unnoticed.
    const FillResult want1 = RunFill(alone1, 11, 0);
    const FillResult want2 = RunFill(alone2, 12, 3);
    // Two empty results would compare equal and prove nothing.
    ASSERT_FALSE(want1.corners.empty());
    ASSERT_FALSE(want1.rings.empty());

    CTile tile1, tile2;
    FillResult got1, got2;
    // Each thread writes only its own tile and result. Both are captured by reference, so the
    // joins must come before the comparison.
    std::thread t1([&] { got1 = RunFill(tile1, 11, 0); });
    std::thread t2([&] { got2 = RunFill(tile2, 12, 3); });
    t1.join();
    t2.join();
    ExpectSame(got1, want1);
    ExpectSame(got2, want2);
}

}  // namespace
