/*
 * Checks the two calculations behind the insets, the viewports within the client area and the
 * window that frames the compass; both are plain arithmetic and need no GL context.
 */
#include "main/view/ViewGizmo.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    int width, height;
    double aspect, size;
    int compass[4];
    int axes[4];
    bool fits;
};

}  // namespace

TEST(ViewGizmo, InsetViewportsFollowTheClientArea)
{
    // In the first row the size is a fifth of the shorter side, 500 / 5 = 100, and y = 500 - 100 =
    // 400 puts the insets at the top edge. The aspect is height / width, held to 1 in the second
    // row.
    const LayoutCase cases[] = {
        {1000, 500, 0.5, 100, {0, 400, 100, 100}, {80, 400, 100, 83}, true},
        {400, 800, 1.0, 80, {0, 640, 80, 160}, {64, 640, 80, 133}, true},
        {300, 4, 4.0 / 300, 0.8, {0, 4, 0, 0}, {0, 4, 0, 0}, false},  // below 5 pixels high
        {0, 0, 1.0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
    };
    for (const LayoutCase& c : cases) {
        const tessarin::InsetLayout l = tessarin::ComputeInsetLayout(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_DOUBLE_EQ(l.aspect, c.aspect);
        EXPECT_NEAR(l.size, c.size, 1e-9);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(l.compass[i], c.compass[i]) << "compass " << i;
            EXPECT_EQ(l.axes[i], c.axes[i]) << "axes " << i;
        }
        EXPECT_EQ(l.compassFits, c.fits);
    }
    // A client area with no height has no aspect: nothing is drawn.
    EXPECT_DOUBLE_EQ(tessarin::ComputeInsetLayout(640, 0).aspect, 0.0);
}

TEST(ViewGizmo, CompassWindowFramesTheBoxByItsHalfHeight)
{
    double w[4], cy = 0;
    // The middle is (0.5, 1.5) and half the height 2.5. With the factor 1.1 the edges are -2.2,
    // 3.3, -1.1 and 4.4.
    ASSERT_TRUE(tessarin::CompassWindow(-2, -1, 3, 4, w, cy));
    EXPECT_DOUBLE_EQ(cy, 1.5);
    EXPECT_DOUBLE_EQ(w[0], 1.1 * (0.5 - 2.5));
    EXPECT_DOUBLE_EQ(w[1], 1.1 * (0.5 + 2.5));
    EXPECT_DOUBLE_EQ(w[2], 1.1 * -1.0);
    EXPECT_DOUBLE_EQ(w[3], 1.1 * 4.0);
    EXPECT_FALSE(tessarin::CompassWindow(-2, 1, 3, 1, w, cy)) << "flat in y";
    EXPECT_FALSE(tessarin::CompassWindow(1, -1, 1, 4, w, cy)) << "flat in x";
    // The constructor's empty box (9999 .. -9999): a compass without triangles.
    EXPECT_FALSE(tessarin::CompassWindow(9999, 9999, -9999, -9999, w, cy));
}
