#include "companion/generators/Tile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The fill's own sequence before it places tiles.
void PrepareTiles(CTile& tile, const std::vector<int>* profiles)
{
    const std::vector<double> thickness(10, 1.0), freq(10, 0.0), amp(10, 0.0);
    const std::vector<bool> asym(10, false), removed(10, false);
    tile.SetCordSettings(&thickness, profiles, &freq, &amp, &asym, &removed);
    tile.BuildTile(0, 1, false);
    tile.BuildTile(1, 2, false);
    tile.BuildTile(2, 3, false);
    tile.BuildTile(3, 4, false);
    tile.BuildTile(4, 2, true);
    tile.BuildTile(5, 1, true);
    tile.BuildTile(6, 2, true);
    tile.BuildTile(7, 3, true);
}

std::vector<size_t> NodeCounts(const std::vector<TileStrand>& slot)
{
    std::vector<size_t> n;
    for (const TileStrand& s : slot) n.push_back(s.nodes.size());
    return n;
}

void ExpectAt(const GLPoint& p, double x, double y, const char* what)
{
    EXPECT_NEAR(p.x, x, 5e-8) << what;
    EXPECT_NEAR(p.y, y, 5e-8) << what;
    EXPECT_EQ(p.z, 0.0) << what;
    EXPECT_EQ(p.w, 0.0) << what;
}

TEST(ZarnTile, PrepareTilesFillsTheEightSlots)
{
    CTile tile;
    const std::vector<int> profiles = {3, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    PrepareTiles(tile, &profiles);
    const std::vector<std::vector<size_t>> want = {{5},    {2, 2}, {2, 2, 4}, {2, 2, 2, 2},
                                                   {4, 4}, {3},    {2, 2},    {2, 2, 2}};
    ASSERT_EQ(tile.m_TileSlots.size(), 8u);
    for (size_t slot = 0; slot < want.size(); ++slot) {
        EXPECT_EQ(NodeCounts(tile.m_TileSlots[slot]), want[slot]) << "slot " << slot;
        for (const TileStrand& s : tile.m_TileSlots[slot]) {
            EXPECT_EQ(s.profile, 3) << "slot " << slot;
            EXPECT_EQ(s.tag, 0);
            // Every strand leaves a midpoint on top and arrives underneath.
            EXPECT_EQ(s.nodes.front().over, 1) << "slot " << slot;
            EXPECT_EQ(s.nodes.back().over, 0) << "slot " << slot;
            EXPECT_EQ(s.nodes.front().isArc, 0) << "slot " << slot;
            for (const TileNode& n : s.nodes) {
                EXPECT_EQ(n.id, -1);
                EXPECT_EQ(n.arcReversed, 0);
                EXPECT_EQ(n.mark, 0);
                if (!n.isArc) {
                    EXPECT_EQ(n.arcCentre, GLPoint());
                }
            }
        }
    }
}

// Where a cord crosses into the next cell: each connected edge's midpoint has
// one strand leaving it on top and one arriving underneath.
TEST(ZarnTile, EveryConnectedMidpointHasOneOverAndOneUnderEnd)
{
    CTile tile;
    PrepareTiles(tile, nullptr);
    const size_t edges[8] = {1, 2, 3, 4, 2, 1, 2, 3};
    for (size_t slot = 0; slot < 8; ++slot) {
        std::vector<std::pair<GLPoint, std::pair<int, int>>> ends;  // midpoint, (leaving, arriving)
        auto at = [&](const GLPoint& p) -> std::pair<int, int>& {
            for (auto& e : ends)
                if (std::fabs(e.first.x - p.x) < 1e-12 && std::fabs(e.first.y - p.y) < 1e-12)
                    return e.second;
            ends.push_back({p, {0, 0}});
            return ends.back().second;
        };
        for (const TileStrand& s : tile.m_TileSlots[slot]) {
            ++at(s.nodes.front().position).first;
            ++at(s.nodes.back().position).second;
        }
        EXPECT_EQ(ends.size(), edges[slot]) << "slot " << slot;
        for (const auto& e : ends) {
            EXPECT_EQ(e.second.first, 1)
                << "slot " << slot << " at " << e.first.x << ", " << e.first.y;
            EXPECT_EQ(e.second.second, 1)
                << "slot " << slot << " at " << e.first.x << ", " << e.first.y;
        }
    }
}

TEST(ZarnTile, PatternsPlaceTheirNodes)
{
    CTile tile;
    PrepareTiles(tile, nullptr);

    // One edge on a square: out along the right, round the centre, back.
    const std::vector<TileNode>& s0 = tile.m_TileSlots[0][0].nodes;
    const double s0Want[5][5] = {{0, -0.5, 1, 0, 0},
                                 {0.25, -0.25, 1, 0, 0},
                                 {-0.25, 0.25, 0, 1, 0},
                                 {-0.25, -0.25, 0, 1, 0},
                                 {0, -0.5, 0, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s0[i].position, GLPoint(s0Want[i][0], s0Want[i][1])) << "node " << i;
        EXPECT_EQ(s0[i].over, s0Want[i][2]) << "node " << i;
        EXPECT_EQ(s0[i].isArc, s0Want[i][3]) << "node " << i;
        if (s0[i].isArc) {
            EXPECT_EQ(s0[i].arcCentre, GLPoint(0.0, 0.0));
        }
    }
    // Two adjacent edges: the return strand arcs about the corner between them.
    const TileStrand& s1b = tile.m_TileSlots[1][1];
    EXPECT_EQ(s1b.nodes[0].position, GLPoint(0.5, 0.0));
    EXPECT_EQ(s1b.nodes[1].position, GLPoint(0.0, -0.5));
    EXPECT_EQ(s1b.nodes[1].arcCentre, GLPoint(0.25, -0.25));
    // Four edges: B, R, T, L counter-clockwise.
    const GLPoint mids[4] = {GLPoint(0, -0.5), GLPoint(0.5, 0), GLPoint(0, 0.5), GLPoint(-0.5, 0)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tile.m_TileSlots[3][i].nodes[0].position, mids[i]);
        EXPECT_EQ(tile.m_TileSlots[3][i].nodes[1].position, mids[(i + 1) % 4]);
    }
    // Opposite edges: B to T on the right, T to B on the left.
    EXPECT_EQ(tile.m_TileSlots[4][0].nodes[2].position, GLPoint(0.25, 0.25));
    EXPECT_EQ(tile.m_TileSlots[4][0].nodes[3].position, GLPoint(0.0, 0.5));
    EXPECT_EQ(tile.m_TileSlots[4][1].nodes[3].position, GLPoint(0.0, -0.5));

    // Triangles: midpoints and centres from the inradius about the centroid.
    const std::vector<TileNode>& t5 = tile.m_TileSlots[5][0].nodes;
    ExpectAt(t5[0].position, 0.0, -0.5, "slot 5 B");
    ExpectAt(t5[1].position, 0.0, 0.0773503, "slot 5 apex of the loop");
    ExpectAt(t5[1].arcCentre, -0.2886751, -0.2113249, "slot 5 first centre");
    ExpectAt(t5[2].arcCentre, 0.2886751, -0.2113249, "slot 5 second centre");
    EXPECT_EQ(t5[1].over, 1);
    EXPECT_EQ(t5[1].isArc, 1);
    const std::vector<TileStrand>& t6 = tile.m_TileSlots[6];
    ExpectAt(t6[0].nodes[1].position, 0.25, -0.0669873, "slot 6 R");
    ExpectAt(t6[0].nodes[1].arcCentre, -0.25, -0.0669873, "slot 6 about L");
    ExpectAt(t6[1].nodes[1].arcCentre, 0.125, -0.2834936, "slot 6 about mid R-B");
    const std::vector<TileStrand>& t7 = tile.m_TileSlots[7];
    ExpectAt(t7[1].nodes[1].position, -0.25, -0.0669873, "slot 7 L");
    ExpectAt(t7[1].nodes[1].arcCentre, 0.0, -0.5, "slot 7 about B");
    ExpectAt(t7[2].nodes[1].arcCentre, 0.25, -0.0669873, "slot 7 about R");
}

std::vector<size_t> Build(int slot, int neighbours, bool opposite, bool triangle)
{
    CTile tile;
    if (triangle)
        tile.BuildTriangleTile(slot, neighbours);
    else
        tile.BuildTile(slot, neighbours, opposite);
    return NodeCounts(tile.m_TileSlots.at(slot));
}

TEST(ZarnTile, NeighbourCountsChooseThePattern)
{
    struct Case {
        int slot, neighbours;
        bool opposite, triangle;
        std::vector<size_t> nodes;
    };
    const Case cases[] = {
        {4, 3, true, false, {4, 4}},   // opposite wins over any count but 0
        {0, -2, true, false, {4, 4}},  // ... even a negative one
        {4, 0, true, false, {}},
        {2, 0, false, false, {}},
        {1, 5, false, false, {}},
        {1, -1, false, false, {}},
        {0, 4, false, false, {2, 2, 2, 2}},  // the pattern follows the count, not the slot
        {6, 2, true, false, {2, 2}},         // above 4 is a triangle; opposite ignored
        {6, 4, false, true, {}},
        {5, 0, false, true, {}},
        {7, 1, false, true, {3}},
        {11, 3, false, false, {2, 2, 2}},  // the slot list grows to fit
    };
    for (const Case& c : cases)
        EXPECT_EQ(Build(c.slot, c.neighbours, c.opposite, c.triangle), c.nodes)
            << "slot " << c.slot << " neighbours " << c.neighbours;
}

TEST(ZarnTile, RebuildingReplacesAndBadSlotsAreIgnored)
{
    CTile tile;
    PrepareTiles(tile, nullptr);
    PrepareTiles(tile, nullptr);
    EXPECT_EQ(tile.m_TileSlots[3].size(), 4u);
    EXPECT_EQ(tile.m_TileSlots[7].size(), 3u);
    tile.BuildTile(3, 0, false);
    EXPECT_TRUE(tile.m_TileSlots[3].empty());
    tile.BuildTile(-1, 2, false);
    tile.BuildTriangleTile(-6, 2);
    EXPECT_EQ(tile.m_TileSlots.size(), 8u);
}

TEST(ZarnTile, CordSettingsAreCopied)
{
    CTile tile;
    const std::vector<double> thickness = {0.5, 2.0}, freq = {3.0}, amp = {0.25};
    const std::vector<int> profiles = {4, 2};
    const std::vector<bool> asym = {true}, removed = {false, true};
    tile.SetCordSettings(&thickness, &profiles, &freq, &amp, &asym, &removed);
    EXPECT_EQ(tile.m_CordThickness, thickness);
    EXPECT_EQ(tile.m_CordProfile, profiles);
    EXPECT_EQ(tile.m_CordModFrequency, freq);
    EXPECT_EQ(tile.m_CordModAmplitude, amp);
    EXPECT_EQ(tile.m_CordAsymmetric, asym);
    EXPECT_EQ(tile.m_CordRemoved, removed);
    // A null list keeps its copy, except the profile indices, which are cleared.
    tile.SetCordSettings(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(tile.m_CordThickness, thickness);
    EXPECT_EQ(tile.m_CordRemoved, removed);
    EXPECT_TRUE(tile.m_CordProfile.empty());
}

TEST(ZarnTile, StrandsWithoutProfileSettingsTakeTheFirstProfile)
{
    const std::vector<int> none;
    for (const std::vector<int>* list : {&none, static_cast<const std::vector<int>*>(nullptr)}) {
        CTile tile;
        PrepareTiles(tile, list);
        for (const std::vector<TileStrand>& slot : tile.m_TileSlots) {
            ASSERT_FALSE(slot.empty());
            for (const TileStrand& s : slot) EXPECT_EQ(s.profile, 0);
        }
    }
}

TEST(ZarnTile, SixProfilesBuiltOnce)
{
    CTile tile;
    struct Want {
        size_t points;
        double height;
        unsigned char rotating;
    };
    const Want want[6] = {{4, 0.2, 0},  {4, 0.4, 0},  {32, 1.0, 0},
                          {16, 0.5, 0}, {33, 1.0, 1}, {15, 0.6, 0}};
    ASSERT_EQ(tile.m_Profiles.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const CordProfile& p = tile.m_Profiles[i];
        EXPECT_EQ(p.outline.size(), want[i].points) << "profile " << i;
        EXPECT_EQ(p.height, want[i].height) << "profile " << i;
        EXPECT_EQ(p.rotating, want[i].rotating) << "profile " << i;
        EXPECT_EQ(p.spin, 0.0);
        for (const GLPoint& q : p.outline) {
            EXPECT_EQ(q.y, 0.0);
            EXPECT_LE(std::fabs(q.x), 0.5 + 1e-15) << "profile " << i;
        }
    }
    EXPECT_EQ(tile.m_Profiles[0].outline[1], GLPoint(-0.5, 0.0, 0.1, 0.0));
    EXPECT_NEAR(tile.m_Profiles[4].outline[16].x, -0.3, 1e-15);  // the notch
    EXPECT_NEAR(tile.m_Profiles[4].outline[16].z, 0.0, 1e-15);
    EXPECT_NEAR(tile.m_Profiles[5].outline[7].z, -0.1, 1e-15);  // bottom of the groove
    EXPECT_EQ(tile.m_Profiles[5].outline[14], GLPoint(0.5, 0.0, -0.3, 0.0));
    tile.BuildTemplates();
    EXPECT_EQ(tile.m_Profiles.size(), 6u);
}

std::vector<GLPoint> Place(CTile& tile, int profile, double heading = 0.0, double tilt = 0.0,
                           double offset = 0.0, double phase = 0.0)
{
    std::vector<GLPoint> out(3, GLPoint(9.0, 9.0));  // replaced, not appended to
    tile.PlaceProfile(out, profile, offset, GLPoint(0.0, 0.0, 1.0, 0.0), heading, tilt, 2.0, 4.0,
                      GLPoint(1.0, 1.0, 0.0, 0.0), phase, 10.0);
    return out;
}

TEST(ZarnTile, PlaceProfileScalesTurnsAndMovesTheRing)
{
    CTile tile;
    // Round Pipe: (0.5, 0) across, twice as wide, at (1, 1).
    const std::vector<GLPoint> pipe = Place(tile, 2);
    ASSERT_EQ(pipe.size(), 32u);
    EXPECT_EQ(pipe[0], GLPoint(2.0, 1.0, 0.0, 0.0));
    // The height scales z: a quarter turn round the pipe is at 0.5 * 4.
    EXPECT_NEAR(pipe[8].z, 0.5 * std::sin(8 * 0.2) * 4.0, 1e-12);
    // Heading turns the ring in the plane, about the ring's own centre.
    const std::vector<GLPoint> turned = Place(tile, 2, kPi / 2);
    EXPECT_NEAR(turned[0].x, 1.0, 1e-12);
    EXPECT_NEAR(turned[0].y, 2.0, 1e-12);
    // Tilt rolls it about x: a quarter turn lays the ribbon's top edge (z = 0.1
    // scaled to 2) along +y.
    const std::vector<GLPoint> tilted = Place(tile, 0, 0.0, kPi / 2);
    EXPECT_NEAR(tilted[1].x, 0.0, 1e-6);
    EXPECT_NEAR(tilted[1].y, 3.0, 1e-6);
    EXPECT_NEAR(tilted[1].z, 0.0, 1e-6);
    // The offset moves along the direction, rounded to float first.
    const std::vector<GLPoint> lifted = Place(tile, 2, 0.0, 0.0, 0.1);
    EXPECT_EQ(lifted[0].z, static_cast<double>(0.1f));
}

TEST(ZarnTile, PlaceProfileIndexPastEitherEndTakesTheNearestProfile)
{
    CTile tile;
    struct Case {
        int asked, used;
    };
    const Case cases[] = {{9, 5}, {6, 5}, {-1, 0}, {-100, 0}};
    for (const Case& c : cases) {
        const std::vector<GLPoint> got = Place(tile, c.asked);
        EXPECT_EQ(got, Place(tile, c.used)) << "profile " << c.asked;
        EXPECT_EQ(got.size(), tile.m_Profiles[c.used].outline.size());
    }
}

TEST(ZarnTile, RotatingNotchStoresItsSpin)
{
    CTile tile;
    const std::vector<GLPoint> ring = Place(tile, 4, 0.0, 0.0, 0.0, 0.25);
    EXPECT_DOUBLE_EQ(tile.m_Profiles[4].spin, 5.0 * kPi);
    // Five half turns about the cord: the first outline point, 1 right of the
    // centre at x = 1, comes out 1 left of it.
    EXPECT_NEAR(ring[0].x, 0.0, 1e-5);
    EXPECT_NEAR(ring[0].z, 0.0, 1e-5);
    // Profiles that do not rotate keep their spin.
    Place(tile, 2, 0.0, 0.0, 0.0, 0.25);
    EXPECT_EQ(tile.m_Profiles[2].spin, 0.0);
}

}  // namespace
