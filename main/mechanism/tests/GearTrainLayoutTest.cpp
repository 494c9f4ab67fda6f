/*
 * Checks the geometry of gear trains of up to three pairs and the drawing operations made from it.
 * A helper turns tooth counts into a computed layout; the first test reads its radii, shaft
 * positions and extent directly, the others hand it to the schematic with a view width, a view
 * height and a flag for the front view. The expected pixels are the layout's lengths times one
 * scale, such as 300 pixels over an extent of 60, which gives 5.
 */
#include "main/mechanism/GearTrainLayout.h"

#include <gtest/gtest.h>

namespace {

using tessarin::GearTrainLayout;
using tessarin::SchematicOp;

// Stores one wheel and one pinion per pair in list order, then computes the layout. pairMode
// counts from 0, so three pairs give 2; it has to be set before the layout call, which takes the
// train's length from the pairs in use.
GearTrainLayout Train(std::initializer_list<std::pair<int, int>> pairs)
{
    GearTrainLayout l;
    int i = 0;
    for (auto [w, p] : pairs) {
        l.wheelTeeth[i] = w;
        l.pinionTeeth[i] = p;
        ++i;
    }
    l.pairMode = i - 1;
    tessarin::ComputeGearTrainLayout(l);
    return l;
}

TEST(GearTrainLayout, ShaftsSitOneCentreDistanceApart)
{
    // Radii are half the tooth counts. The first shaft sits one wheel radius from the start, the
    // second a further 20 + 10 on, and the extent adds the last pinion's radius: 50 + 10 = 60.
    GearTrainLayout one = Train({{40, 20}});
    EXPECT_DOUBLE_EQ(one.wheelRadius[0], 20.0);
    EXPECT_DOUBLE_EQ(one.pinionRadius[0], 10.0);
    EXPECT_DOUBLE_EQ(one.shaft[0].y, 20.0);
    EXPECT_DOUBLE_EQ(one.shaft[1].y, 50.0);
    EXPECT_DOUBLE_EQ(one.extent, 60.0);
    EXPECT_DOUBLE_EQ(one.maxRadius, 20.0);
    EXPECT_DOUBLE_EQ(one.shaft[1].x + one.shaft[1].z + one.shaft[1].w, 0.0);

    // Radii are 20/10, 15/5 and 8/32, so the centre distances are 30, 20 and 40 and the extent is
    // 110 + 32. The largest radius belongs to a pinion here, so wheels alone would not give
    // maxRadius.
    GearTrainLayout three = Train({{40, 20}, {30, 10}, {16, 64}});
    const double want[4] = {20, 50, 70, 110};
    for (int s = 0; s < 4; ++s) EXPECT_DOUBLE_EQ(three.shaft[s].y, want[s]);
    EXPECT_DOUBLE_EQ(three.extent, 142.0);
    EXPECT_DOUBLE_EQ(three.maxRadius, 32.0);
    EXPECT_DOUBLE_EQ(tessarin::TeethToRadius(33), 16.5);
}

TEST(GearTrainLayout, SideViewOfOnePair)
{
    // Shaft lines come first, then the wheel and pinion bodies. At scale 5 the shafts fall on x =
    // 20 * 5 and 50 * 5, and the wheel spans 100 - 100 to 100 + 100.
    const auto ops = tessarin::GearTrainSchematic(Train({{40, 20}}), 300, 100, false);
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].kind, SchematicOp::Line);
    EXPECT_EQ(ops[0].x0, 100);
    EXPECT_EQ(ops[1].x0, 250);
    EXPECT_EQ(ops[1].y0, 1);
    EXPECT_EQ(ops[1].y1, 99);
    EXPECT_EQ(ops[1].penWidth, 6);
    EXPECT_EQ(ops[1].colour, RGB(0, 255, 0));
    const SchematicOp& wheel = ops[2];
    const SchematicOp& pinion = ops[3];
    EXPECT_EQ(wheel.kind, SchematicOp::FillRect);
    EXPECT_EQ((std::vector<int>{wheel.x0, wheel.y0, wheel.x1, wheel.y1}),
              (std::vector<int>{0, 20, 200, 40}));
    EXPECT_EQ((std::vector<int>{pinion.x0, pinion.y0, pinion.x1, pinion.y1}),
              (std::vector<int>{200, 20, 300, 40}));
    EXPECT_EQ(wheel.colour, RGB(255, 100, 100));
    EXPECT_EQ(pinion.colour, RGB(200, 200, 200));
}

TEST(GearTrainLayout, FrontViewOfOnePair)
{
    // Both limits give scale 5: 200 over the widest diameter of 40, and 300 over the extent of 60.
    // The pinion is centred on (100, 250) with radius 50. No shaft lines are drawn in this view.
    const auto ops = tessarin::GearTrainSchematic(Train({{40, 20}}), 200, 300, true);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ((std::vector<int>{ops[0].x0, ops[0].y0, ops[0].x1, ops[0].y1}),
              (std::vector<int>{0, 0, 200, 200}));
    EXPECT_EQ((std::vector<int>{ops[1].x0, ops[1].y0, ops[1].x1, ops[1].y1}),
              (std::vector<int>{50, 200, 150, 300}));
    EXPECT_TRUE(ops[0].hollow);
    EXPECT_EQ(ops[0].colour, RGB(255, 255, 255));
}

TEST(GearTrainLayout, ThreePairsUseThreeBands)
{
    const auto ops =
        tessarin::GearTrainSchematic(Train({{40, 20}, {30, 10}, {16, 64}}), 500, 250, false);
    int lines = 0, bodies = 0;
    for (const SchematicOp& op : ops) {
        if (op.kind == SchematicOp::Line) ++lines;
        if (op.kind == SchematicOp::FillRect) {
            // The height of 250 makes five bands of 50, and pair n counted from 0 lies in band n +
            // 1. Halving the body count relies on each wheel being followed by its own pinion.
            const int band = op.y0 / 50;
            EXPECT_EQ(band, 1 + bodies / 2);
            EXPECT_EQ(op.y1, op.y0 + 50);
            ++bodies;
        }
    }
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(bodies, 6);
}

// All counts 0 give a train of no length: its scale would divide by zero.
TEST(GearTrainLayout, ATrainWithoutLengthDrawsNothing)
{
    GearTrainLayout l = Train({{0, 0}, {0, 0}});
    EXPECT_DOUBLE_EQ(l.extent, 0.0);
    EXPECT_TRUE(tessarin::GearTrainSchematic(l, 300, 100, false).empty());
    EXPECT_TRUE(tessarin::GearTrainSchematic(l, 300, 100, true).empty());
    EXPECT_TRUE(tessarin::GearTrainSchematic(Train({{40, 20}}), 0, 0, true).empty());
}

}  // namespace
