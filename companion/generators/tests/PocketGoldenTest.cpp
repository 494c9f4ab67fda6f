/*
 * Runs the complete fill on one square and compares the cells and cords with recorded numbers, so
 * that a change in any stage before the surfaces shows up even when each stage still passes its
 * own checks. The settings must be in place before Fill, whose results are then read from the
 * pocket's cells and cordRecords.
 */
#include <gtest/gtest.h>

#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/generators/Pocket.h"

namespace {

class ZarnCelticGolden : public zarn_test::PolygonDocument {};

// Recorded once from a reviewed run of the 100 mm square at the dialog's first
// guess: five closed cords over 33 quads and 4 triangles.
TEST_F(ZarnCelticGolden, SquareCordRecords)
{
    VCadGroup* g = Group({Square(0, 0, 100)});
    CPocket pocket;
    pocket.cordSettings.density = 4;
    pocket.cordSettings.widths.assign(10, 0.3);
    pocket.cordSettings.profiles.assign(10, 2);
    pocket.Fill(g, 25, 1);

    int types[9] = {};
    // Type -1, a cell with no shared edge, lands in slot 0 because of the offset. Types 1, 2 and 3
    // make 4 + 16 + 13 = 33 quads, and type 7 gives the 4 triangles.
    for (const KnotCell& c : pocket.cells) ++types[c.tileType + 1];
    const int wantTypes[9] = {0, 0, 4, 16, 13, 0, 0, 0, 4};
    for (int t = 0; t < 9; ++t) EXPECT_EQ(types[t], wantTypes[t]) << "type " << t - 1;

    struct Cord {
        size_t controls, segments, points;
        double x, y;
    } want[] = {
        {29, 28, 508, 83.349998474121094, 91.662498474121094},
        {41, 40, 760, 66.674996948242182, 74.987495422363281},
        {29, 28, 488, 75.012498474121088, 83.324996948242188},
        {29, 28, 488, 58.362500000000004, 83.324996948242188},
        {29, 28, 508, 50.025000000000006, 74.987495422363281},
    };
    ASSERT_EQ(pocket.cordRecords.size(), std::size(want));
    for (size_t k = 0; k < std::size(want); ++k) {
        const CordPiece& c = pocket.cordRecords[k];
        size_t points = 0;
        // The total catches a changed step count inside a segment, which the segment count alone
        // would miss.
        for (const std::vector<GLPoint>& s : c.segments) points += s.size();
        EXPECT_EQ(c.slot, static_cast<int>(k));
        EXPECT_EQ(c.profile, 2);
        EXPECT_EQ(c.controlPoints.size(), want[k].controls) << k;
        EXPECT_EQ(c.segments.size(), want[k].segments) << k;
        EXPECT_EQ(points, want[k].points) << k;
        // Stops here if a cord is empty, since the next checks read its first and last points.
        ASSERT_FALSE(c.controlPoints.empty());
        EXPECT_NEAR(c.controlPoints[0].position.x, want[k].x, 1e-9) << k;
        EXPECT_NEAR(c.controlPoints[0].position.y, want[k].y, 1e-9) << k;
        EXPECT_TRUE(c.controlPoints.front().position.IsNear(c.controlPoints.back().position, 0.01))
            << "closed";
    }
}

}  // namespace
