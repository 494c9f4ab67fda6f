// Cutter-centre paths: outlines offset by the tool radius into the caller's slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "main/gears/DecorateServices.h"
#include "main/gears/ToolPathOffsetter.h"

namespace {

// One corner lies at the origin, so offsets can be read straight off the coordinates. Clockwise is
// the same four corners taken backwards, from (0, side) round to (0, 0).
CArray<GLPoint> Square(double side, bool ccw)
{
    CArray<GLPoint> s;
    const GLPoint corners[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (int i = 0; i < 4; ++i) s.Add(corners[ccw ? i : 3 - i]);
    return s;
}

// Starts inside out so that the first point sets all four limits; an empty path leaves it
// inverted, which fails the bounds checks.
struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
};

Box BoxOf(const CArray<GLPoint>& p)
{
    Box b;
    for (int i = 0; i < p.GetSize(); ++i) {
        b.x0 = std::min(b.x0, p[i].x);
        b.y0 = std::min(b.y0, p[i].y);
        b.x1 = std::max(b.x1, p[i].x);
        b.y1 = std::max(b.y1, p[i].y);
    }
    return b;
}

}  // namespace

TEST(ToolPathOffsetter, SquareOutwardAndInwardEitherWayRound)
{
    std::vector<std::pair<int, int>> progress;
    // The lambda holds a reference to the local vector, so the hook has to be cleared before this
    // test returns.
    tessarin::GetDecorateServices().showProgress = [&](int p, int r) {
        progress.emplace_back(p, r);
    };
    for (bool ccw : {true, false}) {
        SCOPED_TRACE(ccw ? "counter-clockwise" : "clockwise");
        CArray<GLPoint> slots[4];
        CToolPathOffsetter off(2.0, slots, 4);
        // Starting at 1 shows that paths go in at the caller's index: slot 0 has to stay empty,
        // and index moves on by one for each path stored.
        int index = 1;
        CArray<GLPoint> square = Square(10, ccw);
        ASSERT_TRUE(off.OffsetIntoTable(square, index, true));
        EXPECT_EQ(index, 2);
        EXPECT_EQ(slots[0].GetSize(), 0);
        const CArray<GLPoint>& out = slots[1];
        const Box b = BoxOf(out);
        EXPECT_NEAR(b.x0, -1, 1e-4);
        EXPECT_NEAR(b.y0, -1, 1e-4);
        EXPECT_NEAR(b.x1, 11, 1e-4);
        EXPECT_NEAR(b.y1, 11, 1e-4);
        // Every point lies a tool radius from the square: flat sides, round corners.
        int cornerPoints = 0;
        for (int i = 0; i < out.GetSize(); ++i) {
            // How far the point lies beyond the square on each axis, 0 between the sides. Near a
            // corner both count: (-0.6, -0.8) gives hypot(0.6, 0.8) = 1.
            const double dx = std::max({0.0, -out[i].x, out[i].x - 10});
            const double dy = std::max({0.0, -out[i].y, out[i].y - 10});
            EXPECT_NEAR(std::hypot(dx, dy), 1.0, 1e-3);
            cornerPoints += dx > 0.01 && dy > 0.01;
        }
        // More than two points per corner on average, which a mitred or bevelled corner would not
        // give.
        EXPECT_GT(cornerPoints, 8);

        // Inward: the square of side 8, its corners sharp.
        ASSERT_TRUE(off.OffsetIntoTable(square, index, false));
        EXPECT_EQ(index, 3);
        const Box in = BoxOf(slots[2]);
        EXPECT_NEAR(in.x0, 1, 1e-4);
        EXPECT_NEAR(in.y0, 1, 1e-4);
        EXPECT_NEAR(in.x1, 9, 1e-4);
        EXPECT_NEAR(in.y1, 9, 1e-4);
        EXPECT_EQ(slots[2].GetSize(), 4);

        // A hole narrower than the tool leaves nothing and is no failure.
        CArray<GLPoint> small = Square(1.5, ccw);
        // A side of 1.5 less 1 on both sides is negative, so no path remains: the call succeeds,
        // but index does not move.
        ASSERT_TRUE(off.OffsetIntoTable(small, index, false));
        EXPECT_EQ(index, 3);
        EXPECT_EQ(slots[3].GetSize(), 0);
    }
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(0, 0));
    tessarin::GetDecorateServices().showProgress = nullptr;
}

TEST(ToolPathOffsetter, EmptyOutlineAndAFullTable)
{
    CArray<GLPoint> slots[1];
    CToolPathOffsetter off(2.0, slots, 1);
    int index = 0;
    CArray<GLPoint> none;
    // An outline without points is a failure, unlike one that vanishes when offset, and index
    // stays put.
    EXPECT_FALSE(off.OffsetIntoTable(none, index, true));
    EXPECT_EQ(index, 0);
    // Paths beyond the caller's last slot are not written anywhere.
    index = 1;
    // The table has one slot, so index 1 is already past its end; the path is dropped, index stays
    // and the call still reports success.
    CArray<GLPoint> square = Square(10, true);
    EXPECT_TRUE(off.OffsetIntoTable(square, index, true));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(slots[0].GetSize(), 0);
}
